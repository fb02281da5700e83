brenvik_add_fuzzer(decode_bmp SOURCE ${CMAKE_CURRENT_LIST_DIR}/decode_bmp.cpp LINKS graphics_decodecg graphics_surfacefactory)
