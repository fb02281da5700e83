brenvik_add_fuzzer(multi_text_box_records SOURCE ${CMAKE_CURRENT_LIST_DIR}/multi_text_box_records.cpp
                   LINKS parts_controls testsupport)
