brenvik_add_fuzzer(value_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/value_file.cpp LINKS shell)
