brenvik_add_fuzzer(movie_container SOURCE ${CMAKE_CURRENT_LIST_DIR}/movie_container.cpp LINKS media)
