brenvik_add_fuzzer(text_entry_records SOURCE ${CMAKE_CURRENT_LIST_DIR}/text_entry_records.cpp
                   LINKS parts_controls testsupport)
