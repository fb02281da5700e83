brenvik_add_fuzzer(decode_png SOURCE ${CMAKE_CURRENT_LIST_DIR}/decode_png.cpp LINKS graphics_decodecg graphics_surfacefactory)
