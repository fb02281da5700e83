brenvik_add_fuzzer(format_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/format_text.cpp LINKS foundation)
