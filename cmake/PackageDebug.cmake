# Run by cpack twice (CPACK_PRE_BUILD_SCRIPTS, CPACK_POST_BUILD_SCRIPTS). Before packaging, each
# program in the staging tree is split as Debian's dh_strip splits it: its debug information
# goes to usr/lib/debug/.build-id/XX/REST.debug of the debug package's tree, the program is
# stripped of it, of .comment and of .note, and keeps a link to that file. After packaging,
# that tree becomes wormfall-dbgsym_VERSION_ARCH.ddeb beside the package, made by dpkg-deb with
# a control file as dh_gencontrol writes one for a debug package, its members dated by
# SOURCE_DATE_EPOCH.
set(debugRoot "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym")
if(NOT DEFINED CPACK_PACKAGE_FILES)
  file(REMOVE_RECURSE "${debugRoot}")
  file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
  list(SORT staged)
  set(buildIds)
  foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
      continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
      continue()
    endif()
    execute_process(COMMAND readelf -n "${file}" OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "Build ID: ([0-9a-f]+)" found "${notes}")
    if(NOT found)
      message(FATAL_ERROR "${file} has no build ID, so its debug file cannot be named")
    endif()
    set(id "${CMAKE_MATCH_1}")
    string(SUBSTRING "${id}" 0 2 head)
    string(SUBSTRING "${id}" 2 -1 rest)
    set(debug "${debugRoot}/usr/lib/debug/.build-id/${head}/${rest}.debug")
    get_filename_component(debugDir "${debug}" DIRECTORY)
    file(MAKE_DIRECTORY "${debugDir}")
    execute_process(COMMAND "${CPACK_WORMFALL_OBJCOPY}" --only-keep-debug --compress-debug-sections
      "${file}" "${debug}" COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD "${debug}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    execute_process(COMMAND "${CPACK_WORMFALL_STRIP}" --remove-section=.comment --remove-section=.note
      "${file}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND "${CPACK_WORMFALL_OBJCOPY}" --add-gnu-debuglink "${debug}" "${file}"
      WORKING_DIRECTORY "${debugDir}" COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND buildIds "${id}")
  endforeach()
  list(JOIN buildIds " " buildIds)
  file(WRITE "${debugRoot}.ids" "${buildIds}")
  return()
endif()

# After packaging: the debug package, with the package's own name, version and architecture.
file(READ "${debugRoot}.ids" buildIds)
if(buildIds STREQUAL "")
  return()
endif()
list(GET CPACK_PACKAGE_FILES 0 deb)
execute_process(COMMAND "${CPACK_WORMFALL_DPKG_DEB}" -f "${deb}" Package Version Architecture
    Maintainer OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
foreach(field Package Version Architecture Maintainer)
  string(REGEX MATCH "${field}: ([^\n]*)" found "${fields}")
  set(${field} "${CMAKE_MATCH_1}")
endforeach()
# Its documentation is the package's own, as debhelper links it.
file(MAKE_DIRECTORY "${debugRoot}/usr/share/doc" "${debugRoot}/DEBIAN")
file(CREATE_LINK "${Package}" "${debugRoot}/usr/share/doc/${Package}-dbgsym" SYMBOLIC)
file(GLOB_RECURSE debugFiles LIST_DIRECTORIES false RELATIVE "${debugRoot}"
  "${debugRoot}/usr/lib/debug/*")
list(SORT debugFiles)
set(sums "")
set(size 0)
foreach(file IN LISTS debugFiles)
  file(MD5 "${debugRoot}/${file}" sum)
  string(APPEND sums "${sum}  ${file}\n")
  file(SIZE "${debugRoot}/${file}" bytes)
  math(EXPR size "${size} + (${bytes} + 1023) / 1024")
endforeach()
file(WRITE "${debugRoot}/DEBIAN/md5sums" "${sums}")
file(WRITE "${debugRoot}/DEBIAN/control" "Package: ${Package}-dbgsym
Source: ${Package}
Version: ${Version}
Auto-Built-Package: debug-symbols
Architecture: ${Architecture}
Maintainer: ${Maintainer}
Installed-Size: ${size}
Depends: ${Package} (= ${Version})
Section: debug
Priority: optional
Description: debug symbols for ${Package}
Build-Ids: ${buildIds}
")
file(GLOB_RECURSE tree LIST_DIRECTORIES true "${debugRoot}/*")
foreach(path IN LISTS tree)
  if(IS_SYMLINK "${path}")
  elseif(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
get_filename_component(out "${deb}" DIRECTORY)
set(ddeb "${out}/${Package}-dbgsym_${Version}_${Architecture}.ddeb")
execute_process(COMMAND "${CPACK_WORMFALL_DPKG_DEB}" --root-owner-group -Zxz --build "${debugRoot}"
  "${ddeb}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
# cpack copies back only what it made itself: the debug package goes beside where it puts them.
file(COPY "${ddeb}" DESTINATION "${CPACK_PACKAGE_DIRECTORY}")
