brenvik_add_fuzzer(frame_control_records SOURCE ${CMAKE_CURRENT_LIST_DIR}/frame_control_records.cpp
                   LINKS parts_controls testsupport)
