# The C2K part of a sample run's check, for one multi-mode C2K DUT (a legacy one of the Quassa
# transceiver: check_c2k_legacy_truth.cmake): what its phone holds
# against the phone's truth, both read from the phone record file the stand-ins wrote when the
# DUT's run ended (QUORSIM_RECORD_DIR), and what the DUT's result file holds against that.
#
# Included by check_sample_run.cmake with, in scope: `dut`, `record_text` (the phone record
# file) and `result_text` (the DUT's result file). Failures go to `fail`.
#
# The tolerances are the items' own: the CAP ID search and the two-point DAC fit leave the
# crystal within 5 ppb (its cubic term and the DAC step), its slope inverse within 5 %; the Rx
# gain item's loss is the report less the calibration point, which the quiet bench gives
# within a hundredth of a dB; the result file's losses are the held ones as written; the Tx
# power item's levels as the Tx part below says.

include("${CMAKE_CURRENT_LIST_DIR}/truth_check_macros.cmake")

# A legacy phone of the Quassa transceiver has a check of its own.
string(FIND "${record_text}" "[C2K Legacy Rx " c2k_legacy)
if(NOT c2k_legacy EQUAL -1)
    include("${CMAKE_CURRENT_LIST_DIR}/check_c2k_legacy_truth.cmake")
    return()
endif()

# The crystal: on frequency at the held CAP ID and DAC, its own slope, the CAP ID in the
# result file.
string(FIND "${record_text}" "[C2K Crystal]" c2k_found)
if(c2k_found EQUAL -1)
    fail("DUT${dut}: the phone holds no multi-mode C2K AFC data")
endif()
truth_record("C2K Crystal" "ErrorPpb" c2k_error)
truth_expect_near("crystal error at the held DAC and CAP ID (ppb)" "${c2k_error}" 0 5000)
truth_record("C2K Crystal" "SlopeInverse" c2k_slope)
truth_record("C2K Crystal" "TrueSlopeInverse" c2k_true_slope)
if(NOT c2k_true_slope STREQUAL "")
    math(EXPR c2k_slope_tolerance "${c2k_true_slope} * 5 / 100")
    if(c2k_slope_tolerance LESS 0)
        math(EXPR c2k_slope_tolerance "0 - ${c2k_slope_tolerance}")
    endif()
    truth_expect_near("crystal slope inverse" "${c2k_slope}" "${c2k_true_slope}"
                      ${c2k_slope_tolerance})
endif()
truth_record("C2K Crystal" "CapId" c2k_held)
truth_ini_value(result_text "C2K AFC control" "CapId" c2k_text)
truth_milli("${c2k_text}" c2k_filed)
truth_expect_near("result file CapId against the phone" "${c2k_filed}" "${c2k_held}" 0)

# Rx: every LNA mode the phone has, in both power modes, on the three paths of band class 0.
set(c2k_paths "C2K BC0 RX;C2K BC0 RX DIV;C2K BC0 RX SECOND")
set(c2k_power_modes "High Power;Low Power")
set(c2k_points 0)
foreach(c2k_path RANGE 0 2)
    list(GET c2k_paths ${c2k_path} c2k_path_name)
    foreach(c2k_mode RANGE 0 1)
        list(GET c2k_power_modes ${c2k_mode} c2k_mode_name)
        set(c2k_section "C2K Rx ${c2k_path}.${c2k_mode}")
        foreach(c2k_lna RANGE 0 7)
            foreach(c2k_subband RANGE 0 15)
                truth_record("${c2k_section}" "Loss.${c2k_lna}.${c2k_subband}" c2k_loss)
                if(c2k_loss STREQUAL "")
                    break()
                endif()
                math(EXPR c2k_points "${c2k_points} + 1")
                truth_record("${c2k_section}" "TrueLoss.${c2k_lna}.${c2k_subband}" c2k_true)
                set(c2k_what "${c2k_path_name} ${c2k_mode_name} LNA mode ${c2k_lna}")
                truth_expect_near("${c2k_what} sub-band ${c2k_subband} loss (dB)" "${c2k_loss}"
                                  "${c2k_true}" 10)
                truth_result_element("${c2k_path_name} ${c2k_mode_name}"
                                     "Temperature 4 RX loss mode${c2k_lna}" ${c2k_subband}
                                     c2k_filed)
                truth_expect_near("result file ${c2k_what} sub-band ${c2k_subband} loss"
                                  "${c2k_filed}" "${c2k_loss}" 1)
            endforeach()
        endforeach()
    endforeach()
endforeach()
if(c2k_points EQUAL 0)
    fail("DUT${dut}: the phone holds no Rx calibration record of band class 0")
endif()

# Tx: every PA oct level of both RF modes, sent at its Prf with the PA gain the phone holds,
# puts out its Prf within the search's 0.05 dB, a 1/32 dB of the record and a hundredth; the
# result file holds the gains as the phone does, to the 1/32 dB it rounds them to.
set(c2k_rf_names "1xRTT;EVDO")
foreach(c2k_rf RANGE 0 1)
    list(GET c2k_rf_names ${c2k_rf} c2k_rf_name)
    set(c2k_section "C2K Tx ${c2k_rf}")
    string(FIND "${record_text}" "[${c2k_section}]" c2k_found)
    if(c2k_found EQUAL -1)
        fail("DUT${dut}: the phone holds no ${c2k_rf_name} Tx calibration record")
        continue()
    endif()
    foreach(c2k_level RANGE 0 7)
        truth_record("${c2k_section}" "Prf.${c2k_level}" c2k_prf)
        truth_record("${c2k_section}" "Output.${c2k_level}" c2k_output)
        truth_expect_near("${c2k_rf_name} PA oct level ${c2k_level} output against its Prf (dBm)"
                          "${c2k_output}" "${c2k_prf}" 92)
        truth_record("${c2k_section}" "PaGain.${c2k_level}" c2k_gain)
        truth_result_element("C2K BC0 TX ${c2k_rf_name}" "PA OCTLEVEL PMU Level PA Gain"
                             ${c2k_level} c2k_filed)
        truth_expect_near("result file ${c2k_rf_name} PA oct level ${c2k_level} PA gain"
                          "${c2k_filed}" "${c2k_gain}" 17)
    endforeach()
endforeach()
