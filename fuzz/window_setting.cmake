brenvik_add_fuzzer(window_setting SOURCE ${CMAKE_CURRENT_LIST_DIR}/window_setting.cpp LINKS shell)
