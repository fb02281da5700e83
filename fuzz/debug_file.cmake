brenvik_add_fuzzer(debug_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/debug_file.cpp LINKS datafiles)
