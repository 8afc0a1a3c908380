# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the package's time, as
# packaging/source-date-epoch.sh sets it for the release scripts.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  get_filename_component(wm_source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  execute_process(COMMAND git -C "${wm_source_dir}" log -1 --format=%ct
                  OUTPUT_VARIABLE wm_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE wm_git)
  if(wm_git EQUAL 0 AND wm_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${wm_commit_time}")
  endif()
endif()
