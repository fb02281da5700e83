brenvik_add_fuzzer(hud_sprites SOURCE ${CMAKE_CURRENT_LIST_DIR}/hud_sprites.cpp LINKS parts_sprites)
