brenvik_add_fuzzer(decode_dcf SOURCE ${CMAKE_CURRENT_LIST_DIR}/decode_dcf.cpp LINKS graphics)
