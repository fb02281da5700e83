brenvik_add_fuzzer(pass_register_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/pass_register_file.cpp LINKS shell)
