# Writes floor_text.h for bench/floor.c: the texts of one pass with the
# answers 85 and 75, as C string literals made from the golden files.
#   cmake -DGOLDEN=tests/golden -DOUT=floor_text.h -P floor_text.cmake
function(literal var text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${var} "\"${text}\"" PARENT_SCOPE)
endfunction()

# What the answers 85 and 75 make of the result lines: the worked example's
# two sizes.
file(STRINGS ${GOLDEN}/worked.txt worked ENCODING UTF-8)
list(GET worked 0 international)
list(GET worked 1 inches)
file(READ ${GOLDEN}/banner.txt banner)
file(STRINGS ${GOLDEN}/prompts.txt prompts ENCODING UTF-8)
list(GET prompts 0 up)
list(GET prompts 1 down)
list(GET prompts 2 again)
file(READ ${GOLDEN}/rule.txt rule)
file(STRINGS ${GOLDEN}/result.txt result ENCODING UTF-8)
list(GET result 0 heading)
list(GET result 1 international_prefix)
list(GET result 2 inches_prefix)
file(READ ${GOLDEN}/sheet.txt sheet)
literal(head "${banner}${up}")
literal(second "${down}")
literal(rest "${rule}${heading}\n${international_prefix}${international}\n${inches_prefix}${inches}\n${sheet}${again}")
file(WRITE ${OUT} "#define FLOOR_HEAD ${head}\n#define FLOOR_SECOND ${second}\n#define FLOOR_REST ${rest}\n")
