# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DXGETTEXT=... -DMSGCAT=... -DSOURCE_DIR=... -DVERSION=... -DSOURCES=<list file> -DOUTPUT=... -P MakePot.cmake
# Extracts the marked texts: _("...") shown at once, N_("...") stored in a
# table and translated where shown, C_("context", "...") where one text needs
# two translations; then the menu entry's and the metainfo's texts. Fill's
# texts hold %1..%9, no printf directives. The
# template carries no creation date, so that it changes only with its texts.
execute_process(
  COMMAND ${XGETTEXT} --force-po --from-code=UTF-8 --language=C++ --no-wrap --sort-by-file
          --add-location=file --add-comments=TRANSLATORS:
          --keyword=_ --keyword=N_ --keyword=Tr --keyword=TrN:1,2 --keyword=C_:1c,2
          --flag=Fill:1:no-c-format --flag=TrN:1:no-c-format --flag=TrN:2:no-c-format
          --package-name=Arvendo --package-version=${VERSION}
          --msgid-bugs-address=arvendo@dravik.invalid
          -o ${OUTPUT}.tmp --files-from=${SOURCES}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
# The menu entry's and the metainfo's texts, by gettext's own rules for them.
# They come after the program's own texts.
file(READ ${OUTPUT}.tmp pot)
string(REPLACE "Content-Type: text/plain; charset=CHARSET" "Content-Type: text/plain; charset=UTF-8" pot "${pot}")
file(WRITE ${OUTPUT}.tmp "${pot}")
execute_process(
  COMMAND ${XGETTEXT} --no-wrap --add-location=file --omit-header --from-code=UTF-8
          -o ${OUTPUT}.desktop
          resources/desktop/org.dravik.Arvendo.desktop
          resources/desktop/org.dravik.Arvendo.metainfo.xml
  COMMAND_ERROR_IS_FATAL ANY
  WORKING_DIRECTORY ${SOURCE_DIR})
execute_process(
  COMMAND ${MSGCAT} --no-wrap --use-first -o ${OUTPUT}.tmp ${OUTPUT}.tmp ${OUTPUT}.desktop
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUTPUT}.desktop)
file(READ ${OUTPUT}.tmp pot)
string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" pot "${pot}")
# Its own header comment in place of xgettext's placeholder lines.
string(REGEX REPLACE "^# SOME DESCRIPTIVE TITLE\\.\n(#[^\n]*\n)*#, fuzzy\n"
       "# SPDX-License-Identifier: GPL-3.0-or-later\n# The texts of Arvendo for translation, extracted by `make pot`: edit po/<lang>.po, not this.\n#, fuzzy\n" pot "${pot}")
string(REPLACE "Content-Type: text/plain; charset=CHARSET" "Content-Type: text/plain; charset=UTF-8" pot "${pot}")
file(REMOVE ${OUTPUT}.tmp)
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL pot)
  file(WRITE ${OUTPUT} "${pot}")
else()
  file(TOUCH ${OUTPUT})
endif()
