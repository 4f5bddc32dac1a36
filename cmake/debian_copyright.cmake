# Writes the package's copyright file in Debian's machine-readable format
# from LICENSE, so that the two can never tell different terms:
#   cmake -DLICENSE=... -DOUTPUT=... -DCONTACT=... -P debian_copyright.cmake
file(READ ${LICENSE} licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "${LICENSE} has no copyright line")
endif()
set(holder ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission is hereby granted" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${LICENSE} is not the MIT licence this script knows")
endif()

# The licence text as a field's continuation lines: each indented by one
# space, an empty line written as " .".
string(SUBSTRING "${licence}" ${start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n" "\n " terms " ${terms}")
string(REGEX REPLACE "\n *\n" "\n .\n" terms "${terms}")

file(WRITE ${OUTPUT} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: voxa-extract
Upstream-Contact: ${CONTACT}

Files: *
Copyright: ${holder}
License: Expat
${terms}
")
