# The README the artifacts ship: README.md up to its line
#   <!-- The artifacts ship this README up to here. -->
# Above it is what a person who installed the program needs, with no link that
# leads nowhere inside an artifact (tests/release_test.py holds it to that);
# below it, what the source tree alone has. Without the line, all of it, and a
# warning (the release check fails).
#   cmake -DSOURCE=README.md -DOUT=FILE -P readme.cmake
file(READ ${SOURCE} text)
string(FIND "${text}" "\n<!-- The artifacts ship this README up to here. -->\n" end)
if(end EQUAL -1)
  message(WARNING "${SOURCE} has no line <!-- The artifacts ship this README up to here. -->: "
                  "the artifacts ship all of it")
else()
  string(SUBSTRING "${text}" 0 ${end} text)
endif()
string(REGEX REPLACE "[ \t\r\n]+$" "" text "${text}")
file(WRITE ${OUT} "${text}\n")
