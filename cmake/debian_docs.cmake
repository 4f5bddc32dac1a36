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

# The package's first release of each version; its changelog entry is dated
# when the build is configured, or at SOURCE_DATE_EPOCH when that is set.
set(EXTRACT_DEBIAN_RELEASE 1)
set(EXTRACT_DEBIAN_VERSION ${PROJECT_VERSION}-${EXTRACT_DEBIAN_RELEASE})
string(TIMESTAMP EXTRACT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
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
