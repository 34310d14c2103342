# SPDX-License-Identifier: GPL-3.0-or-later
# The message catalogues. xgettext extracts every marked text of src/ into
# build/<preset>/po/arvendo.pot at each build; msgfmt --check compiles
# po/<lang>.po into build/<preset>/locale/<lang>/LC_MESSAGES/arvendo.mo, where
# the programs beside it find them, and they are installed below share/locale.
# `make pot` (the target `pot`) writes po/arvendo.pot in the sources and merges
# it into every po/<lang>.po, so that new texts wait there for translation.
include(GNUInstallDirs)
find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)
find_program(MSGMERGE msgmerge REQUIRED)
find_program(MSGATTRIB msgattrib REQUIRED)
find_program(MSGCAT msgcat REQUIRED)

set(ARVENDO_LANGUAGES en it)
set(ARVENDO_POT ${CMAKE_BINARY_DIR}/po/arvendo.pot)
file(GLOB_RECURSE arvendo_text_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
list(SORT arvendo_text_sources)
list(TRANSFORM arvendo_text_sources PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE arvendo_text_deps)
list(JOIN arvendo_text_sources "\n" arvendo_text_list)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/po/sources.txt CONTENT "${arvendo_text_list}\n")
set(arvendo_pot_args
  -DXGETTEXT=${XGETTEXT} -DMSGCAT=${MSGCAT} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
  -DSOURCES=${CMAKE_BINARY_DIR}/po/sources.txt)

add_custom_command(OUTPUT ${ARVENDO_POT}
  COMMAND ${CMAKE_COMMAND} ${arvendo_pot_args} -DOUTPUT=${ARVENDO_POT}
          -P ${PROJECT_SOURCE_DIR}/cmake/MakePot.cmake
  DEPENDS ${arvendo_text_deps} ${PROJECT_SOURCE_DIR}/cmake/MakePot.cmake
          ${PROJECT_SOURCE_DIR}/resources/desktop/org.dravik.Arvendo.desktop
          ${PROJECT_SOURCE_DIR}/resources/desktop/org.dravik.Arvendo.metainfo.xml
  COMMENT "Extracting the texts into po/arvendo.pot" VERBATIM)

set(arvendo_mo_files)
foreach(lang IN LISTS ARVENDO_LANGUAGES)
  set(mo ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/arvendo.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES
    COMMAND ${MSGFMT} --check -o ${mo} ${PROJECT_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${PROJECT_SOURCE_DIR}/po/${lang}.po
    COMMENT "Compiling the ${lang} catalogue" VERBATIM)
  list(APPEND arvendo_mo_files ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(translations ALL DEPENDS ${arvendo_mo_files} ${ARVENDO_POT})

# `make pot`: the template in the sources, merged into each language's file.
set(arvendo_merge_commands)
foreach(lang IN LISTS ARVENDO_LANGUAGES)
  set(po ${PROJECT_SOURCE_DIR}/po/${lang}.po)
  list(APPEND arvendo_merge_commands
    COMMAND ${MSGMERGE} --quiet --update --backup=none --no-fuzzy-matching --no-wrap
            ${po} ${PROJECT_SOURCE_DIR}/po/arvendo.pot
    COMMAND ${MSGATTRIB} --no-obsolete --no-wrap -o ${po} ${po})
endforeach()
add_custom_target(pot
  COMMAND ${CMAKE_COMMAND} ${arvendo_pot_args} -DOUTPUT=${PROJECT_SOURCE_DIR}/po/arvendo.pot
          -P ${PROJECT_SOURCE_DIR}/cmake/MakePot.cmake
  ${arvendo_merge_commands}
  COMMENT "Writing po/arvendo.pot and merging it into po/*.po" VERBATIM)
