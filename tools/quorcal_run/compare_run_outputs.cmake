# Compares what two production runs left behind, file by file, after masking what differs
# from run to run by itself: the time stamps of log lines and report headers, the durations
# of an item's timed steps and of its report, and the paths into the folders the runs wrote.
# It shows that a change which must not alter behaviour leaves the logs, results and reports
# byte for byte as they were (noise off, so the bench answers the same each time): copy a
# sample run's output folder (say build/debug/sample-run/gsm-fhc-eight-duts) aside, make the
# change, run the sample again (ctest -R sample_gsm) and compare the two folders.
#
#   cmake -DBEFORE=<output folder of the first run> -DAFTER=<output folder of the second run>
#         -P compare_run_outputs.cmake
#
# Both folders must hold the same files; each pair must be equal after masking. A difference
# names the file and its first differing line.

cmake_minimum_required(VERSION 3.20)

foreach(required BEFORE AFTER)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "compare_run_outputs: ${required} is not set")
    endif()
endforeach()
get_filename_component(BEFORE "${BEFORE}" ABSOLUTE)
get_filename_component(AFTER "${AFTER}" ABSOLUTE)

file(GLOB_RECURSE before_files RELATIVE "${BEFORE}" "${BEFORE}/*")
file(GLOB_RECURSE after_files RELATIVE "${AFTER}" "${AFTER}/*")
list(SORT before_files)
list(SORT after_files)
if(NOT before_files STREQUAL after_files)
    set(only_before ${before_files})
    list(REMOVE_ITEM only_before ${after_files})
    set(only_after ${after_files})
    list(REMOVE_ITEM only_after ${before_files})
    message(FATAL_ERROR "compare_run_outputs: the runs wrote different files\n"
                        "  only in ${BEFORE}: ${only_before}\n  only in ${AFTER}: ${only_after}")
endif()
if(before_files STREQUAL "")
    message(FATAL_ERROR "compare_run_outputs: ${BEFORE} holds no file")
endif()

# The run-dependent parts of a text, replaced by fixed marks.
function(mask_run_text text root out)
    # A path into the run's folder, wherever the folder was when the run wrote it (a saved
    # run is compared from a copy of the same name).
    get_filename_component(folder "${root}" NAME)
    string(REGEX REPLACE "[^ \t\n]*/${folder}/" "<OUTPUT>/" text "${text}")
    # Stamps of log lines and report headers (2026/12/29 15:11:10.961) and of an item's start
    # in its report (12/29/26 15:11:10.972).
    set(clock "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9]")
    string(REGEX REPLACE "[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9] ${clock}" "<STAMP>" text
                         "${text}")
    string(REGEX REPLACE "[0-9][0-9]/[0-9][0-9]/[0-9][0-9] ${clock}" "<STAMP>" text "${text}")
    # A timed step's duration in seconds at the end of its line: "Check Result    0.001"
    string(REGEX REPLACE "([A-Za-z&)] +)[0-9]+\\.[0-9][0-9][0-9]\n" "\\1<SECONDS>\n" text
                         "${text}")
    # A report's total time: "Total: 47 ms"
    string(REGEX REPLACE "Total: [0-9]+ ms" "Total: <MS> ms" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(differing 0)
foreach(name IN LISTS before_files)
    file(READ "${BEFORE}/${name}" before_text)
    file(READ "${AFTER}/${name}" after_text)
    mask_run_text("${before_text}" "${BEFORE}" before_text)
    mask_run_text("${after_text}" "${AFTER}" after_text)
    if(NOT before_text STREQUAL after_text)
        math(EXPR differing "${differing} + 1")
        # The first line that differs, for the message.
        string(REPLACE "\n" ";" before_lines "${before_text}")
        string(REPLACE "\n" ";" after_lines "${after_text}")
        list(LENGTH before_lines before_count)
        list(LENGTH after_lines after_count)
        set(line 0)
        while(line LESS before_count AND line LESS after_count)
            list(GET before_lines ${line} b)
            list(GET after_lines ${line} a)
            if(NOT b STREQUAL a)
                break()
            endif()
            math(EXPR line "${line} + 1")
        endwhile()
        set(b "<end of file>")
        set(a "<end of file>")
        if(line LESS before_count)
            list(GET before_lines ${line} b)
        endif()
        if(line LESS after_count)
            list(GET after_lines ${line} a)
        endif()
        math(EXPR shown "${line} + 1")
        message(SEND_ERROR "compare_run_outputs: ${name} differs at line ${shown}\n"
                           "  before: ${b}\n  after:  ${a}")
    endif()
endforeach()
if(differing GREATER 0)
    message(FATAL_ERROR "compare_run_outputs: ${differing} file(s) differ")
endif()
list(LENGTH before_files compared)
message(STATUS "compare_run_outputs: ${compared} files equal")
