// One search stage of a band: every candidate applied on the phone and measured, the optimum
// per group chosen (and re-checked for de-sense when the run asks), then written back: the
// chosen ETM and PA-bias candidates as update tables, the GC optimum as the phone's full GC
// tables into the band's blocks and the INI file.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"
#include "lab/smart/smart_char_report_columns.h"

namespace QUORCalibrationLibrary {

using et_tuning::EtLabKpiResult;
using et_tuning::EtLabOptResult;
using et_tuning::kNoCandidate;

namespace {

// Time limit in milliseconds for each of the three calls that hand the optimum to the phone.
constexpr uint32_t kResultTimeoutMs = 10000;
// Stands in for a group's candidate count in the GC stage, where the number of trials is the same
// for all groups. Trial numbers are 16-bit and stay below m_gcTrialNumber, so they reach 65534 at
// most and the test against this count lets each one through.
constexpr uint16_t kEveryTrial = 65535;

// Column titles of the KPI rows, without the leading ones that KpiHeader() adds. The rows come
// from FormatKpiResultRow(), so a column added, removed or moved here needs the same change there.
const char* const kKpiColumns =
    "GroupIdx, SubGroupIdx, Test Case, Band, Comp Route, FEBW, Num CC, UL_BW_CC0(MHz), "
    "UL_BW_CC1(MHz), UL_CC0_SCS(KHz), UL_CC1_SCS(KHz), UL_Freq_CC0(1KHz), UL_Freq_CC1(1KHz), "
    "UL_Power_CC0(dBm), UL_Power_CC1(dBm), MPR, UL_CC0_RB_Offset, UL_CC0_RB_Length, "
    "UL_CC1_RB_Offset, UL_CC1_RB_Length, UL_MCS_Mode, Pwr(dBm), EUTRA_L(dBc), EUTRA_R(dBc), "
    "UTRA1_L(dBc), UTRA1_R(dBc), UTRA2_L(dBc), UTRA2_R(dBc), EUTRA_WC_Margin(dBc), "
    "UTRA1_WC_Margin(dBc), UTRA2_WC_Margin(dBc), SEM1_L(dBm), SEM1_R(dBm), SEM2_L(dBm), "
    "SEM2_R(dBm), SEM3_L(dBm), SEM3_R(dBm), SEM4_L(dBm), SEM4_R(dBm), SEM_WC_Margin(dB), "
    "Spur_L(dBm), Spur_R(dBm), Spur_WC_Margin(dB), EVM_rms(%), Current(mA), DL_Freq_CC0(1KHz), "
    "0dBm SensLvl, 0dBm BER(%), Pmax SensLvl, Pmax BER(%), De-sense(dB), Power P/F, ACLR P/F, "
    "SEM P/F, SPUR P/F, EVM P/F, Current P/F, TxD P/F";

// The GC stage has one more column, GC, right after the candidate number.
std::string KpiHeader(uint32_t stage) {
    return std::string(stage == 2 ? "Candidate, GC, " : "Candidate, ") + kKpiColumns;
}

// Builds one report line. The buffer holds 511 characters and the terminator; a longer line is cut
// there without notice. The arguments go through C varargs, so a std::string must be passed with
// c_str().
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

// Runs one stage from start to end: 0 tunes the ETM bias, 1 the PA bias and 2 the GC. It measures
// all candidates, lets DetermineResult() choose, re-checks the choice for de-sense if asked, and
// returns what the stage's write-back returns. The bandIndex is used unchecked and must be a valid
// position in m_bandInfo.
bool CMmrfEtLabTuningV7::RunEtTuning(uint32_t bandIndex, uint32_t stage) {
    const uint32_t id = GetHandleId();
    if (stage >= static_cast<uint32_t>(kEtLabStages)) {
        FailLogged(3000, "", "Invalid parameter: stage(%d), should be 0 ~ %d",
                   static_cast<int>(stage), 2);
    }
    const EtLabBandInfo& band = m_bandInfo[bandIndex];
    Log(id, "CMmrfEtLabTuningV7::RunEtTuning() band: %d, %s", band.band, kEtLabStageNames[stage]);
    // The outer loop has to reach the longest candidate list of the band. With bandwidths of 4 and
    // 6 candidates it makes 6 rounds, and RunCandidate() leaves out the groups that have no
    // candidate 4 or 5. The GC stage has a fixed number of trials instead.
    uint16_t maxCandidate = 0;
    if (stage == 2) {
        maxCandidate = m_gcTrialNumber;
    } else {
        for (const EtLabBandRouteInfo& route : band.routes) {
            for (const EtLabBwInfo& bw : route.bwInfos) {
                maxCandidate =
                    std::max(maxCandidate, stage == 0 ? bw.etmCandidateNum : bw.paCandidateNum);
            }
        }
    }
    Log(id, "maxCandidate = %d", maxCandidate);
    const std::string kpiSection = "[" + m_ratName + " " + kEtLabStageNames[stage] + " RF KPI]";
    const std::string desenseSection =
        "[" + m_ratName + " " + kEtLabStageNames[stage] + " De-sense]";
    Owner().AddReportLine(kpiSection, KpiHeader(stage));
    Owner().AddReportLine(desenseSection, kSmartDesenseHeader);
    // The optimum records hold positions in this list. It is emptied before the first candidate
    // and has to keep its order until the write-back has read it.
    m_kpiResults.clear();
    // With de-sense optimization on, this pass leaves out the slow-to-narrow de-sense part and the
    // re-check below does it for the passed candidates only; with it off, de-sense is measured
    // here along with the transmit tests.
    for (uint16_t c = 0; c < maxCandidate; ++c) {
        // A failing candidate is sorted out by the decision.
        RunCandidate(bandIndex, stage, c, maxCandidate, 1, m_desenseOptimize != 0 ? 0 : 1);
    }
    // Must come before the re-check, which walks the passed candidates stored in the records that
    // this call creates.
    DetermineResult(band.band, stage);
    if (m_desenseOptimize != 0) {
        Log(id, "==== RX desense optimize search ====");
        for (auto& [subGroup, records] : m_optResults) {
            for (EtLabOptResult& record : records) {
                // A record without the mark needs no de-sense check and keeps the candidate the
                // decision gave it.
                if (record.desenseMark == 0) {
                    continue;
                }
                // RunCandidate() compares each sub-case with these two members during the
                // re-check, so they must name the record's group before the first candidate is
                // started.
                m_desenseGroupIdx = record.groupIdx;
                m_desenseSubGroupIdx = subGroup;
                Owner().AddReportLine(desenseSection, Format("GroupIdx, 0x%X, SubGroupIdx, 0x%X",
                                                             record.groupIdx, subGroup));
                bool found = false;
                // Tries the passed candidates in their stored order and stops at the first that
                // also passes de-sense. With candidates 5, 2 and 7, where 5 fails and 2 passes, 2
                // becomes the optimum and 7 is not started. The arguments 0 and 1 switch the
                // transmit tests off and de-sense on.
                for (const et_tuning::EtLabCandidateScore& score : record.passedCandidates) {
                    if (RunCandidate(bandIndex, stage, static_cast<uint16_t>(score.candidateIdx),
                                     maxCandidate, 0, 1)) {
                        // The result positions move together with the candidate. Otherwise the
                        // reports, and in the GC stage the update table too, would go on using the
                        // trials of the earlier choice.
                        record.optCandidate = score.candidateIdx;
                        record.optResultIdxLast = score.resultIdxLast;
                        record.optResultIdxFirst = score.resultIdxFirst;
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    // Only the candidate is withdrawn. The result positions stay, so that the FAIL
                    // rows can still look up the group's LUT, block and sub-band.
                    record.optCandidate = kNoCandidate;
                    Owner().AddReportLine(desenseSection, "RX De-sense FAIL");
                }
            }
        }
    }
    if (stage == 0) {
        return SetEtmBiasTuningResult(bandIndex);
    }
    if (stage == 1) {
        return SetPaBiasTuningResult(bandIndex);
    }
    return SetGcTuningResult(bandIndex);
}

// Starts one candidate on the phone and then measures the sub-cases it applies to. True means that
// no measured sub-case failed, which includes the case that none was measured. The runTx and
// runDesense switches are handed on to RfKpiTest(); runDesense also takes part in the group filter
// below.
bool CMmrfEtLabTuningV7::RunCandidate(uint32_t bandIndex, uint32_t stage, uint16_t candidateIdx,
                                      uint16_t candidateCount, uint8_t runTx, uint8_t runDesense) {
    bool result = true;
    if (stage == 0) {
        StartEtmBiasTuning(bandIndex, candidateIdx, candidateCount);
    } else if (stage == 1) {
        StartPaBiasTuning(bandIndex, candidateIdx, candidateCount);
    } else if (stage == 2) {
        StartGcTuning(bandIndex, candidateIdx, candidateCount);
    }
    const EtLabBandInfo& band = m_bandInfo[bandIndex];
    // The associations describe the candidate just started; copied, as the tests below may
    // not change them but a start would.
    const std::vector<EtLabBwAssociation> associations = m_bwAssociations;
    for (const EtLabBwAssociation& a : associations) {
        const EtLabBandRouteInfo& route = band.routes[a.routePos];
        const EtLabBwInfo& w = route.bwInfos[a.bwPos];
        for (const EtLabKpiCaseRef& ref : w.kpiCaseRefs) {
            const EtLabKpiTestCase& t = m_kpiTestCases[ref.caseIndex];
            // Set before the instrument and the tests are prepared, because the PUSCH and downlink
            // set-up read the route from this member.
            m_currentCompRoute = route.compRoute;
            // The offset is read for front-end bandwidth 0 to 3 only; any other value gets 0.0
            // instead of an access past those entries.
            m_kpiPowerOffset = t.febw < 4 ? band.tpcWantedPOffset[t.febw] : 0.0;
            // A non-zero m_ratSel means NR, zero means LTE. The bandwidth is cut to whole MHz for
            // the preset, so 1.4 becomes 1.
            if (m_ratSel != 0) {
                NRPresettingInstrument(route.compRoute, t.band,
                                       static_cast<uint8_t>(static_cast<int>(t.ulBw[0])),
                                       static_cast<uint8_t>(static_cast<int>(t.dlBw)));
            } else {
                LTEPresettingInstrument(route.compRoute, t.band,
                                        static_cast<uint16_t>(static_cast<int>(t.ulBw[0])), t.cca);
            }
            for (uint16_t s = 0; s < kEtLabSubCases; ++s) {
                // Asked before each sub-case, so a stop request does not have to wait for the
                // whole candidate to finish.
                Owner().CheckIfUserTerminate();
                const uint16_t g = ref.blankIdx[s];
                uint32_t groupIdx = 0;
                uint32_t subGroupIdx = 0;
                GetCandidateGroupIndex(stage, g, &groupIdx, &subGroupIdx);
                // In the de-sense re-check only the sub-cases of the record's own group and
                // sub-group are measured. The first pass of such a run has runDesense at 0 and
                // therefore covers all groups.
                if (m_desenseOptimize != 0 && runDesense != 0 &&
                    (groupIdx != m_desenseGroupIdx || subGroupIdx != m_desenseSubGroupIdx)) {
                    continue;
                }
                char status[256];
                // A negative return means a formatting error, after which the buffer's content
                // cannot be relied on, so an empty text is shown. Text that is merely too long is
                // cut to 255 characters.
                if (std::snprintf(status, sizeof status,
                                  "%s %s RF KPI Band: %d, Candidate: %d/%d, Comp Route: %d, Test "
                                  "Case: %d, SubCaseIdx: %d %s",
                                  m_ratName.c_str(), kEtLabStageNames[stage], band.band,
                                  candidateIdx, candidateCount, m_currentCompRoute, t.testCaseNo, s,
                                  t.cca != 0 ? "CCA" : "") < 0) {
                    status[0] = '\0';
                }
                NotifyStatusText(status);
                // Sub-cases that are not in use are left out, and so are those whose blank index
                // lies outside m_groupInfos; the lookup below depends on this check.
                if (t.subCases[s].valid == 0 || g >= m_groupInfos.size()) {
                    continue;
                }
                const EtLabGroupInfo& info = m_groupInfos[g];
                // Each group has its own number of candidates, which can be smaller than the
                // number of rounds. A group with 4 candidates is measured in rounds 0 to 3 and
                // skipped from round 4 on.
                const uint32_t count = stage == 0   ? info.etmCandidateNum
                                       : stage == 1 ? info.paCandidateNum
                                                    : kEveryTrial;
                if (count > candidateIdx) {
                    // The test runs before its outcome is combined. Putting the call behind result
                    // && would skip the remaining measurements after the first failure and leave
                    // the decision without their results.
                    const bool ok = RfKpiTest(stage, ref.caseIndex, s, candidateIdx, g, &a, runTx,
                                              runDesense, w.maxTxPower);
                    result = result && ok;
                }
            }
        }
    }
    return result;
}

// Turns the measured results into one list of records per sub-group, held in m_optResults for the
// re-check and the write-back. The choice itself is made in et_tuning; this method adds the
// logging around it.
void CMmrfEtLabTuningV7::DetermineResult(uint16_t band, uint32_t stage) {
    const uint32_t id = GetHandleId();
    if (stage >= static_cast<uint32_t>(kEtLabStages)) {
        FailLogged(3000, "", "Invalid parameter: stage(%d), should be 0 ~ %d",
                   static_cast<int>(stage), 2);
    }
    Log(id, "CMmrfEtLabTuningV7::DetermineResult() band: %d, %s", band, kEtLabStageNames[stage]);
    std::vector<std::string> lines;
    // Only this copy is sorted, for the log table. Sorting m_kpiResults itself would break the
    // result positions that the records refer to.
    std::vector<EtLabKpiResult> sorted = m_kpiResults;
    std::sort(sorted.begin(), sorted.end(), et_tuning::KpiResultBefore);
    if (m_unitTest != 0) {
        LogNoHeader(id,
                    "Index, Candidate, GroupIdx, SubGroupIdx, Test Case, Pwr(dBm), "
                    "EUTRA_WC_Margin(dBc), UTRA1_WC_Margin(dBc), UTRA2_WC_Margin(dBc), "
                    "SEM_WC_Margin(dB), Spur_WC_Margin(dB), EVM_rms(%%), Current(mA), P/F");
        // The first column is the place in the sorted copy, not a position in m_kpiResults, so it
        // cannot be matched with a record's result positions.
        for (size_t i = 0; i < sorted.size(); ++i) {
            const EtLabKpiResult& r = sorted[i];
            LogNoHeader(id, "%d, %d, 0x%X, 0x%X, %d, %f, %f, %f, %f, %f, %f, %f, %f, %s",
                        static_cast<int>(i), r.candidateIdx, r.groupIdx, r.subGroupIdx,
                        m_kpiTestCases[r.caseIdx].testCaseNo, r.txPower, r.eutraMargin,
                        r.utra1Margin, r.utra2Margin, r.semMargin, r.spurMargin, r.evm, r.current,
                        r.pass != 0 ? "" : "X");
        }
    }
    // Works on the unsorted results and replaces the records of the previous stage. The messages
    // are collected in lines, since the rules have no log handle of their own here, and are logged
    // afterwards.
    m_optResults =
        et_tuning::DetermineResult(stage, m_kpiResults, m_kpiTestCases, m_ratSel == 0, lines);
    for (const std::string& line : lines) {
        Log(id, "%s", line.c_str());
    }
}

// Repeats the full KPI rows of the chosen candidates below the parameter table, so that the report
// shows what each choice achieved. Groups without a candidate have no rows here.
void CMmrfEtLabTuningV7::WriteOptimumKpiRows(uint32_t stage, const char* section) {
    Owner().AddReportLine(section, KpiHeader(stage));
    for (const auto& [subGroup, records] : m_optResults) {
        for (const EtLabOptResult& r : records) {
            if (r.optCandidate == kNoCandidate) {
                continue;
            }
            // First and last position both count: 12 and 14 give the rows 12, 13 and 14. The
            // second condition ends the loop at the end of the list if a record points beyond it.
            for (uint32_t i = r.optResultIdxFirst;
                 i <= r.optResultIdxLast && i < m_kpiResults.size(); ++i) {
                const EtLabKpiResult& row = m_kpiResults[i];
                FormatKpiResultRow(stage, section, row.subCaseIdx, &m_kpiTestCases[row.caseIdx],
                                   &row);
            }
        }
    }
    Owner().AddReportLine(section, "");
}

bool CMmrfEtLabTuningV7::SetEtmBiasTuningResult(uint32_t bandIndex) {
    return SetBiasTuningResult(bandIndex, 0);
}

bool CMmrfEtLabTuningV7::SetPaBiasTuningResult(uint32_t bandIndex) {
    return SetBiasTuningResult(bandIndex, 1);
}

// Common write-back of the ETM stage (0) and the PA stage (1): builds the update table from the
// records, sends it, and reports the registers that the phone answers. It returns false when no
// group or only some of the groups have a candidate; in the latter case the chosen ones are still
// sent.
bool CMmrfEtLabTuningV7::SetBiasTuningResult(uint32_t bandIndex, uint32_t stage) {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    const bool etm = stage == 0;
    const uint16_t bandNumber = m_bandInfo[bandIndex].band;
    Log(id,
        etm ? "CMmrfEtLabTuningV7::SetEtmBiasTuningResult() band: %d"
            : "CMmrfEtLabTuningV7::SetPaBiasTuningResult() band: %d",
        bandNumber);
    EtBiasTuningResultReq request{};
    request.ratSel = m_ratSel;
    request.one = 1;
    std::vector<EtmUpdateEntry> etmUpdates;
    std::vector<PaUpdateEntry> paUpdates;
    if (etm) {
        et_tuning::EtLabUpdateTable<EtmUpdateEntry> table =
            et_tuning::BuildEtmUpdateTable(m_optResults);
        if (!table.error.empty()) {
            FailLogged(3000, "", "%s", table.error.c_str());
        }
        etmUpdates = std::move(table.entries);
    } else {
        et_tuning::EtLabUpdateTable<PaUpdateEntry> table =
            et_tuning::BuildPaUpdateTable(m_optResults);
        if (!table.error.empty()) {
            FailLogged(3000, "", "%s", table.error.c_str());
        }
        paUpdates = std::move(table.entries);
    }
    // Taken before the table is padded to its full length, as this is the number of entries that
    // carry data.
    const size_t n = etm ? etmUpdates.size() : paUpdates.size();
    request.dataNum = static_cast<uint16_t>(n);
    Log(id, etm ? "setReqLocal.etm_data_num = %d" : "setReqLocal.pa_data_num = %d",
        static_cast<int>(n));
    const std::string section = "[" + m_ratName + " " + kEtLabStageNames[stage] + " Parameter]";
    const char* shortHeader = etm ? "P/F, ETM SubGroup Idx, ETM Group Idx, ETM Candidate Idx"
                                  : "P/F, PA SubGroup Idx, PA Group Idx, PA Candidate Idx";
    // With nothing chosen there is nothing to send, so the phone is not called. Each group gets a
    // FAIL row under the short header, which has no register columns.
    if (n == 0) {
        LogError(id,
                 etm ? "%s band_%d ETM optimal not found" : "%s band_%d PA bias optimal not found",
                 m_ratName.c_str(), bandNumber);
        Owner().AddReportLine(section, shortHeader);
        for (const auto& [subGroup, records] : m_optResults) {
            for (const EtLabOptResult& r : records) {
                Owner().AddReportLine(section, Format("FAIL, 0x%X, 0x%X, -", subGroup, r.groupIdx));
            }
        }
        return false;
    }
    EtBiasTuningResultCnf confirm{};
    std::vector<EtmUpdateResult> etmResults;
    std::vector<PaUpdateResult> paResults;
    if (etm) {
        // The call is given tables of full length. The added entries are value-initialized, and
        // dataNum in the request tells how many at the front are real.
        etmUpdates.resize(kEtmUpdateEntries);
        etmResults.assign(kEtmUpdateEntries, EtmUpdateResult{});
        Calls().QUOR_MMRf_SetEtmBiasTuningResult_r(handle, kResultTimeoutMs, &request,
                                                   etmUpdates.data(), &confirm, etmResults.data());
    } else {
        paUpdates.resize(kPaUpdateEntries);
        paResults.assign(kPaUpdateEntries, PaUpdateResult{});
        Calls().QUOR_MMRf_SetEtPaBiasTuningResult_r(handle, kResultTimeoutMs, &request,
                                                    paUpdates.data(), &confirm, paResults.data());
    }
    // Zero means that the phone did not take the table. The confirm structure starts zeroed, so an
    // answer that was never filled in also ends here.
    if (confirm.setStatus == 0) {
        FailLogged(4005, "",
                   etm ? "QUOR_MMRf_SetEtmBiasTuningResult_r() set_status=%d"
                       : "QUOR_MMRf_SetEtPaBiasTuningResult_r() set_status=%d",
                   0);
    }
    Log(id, etm ? "setCnfLocal.etm_data_num = %d" : "setCnfLocal.pa_data_num = %d",
        confirm.dataNum);
    bool pass = true;
    // Position in the update and result tables. It moves on only for sub-groups with a chosen
    // candidate, since the others have no entry: if the first sub-group has none and the second
    // has one, the second reads entry 0.
    size_t r = 0;
    if (!etm) {
        Owner().AddReportLine(section,
                              "P/F, PA SubGroup Idx, PA Group Idx, PA Candidate Idx, PA Block Idx, "
                              "PA Data Idx, LUT, Addr0, Addr1, Addr2, Addr3, Addr4, CW0, CW1, CW2, "
                              "CW3, CW4");
    }
    for (const auto& [subGroup, records] : m_optResults) {
        const bool chosen =
            std::any_of(records.begin(), records.end(),
                        [](const EtLabOptResult& x) { return x.optCandidate != kNoCandidate; });
        // Counts the chosen groups within the sub-group, because the entry lists these without
        // gaps.
        int k = 0;
        if (etm) {
            // A sub-group without a chosen candidate has no answer of its own: its registers
            // show as dashes.
            const EtmUpdateResult* R = chosen ? &etmResults[r] : nullptr;
            // A reference has to bind to something, so a sub-group without a choice takes entry 0,
            // which exists because n is above 0 here. Its content is not used, as only PASS rows
            // read it.
            const EtmUpdateEntry& U = etmUpdates[chosen ? r : 0];
            const auto registers = [&](int g) {
                return R != nullptr ? Format("0x%X, 0x%X, 0x%X", R->value[g][0], R->value[g][1],
                                             R->value[g][2])
                                    : std::string("-, -, -");
            };
            Owner().AddReportLine(
                section,
                R != nullptr
                    ? Format("P/F, ETM SubGroup Idx, ETM Group Idx, ETM Candidate Idx, ETM Block "
                             "Idx, ETM Data Idx, Gear Idx, ETM Addr 0x%X, ETM Addr 0x%X, ETM Addr "
                             "0x%X",
                             R->addr[0], R->addr[1], R->addr[2])
                    : std::string("P/F, ETM SubGroup Idx, ETM Group Idx, ETM Candidate Idx, ETM "
                                  "Block Idx, ETM Data Idx, Gear Idx, ETM Addr -, ETM Addr -, ETM "
                                  "Addr -"));
            // One row per gear, where the gear is the group's position in the sub-group. With
            // gears 0 and 2 chosen and gear 1 not, gear 2 reads position k = 1 of the entry. Gears
            // beyond the last group still show their registers, with the group columns left blank.
            for (int g = 0; g < kEtmUpdateCandidates; ++g) {
                if (static_cast<size_t>(g) < records.size() &&
                    records[g].optCandidate != kNoCandidate) {
                    Owner().AddReportLine(
                        section, Format("PASS, 0x%X, 0x%X, %d, %d, %d, %d, %s", subGroup,
                                        U.groupIdx[k], U.candidateIdx[k], R->blockIdx, R->dataIdx,
                                        g, registers(g).c_str()));
                    ++k;
                } else if (static_cast<size_t>(g) < records.size()) {
                    Owner().AddReportLine(section,
                                          Format("FAIL, 0x%X, 0x%X, -, -, -, %d, %s", subGroup,
                                                 records[g].groupIdx, g, registers(g).c_str()));
                    pass = false;
                } else {
                    Owner().AddReportLine(section,
                                          Format(", , , , , , %d, %s", g, registers(g).c_str()));
                }
            }
        } else {
            const PaUpdateResult* R = chosen ? &paResults[r] : nullptr;
            const PaUpdateEntry& U = paUpdates[chosen ? r : 0];
            for (const EtLabOptResult& record : records) {
                const bool rowKnown = record.optResultIdxLast < m_kpiResults.size();
                // The record does not hold its LUT, so it is found through the group of its last
                // measured result; -1 marks a record whose result position is outside the list.
                const int L =
                    rowKnown ? m_groupInfos[m_kpiResults[record.optResultIdxLast].blankIdx].lutIdx
                             : -1;
                // L selects one of two register sets in the phone's answer, hence the range check
                // before it is used as an index.
                if (record.optCandidate != kNoCandidate && R != nullptr && L >= 0 && L < 2) {
                    Owner().AddReportLine(
                        section,
                        Format("PASS, 0x%X, 0x%X, %d, %d, %d, %d, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, "
                               "0x%X, 0x%X, 0x%X, 0x%X, 0x%X",
                               subGroup, U.groupIdx[k], U.candidateIdx[k], R->blockIdx, R->dataIdx,
                               L, R->addr[L][0], R->addr[L][1], R->addr[L][2], R->addr[L][3],
                               R->addr[L][4], R->cw[L][0], R->cw[L][1], R->cw[L][2], R->cw[L][3],
                               R->cw[L][4]));
                    ++k;
                } else {
                    const std::string lut = L >= 0 ? std::to_string(L) : std::string("-");
                    Owner().AddReportLine(section,
                                          Format("FAIL, 0x%X, 0x%X, -, -, -, %s, -, -, -, -, -, -, "
                                                 "-, -, -, -",
                                                 subGroup, record.groupIdx, lut.c_str()));
                    pass = false;
                }
            }
        }
        // The sub-group's rows stay written when the phone's table turns out shorter: they
        // show what it answered last.
        if (chosen) {
            ++r;
            // Checked after counting, so r is the number of answers needed so far. If the phone
            // reports 2 entries, the third chosen sub-group fails here.
            if (r > confirm.dataNum) {
                FailLogged(4005, "",
                           etm ? "etm_update_result_tbl[] exceeds setCnfLocal.etm_data_num(%d)"
                               : "pa_update_result_tbl[] exceeds setCnfLocal.pa_data_num(%d)",
                           confirm.dataNum);
            }
        }
        Owner().AddReportLine(section, "");
    }
    WriteOptimumKpiRows(stage, section.c_str());
    return pass;
}

// The rows of a sub-group's records as the optimum trials applied them.
void CMmrfEtLabTuningV7::GcRecordRows(const std::string& section, uint32_t subGroup,
                                      const std::vector<EtLabOptResult>& records) {
    for (const EtLabOptResult& r : records) {
        // Without a valid result position neither the group's place nor its values can be looked
        // up, so those columns show dashes.
        if (r.optResultIdxLast >= m_kpiResults.size()) {
            Owner().AddReportLine(
                section, Format("FAIL, 0x%X, 0x%X, -, -, -, -, -, -, -", subGroup, r.groupIdx));
            continue;
        }
        const EtLabKpiResult& row = m_kpiResults[r.optResultIdxLast];
        const EtLabGroupInfo& g = m_groupInfos[row.blankIdx];
        const EtLabKpiTestCase& t = m_kpiTestCases[row.caseIdx];
        // A group that was measured but has no optimum still shows route, LUT, block and sub-band;
        // only the two values are dashes.
        if (r.optCandidate == kNoCandidate) {
            Owner().AddReportLine(
                section, Format("FAIL, 0x%X, 0x%X, %d, %d, %d, %d, %d, -, -", subGroup, r.groupIdx,
                                row.compRoute, t.febw, g.lutIdx, g.gcBlkIdx, g.gcSubbandIdx));
        } else {
            // The codes are shown as numbers with fractions: a GC code of 40 gives 40 / 16 = 2.5,
            // and a detrough code of 16 gives 16 / 32 = 0.5.
            Owner().AddReportLine(
                section, Format("PASS, 0x%X, 0x%X, %d, %d, %d, %d, %d, %f, %f", subGroup,
                                r.groupIdx, row.compRoute, t.febw, g.lutIdx, g.gcBlkIdx,
                                g.gcSubbandIdx, row.gcCode / 16.0, row.detroughCode / 32.0));
        }
    }
}

// Sends the chosen GC points, takes the phone's full tables in return, puts them into the band's
// blocks and then writes the blocks to the INI file. False can mean that a group has no optimum or
// that an answer was not fully accepted; in both cases the file has still been written, unless no
// entry could be built at all.
bool CMmrfEtLabTuningV7::SetGcTuningResult(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    EtLabBandInfo& band = m_bandInfo[bandIndex];
    Log(id, "CMmrfEtLabTuningV7::SetGcTuningResult() band: %d", band.band);
    et_tuning::EtLabGcUpdate update = et_tuning::BuildGcUpdateTable(m_optResults, m_kpiResults);
    // Bad result positions are only logged. An error text from the table builder, in contrast,
    // ends the stage.
    for (const uint32_t invalid : update.invalidResultIdx) {
        LogError(id, "resultIdx(%d) invalid", static_cast<int>(invalid));
    }
    if (!update.error.empty()) {
        FailLogged(3000, "", "%s", update.error.c_str());
    }
    // Starts from the completeness of the choice and can only turn false later, when an answer
    // does not fit the band.
    bool ok = update.allChosen;
    EtGcFullOptReq request{};
    request.ratSel = m_ratSel;
    request.gcDataNum = static_cast<uint16_t>(update.entries.size());
    Log(id, "setReqLocal.gc_data_num = %d", request.gcDataNum);
    const std::string section = "[" + m_ratName + " GC Parameter]";
    Owner().AddReportLine(section,
                          "P/F, GC SubGroup Idx, GC Group Idx, Comp Route, FE_BW, LUT, Blk Idx, "
                          "Subband Idx, GC, Detrough");
    // Returns before the phone call and before the INI part, so the band's blocks and the file
    // keep their earlier values.
    if (update.entries.empty()) {
        LogError(id, "%s band_%d GC optimal not found", m_ratName.c_str(), band.band);
        for (const auto& [subGroup, records] : m_optResults) {
            GcRecordRows(section, subGroup, records);
        }
        return false;
    }
    // The real number of entries has to be kept before the padding, as the walk over the answers
    // below must not go past it.
    const size_t sent = update.entries.size();
    update.entries.resize(kEtGcUpdateEntries);
    std::vector<EtGcUpdateResult> results(kEtGcUpdateEntries);
    EtGcFullOptCnf confirm{};
    Calls().QUOR_MMRf_GetEtFullGcOptResult_r(static_cast<int>(id), kResultTimeoutMs, &request,
                                             update.entries.data(), &confirm, results.data());
    if (confirm.setStatus == 0) {
        FailLogged(4005, "", "QUOR_MMRf_GetEtFullGcOptResult_r() set_status=%d", 0);
    }
    Log(id, "setCnfLocal.gc_data_num = %d", confirm.gcDataNum);
    size_t m = 0;
    size_t s = 0;
    for (const auto& [subGroup, records] : m_optResults) {
        // The flags in complete follow the order of the sub-groups, so s moves on with each of
        // them while m counts only answers. With the flags true, false, true, the third sub-group
        // reads results[1]. An incomplete sub-group is reported from its own trials instead.
        if (s >= update.complete.size() || !update.complete[s++]) {
            GcRecordRows(section, subGroup, records);
            Owner().AddReportLine(section, "");
            continue;
        }
        // An answer is read only if the phone reported it, it was asked for, and it lies within
        // the table.
        if (m >= confirm.gcDataNum || m >= sent || m >= static_cast<size_t>(kEtGcUpdateEntries)) {
            FailLogged(3000, "", "num(%d) >= setCnfLocal.gc_data_num(%d)", static_cast<int>(m),
                       confirm.gcDataNum);
        }
        const EtGcUpdateResult& e = results[m];
        Log(id,
            "gc_update_result_tbl[%d] band=%d, comp_route=%d, agg_bw_khz=%d, blk_num=%d, "
            "lut_idx=%d",
            static_cast<int>(m), e.band, e.compRoute, static_cast<int>(e.aggBwKhz), e.blkNum,
            e.lutIdx);
        std::vector<std::string> problems;
        // Copies the answer into the band's blocks, which the INI part below writes out. A refusal
        // is logged and makes the stage return false, but the remaining sub-groups are still
        // handled.
        if (!et_tuning::ApplyGcAnswer(band, e, problems)) {
            ok = false;
        }
        for (const std::string& p : problems) {
            LogError(id, "%s", p.c_str());
        }
        // Kept outside the loops on purpose of the row layout: a place without a group of its own
        // shows the front-end bandwidth of the record looked at last.
        int febw = 0;
        // The block count comes from the phone, so it is limited to the number of blocks the
        // answer structure can hold.
        for (int b = 0; b < std::min<int>(e.blkNum, kEtGcResultBlocks); ++b) {
            for (int sb = 0; sb < kEtLabSubBands; ++sb) {
                const EtLabOptResult* found = nullptr;
                for (const EtLabOptResult& r : records) {
                    if (r.optResultIdxLast >= m_kpiResults.size()) {
                        continue;
                    }
                    const EtLabKpiResult& row = m_kpiResults[r.optResultIdxLast];
                    febw = m_kpiTestCases[row.caseIdx].febw;
                    const EtLabGroupInfo& g = m_groupInfos[row.blankIdx];
                    // A record belongs to this place if the group of its last result has the same
                    // block and sub-band. The first match is taken.
                    if (g.gcBlkIdx == b && g.gcSubbandIdx == sb) {
                        found = &r;
                        break;
                    }
                }
                // Same scales as in GcRecordRows(): a GC code of 24 is shown as 1.5 and a detrough
                // code of 24 as 0.75.
                const double gc = e.gc[b][sb] / 16.0;
                const double detrough = e.detrough[b][sb] / 32.0;
                if (found != nullptr) {
                    Owner().AddReportLine(
                        section,
                        Format("%s, 0x%X, 0x%X, %d, %d, %d, %d, %d, %f, %f",
                               found->optCandidate != kNoCandidate ? "PASS" : "FAIL", subGroup,
                               found->groupIdx, e.compRoute, febw, e.lutIdx, b, sb, gc, detrough));
                } else {
                    // The phone answers full tables, so there are values for places that no group
                    // was tuned for. They are listed with the first three columns empty.
                    Owner().AddReportLine(
                        section, Format(", , , %d, %d, %d, %d, %d, %f, %f", e.compRoute, febw,
                                        e.lutIdx, b, sb, gc, detrough));
                }
            }
        }
        // Reached only for sub-groups that used an answer, which keeps m in step with the entries
        // sent.
        ++m;
        Owner().AddReportLine(section, "");
    }
    WriteOptimumKpiRows(2, section.c_str());

    TIniFile* ini = Owner().GetIni();
    // Writes all routes and bandwidths of the band, not just those that changed, so the file
    // matches the blocks in memory.
    for (const EtLabBandRouteInfo& route : band.routes) {
        for (const EtLabBwInfo& bw : route.bwInfos) {
            const std::string name = et_tuning::EtSectionName(
                m_ratName.c_str(), m_bandPrefix.c_str(), band.band, route.routeIdx, bw.bwIdx);
            Log(id, "Write GC and detrough: [%s]", name.c_str());
            for (int detrough = 0; detrough < 2; ++detrough) {
                for (int u = 0; u < kEtLabLuts; ++u) {
                    // LUT 1, for example, gives the keys LUT1_GainComp_dB and LUT1_Detrough_dB,
                    // each holding the LUT's values as one text.
                    const std::string key = "LUT" + std::to_string(u) +
                                            (detrough != 0 ? "_Detrough_dB" : "_GainComp_dB");
                    const std::string value = et_tuning::GcIniValues(bw, u, detrough != 0);
                    // A missing INI object is treated like a failed write; the null test has to
                    // stand first, since the call goes through the pointer.
                    if (ini == nullptr || ini->WriteString(name.c_str(), key.c_str(),
                                                           value.c_str()) != E_INI_FILE_OK) {
                        FailLogged(3002, ErrorDetailSection(name.c_str()),
                                   "[%s] %s=%s could not be written", name.c_str(), key.c_str(),
                                   value.c_str());
                    }
                }
            }
        }
    }
    // Saved once, after all sections have been set. The pointer is tested again because a band
    // without routes or bandwidths gets here without a single write.
    if (ini == nullptr || ini->SaveFile() != E_INI_FILE_OK) {
        FailLogged(3002, "", "the calibration-data INI file could not be saved");
    }
    return ok;
}

}  // namespace QUORCalibrationLibrary
