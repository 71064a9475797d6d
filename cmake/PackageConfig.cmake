# Read by cpack before it packages (CPACK_PROJECT_CONFIG_FILE): the changelog's date for every
# member's time, unless the environment gives SOURCE_DATE_EPOCH already.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_WORMFALL_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_WORMFALL_SOURCE_DATE_EPOCH}")
endif()
