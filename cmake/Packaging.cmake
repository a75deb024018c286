# The Debian package, made by CPack from what `cmake --install` installs (scripts/package builds it).
# Only the programs, the manual, the manual pages, the desktop entry, the icons and the udev rule are
# installed: no tests, benchmarks, libraries or headers.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PB_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_VENDOR Quillmoor)
set(CPACK_PACKAGE_CONTACT "Quillmoor <phonebook@quillmoor.invalid>" CACHE STRING "The package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "phonebook editor for the Brisolet telephone terminal")
set(CPACK_PACKAGE_DESCRIPTION "\
Brisolet 電話帳ソフト edits the phonebook of the Brisolet telephone terminal (up to 1000 entries) in\n\
lists by number or by kana row, saves and opens Shift-JIS CSV files, copies entries between phonebooks,\n\
merges CSV files, and downloads the terminal's phonebook or uploads one to it over USB. Its windows and\n\
its manual are in Japanese.\n\
.\n\
phonebook-cli does the file work and the transfers from the command line; termsim simulates the\n\
terminal for trials. A udev rule gives the user at the computer access to the terminal's port.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps (dpkg-dev) ...
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ... and what the program loads or uses at run time beyond them: Qt's Japanese texts for its own buttons
# and dialogs, a Japanese font, the IPA dictionary in UTF-8 that MeCab (libmecab2, a library dependency)
# reads the names with, and a way to open the manual in the desktop's browser. The X11 and offscreen
# platform plugins and the input-method plugin come with libqt6gui6, a library dependency.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-translations-l10n, mecab-ipadic-utf8, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic | fonts-takao-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ibus-mozc | fcitx5-mozc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/dist/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
