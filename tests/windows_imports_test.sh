#!/bin/sh
# What cupsize.exe needs from Windows, read from its import table: only
# KERNEL32.dll and msvcrt.dll, which every Windows has, and none of the
# KERNEL32 functions that came after Windows 7, so that the manifest may
# name Windows 7, 8 and 8.1 as well as 10 and 11.
#   windows_imports_test.sh OBJDUMP EXE
set -u
objdump=$1 exe=$2
table=$("$objdump" -p "$exe") || exit 1
dlls=$(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
echo "imports from: $(echo $dlls)"
failures=0
for dll in $dlls; do
  case $(echo "$dll" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll | msvcrt.dll) ;;
    *) echo "FAIL: imports $dll"; failures=$((failures + 1)) ;;
  esac
done
# KERNEL32 functions of Windows 8 and later that a C++ runtime may reach for.
newer='CreateFile2 GetSystemTimePreciseAsFileTime WaitOnAddress WakeByAddressSingle
  WakeByAddressAll GetCurrentThreadStackLimits SetThreadDescription GetThreadDescription
  CreateFileMappingFromApp MapViewOfFileFromApp VirtualAllocFromApp GetOverlappedResultEx
  SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory CopyFile2 GetPackageFamilyName
  GetCurrentPackageId GetCurrentPackageFullName DiscardVirtualMemory OfferVirtualMemory
  PrefetchVirtualMemory SetThreadInformation GetProcessMitigationPolicy
  SetProcessMitigationPolicy CreateRemoteThreadEx GetFirmwareType CreatePseudoConsole'
for name in $newer; do
  if printf '%s\n' "$table" | grep -Eq "[[:space:]]$name\$"; then
    echo "FAIL: imports $name, which Windows 7 lacks"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "imports: only what Windows 7 has"
