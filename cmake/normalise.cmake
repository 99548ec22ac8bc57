# Gives every file and folder CPack has staged the time SOURCE_DATE_EPOCH
# (tools/lifecycle.py sets it) and a plain mode (755 for folders and
# programs, 644 for the rest), so that a package of them holds nothing of
# when, under which umask or from which checkout they were made. CPack runs
# it (CPACK_PRE_BUILD_SCRIPTS).
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                COMMAND_ERROR_IS_FATAL ANY)
