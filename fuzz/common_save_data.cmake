brenvik_add_fuzzer(common_save_data SOURCE ${CMAKE_CURRENT_LIST_DIR}/common_save_data.cpp LINKS shell)
