# Writes the manual page of the rillmint launcher from rillmint.6.in: the description, the rules and the
# keys come from the README's English text, so that the page and the README never tell them differently;
# the shop's items come from the list that rillmint-shop makes from the game's own table; the date is the
# latest changelog entry's.
#   cmake -DREADME=README.md -DTEMPLATE=rillmint.6.in -DCHANGELOG=debian/changelog -DVERSION=1.0.0
#         -DASSET_DIR=/usr/share/games/rillmint -DPROGRAM=/usr/libexec/rillmint/rillmint -DSHOP=shop.roff
#         -DOUTPUT=rillmint.6 -P manpage.cmake

# The text of README between two markers; a README without them stops the build.
function(readme_part readme start end out)
    string(FIND "${readme}" "${start}" first)
    if(first EQUAL -1)
        message(FATAL_ERROR "README.md has no \"${start}\" for the manual page")
    endif()
    string(LENGTH "${start}" start_length)
    math(EXPR first "${first} + ${start_length}")
    string(SUBSTRING "${readme}" ${first} -1 rest)
    string(FIND "${rest}" "${end}" last)
    if(last EQUAL -1)
        message(FATAL_ERROR "README.md has no \"${end}\" after \"${start}\" for the manual page")
    endif()
    string(SUBSTRING "${rest}" 0 ${last} part)
    set(${out} "${part}" PARENT_SCOPE)
endfunction()

# The README's Markdown as roff: paragraphs, bullet lists, bold, italics and code.
function(markdown_to_roff text out)
    string(REPLACE "\\" "\\e" text "${text}")
    # A list item's continuation lines are indented in Markdown; an indented line breaks in roff.
    string(REGEX REPLACE "\n +" "\n" text "${text}")
    # A line that starts with a dot or an apostrophe would be read as a request.
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "\\\\fB\\1\\\\fR" text "${text}")
    string(REGEX REPLACE "\\*([^*]+)\\*" "\\\\fI\\1\\\\fR" text "${text}")
    string(REGEX REPLACE "`([^`]+)`" "\\\\fB\\1\\\\fR" text "${text}")
    string(REGEX REPLACE "\\[([^]]+)\\]\\([^)]+\\)" "\\1" text "${text}")
    string(REGEX REPLACE "(^|\n)- " "\\1.IP \\\\(bu 2\n" text "${text}")
    string(REPLACE "\n\n" "\n.PP\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${README}" readme)

readme_part("${readme}" "\n\n" "\n\n" intro)
markdown_to_roff("${intro}" INTRO)

readme_part("${readme}" "### English\n\n" "\n\n**Odds**" rules)
readme_part("${rules}" "**Keys** — " "\n\n" keys)
string(REPLACE "**Keys** — ${keys}\n\n" "" rules "${rules}")
markdown_to_roff("${rules}" HOW_TO_PLAY)
# Under its own heading the list's lead sentence starts with a capital.
string(SUBSTRING "${keys}" 0 1 initial)
string(TOUPPER "${initial}" initial)
string(SUBSTRING "${keys}" 1 -1 keys)
markdown_to_roff("${initial}${keys}" KEYS)

file(READ "${SHOP}" SHOP_ITEMS)
string(STRIP "${SHOP_ITEMS}" SHOP_ITEMS)
if(SHOP_ITEMS STREQUAL "")
    message(FATAL_ERROR "${SHOP} lists no item for the manual page")
endif()

file(STRINGS "${CHANGELOG}" trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    message(FATAL_ERROR "No date in the latest entry of ${CHANGELOG}")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${CMAKE_MATCH_1}" day_digits)
set(day "${CMAKE_MATCH_1}")
if(day_digits EQUAL 1)
    set(day "0${day}")
endif()
if(month LESS 10)
    set(month "0${month}")
endif()
set(DATE "${CMAKE_MATCH_3}-${month}-${day}")

configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
