# Installs the program, its desktop entry and its icons in the standard places under the prefix,
# and describes the Debian package that CPack builds from the same install.
# Included from the top level after app/, so the target wMorvane exists.
include(GNUInstallDirs)

set(WM_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(WM_ICON_SVG ${PROJECT_SOURCE_DIR}/app/icons/wmorvane.svg)
set(WM_ICON_SIZES 16 32 48 64 128 256)
set(WM_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(TARGETS wMorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${WM_PACKAGING_DIR}/wmorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${WM_ICON_SVG} DESTINATION ${WM_ICON_DIR}/scalable/apps)

# The bitmap sizes are drawn from the SVG at build time, so they never fall behind it.
find_program(WM_RSVG_CONVERT rsvg-convert)
if(NOT WM_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert draws the program's icons; install the Debian package librsvg2-bin "
                      "(scripts/deps does).")
endif()
set(wm_icon_pngs)
foreach(size IN LISTS WM_ICON_SIZES)
  set(dir ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size})
  add_custom_command(OUTPUT ${dir}/wmorvane.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${WM_RSVG_CONVERT} --width=${size} --height=${size} --output=${dir}/wmorvane.png ${WM_ICON_SVG}
    DEPENDS ${WM_ICON_SVG}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND wm_icon_pngs ${dir}/wmorvane.png)
  install(FILES ${dir}/wmorvane.png DESTINATION ${WM_ICON_DIR}/${size}x${size}/apps)
endforeach()
add_custom_target(wm_icons ALL DEPENDS ${wm_icon_pngs})

# ---- Debian package: cpack -G DEB in the build folder gives wmorvane_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wmorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrena Team")
set(CPACK_PACKAGE_CONTACT "Tavrena Team <wmorvane@tavrena.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fleet speed calculator for Vornex players, with towing")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "wMorvane computes how fast a fleet moves in the turn-based space strategy game Vornex when its "
    "faster ships tow the slower ones, with or without the towing metatechnology. Ship groups are "
    "typed into a table or pasted from the Vexar report viewer through the clipboard. Russian interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://tavrena.example.org/wmorvane/")
# The xcb platform plugin is loaded at run time, so no library link names its package.
find_program(WM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(WM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), qt6-qpa-plugins, libc6, libstdc++6")
endif()
# Qt's own dialog texts in Russian; the program runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
