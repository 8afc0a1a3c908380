# The resources of a Windows program (wMorvane.rc.in): the icon drawn from app/icons/wmorvane.svg
# at the sizes Explorer uses, the version details and the manifest (wMorvane.manifest).
# Included by app/CMakeLists.txt in the Windows build; windres compiles them.
enable_language(RC)

find_program(WM_RSVG_CONVERT rsvg-convert)
find_program(WM_ICOTOOL icotool)
if(NOT WM_RSVG_CONVERT OR NOT WM_ICOTOOL)
  message(FATAL_ERROR "rsvg-convert and icotool make the .exe's icon; install the Debian packages librsvg2-bin "
                      "and icoutils (scripts/deps windows does).")
endif()

set(wm_res_dir ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
set(wm_res_svg ${PROJECT_SOURCE_DIR}/app/icons/wmorvane.svg)
# Small sizes as bitmaps, which every part of Windows reads; 256 as PNG, as Windows' own icons.
set(wm_ico_args)
set(wm_ico_pngs)
foreach(size 16 24 32 48 64 256)
  set(png ${wm_res_dir}/wmorvane-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${wm_res_dir}
    COMMAND ${WM_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${wm_res_svg}
    DEPENDS ${wm_res_svg} VERBATIM)
  list(APPEND wm_ico_pngs ${png})
  if(size EQUAL 256)
    list(APPEND wm_ico_args --raw=${png})
  else()
    list(APPEND wm_ico_args ${png})
  endif()
endforeach()
set(WM_ICO ${wm_res_dir}/wMorvane.ico)
add_custom_command(OUTPUT ${WM_ICO}
  COMMAND ${WM_ICOTOOL} --create --output=${WM_ICO} ${wm_ico_args}
  DEPENDS ${wm_ico_pngs}
  COMMENT "Packing the .exe's icon" VERBATIM)

# The authors as the about box names them: "(c) <year> <authors>" in text/product.h.
file(STRINGS ${PROJECT_SOURCE_DIR}/text/product.h wm_copyright_line REGEX "kCopyright\\[\\] = ")
string(REGEX REPLACE ".*kCopyright\\[\\] = \"([^\"]*)\".*" "\\1" WM_COPYRIGHT "${wm_copyright_line}")
string(REGEX REPLACE "^\\([cC]\\) [0-9]+ " "" WM_COMPANY "${WM_COPYRIGHT}")
if(WM_COMPANY STREQUAL "" OR WM_COMPANY STREQUAL WM_COPYRIGHT)
  message(FATAL_ERROR "text/product.h: no \"(c) <year> <authors>\" in kCopyright")
endif()
set(WM_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
set(WM_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(WM_MANIFEST ${wm_res_dir}/wMorvane.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wMorvane.manifest ${WM_MANIFEST} @ONLY)

# Gives the program its resources, under its own file name.
function(wm_windows_resources target)
  set(WM_EXE_NAME ${target})
  set(rc ${wm_res_dir}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/wMorvane.rc.in ${rc} @ONLY)
  # windres reads the icon and the manifest; CMake does not see them in the .rc.
  target_sources(${target} PRIVATE ${rc} ${WM_ICO})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${WM_ICO};${WM_MANIFEST}")
endfunction()
