brenvik_add_fuzzer(fileimage_ops SOURCE ${CMAKE_CURRENT_LIST_DIR}/fileimage_ops.cpp LINKS foundation)
