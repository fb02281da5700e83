brenvik_add_fuzzer(scenario_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/scenario_text.cpp LINKS scenario_advengine)
