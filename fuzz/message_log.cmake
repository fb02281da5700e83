brenvik_add_fuzzer(message_log SOURCE ${CMAKE_CURRENT_LIST_DIR}/message_log.cpp LINKS scenario_lorvane)
