# The Windows build: cross-built with MinGW-w64 (cmake/toolchain-windows-x64.cmake), run under Wine here.
# Assets are the Linux build's: the generator runs on Linux only, and this build packs what it made.
if(NOT FERIONDA_ASSETS_FROM)
  message(FATAL_ERROR "The Windows build packs the assets of the Linux build: build the Linux game first "
                      "(./setup.sh) and configure with the windows-x64 preset, which sets FERIONDA_ASSETS_FROM")
endif()
enable_language(RC)

# The C and C++ runtimes are linked in; only the threads library stays a DLL (libwinpthread-1.dll).
add_link_options(-static-libgcc -static-libstdc++)

# Gives every executable its manifest (UTF-8 code page) and the game its icon and version information.
# Called once every target exists.
function(windows_resources)
  set(FERIONDA_MANIFEST ${PROJECT_SOURCE_DIR}/cmake/windows/ferionda.manifest)
  set(FERIONDA_ICON ${PROJECT_BINARY_DIR}/icons/ferionda.ico)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/manifest.rc.in ${PROJECT_BINARY_DIR}/windows/manifest.rc
                 @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/ferionda.rc.in ${PROJECT_BINARY_DIR}/windows/ferionda.rc
                 @ONLY)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(target STREQUAL "ferionda")
        target_sources(ferionda PRIVATE ${PROJECT_BINARY_DIR}/windows/ferionda.rc)
        # The icon comes with the assets, copied before the game is linked.
        add_dependencies(ferionda assets)
        set_source_files_properties(${PROJECT_BINARY_DIR}/windows/ferionda.rc TARGET_DIRECTORY ferionda
                                    PROPERTIES OBJECT_DEPENDS ${FERIONDA_MANIFEST})
      elseif(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/windows/manifest.rc)
      endif()
    endforeach()
  endwhile()
endfunction()

# The libraries' DLLs and the threads library sit beside the game, as in the release, and so does the
# Japanese face the game falls back on where Windows has none (Wine has none). The suites run in the game
# folder, where Windows looks for a program's DLLs after its own folder; the face is found beside the
# executable too, so the suites' programs get it beside them as the game does, for the cases that run in
# another folder.
set(FERIONDA_MINGW_RUNTIME /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
set(FERIONDA_BUNDLED_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf)
file(GLOB windows_dlls ${FERIONDA_WINDOWS_PREFIX}/bin/*.dll)
add_custom_target(windows_game_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/game/fonts ${PROJECT_BINARY_DIR}/tests/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${windows_dlls} ${FERIONDA_MINGW_RUNTIME}
          ${PROJECT_BINARY_DIR}/game
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FERIONDA_BUNDLED_FONT} ${PROJECT_BINARY_DIR}/game/fonts/ipag.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FERIONDA_BUNDLED_FONT} ${PROJECT_BINARY_DIR}/tests/fonts/ipag.ttf
  COMMENT "Copying the libraries' DLLs and the bundled font into the game folder, and the font beside the suites"
  VERBATIM)
# Wine keeps its own Windows installation per build folder, so that the suites' AppData never mixes with a
# player's.
set(FERIONDA_EMULATOR_ENVIRONMENT "WINEPREFIX=${PROJECT_BINARY_DIR}/wine;WINEDEBUG=-all")
