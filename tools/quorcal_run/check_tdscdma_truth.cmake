# The TD-SCDMA part of a sample run's check, for one DUT: what its phone holds in NVRAM against
# the phone's truth, both read from the phone record file the stand-ins wrote when the DUT's
# run ended (QUORSIM_RECORD_DIR), and what the DUT's result file holds against that NVRAM.
#
# Included by check_sample_run.cmake with, in scope: `dut`, `record_text` (the phone record
# file), `result_text` (the DUT's result file) and TDSCDMA_BANDS (the NV bands' names in the
# result file's sections, "|" between them, NV band 0 first). Failures go to `fail`.
#
# The tolerances are the items' own: the two-point crystal fit within 5 ppb and its slope
# within 3 %; one and a half codes of the path-loss (1/8 dB) and Tx DAC (1/32 dB) records,
# the code they truncate and half a step of the reading; the maximum-power search's 0.1 dB.
# Numbers are compared in thousandths, as the record file writes them.

# "<key> = <value>" of one section of an INI text, or "" when the key is not there.
macro(td_ini_value text section key out)
    set(${out} "")
    string(FIND "${${text}}" "[${section}]" td_at)
    if(NOT td_at EQUAL -1)
        string(LENGTH "[${section}]" td_length)
        math(EXPR td_at "${td_at} + ${td_length}")
        string(SUBSTRING "${${text}}" ${td_at} -1 td_rest)
        string(FIND "${td_rest}" "\n[" td_end)
        if(NOT td_end EQUAL -1)
            string(SUBSTRING "${td_rest}" 0 ${td_end} td_rest)
        endif()
        string(REPLACE "\r" "" td_rest "${td_rest}")
        if("${td_rest}" MATCHES "\n${key}[ \t]*=[ \t]*([^\n]*)")
            set(${out} "${CMAKE_MATCH_1}")
        endif()
    endif()
endmacro()

# A decimal number in thousandths (truncated past the third decimal); "" for no number.
macro(td_milli value out)
    set(${out} "")
    string(STRIP "${value}" td_value)
    if(td_value MATCHES "^(-?)([0-9]*)\\.?([0-9]*)$" AND NOT td_value STREQUAL "")
        set(td_sign "${CMAKE_MATCH_1}")
        set(td_whole "${CMAKE_MATCH_2}")
        set(td_fraction "${CMAKE_MATCH_3}000")
        string(SUBSTRING "${td_fraction}" 0 3 td_fraction)
        if(td_whole STREQUAL "")
            set(td_whole 0)
        endif()
        # The leading 1 keeps a fraction such as 050 decimal.
        math(EXPR ${out} "${td_whole} * 1000 + 1${td_fraction} - 1000")
        if(td_sign STREQUAL "-")
            math(EXPR ${out} "0 - ${${out}}")
        endif()
    endif()
endmacro()

# Fails unless |a - b| <= tolerance, all three in thousandths.
macro(td_expect_near what a b tolerance)
    if("${a}" STREQUAL "" OR "${b}" STREQUAL "")
        fail("DUT${dut}: ${what}: missing (\"${a}\", \"${b}\")")
    else()
        math(EXPR td_difference "${a} - ${b}")
        if(td_difference LESS 0)
            math(EXPR td_difference "0 - ${td_difference}")
        endif()
        if(td_difference GREATER ${tolerance})
            fail("DUT${dut}: ${what}: ${a} against ${b} (thousandths), more than ${tolerance} apart")
        endif()
    endif()
endmacro()

# The record's value of a key in thousandths.
macro(td_record section key out)
    td_ini_value(record_text "${section}" "${key}" td_text)
    td_milli("${td_text}" ${out})
endmacro()

# Element `index` of a comma list of the result file, in thousandths.
macro(td_result_element section key index out)
    td_ini_value(result_text "${section}" "${key}" td_text)
    string(REPLACE "," ";" td_list "${td_text}")
    list(LENGTH td_list td_count)
    set(${out} "")
    if(${index} LESS td_count)
        list(GET td_list ${index} td_element)
        td_milli("${td_element}" ${out})
    endif()
endmacro()

# The crystal: on frequency at the written CAP ID and DAC, its own slope, and the same values
# in the result file.
td_record("TDSCDMA Crystal" "ErrorPpb" td_error)
td_expect_near("crystal error at the written DAC and CAP ID (ppb)" "${td_error}" 0 5000)
td_record("TDSCDMA Crystal" "Slope" td_slope)
td_record("TDSCDMA Crystal" "TrueSlope" td_true_slope)
if(NOT td_true_slope STREQUAL "")
    math(EXPR td_slope_tolerance "${td_true_slope} * 3 / 100")
    td_expect_near("crystal slope" "${td_slope}" "${td_true_slope}" ${td_slope_tolerance})
endif()
foreach(td_pair "InitialDac|Initial value" "CapId|CAP ID")
    string(REPLACE "|" ";" td_pair "${td_pair}")
    list(GET td_pair 0 td_record_key)
    list(GET td_pair 1 td_result_key)
    td_record("TDSCDMA Crystal" "${td_record_key}" td_held)
    td_ini_value(result_text "TDSCDMA AFC control" "${td_result_key}" td_text)
    td_milli("${td_text}" td_filed)
    td_expect_near("result file ${td_result_key} against NVRAM" "${td_filed}" "${td_held}" 0)
endforeach()

set(td_lna_modes "high mode;middle mode;low mode")
set(td_pa_modes "PA high mode;PA middle mode;PA low mode")
string(REPLACE "|" ";" td_bands "${TDSCDMA_BANDS}")
set(td_band 0)
foreach(td_name IN LISTS td_bands)
    # Rx: every listed sub-band of every LNA mode on its truth, and the result file's dB.
    set(td_section "TDSCDMA Rx ${td_band}")
    string(FIND "${record_text}" "[${td_section}]" td_found)
    if(td_found EQUAL -1)
        fail("DUT${dut}: the phone holds no path-loss record of NV band ${td_band}")
    endif()
    set(td_points 0)
    foreach(td_mode RANGE 0 2)
        list(GET td_lna_modes ${td_mode} td_mode_name)
        foreach(td_subband RANGE 0 14)
            td_record("${td_section}" "Loss.${td_mode}.${td_subband}" td_loss)
            if(td_loss STREQUAL "")
                break()
            endif()
            math(EXPR td_points "${td_points} + 1")
            td_record("${td_section}" "TrueLoss.${td_mode}.${td_subband}" td_true)
            td_expect_near("${td_name} ${td_mode_name} sub-band ${td_subband} loss (1/8 dB)"
                           "${td_loss}" "${td_true}" 1500)
            td_result_element("TDSCDMA ${td_name} RX loss" "Subband RX loss ${td_mode_name}"
                              ${td_subband} td_filed)
            if(NOT td_filed STREQUAL "")
                math(EXPR td_filed "${td_filed} * 8")
            endif()
            td_expect_near("result file ${td_name} ${td_mode_name} sub-band ${td_subband} loss"
                           "${td_filed}" "${td_loss}" 80)
        endforeach()
    endforeach()
    if(td_points EQUAL 0)
        fail("DUT${dut}: NV band ${td_band}'s path-loss record lists no sub-band")
    endif()

    # Tx: every point's power on its truth, the DACs and powers in the result file, and the
    # maximum power at its DAC.
    set(td_section "TDSCDMA Tx ${td_band}")
    string(FIND "${record_text}" "[${td_section}]" td_found)
    if(td_found EQUAL -1)
        fail("DUT${dut}: the phone holds no Tx DAC record of NV band ${td_band}")
    endif()
    set(td_points 0)
    foreach(td_mode RANGE 0 2)
        list(GET td_pa_modes ${td_mode} td_mode_name)
        foreach(td_point RANGE 0 3)
            td_record("${td_section}" "Power.${td_mode}.${td_point}" td_power)
            if(td_power STREQUAL "")
                continue()
            endif()
            math(EXPR td_points "${td_points} + 1")
            td_record("${td_section}" "TruePower.${td_mode}.${td_point}" td_true)
            td_expect_near("${td_name} ${td_mode_name} point ${td_point} power (1/32 dB)"
                           "${td_power}" "${td_true}" 1500)
            td_record("${td_section}" "Dac.${td_mode}.${td_point}" td_dac)
            td_result_element("TDSCDMA ${td_name} TPC" "VGA DAC, ${td_mode_name}" ${td_point}
                              td_filed)
            td_expect_near("result file ${td_name} ${td_mode_name} point ${td_point} DAC"
                           "${td_filed}" "${td_dac}" 0)
            td_result_element("TDSCDMA ${td_name} TPC" "Power, ${td_mode_name}" ${td_point}
                              td_filed)
            if(NOT td_filed STREQUAL "")
                math(EXPR td_filed "${td_filed} * 32")
            endif()
            td_expect_near("result file ${td_name} ${td_mode_name} point ${td_point} power"
                           "${td_filed}" "${td_power}" 40)
        endforeach()
    endforeach()
    if(td_points EQUAL 0)
        fail("DUT${dut}: NV band ${td_band}'s Tx DAC record holds no point")
    endif()
    td_record("${td_section}" "MaxPower" td_max)
    td_record("${td_section}" "TrueMaxPower" td_true_max)
    td_expect_near("${td_name} power at the maximum-power DAC (1/32 dB)" "${td_max}"
                   "${td_true_max}" 3200)
    math(EXPR td_band "${td_band} + 1")
endforeach()
