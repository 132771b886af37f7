# The fuzz target.
#
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPAKTO_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_pakto
#
# builds fuzz_pakto, a libFuzzer program that runs the whole of pakto (the
# options, the scanner, the formatting pass and the layout) on every input
# (see tests/fuzz/fuzz_pakto.cpp for the input format, tests/fuzz/run_fuzz.sh
# for a bounded run). The core sources are compiled a second time for it,
# with PAKTO_FUZZING defined so that a fatal diagnostic returns to the fuzz
# driver instead of ending the process; pakto_core and everything built from
# it are left exactly as in a normal build.

option(PAKTO_FUZZ "Build the libFuzzer target fuzz_pakto (needs clang)" OFF)

if(PAKTO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR
      "PAKTO_FUZZ needs clang (libFuzzer): configure with "
      "-DCMAKE_CXX_COMPILER=clang++, not ${CMAKE_CXX_COMPILER_ID}")
  endif()

  set(PAKTO_FUZZ_SANITIZERS
    -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)

  add_library(pakto_core_fuzzing STATIC ${PAKTO_CORE_SOURCES})
  target_include_directories(pakto_core_fuzzing PUBLIC src)
  target_compile_definitions(pakto_core_fuzzing PUBLIC PAKTO_FUZZING)
  # Coverage instrumentation for the library; the fuzzer's main routine is
  # linked into the target only.
  target_compile_options(pakto_core_fuzzing PUBLIC
    -fsanitize=fuzzer-no-link ${PAKTO_FUZZ_SANITIZERS})

  add_executable(fuzz_pakto tests/fuzz/fuzz_pakto.cpp)
  target_link_libraries(fuzz_pakto PRIVATE pakto_core_fuzzing)
  target_compile_options(fuzz_pakto PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_pakto PRIVATE
    -fsanitize=fuzzer ${PAKTO_FUZZ_SANITIZERS})

  # Every seed and every input the fuzzer once found, run once each, with
  # the limits of a fuzzing session (an input that runs over 10 seconds
  # fails): a quick check, not a session, so it belongs with the other tests.
  if(BUILD_TESTING)
    file(GLOB PAKTO_FUZZ_INPUTS CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/tests/fuzz/seeds/*
      ${PROJECT_SOURCE_DIR}/tests/fuzz/found/*)
    add_test(NAME fuzz_inputs
      COMMAND fuzz_pakto -close_fd_mask=2 -error_exitcode=1
              -timeout=10 -timeout_exitcode=1 -rss_limit_mb=2048
              ${PAKTO_FUZZ_INPUTS})
  endif()
endif()
