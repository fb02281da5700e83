brenvik_add_fuzzer(message_window_record SOURCE ${CMAKE_CURRENT_LIST_DIR}/message_window_record.cpp
                   LINKS parts_controls testsupport)
