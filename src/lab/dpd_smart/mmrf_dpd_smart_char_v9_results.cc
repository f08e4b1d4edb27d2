// CMmrfDpdSmartCharV9: the stage's report sections (their header lines, the conditional-pass
// log, the optima's KPI lines) and the PA-bias tuning result: every group's optimum candidate
// with its code words in the report, and the optimum code words of each LUT on the phone.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_report_lines.h"
#include "lab/dpd_smart/dpd_result_exchange.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "lab/smart/smart_char_report_columns.h"

namespace QUORCalibrationLibrary {
namespace {

// Reports what the searches found and puts the decided optima into effect. Both result setters
// work from m_optResultMap: they write a parameter section, append the KPI lines of the optima
// through OutputOptResult and then save the tuning data to the INI. A group without an optimum or
// a refused setting only turns the returned verdict to false, while a lost save raises failure
// 3002. m_hasConditionalPass is only ever raised here, so the caller has to clear it before each
// setter.
constexpr const char* kPaBiasParameterHeader =
    "P/F, PA SubGroup Idx, PA Group Idx, PA Candidate Idx, VPA, LUT, Pa control prf, "
    "PA Block Idx, PA Data Idx, Addr0, Addr1, Addr2, Addr3, Addr4, CW0, CW1, CW2, CW3, CW4";

const char* Mark(uint8_t flag) {
    return flag != 0 ? "V" : "X";
}

}  // namespace

// Runs once per setting, ahead of the first candidate, so that the column names precede whatever
// the search adds to these two sections.
void CMmrfDpdSmartCharV9::WriteKpiReportHeaders(int stage) {
    Owner().AddReportLine(dpd_smart::Format("[%s %s RF KPI]", m_ratName, StageName(stage)),
                          dpd_smart::KpiHeader());
    Owner().AddReportLine(dpd_smart::Format("[%s %s De-sense]", m_ratName, StageName(stage)),
                          kSmartDesenseHeader);
}

// Runs after the search rounds and writes to the log only, not to the report. The VPA is held in
// tenths of a volt, so a stored 34 is printed as 3.4.
void CMmrfDpdSmartCharV9::LogConditionalPassResult() {
    const uint32_t id = GetHandleId();
    LogNoHeader(id, "%s",
                "[Conditional pass] Index, SubGroupIdx, GroupIdx, Candidate, VPA, Test Case, P/F, "
                "Pwr P/F, Current P/F");
    for (const auto& [groupIdx, results] : m_conditionalPass) {
        (void)groupIdx;
        for (const dpd_smart::DpdRfKpiResult& r : results) {
            // A result whose test case index lies beyond the list is still logged, with 0 as its
            // test case number.
            const uint16_t number =
                r.testCaseIdx < m_testCases.size() ? m_testCases[r.testCaseIdx].testCaseIndex : 0;
            LogNoHeader(id, "%d, 0x%08X, 0x%08X, %d, %.1f, %d, %s, %s, %s", r.index, r.subGroupIdx,
                        r.groupIdx, r.candidate, r.vpa / 10.0, number, Mark(r.isPass),
                        Mark(r.pwrPass), Mark(r.currentPass));
        }
    }
}

// Appends a blank line, the KPI header and then the stored measurement of each optimum to a
// section that already holds the parameter lines. It measures nothing itself: the results come
// from m_dpdTestResultMap, matched to the decisions in m_optResultMap.
void CMmrfDpdSmartCharV9::OutputOptResult(int stage, const std::string& section) {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::OutputOptResult()");
    Owner().AddReportLine(section, "");
    Owner().AddReportLine(section, dpd_smart::KpiHeader());
    for (const dpd_smart::DpdRfKpiResult* r :
         dpd_smart::OptimumResults(m_optResultMap, m_dpdTestResultMap)) {
        // A null entry becomes an empty line in the report, so it must be tested before the result
        // is read.
        if (r == nullptr) {
            Owner().AddReportLine(section, "");
        } else if (r->testCaseIdx < m_testCases.size()) {
            // The result's own sub-case index serves as the power step. A result with an unknown
            // test case gets no line.
            OutputKpiTestResult(stage, section, r->subCaseIdx, m_testCases[r->testCaseIdx], *r);
        }
    }
}

// Walks the decisions of every subgroup, writes one parameter line per group and records the
// optimum candidate of each LUT before the code words are sent to the phone. One group without an
// optimum makes the return value false, but the loop goes on so that the remaining groups are
// still reported and set.
bool CMmrfDpdSmartCharV9::SetPaBiasTuningResult() {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::SetPaBiasTuningResult()");
    // The section title tells which decision rule was in force. Both formats take the same two
    // strings, so they must keep the same placeholders.
    const std::string section = dpd_smart::Format(
        m_paBiasByCandidate != 0 ? "[%s %s Parameter by Priority]" : "[%s %s Parameter]", m_ratName,
        "PABias");
    Owner().AddReportLine(section, kPaBiasParameterHeader);
    // Clears the choices of the previous setting. A LUT that gets no optimum this time then reads
    // kNoCandidate instead of an old candidate.
    for (uint32_t& candidate : m_optPaBiasCandidateByLut) {
        candidate = dpd_smart::kNoCandidate;
    }
    bool result = true;
    for (const auto& [subGroup, decisions] : m_optResultMap) {
        for (const dpd_smart::DpdOptResult& o : decisions) {
            // The route key holds the route position, the bandwidth position and the LUT, in that
            // order; SetVpaTuningResult relies on the first two.
            const uint8_t lut = o.routeKey[2];
            if (o.candidate == dpd_smart::kNoCandidate) {
                // The dashes keep the line at the header's 19 columns: verdict, subgroup, group,
                // two dashes, the LUT and 13 more dashes. A column added to the header has to be
                // added here and in the passing line too.
                Owner().AddReportLine(
                    section, dpd_smart::Format("FAIL, 0x%08X, 0x%08X, -, -, %d, -, -, -, -, -, -, "
                                               "-, -, -, -, -, -, -",
                                               subGroup, o.groupIdx, lut));
                result = false;
                continue;
            }
            const char* verdict = "PASS";
            if (o.isConditionalPass != 0) {
                verdict = "CONDITIONAL PASS";
                // WriteReportFile reads this flag later to choose between PASS and CONDITIONAL
                // PASS for the whole stage.
                m_hasConditionalPass = 1;
            }
            // A candidate without a search entry has no words (all zero), as its entry reads.
            dpd_smart::DpdPaBiasLutSetting words{};
            const auto entry = m_paBiasSearchMap.find(o.candidate);
            if (entry != m_paBiasSearchMap.end() && lut < dpd_smart::kLuts) {
                words = entry->second.luts[lut];
            }
            // The prf is stored in steps of 1/32, so a stored 48 is printed as 1.50000. A LUT
            // outside the table prints 0.
            const double prf = lut < dpd_smart::kLuts ? m_paControlPrf[lut] / 32.0 : 0.0;
            // The block and data indexes are unpacked from the top two bytes of the group index:
            // 0x02050000 gives block 2 and data 5. The VPA is in tenths of a volt, so 34 appears
            // as 3.4V.
            Owner().AddReportLine(
                section,
                dpd_smart::Format("%s, 0x%08X, 0x%08X, %d, %.1fV, %d, %.5f, %d, %d, 0x%X, 0x%X, "
                                  "0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X",
                                  verdict, subGroup, o.groupIdx, o.candidate, o.vpa / 10.0, lut,
                                  prf, (o.groupIdx >> 24) & 0xFF, (o.groupIdx >> 16) & 0xFF,
                                  words.address[0], words.address[1], words.address[2],
                                  words.address[3], words.address[4], words.data[0], words.data[1],
                                  words.data[2], words.data[3], words.data[4]));
            if (lut < dpd_smart::kLuts) {
                // If several groups share a LUT, the last one in map order decides its candidate.
                m_optPaBiasCandidateByLut[lut] = o.candidate;
            }
        }
    }
    OutputOptResult(0, section);
    // Optimum words that never reached the phone are no passing stage.
    if (!SetDpdCwInfo(dpd_smart::kNoCandidate, 1)) {
        LogError(GetHandleId(), "%s",
                 "SetPaBiasTuningResult(): the optimum code words were not set on the phone");
        result = false;
    }
    // A lost save would leave the next setting on the old data while the stage reports a pass.
    if (!OutputTuningDataToIni(0)) {
        LogError(GetHandleId(), "%s",
                 "SetPaBiasTuningResult(): the calibration-data INI was not saved");
        Fail(3002, "");
    }
    return result;
}

// Plans a request from the decided optima, sends it, reads the levels back and stores them in the
// tuning data before the INI is saved. The verdict is the one that SendAndReadVpaResult reports in
// its outcome.
bool CMmrfDpdSmartCharV9::SetVpaTuningResult() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::SetVpaTuningResult()");
    // Starts with no marks, so that after the call only the bandwidth and LUT pairs written below
    // count as updated.
    std::memset(m_vpaResultUpdated, 0, sizeof m_vpaResultUpdated);
    const dpd_smart::DpdVpaResultRule rule{false, m_isV9r, m_maxLutIdx};
    // Maps an optimum's route key to the segment it belongs to, looking only at the first test
    // band. It yields nothing when there is no band or when the route or bandwidth position is out
    // of range. Planning and sending share this lookup, so both see the same segments.
    const auto segmentOf =
        [&](const dpd_smart::DpdOptResult& o) -> std::optional<dpd_smart::DpdVpaSegment> {
        if (m_testBands.empty() || o.routeKey[0] >= m_testBands.front().routes.size()) {
            return std::nullopt;
        }
        const dpd_smart::DpdTestRoute& route = m_testBands.front().routes[o.routeKey[0]];
        if (o.routeKey[1] >= route.bws.size()) {
            return std::nullopt;
        }
        const dpd_smart::DpdTestBw& bw = route.bws[o.routeKey[1]];
        dpd_smart::DpdVpaSegment segment;
        segment.cid = route.cid;
        segment.aggBwKhz = bw.aggBwKhz;
        segment.blkNum = bw.blkNum;
        std::copy(std::begin(bw.vpaResultOffset), std::end(bw.vpaResultOffset), segment.offset);
        return segment;
    };
    const auto fail = [this](int32_t code, const std::string& line) { FailWith(code, line); };
    dpd_smart::DpdVpaRequest request;
    if (const auto failure = PlanVpaRequest(rule, m_optResultMap, segmentOf, &request)) {
        FailWith(failure->code, failure->text);
    }
    for (const std::string& line : request.logs) {
        // The text is passed as an argument, not as the format, so a percent sign in it is printed
        // as it stands.
        Log(id, "%s", line.c_str());
    }
    const std::string section = dpd_smart::Format("[%s %s Parameter]", m_ratName, "VPA");
    const dpd_smart::DpdVpaOutcome outcome = dpd_smart::SendAndReadVpaResult(
        Calls(), id, m_ratSel, rule, m_optResultMap, request, m_paControlPrf, segmentOf, fail,
        [&](const std::string& line) { Owner().AddReportLine(section, line); });
    // The levels must be written before OutputTuningDataToIni below, or the file would be saved
    // without them. The marks are kept per bandwidth and LUT and carry no route.
    for (const dpd_smart::DpdVpaLevel& level : outcome.levels) {
        WriteVpaLevel(level.routePos, level.bwPos, level.lut, level.subBand, level.level, true);
        m_vpaResultUpdated[level.bwPos][level.lut] = 1;
    }
    if (outcome.conditionalPass) {
        m_hasConditionalPass = 1;
    }
    OutputOptResult(1, section);
    // A lost save would leave the next setting on the old levels while the stage reports a
    // pass.
    if (!OutputTuningDataToIni(1)) {
        LogError(id, "%s", "SetVpaTuningResult(): the calibration-data INI was not saved");
        Fail(3002, "");
    }
    return outcome.result;
}

}  // namespace QUORCalibrationLibrary
