brenvik_add_fuzzer(archive_v2 SOURCE ${CMAKE_CURRENT_LIST_DIR}/archive_v2.cpp LINKS datafiles)
