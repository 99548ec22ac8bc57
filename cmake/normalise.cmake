# Gives every file and folder under DIR the time of tools/source-date.sh
# and a plain mode (755 for folders and programs, 644 for the rest), so that
# an archive of them holds nothing of when, under which umask or from which
# checkout they were made.
#   cmake -DDIR=DIR -DSOURCE=SOURCE_DIR -P normalise.cmake
# CPack runs it too (CPACK_PRE_BUILD_SCRIPTS) on the files it has staged.
if(NOT DIR)
  set(DIR ${CPACK_TEMPORARY_DIRECTORY})
  set(SOURCE ${CPACK_CUPSIZE_SOURCE_DIR})
endif()
execute_process(COMMAND sh ${SOURCE}/tools/source-date.sh
  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND chmod -R u=rwX,go=rX ${DIR} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${DIR} -exec touch -h -d @${epoch} {} + COMMAND_ERROR_IS_FATAL ANY)
