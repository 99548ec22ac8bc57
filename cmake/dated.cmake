# Fills in the manual pages and the changelog, dated SOURCE_DATE_EPOCH, else
# the last commit's time, wherever and whenever they are built; a file whose
# text is unchanged is not rewritten.
#   cmake -DSOURCE=DIR -DOUT=DIR -DPROJECT_VERSION=V -DCUPSIZE_MAINTAINER=M -P dated.cmake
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
