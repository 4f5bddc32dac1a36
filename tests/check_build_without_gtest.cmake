# Builds the project as someone without GoogleTest would, with the
# default preset in a folder of its own, and expects the programs, pages,
# install rules and packages without any test; then expects the test
# preset to stop at configuring and say why:
#   cmake -DSOURCE=... -DWORK=... -DVERSION=... -P check_build_without_gtest.cmake
file(REMOVE_RECURSE ${WORK})
set(build ${WORK}/build)

# Runs a command in SOURCE and stops the check when it fails.
function(run_or_fail what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SOURCE} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

run_or_fail("configuring without GoogleTest"
  ${CMAKE_COMMAND} --preset default -B ${build} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
string(REGEX MATCHALL "[^\n]*(GoogleTest|GTest)[^\n]*" lines "${output}")
if(NOT lines STREQUAL "-- GoogleTest not found: building the programs without the tests")
  message(FATAL_ERROR "configuring should say once that GoogleTest is missing, said:\n${output}")
endif()

run_or_fail("building without GoogleTest" ${CMAKE_COMMAND} --build ${build})
if(EXISTS ${build}/tests)
  message(FATAL_ERROR "the tests were configured without GoogleTest")
endif()
run_or_fail("voxaunpack --version" ${build}/voxaunpack --version)
if(NOT output STREQUAL "voxaunpack ${VERSION}\n")
  message(FATAL_ERROR "voxaunpack --version said: ${output}")
endif()

run_or_fail("installing" ${CMAKE_COMMAND} --install ${build} --prefix ${WORK}/prefix)
foreach(file IN ITEMS bin/voxaunpack bin/ripacut bin/voxapack bin/ripajoin share/man/man1/voxaunpack.1.gz
                      share/man/man1/ripacut.1.gz share/man/man1/voxapack.1.gz share/man/man1/ripajoin.1.gz
                      share/doc/voxa-extract/copyright share/doc/voxa-extract/changelog.Debian.gz)
  if(NOT EXISTS ${WORK}/prefix/${file})
    message(FATAL_ERROR "not installed without GoogleTest: ${file}")
  endif()
endforeach()
run_or_fail("packaging" cpack --config ${build}/CPackConfig.cmake -B ${WORK}/packages)
file(GLOB packages ${WORK}/packages/*.deb ${WORK}/packages/*.tar.gz)
list(LENGTH packages package_count)
if(NOT package_count EQUAL 2)
  message(FATAL_ERROR "expected a .deb and a .tar.gz, got: ${packages}")
endif()

# The test preset must not pass for want of tests.
execute_process(COMMAND ${CMAKE_COMMAND} --preset default-tests -B ${WORK}/required -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                WORKING_DIRECTORY ${SOURCE} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(status EQUAL 0 OR NOT err MATCHES "GoogleTest not found, and the tests need it")
  message(FATAL_ERROR "the test preset went on without GoogleTest (${status}):\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
