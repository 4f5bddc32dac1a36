# Runs lintian on the .deb that check_packages.cmake made in WORK and fails
# on any error or warning; says that it skipped where lintian is missing:
#   cmake -DWORK=... -P check_lintian.cmake
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("lintian is not installed: the .deb was not linted (Debian: apt-get install lintian)")
  return()
endif()
file(GLOB debs ${WORK}/*.deb)
list(LENGTH debs deb_count)
if(NOT deb_count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK}, got: ${debs}")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --info ${debs} OUTPUT_VARIABLE tags ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian rejects ${debs} (${status}):\n${tags}${errors}")
endif()
message("lintian passes ${debs}\n${tags}")
