# Renders a manual page as plain UTF-8 text with CR LF line ends, for the
# Windows package: cmake -DGROFF=... -DPAGE=... -DTEXT=... -P render_man_page.cmake
execute_process(
  COMMAND ${GROFF} -k -man -Tutf8 -P-cbou ${PAGE}
  OUTPUT_VARIABLE rendered
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" rendered "${rendered}")
file(WRITE ${TEXT} "${rendered}")
