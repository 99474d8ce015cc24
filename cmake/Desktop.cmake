# The desktop build: the window and renderer libraries, and what `cmake --install` puts under the
# prefix (the game, its content, a desktop entry and its icon). Included at the end of the
# top-level CMakeLists.txt, once the targets exist.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
include(GNUInstallDirs)

function(posewall_desktop)
  target_link_libraries(posewall_platform PUBLIC PkgConfig::SDL2_TTF PkgConfig::EPOXY)

  # Where the installed game looks for its content, relative to its own folder.
  set(data_dir ${CMAKE_INSTALL_DATADIR}/posewall/assets)
  file(RELATIVE_PATH assets_from_bin /posewall-prefix/${CMAKE_INSTALL_BINDIR}
       /posewall-prefix/${data_dir})
  target_compile_definitions(posewall_app PRIVATE
                             POSEWALL_INSTALLED_ASSETS_FROM_BIN="${assets_from_bin}")

  install(TARGETS posewall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${data_dir})
  set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/Icons/posewall.png DESTINATION ${icon_dir})
  # Written at install time so that `cmake --install --prefix` puts the right paths in it.
  set(bin_dir ${CMAKE_INSTALL_BINDIR})
  set(apps_dir ${CMAKE_INSTALL_DATADIR}/applications)
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(entry \"\$ENV{DESTDIR}\${prefix}/${apps_dir}/posewall.desktop\")
    message(STATUS \"Installing: \${entry}\")
    file(WRITE \"\${entry}\" \"[Desktop Entry]
Type=Application
Name=posewall
GenericName=Pose puzzle game
Comment=Pose your character to fit through the holes in the walls
Exec=\${prefix}/${bin_dir}/posewall
Icon=\${prefix}/${icon_dir}/posewall.png
Terminal=false
Categories=Game;LogicGame;
\")
  ")
endfunction()

if(TARGET posewall_platform)
  posewall_desktop()
else()
  # Included before the targets (CMAKE_PROJECT_INCLUDE): wire up once they are all made.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL posewall_desktop)
endif()
