# One static library per game folder: every .cpp in the folder, headers included as "folder/Name.h".
# DEPENDS names the folders below it that it uses ("platform" for the platform's public headers); a
# folder may include only its own headers and those of the folders it names, which the build checks.
# Folders are added bottom to top (the top CMakeLists.txt), and a folder may name only folders added
# before it, so the folders can never depend on each other in a circle.
# The library of folder "scene/title" is the target scene_title.
function(game_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SYSTEM_DEPS;EXCLUDE" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  keep_this_systems_sources(sources)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  strict_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_SYSTEM_DEPS})
  foreach(dependency ${ARG_DEPENDS})
    string(REPLACE "/" "_" target "${dependency}")
    if(NOT TARGET ${target})
      message(FATAL_ERROR "src/${folder} depends on ${dependency}, which is not a folder below it: "
                          "a folder may use only folders added before it in CMakeLists.txt")
    endif()
    target_link_libraries(${name} PUBLIC ${target})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY GAME_LIBRARIES ${name})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  check_includes(${name} "${folder}" "${ARG_DEPENDS}" ${sources} ${headers})
endfunction()
