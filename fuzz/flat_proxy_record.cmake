brenvik_add_fuzzer(flat_proxy_record SOURCE ${CMAKE_CURRENT_LIST_DIR}/flat_proxy_record.cpp LINKS parts_flat)
