brenvik_add_fuzzer(cursor_setting SOURCE ${CMAKE_CURRENT_LIST_DIR}/cursor_setting.cpp LINKS shell)
