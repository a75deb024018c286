# Runs a checker on FILE and fails unless it ends with status 0 and prints nothing: their warnings count as
# failures here.
#   TOOL=desktop-file-validate  the desktop entry
#   TOOL=man                    a manual page: groff -man -ww -z, then man -l as users read it (man adds
#                               the encoding check that groff alone leaves out)
# Usable as a script (cmake -DTOOL=... -DFILE=... -P CheckQuiet.cmake) and by include() with the function.
function(pb_check_quiet tool file)
    if(tool STREQUAL "man")
        set(runs "groff|-man|-ww|-z|${file}" "${CMAKE_COMMAND}|-E|env|MANWIDTH=80|MANPAGER=cat|PAGER=cat|man|--warnings|-l|${file}")
    else()
        set(runs "${tool}|${file}")
    endif()
    foreach(run IN LISTS runs)
        string(REPLACE "|" ";" command "${run}")
        list(GET command 0 program)
        if(NOT program STREQUAL CMAKE_COMMAND AND NOT program MATCHES "/")
            find_program(_found ${program} NO_CACHE)
            if(NOT _found)
                message(FATAL_ERROR "${program} is missing: scripts/install-deps installs it")
            endif()
            unset(_found)
        endif()
        execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(tool STREQUAL "man" AND NOT command MATCHES "groff")
            set(out "") # the rendered page itself
        endif()
        if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
            message(FATAL_ERROR "${run} (status ${status}):\n${out}${err}")
        endif()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    pb_check_quiet("${TOOL}" "${FILE}")
endif()
