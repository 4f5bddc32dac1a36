# Renders a manual page as plain UTF-8 text for the Windows package, with a
# byte order mark and CR LF line ends, as the package's other texts:
#   cmake -DGROFF=... -DPAGE=... -DTEXT=... -P render_man_page.cmake
# Without hyphenation (-rHY=0): a word broken at a line end would carry a
# hyphen (U+2010) that a search for the word, or an option copied from the
# text into cmd, does not find.
execute_process(
  COMMAND ${GROFF} -k -rHY=0 -man -Tutf8 -P-cbou ${PAGE}
  OUTPUT_VARIABLE rendered
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" rendered "${rendered}")
string(ASCII 239 187 191 bom)
file(WRITE ${TEXT} "${bom}${rendered}")
