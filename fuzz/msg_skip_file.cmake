brenvik_add_fuzzer(msg_skip_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/msg_skip_file.cpp LINKS services_msgskip)
