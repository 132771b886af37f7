# Sanitizer builds.
#
#   cmake -S . -B build-asan -DPAKTO_SANITIZE=ON
#
# builds every target (the program, its library and the tests) with
# AddressSanitizer and UndefinedBehaviorSanitizer;
#
#   cmake -S . -B build-tsan -DPAKTO_TSAN=ON
#
# with ThreadSanitizer, for the workers of the tree mode. The two cannot be
# combined. Any report stops the
# process with a non-zero status (-fno-sanitize-recover=all), so a test that
# triggers one fails. Included before any target is defined, so the flags
# reach every target of the project.

option(PAKTO_SANITIZE
  "Build the program and the tests with -fsanitize=address,undefined" OFF)
option(PAKTO_TSAN "Build the program and the tests with -fsanitize=thread" OFF)

if(PAKTO_SANITIZE AND PAKTO_TSAN)
  message(FATAL_ERROR "PAKTO_SANITIZE and PAKTO_TSAN exclude each other: choose one")
endif()
if((PAKTO_SANITIZE OR PAKTO_TSAN) AND NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  message(FATAL_ERROR "the sanitizers need GCC or Clang, not ${CMAKE_CXX_COMPILER_ID}")
endif()

# Puts runtime options into the environment of every test (and of the
# discovery of the Google Test cases). CTest runs the test files of the
# build tree inside its own process, so this script, included from the
# top-level test file before any test directory, sets what every test
# inherits. Options already in the environment come last and so win.
function(pakto_sanitizer_environment)
  set(script "${PROJECT_BINARY_DIR}/pakto_sanitize_env.cmake")
  file(WRITE "${script}" "")
  foreach(runtime ${ARGN})
    file(APPEND "${script}"
      "if(DEFINED ENV{${runtime}_OPTIONS})\n"
      "  set(ENV{${runtime}_OPTIONS} \"${PAKTO_${runtime}_OPTIONS}:\$ENV{${runtime}_OPTIONS}\")\n"
      "else()\n"
      "  set(ENV{${runtime}_OPTIONS} \"${PAKTO_${runtime}_OPTIONS}\")\n"
      "endif()\n")
  endforeach()
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY
    TEST_INCLUDE_FILES "${script}")
endfunction()

if(PAKTO_SANITIZE)
  set(PAKTO_SANITIZE_FLAGS
    -fsanitize=address,undefined
    -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
  add_compile_options(${PAKTO_SANITIZE_FLAGS})
  add_link_options(${PAKTO_SANITIZE_FLAGS})

  message(STATUS "pakto: building with ${PAKTO_SANITIZE_FLAGS}")

  # Runtime options for every test. A sanitizer report ends the process with
  # status 86, never with 1: the end-to-end cases expect status 1 from a
  # diagnostic, and a report must not pass for one. Leaks are checked at
  # every exit, the one after malformed input included.
  set(PAKTO_ASAN_OPTIONS
    "exitcode=86:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1")
  set(PAKTO_UBSAN_OPTIONS "exitcode=86:print_stacktrace=1:halt_on_error=1")
  set(PAKTO_LSAN_OPTIONS "exitcode=86")

  pakto_sanitizer_environment(ASAN UBSAN LSAN)
endif()

if(PAKTO_TSAN)
  set(PAKTO_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${PAKTO_TSAN_FLAGS})
  add_link_options(${PAKTO_TSAN_FLAGS})
  message(STATUS "pakto: building with ${PAKTO_TSAN_FLAGS}")
  # A report ends the process with status 86, as in the asan build.
  set(PAKTO_TSAN_OPTIONS "exitcode=86:halt_on_error=1:second_deadlock_stack=1")
  pakto_sanitizer_environment(TSAN)
endif()
