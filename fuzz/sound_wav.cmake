brenvik_add_fuzzer(sound_wav SOURCE ${CMAKE_CURRENT_LIST_DIR}/sound_wav.cpp LINKS media)
