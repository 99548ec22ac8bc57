#!/bin/sh
# What cupsize.exe needs from Windows, read from its import table: exactly
# KERNEL32.dll and msvcrt.dll, which every Windows has, and none of the
# KERNEL32 functions below, which came after Vista, so that the manifest may
# name Windows 7, 8 and 8.1 as well as 10 and 11.
#   windows_imports_test.sh OBJDUMP EXE
set -u
objdump=$1 exe=$2
table=$("$objdump" -p "$exe") || exit 1
dlls=$(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*DLL Name: //p' |
  tr '[:upper:]' '[:lower:]' | sort -u)
echo "imports from: $(echo $dlls)"
failures=0
# Both and no other: a table read as holding none fails too.
if [ "$(echo $dlls)" != "kernel32.dll msvcrt.dll" ]; then
  echo "FAIL: imports from other DLLs than KERNEL32.dll and msvcrt.dll, or not from both"
  failures=$((failures + 1))
fi
imports() { printf '%s\n' "$table" | grep -Eq "[[:space:]]$1\$"; }
# The names are found as below: WriteConsoleW, which the console code calls,
# must be, or a table read wrongly would pass.
if ! imports WriteConsoleW; then
  echo "FAIL: WriteConsoleW not found in the import table"
  failures=$((failures + 1))
fi
# KERNEL32 functions that a C++ runtime may reach for: CreateRemoteThreadEx
# of Windows 7, the others of Windows 8 and later.
newer='CreateFile2 GetSystemTimePreciseAsFileTime WaitOnAddress WakeByAddressSingle
  WakeByAddressAll GetCurrentThreadStackLimits SetThreadDescription GetThreadDescription
  CreateFileMappingFromApp MapViewOfFileFromApp VirtualAllocFromApp GetOverlappedResultEx
  SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory CopyFile2 GetPackageFamilyName
  GetCurrentPackageId GetCurrentPackageFullName DiscardVirtualMemory OfferVirtualMemory
  PrefetchVirtualMemory SetThreadInformation GetProcessMitigationPolicy
  SetProcessMitigationPolicy CreateRemoteThreadEx GetFirmwareType CreatePseudoConsole'
for name in $newer; do
  if imports "$name"; then
    echo "FAIL: imports $name, which Vista lacks"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "imports: KERNEL32.dll and msvcrt.dll alone, none of the newer functions named here"
