cmake_minimum_required(VERSION 3.25)
# Runs a checker on FILE and fails unless it ends with status 0 and prints nothing: their warnings count as
# failures here.
#   TOOL=desktop-file-validate  the desktop entry
#   TOOL=man                    a manual page: groff -man -ww -z (on the source, UTF-8 for a terminal), then
#                               man -l as users read it in a UTF-8 locale (man adds the encoding check that
#                               groff alone leaves out, and reads .gz)
# A script (cmake -DTOOL=... -DFILE=... -P CheckQuiet.cmake), or include() it for pb_check_quiet, which
# puts what went wrong into the variable named by its third argument (empty when all is well).
function(pb_check_quiet tool file problem)
    if(tool STREQUAL "man")
        set(runs "${CMAKE_COMMAND}|-E|env|LC_ALL=C.UTF-8|MANWIDTH=80|MANPAGER=cat|PAGER=cat")
        string(APPEND runs "|man|--warnings|-l|${file}")
        if(NOT file MATCHES "\\.gz$")
            list(PREPEND runs "groff|-k|-Tutf8|-man|-ww|-z|${file}")
        endif()
    else()
        set(runs "${tool}|${file}")
    endif()
    foreach(program IN ITEMS ${tool} groff)
        find_program(_found ${program} NO_CACHE)
        if(NOT _found)
            set(${problem} "${program} is missing: scripts/install-deps installs it" PARENT_SCOPE)
            return()
        endif()
        unset(_found)
    endforeach()
    foreach(run IN LISTS runs)
        string(REPLACE "|" ";" command "${run}")
        execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(tool STREQUAL "man" AND NOT command MATCHES "^groff")
            set(out "") # the rendered page itself
        endif()
        if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
            set(${problem} "${run} (status ${status}):\n${out}${err}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${problem} "" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    pb_check_quiet("${TOOL}" "${FILE}" problem)
    if(problem)
        message(FATAL_ERROR "${problem}")
    endif()
endif()
