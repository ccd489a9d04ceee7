# Run by CPack once the package's files are staged: removes the compiler's notes (.comment, .note) that
# CPack's strip keeps, as dh_strip does for Debian's own packages.
set(program "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_RILLMINT_PROGRAM}")
if(NOT EXISTS "${program}")
    message(FATAL_ERROR "The staged package has no ${program}")
endif()
execute_process(COMMAND "${CPACK_RILLMINT_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
                COMMAND_ERROR_IS_FATAL ANY)
