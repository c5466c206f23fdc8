# Helpers shared by every subsystem's CMakeLists.txt.
#
#   orv_library(name SOURCES ... [WIN32_SOURCES ...] [DEPS ...])
#       A static library; WIN32_SOURCES are compiled only in the win64 build.
#   orv_test(name SOURCES ... [DEPS ...] [WIN32_ONLY] [LABELS ...] [TIMEOUT s])
#       A GoogleTest executable registered with ctest as one test. In the win64 build ctest
#       runs it through the Wine wrapper (CMAKE_CROSSCOMPILING_EMULATOR).
#   orv_fuzzer(name SOURCES ... [DEPS ...])
#       A libFuzzer target, native clang builds with ORV_FUZZ only.

function(orv_library name)
    cmake_parse_arguments(A "" "" "SOURCES;WIN32_SOURCES;DEPS" ${ARGN})
    set(srcs ${A_SOURCES})
    if(ORV_WIN32)
        list(APPEND srcs ${A_WIN32_SOURCES})
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(A_DEPS)
        target_link_libraries(${name} PUBLIC ${A_DEPS})
    endif()
endfunction()

function(orv_test name)
    cmake_parse_arguments(A "WIN32_ONLY" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
    if(A_WIN32_ONLY AND NOT ORV_WIN32)
        return()
    endif()
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        ORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
    if(A_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
    endif()
endfunction()

function(orv_fuzzer name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT ORV_FUZZ OR ORV_WIN32)
        return()
    endif()
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
