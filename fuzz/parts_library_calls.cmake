brenvik_add_fuzzer(parts_library_calls SOURCE ${CMAKE_CURRENT_LIST_DIR}/parts_library_calls.cpp LINKS parts testsupport)
