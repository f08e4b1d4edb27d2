# The LTE part of a sample run's check, for one DUT: what its phone holds against the phone's
# truth, both read from the phone record file the stand-ins wrote when the DUT's run ended
# (QUORSIM_RECORD_DIR), against the initial values of the run's INI file, and what the DUT's
# result file holds against what the phone holds.
#
# Included by check_sample_run.cmake with, in scope: `dut`, `record_text` (the phone record
# file), `result_text` (the DUT's result file), INI (the run's INI file), LTE_BANDS (the
# 3GPP band numbers, "|" between them), LTE_DPD (ON when the run calibrates DPD) and LTE_CA
# (ON when the phones are of the first CA generation, whose Rx data are route blocks),
# LTE_CA_V3 (ON when the third CA generation's driver calibrated them: route records of each
# power mode and Tx route tables, both of the routes the INI names), LTE_FIRST_DPD (ON when
# the run calibrates DPD of the first command generation), LTE_CIM3 (ON when it calibrates
# CIM3) and LTE_ET (ON when it calibrates ET of the third ET command set).
# Failures go to `fail`.
#
# The tolerances are the items' own, widened by four sigmas of the sample bench's reading
# noise (0.02 dB of power and Rx level, 5 Hz): the CAP ID search and the two-point DAC fit
# leave the crystal within 5 ppb, its slope inverse within 3 %; the Rx gain item's loss is one
# report less the level sent, rounded to the phone's 1/32 dB, so within half a step and the
# noise (0.08 dB) of the truth, three steps; the Tx power item converges on each level's PRF
# within the CFG's 0.25 dB, to which the PA gain's 1/32 dB and the noise add, 0.362 dB; a
# coupler loss is the detector against one measured power, within half a step of the record's
# rounding, half a step of the detector's and the noise, 3.5 steps. The phone calibrates its
# DPD by itself: the result file's PA gains, Tx path compensations and AM and PM points of each
# band's route are those of the phone's DPD model, exactly. Numbers are compared in
# thousandths, as the record file writes them.

include("${CMAKE_CURRENT_LIST_DIR}/truth_check_macros.cmake")

# Each "<record key>=<file key>" pair of `pairs`: the comma list the record holds under the
# record key in `section` is the one the file in the variable `file_text` (the result file or
# the INI) holds under the file key in `result_section`.
macro(lte_expect_lists file_text section result_section pairs)
    foreach(lte_pair IN ITEMS ${pairs})
        string(REPLACE "=" ";" lte_pair "${lte_pair}")
        list(GET lte_pair 0 lte_key)
        list(GET lte_pair 1 lte_result_key)
        truth_ini_value(record_text "${section}" "${lte_key}" lte_true)
        truth_ini_value(${file_text} "${result_section}" "${lte_result_key}" lte_filed)
        string(REPLACE " " "" lte_filed "${lte_filed}")
        if(lte_true STREQUAL "" OR NOT lte_filed STREQUAL lte_true)
            fail("DUT${dut}: band ${lte_band} ${result_section} ${lte_result_key}: \"${lte_filed}\" against the model's \"${lte_true}\"")
        endif()
    endforeach()
endmacro()

# The record and result keys of the AM and PM points of every sub-band (15) and gain number
# (8), appended to the list `out`.
macro(lte_append_am_pm_pairs out)
    foreach(lte_s RANGE 0 14)
        foreach(lte_g RANGE 0 7)
            list(APPEND ${out} "Am.${lte_s}.${lte_g}=Subband${lte_s} AM Gain Num${lte_g}"
                 "Pm.${lte_s}.${lte_g}=Subband${lte_s} PM Gain Num${lte_g}")
        endforeach()
    endforeach()
endmacro()

# The result file's section says its calibration is done.
macro(lte_expect_cal_done result_section)
    truth_ini_value(result_text "${result_section}" "Cal Done" lte_done)
    if(NOT lte_done STREQUAL "1")
        fail("DUT${dut}: ${result_section}: Cal Done \"${lte_done}\"")
    endif()
endmacro()

# Listed DL frequency `f` of a route block the phone holds (Frequency.<f> of `section`) into
# lte_frequency, "" past the list; the result file's element `f` of "DL Frequency" in
# `result_section` must be the same.
macro(lte_block_frequency section result_section route f)
    truth_record("${section}" "Frequency.${f}" lte_frequency)
    if(NOT lte_frequency STREQUAL "")
        truth_result_element("${result_section}" "DL Frequency" ${f} lte_filed)
        truth_expect_near("result file route ${route} frequency ${f}" "${lte_filed}"
                          "${lte_frequency}" 0)
    endif()
endmacro()

# One loss the phone holds (record key Loss.<key> of `section`) on its truth (TrueLoss.<key>)
# within `tolerance` thousandths of 1/32 dB, and element `index` of the result file's dB list
# (`result_key` of `result_section`) that loss; `what` names it in failures.
macro(lte_expect_loss what section key tolerance result_section result_key index)
    truth_record("${section}" "Loss.${key}" lte_loss)
    truth_record("${section}" "TrueLoss.${key}" lte_true)
    truth_expect_near("${what} loss (1/32 dB)" "${lte_loss}" "${lte_true}" ${tolerance})
    truth_result_element("${result_section}" "${result_key}" ${index} lte_filed)
    if(NOT lte_filed STREQUAL "")
        math(EXPR lte_filed "${lte_filed} * 32")
    endif()
    truth_expect_near("result file ${what} loss" "${lte_filed}" "${lte_loss}" 32)
endmacro()

file(READ "${INI}" lte_ini_text)

# The crystal: on frequency at the held CAP ID and DAC, its own slope, and the same values
# in the result file.
string(FIND "${record_text}" "[LTE Crystal]" lte_found)
if(lte_found EQUAL -1)
    fail("DUT${dut}: the phone holds no LTE AFC setting")
else()
    truth_record("LTE Crystal" "ErrorPpb" lte_error)
    truth_expect_near("crystal error at the held DAC and CAP ID (ppb)" "${lte_error}" 0 5000)
    truth_record("LTE Crystal" "SlopeInverse" lte_slope)
    truth_record("LTE Crystal" "TrueSlopeInverse" lte_true_slope)
    if(NOT lte_true_slope STREQUAL "")
        math(EXPR lte_slope_tolerance "${lte_true_slope} * 3 / 100")
        if(lte_slope_tolerance LESS 0)
            math(EXPR lte_slope_tolerance "0 - ${lte_slope_tolerance}")
        endif()
        truth_expect_near("crystal slope inverse" "${lte_slope}" "${lte_true_slope}"
                          ${lte_slope_tolerance})
    endif()
    truth_record("LTE Crystal" "CapId" lte_held)
    truth_ini_value(result_text "LTE Crystal AFC Calibration" "cap_id" lte_text)
    truth_milli("${lte_text}" lte_filed)
    truth_expect_near("result file cap_id against the phone" "${lte_filed}" "${lte_held}" 0)
    truth_record("LTE Crystal" "InitialDac" lte_held)
    truth_ini_value(result_text "LTE AFC CONTROL" "Init afc" lte_text)
    truth_milli("${lte_text}" lte_filed)
    truth_expect_near("result file initial AFC DAC against the phone" "${lte_filed}"
                      "${lte_held}" 0)
    # The result file's slope (Hz per DAC at 900 MHz) is 4096 over the setting's inverse.
    truth_ini_value(result_text "LTE AFC CONTROL" "Slope" lte_text)
    truth_milli("${lte_text}" lte_filed)
    if(NOT lte_filed STREQUAL "" AND NOT lte_slope STREQUAL "")
        math(EXPR lte_inverse "${lte_slope} / 1000")
        math(EXPR lte_product "${lte_filed} * ${lte_inverse}")
        truth_expect_near("result file slope times the setting's inverse" "${lte_product}"
                          4096000 ${lte_inverse})
    endif()
endif()

# The record's section `section` of the route block the phone holds of `route` (the INI's
# route of the band's slot whose sections begin with `slot_section`): it must be there and
# name the band, and the result file must name the same route. Sets lte_section and
# lte_block_found.
macro(lte_find_ca_block slot_section route section)
    set(lte_section "${section}")
    set(lte_block_found FALSE)
    truth_ini_value(result_text "${slot_section} RX loss" "Route" lte_filed)
    string(FIND "${record_text}" "[${lte_section}]" lte_found)
    if("${route}" STREQUAL "" OR lte_found EQUAL -1)
        fail("DUT${dut}: the phone holds no route block of [${slot_section} RX loss] (route \"${route}\")")
    elseif(NOT lte_filed STREQUAL "${route}")
        fail("DUT${dut}: the result file names route \"${lte_filed}\" in [${slot_section} RX loss], the INI ${route}")
    else()
        truth_ini_value(record_text "${lte_section}" "Band" lte_held_band)
        if(NOT lte_held_band STREQUAL lte_band)
            fail("DUT${dut}: route ${route}'s block names band \"${lte_held_band}\", not ${lte_band}")
        endif()
        set(lte_block_found TRUE)
    endif()
endmacro()

# One CA route block of a first-CA phone: the block the phone holds of `route` (the INI's
# route of the band's slot whose sections begin with `slot_section`) names the band, and so
# does the result file; its listed DL frequencies are the result file's, and every LNA mode's
# loss of both paths is on its truth, the result file's dB that loss.
macro(lte_check_ca_route slot_section route)
    lte_find_ca_block("${slot_section}" "${route}" "LTE CA Rx ${route}")
    if(lte_block_found)
        set(lte_points 0)
        foreach(lte_f RANGE 0 14)
            lte_block_frequency("${lte_section}" "${slot_section} RX loss" "${route}" ${lte_f})
            if(lte_frequency STREQUAL "")
                break()
            endif()
            foreach(lte_path 0 1)
                list(GET lte_result_sections ${lte_path} lte_result_name)
                foreach(lte_mode IN LISTS lte_lna_modes)
                    math(EXPR lte_points "${lte_points} + 1")
                    set(lte_what "band ${lte_band} route ${route} path ${lte_path} LNA mode ${lte_mode} frequency ${lte_f}")
                    lte_expect_loss("${lte_what}" "${lte_section}"
                                    "${lte_path}.${lte_mode}.${lte_f}" 3000
                                    "${slot_section} ${lte_result_name}"
                                    "RX loss mode${lte_mode}" ${lte_f})
                endforeach()
            endforeach()
        endforeach()
        if(lte_points EQUAL 0)
            fail("DUT${dut}: route ${route}'s block lists no frequency")
        endif()
    endif()
endmacro()

# The NCCA route block of a first-CA phone, as lte_check_ca_route checks a type-1 block: per
# listed frequency, path, carrier (PCC, SCC) and pair of LNA modes, the loss on its truth and
# the result file's dB that loss.
macro(lte_check_ncca_route slot_section route)
    lte_find_ca_block("${slot_section}" "${route}" "LTE NCCA Rx ${route}")
    if(lte_block_found)
        set(lte_points 0)
        foreach(lte_f RANGE 0 14)
            truth_record("${lte_section}" "Frequency.${lte_f}" lte_frequency)
            if(lte_frequency STREQUAL "")
                break()
            endif()
            foreach(lte_path 0 1)
                list(GET lte_result_sections ${lte_path} lte_result_name)
                foreach(lte_carrier 0 1)
                    list(GET lte_carriers ${lte_carrier} lte_carrier_name)
                    foreach(lte_i IN LISTS lte_lna_modes)
                        foreach(lte_j IN LISTS lte_lna_modes)
                            math(EXPR lte_points "${lte_points} + 1")
                            set(lte_key "${lte_path}.${lte_carrier}.${lte_i}.${lte_j}.${lte_f}")
                            set(lte_what "band ${lte_band} route ${route} ${lte_key}")
                            lte_expect_loss(
                                "${lte_what}" "${lte_section}" "${lte_key}" 3000
                                "${slot_section} ${lte_result_name}"
                                "RX ${lte_carrier_name} loss for mode${lte_i},${lte_j}" ${lte_f})
                        endforeach()
                    endforeach()
                endforeach()
            endforeach()
        endforeach()
        if(lte_points EQUAL 0)
            fail("DUT${dut}: route ${route}'s block lists no frequency")
        endif()
    endif()
endmacro()

set(lte_lna_modes 0 1 2 3 4 5)
set(lte_carriers "pcc;scc")
set(lte_result_sections "RX loss;RXD loss")
set(lte_power_modes "hpm;lpm")
string(REPLACE "|" ";" lte_bands "${LTE_BANDS}")
foreach(lte_band IN LISTS lte_bands)
    if(LTE_CA)
        # Rx on a first-CA phone, for each CA slot the INI lists of the band (the single-band
        # slot, Route CA0, Route CA1 and Route NCCA): the route block the phone holds of the
        # slot's route in the INI names the band, and so does the result file; its listed DL
        # frequencies are the result file's, and every loss of both paths is on its truth, the
        # result file's dB that loss.
        foreach(lte_slot "" " Route CA0" " Route CA1")
            set(lte_slot_section "LTE BAND${lte_band}${lte_slot}")
            truth_ini_value(lte_ini_text "${lte_slot_section} RX loss" "Route" lte_route)
            if(lte_route STREQUAL "" AND NOT lte_slot STREQUAL "")
                continue()
            endif()
            lte_check_ca_route("${lte_slot_section}" "${lte_route}")
        endforeach()
        truth_ini_value(lte_ini_text "LTE BAND${lte_band} Route NCCA RX loss" "Route" lte_route)
        if(NOT lte_route STREQUAL "")
            lte_check_ncca_route("LTE BAND${lte_band} Route NCCA" "${lte_route}")
        endif()
    elseif(LTE_CA_V3)
        # Rx through the third CA generation's driver: the record the phone holds of the route
        # the INI names for the band names the band, and so does the result file; its listed DL
        # frequencies are the result file's, and every loss of both paths, LNA modes 0 to 5,
        # in both power modes is on its truth, the result file's dB that loss. The LPM losses
        # below mode 3 are derived from mode 3's, whose two readings add to their error: six
        # steps.
        truth_ini_value(lte_ini_text "LTE BAND${lte_band} RX loss" "Route" lte_route)
        lte_find_ca_block("LTE BAND${lte_band}" "${lte_route}" "LTE CA V3 Rx ${lte_route}")
        if(lte_block_found)
            set(lte_points 0)
            foreach(lte_f RANGE 0 14)
                lte_block_frequency("${lte_section}" "LTE BAND${lte_band} RX loss"
                                    "${lte_route}" ${lte_f})
                if(lte_frequency STREQUAL "")
                    break()
                endif()
                foreach(lte_path 0 1)
                    list(GET lte_result_sections ${lte_path} lte_result_name)
                    foreach(lte_mode IN LISTS lte_lna_modes)
                        foreach(lte_power 0 1)
                            list(GET lte_power_modes ${lte_power} lte_power_name)
                            math(EXPR lte_points "${lte_points} + 1")
                            set(lte_key "${lte_path}.${lte_mode}.${lte_power}.${lte_f}")
                            set(lte_what "band ${lte_band} route ${lte_route} path ${lte_path} ${lte_power_name} mode ${lte_mode} frequency ${lte_f}")
                            set(lte_tolerance 3000)
                            if(lte_power EQUAL 1 AND lte_mode LESS 3)
                                set(lte_tolerance 6000)
                            endif()
                            lte_expect_loss("${lte_what}" "${lte_section}" "${lte_key}"
                                            ${lte_tolerance}
                                            "LTE BAND${lte_band} ${lte_result_name}"
                                            "RX loss ${lte_power_name} mode${lte_mode}" ${lte_f})
                        endforeach()
                    endforeach()
                endforeach()
            endforeach()
            if(lte_points EQUAL 0)
                fail("DUT${dut}: route ${lte_route}'s record lists no frequency")
            endif()
        endif()
    else()
        # Rx: every listed DL frequency of both paths in every LNA mode on its truth, and the
        # result file's dB of the phone's temperature row.
        set(lte_section "LTE Rx ${lte_band}")
        string(FIND "${record_text}" "[${lte_section}]" lte_found)
        if(lte_found EQUAL -1)
            fail("DUT${dut}: the phone holds no path-loss block of band ${lte_band}")
        else()
            truth_ini_value(record_text "${lte_section}" "Row" lte_row)
            foreach(lte_path 0 1)
                list(GET lte_result_sections ${lte_path} lte_result_name)
                set(lte_result_section "LTE BAND${lte_band} ${lte_result_name}")
                set(lte_points 0)
                foreach(lte_f RANGE 0 14)
                    truth_record("${lte_section}" "Frequency.${lte_path}.${lte_f}" lte_frequency)
                    if(lte_frequency STREQUAL "")
                        break()
                    endif()
                    truth_result_element("${lte_result_section}" "DL Frequency" ${lte_f} lte_filed)
                    truth_expect_near("result file band ${lte_band} path ${lte_path} frequency ${lte_f}"
                                      "${lte_filed}" "${lte_frequency}" 0)
                    foreach(lte_mode IN LISTS lte_lna_modes)
                        math(EXPR lte_points "${lte_points} + 1")
                        set(lte_what "band ${lte_band} path ${lte_path} LNA mode ${lte_mode} frequency ${lte_f}")
                        lte_expect_loss("${lte_what}" "${lte_section}"
                                        "${lte_path}.${lte_mode}.${lte_f}" 3000
                                        "${lte_result_section}"
                                        "Temperature ${lte_row} RX loss mode${lte_mode}" ${lte_f})
                    endforeach()
                endforeach()
                if(lte_points EQUAL 0)
                    fail("DUT${dut}: band ${lte_band} path ${lte_path}'s path-loss block lists no frequency")
                endif()
            endforeach()
        endif()
    endif()

    # Tx of the normal path and, when the INI has their TPC sections, of the HRM and
    # filter-mode paths: every PA
    # control level of the INI's table, sent at its PRF with the PA gain the phone holds on the
    # path, puts out that PRF; the result file names the same gains; each PA mode's coupler
    # loss is the true one.
    foreach(lte_form "" "HRM " "FILTER MODE ")
        string(FIND "${lte_ini_text}" "[LTE BAND${lte_band} ${lte_form}TPC]" lte_found)
        if(NOT lte_form STREQUAL "" AND lte_found EQUAL -1)
            continue()
        endif()
        set(lte_section "LTE ${lte_form}Tx ${lte_band}")
        if(LTE_CA_V3)
            # The route table of the route the INI names for the band's normal path.
            truth_ini_value(lte_ini_text "LTE BAND${lte_band} TPC" "Route" lte_route)
            set(lte_section "LTE Route Tx ${lte_route}")
            truth_ini_value(record_text "${lte_section}" "Band" lte_held_band)
            truth_ini_value(result_text "LTE BAND${lte_band} TPC" "Route" lte_filed)
            if(NOT lte_held_band STREQUAL lte_band OR NOT lte_filed STREQUAL lte_route)
                fail("DUT${dut}: band ${lte_band}'s Tx route ${lte_route}: the phone's table names band \"${lte_held_band}\", the result file route \"${lte_filed}\"")
            endif()
        endif()
        string(FIND "${record_text}" "[${lte_section}]" lte_found)
        if(lte_found EQUAL -1)
            fail("DUT${dut}: the phone holds no ${lte_form}TPC record of band ${lte_band}")
            continue()
        endif()
        truth_ini_value(lte_ini_text "LTE BAND${lte_band} ${lte_form}TPC" "Pa control level" lte_levels)
        truth_ini_value(lte_ini_text "LTE BAND${lte_band} ${lte_form}TPC" "Pa control prf" lte_prf_text)
        string(REPLACE "," ";" lte_prfs "${lte_prf_text}")
        if(lte_levels STREQUAL "" OR lte_levels LESS 1)
            fail("DUT${dut}: the INI file lists no PA control level of band ${lte_band}")
            continue()
        endif()
        math(EXPR lte_last "${lte_levels} - 1")
        foreach(lte_level RANGE 0 ${lte_last})
            list(GET lte_prfs ${lte_level} lte_wanted_text)
            truth_milli("${lte_wanted_text}" lte_wanted)
            truth_record("${lte_section}" "Prf.${lte_level}" lte_prf)
            truth_expect_near("band ${lte_band} level ${lte_level} PRF against the INI" "${lte_prf}"
                              "${lte_wanted}" 0)
            truth_record("${lte_section}" "Output.${lte_level}" lte_output)
            truth_expect_near("band ${lte_band} level ${lte_level} output against its PRF (dBm)"
                              "${lte_output}" "${lte_wanted}" 362)
            truth_record("${lte_section}" "PaGain.${lte_level}" lte_gain)
            truth_result_element("LTE BAND${lte_band} ${lte_form}TPC" "Pa control pa gain" ${lte_level}
                                 lte_filed)
            if(NOT lte_filed STREQUAL "")
                math(EXPR lte_filed "${lte_filed} * 32")
            endif()
            truth_expect_near("result file band ${lte_band} level ${lte_level} PA gain"
                              "${lte_filed}" "${lte_gain}" 32)
        endforeach()
        set(lte_couplers 0)
        foreach(lte_mode RANGE 0 2)
            truth_record("${lte_section}" "Coupler.${lte_mode}" lte_coupler)
            if(lte_coupler STREQUAL "")
                continue()
            endif()
            math(EXPR lte_couplers "${lte_couplers} + 1")
            truth_record("${lte_section}" "TrueCoupler.${lte_mode}" lte_true)
            truth_expect_near("band ${lte_band} PA mode ${lte_mode} coupler loss (1/32 dB)"
                              "${lte_coupler}" "${lte_true}" 3500)
        endforeach()
        if(lte_couplers EQUAL 0)
            fail("DUT${dut}: band ${lte_band}'s TPC record holds no coupler loss")
        endif()
    endforeach()
endforeach()

# DPD: each band's DPD section of the result file names the route the phone calibrated and
# holds the results its DPD model gives.
if(LTE_DPD)
    foreach(lte_band IN LISTS lte_bands)
        set(lte_section "LTE DPD ${lte_band}")
        set(lte_result_section "LTE BAND${lte_band} DPD")
        string(FIND "${record_text}" "[${lte_section}]" lte_found)
        if(lte_found EQUAL -1)
            fail("DUT${dut}: the phone holds no DPD PA control record of band ${lte_band}")
            continue()
        endif()
        truth_ini_value(record_text "${lte_section}" "Route" lte_route)
        truth_ini_value(result_text "${lte_result_section}" "Route" lte_filed)
        truth_ini_value(result_text "${lte_result_section}" "Cal done" lte_done)
        if(NOT lte_filed STREQUAL lte_route OR NOT lte_done STREQUAL "1")
            fail("DUT${dut}: band ${lte_band} DPD: route \"${lte_filed}\" (the phone's ${lte_route}), Cal done \"${lte_done}\"")
        endif()
        foreach(lte_level RANGE 0 7)
            truth_record("${lte_section}" "PaGain.${lte_level}" lte_gain)
            truth_result_element("${lte_result_section}" "Pa control pa gain" ${lte_level}
                                 lte_filed)
            if(NOT lte_filed STREQUAL "")
                math(EXPR lte_filed "${lte_filed} * 32")
            endif()
            truth_expect_near("band ${lte_band} DPD level ${lte_level} PA gain (1/32 dB)"
                              "${lte_filed}" "${lte_gain}" 0)
        endforeach()
        set(lte_lists "TxPathCompensation=Tx path compensation")
        lte_append_am_pm_pairs(lte_lists)
        lte_expect_lists(result_text "${lte_section}" "${lte_result_section}" "${lte_lists}")
    endforeach()
endif()

# DPD of the first command generation, per band on its normal path and, where the INI has
# their sections, its HRM and filter-mode paths: the PA profile was started at the CFG's APT reference channel,
# and the result file's profile PA gains, Tx path compensations and Cal done are what the
# phone's model gives there; its DPD sub-bands are the INI's, and the result file's AM and PM
# points and Tx path compensations those of the model, exactly. The record's PA profile
# section `pa_section` goes against the result file's `pa_result`, its DPD sub-band section
# `fac_section` against `fac_result`.
macro(lte_check_first_dpd pa_section pa_result fac_section fac_result)
    set(lte_section "${pa_section}")
    set(lte_result_section "${pa_result}")
    string(FIND "${record_text}" "[${lte_section}]" lte_found)
    if(lte_found EQUAL -1)
        fail("DUT${dut}: the phone holds no calibrated DPD PA profile of band ${lte_band} ([${pa_section}])")
    else()
        truth_ini_value(lte_cfg_text "LTE DPD" "BAND${lte_band}_DPD_APT_REF_CHANNEL" lte_wanted)
        truth_ini_value(record_text "${lte_section}" "AptChannel" lte_channel)
        if(lte_wanted STREQUAL "" OR NOT lte_channel STREQUAL lte_wanted)
            fail("DUT${dut}: band ${lte_band}'s DPD PA profile started at \"${lte_channel}\", the CFG's APT channel \"${lte_wanted}\"")
        endif()
        truth_ini_value(record_text "${lte_section}" "PaGain" lte_gains)
        string(REPLACE "," ";" lte_gains "${lte_gains}")
        set(lte_level 0)
        foreach(lte_gain IN LISTS lte_gains)
            truth_result_element("${lte_result_section}" "Pa control pa gain" ${lte_level}
                                 lte_filed)
            if(NOT lte_filed STREQUAL "")
                math(EXPR lte_filed "${lte_filed} * 32")
            endif()
            truth_expect_near("band ${lte_band} DPD PA level ${lte_level} PA gain (1/32 dB)"
                              "${lte_filed}" "${lte_gain}000" 32)
            math(EXPR lte_level "${lte_level} + 1")
        endforeach()
        set(lte_lists "TxPathCompensation=Tx path compensation")
        lte_expect_lists(result_text "${lte_section}" "${lte_result_section}" "${lte_lists}")
        lte_expect_cal_done("${lte_result_section}")
    endif()

    set(lte_section "${fac_section}")
    set(lte_result_section "${fac_result}")
    string(FIND "${record_text}" "[${lte_section}]" lte_found)
    if(lte_found EQUAL -1)
        fail("DUT${dut}: the phone holds no calibrated DPD sub-bands of band ${lte_band} ([${fac_section}])")
    else()
        truth_ini_value(lte_ini_text "${lte_result_section}" "Subband Frequency" lte_wanted)
        truth_ini_value(record_text "${lte_section}" "Subbands" lte_held)
        string(REPLACE " " "" lte_wanted "${lte_wanted}")
        if(NOT lte_held STREQUAL lte_wanted)
            fail("DUT${dut}: band ${lte_band}'s DPD sub-bands \"${lte_held}\", the INI's \"${lte_wanted}\"")
        endif()
        set(lte_lists "Subbands=Subband Frequency" "TxPathCompensation=Tx path compensation")
        lte_append_am_pm_pairs(lte_lists)
        lte_expect_lists(result_text "${lte_section}" "${lte_result_section}" "${lte_lists}")
        lte_expect_cal_done("${lte_result_section}")
    endif()
endmacro()

if(LTE_FIRST_DPD)
    file(READ "${CFG}" lte_cfg_text)
    foreach(lte_band IN LISTS lte_bands)
        lte_check_first_dpd("LTE DPD PA ${lte_band}" "LTE BAND${lte_band} DPD PA"
                            "LTE DPD FAC ${lte_band}" "LTE BAND${lte_band} DPD")
        # The HRM and filter-mode paths where the INI has their sections.
        string(FIND "${lte_ini_text}" "[LTE BAND${lte_band} DPD PA HRM]" lte_found)
        if(NOT lte_found EQUAL -1)
            lte_check_first_dpd("LTE DPD PA HRM ${lte_band}" "LTE BAND${lte_band} DPD PA HRM"
                                "LTE DPD FAC HRM ${lte_band}" "LTE BAND${lte_band} HRM DPD")
        endif()
        string(FIND "${lte_ini_text}" "[LTE BAND${lte_band} DPD PA FILTER MODE]" lte_found)
        if(NOT lte_found EQUAL -1)
            lte_check_first_dpd(
                "LTE DPD PA FILTER MODE ${lte_band}" "LTE BAND${lte_band} DPD PA FILTER MODE"
                "LTE DPD FAC FILTER MODE ${lte_band}" "LTE BAND${lte_band} DPD FILTER MODE")
        endif()
    endforeach()
endif()

# CIM3, per band: the phone holds the INI's sub-band frequencies and measurement offsets, and
# the result file's copies of them and its gain table (every sub-band's 60 entries of four
# values) are what the phone's own calibration gives from them, exactly. The two sections are
# cut out once, as the gain table is large.
macro(lte_section_of text section out)
    set(${out} "")
    string(FIND "${${text}}" "[${section}]" lte_s_at)
    if(NOT lte_s_at EQUAL -1)
        string(SUBSTRING "${${text}}" ${lte_s_at} -1 ${out})
        string(FIND "${${out}}" "\n[" lte_s_end)
        if(NOT lte_s_end EQUAL -1)
            string(SUBSTRING "${${out}}" 0 ${lte_s_end} ${out})
        endif()
    endif()
endmacro()

if(LTE_CIM3)
    foreach(lte_band IN LISTS lte_bands)
        set(lte_section "LTE CIM3 ${lte_band}")
        set(lte_result_section "LTE BAND${lte_band} CIM3")
        lte_section_of(record_text "${lte_section}" lte_record_part)
        lte_section_of(result_text "${lte_result_section}" lte_result_part)
        if(lte_record_part STREQUAL "")
            fail("DUT${dut}: the phone holds no calibrated CIM3 of band ${lte_band}")
            continue()
        endif()
        foreach(lte_pair "Subbands=Subband Frequency" "MeasurementOffsets=Measurement Offset")
            string(REPLACE "=" ";" lte_pair "${lte_pair}")
            list(GET lte_pair 0 lte_key)
            list(GET lte_pair 1 lte_result_key)
            truth_ini_value(lte_ini_text "${lte_result_section}" "${lte_result_key}" lte_wanted)
            truth_ini_value(lte_record_part "${lte_section}" "${lte_key}" lte_held)
            truth_ini_value(lte_result_part "${lte_result_section}" "${lte_result_key}"
                            lte_filed)
            string(REPLACE " " "" lte_wanted "${lte_wanted}")
            string(REPLACE " " "" lte_filed "${lte_filed}")
            if(lte_held STREQUAL "" OR NOT lte_held STREQUAL lte_wanted
               OR NOT lte_filed STREQUAL lte_held)
                fail("DUT${dut}: band ${lte_band} CIM3 ${lte_result_key}: the phone holds \"${lte_held}\", the INI gives \"${lte_wanted}\", the result file \"${lte_filed}\"")
            endif()
        endforeach()
        # Both files list the gains in sub-band and entry order: one comparison of the two
        # lists, key by key only when they differ.
        foreach(lte_part lte_record_part lte_result_part)
            string(REPLACE " " "" ${lte_part}_flat "${${lte_part}}")
            string(REPLACE "\r" "" ${lte_part}_flat "${${lte_part}_flat}")
        endforeach()
        string(REGEX MATCHALL "\nGain\\.[0-9]+\\.[0-9]+=[^\n]*" lte_true_gains
               "${lte_record_part_flat}")
        string(REGEX MATCHALL "\nSubband[0-9]+GainNum[0-9]+=[^\n]*" lte_filed_gains
               "${lte_result_part_flat}")
        string(REGEX REPLACE "\nGain\\.([0-9]+)\\.([0-9]+)=" "\\1.\\2=" lte_true_gains
               "${lte_true_gains}")
        string(REGEX REPLACE "\nSubband([0-9]+)GainNum([0-9]+)=" "\\1.\\2=" lte_filed_gains
               "${lte_filed_gains}")
        list(LENGTH lte_true_gains lte_gain_count)
        if(lte_gain_count EQUAL 900 AND lte_filed_gains STREQUAL lte_true_gains)
            continue()
        endif()
        set(lte_mismatches 0)
        foreach(lte_s RANGE 0 14)
            foreach(lte_n RANGE 0 59)
                truth_ini_value(lte_record_part "${lte_section}" "Gain.${lte_s}.${lte_n}"
                                lte_true)
                truth_ini_value(lte_result_part "${lte_result_section}"
                                "Subband${lte_s} Gain Num${lte_n}" lte_filed)
                string(REPLACE " " "" lte_filed "${lte_filed}")
                if(lte_true STREQUAL "" OR NOT lte_filed STREQUAL lte_true)
                    math(EXPR lte_mismatches "${lte_mismatches} + 1")
                    if(lte_mismatches LESS 4)
                        fail("DUT${dut}: band ${lte_band} CIM3 sub-band ${lte_s} gain ${lte_n}: \"${lte_filed}\" against the phone's \"${lte_true}\"")
                    endif()
                endif()
            endforeach()
        endforeach()
        if(lte_mismatches GREATER 3)
            fail("DUT${dut}: band ${lte_band} CIM3: ${lte_mismatches} gains differ in all")
        endif()
    endforeach()
endif()

# ET of the third command set, per band on its plain path: the phone holds the start values of
# the band's ET section of the INI for the route that section names, and the result file's ET
# section names that route and holds what the phone's own ET calibration gives there, exactly;
# each sub-band's Pout max is the route PA's true saturation less 0.1 dB a sub-band, within the
# half step of the phone's 1/32 dB.
if(LTE_ET)
    foreach(lte_band IN LISTS lte_bands)
        set(lte_result_section "LTE BAND${lte_band} ET")
        truth_ini_value(lte_ini_text "${lte_result_section}" "Route" lte_route)
        set(lte_section "LTE ET V3 Route ${lte_route} Path 0")
        string(FIND "${record_text}" "[${lte_section}]" lte_found)
        if(lte_route STREQUAL "" OR lte_found EQUAL -1)
            fail("DUT${dut}: the phone holds no ET calibration of band ${lte_band}'s route \"${lte_route}\"")
            continue()
        endif()
        truth_ini_value(record_text "${lte_section}" "Band" lte_held_band)
        truth_ini_value(result_text "${lte_result_section}" "Route" lte_filed)
        truth_ini_value(result_text "${lte_result_section}" "path_select" lte_path)
        truth_ini_value(result_text "${lte_result_section}" "EtCalDoneFlag" lte_done)
        if(NOT lte_held_band STREQUAL lte_band OR NOT lte_filed STREQUAL lte_route
           OR NOT lte_path STREQUAL "0" OR NOT lte_done STREQUAL "1")
            fail("DUT${dut}: band ${lte_band} ET: the phone's entry names band \"${lte_held_band}\"; the result file route \"${lte_filed}\" (the INI's ${lte_route}), path \"${lte_path}\", EtCalDoneFlag \"${lte_done}\"")
        endif()
        lte_expect_lists(lte_ini_text "${lte_section}" "${lte_result_section}"
                         "GainComp0=GainComp_dB_0;TxGainIdx=Tx_gain_idx;EtkAlgorithm=ETK_algorithm")
        set(lte_lists "PoutMax=Pout_max" "GainCompDb=GainComp_dB" "GainComp0=GainComp_dB_0"
                      "TxGainIdx=Tx_gain_idx")
        foreach(lte_s RANGE 0 7)
            list(APPEND lte_lists "VinVpaLut.${lte_s}=Subband${lte_s}_VinVpaLut"
                 "VinPmLut.${lte_s}=Subband${lte_s}_VinPmLut"
                 "VinAmLut.${lte_s}=Subband${lte_s}_VinAmLut")
        endforeach()
        lte_expect_lists(result_text "${lte_section}" "${lte_result_section}" "${lte_lists}")
        truth_record("${lte_section}" "SaturationDbm" lte_saturation)
        foreach(lte_s RANGE 0 7)
            truth_result_element("${lte_result_section}" "Pout_max" ${lte_s} lte_filed)
            set(lte_wanted "")
            if(NOT lte_filed STREQUAL "" AND NOT lte_saturation STREQUAL "")
                math(EXPR lte_filed "${lte_filed} / 32")
                math(EXPR lte_wanted "${lte_saturation} - 100 * ${lte_s}")
            endif()
            truth_expect_near("band ${lte_band} ET sub-band ${lte_s} Pout max against the PA's saturation (dBm)"
                              "${lte_filed}" "${lte_wanted}" 16)
        endforeach()
    endforeach()
endif()
