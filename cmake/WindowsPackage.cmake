# The Windows release: `cpack` makes ferionda-<version>-windows-x64.zip and an NSIS installer of the same
# files. The game folder is flat: ferionda.exe beside its DLLs, dat/, PlayList/ with the demo song, the
# Japanese font the game falls back on, a README for Windows players and every shipped licence.
set(game_dir ${PROJECT_BINARY_DIR}/game)
set(ipa_licence /usr/share/doc/fonts-ipafont-gothic/copyright)

if(TARGET ferionda)
  install(TARGETS ferionda RUNTIME DESTINATION .)
  # The DLLs the game needs, from the libraries' prefix and MinGW's runtime.
  install(CODE "
    set(PROGRAM \$<TARGET_FILE:ferionda>)
    set(FOLDERS ${FERIONDA_WINDOWS_PREFIX}/bin /usr/x86_64-w64-mingw32/lib)
    set(DESTINATION \${CMAKE_INSTALL_PREFIX})
    include(${PROJECT_SOURCE_DIR}/cmake/WindowsRuntimeDlls.cmake)
  ")
endif()
install(DIRECTORY ${game_dir}/dat ${game_dir}/PlayList DESTINATION .)
install(FILES ${FERIONDA_BUNDLED_FONT} DESTINATION fonts)
install(FILES ${ipa_licence} DESTINATION fonts RENAME IPA_Font_License.txt)
install(FILES ${PROJECT_SOURCE_DIR}/dist/windows/README.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME ferionda.txt)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licenses RENAME mingw-w64.txt)
# Debian's copyright file of each library's source package, named after the package.
file(GLOB library_licences ${FERIONDA_WINDOWS_PREFIX}/share/licenses/*/copyright)
# The suites' and benchmarks' own libraries are not shipped.
list(FILTER library_licences EXCLUDE REGEX "/(googletest|benchmark|lame)/copyright$")
foreach(licence ${library_licences})
  get_filename_component(folder ${licence} DIRECTORY)
  get_filename_component(library ${folder} NAME)
  install(FILES ${licence} DESTINATION licenses RENAME ${library}.txt)
endforeach()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME ferionda)
set(CPACK_PACKAGE_VENDOR "Ferionda team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ferionda-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ferionda, a music-driven bullet-hell shooter")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The installer: Program Files, a Start-menu entry with the game's icon, an uninstaller that removes what
# it installed and nothing of the player's (%APPDATA%\ferionda and %LOCALAPPDATA%\ferionda stay).
set(CPACK_PACKAGE_INSTALL_DIRECTORY Ferionda)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Ferionda)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Ferionda)
set(CPACK_NSIS_DISPLAY_NAME Ferionda)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_PACKAGE_EXECUTABLES ferionda Ferionda)
set(CPACK_NSIS_INSTALLED_ICON_NAME ferionda.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/icons/ferionda.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/icons/ferionda.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
include(CPack)
