brenvik_add_fuzzer(decode_qnt SOURCE ${CMAKE_CURRENT_LIST_DIR}/decode_qnt.cpp LINKS graphics_decodecg graphics_surfacefactory)
