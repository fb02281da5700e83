brenvik_add_fuzzer(litp_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/litp_file.cpp LINKS engine3d_data)
