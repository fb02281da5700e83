brenvik_add_fuzzer(sprite_holder SOURCE ${CMAKE_CURRENT_LIST_DIR}/sprite_holder.cpp LINKS parts_sprites engine3d_core)
