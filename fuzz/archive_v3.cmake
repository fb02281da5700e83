brenvik_add_fuzzer(archive_v3 SOURCE ${CMAKE_CURRENT_LIST_DIR}/archive_v3.cpp LINKS datafiles)
