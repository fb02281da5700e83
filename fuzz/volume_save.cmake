brenvik_add_fuzzer(volume_save SOURCE ${CMAKE_CURRENT_LIST_DIR}/volume_save.cpp LINKS media)
