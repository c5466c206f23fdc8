# Writes the help's text files in code page 932, the code page of the help's language: the
# viewer reads the contents and the index with it, and its search compares the pages' bytes
# with the searched text in it. The sources stay UTF-8; a character that code page 932 cannot
# hold stops the build, naming its file, rather than reaching the user as a question mark.
#
#   cmake -DICONV=<iconv> -DSOURCE_DIR=<dir> -DOUTPUT_DIR=<dir> -DFILES=a.htm|b.hhc [-DCRLF=ON]
#         -P encode_cp932.cmake
#
# The pages' charset declaration follows the bytes. With CRLF the lines end in CR LF (the
# Readme, opened with Notepad).
string(REPLACE "|" ";" files "${FILES}")
foreach(name IN LISTS files)
    file(READ ${SOURCE_DIR}/${name} text)
    string(REPLACE "charset=utf-8" "charset=shift_jis" text "${text}")
    if(CRLF)
        string(REPLACE "\r\n" "\n" text "${text}")
        string(REPLACE "\n" "\r\n" text "${text}")
    endif()
    set(utf8 ${OUTPUT_DIR}/${name}.utf8)
    file(WRITE ${utf8} "${text}")
    execute_process(COMMAND ${ICONV} -f UTF-8 -t CP932 -o ${OUTPUT_DIR}/${name} ${utf8}
                    RESULT_VARIABLE failed ERROR_VARIABLE why)
    file(REMOVE ${utf8})
    if(failed)
        message(FATAL_ERROR "${name}: not representable in code page 932: ${why}")
    endif()
endforeach()
