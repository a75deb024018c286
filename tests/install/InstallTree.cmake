cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix with `cmake --install`, as a user or the Debian package does, and
# checks the result: every piece in its place, nothing that does not belong to an installation, the
# software centres' metadata, the copyright file and the changelog as their own tools read them, the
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

set(docdir ${DATADIR}/doc/${PACKAGE})
set(metainfo ${DATADIR}/metainfo/${APPSTREAM_ID}.metainfo.xml)
set(expected
    ${BINDIR}/phonebook ${BINDIR}/phonebook-cli ${BINDIR}/termsim
    ${DATADIR}/applications/${PACKAGE}.desktop ${metainfo}
    ${UDEVDIR}/70-brisolet-terminal.rules
    ${MANDIR}/man1/phonebook-cli.1.gz ${MANDIR}/man1/phonebook.1.gz ${MANDIR}/man1/termsim.1.gz
    ${MANDIR}/ja/man1/phonebook.1.gz
    ${MANUALDIR}/index.html ${MANUALDIR}/manual.css
    ${docdir}/copyright ${docdir}/changelog.gz ${DATADIR}/lintian/overrides/${PACKAGE})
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
foreach(line "Exec=phonebook %F" "Icon=${PACKAGE}" "MimeType=text/csv;text/vcard;text/x-vcard;"
        "Name[ja]=Brisolet 電話帳ソフト")
    string(FIND "${entry}" "\n${line}\n" at)
    if(at EQUAL -1)
        fail("the desktop entry lacks the line ${line}")
    endif()
endforeach()
foreach(keyword "Keywords=[^\n]*contacts;" "Keywords=[^\n]*連絡先;" "Keywords\\[ja\\]=[^\n]*連絡先;")
    if(NOT entry MATCHES "${keyword}")
        fail("the desktop entry lacks the keyword ${keyword}")
    endif()
endforeach()
pb_check_quiet(desktop-file-validate ${prefix}/${DATADIR}/applications/${PACKAGE}.desktop problem)
if(problem)
    fail("${problem}")
endif()
foreach(page man1/phonebook-cli man1/phonebook man1/termsim ja/man1/phonebook)
    pb_check_quiet(man ${prefix}/${MANDIR}/${page}.1.gz problem)
    if(problem)
        fail("${problem}")
    endif()
endforeach()

# The software centres' metadata: valid without the network and with nothing to note, the desktop entry it
# launches installed beside it (appstreamcli validate-tree), this version's release, and screenshots that
# are pictures of the installed manual.
execute_process(COMMAND appstreamcli validate-tree --no-net --strict ${prefix}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    fail("appstreamcli validate-tree --no-net --strict (status ${status}):\n${out}${err}")
endif()
file(READ ${prefix}/${metainfo} component)
# The file types the desktop offers to open with the program: phonebook files and contacts.
foreach(type text/csv text/vcard text/x-vcard)
    string(FIND "${component}" "<mediatype>${type}</mediatype>" at)
    if(at EQUAL -1)
        fail("the metadata does not provide ${type}")
    endif()
endforeach()
string(FIND "${component}" "<release version=\"${VERSION}\"" at)
if(at EQUAL -1)
    fail("the metadata lacks the release ${VERSION}")
endif()
string(REGEX MATCHALL "<image>[^<]*</image>" images "${component}")
if(images STREQUAL "")
    fail("the metadata shows no screenshot")
endif()
foreach(image IN LISTS images)
    string(REGEX REPLACE "^<image>https://[^<]*/images/([^/<]+)</image>$" "\\1" picture "${image}")
    if(picture STREQUAL image OR NOT EXISTS ${prefix}/${MANUALDIR}/images/${picture})
        fail("the screenshot ${image} is not a picture of the installed manual")
    endif()
endforeach()

# The copyright file in Debian's machine-readable format: its header, a Files paragraph for every file (*),
# each with a copyright holder and a licence, and the text of every licence named. (The holder of every
# file is checked below against the one the program names.)
file(READ ${prefix}/${docdir}/copyright copyright)
string(REPLACE ";" "," copyright "${copyright}")
string(REGEX REPLACE "\n\n+" ";" paragraphs "${copyright}")
set(licences_named "")
set(licences_given "")
set(holder "")
foreach(paragraph IN LISTS paragraphs)
    if(paragraph MATCHES "^Files: ")
        if(NOT paragraph MATCHES "\nCopyright: [^\n]+")
            fail("the copyright file's paragraph without a copyright: ${paragraph}")
        endif()
        if(paragraph MATCHES "\nLicense: [^\n]+\n ")
            # the licence's text follows in the paragraph
        elseif(paragraph MATCHES "\nLicense: ([^\n]+)")
            list(APPEND licences_named "${CMAKE_MATCH_1}")
        else()
            fail("the copyright file's paragraph without a licence: ${paragraph}")
        endif()
        if(paragraph MATCHES "^Files: \\*\nCopyright: ([^\n]+)")
            set(holder "${CMAKE_MATCH_1}")
        endif()
    elseif(paragraph MATCHES "^License: ([^\n]+)\n ")
        list(APPEND licences_given "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
    fail("the copyright file does not start with the machine-readable format's Format line")
endif()
foreach(licence IN LISTS licences_named)
    if(NOT licence IN_LIST licences_given)
        fail("the copyright file names the licence ${licence} without its text")
    endif()
endforeach()

# The package's changelog, as Debian's own parser reads it: this package and this version.
set(changelog ${WORK_DIR}/changelog)
execute_process(COMMAND gzip -dc ${prefix}/${docdir}/changelog.gz OUTPUT_FILE ${changelog})
execute_process(COMMAND dpkg-parsechangelog -l ${changelog}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "^Source: ${PACKAGE}\nVersion: ${VERSION}\n" OR NOT err STREQUAL "")
    fail("the changelog (status ${status}): '${out}${err}'")
endif()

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
set(version_text "^phonebook \\(Brisolet 電話帳ソフト\\) ${VERSION}\nCopyright \\(C\\) ([^\n]+)\n")
if(NOT status EQUAL 0 OR NOT out MATCHES "${version_text}")
    fail("phonebook --version: status ${status}, output '${out}${err}'")
else()
    set(program_holder "${CMAKE_MATCH_1}")
    if(NOT holder MATCHES "^[0-9, -]+ ${program_holder}$")
        fail("the copyright file names '${holder}' as the holder, the program Copyright (C) ${program_holder}")
    endif()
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
