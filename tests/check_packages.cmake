# Makes the packages of a build in WORK and checks that each holds the
# programs, the manual pages, the README, the description of the formats,
# the changelog and the licence; that the Windows .zip holds its own README
# and not the Linux one, its texts as Windows editors read them (UTF-8 with
# a byte order mark, CR LF line ends, the pages without hyphen-broken
# words) and the samples as shipped; that the .deb's changelogs are of the
# package's version and release date, and that it names the libraries it
# depends on:
#   cmake -DCPACK_CONFIG=... -DWORK=... [-DWINDOWS=ON] -P check_packages.cmake
file(REMOVE_RECURSE ${WORK})
# Under a umask that leaves group and others out, so that permissions
# taken from it instead of from the rules show in the packages.
execute_process(COMMAND sh -c "umask 077 && exec cpack --config '${CPACK_CONFIG}' -B '${WORK}'" OUTPUT_VARIABLE log
                ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${log}")
endif()

if(WINDOWS)
  set(texts README.txt CHANGELOG.txt LICENSE.txt FORMATS.txt voxaunpack.txt ripacut.txt voxapack.txt ripajoin.txt)
  set(samples_folder ${CMAKE_CURRENT_LIST_DIR}/../samples)
  file(GLOB samples LIST_DIRECTORIES false RELATIVE ${samples_folder} ${samples_folder}/*)
  list(TRANSFORM samples PREPEND samples/ OUTPUT_VARIABLE packaged_samples)
  set(wanted voxaunpack.exe ripacut.exe voxapack.exe ripajoin.exe ${texts} ${packaged_samples})
else()
  set(wanted bin/voxaunpack bin/ripacut bin/voxapack bin/ripajoin share/man/man1/voxaunpack.1.gz
             share/man/man1/ripacut.1.gz share/man/man1/voxapack.1.gz share/man/man1/ripajoin.1.gz
             share/doc/voxa-extract/README.md share/doc/voxa-extract/FORMATS.md share/doc/voxa-extract/copyright
             share/doc/voxa-extract/changelog.Debian.gz share/doc/voxa-extract/changelog.gz)
endif()
function(expect_contents package listing)
  foreach(file IN LISTS wanted)
    string(FIND "${listing}" "/${file}\n" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${package} lacks ${file}:\n${listing}")
    endif()
  endforeach()
endfunction()

if(WINDOWS)
  file(GLOB zips ${WORK}/*.zip)
  list(LENGTH zips zip_count)
  if(NOT zip_count EQUAL 1)
    message(FATAL_ERROR "expected one .zip, got: ${zips}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zips} OUTPUT_VARIABLE listing)
  expect_contents(${zips} "${listing}")
  # The Linux README, with its shell steps, is no help on Windows.
  if(listing MATCHES "README\\.md\n")
    message(FATAL_ERROR "${zips} holds README.md, the Linux README:\n${listing}")
  endif()
  set(unpacked ${WORK}/unpacked)
  file(MAKE_DIRECTORY ${unpacked})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zips} WORKING_DIRECTORY ${unpacked})
  file(GLOB top ${unpacked}/*)
  foreach(text IN LISTS texts)
    # As bytes, "0d;0a;...": file(READ) of text drops the CRs.
    file(READ ${top}/${text} hex HEX)
    string(REGEX REPLACE "(..)" "\\1;" bytes "${hex}")
    # A byte order mark, by which Notepad knows UTF-8 from the code page.
    if(NOT bytes MATCHES "^ef;bb;bf;")
      message(FATAL_ERROR "${text} in ${zips} does not start with a UTF-8 byte order mark")
    endif()
    # Every line ends in CR LF, which every Windows editor shows.
    string(REPLACE "0d;0a;" "" without_crlf "${bytes}")
    string(FIND "${without_crlf}" "0a;" bare_lf)
    string(FIND "${without_crlf}" "0d;" bare_cr)
    string(FIND "${bytes}" "0d;0a;" crlf)
    if(NOT bare_lf EQUAL -1 OR NOT bare_cr EQUAL -1 OR crlf EQUAL -1)
      message(FATAL_ERROR "${text} in ${zips} does not end every line in CR LF")
    endif()
    # No word broken with a hyphen, U+2010 (e2 80 90), or a soft hyphen,
    # U+00AD (c2 ad), which a search or an option copied into cmd would
    # not find, and no backspace of overstriking.
    if(bytes MATCHES "(^|;)(e2;80;90|c2;ad|08);")
      message(FATAL_ERROR "${text} in ${zips} holds a hyphen of a broken word, a soft hyphen or a backspace")
    endif()
  endforeach()
  # The pages are the pages, rendered whole.
  string(ASCII 239 187 191 bom)
  foreach(program IN ITEMS voxaunpack ripacut voxapack ripajoin)
    file(READ ${top}/${program}.txt page)
    string(TOUPPER ${program} title)
    if(NOT page MATCHES "^${bom}${title}\\(1\\)" OR NOT page MATCHES "\nEXIT STATUS\r?\n"
       OR NOT page MATCHES "\nSEE ALSO\r?\n")
      message(FATAL_ERROR "${program}.txt in ${zips} is not the whole page:\n${page}")
    endif()
  endforeach()
  # The samples, byte for byte, to try the programs on.
  foreach(sample IN LISTS samples)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${samples_folder}/${sample} ${top}/samples/${sample}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      message(FATAL_ERROR "samples/${sample} in ${zips} is not the shipped sample")
    endif()
  endforeach()
  return()
endif()

file(GLOB tarballs ${WORK}/*.tar.gz)
file(GLOB debs ${WORK}/*.deb)
list(LENGTH tarballs tarball_count)
list(LENGTH debs deb_count)
if(NOT tarball_count EQUAL 1 OR NOT deb_count EQUAL 1)
  message(FATAL_ERROR "expected one .tar.gz and one .deb, got: ${tarballs} ${debs}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tzf ${tarballs} OUTPUT_VARIABLE listing)
expect_contents(${tarballs} "${listing}")
execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot read ${debs}")
endif()
string(REGEX REPLACE "[^\n]* \\./usr/" "/" listing "${listing}")
expect_contents(${debs} "${listing}")

# The newest changelog entry is the package's version.
execute_process(COMMAND dpkg-deb --field ${debs} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
set(unpacked ${WORK}/unpacked)
execute_process(COMMAND dpkg-deb --extract ${debs} ${unpacked})
execute_process(COMMAND gzip -dc ${unpacked}/usr/share/doc/voxa-extract/changelog.Debian.gz OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^voxa-extract \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL version)
  message(FATAL_ERROR "the package is version ${version}, its changelog begins:\n${changelog}")
endif()
# So is the newest release in the project's own changelog.
execute_process(COMMAND gzip -dc ${unpacked}/usr/share/doc/voxa-extract/changelog.gz OUTPUT_VARIABLE upstream)
string(REGEX REPLACE "-[^-]*$" "" upstream_version "${version}")
# A release still being made is no release yet.
string(REGEX REPLACE "\n## [^\n]* \\(unreleased\\)\n" "\n" upstream "${upstream}")
if(NOT upstream MATCHES "\n## ([^ \n]+)" OR NOT CMAKE_MATCH_1 STREQUAL upstream_version)
  message(FATAL_ERROR "the package is version ${upstream_version}, CHANGELOG.md's newest release is ${CMAKE_MATCH_1}")
endif()

# The Debian changelog is dated by the release, not by the build, so that
# two builds of a release make the same package.
string(REPLACE "." "\\." version_pattern "${upstream_version}")
if(NOT upstream MATCHES "\n## ${version_pattern} [^\n]* ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\n")
  message(FATAL_ERROR "CHANGELOG.md gives no date for ${upstream_version}")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month_index "1${CMAKE_MATCH_2} - 101")
list(GET months ${month_index} month)
set(release_date "${CMAKE_MATCH_3} ${month} ${CMAKE_MATCH_1}")
if(NOT changelog MATCHES "\n -- [^\n]*  ([A-Z][a-z][a-z], [^\n]*)\n" OR NOT CMAKE_MATCH_1 MATCHES ", ${release_date} ")
  message(FATAL_ERROR "the newest Debian changelog entry is dated ${CMAKE_MATCH_1}, the release ${release_date}")
endif()

# dpkg-shlibdeps writes the libraries the programs need into Depends:;
# without it CPack makes the package all the same, with no Depends: at all.
execute_process(COMMAND dpkg-deb --field ${debs} Depends OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT depends MATCHES "libc6")
  find_program(SHLIBDEPS dpkg-shlibdeps)
  if(NOT SHLIBDEPS)
    message("dpkg-shlibdeps is not installed: the .deb names no libraries in Depends: (Debian: apt-get install dpkg-dev)")
    return()
  endif()
  message(FATAL_ERROR "the .deb's Depends: does not name libc6: \"${depends}\"")
endif()
