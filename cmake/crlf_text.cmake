# Copies a text file with CR LF line ends, for the Windows package, where
# some editors show LF-only text as one long line:
#   cmake -DSOURCE=... -DTEXT=... -P crlf_text.cmake
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
