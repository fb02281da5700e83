brenvik_add_fuzzer(global_group SOURCE ${CMAKE_CURRENT_LIST_DIR}/global_group.cpp LINKS vm)
