# One static library per platform service folder: every .cpp in it, public headers at its root and
# private ones in its internal/. DEPENDS names the other services it may use; a service may include
# only its own headers and the public headers of the services it depends on, which the build checks.
# EXCLUDE is a pattern of sources this build leaves out (those over a library it does not have).
function(platform_library service)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPENDS;SYSTEM_DEPS" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${service})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  keep_this_systems_sources(sources)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h ${folder}/internal/*.h)
  set(target platform_${service})
  add_library(${target} STATIC ${sources})
  strict_warnings(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${ARG_SYSTEM_DEPS})
  foreach(dependency ${ARG_DEPENDS})
    target_link_libraries(${target} PUBLIC platform_${dependency})
  endforeach()
  set_property(TARGET ${target} PROPERTY PLATFORM_DEPENDS ${ARG_DEPENDS})
  check_includes(${target} "platform/${service}" "${ARG_DEPENDS}" ${sources} ${headers})
endfunction()

# One system's side of a seam is a file named *Posix.cpp or *Windows.cpp beside the shared header; only the
# side of the system being built is kept in the list of sources named by list_variable.
macro(keep_this_systems_sources list_variable)
  if(WIN32)
    list(FILTER ${list_variable} EXCLUDE REGEX "Posix\\.cpp$")
  else()
    list(FILTER ${list_variable} EXCLUDE REGEX "Windows\\.cpp$")
  endif()
endmacro()

# Fails the build of target when one of files includes a header it may not: another service's internal/
# header, a header of a service or folder not in allowed, or (from inside the platform) any game header.
# own is the folder under src/ the target's headers live in ("platform/audio", "actor", "scene/title").
function(check_includes target own allowed)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DTARGET=${target}" "-DOWN=${own}" "-DALLOWED=${allowed}"
            "-DFILES=${ARGN}" "-DSTAMP=${stamp}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
