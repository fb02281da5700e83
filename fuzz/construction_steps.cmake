brenvik_add_fuzzer(construction_steps SOURCE ${CMAKE_CURRENT_LIST_DIR}/construction_steps.cpp
                   LINKS parts_construction datafiles)
