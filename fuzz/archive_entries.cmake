brenvik_add_fuzzer(archive_entries SOURCE ${CMAKE_CURRENT_LIST_DIR}/archive_entries.cpp LINKS datafiles)
