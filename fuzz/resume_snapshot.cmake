brenvik_add_fuzzer(resume_snapshot SOURCE ${CMAKE_CURRENT_LIST_DIR}/resume_snapshot.cpp LINKS vm testsupport_fakes)
