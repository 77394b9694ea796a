# Language, warnings and output layout, the same for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Records are built with designated initializers that leave fields at their defaults.
# GCC 12 reports overlapping and dangling accesses that are not there inside std::string.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers
  -Wno-restrict -Wno-maybe-uninitialized -fstack-protector-strong -ffunction-sections)
add_link_options(-Wl,--gc-sections -fstack-protector-strong)
if(WIN32)
  add_compile_definitions(UNICODE WIN32_LEAN_AND_MEAN BOOST_SYSTEM_USE_UTF8)
  # GCC 12's own semaphore can miss its wake-up on Windows, and ~stop_callback then waits for ever.
  add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE=1)
else()
  add_link_options(-fuse-ld=lld -Wl,--as-needed)
endif()

include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)

# bin/ is laid out as an installation; unit tests and stand-ins go to tests/.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(ZELVIK_TEST_OUTPUT ${PROJECT_BINARY_DIR}/tests)
