brenvik_add_fuzzer(decode_tga SOURCE ${CMAKE_CURRENT_LIST_DIR}/decode_tga.cpp LINKS graphics_decodecg graphics_surfacefactory)
