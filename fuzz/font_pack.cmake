brenvik_add_fuzzer(font_pack SOURCE ${CMAKE_CURRENT_LIST_DIR}/font_pack.cpp LINKS graphics_textsurface)
