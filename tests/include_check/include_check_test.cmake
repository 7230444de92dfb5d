# The include check of the rule libraries and of the window code on a scratch tree: each forbidden include stops it
# with one message naming the file, the line and the header; what a library may include
# passes. The widget headers are the configured build's own list (MANIFEST).
cmake_minimum_required(VERSION 3.25)
include(${MANIFEST})
set(_widgets "${CHECK_WIDGET_HEADERS}")

# name | file (below src/) | its text | what the message must say ("" when it passes)
set(_cases
  "widget header|record/notes.cpp|#include \"record/notes.h\"\n#undef QTWIDGETSGLOBAL_H\n#include <QWidget>\n|src/record/notes.cpp:3: <QWidget> is a widget header"
  "widget header by its module|record/notes.h|#pragma once\n#include <QtWidgets/QLabel>\n|src/record/notes.h:2: <QtWidgets/QLabel> is a widget header"
  "widget header in quotes|record/notes.cpp|#include \"QtWidgets/QWidget\"\n|src/record/notes.cpp:1: \"QtWidgets/QWidget\" is a widget header"
  "widget header by its name in quotes|calculation/engine.h|#pragma once\n#include \"QPrintDialog\"\n|src/calculation/engine.h:2: \"QPrintDialog\" is a widget header"
  "print support header|calculation/engine.cpp|#include <QString>\n#include <QPrinter>\n|src/calculation/engine.cpp:2: <QPrinter> is a widget header"
  "library not depended on|record/notes.cpp|#include \"calculation/engine.h\"\n|src/record/notes.cpp:1: \"calculation/engine.h\" is a header of talvenor_calculation, which talvenor_record does not depend on"
  "library not depended on, beside the file|record/notes.cpp|#include \"../calculation/engine.h\"\n|src/record/notes.cpp:1: \"../calculation/engine.h\" is a header of talvenor_calculation, which talvenor_record does not depend on"
  "window header|calculation/engine.cpp|#include \"record/window/form2.h\"\n|src/calculation/engine.cpp:1: \"record/window/form2.h\" is a window header"
  "window code reaching a library not depended on|record/window/sheet.cpp|#include \"record/window/form2.h\"\n#include \"calculation/window/strip.h\"\n|src/record/window/sheet.cpp:2: \"calculation/window/strip.h\" is a header of talvenor_calculation, which the window code of talvenor_record does not depend on"
  "what window code may include|calculation/window/strip.cpp|#include \"calculation/window/strip.h\"\n#include \"record/window/form2.h\"\n#include \"calculation/engine.h\"\n#include <QWidget>\n#include <QPrinter>\n|"
  "what a library may include|calculation/engine.cpp|#include \"calculation/engine.h\"\n#include \"record/notes.h\"\n#include \"platform/vbnum.h\"\n#include <QColor>\n#include <QAction>\n#include <vector>\n|"
)

set(_failed "")
foreach(case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${case}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _file)
  list(GET _fields 2 _text)
  list(LENGTH _fields _count)
  set(_expected "")
  if(_count GREATER 3)
    list(GET _fields 3 _expected)
  endif()

  # A scratch tree of three libraries, calculation on record on platform, with the window code
  # of record and of calculation, each file harmless but the one the case writes.
  file(REMOVE_RECURSE ${SCRATCH})
  foreach(f platform/vbnum.h record/notes.h record/notes.cpp record/window/form2.h record/window/sheet.cpp
            calculation/engine.h calculation/engine.cpp calculation/window/strip.h calculation/window/strip.cpp)
    file(WRITE ${SCRATCH}/src/${f} "#pragma once\n#include <QString>\n")
  endforeach()
  file(WRITE ${SCRATCH}/src/${_file} "${_text}")
  set(_files_platform ${SCRATCH}/src/platform/vbnum.h)
  set(_files_record ${SCRATCH}/src/record/notes.h ${SCRATCH}/src/record/notes.cpp)
  set(_files_calculation ${SCRATCH}/src/calculation/engine.h ${SCRATCH}/src/calculation/engine.cpp)
  file(WRITE ${SCRATCH}/manifest.cmake
       "set(CHECK_SOURCE_DIR \"${SCRATCH}\")\n"
       "set(CHECK_FOLDERS \"platform;record;calculation\")\n"
       "set(CHECK_WIDGET_HEADERS \"${_widgets}\")\n"
       "set(CHECK_GROUPS \"talvenor_platform;talvenor_record;talvenor_calculation;record_window;calculation_window\")\n"
       "set(CHECK_FILES_talvenor_platform \"${_files_platform}\")\n"
       "set(CHECK_ALLOWED_talvenor_platform \"platform\")\n"
       "set(CHECK_FILES_talvenor_record \"${_files_record}\")\n"
       "set(CHECK_ALLOWED_talvenor_record \"platform;record\")\n"
       "set(CHECK_FILES_talvenor_calculation \"${_files_calculation}\")\n"
       "set(CHECK_ALLOWED_talvenor_calculation \"platform;record;calculation\")\n"
       "set(CHECK_FILES_record_window \"${SCRATCH}/src/record/window/form2.h;${SCRATCH}/src/record/window/sheet.cpp\")\n"
       "set(CHECK_ALLOWED_record_window \"platform;record\")\n"
       "set(CHECK_WINDOW_record_window TRUE)\n"
       "set(CHECK_FILES_calculation_window \"${SCRATCH}/src/calculation/window/strip.h;${SCRATCH}/src/calculation/window/strip.cpp\")\n"
       "set(CHECK_ALLOWED_calculation_window \"platform;record;calculation\")\n"
       "set(CHECK_WINDOW_calculation_window TRUE)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${SCRATCH}/manifest.cmake -P ${CHECK_SCRIPT}
                  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  string(REGEX MATCHALL "Code includes what its library may not see" _messages "${_out}")
  list(LENGTH _messages _message_count)
  string(REGEX MATCHALL "\n *src/[^\n]*:[0-9]+: " _problems "${_out}")
  list(LENGTH _problems _problem_count)
  if(_expected STREQUAL "")
    if(NOT _result EQUAL 0)
      string(APPEND _failed "${_name}: refused\n${_out}\n")
    endif()
  elseif(_result EQUAL 0)
    string(APPEND _failed "${_name}: passed, expected \"${_expected}\"\n")
  else()
    string(FIND "${_out}" "${_expected}" _at)
    if(_at EQUAL -1 OR NOT _message_count EQUAL 1 OR NOT _problem_count EQUAL 1)
      string(APPEND _failed "${_name}: expected one message with \"${_expected}\", got\n${_out}\n")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
if(_failed)
  message(FATAL_ERROR "${_failed}")
endif()
