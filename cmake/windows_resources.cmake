if(WIN32)
  enable_language(RC)
endif()

# Gives a Windows program its icon, manifest and version resource. The description is the name under
# which Task Manager, notifications and the elevation prompt show it.
function(zelvik_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" version_numbers "${ZELVIK_VERSION}")
  string(REPLACE "." "," version_numbers "${version_numbers}")

  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/program.rc.in" "${script}" @ONLY)
  set_source_files_properties("${script}" PROPERTIES OBJECT_DEPENDS
    "${PROJECT_SOURCE_DIR}/packaging/zelvik.ico;${PROJECT_SOURCE_DIR}/packaging/program.manifest")
  target_sources(${target} PRIVATE "${script}")
endfunction()
