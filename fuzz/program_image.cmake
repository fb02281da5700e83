brenvik_add_fuzzer(program_image SOURCE ${CMAKE_CURRENT_LIST_DIR}/program_image.cpp LINKS vm)
