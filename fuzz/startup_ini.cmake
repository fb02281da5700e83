brenvik_add_fuzzer(startup_ini SOURCE ${CMAKE_CURRENT_LIST_DIR}/startup_ini.cpp LINKS services_startup)
