# Copies every resource folder and file of SOURCE (but the build's own files) into DEST.
# Files that changed are copied again, and files that no longer exist in a resource folder
# of SOURCE are removed from its copy; nothing else in DEST (log, preferences, working
# folders) is touched.
file(GLOB children RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(child IN LISTS children)
  if(child STREQUAL "CMakeLists.txt" OR child MATCHES "\\.cmake$")
    continue()
  endif()
  if(IS_DIRECTORY "${SOURCE}/${child}" AND IS_DIRECTORY "${DEST}/${child}")
    file(GLOB_RECURSE copied RELATIVE "${DEST}/${child}" "${DEST}/${child}/*")
    foreach(file IN LISTS copied)
      if(NOT EXISTS "${SOURCE}/${child}/${file}")
        file(REMOVE "${DEST}/${child}/${file}")
      endif()
    endforeach()
  endif()
  file(COPY "${SOURCE}/${child}" DESTINATION "${DEST}")
endforeach()
