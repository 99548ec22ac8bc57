# Gives what CPack has staged the time SOURCE_DATE_EPOCH and plain modes (755
# for folders and programs, 644 else), so that a package holds nothing of when,
# under which umask or from which checkout it was made.
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                COMMAND_ERROR_IS_FATAL ANY)
