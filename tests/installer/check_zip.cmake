# The zip holds the program folder "Orvane" with exactly the programs, the help file and the
# Readme.
#   cmake -DZIP=<Orvane.zip> -P check_zip.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot list ${ZIP}")
endif()
string(REGEX REPLACE "\r?\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$")
list(SORT entries)
set(expected Orvane/Orvane.chm Orvane/Orvane.exe Orvane/orvengine.exe Orvane/orvremove.exe
    Orvane/Readme.txt)
list(SORT expected)
if(NOT entries STREQUAL expected)
    message(FATAL_ERROR "zip holds '${entries}', expected '${expected}'")
endif()
