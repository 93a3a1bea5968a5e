# Keeps a tree's folders in layers: a file may include headers of its own folder and of the
# folders below it, never of a folder above. Two trees are checked, each with its stack of layers.
#
# The engine (tn-engine/src, STACK=engine, the default), from the bottom:
#
#   base      Unicode text helpers, number text reading and writing, panic; includes nothing else
#   json      on base
#   runtime   on base and json
#   core      on all of the above
#   ask figures sym   side by side on top (sym implements the services runtime/symbolic.h declares)
#
# The desktop program (desktop/src, STACK=desktop), from the bottom:
#
#   data      the built-in model index and descriptor, figure fonts, record reading
#   compute search math   side by side on data: the compute bridge and forms; capability search,
#             its cache and question routing; formula trees and their typesetting
#   app       the window and its screens, with the pieces the self-test shares (program names,
#             worker threads, fonts)
#   selftest  on all of the above (it opens no window, but lays formulas out in the GUI's fonts)
#   entry     the entry point on top: the window or the self-test
#
# Only includes of the tree's own folders are checked; the desktop's includes of the engine
# ("core/solve.h") and of libraries (<unicode/uchar.h>) are not.
#
# Run:   cmake -DSOURCE_DIR=<tn-engine/src> [-DSTACK=engine|desktop] -P check_layers.cmake
#        Fails, naming every file and line that reaches up, or any folder that has no layer.
#
# Probe: cmake -DSOURCE_DIR=<tn-engine/src> [-DSTACK=...] -DPROBE_DIR=<scratch>
#              -DPROBE_FILE=json/json.cpp -DPROBE_INCLUDE=core/solve.h -P check_layers.cmake
#        Copies the tree to PROBE_DIR, adds `#include "PROBE_INCLUDE"` to PROBE_FILE there, runs
#        the check on the copy and succeeds only when the check fails on exactly that include.
#        The test suite uses it to show that the check catches an include added by hand.

cmake_minimum_required(VERSION 3.25)

if(NOT STACK)
  set(STACK engine)
endif()
if(STACK STREQUAL "engine")
  set(TN_LAYERS "base" "json" "runtime" "core" "ask figures sym")
  set(tree_name "The engine's")
elseif(STACK STREQUAL "desktop")
  set(TN_LAYERS "data" "compute search math" "app" "selftest" "entry")
  set(tree_name "The desktop's")
else()
  message(FATAL_ERROR "check_layers: STACK is engine or desktop, not ${STACK}")
endif()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: set SOURCE_DIR to the src folder of the tree to check")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "check_layers: no folder ${SOURCE_DIR}")
endif()

if(PROBE_DIR)
  if(NOT PROBE_FILE OR NOT PROBE_INCLUDE)
    message(FATAL_ERROR "check_layers: a probe needs PROBE_FILE and PROBE_INCLUDE")
  endif()
  get_filename_component(PROBE_DIR "${PROBE_DIR}" ABSOLUTE)
  file(REMOVE_RECURSE "${PROBE_DIR}")
  file(COPY "${SOURCE_DIR}/" DESTINATION "${PROBE_DIR}")
  if(NOT EXISTS "${PROBE_DIR}/${PROBE_FILE}")
    message(FATAL_ERROR "check_layers: no file ${PROBE_FILE} to probe")
  endif()
  file(APPEND "${PROBE_DIR}/${PROBE_FILE}" "\n#include \"${PROBE_INCLUDE}\"\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${PROBE_DIR} -DSTACK=${STACK}
            -P "${CMAKE_CURRENT_LIST_FILE}"
    RESULT_VARIABLE probe_result
    OUTPUT_VARIABLE probe_output
    ERROR_VARIABLE probe_output)
  file(REMOVE_RECURSE "${PROBE_DIR}")
  string(FIND "${probe_output}" "${PROBE_FILE}" named_file)
  string(FIND "${probe_output}" "\"${PROBE_INCLUDE}\"" named_include)
  if(probe_result EQUAL 0 OR named_file EQUAL -1 OR named_include EQUAL -1)
    message(FATAL_ERROR "check_layers: the check did not catch ${PROBE_FILE} including "
                        "${PROBE_INCLUDE}:\n${probe_output}")
  endif()
  message(STATUS "check_layers: caught ${PROBE_FILE} including ${PROBE_INCLUDE}")
  return()
endif()

# The layer of each folder, 0 at the bottom.
set(level 0)
set(known_folders "")
foreach(layer IN LISTS TN_LAYERS)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(layer_of_${folder} ${level})
    list(APPEND known_folders ${folder})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

set(faults "")
file(GLOB folders RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    continue()
  endif()
  if(NOT DEFINED layer_of_${folder})
    string(APPEND faults "  ${folder}/ has no layer: give it one in cmake/check_layers.cmake\n")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "^([^/]+)/")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(NOT target IN_LIST known_folders)
        continue()  # a library's header (<unicode/uchar.h>), or the engine's seen from the desktop
      endif()
      if(layer_of_${target} GREATER layer_of_${folder})
        string(APPEND faults "  ${source} includes \"${header}\": ${target}/ is above ${folder}/\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN TN_LAYERS ", then " stack_text)
  message(FATAL_ERROR "${tree_name} layers are broken (from the bottom: ${stack_text}):\n${faults}")
endif()
message(STATUS "check_layers: no folder of ${SOURCE_DIR} includes a folder above it")
