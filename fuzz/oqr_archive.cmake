brenvik_add_fuzzer(oqr_archive SOURCE ${CMAKE_CURRENT_LIST_DIR}/oqr_archive.cpp LINKS engine3d_data)
