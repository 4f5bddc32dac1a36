# Installs the build into a fresh prefix under WORK and runs the installed
# programs on the shipped samples, as a user who installed them would,
# lints the installed pages with groff and mandoc, and checks that each
# page tells of every option its program's --help names (skipped without
# them):
#   cmake -DBUILD=... -DSAMPLES=... -DWORK=... -DVERSION=... -DGROFF=... -DMANDOC=... -P check_install.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

foreach(file IN ITEMS bin/voxaunpack bin/ripacut bin/voxapack bin/ripajoin share/man/man1/voxaunpack.1.gz
                      share/man/man1/ripacut.1.gz share/man/man1/voxapack.1.gz share/man/man1/ripajoin.1.gz
                      share/doc/voxa-extract/README.md share/doc/voxa-extract/FORMATS.md
                      share/doc/voxa-extract/copyright
                      share/doc/voxa-extract/changelog.Debian.gz share/doc/voxa-extract/changelog.gz)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Runs an installed program in WORK/run with LC_ALL=locale and expects its
# exact output; the rest of the arguments, "COMMAND ...", read that output
# in a pipe.
function(expect_run locale program argument expected_out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} ${prefix}/bin/${program} ${argument}
    ${ARGN}
    WORKING_DIRECTORY ${WORK}/run
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULTS_VARIABLE statuses)
  if(NOT statuses MATCHES "^0(;0)*$" OR NOT err STREQUAL "" OR NOT out STREQUAL expected_out)
    message(FATAL_ERROR "${program} ${argument}: statuses ${statuses}\nout:\n${out}\nerr:\n${err}\nexpected out:\n${expected_out}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${WORK}/run)
file(COPY ${SAMPLES}/SAMPLE.IDX ${SAMPLES}/SAMPLE.VXA ${SAMPLES}/RIPA.DAT ${SAMPLES}/JAPANESE.IDX
          ${SAMPLES}/JAPANESE.VXA DESTINATION ${WORK}/run)
expect_run(C voxaunpack SAMPLE.IDX [[
DATA TYPE:VOXA1.00  FILES:3
SAMPLE.VXA
README.TXT         4a 2004/11/28 13:18:22 000013c1
TITLE.BMP        1388 1998/03/14 09:30:00 00000000
NOTES.TXT          39 2001/07/01 18:45:10 00001388
]])
expect_run(C ripacut RIPA.DAT [[
cutting ... 000          [0001-0004]
cutting ... 001          [0004-0009]
cutting ... 002          [0009-0009]
Completed.
]])

# The Japanese names as the README shows them: converted in a UTF-8
# locale, the stored Shift_JIS bytes in the C locale (as cat -v shows them).
expect_run(C.UTF-8 voxaunpack JAPANESE.IDX [[
DATA TYPE:VOXA見本  FILES:3
JAPANESE.VXA
日本語.TXT         40 1996/05/20 10:04:56 00000000
ﾀｲﾄﾙ.BMP          4b0 1997/08/01 21:00:00 00000040
得点表.TXT         50 1999/12/31 07:15:30 000004f0
]])
file(GLOB written RELATIVE ${WORK}/run/JAPANESE ${WORK}/run/JAPANESE/*)
if(NOT written STREQUAL "得点表.TXT;日本語.TXT;ﾀｲﾄﾙ.BMP")
  message(FATAL_ERROR "JAPANESE.IDX in a UTF-8 locale wrote: ${written}")
endif()
expect_run(C voxaunpack JAPANESE.IDX [[
DATA TYPE:VOXAM-^LM-)M-^V{  FILES:3
JAPANESE.VXA
M-^SM-zM-^V{M-^LM-j.TXT         40 1996/05/20 10:04:56 00000000
M-@M-2M-DM-Y.BMP          4b0 1997/08/01 21:00:00 00000040
M-^SM->M-^S_M-^U\.TXT         50 1999/12/31 07:15:30 000004f0
]] COMMAND cat -v)

# Packed back as they were laid out, byte for byte.
expect_run(C voxapack "--like;SAMPLE.IDX;NEW.IDX;SAMPLE" [[
DATA TYPE:VOXA1.00  FILES:3
NEW.VXA
README.TXT         4a 2004/11/28 13:18:22 000013c1
TITLE.BMP        1388 1998/03/14 09:30:00 00000000
NOTES.TXT          39 2001/07/01 18:45:10 00001388
]])
expect_run(C ripajoin "--like;RIPA.DAT;NEW.DAT;RIPA" [[
cutting ... 000          [0001-0004]
cutting ... 001          [0004-0009]
cutting ... 002          [0009-0009]
Completed.
]])
foreach(pair IN ITEMS SAMPLE.IDX:NEW.IDX SAMPLE.VXA:NEW.VXA RIPA.DAT:NEW.DAT)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 old)
  list(GET pair 1 new)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/run/${old} ${WORK}/run/${new}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the repacked ${new} differs from ${old}")
  endif()
endforeach()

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
foreach(page IN ITEMS voxaunpack.1 ripacut.1 voxapack.1 ripajoin.1)
  set(path ${WORK}/${page})
  execute_process(COMMAND gzip -dc ${prefix}/share/man/man1/${page}.gz OUTPUT_FILE ${path} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${page}.gz does not decompress")
  endif()
  file(STRINGS ${path} title REGEX "^\\.TH ")
  if(NOT title MATCHES " \"voxa-extract ${VERSION}\" ")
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

  # Every option the help names (-l, --list, --like, --help, ...) is told
  # of in the page: the page as read, on lines long enough that no option
  # is broken, each option standing as a word of its own.
  if(GROFF)
    string(REGEX REPLACE "\\.1$" "" program ${page})
    execute_process(COMMAND ${prefix}/bin/${program} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    execute_process(COMMAND ${GROFF} -k -rHY=0 -rLL=2000n -man -Tutf8 -P-cbou ${path} OUTPUT_VARIABLE rendered)
    string(REGEX MATCHALL "(^|[ ,|])--?[A-Za-z][-A-Za-z]*" named "${help}")
    list(TRANSFORM named REPLACE "^[ ,|]" "")
    list(REMOVE_DUPLICATES named)
    if(NOT status EQUAL 0 OR NOT named MATCHES "--help;")
      message(FATAL_ERROR "${program} --help: status ${status}, options ${named}:\n${help}")
    endif()
    foreach(option IN LISTS named)
      string(REPLACE "-" "\\-" pattern ${option})
      if(NOT rendered MATCHES "(^|[^-A-Za-z])${pattern}($|[^-A-Za-z])")
        message(FATAL_ERROR "${page} does not tell of ${option}, which ${program} --help names")
      endif()
    endforeach()
  endif()
endforeach()
# Everything else passed; pages that were not linted are still no pass.
if(NOT GROFF OR NOT MANDOC)
  message("groff or mandoc is missing: the pages were not linted by both (Debian: apt-get install groff-base mandoc)")
endif()
