# The README's first two code blocks are the commands a newcomer runs on a
# fresh machine: each one line that runs a script of the clone, which must
# be there and executable, so that the README never sends anyone to a
# command that was renamed or removed:
#   cmake -DSOURCE=... -P check_readme.cmake
file(STRINGS ${SOURCE}/README.md lines ENCODING UTF-8)
set(blocks)
set(previous "")
foreach(line IN LISTS lines)
  # An indented code block starts after an empty line.
  if(previous STREQUAL "" AND line MATCHES "^    ([^ ].*)$")
    list(APPEND blocks "${CMAKE_MATCH_1}")
  endif()
  set(previous "${line}")
endforeach()
list(LENGTH blocks count)
if(count LESS 2)
  message(FATAL_ERROR "README.md has fewer than two code blocks")
endif()
foreach(index IN ITEMS 0 1)
  list(GET blocks ${index} command)
  if(NOT command MATCHES "^tools/[-a-z]+$" OR NOT EXISTS ${SOURCE}/${command})
    message(FATAL_ERROR "README.md's code block ${index} is \"${command}\", not a script in tools/")
  endif()
  execute_process(COMMAND test -x ${SOURCE}/${command} RESULT_VARIABLE executable)
  if(NOT executable EQUAL 0)
    message(FATAL_ERROR "README.md's ${command} is not executable")
  endif()
endforeach()
