brenvik_add_fuzzer(effect_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/effect_text.cpp LINKS engine3d_particles engine3d_data)
