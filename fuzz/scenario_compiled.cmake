brenvik_add_fuzzer(scenario_compiled SOURCE ${CMAKE_CURRENT_LIST_DIR}/scenario_compiled.cpp LINKS scenario_advengine)
