brenvik_add_fuzzer(save_folder_setting SOURCE ${CMAKE_CURRENT_LIST_DIR}/save_folder_setting.cpp LINKS shell)
