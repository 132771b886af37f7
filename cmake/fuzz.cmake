# The fuzz targets.
#
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPAKTO_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_pakto fuzz_pakto_large
#
# builds fuzz_pakto, a libFuzzer program that runs the whole of pakto (the
# options, the reader, the scanner, the formatting pass, the layout and the
# writer) on every input and checks what it prints (see
# tests/fuzz/fuzz_pakto.cpp for the input format and the properties,
# tests/fuzz/run_fuzz.sh for a bounded run, which starts with every seed and
# every input found before). It links pakto_core, the library the program
# is built from, compiled in this build with coverage instrumentation and
# the sanitizers: the fuzzer runs the code that ships, its error paths
# included. It reads tokens back with the tests' own reader
# (pakto_reference), which shares no code with the program.
#
# fuzz_pakto takes sources of up to 16 KiB, thousands a second;
# fuzz_pakto_large, the same checks, also sources of megabytes ("**N"),
# which take a second or more each.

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

  # Coverage instrumentation for the library only: the checks of the target
  # itself are no coverage the fuzzer should steer by, and they would cost
  # a callback at every comparison. The fuzzer's main routine is linked into
  # the target.
  target_compile_options(pakto_core PRIVATE -fsanitize=fuzzer-no-link
    -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/coverage_ignore.txt)
  target_compile_options(pakto_core PUBLIC ${PAKTO_FUZZ_SANITIZERS})
  target_link_options(pakto_core INTERFACE ${PAKTO_FUZZ_SANITIZERS})

  # The tests' own reader, with the sanitizers and without coverage.
  if(NOT TARGET pakto_reference)
    add_subdirectory(tests/reference)
  endif()
  target_compile_options(pakto_reference PRIVATE ${PAKTO_FUZZ_SANITIZERS})

  foreach(target fuzz_pakto fuzz_pakto_large)
    add_executable(${target} tests/fuzz/fuzz_pakto.cpp)
    target_link_libraries(${target} PRIVATE pakto_core pakto_reference)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endforeach()
  target_compile_definitions(fuzz_pakto_large PRIVATE PAKTO_FUZZ_LARGE=1)
endif()
