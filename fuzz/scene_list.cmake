brenvik_add_fuzzer(scene_list SOURCE ${CMAKE_CURRENT_LIST_DIR}/scene_list.cpp LINKS scenario_lorvane)
