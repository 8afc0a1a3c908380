# Run by cpack between the install into its staging folder and the packing
# (CPACK_PRE_BUILD_SCRIPTS): every folder there gets the mode Debian's folders have, 0755, not the
# one the umask of whoever packs left it.
file(GLOB_RECURSE wm_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
set(wm_folders "${CPACK_TEMPORARY_DIRECTORY}")
foreach(path IN LISTS wm_staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    list(APPEND wm_folders "${path}")
  endif()
endforeach()
file(CHMOD ${wm_folders} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
