brenvik_add_fuzzer(motion_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/motion_file.cpp LINKS engine3d_skeleton)
