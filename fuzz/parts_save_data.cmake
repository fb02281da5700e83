brenvik_add_fuzzer(parts_save_data SOURCE ${CMAKE_CURRENT_LIST_DIR}/parts_save_data.cpp LINKS parts_core)
