brenvik_add_fuzzer(wav_loop_points SOURCE ${CMAKE_CURRENT_LIST_DIR}/wav_loop_points.cpp LINKS media)
