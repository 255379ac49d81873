# cmake -DIN=FILE -DOUT=FILE -DDOCDIR=DIR -P installed-text.cmake: the text of a README as the
# installed documentation has it. A README of the source tree marks what holds only there
#
#   <!-- source -->
#   ...the source tree's paths and links...
#   <!-- /source -->
#
# and what the installed copy says instead, hidden where the source is read:
#
#   <!-- installed
#   ...the installed layout's paths...
#   -->
#
# The first is left out, the second shown, with /usr/share/doc/z38 in it made DOCDIR (the folder
# the documentation is installed in). Anything else is copied as it is. With -DEVERYWHERE=ON
# (a manual page, which describes the installation it is part of) DOCDIR replaces
# /usr/share/doc/z38 in the whole text.
cmake_minimum_required(VERSION 3.25)

foreach(var IN ITEMS IN OUT DOCDIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "installed-text.cmake needs -D${var}=...")
    endif()
endforeach()

file(READ "${IN}" text)

# cut(OPEN CLOSE KEEP): every block from a line OPEN to a line CLOSE is cut out, its inside kept
# when KEEP is true.
macro(cut open close keep)
    while(TRUE)
        string(FIND "${text}" "\n${open}\n" at)
        if(at EQUAL -1)
            break()
        endif()
        string(LENGTH "\n${open}\n" open_length)
        math(EXPR inside "${at} + ${open_length}")
        string(SUBSTRING "${text}" ${inside} -1 rest)
        string(FIND "${rest}" "\n${close}\n" end)
        if(end EQUAL -1)
            message(FATAL_ERROR "${IN}: \"${open}\" has no \"${close}\" after it")
        endif()
        string(SUBSTRING "${text}" 0 ${at} before)
        string(SUBSTRING "${rest}" 0 ${end} block)
        string(LENGTH "\n${close}" close_length)
        math(EXPR after "${end} + ${close_length}")
        string(SUBSTRING "${rest}" ${after} -1 rest)
        if(${keep})
            string(REPLACE "/usr/share/doc/z38" "${DOCDIR}" block "${block}")
            set(text "${before}\n${block}${rest}")
        else()
            set(text "${before}${rest}")
        endif()
    endwhile()
endmacro()

# A marker may stand on the first line.
set(text "\n${text}")
cut("<!-- source -->" "<!-- /source -->" FALSE)
cut("<!-- installed" "-->" TRUE)
string(REGEX REPLACE "^\n+" "" text "${text}")
string(REGEX REPLACE "\n\n\n+" "\n\n" text "${text}")
if(EVERYWHERE)
    string(REPLACE "/usr/share/doc/z38" "${DOCDIR}" text "${text}")
endif()
file(WRITE "${OUT}" "${text}")
