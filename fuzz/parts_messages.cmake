brenvik_add_fuzzer(parts_messages SOURCE ${CMAKE_CURRENT_LIST_DIR}/parts_messages.cpp LINKS parts_core)
