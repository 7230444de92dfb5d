# Reads the includes of the rule libraries' sources and of each folder's window code, and stops
# the build with one message when a rule source reaches a widget header (Qt Widgets or Qt Print
# Support), a window header, or a header of a library its library does not depend on; and when
# a folder's window code reaches a header, rule or window, of a folder its library does not
# depend on (a group marked CHECK_WINDOW_<group>: widget and window headers are its own). Run by the build before anything
# compiles (cmake -DMANIFEST=<file> -P check_includes.cmake); the manifest, written when the
# build is configured, names each library's files, the folders it may include and the widget
# headers.
#
# Checking the text rather than trusting the include path catches the includes a path cannot
# stop: <QtWidgets/QWidget> (or "QtWidgets/QWidget") through Qt's common root, and
# "../calculation/engine.h" beside the file.
cmake_minimum_required(VERSION 3.25)
if(NOT MANIFEST)
  message(FATAL_ERROR "check_includes.cmake: no MANIFEST given")
endif()
include(${MANIFEST})

set(_problems "")
foreach(group IN LISTS CHECK_GROUPS)
  set(_allowed ${CHECK_ALLOWED_${group}})
  set(_window_code FALSE)
  set(_who ${group})
  if(CHECK_WINDOW_${group})
    set(_window_code TRUE)
    string(REGEX REPLACE "_window$" "" _library "${group}")
    set(_who "the window code of talvenor_${_library}")
  endif()
  foreach(file IN LISTS CHECK_FILES_${group})
    file(READ ${file} _content)
    file(STRINGS ${file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(_dir ${file} DIRECTORY)
    file(RELATIVE_PATH _shown ${CHECK_SOURCE_DIR} ${file})
    foreach(line IN LISTS _includes)
      string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ignored "${line}")
      set(_header ${CMAKE_MATCH_1})
      set(_written "${CMAKE_MATCH_0}")
      string(SUBSTRING "${_written}" 0 1 _open)
      # Where the header is: beside the file for a quoted include that exists there, else
      # below an include root (src/ or a library's root in the build tree).
      set(_path ${_header})
      set(_beside FALSE)
      if(_open STREQUAL "\"" AND EXISTS ${_dir}/${_header})
        set(_beside TRUE)
        get_filename_component(_abs ${_dir}/${_header} ABSOLUTE)
        string(FIND "${_abs}" "${CHECK_SOURCE_DIR}/src/" _at)
        if(_at EQUAL 0)
          file(RELATIVE_PATH _path ${CHECK_SOURCE_DIR}/src ${_abs})
        endif()
      endif()
      # A widget header is known by its name, whatever the brackets: a quoted include
      # that is no file beside this one is found on the include path like a bracketed one.
      set(_why "")
      if(NOT _beside AND (_header MATCHES "^Qt(Widgets|PrintSupport)(/|$)"
                          OR _header IN_LIST CHECK_WIDGET_HEADERS))
        if(NOT _window_code)
          set(_why "a widget header")
        endif()
      elseif(_path MATCHES "^([a-z_]+)/")
        set(_folder ${CMAKE_MATCH_1})
        if(_folder IN_LIST CHECK_FOLDERS)
          if(_path MATCHES "^[a-z_]+/window/" AND NOT _window_code)
            set(_why "a window header")
          elseif(NOT _folder IN_LIST _allowed)
            set(_why "a header of talvenor_${_folder}, which ${_who} does not depend on")
          endif()
        endif()
      endif()
      if(_why)
        string(FIND "${_content}" "${line}" _pos)
        string(SUBSTRING "${_content}" 0 ${_pos} _before)
        string(REGEX MATCHALL "\n" _newlines "${_before}")
        list(LENGTH _newlines _n)
        math(EXPR _n "${_n} + 1")
        string(APPEND _problems "  ${_shown}:${_n}: ${_written} is ${_why}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_problems)
  message(FATAL_ERROR "Code includes what its library may not see:\n${_problems}"
    "A rule library takes values and returns values: it includes no widget or window header "
    "(window code lives in src/<folder>/window/) and only headers of the libraries it "
    "depends on (the dependency table in CMakeLists.txt). A folder's window code (group "
    "<folder>_window) includes the rules and the window code of those same libraries only: "
    "the rest of the main window reaches it through the doors it is given.")
endif()
