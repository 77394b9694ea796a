# The outside libraries of the Windows build, all static, as scripts/lib/windows.sh has built them.

if(NOT EXISTS "${ZELVIK_WINDOWS_LIBRARIES}/.complete")
  message(FATAL_ERROR "The libraries for Windows are missing. Build with `scripts/build windows`.")
endif()
include_directories(SYSTEM ${ZELVIK_WINDOWS_LIBRARIES}/include)
link_libraries(mswsock ws2_32) # Whatever includes Asio needs them.
link_directories(${ZELVIK_WINDOWS_LIBRARIES}/lib)

function(zelvik_static name)
  cmake_parse_arguments(ARG "" "" "DEFINES" ${ARGN})
  add_library(lib::${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(lib::${name} INTERFACE ${ARG_UNPARSED_ARGUMENTS})
  target_compile_definitions(lib::${name} INTERFACE ${ARG_DEFINES})
endfunction()

zelvik_static(brotli brotlidec brotlicommon)
zelvik_static(brotli-encoder brotlienc brotlicommon)
zelvik_static(crypto crypto crypt32 ws2_32)
zelvik_static(curl curl lib::ssl lib::zlib bcrypt winmm DEFINES CURL_STATICLIB)
zelvik_static(fmt fmt)
zelvik_static(gtest gmock_main gmock gtest)
zelvik_static(png png16 lib::zlib)
zelvik_static(ssl ssl lib::crypto)
zelvik_static(utf8proc utf8proc DEFINES UTF8PROC_STATIC)
zelvik_static(zlib z)
