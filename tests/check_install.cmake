# Installs the build into a fresh prefix under WORK and runs the installed
# programs on the shipped samples, as a user who installed them would, and
# lints the installed pages with groff and mandoc (skipped without them):
#   cmake -DBUILD=... -DSAMPLES=... -DWORK=... -DVERSION=... -DGROFF=... -DMANDOC=... -P check_install.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

foreach(file IN ITEMS bin/voxaunpack bin/ripacut share/man/man1/voxaunpack.1.gz share/man/man1/ripacut.1.gz
                      share/doc/voxa-extract/README.md share/doc/voxa-extract/copyright
                      share/doc/voxa-extract/changelog.Debian.gz share/doc/voxa-extract/changelog.gz)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Runs an installed program in WORK/run and expects its exact output.
function(expect_run program argument expected_out)
  execute_process(
    COMMAND ${prefix}/bin/${program} ${argument}
    WORKING_DIRECTORY ${WORK}/run
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL expected_out)
    message(FATAL_ERROR "${program} ${argument}: status ${status}\nout:\n${out}\nerr:\n${err}\nexpected out:\n${expected_out}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${WORK}/run)
file(COPY ${SAMPLES}/SAMPLE.IDX ${SAMPLES}/SAMPLE.VXA ${SAMPLES}/RIPA.DAT DESTINATION ${WORK}/run)
expect_run(voxaunpack SAMPLE.IDX [[
DATA TYPE:VOXA1.00  FILES:3
SAMPLE.VXA
README.TXT         4a 2004/11/28 13:18:22 000013c1
TITLE.BMP        1388 1998/03/14 09:30:00 00000000
NOTES.TXT          39 2001/07/01 18:45:10 00001388
]])
expect_run(ripacut RIPA.DAT [[
cutting ... 000          [0001-0004]
cutting ... 001          [0004-0009]
cutting ... 002          [0009-0009]
Completed.
]])

file(SIZE ${WORK}/run/SAMPLE/TITLE.BMP title_size)
file(SIZE ${WORK}/run/RIPA/001 piece_size)
if(NOT title_size EQUAL 5000 OR NOT piece_size EQUAL 160)
  message(FATAL_ERROR "unexpected sizes: TITLE.BMP ${title_size}, piece 001 ${piece_size}")
endif()
file(TIMESTAMP ${WORK}/run/SAMPLE/TITLE.BMP title_time "%Y-%m-%d %H:%M:%S")
if(NOT title_time STREQUAL "1998-03-14 09:30:00")
  message(FATAL_ERROR "TITLE.BMP has the time ${title_time}")
endif()

# The installed pages are the release's and render without a warning.
foreach(page IN ITEMS voxaunpack.1 ripacut.1)
  set(path ${WORK}/${page})
  execute_process(COMMAND gzip -dc ${prefix}/share/man/man1/${page}.gz OUTPUT_FILE ${path} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${page}.gz does not decompress")
  endif()
  file(STRINGS ${path} title REGEX "^\\.TH ")
  if(NOT title MATCHES " \"voxa_extract ${VERSION}\" ")
    message(FATAL_ERROR "${page} is not the page of version ${VERSION}: ${title}")
  endif()
  if(GROFF)
    execute_process(COMMAND ${GROFF} -k -ww -man -Tutf8 -z ${path} ERROR_VARIABLE warnings RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "groff on ${page}:\n${warnings}")
    endif()
  endif()
  if(MANDOC)
    execute_process(COMMAND ${MANDOC} -T lint -W warning ${path} OUTPUT_VARIABLE warnings ERROR_VARIABLE errors
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT errors STREQUAL "")
      message(FATAL_ERROR "mandoc on ${page}:\n${warnings}${errors}")
    endif()
  endif()
endforeach()
# Everything else passed; pages that were not linted are still no pass.
if(NOT GROFF OR NOT MANDOC)
  message("groff or mandoc is missing: the pages were not linted by both (Debian: apt-get install groff-base mandoc)")
endif()
