brenvik_add_fuzzer(machine_code SOURCE ${CMAKE_CURRENT_LIST_DIR}/machine_code.cpp LINKS vm)
