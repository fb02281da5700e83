brenvik_add_fuzzer(save_container SOURCE ${CMAKE_CURRENT_LIST_DIR}/save_container.cpp LINKS vm testsupport testsupport_fakes)
