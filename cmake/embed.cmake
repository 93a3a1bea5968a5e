# tn_embed(<target> <symbol> <file>)
# Builds <file> into <target> as a byte array `tn::embedded::<symbol>` of `<symbol>_size` bytes
# (plus a terminating zero byte that the size does not count). The assembler includes the file
# directly, so large files (fonts) cost no compile time.
function(tn_embed target symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp")
  file(WRITE "${out}.in"
"// Generated: embeds ${abs}
#include <cstddef>
__asm__(
    \".section .rodata\\n\"
    \".global tn_embedded_${symbol}\\n\"
    \".balign 16\\n\"
    \"tn_embedded_${symbol}:\\n\"
    \".incbin \\\"${abs}\\\"\\n\"
    \"tn_embedded_${symbol}_end:\\n\"
    \".byte 0\\n\"
    \".global tn_embedded_${symbol}_size\\n\"
    \".balign 8\\n\"
    \"tn_embedded_${symbol}_size:\\n\"
    \".quad tn_embedded_${symbol}_end - tn_embedded_${symbol}\\n\"
    \".previous\\n\");
")
  configure_file("${out}.in" "${out}" COPYONLY)
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${abs}")
  target_sources(${target} PRIVATE "${out}")
endfunction()
