brenvik_add_fuzzer(activity_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/activity_text.cpp LINKS parts_core datafiles)
