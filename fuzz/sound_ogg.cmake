brenvik_add_fuzzer(sound_ogg SOURCE ${CMAKE_CURRENT_LIST_DIR}/sound_ogg.cpp LINKS media)
