brenvik_add_fuzzer(pol_model SOURCE ${CMAKE_CURRENT_LIST_DIR}/pol_model.cpp LINKS engine3d_models)
