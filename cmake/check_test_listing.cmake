# Lists the tests of a test binary and fails when a line is wider than a terminal page: a
# parameterised case must be named readably, not by the raw bytes of its parameter.
#
#   cmake -DBINARY=<test binary> [-DWIDTH=<columns>] -P check_test_listing.cmake
if(NOT DEFINED BINARY)
    message(FATAL_ERROR "check_test_listing: BINARY is not set")
endif()
if(NOT DEFINED WIDTH)
    set(WIDTH 160)
endif()
execute_process(COMMAND "${BINARY}" --gtest_list_tests
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${BINARY} --gtest_list_tests failed (${status}): ${errors}")
endif()
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(wide "")
foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    if(length GREATER WIDTH)
        list(APPEND wide "${length} columns: ${line}")
    endif()
endforeach()
if(wide)
    list(JOIN wide "\n  " text)
    message(FATAL_ERROR "test names wider than ${WIDTH} columns:\n  ${text}")
endif()
