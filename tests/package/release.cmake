# cmake -DVERSION=V -DCHANGELOG=FILE -DMANUAL=FILE -DMETAINFO=FILE -P release.cmake: the project's
# version has one home (the CMake project); the package changelog's newest entry must be that
# version, and the manual's .TH line and the AppStream metadata's newest release must carry the
# version and the date of that entry. Every disagreement is named.
cmake_minimum_required(VERSION 3.25)

foreach(var VERSION CHANGELOG MANUAL METAINFO)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "release.cmake needs -D${var}=...")
    endif()
endforeach()

set(faults "")
file(STRINGS ${CHANGELOG} changelog)

# "z38 (1.0-1) unstable; urgency=medium": the upstream version is all before the last hyphen.
list(GET changelog 0 head)
if(head MATCHES "^z38 \\(([^)]+)-[^)-]+\\) ")
    set(entry_version ${CMAKE_MATCH_1})
    if(NOT entry_version STREQUAL VERSION)
        list(APPEND faults "${CHANGELOG}: the newest entry is version ${entry_version}, the project is ${VERSION}")
    endif()
else()
    list(APPEND faults "${CHANGELOG}: the first line is no entry of z38: ${head}")
endif()

# " -- Name <mail>  Mon, 21 Dec 2026 06:10:00 +0000": the first trailer closes the newest entry.
set(entry_date "")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS changelog)
    if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        list(FIND months ${CMAKE_MATCH_2} month)
        math(EXPR month "${month} + 1")
        if(month LESS 10)
            set(month "0${month}")
        endif()
        set(day ${CMAKE_MATCH_1})
        if(day LESS 10)
            set(day "0${day}")
        endif()
        set(entry_date "${CMAKE_MATCH_3}-${month}-${day}")
        break()
    endif()
endforeach()
if(entry_date STREQUAL "")
    list(APPEND faults "${CHANGELOG}: the newest entry has no trailer line with its date")
endif()

# .TH Z38 1 2026-12-21 "Z38 Print Utility 1.0" "User Commands"
file(STRINGS ${MANUAL} th REGEX "^\\.TH ")
if(th MATCHES "^\\.TH Z38 1 \"?([^\" ]+)\"? \"Z38 Print Utility ([^\"]+)\"")
    if(NOT CMAKE_MATCH_1 STREQUAL entry_date)
        list(APPEND faults "${MANUAL}: the .TH date is ${CMAKE_MATCH_1}, the changelog's entry is of ${entry_date}")
    endif()
    if(NOT CMAKE_MATCH_2 STREQUAL VERSION)
        list(APPEND faults "${MANUAL}: the .TH line names version ${CMAKE_MATCH_2}, the project is ${VERSION}")
    endif()
else()
    list(APPEND faults "${MANUAL}: no .TH line with a date and \"Z38 Print Utility VERSION\": ${th}")
endif()

# <release version="1.0" date="2026-12-21"/>: the first release listed is the newest.
file(READ ${METAINFO} metainfo)
if(metainfo MATCHES "<release version=\"([^\"]+)\" date=\"([^\"]+)\"")
    if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
        list(APPEND faults "${METAINFO}: the newest release is version ${CMAKE_MATCH_1}, the project is ${VERSION}")
    endif()
    if(NOT CMAKE_MATCH_2 STREQUAL entry_date)
        list(APPEND faults "${METAINFO}: the newest release is of ${CMAKE_MATCH_2}, the changelog's entry is of ${entry_date}")
    endif()
else()
    list(APPEND faults "${METAINFO}: no <release version=... date=...> line")
endif()

# Each fault on a line of its own (FATAL_ERROR would wrap them), then the failure.
foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
endforeach()
list(LENGTH faults count)
if(count GREATER 0)
    message(FATAL_ERROR "${count} disagreement(s) between the project, the changelog and the manual")
endif()
