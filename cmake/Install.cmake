# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts in place, the `uninstall` target and the test of
# the installed tree (the Debian package is built from debian/: `make deb`). Included from the top
# CMakeLists.txt after the program's targets.
include(GNUInstallDirs)

set(ARVENDO_APP_ID org.dravik.Arvendo)
# The package's maintainer, also the signer of its changelog's entries.
set(ARVENDO_MAINTAINER "Dravik <arvendo@dravik.invalid>")
set(ARVENDO_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)

# The programs.
install(TARGETS arvendo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop program's bash completion (its options, and the books for --cards).
install(FILES ${PROJECT_SOURCE_DIR}/dist/app/arvendo.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME arvendo)
# The command-line program (cmake/Cli.cmake), with its bash completion.
install(TARGETS arvendo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/dist/cli/arvendo-cli.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME arvendo-cli)

# The sample data folder, which the first start copies to the user's data folder.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/sample/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/arvendo/sample)

# The application icon at each size of the icon theme, and as SVG.
set(ARVENDO_ICON_SIZES 16 22 24 32 48 64 128 256)
foreach(size ${ARVENDO_ICON_SIZES})
  if(size EQUAL 32)
    set(picture icon113.png)
  else()
    set(picture icon113_${size}.png)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/${picture}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${ARVENDO_APP_ID}.png)
endforeach()
install(FILES ${ARVENDO_DESKTOP_DIR}/${ARVENDO_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The menu entry and the software centres' description, each with its texts
# in every language of po/LINGUAS merged in from the catalogues.
find_program(MSGFMT msgfmt REQUIRED)
set(arvendo_merged)
foreach(kind desktop xml)
  if(kind STREQUAL desktop)
    set(file ${ARVENDO_APP_ID}.desktop)
  else()
    set(file ${ARVENDO_APP_ID}.metainfo.xml)
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/desktop/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop
    COMMAND ${MSGFMT} --${kind} --template=${ARVENDO_DESKTOP_DIR}/${file}
            -d ${PROJECT_SOURCE_DIR}/po -o ${CMAKE_BINARY_DIR}/desktop/${file}
    DEPENDS ${ARVENDO_DESKTOP_DIR}/${file} ${PROJECT_SOURCE_DIR}/po/LINGUAS
            ${PROJECT_SOURCE_DIR}/po/en.po ${PROJECT_SOURCE_DIR}/po/it.po
    COMMENT "Merging the translations into ${file}" VERBATIM)
  list(APPEND arvendo_merged ${CMAKE_BINARY_DIR}/desktop/${file})
endforeach()
add_custom_target(arvendo_desktop_files ALL DEPENDS ${arvendo_merged})
install(FILES ${CMAKE_BINARY_DIR}/desktop/${ARVENDO_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${ARVENDO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the package's documents, compressed as Debian keeps them.
# The Debian changelog is made from CHANGELOG.md, whose newest release must be
# the project's version.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make-debian-changelog
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_BINARY_DIR}/changelog
          --package arvendo --version ${PROJECT_VERSION} --maintainer "${ARVENDO_MAINTAINER}"
  COMMAND gzip -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/scripts/make-debian-changelog
  VERBATIM)
set(ARVENDO_GZIPPED ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
foreach(doc arvendo.1)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz
    COMMAND gzip -9 -n -c ${ARVENDO_DESKTOP_DIR}/${doc} > ${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz
    DEPENDS ${ARVENDO_DESKTOP_DIR}/${doc}
    VERBATIM)
  list(APPEND ARVENDO_GZIPPED ${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz)
endforeach()
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/arvendo-cli.1.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/dist/cli/arvendo-cli.1
          > ${CMAKE_CURRENT_BINARY_DIR}/arvendo-cli.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/cli/arvendo-cli.1
  VERBATIM)
list(APPEND ARVENDO_GZIPPED ${CMAKE_CURRENT_BINARY_DIR}/arvendo-cli.1.gz)
add_custom_target(arvendo_docs ALL DEPENDS ${ARVENDO_GZIPPED})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/arvendo.1.gz ${CMAKE_CURRENT_BINARY_DIR}/arvendo-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/arvendo)

# `cmake --build ... --target uninstall` removes what the last install put in place.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)


# The installed tree: files in place, the entry and the metainfo valid, the
# installed program starting and running.
if(ARVENDO_BUILD_TESTS)
  enable_testing()
  add_test(NAME install_tree
    COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-install ${CMAKE_BINARY_DIR}
            ${PROJECT_VERSION})
  # man and perl warn under a locale the machine lacks: these run under one
  # every machine has, with the program's original texts.
  set_tests_properties(install_tree PROPERTIES TIMEOUT 120
    ENVIRONMENT "ARVENDO_LANG=original;LC_ALL=C.UTF-8;LANGUAGE=")
  add_test(NAME debian_changelog
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/install/debian_changelog_test.py
            ${PROJECT_SOURCE_DIR}/scripts/make-debian-changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
            ${PROJECT_VERSION})
  set_tests_properties(debian_changelog PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8;LANGUAGE=")
endif()
