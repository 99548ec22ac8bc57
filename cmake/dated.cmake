# Fills in the manual pages and the changelog, dated SOURCE_DATE_EPOCH, else
# the last commit's time, wherever and whenever they are built; a file whose
# text is unchanged is not rewritten. The .rpm's changelog, changelog.rpm, is
# the same entries in rpm's form, each release RPM_RELEASE.
#   cmake -DSOURCE=DIR -DOUT=DIR -DPROJECT_VERSION=V -DCUPSIZE_MAINTAINER=M -DRPM_RELEASE=R -P dated.cmake
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct OUTPUT_VARIABLE epoch
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  # string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH.
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
string(TIMESTAMP CUPSIZE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP CUPSIZE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${SOURCE}/doc/cupsize.1.in ${OUT}/cupsize.1 @ONLY)
configure_file(${SOURCE}/doc/cupsize.zh_CN.1.in ${OUT}/zh_CN/cupsize.1 @ONLY)
configure_file(${SOURCE}/doc/changelog.in ${OUT}/changelog @ONLY)

# An entry "cupsize (V) ...", its items "  * ..." and their lines "    ...",
# and " -- WHO  Day, DD Mon YYYY ..." become "* Day Mon DD YYYY WHO - V-R",
# "- ..." and "  ..."; read line by line, without a list, which a semicolon or
# a bracket would divide, and with each % doubled, as rpm expands macros there.
file(READ ${OUT}/changelog text)
set(rpm "")
set(entry "")
while(NOT text STREQUAL "")
  string(FIND "${text}" "\n" end)
  if(end EQUAL -1)
    set(line "${text}")
    set(text "")
  else()
    string(SUBSTRING "${text}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${text}" ${end} -1 text)
  endif()
  if(line MATCHES "^cupsize \\(([^)]+)\\)")
    set(version ${CMAKE_MATCH_1})
    set(entry "")
  elseif(line MATCHES "^  \\* (.*)$")
    string(APPEND entry "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (.*)$")
    string(APPEND entry "  ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^ -- (.*)  ([A-Z][a-z][a-z]), ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9]+) ")
    string(APPEND rpm "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5} "
                      "${CMAKE_MATCH_1} - ${version}-${RPM_RELEASE}\n${entry}\n")
  endif()
endwhile()
string(STRIP "${rpm}" rpm)
string(REPLACE "%" "%%" rpm "${rpm}\n")
file(WRITE ${OUT}/changelog.rpm.new "${rpm}")
file(COPY_FILE ${OUT}/changelog.rpm.new ${OUT}/changelog.rpm ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}/changelog.rpm.new)
