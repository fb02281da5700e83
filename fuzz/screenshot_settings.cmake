brenvik_add_fuzzer(screenshot_settings SOURCE ${CMAKE_CURRENT_LIST_DIR}/screenshot_settings.cpp LINKS shell)
