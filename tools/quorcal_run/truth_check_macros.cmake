# The macros of the sample runs' truth checks, for one DUT: values of the phone record file
# the stand-ins wrote (`record_text`) and of the DUT's result file (`result_text`), read and
# compared in thousandths, as the record file writes them. Failures go to `fail` with `dut`.
# Included by the RAT's check (check_tdscdma_truth.cmake, check_c2k_truth.cmake).

# "<key> = <value>" of one section of an INI text, or "" when the key is not there.
macro(truth_ini_value text section key out)
    set(${out} "")
    string(FIND "${${text}}" "[${section}]" tm_at)
    if(NOT tm_at EQUAL -1)
        string(LENGTH "[${section}]" tm_length)
        math(EXPR tm_at "${tm_at} + ${tm_length}")
        string(SUBSTRING "${${text}}" ${tm_at} -1 tm_rest)
        string(FIND "${tm_rest}" "\n[" tm_end)
        if(NOT tm_end EQUAL -1)
            string(SUBSTRING "${tm_rest}" 0 ${tm_end} tm_rest)
        endif()
        string(REPLACE "\r" "" tm_rest "${tm_rest}")
        if("${tm_rest}" MATCHES "\n${key}[ \t]*=[ \t]*([^\n]*)")
            set(${out} "${CMAKE_MATCH_1}")
        endif()
    endif()
endmacro()

# A decimal number in thousandths (truncated past the third decimal); "" for no number.
macro(truth_milli value out)
    set(${out} "")
    string(STRIP "${value}" tm_value)
    if(tm_value MATCHES "^(-?)([0-9]*)\\.?([0-9]*)$" AND NOT tm_value STREQUAL "")
        set(tm_sign "${CMAKE_MATCH_1}")
        set(tm_whole "${CMAKE_MATCH_2}")
        set(tm_fraction "${CMAKE_MATCH_3}000")
        string(SUBSTRING "${tm_fraction}" 0 3 tm_fraction)
        if(tm_whole STREQUAL "")
            set(tm_whole 0)
        endif()
        # The leading 1 keeps a fraction such as 050 decimal.
        math(EXPR ${out} "${tm_whole} * 1000 + 1${tm_fraction} - 1000")
        if(tm_sign STREQUAL "-")
            math(EXPR ${out} "0 - ${${out}}")
        endif()
    endif()
endmacro()

# Fails unless |a - b| <= tolerance, all three in thousandths.
macro(truth_expect_near what a b tolerance)
    if("${a}" STREQUAL "" OR "${b}" STREQUAL "")
        fail("DUT${dut}: ${what}: missing (\"${a}\", \"${b}\")")
    else()
        math(EXPR tm_difference "${a} - ${b}")
        if(tm_difference LESS 0)
            math(EXPR tm_difference "0 - ${tm_difference}")
        endif()
        if(tm_difference GREATER ${tolerance})
            fail("DUT${dut}: ${what}: ${a} against ${b} (thousandths), more than ${tolerance} apart")
        endif()
    endif()
endmacro()

# The record's value of a key in thousandths.
macro(truth_record section key out)
    truth_ini_value(record_text "${section}" "${key}" tm_text)
    truth_milli("${tm_text}" ${out})
endmacro()

# Element `index` of a comma list of the result file, in thousandths.
macro(truth_result_element section key index out)
    truth_ini_value(result_text "${section}" "${key}" tm_text)
    string(REPLACE "," ";" tm_list "${tm_text}")
    list(LENGTH tm_list tm_count)
    set(${out} "")
    if(${index} LESS tm_count)
        list(GET tm_list ${index} tm_element)
        truth_milli("${tm_element}" ${out})
    endif()
endmacro()
