brenvik_add_fuzzer(shader_archive SOURCE ${CMAKE_CURRENT_LIST_DIR}/shader_archive.cpp LINKS graphics_shaderarchive)
