# Installs the program, its desktop entry, its software-centre metadata, its manual pages and its
# icons in the standard places under the prefix, and describes the Debian package that CPack
# builds from the same install.
# Included from the top level after app/, so the target wMorvane exists.
include(GNUInstallDirs)

set(WM_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(WM_APP_ID org.example.tavrena.wmorvane)  # the AppStream id, reverse-DNS of the home page's host
set(WM_ICON_SVG ${PROJECT_SOURCE_DIR}/app/icons/wmorvane.svg)
set(WM_ICON_SIZES 16 32 48 64 128 256)
set(WM_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(WM_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/wmorvane)  # named after the package, not the project

install(TARGETS wMorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${WM_ICON_SVG} DESTINATION ${WM_ICON_DIR}/scalable/apps)
install(FILES ${WM_PACKAGING_DIR}/${WM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${WM_PACKAGING_DIR}/copyright DESTINATION ${WM_DOC_DIR})

# The desktop entry starts the program by its full path: /usr/games is not on every PATH (root's,
# for one). The prefix is known only when installing (cmake --install --prefix, cpack), so the
# entry is written then.
set(wm_desktop_in ${WM_PACKAGING_DIR}/${WM_APP_ID}.desktop.in)
# Each install writes its own copy: the install tests run several installs of one build at once.
set(wm_desktop_tmp ${CMAKE_BINARY_DIR}/packaging/desktop)
set(wm_install_desktop [[
  set(wm_bindir "@CMAKE_INSTALL_BINDIR@")
  if(NOT IS_ABSOLUTE "${wm_bindir}")
    set(wm_bindir "${CMAKE_INSTALL_PREFIX}/${wm_bindir}")
  endif()
  set(WM_EXEC "${wm_bindir}/wMorvane")
  if(NOT WM_EXEC MATCHES "^[A-Za-z0-9/._+-]+$")
    message(FATAL_ERROR "The desktop entry would have to quote ${WM_EXEC}: install under a path of "
                        "letters, digits and / . _ + - only.")
  endif()
  string(RANDOM LENGTH 12 wm_tag)
  set(wm_desktop_out "@wm_desktop_tmp@-${wm_tag}/@WM_APP_ID@.desktop")
  configure_file("@wm_desktop_in@" "${wm_desktop_out}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/applications" TYPE FILE
       FILES "${wm_desktop_out}")
  file(REMOVE_RECURSE "@wm_desktop_tmp@-${wm_tag}")
]])
string(CONFIGURE "${wm_install_desktop}" wm_install_desktop @ONLY)
install(CODE "${wm_install_desktop}")

# The changelog and the manual pages go compressed, as Debian wants them: gzip -9n, no name or time.
find_program(WM_GZIP gzip REQUIRED)
set(wm_gz)
function(wm_gzip source output)
  get_filename_component(dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${WM_GZIP} -9n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${output}")
  set(wm_gz ${wm_gz} ${output} PARENT_SCOPE)
endfunction()
set(wm_gzdir ${CMAKE_BINARY_DIR}/packaging/gz)
wm_gzip(${WM_PACKAGING_DIR}/changelog ${wm_gzdir}/changelog.gz)
wm_gzip(${WM_PACKAGING_DIR}/man/wMorvane.6 ${wm_gzdir}/wMorvane.6.gz)
wm_gzip(${WM_PACKAGING_DIR}/man/wMorvane.ru.6 ${wm_gzdir}/ru/wMorvane.6.gz)
add_custom_target(wm_gz_files ALL DEPENDS ${wm_gz})
install(FILES ${wm_gzdir}/changelog.gz DESTINATION ${WM_DOC_DIR})
install(FILES ${wm_gzdir}/wMorvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${wm_gzdir}/ru/wMorvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man6)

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
# The long description under the summary: lines under 80 characters, which CPack indents by one
# space.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "wMorvane computes how fast a fleet moves in the turn-based space strategy\n"
    "game Vornex when its faster ships tow the slower ones, with or without the\n"
    "towing metatechnology.\n"
    "\n"
    "Ship groups are typed into a table or pasted from the Vexar report viewer\n"
    "through the clipboard; the table is kept between runs and can be saved as\n"
    "a plain-text report. The interface is in Russian.")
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
  string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), qt6-qpa-plugins, "
      "libwayland-client0, libxcb1, libc6, libstdc++6")
endif()
# Qt's own dialog texts in Russian; the program runs without them. Qt's Wayland platform plugin:
# without it the program runs on a Wayland desktop's X server (Xwayland), the clipboard watch
# still through the compositor's data-control protocol where it is offered.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
# CPack dates the package's members and files by SOURCE_DATE_EPOCH; where nobody set it, the last
# commit's date gives it, so that every cpack run of one commit makes the same package.
set(CPACK_PROJECT_CONFIG_FILE ${WM_PACKAGING_DIR}/cpack-project.cmake)
# The package holds its folders with their modes, which the install made under the umask of
# whoever packs: they are set before CPack packs them.
set(CPACK_PRE_BUILD_SCRIPTS ${WM_PACKAGING_DIR}/cpack-modes.cmake)
include(CPack)

# An installed copy keeps its files in the per-user folder for every user, root included, so it
# knows the folders it is installed to: by cmake --install, and by the package.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  set(WM_PACKAGE_BINDIR "${CMAKE_INSTALL_BINDIR}")
else()
  set(WM_PACKAGE_BINDIR "${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
endif()
target_compile_definitions(wMorvane PRIVATE "WM_INSTALL_BINDIR=\"${CMAKE_INSTALL_FULL_BINDIR}\""
                                            "WM_PACKAGE_BINDIR=\"${WM_PACKAGE_BINDIR}\"")
