# Copies a UTF-8 text file for the Windows package: with a byte order mark,
# by which Notepad and the other Windows editors know UTF-8 (without one,
# some read the Japanese as the system's code page), and with CR LF line
# ends, without which some editors show the text as one long line:
#   cmake -DSOURCE=... -DTEXT=... -P windows_text.cmake
string(ASCII 239 187 191 bom)
file(READ ${SOURCE} text)
# A source that has a mark of its own gets one mark, not two.
string(FIND "${text}" "${bom}" at)
if(at EQUAL 0)
  string(SUBSTRING "${text}" 3 -1 text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${bom}${text}")
