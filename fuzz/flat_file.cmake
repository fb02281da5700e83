brenvik_add_fuzzer(flat_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/flat_file.cpp LINKS parts_flat graphics_decodecg graphics_surfacefactory)
