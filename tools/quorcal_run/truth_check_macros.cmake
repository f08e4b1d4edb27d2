# The readers and the comparison the truth checks of the sample runs share (included by the
# RAT's check, itself included by check_sample_run.cmake): values of an INI text by section and
# key, numbers as thousandths, and a comparison within a tolerance that fails through `fail`
# with the DUT's number.

# "<key> = <value>" of one section of an INI text, or "" when the key is not there.
macro(truth_ini_value text section key out)
    set(${out} "")
    string(FIND "${${text}}" "[${section}]" truth_v_at)
    if(NOT truth_v_at EQUAL -1)
        string(LENGTH "[${section}]" truth_v_length)
        math(EXPR truth_v_at "${truth_v_at} + ${truth_v_length}")
        string(SUBSTRING "${${text}}" ${truth_v_at} -1 truth_v_rest)
        string(FIND "${truth_v_rest}" "\n[" truth_v_end)
        if(NOT truth_v_end EQUAL -1)
            string(SUBSTRING "${truth_v_rest}" 0 ${truth_v_end} truth_v_rest)
        endif()
        string(REPLACE "\r" "" truth_v_rest "${truth_v_rest}")
        if("${truth_v_rest}" MATCHES "\n${key}[ \t]*=[ \t]*([^\n]*)")
            set(${out} "${CMAKE_MATCH_1}")
        endif()
    endif()
endmacro()

# A decimal number in thousandths (truncated past the third decimal); "" for no number.
macro(truth_milli value out)
    set(${out} "")
    string(STRIP "${value}" truth_v_value)
    if(truth_v_value MATCHES "^(-?)([0-9]*)\\.?([0-9]*)$" AND NOT truth_v_value STREQUAL "")
        set(truth_v_sign "${CMAKE_MATCH_1}")
        set(truth_v_whole "${CMAKE_MATCH_2}")
        set(truth_v_fraction "${CMAKE_MATCH_3}000")
        string(SUBSTRING "${truth_v_fraction}" 0 3 truth_v_fraction)
        if(truth_v_whole STREQUAL "")
            set(truth_v_whole 0)
        endif()
        # The leading 1 keeps a fraction such as 050 decimal.
        math(EXPR ${out} "${truth_v_whole} * 1000 + 1${truth_v_fraction} - 1000")
        if(truth_v_sign STREQUAL "-")
            math(EXPR ${out} "0 - ${${out}}")
        endif()
    endif()
endmacro()

# Fails unless |a - b| <= tolerance, all three in thousandths.
macro(truth_expect_near what a b tolerance)
    if("${a}" STREQUAL "" OR "${b}" STREQUAL "")
        fail("DUT${dut}: ${what}: missing (\"${a}\", \"${b}\")")
    else()
        math(EXPR truth_v_difference "${a} - ${b}")
        if(truth_v_difference LESS 0)
            math(EXPR truth_v_difference "0 - ${truth_v_difference}")
        endif()
        if(truth_v_difference GREATER ${tolerance})
            fail("DUT${dut}: ${what}: ${a} against ${b} (thousandths), more than ${tolerance} apart")
        endif()
    endif()
endmacro()

# The record's value of a key in thousandths.
macro(truth_record section key out)
    truth_ini_value(record_text "${section}" "${key}" truth_v_text)
    truth_milli("${truth_v_text}" ${out})
endmacro()

# Element `index` of a comma list of the result file, in thousandths.
macro(truth_result_element section key index out)
    truth_ini_value(result_text "${section}" "${key}" truth_v_text)
    string(REPLACE "," ";" truth_v_list "${truth_v_text}")
    list(LENGTH truth_v_list truth_v_count)
    set(${out} "")
    if(${index} LESS truth_v_count)
        list(GET truth_v_list ${index} truth_v_element)
        truth_milli("${truth_v_element}" ${out})
    endif()
endmacro()
