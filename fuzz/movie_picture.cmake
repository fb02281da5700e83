brenvik_add_fuzzer(movie_picture SOURCE ${CMAKE_CURRENT_LIST_DIR}/movie_picture.cpp LINKS media)
