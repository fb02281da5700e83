brenvik_add_fuzzer(part_record SOURCE ${CMAKE_CURRENT_LIST_DIR}/part_record.cpp LINKS parts_core)
