brenvik_add_fuzzer(definition_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/definition_text.cpp LINKS datafiles)
