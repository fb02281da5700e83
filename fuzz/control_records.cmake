brenvik_add_fuzzer(control_records SOURCE ${CMAKE_CURRENT_LIST_DIR}/control_records.cpp
                   LINKS parts_controls testsupport)
