# The outside libraries, each as a target lib::<name>.

find_package(Threads REQUIRED)
if(WIN32)
  include(cmake/libraries_windows.cmake)
else()
  include(cmake/libraries_linux.cmake)
endif()
