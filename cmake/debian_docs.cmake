# The documentation files a Debian package needs, made in the build tree:
# the manual pages compressed, the changelog of the package's version, the
# project's own changelog compressed and a machine-readable copyright file
# made from LICENSE. Sets EXTRACT_COMPRESSED_PAGES, EXTRACT_DEBIAN_CHANGELOG,
# EXTRACT_UPSTREAM_CHANGELOG, EXTRACT_COPYRIGHT and EXTRACT_DEBIAN_RELEASE. Needs EXTRACT_MAN_PAGES and EXTRACT_MAINTAINER.
find_program(GZIP gzip REQUIRED)
set(docs ${CMAKE_CURRENT_BINARY_DIR}/docs)
set(gzip_script ${CMAKE_CURRENT_SOURCE_DIR}/cmake/gzip_file.cmake)

# Compresses input into output as Debian asks: the best compression and no
# name or time stamp inside, so the same input gives the same bytes.
function(extract_gzip input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${GZIP} -DINPUT=${input} -DOUTPUT=${output} -P ${gzip_script}
    DEPENDS ${input} ${gzip_script}
    VERBATIM)
endfunction()

set(EXTRACT_COMPRESSED_PAGES)
foreach(page IN LISTS EXTRACT_MAN_PAGES)
  get_filename_component(name ${page} NAME)
  extract_gzip(${page} ${docs}/${name}.gz)
  list(APPEND EXTRACT_COMPRESSED_PAGES ${docs}/${name}.gz)
endforeach()

# The package's first release of each version. Its changelog entry carries
# the release's date from CHANGELOG.md, so that every build of a release
# makes the same package, at the end of that day, so that it is newer than
# an earlier release's entry of the same day, as Debian requires.
set(EXTRACT_DEBIAN_RELEASE 1)
set(EXTRACT_DEBIAN_VERSION ${PROJECT_VERSION}-${EXTRACT_DEBIAN_RELEASE})
string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md release_heading ENCODING UTF-8 REGEX "^## ${version_pattern} ")
if(NOT release_heading MATCHES " ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## ${PROJECT_VERSION} — YYYY-MM-DD\" for this version")
endif()
set(year ${CMAKE_MATCH_1})
set(day_text ${CMAKE_MATCH_3})
math(EXPR month "1${CMAKE_MATCH_2} - 100")
math(EXPR day "1${CMAKE_MATCH_3} - 100")
# Days since 1970-01-01, a Thursday, counting years from March so that
# the leap day ends them.
if(month GREATER 2)
  set(march_year ${year})
  math(EXPR march_month "${month} - 3")
else()
  math(EXPR march_year "${year} - 1")
  math(EXPR march_month "${month} + 9")
endif()
math(EXPR days "${march_year} * 365 + ${march_year} / 4 - ${march_year} / 100 + ${march_year} / 400
                + (153 * ${march_month} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR weekday "(${days} + 4) % 7")
math(EXPR month_index "${month} - 1")
set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekday_names ${weekday} weekday_name)
list(GET month_names ${month_index} month_name)
set(EXTRACT_CHANGELOG_DATE "${weekday_name}, ${day_text} ${month_name} ${year} 23:59:59 +0000")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/changelog.Debian.in ${docs}/changelog.Debian @ONLY)
set(EXTRACT_DEBIAN_CHANGELOG ${docs}/changelog.Debian.gz)
extract_gzip(${docs}/changelog.Debian ${EXTRACT_DEBIAN_CHANGELOG})

# CHANGELOG.md under the name Debian gives an upstream changelog.
set(EXTRACT_UPSTREAM_CHANGELOG ${docs}/changelog.gz)
extract_gzip(${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md ${EXTRACT_UPSTREAM_CHANGELOG})

set(EXTRACT_COPYRIGHT ${docs}/copyright)
set(copyright_script ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian_copyright.cmake)
add_custom_command(
  OUTPUT ${EXTRACT_COPYRIGHT}
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${CMAKE_CURRENT_SOURCE_DIR}/LICENSE -DOUTPUT=${EXTRACT_COPYRIGHT}
          "-DCONTACT=${EXTRACT_MAINTAINER}" -P ${copyright_script}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${copyright_script}
  VERBATIM)

add_custom_target(debian_docs ALL DEPENDS ${EXTRACT_COMPRESSED_PAGES} ${EXTRACT_DEBIAN_CHANGELOG} ${EXTRACT_UPSTREAM_CHANGELOG}
                                          ${EXTRACT_COPYRIGHT})
