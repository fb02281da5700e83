brenvik_add_fuzzer(torvin_scene_calls SOURCE ${CMAKE_CURRENT_LIST_DIR}/torvin_scene_calls.cpp
                   LINKS engine3d_library engine3d_core engine3d_geometry vm platform foundation)
