brenvik_add_fuzzer(zlib_inflate SOURCE ${CMAKE_CURRENT_LIST_DIR}/zlib_inflate.cpp LINKS foundation)
