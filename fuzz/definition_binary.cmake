brenvik_add_fuzzer(definition_binary SOURCE ${CMAKE_CURRENT_LIST_DIR}/definition_binary.cpp LINKS datafiles)
