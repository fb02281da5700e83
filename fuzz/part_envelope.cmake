brenvik_add_fuzzer(part_envelope SOURCE ${CMAKE_CURRENT_LIST_DIR}/part_envelope.cpp LINKS parts_core)
