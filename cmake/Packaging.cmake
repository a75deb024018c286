# The Debian package, made by CPack from what `cmake --install` installs (scripts/package builds it).
# Only the programs, the manual, the manual pages, the desktop entry with the software centres' metadata,
# the icons, the udev rule, and the copyright and changelog files are installed: no tests, benchmarks,
# libraries or headers.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PB_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PB_VERSION})
set(CPACK_PACKAGE_VENDOR Quillmoor)
set(CPACK_PACKAGE_CONTACT "Quillmoor <phonebook@quillmoor.invalid>" CACHE STRING "The package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "phonebook editor for the Brisolet telephone terminal")
# Lines of the long description stay within 80 columns (Debian's tools show them as they are).
set(CPACK_PACKAGE_DESCRIPTION "\
Brisolet 電話帳ソフト (Brisolet Phonebook) edits the phonebook of the Brisolet\n\
telephone terminal, up to 1000 entries, in lists by number or by kana row,\n\
saves and opens Shift-JIS CSV files, copies entries between phonebooks,\n\
merges CSV files, imports contacts from vCard and CSV files and from address\n\
books on CardDAV servers (iCloud, Nextcloud), prints phonebooks (on paper or\n\
as PDF), and downloads the terminal's phonebook or uploads one to it over USB.\n\
Its windows and its manual are in Japanese.\n\
.\n\
phonebook-cli does the file work, the PDF and the transfers from the command\n\
line; termsim simulates the terminal for trials. A udev rule gives the user at\n\
the computer access to the terminal's port.")
# The programs are stripped on the staged package, as Debian strips them.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps (dpkg-dev) ...
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ... and what the program loads or uses at run time beyond them: Qt's Japanese texts for its own buttons
# and dialogs, the Japanese font IPAGothic (the windows' font, and the printed pages', which the program and
# phonebook-cli print load from its file, so no other font will do), the IPA dictionary in UTF-8 that MeCab
# (libmecab2, a library dependency) reads the names with, QtKeychain for the address book server's password
# (named here too, though the program links it: the password is kept nowhere else), and a way to open the
# manual in the desktop's browser. The X11 and offscreen platform plugins and the input-method plugin come
# with libqt6gui6, the CUPS print plugin with libqt6printsupport6, and Qt's TLS plugin (for https) with
# libqt6network6, all library dependencies. A keyring that keeps the password (the Secret Service of GNOME
# Keyring, KWallet or KeePassXC) is recommended: without one the password is typed each time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, mecab-ipadic-utf8, fonts-ipafont-gothic, libqt6keychain1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, gnome-keyring | kwalletmanager | keepassxc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ibus-mozc | fcitx5-mozc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/dist/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian asks of every package beside its programs, installed by `cmake --install` as well: the
# copyright file, machine-readable, and the changelog of a package that is its own upstream (a native
# package), written from the version and its release date. The lintian override says why the manual is not
# under share/doc.
set(_pb_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PB_PACKAGE_NAME})
execute_process(COMMAND date -u -R -d ${PB_RELEASE_DATE} OUTPUT_VARIABLE _pb_release_time
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(_pb_changelog ${CMAKE_BINARY_DIR}/${_pb_doc_dir}/changelog)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian-changelog CONTENT "\
${PB_PACKAGE_NAME} (${PB_VERSION}) unstable; urgency=medium

  * Release ${PB_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${_pb_release_time}
")
add_custom_command(OUTPUT ${_pb_changelog}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/debian-changelog ${_pb_changelog}
    COMMAND gzip -9nf ${_pb_changelog}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian-changelog
    COMMENT "Compressing the package's changelog" VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${_pb_changelog}.gz)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${_pb_changelog}.gz DESTINATION ${_pb_doc_dir})
install(FILES ${CMAKE_SOURCE_DIR}/dist/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PB_PACKAGE_NAME})

include(CPack)
