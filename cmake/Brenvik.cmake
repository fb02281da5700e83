# Shared build settings and the helpers every folder uses to declare its targets.

add_library(brenvik_base INTERFACE)
target_include_directories(brenvik_base INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_features(brenvik_base INTERFACE cxx_std_20)
target_compile_options(brenvik_base INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(BRENVIK_WERROR)
  target_compile_options(brenvik_base INTERFACE -Werror)
endif()

if(BRENVIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BRENVIK_TSAN)
  if(BRENVIK_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer need builds of their own")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(BRENVIK_LIBFUZZER)
  # Undefined behaviour ends the run as a crash: libFuzzer keeps the input and a brief run fails.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Build speed. Unity builds compile the sources of each library and test program a batch
# at a time, so that the shared headers are parsed once per batch instead of once per file.
# A target whose sources clash when put together (file-local names alike, macros) opts out
# with the NO_UNITY keyword of the helpers below, or with the UNITY_BUILD target property; a
# single file with SKIP_UNITY_BUILD_INCLUSION. Sources with their own compile options are
# kept apart by CMake anyway. The optimised build (-O3, warnings are errors) compiles its
# libraries in batches too: where GCC's flow warnings (array bounds, string and fill sizes)
# raise a false alarm in a batch that the file alone does not, rewrite the spot so that the
# optimiser sees the sizes, or keep that file out of the batches.
option(BRENVIK_UNITY "Compile libraries and tests in unity batches" ON)
set(BRENVIK_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
set(CMAKE_UNITY_BUILD ${BRENVIK_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${BRENVIK_UNITY_BATCH_SIZE})
# GCC takes every file of a batch but the first for a header and warns when a class there
# derives from one in an anonymous namespace (as test fixtures do); in a .cpp that is fine.
target_compile_options(brenvik_base INTERFACE
  "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>")
# lld links the large sanitized test programs several times faster than the default linker.
option(BRENVIK_LLD "Link with lld where the compiler accepts it" ON)
if(BRENVIK_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld BRENVIK_HAVE_LLD)
  if(BRENVIK_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# brenvik_add_library(<name> [NO_UNITY] [PUBLIC_LINKS libs...] [PRIVATE_LINKS libs...])
# One static library from every .cpp below the calling folder (sub-folders holding
# their own CMakeLists.txt are left to that file).
function(brenvik_add_library name)
  cmake_parse_arguments(A "NO_UNITY" "" "PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE subs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(sub ${subs})
    get_filename_component(subdir ${sub} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${subdir}/")
  endforeach()
  if(NOT srcs)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "// ${name} has no sources yet\n")
    set(srcs ${empty})
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC brenvik_base ${A_PUBLIC_LINKS} PRIVATE ${A_PRIVATE_LINKS})
  if(A_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  endif()
endfunction()

# The optimised build checks what ships: where it compiles its libraries file by file at
# -O3 (warnings are errors there), the test programs and the fuzz entry points' file
# runners, which ship nowhere, may still be compiled without optimisation in unity batches,
# at a fraction of the cost.
option(BRENVIK_LIGHT_TESTS "Compile the test programs without optimisation, in unity batches" OFF)

# brenvik_add_test(<name> DIR <folder under tests/> [SUBDIRS folders...] [NO_UNITY] [NO_PCH]
#                  LINKS libs...)
# One GoogleTest executable from every .cpp in the folder and in the named sub-folders of
# it, registered with CTest and run headless. NO_PCH: the program parses the GoogleTest
# headers itself, for programs whose own flags (SDL's _REENTRANT) the shared precompiled
# header was not made with, which GCC refuses.
function(brenvik_add_test name)
  cmake_parse_arguments(A "NO_UNITY;NO_PCH" "DIR" "LINKS;SUBDIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${A_DIR}/*.cpp)
  if(A_SUBDIRS)
    foreach(sub ${A_SUBDIRS})
      file(GLOB sub_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${A_DIR}/${sub}/*.cpp)
      list(APPEND srcs ${sub_srcs})
    endforeach()
    # In the order of their file names, as if they lay in one folder: a test moved into a
    # sub-folder keeps its place, and so the unity batch it shares file-local names with.
    set(keyed)
    foreach(src ${srcs})
      get_filename_component(file_name ${src} NAME)
      list(APPEND keyed "${file_name}|${src}")
    endforeach()
    list(SORT keyed)
    list(TRANSFORM keyed REPLACE "^[^|]*\\|" "")
    set(srcs ${keyed})
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(A_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  elseif(BRENVIK_LIGHT_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  endif()
  if(BRENVIK_LIGHT_TESTS)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # The GoogleTest headers, parsed once for all test programs. Not where warnings are
  # errors and the tests are optimised: through a precompiled header GCC no longer sees the
  # standard library as a system header, and its optimiser's flow warnings inside it then
  # reach the build; without optimisation it runs none of them.
  if((NOT BRENVIK_WERROR OR BRENVIK_LIGHT_TESTS) AND NOT A_NO_PCH)
    if(NOT TARGET brenvik_test_headers)
      set(stub ${PROJECT_BINARY_DIR}/brenvik_test_headers.cpp)
      file(WRITE ${stub} "// precompiles the test headers\n")
      add_library(brenvik_test_headers OBJECT ${stub})
      target_link_libraries(brenvik_test_headers PRIVATE brenvik_base GTest::gtest GTest::gmock)
      target_precompile_headers(brenvik_test_headers PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
      if(BRENVIK_LIGHT_TESTS)
        target_compile_options(brenvik_test_headers PRIVATE -O0)
      endif()
    endif()
    target_precompile_headers(${name} REUSE_FROM brenvik_test_headers)
  endif()
  # The software GL driver draws on the calling thread (LP_NUM_THREADS=0): its pictures are
  # the same, and a test program ends without sixteen idle raster threads, which the leak
  # checker must stop at exit and sometimes fails to under load. Its shader disk cache is
  # off for the same reason (its writer thread is busy at exit while a run compiles new
  # shaders), and so that tests write nothing to the home folder. The leak checker does not
  # follow the dynamic thread-local blocks of libraries loaded at run time (the GL driver's):
  # its record of them can hold a bogus range that crashes its scan at exit.
  set(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy BRENVIK_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data
          LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp
          ASAN_OPTIONS=intercept_tls_get_addr=0)
  if(BRENVIK_TEST_SHARDS)
    brenvik_add_test_shards(${name} "${srcs}" "${env}")
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
  endif()
endfunction()

# Each test case is a CTest test of its own by default, run in a process of its own, which
# is what `ctest -R <case>` wants. A full run (scripts/test-all) instead starts each test
# program a few times, each run taking one share of its cases (GoogleTest's sharding):
# starting a large sanitized program costs about a CPU second, more than most cases take.
# Death tests then re-run their program for the one case, as other cases have left threads
# and process-wide state behind.
option(BRENVIK_TEST_SHARDS "Run each test program as a few shares of its cases" OFF)
set(BRENVIK_CASES_PER_SHARD 25 CACHE STRING "Test cases per share of a test program")
function(brenvik_add_test_shards name srcs env)
  set(cases 0)
  foreach(src ${srcs})
    file(STRINGS ${src} found REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH found n)
    math(EXPR cases "${cases} + ${n}")
  endforeach()
  math(EXPR shards "(${cases} + ${BRENVIK_CASES_PER_SHARD} - 1) / ${BRENVIK_CASES_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}/${i} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}/${i} PROPERTIES TIMEOUT 900 ENVIRONMENT
      "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};GTEST_DEATH_TEST_STYLE=threadsafe")
  endforeach()
endfunction()

# brenvik_add_fuzzer(<name> SOURCE <file> LINKS libs...)
# A fuzz entry point (LLVMFuzzerTestOneInput). Under GCC it builds as a plain program
# that runs every file it is given; with BRENVIK_LIBFUZZER it links libFuzzer.
# The seed corpus in fuzz/corpus/<name> is replayed as a test.
function(brenvik_add_fuzzer name)
  cmake_parse_arguments(A "" "SOURCE" "LINKS" ${ARGN})
  add_executable(fuzz_${name} ${A_SOURCE})
  target_link_libraries(fuzz_${name} PRIVATE ${A_LINKS})
  # Linked with libFuzzer the entry point fuzzes and is kept fast; as a file runner it only
  # replays the seeds against the optimised libraries.
  if(BRENVIK_LIGHT_TESTS AND NOT BRENVIK_LIBFUZZER)
    target_compile_options(fuzz_${name} PRIVATE -O0)
  endif()
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(BRENVIK_LIBFUZZER)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    # Where the tests are built beside the fuzzers, the seed corpus is replayed by
    # libFuzzer itself: -runs=0 runs each seed once and stops.
    if(BRENVIK_TESTS AND EXISTS ${corpus})
      add_test(NAME fuzz_replay_${name} COMMAND fuzz_${name} -runs=0 ${corpus})
      set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 300)
    endif()
  else()
    # The file-running main, compiled once for every entry point.
    if(NOT TARGET brenvik_fuzz_standalone_main)
      add_library(brenvik_fuzz_standalone_main OBJECT ${PROJECT_SOURCE_DIR}/fuzz/standalone_main.cpp)
      target_link_libraries(brenvik_fuzz_standalone_main PRIVATE brenvik_base)
    endif()
    target_sources(fuzz_${name} PRIVATE $<TARGET_OBJECTS:brenvik_fuzz_standalone_main>)
    if(EXISTS ${corpus})
      add_test(NAME fuzz_replay_${name} COMMAND fuzz_${name} ${corpus})
      set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 300)
    endif()
  endif()
endfunction()
include(EmbedResources)
