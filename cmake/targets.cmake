# How a folder becomes a library with its unit tests.

add_custom_target(unit-tests)
# The native programs that play outside parts in the end-to-end tests.
add_custom_target(stand-ins)
add_custom_target(benchmarks)
# The programs of scripts/drill, which CI never runs: the native test stage builds them, so that a
# change cannot leave them broken unseen.
add_custom_target(drill)

# zelvik_library(<name> [FOLDERS <subfolder>...] LINKS <target>... [TEST_LINKS <target>...])
#
# Makes the static library zelvik-<name> from every .cpp file of the current folder, or of the given
# folders, and the program <name>-test from the *_test.cpp files among them.
function(zelvik_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS;TEST_LINKS" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS .)
  endif()
  list(TRANSFORM ARG_FOLDERS APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${patterns})
  set(tests ${sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")

  add_library(zelvik-${name} STATIC ${sources})
  target_link_libraries(zelvik-${name} PUBLIC ${ARG_LINKS})

  if(tests)
    zelvik_test_program(${name}-test ${tests})
    target_link_libraries(${name}-test PRIVATE zelvik-${name} ${ARG_TEST_LINKS} lib::gtest)
    add_test(NAME ${name} COMMAND ${name}-test --gtest_brief=1)
    # On Linux the key that protects secrets lies in the data folder: never in the developer's own.
    set_tests_properties(${name} PROPERTIES
      TIMEOUT 300 ENVIRONMENT XDG_DATA_HOME=${ZELVIK_TEST_OUTPUT}/data)
    add_dependencies(unit-tests ${name}-test)
  endif()
endfunction()

# A program that only tests use. It is built on demand and never lands in bin/.
function(zelvik_test_program name)
  add_executable(${name} EXCLUDE_FROM_ALL ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZELVIK_TEST_OUTPUT})
  target_compile_options(${name} PRIVATE -O0)
  zelvik_windows_resources(${name} "Zelvik test")
endfunction()

# A program that a benchmark runs. Unlike a test program it is optimised as the product is.
function(zelvik_benchmark_program name)
  add_executable(${name} EXCLUDE_FROM_ALL ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZELVIK_TEST_OUTPUT})
  add_dependencies(benchmarks ${name})
endfunction()

# Links a file's bytes into a target. The code declares them where it needs them, as
# `namespace zelvik::embedded { std::string_view <name>(); }`.
function(zelvik_embed target name file)
  cmake_path(ABSOLUTE_PATH file)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded_${name}.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/embedded.cpp.in ${source} @ONLY)
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS ${file})
  target_sources(${target} PRIVATE ${source})
endfunction()
