brenvik_add_fuzzer(bone_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/bone_file.cpp LINKS engine3d_skeleton)
