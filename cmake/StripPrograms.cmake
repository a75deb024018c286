# Run by CPack on the staged Debian package (CPACK_PRE_BUILD_SCRIPTS): strips the programs as Debian's
# dh_strip does, the symbols and the compiler's .comment and .note sections, which a plain strip leaves.
set(_bin ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin)
file(GLOB _programs ${_bin}/*)
if(NOT _programs)
    message(FATAL_ERROR "no programs to strip in ${_bin}")
endif()
foreach(_program IN LISTS _programs)
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${_program}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
