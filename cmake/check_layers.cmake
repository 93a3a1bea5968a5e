# Keeps the engine's folders in layers: a file may include headers of its own folder and of the
# folders below it, never of a folder above. From the bottom:
#
#   base      Unicode text helpers, number text reading and writing, panic; includes nothing else
#   json      on base
#   runtime   on base and json
#   core      on all of the above
#   ask figures sym   side by side on top (sym implements the services runtime/symbolic.h declares)
#
# Run:   cmake -DSOURCE_DIR=<tn-engine/src> -P check_layers.cmake
#        Fails, naming every file and line that reaches up, or any folder that has no layer.
#
# Probe: cmake -DSOURCE_DIR=<tn-engine/src> -DPROBE_DIR=<scratch> -DPROBE_FILE=json/json.cpp
#              -DPROBE_INCLUDE=core/solve.h -P check_layers.cmake
#        Copies the tree to PROBE_DIR, adds `#include "PROBE_INCLUDE"` to PROBE_FILE there, runs
#        the check on the copy and succeeds only when the check fails on exactly that include.
#        The test suite uses it to show that the check catches an include added by hand.

cmake_minimum_required(VERSION 3.25)

set(TN_LAYERS "base" "json" "runtime" "core" "ask figures sym")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: set SOURCE_DIR to the engine's src folder")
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
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${PROBE_DIR} -P "${CMAKE_CURRENT_LIST_FILE}"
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
        continue()  # a library's header (<unicode/uchar.h>), not the engine's
      endif()
      if(layer_of_${target} GREATER layer_of_${folder})
        string(APPEND faults "  ${source} includes \"${header}\": ${target}/ is above ${folder}/\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "The engine's layers are broken (from the bottom: base, json, runtime, "
                      "core, then ask, figures and sym):\n${faults}")
endif()
message(STATUS "check_layers: no engine folder includes a folder above it")
