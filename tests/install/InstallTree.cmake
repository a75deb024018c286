cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix with `cmake --install`, as a user or the Debian package does, and
# checks the result: every piece in its place, nothing that does not belong to an installation, the
# installed programs starting from there without a display, and the installed manual whole.
include(${CHECK_SCRIPT})

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (the whole build must be done first):\n${err}")
endif()

set(failures "")
macro(fail text)
    string(APPEND failures "  ${text}\n")
endmacro()

set(expected
    ${BINDIR}/phonebook ${BINDIR}/phonebook-cli ${BINDIR}/termsim
    ${DATADIR}/applications/${PACKAGE}.desktop
    ${UDEVDIR}/70-brisolet-terminal.rules
    ${MANDIR}/man1/phonebook-cli.1.gz ${MANDIR}/man1/phonebook.1.gz ${MANDIR}/man1/termsim.1.gz
    ${MANUALDIR}/index.html ${MANUALDIR}/manual.css)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/${PACKAGE}.png)
endforeach()
foreach(file IN LISTS expected)
    if(NOT EXISTS ${prefix}/${file})
        fail("missing: ${file}")
    endif()
endforeach()

# Nothing else: no libraries, headers, tests, benchmarks or build helpers.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
foreach(file IN LISTS installed)
    if(file MATCHES "\\.(a|so|h|cmake)$" OR file MATCHES "(^|/)(include|tests?|bench)/" OR file MATCHES "(test_|bench_|pb_)")
        fail("does not belong to an installation: ${file}")
    endif()
    if(file MATCHES "^${BINDIR}/" AND NOT file MATCHES "^${BINDIR}/(phonebook|phonebook-cli|termsim)$")
        fail("unexpected program: ${file}")
    endif()
    if(NOT file IN_LIST expected AND NOT file MATCHES "^${MANUALDIR}/images/[0-9][0-9]-[a-z-]+\\.png$")
        fail("not expected: ${file}")
    endif()
endforeach()

# The icons are the sizes their folders say.
foreach(size 16 256)
    file(READ ${prefix}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${PACKAGE}.png header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 16 dimensions)
    string(SUBSTRING "${dimensions}" 0 8 w)
    string(SUBSTRING "${dimensions}" 8 8 h)
    math(EXPR w "0x${w}")
    math(EXPR h "0x${h}")
    if(NOT w EQUAL size OR NOT h EQUAL size)
        fail("icon ${size}x${size} is ${w}x${h}")
    endif()
endforeach()

# The udev rule: the terminal's id, access for the user at the seat, ModemManager kept away.
file(READ ${prefix}/${UDEVDIR}/70-brisolet-terminal.rules rule)
foreach(part [[SUBSYSTEM=="tty"]] [[ATTRS{idVendor}=="075e"]] [[ATTRS{idProduct}=="0029"]] [[TAG+="uaccess"]]
        [[ENV{ID_MM_DEVICE_IGNORE}="1"]])
    string(FIND "${rule}" "${part}" at)
    if(at EQUAL -1)
        fail("the udev rule lacks ${part}")
    endif()
endforeach()

# The desktop entry as installed, and what it names: the program and the icon.
file(READ ${prefix}/${DATADIR}/applications/${PACKAGE}.desktop entry)
foreach(line "Exec=phonebook %F" "Icon=${PACKAGE}" "MimeType=text/csv;" "Name[ja]=Brisolet 電話帳ソフト")
    string(FIND "${entry}" "\n${line}\n" at)
    if(at EQUAL -1)
        fail("the desktop entry lacks the line ${line}")
    endif()
endforeach()
pb_check_quiet(desktop-file-validate ${prefix}/${DATADIR}/applications/${PACKAGE}.desktop problem)
if(problem)
    fail("${problem}")
endif()
foreach(page phonebook-cli phonebook termsim)
    pb_check_quiet(man ${prefix}/${MANDIR}/man1/${page}.1.gz problem)
    if(problem)
        fail("${problem}")
    endif()
endforeach()

# The installed manual: every picture and every link it names is there.
file(READ ${prefix}/${MANUALDIR}/index.html html)
string(REGEX MATCHALL "id=\"[^\"]+\"" ids "${html}")
string(REGEX MATCHALL "(src|href)=\"[^\"]+\"" references "${html}")
set(pictures 0)
foreach(reference IN LISTS references)
    string(REGEX REPLACE "^(src|href)=\"(.*)\"$" "\\2" target "${reference}")
    if(target MATCHES "^#")
        string(SUBSTRING "${target}" 1 -1 id)
        if(NOT "id=\"${id}\"" IN_LIST ids)
            fail("the manual links to #${id}, which it does not have")
        endif()
    elseif(target MATCHES "^[a-z]+:")
        fail("the manual links outside itself: ${target}")
    elseif(NOT EXISTS ${prefix}/${MANUALDIR}/${target})
        fail("the manual names ${target}, which is not installed")
    elseif(target MATCHES "\\.png$")
        math(EXPR pictures "${pictures} + 1")
    endif()
endforeach()
if(pictures LESS 10)
    fail("the manual shows ${pictures} pictures")
endif()

# The installed programs start from the prefix, also without a display, and the program finds the manual
# installed beside it.
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM LANG=C.UTF-8)
execute_process(COMMAND ${no_display} ${prefix}/${BINDIR}/phonebook-cli --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "phonebook-cli ${VERSION}\n")
    fail("phonebook-cli --version: status ${status}, output '${out}${err}'")
endif()
execute_process(COMMAND ${no_display} ${prefix}/${BINDIR}/phonebook --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "^phonebook \\(Brisolet 電話帳ソフト\\) ${VERSION}\n")
    fail("phonebook --version: status ${status}, output '${out}${err}'")
endif()
execute_process(COMMAND ${no_display} ${prefix}/${BINDIR}/phonebook --help
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "マニュアル: ${prefix}/${MANUALDIR}/index.html\n" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
    fail("phonebook --help does not name the installed manual: status ${status}, output '${out}${err}'")
endif()
execute_process(COMMAND ${no_display} ${prefix}/${BINDIR}/termsim --help
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
    fail("termsim --help: status ${status}")
endif()

if(failures)
    message(FATAL_ERROR "the installation in ${prefix}:\n${failures}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "installed and checked in a temporary prefix")
