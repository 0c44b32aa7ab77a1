# Read by cpack as it makes the package (CPACK_PROJECT_CONFIG_FILE): every time stamp in the
# package is that of the last commit, so that the same sources make the same bytes whenever
# they are packed. A time given in SOURCE_DATE_EPOCH wins; out of a git checkout, the release's
# day.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_SHOESHOP_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        execute_process(COMMAND date -u -d "${CPACK_SHOESHOP_RELEASE_DATE}" +%s
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
