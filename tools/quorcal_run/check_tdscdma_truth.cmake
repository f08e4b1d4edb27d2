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

include("${CMAKE_CURRENT_LIST_DIR}/truth_check_macros.cmake")

# The crystal: on frequency at the written CAP ID and DAC, its own slope, and the same values
# in the result file.
truth_record("TDSCDMA Crystal" "ErrorPpb" td_error)
truth_expect_near("crystal error at the written DAC and CAP ID (ppb)" "${td_error}" 0 5000)
truth_record("TDSCDMA Crystal" "Slope" td_slope)
truth_record("TDSCDMA Crystal" "TrueSlope" td_true_slope)
if(NOT td_true_slope STREQUAL "")
    math(EXPR td_slope_tolerance "${td_true_slope} * 3 / 100")
    truth_expect_near("crystal slope" "${td_slope}" "${td_true_slope}" ${td_slope_tolerance})
endif()
foreach(td_pair "InitialDac|Initial value" "CapId|CAP ID")
    string(REPLACE "|" ";" td_pair "${td_pair}")
    list(GET td_pair 0 td_record_key)
    list(GET td_pair 1 td_result_key)
    truth_record("TDSCDMA Crystal" "${td_record_key}" td_held)
    truth_ini_value(result_text "TDSCDMA AFC control" "${td_result_key}" td_text)
    truth_milli("${td_text}" td_filed)
    truth_expect_near("result file ${td_result_key} against NVRAM" "${td_filed}" "${td_held}" 0)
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
            truth_record("${td_section}" "Loss.${td_mode}.${td_subband}" td_loss)
            if(td_loss STREQUAL "")
                break()
            endif()
            math(EXPR td_points "${td_points} + 1")
            truth_record("${td_section}" "TrueLoss.${td_mode}.${td_subband}" td_true)
            truth_expect_near("${td_name} ${td_mode_name} sub-band ${td_subband} loss (1/8 dB)"
                           "${td_loss}" "${td_true}" 1500)
            truth_result_element("TDSCDMA ${td_name} RX loss" "Subband RX loss ${td_mode_name}"
                              ${td_subband} td_filed)
            if(NOT td_filed STREQUAL "")
                math(EXPR td_filed "${td_filed} * 8")
            endif()
            truth_expect_near("result file ${td_name} ${td_mode_name} sub-band ${td_subband} loss"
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
            truth_record("${td_section}" "Power.${td_mode}.${td_point}" td_power)
            if(td_power STREQUAL "")
                continue()
            endif()
            math(EXPR td_points "${td_points} + 1")
            truth_record("${td_section}" "TruePower.${td_mode}.${td_point}" td_true)
            truth_expect_near("${td_name} ${td_mode_name} point ${td_point} power (1/32 dB)"
                           "${td_power}" "${td_true}" 1500)
            truth_record("${td_section}" "Dac.${td_mode}.${td_point}" td_dac)
            truth_result_element("TDSCDMA ${td_name} TPC" "VGA DAC, ${td_mode_name}" ${td_point}
                              td_filed)
            truth_expect_near("result file ${td_name} ${td_mode_name} point ${td_point} DAC"
                           "${td_filed}" "${td_dac}" 0)
            truth_result_element("TDSCDMA ${td_name} TPC" "Power, ${td_mode_name}" ${td_point}
                              td_filed)
            if(NOT td_filed STREQUAL "")
                math(EXPR td_filed "${td_filed} * 32")
            endif()
            truth_expect_near("result file ${td_name} ${td_mode_name} point ${td_point} power"
                           "${td_filed}" "${td_power}" 40)
        endforeach()
    endforeach()
    if(td_points EQUAL 0)
        fail("DUT${dut}: NV band ${td_band}'s Tx DAC record holds no point")
    endif()
    truth_record("${td_section}" "MaxPower" td_max)
    truth_record("${td_section}" "TrueMaxPower" td_true_max)
    truth_expect_near("${td_name} power at the maximum-power DAC (1/32 dB)" "${td_max}"
                   "${td_true_max}" 3200)
    math(EXPR td_band "${td_band} + 1")
endforeach()
