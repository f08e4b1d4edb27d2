# Runs the host program on the sample files and checks what the run left behind: the exit
# status, one log and two CSV reports per DUT, and the lines that show each DUT ran its own
# start through its own instrument connection.
#
#   cmake -DTOOL=<quorcal_run> -DEXAMPLES=<examples folder> -DOUTPUT=<fresh output folder>
#         -DDUTS=<count> [-DLIBRARY_DIR=<folder>] [-DITEMS=<name,...>] [-DCFG=<cfg file>]
#         [-DINI=<ini file>] [-DEXPECT_ITEMS=<class,...>] [-DEXPECT_BANNERS=<item,...>]
#         [-DEXPECT_SECTIONS=<section|...>] [-DTDSCDMA_BANDS=<name|...>]
#         [-DWCDMA_BANDS=<number|...>] [-DC2K_TRUTH=ON]
#         [-DLTE_BANDS=<number|...> [-DLTE_DPD=ON] [-DLTE_CA=ON | -DLTE_CA_V3=ON]
#          [-DLTE_FIRST_DPD=ON] [-DLTE_CIM3=ON] [-DLTE_ET=ON]]
#         [-DEXPECT_EXIT=<status> [-DEXPECT_LOG=<text>] [-DEXPECT_REPORT=<text>]]
#         -P check_sample_run.cmake
#
# With EXPECT_EXIT other than 0 the run is expected to fail: the status, the error status
# printed for each DUT, the log's reason and a text of the DUT's report are checked instead
# of the pass lines.
# EXPECT_ITEMS names the item classes a passing run calibrates, in their order: each DUT's log
# must show each one start and pass before the next starts. EXPECT_SECTIONS names sections
# ("|" between them, as section names hold commas) each DUT's result file must hold.
# EXPECT_BANNERS does what EXPECT_ITEMS does for items that open and close their log with a
# banner ("-------------- <item> start ---..." and, when they pass, "... <item> end ---").
# TDSCDMA_BANDS (the names of the NV bands' result sections, NV band 0 first) asks for the
# TD-SCDMA truth check of check_tdscdma_truth.cmake on every passing DUT: the stand-ins then
# write each phone's record file into <OUTPUT>/phones. WCDMA_BANDS (band numbers) asks for the
# WCDMA truth check of check_wcdma_truth.cmake in the same way, C2K_TRUTH the C2K one of
# check_c2k_truth.cmake, LTE_BANDS (3GPP band numbers) the LTE one of check_lte_truth.cmake
# (with LTE_DPD its DPD part, with LTE_CA the Rx data of first-CA-generation phones, with
# LTE_CA_V3 the route records and Tx route tables of the third CA generation's driver, with
# LTE_FIRST_DPD the DPD of the first command generation, with LTE_CIM3 the CIM3 of each band,
# with LTE_ET the ET of each band's Tx route).

foreach(required TOOL EXAMPLES OUTPUT DUTS)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "check_sample_run: ${required} is not set")
    endif()
endforeach()
if(NOT DEFINED CFG)
    set(CFG "${EXAMPLES}/production_run.cfg")
endif()
if(NOT DEFINED INI)
    set(INI "${EXAMPLES}/initial_values.ini")
endif()
if(NOT DEFINED EXPECT_EXIT)
    set(EXPECT_EXIT 0)
endif()

# The log is appended to, run after run: start from nothing so that no earlier run's lines count.
file(REMOVE_RECURSE "${OUTPUT}")

set(args
    --cfg "${CFG}"
    --ini "${INI}"
    --golden "${EXAMPLES}/golden_calibration_data.ini"
    --log "${OUTPUT}/logs/production.log"
    --result "${OUTPUT}/results/calibration.ini"
    --result-dir "${OUTPUT}/results"
    --duts "${DUTS}")
if(DEFINED LIBRARY_DIR)
    list(APPEND args --library "${LIBRARY_DIR}")
endif()
if(DEFINED ITEMS AND NOT ITEMS STREQUAL "")
    list(APPEND args --item "${ITEMS}")
endif()

set(launcher "")
if(DEFINED TDSCDMA_BANDS OR DEFINED WCDMA_BANDS OR C2K_TRUTH OR DEFINED LTE_BANDS)
    set(records "${OUTPUT}/phones")
    file(MAKE_DIRECTORY "${records}")
    set(launcher "${CMAKE_COMMAND}" -E env "QUORSIM_RECORD_DIR=${records}")
endif()

execute_process(COMMAND ${launcher} "${TOOL}" ${args}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors
                ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)

set(failures "")
macro(fail text)
    list(APPEND failures "${text}")
endmacro()

function(count_lines_starting_with text prefix result)
    string(REPLACE "\r" "" text "${text}")
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(count 0)
    string(LENGTH "${prefix}" length)
    foreach(line IN LISTS lines)
        string(SUBSTRING "${line}" 0 ${length} head)
        if(head STREQUAL prefix)
            math(EXPR count "${count} + 1")
        endif()
    endforeach()
    set(${result} ${count} PARENT_SCOPE)
endfunction()

macro(expect_in text needle what)
    string(FIND "${text}" "${needle}" at)
    if(at EQUAL -1)
        fail("${what}: \"${needle}\" not found")
    endif()
endmacro()

if(NOT status STREQUAL "${EXPECT_EXIT}")
    fail("exit status ${status}, expected ${EXPECT_EXIT}")
endif()

math(EXPR last "${DUTS} - 1")
foreach(dut RANGE 0 ${last})
    if(DUTS GREATER 1)
        set(suffix "_DUT${dut}")
    else()
        set(suffix "")
    endif()
    set(log "${OUTPUT}/logs/production${suffix}.log")
    set(base "${OUTPUT}/results/calibration${suffix}")
    math(EXPR address_key "${dut} + 1")

    if(NOT EXISTS "${log}")
        fail("DUT${dut}: log ${log} missing")
        continue()
    endif()
    file(READ "${log}" log_text)

    if(EXPECT_EXIT EQUAL 0)
        expect_in("${log_text}" "Calibration log file (*.log) path:    ${log}" "DUT${dut} log")
        expect_in("${log_text}" "Calibration result file (*.cal) path: ${base}.ini"
                  "DUT${dut} log")
        expect_in("${log_text}" "Calibration Done." "DUT${dut} log")
        # The instrument's bus traffic reaches the DUT's own log; its identity names the DUT.
        expect_in("${log_text}" "[GPIB] " "DUT${dut} log")
        expect_in("${log_text}" ",DUT${address_key}," "DUT${dut} instrument identity")
        expect_in("${output}" "[DUT${dut}] result 0 (pass)" "DUT${dut} summary")
        if(ITEMS MATCHES "CAL_DATA_DOWNLOAD_CHECK")
            # The check asked the phone and found its calibration data complete before the run
            # ended.
            string(FIND "${log_text}" "Calibration data download check start..." check_start)
            string(FIND "${log_text}" "Calibration Done." check_done)
            if(check_start EQUAL -1)
                fail("DUT${dut}: the calibration-data download check did not start")
            elseif(check_done LESS check_start)
                fail("DUT${dut}: \"Calibration Done.\" before the download check started")
            endif()
            foreach(failure "cddc information" "is incomplete in NVRAM")
                string(FIND "${log_text}" "${failure}" at)
                if(NOT at EQUAL -1)
                    fail("DUT${dut}: the download check failed (\"${failure}\")")
                endif()
            endforeach()
        endif()
        if(DEFINED EXPECT_ITEMS)
            string(REPLACE "," ";" items "${EXPECT_ITEMS}")
            set(searched "${log_text}")
            foreach(item IN LISTS items)
                string(FIND "${searched}" "RunCalibration: start run Class<${item}>" started)
                if(started EQUAL -1)
                    fail("DUT${dut}: ${item} did not start (in its turn)")
                    break()
                endif()
                string(SUBSTRING "${searched}" ${started} -1 searched)
                string(FIND "${searched}"
                       "QUORCalibrationLibrary::ICalibrationInterface::RunCalibration() Success."
                       passed)
                if(passed EQUAL -1)
                    fail("DUT${dut}: ${item} did not pass")
                    break()
                endif()
                string(SUBSTRING "${searched}" ${passed} -1 searched)
            endforeach()
        endif()
        if(DEFINED EXPECT_BANNERS)
            string(REPLACE "," ";" items "${EXPECT_BANNERS}")
            set(searched "${log_text}")
            foreach(item IN LISTS items)
                foreach(banner "-------------- ${item} start ---" "--------------- ${item} end ---")
                    string(FIND "${searched}" "${banner}" at)
                    if(at EQUAL -1)
                        fail("DUT${dut}: \"${banner}\" not found in its turn")
                        break()
                    endif()
                    string(SUBSTRING "${searched}" ${at} -1 searched)
                endforeach()
            endforeach()
        endif()
        if(DEFINED TDSCDMA_BANDS OR DEFINED WCDMA_BANDS OR C2K_TRUTH OR DEFINED LTE_BANDS)
            set(record "${records}/phone${dut}.ini")
            if(NOT EXISTS "${record}" OR NOT EXISTS "${base}.ini")
                fail("DUT${dut}: phone record ${record} or result file ${base}.ini missing")
            else()
                file(READ "${record}" record_text)
                file(READ "${base}.ini" result_text)
                if(DEFINED TDSCDMA_BANDS)
                    include("${CMAKE_CURRENT_LIST_DIR}/check_tdscdma_truth.cmake")
                endif()
                if(DEFINED WCDMA_BANDS)
                    include("${CMAKE_CURRENT_LIST_DIR}/check_wcdma_truth.cmake")
                endif()
                if(C2K_TRUTH)
                    include("${CMAKE_CURRENT_LIST_DIR}/check_c2k_truth.cmake")
                endif()
                if(DEFINED LTE_BANDS)
                    include("${CMAKE_CURRENT_LIST_DIR}/check_lte_truth.cmake")
                endif()
            endif()
        endif()
        if(DEFINED EXPECT_SECTIONS)
            if(NOT EXISTS "${base}.ini")
                fail("DUT${dut}: result file ${base}.ini missing")
            else()
                file(READ "${base}.ini" result_text)
                string(REPLACE "|" ";" sections "${EXPECT_SECTIONS}")
                foreach(section IN LISTS sections)
                    expect_in("${result_text}" "[${section}]" "DUT${dut} result file")
                endforeach()
            endif()
        endif()
        foreach(report "${base}.csv" "${base}_Velmarion.csv")
            if(NOT EXISTS "${report}")
                fail("DUT${dut}: report ${report} missing")
            endif()
        endforeach()
        if(EXISTS "${base}.csv")
            file(READ "${base}.csv" report_text)
            count_lines_starting_with("${report_text}" "[Report Generation Time (" headers)
            if(NOT headers EQUAL 2)
                fail("DUT${dut}: ${base}.csv holds ${headers} generation-time headers, not 2")
            endif()
        endif()
        if(EXISTS "${base}_Velmarion.csv")
            file(READ "${base}_Velmarion.csv" report_text)
            count_lines_starting_with("${report_text}" "[Velmarion Report Generation Time ("
                                      headers)
            if(NOT headers EQUAL 2)
                fail("DUT${dut}: ${base}_Velmarion.csv holds ${headers} headers, not 2")
            endif()
        endif()
    else()
        string(FIND "${log_text}" "Calibration Done." done)
        if(NOT done EQUAL -1)
            fail("DUT${dut}: a failed run logged \"Calibration Done.\"")
        endif()
        expect_in("${output}" "[DUT${dut}] error [" "DUT${dut} error status")
        expect_in("${output}" "[DUT${dut}] result ${EXPECT_EXIT} (FAIL)" "DUT${dut} summary")
        if(DEFINED EXPECT_LOG)
            expect_in("${log_text}" "${EXPECT_LOG}" "DUT${dut} log")
        endif()
        if(DEFINED EXPECT_REPORT)
            if(EXISTS "${base}.csv")
                file(READ "${base}.csv" report_text)
                expect_in("${report_text}" "${EXPECT_REPORT}" "DUT${dut} report")
            else()
                fail("DUT${dut}: report ${base}.csv missing")
            endif()
        endif()
    endif()
endforeach()

if(EXPECT_EXIT EQUAL 0)
    expect_in("${output}" "quorcal_run: ${DUTS} of ${DUTS} DUTs passed" "summary")
endif()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "sample run check failed:\n  ${text}")
endif()
message(STATUS "sample run check passed: ${DUTS} DUT(s), output in ${OUTPUT}")
