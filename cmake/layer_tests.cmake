# tn_add_layer_tests(<name> <src folder> <stack> <file|include>...)
#
# The test <name> fails when a file of <src folder> includes a folder above its own in <stack>
# (check_layers.cmake); each test <name>_probe_<file> adds `#include "<include>"` to <file> in a
# copy of the tree and passes only when the check catches exactly that include.
set(TN_CHECK_LAYERS "${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake")

function(tn_add_layer_tests name source_dir stack)
  add_test(NAME ${name}
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${source_dir}" "-DSTACK=${stack}"
            -P "${TN_CHECK_LAYERS}")
  foreach(probe IN LISTS ARGN)
    string(REPLACE "|" ";" probe "${probe}")
    list(GET probe 0 probe_file)
    list(GET probe 1 probe_include)
    string(MAKE_C_IDENTIFIER "${probe_file}" probe_name)
    add_test(NAME ${name}_probe_${probe_name}
      COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${source_dir}" "-DSTACK=${stack}"
              "-DPROBE_DIR=${CMAKE_CURRENT_BINARY_DIR}/layer_probe_${probe_name}"
              "-DPROBE_FILE=${probe_file}" "-DPROBE_INCLUDE=${probe_include}"
              -P "${TN_CHECK_LAYERS}")
  endforeach()
endfunction()
