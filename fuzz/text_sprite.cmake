brenvik_add_fuzzer(text_sprite SOURCE ${CMAKE_CURRENT_LIST_DIR}/text_sprite.cpp LINKS parts_sprites)
