# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB` makes of it. The
# game finds share/ferionda from its own binary (platform::ResolvePath), so any prefix works.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(data_permissions FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(game_dir ${PROJECT_BINARY_DIR}/game)
set(dist_dir ${PROJECT_SOURCE_DIR}/dist)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/ferionda)

# Games go in games/ beside bin/ (Debian policy; /usr/local/games under the default prefix), and bin/
# holds a link so that `ferionda` is found on any PATH.
if(TARGET ferionda)
  install(TARGETS ferionda RUNTIME DESTINATION games)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/dist)
  file(CREATE_LINK ../games/ferionda ${PROJECT_BINARY_DIR}/dist/ferionda SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/dist/ferionda DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# dat/ carries the bundled font's licence beside the font.
install(DIRECTORY ${game_dir}/dat ${game_dir}/PlayList DESTINATION ${CMAKE_INSTALL_DATADIR}/ferionda
        ${data_permissions})
install(FILES ${dist_dir}/${FERIONDA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist_dir}/${FERIONDA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Drawn by the asset generator; a build that borrowed an older game folder's assets may have none.
# (The Windows icon file beside them is the Windows release's.)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons OPTIONAL
        ${data_permissions} PATTERN *.ico EXCLUDE)

# Manual pages and changelogs are installed compressed, as Debian does; -n keeps the package
# reproducible (no name or time stamp in the gzip header).
set(compressed)
foreach(pair "docs/ferionda.6|ferionda.6.gz" "dist/debian/changelog|changelog.gz")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/dist/${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/dist
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/${source}
            ${PROJECT_BINARY_DIR}/dist/${target}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/dist/${target})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})
install(FILES ${PROJECT_BINARY_DIR}/dist/ferionda.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/dist/changelog.gz ${dist_dir}/debian/copyright DESTINATION ${doc_dir})

set(CPACK_PACKAGE_NAME ferionda)
set(CPACK_PACKAGE_VENDOR "Ferionda team")
set(CPACK_PACKAGE_CONTACT "Ferionda team <team@ferionda.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The texts are drawn in a Japanese face that fontconfig finds among the system's fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack indents the lines and turns the empty one into the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "music-driven bullet-hell shooter
Fly a small witch against a boss through ten phases while a song of your own
plays: every frame the song's spectrum is analysed, and rising frequency bands
make the boss fire bands of coloured bullets with drum sounds.

Songs in MP3, Ogg Vorbis, Opus, FLAC or WAV are read from
~/.local/share/ferionda/PlayList and any folder listed in the settings; a demo
song comes with the game. Plays are recorded as replays, and the best level
reached on each song is kept.")
include(CPack)
