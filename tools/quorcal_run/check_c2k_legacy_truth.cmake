# The C2K part of a sample run's check for one legacy DUT of the Quassa transceiver: what its
# phone holds against the phone's truth, both read from the phone record file the stand-ins
# wrote when the DUT's run ended (QUORSIM_RECORD_DIR), and what the DUT's result file holds
# against that.
#
# Included by check_c2k_truth.cmake with, in scope: `dut`, `record_text` (the phone record
# file) and `result_text` (the DUT's result file). Failures go to `fail`.
#
# The tolerances: the sweep's loss is the instrument's downlink less the phone's report, which
# the quiet bench gives within a hundredth of a dB of the truth at the gain state's input; the
# result file shows each loss at the nearest 1/32 dB; the sweep corrects each PA section's gain
# once by the miss it measured on the mid channel, which leaves its output within the CFG's
# 0.05 dB gain tolerance where the PA starts to compress; the result file holds the gains with
# five decimals.

include("${CMAKE_CURRENT_LIST_DIR}/truth_check_macros.cmake")

# Rx: every LNA mode of both power modes, on the main, diversity and SHDR paths of band
# class 0.
set(c2k_paths "C2K BC0 RX;C2K BC0 RX DIV;C2K BC0 RX SHDR")
set(c2k_power_modes "High Power;Low Power")
set(c2k_points 0)
foreach(c2k_path RANGE 0 2)
    list(GET c2k_paths ${c2k_path} c2k_path_name)
    foreach(c2k_mode RANGE 0 1)
        list(GET c2k_power_modes ${c2k_mode} c2k_mode_name)
        set(c2k_section "C2K Legacy Rx ${c2k_path}.${c2k_mode}")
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
                                  "${c2k_filed}" "${c2k_loss}" 17)
            endforeach()
        endforeach()
    endforeach()
endforeach()
if(c2k_points EQUAL 0)
    fail("DUT${dut}: the phone holds no Quassa path-loss record of band class 0")
endif()

# Tx: every PA section, sent at its Prf with the PA gain the phone holds, on the mid channel.
string(FIND "${record_text}" "[C2K Legacy Tx]" c2k_found)
if(c2k_found EQUAL -1)
    fail("DUT${dut}: the phone holds no Quassa PA control record of band class 0")
else()
    foreach(c2k_section RANGE 0 7)
        truth_record("C2K Legacy Tx" "Prf.${c2k_section}" c2k_prf)
        truth_record("C2K Legacy Tx" "Output.${c2k_section}" c2k_output)
        truth_expect_near("PA section ${c2k_section} output against its Prf (dBm)"
                          "${c2k_output}" "${c2k_prf}" 50)
        truth_record("C2K Legacy Tx" "PaGain.${c2k_section}" c2k_gain)
        truth_result_element("C2K BC0 TX EVDO" "PA OCTLEVEL PMU Level PA Gain" ${c2k_section}
                             c2k_filed)
        truth_expect_near("result file PA section ${c2k_section} PA gain" "${c2k_filed}"
                          "${c2k_gain}" 2)
    endforeach()
endif()
