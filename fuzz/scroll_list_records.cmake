brenvik_add_fuzzer(scroll_list_records SOURCE ${CMAKE_CURRENT_LIST_DIR}/scroll_list_records.cpp
                   LINKS parts_controls testsupport)
