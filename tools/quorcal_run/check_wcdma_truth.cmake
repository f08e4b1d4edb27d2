# The WCDMA part of a sample run's check, for one DUT: what its phone holds in NVRAM against
# the phone's truth, both read from the phone record file the stand-ins wrote when the DUT's
# run ended (QUORSIM_RECORD_DIR), against the wanted powers of the run's CFG, and what the
# DUT's result file holds against that NVRAM.
#
# Included by check_sample_run.cmake with, in scope: `dut`, `record_text` (the phone record
# file), `result_text` (the DUT's result file), CFG (the run's CFG file) and WCDMA_BANDS (the
# band numbers, "|" between them). Failures go to `fail`.
#
# The tolerances are the items' own: the two-point crystal fit within 5 ppb and its slope
# within 3 %; a quarter dB of the path-loss records, whose codes round the reading; the Tx
# power item's 0.25 dB; an eighth of a dB and a half of the coupler loss, the code it
# truncates and half a step of the detector. Numbers are compared in thousandths, as the
# record file writes them.

include("${CMAKE_CURRENT_LIST_DIR}/truth_check_macros.cmake")

file(READ "${CFG}" wc_cfg_text)

# The crystal record the WCDMA side shares with the GSM side: on frequency at the written
# DAC, its own slope, and the same values in the result file.
string(FIND "${record_text}" "[GSM Crystal]" wc_found)
if(wc_found EQUAL -1)
    fail("DUT${dut}: the phone holds no crystal record")
endif()
truth_record("GSM Crystal" "ErrorPpb" wc_error)
truth_expect_near("crystal error at the written DAC (ppb)" "${wc_error}" 0 5000)
truth_record("GSM Crystal" "SlopeInverse" wc_slope)
truth_record("GSM Crystal" "TrueSlopeInverse" wc_true_slope)
if(NOT wc_true_slope STREQUAL "")
    math(EXPR wc_slope_tolerance "${wc_true_slope} * 3 / 100")
    truth_expect_near("crystal slope" "${wc_slope}" "${wc_true_slope}" ${wc_slope_tolerance})
endif()
truth_record("GSM Crystal" "InitialDac" wc_dac)
truth_ini_value(result_text "AFC control" "Initial value" wc_text)
truth_milli("${wc_text}" wc_filed)
truth_expect_near("result file initial AFC DAC against NVRAM" "${wc_filed}" "${wc_dac}" 0)
# The result file's slope (Hz per DAC at 900 MHz) is 4096 over the record's inverse.
truth_ini_value(result_text "AFC control" "Slope" wc_text)
truth_milli("${wc_text}" wc_filed)
if(NOT wc_filed STREQUAL "" AND NOT wc_slope STREQUAL "")
    math(EXPR wc_inverse "${wc_slope} / 1000")
    math(EXPR wc_product "${wc_filed} * ${wc_inverse}")
    truth_expect_near("result file slope times the record's inverse" "${wc_product}" 4096000
                      ${wc_inverse})
endif()

set(wc_lna_modes "high;mid;low")
set(wc_wanted_keys "HI;MID;LOW")
string(REPLACE "|" ";" wc_bands "${WCDMA_BANDS}")
foreach(wc_band IN LISTS wc_bands)
    # Rx: every channel of every LNA mode on its truth, on the main path in every temperature
    # row and on the diversity path, and the result file's dB.
    foreach(wc_path 0 1)
        set(wc_section "WCDMA Rx ${wc_band} ${wc_path}")
        string(FIND "${record_text}" "[${wc_section}]" wc_found)
        if(wc_found EQUAL -1)
            fail("DUT${dut}: the phone holds no path-loss record of band ${wc_band} path ${wc_path}")
            continue()
        endif()
        if(wc_path EQUAL 0)
            set(wc_passes 0 1 2 3 4 5 6 7)
            set(wc_result_section "WCDMA BAND${wc_band} RX loss")
        else()
            set(wc_passes diversity)
            set(wc_result_section "WCDMA BAND${wc_band} RXD loss")
        endif()
        set(wc_points 0)
        foreach(wc_pass IN LISTS wc_passes)
            if(wc_pass STREQUAL "diversity")
                set(wc_prefix "")
                set(wc_result_prefix "")
            else()
                set(wc_prefix "Row${wc_pass}.")
                set(wc_result_prefix "Temperature ${wc_pass} ")
            endif()
            foreach(wc_channel RANGE 0 14)
                truth_record("${wc_section}" "${wc_prefix}MaxUarfcn.${wc_channel}" wc_uarfcn)
                if(wc_uarfcn STREQUAL "")
                    break()
                endif()
                truth_result_element("${wc_result_section}" "${wc_result_prefix}Max UARFCN"
                                     ${wc_channel} wc_filed)
                truth_expect_near("result file band ${wc_band} ${wc_prefix}channel ${wc_channel}"
                                  "${wc_filed}" "${wc_uarfcn}" 0)
                foreach(wc_mode RANGE 0 2)
                    list(GET wc_lna_modes ${wc_mode} wc_mode_name)
                    math(EXPR wc_points "${wc_points} + 1")
                    set(wc_what "band ${wc_band} path ${wc_path} ${wc_prefix}${wc_mode_name} mode channel ${wc_channel}")
                    truth_record("${wc_section}" "${wc_prefix}Loss.${wc_mode}.${wc_channel}" wc_loss)
                    truth_record("${wc_section}" "${wc_prefix}TrueLoss.${wc_mode}.${wc_channel}"
                                 wc_true)
                    truth_expect_near("${wc_what} loss (1/4 dB)" "${wc_loss}" "${wc_true}" 1000)
                    truth_result_element("${wc_result_section}"
                                         "${wc_result_prefix}RX loss ${wc_mode_name} mode"
                                         ${wc_channel} wc_filed)
                    if(NOT wc_filed STREQUAL "")
                        math(EXPR wc_filed "${wc_filed} * 4")
                    endif()
                    truth_expect_near("result file ${wc_what} loss" "${wc_filed}" "${wc_loss}" 40)
                endforeach()
            endforeach()
        endforeach()
        if(wc_points EQUAL 0)
            fail("DUT${dut}: band ${wc_band} path ${wc_path}'s path-loss record lists no channel")
        endif()
    endforeach()

    # Tx: every PA control level gives the CFG's wanted power of its PA mode and PRF at the
    # gain it holds, the result file names the same gains, and each PA mode's coupler loss is
    # the true one less the CFG's wanted-power offset.
    set(wc_section "WCDMA Tx ${wc_band}")
    string(FIND "${record_text}" "[${wc_section}]" wc_found)
    if(wc_found EQUAL -1)
        fail("DUT${dut}: the phone holds no Tx records of band ${wc_band}")
        continue()
    endif()
    truth_ini_value(wc_cfg_text "WCDMA TPC table" "BAND${wc_band}_TPC_WANTED_P_OFFSET" wc_text)
    truth_milli("${wc_text}" wc_offset)
    if(wc_offset STREQUAL "")
        set(wc_offset 0)
    endif()
    foreach(wc_level RANGE 0 7)
        truth_record("${wc_section}" "PaMode.${wc_level}" wc_mode)
        truth_record("${wc_section}" "Prf.${wc_level}" wc_prf)
        truth_record("${wc_section}" "TruePower.${wc_level}" wc_power)
        if(wc_mode STREQUAL "" OR wc_prf STREQUAL "")
            fail("DUT${dut}: band ${wc_band} level ${wc_level} missing")
            continue()
        endif()
        math(EXPR wc_mode "${wc_mode} / 1000")
        math(EXPR wc_index "24 - ${wc_prf} / 1000")
        list(GET wc_wanted_keys ${wc_mode} wc_key)
        truth_ini_value(wc_cfg_text "WCDMA TPC table" "BAND${wc_band}_CH_MID_PA_${wc_key}_WANTED_P"
                        wc_text)
        string(REPLACE "," ";" wc_list "${wc_text}")
        list(LENGTH wc_list wc_count)
        if(wc_index LESS 0 OR NOT wc_index LESS wc_count)
            fail("DUT${dut}: band ${wc_band} level ${wc_level}: no wanted power for its PRF")
            continue()
        endif()
        list(GET wc_list ${wc_index} wc_wanted_text)
        truth_milli("${wc_wanted_text}" wc_wanted)
        math(EXPR wc_wanted "${wc_wanted} + ${wc_offset}")
        truth_expect_near("band ${wc_band} level ${wc_level} power (dBm)" "${wc_power}"
                          "${wc_wanted}" 250)
        truth_record("${wc_section}" "Gain.${wc_level}" wc_gain)
        math(EXPR wc_entry "7 - ${wc_level}")
        truth_result_element("WCDMA BAND${wc_band} TPC" "PA OCTLEVEL PMU Level PA Gain" ${wc_entry}
                             wc_filed)
        if(NOT wc_filed STREQUAL "")
            math(EXPR wc_filed "${wc_filed} * 32")
        endif()
        truth_expect_near("result file band ${wc_band} level ${wc_level} gain" "${wc_filed}"
                          "${wc_gain}" 32)
    endforeach()
    foreach(wc_mode RANGE 0 2)
        truth_record("${wc_section}" "Coupler.${wc_mode}" wc_coupler)
        truth_record("${wc_section}" "TrueCoupler.${wc_mode}" wc_true)
        if(NOT wc_true STREQUAL "")
            math(EXPR wc_true "${wc_true} - 8 * ${wc_offset}")
        endif()
        truth_expect_near("band ${wc_band} PA mode ${wc_mode} coupler loss (1/8 dB)"
                          "${wc_coupler}" "${wc_true}" 1500)
    endforeach()
endforeach()
