// CMmrfDpdSmartCharV8: the run. The phone's smart-characterisation mode is switched on once;
// per band of the test tree its DPD data, database and candidate register are set up, the
// PA-bias search (with the VPA searched inside it) and then the VPA search run every candidate
// in search rounds over the band's groups, each stage is decided and its result written back,
// and the band's verdicts go into the band's own report file. The mode goes off on every way
// out.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "foundation/common/file_helpers.h"
#include "foundation/log/quor_log.h"
#include "lab/dpd_smart/dpd_report_lines.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/smart/smart_char_report_columns.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

using dpd_smart::Format;

// The MMRF capability word `support_etdpd_sc_init_deinit`.
constexpr size_t kMmrfScInitDeinitItem = kMmrfItemEtdpdScInitDeinit;
// Ten seconds, used for switching the mode on as well as off.
constexpr unsigned int kScModeTimeoutMs = 10000;
// Marks a stage that has not been run. It differs from both verdicts: WriteBandResult writes no
// line for it, and RunBand does not take it for a failed PA bias.
constexpr uint8_t kNotSet = 0xFF;

}  // namespace

void CMmrfDpdSmartCharV8::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdSmartCharV8::StartCalibration()");
    if (m_setPatternData) {
        m_dpdCommon->SetPatternData(1);
    }
    // A phone without this capability gets neither the switch-on here nor the switch-off in
    // DeinitDpdSc. The second field of the request is 0 for on and 1 for off.
    if (ScModeSupported()) {
        const EtScInitDeinitReq request{m_ratSel, 0};
        Calls().QUOR_MMRf_DpdSCInitDeinit_V8_r(static_cast<int>(id), kScModeTimeoutMs, &request);
    }
    for (size_t b = 0; b < m_testBands.size(); ++b) {
        const uint16_t band = m_testBands[b].band;
        // An exception from any step of the band ends the whole calibration; the bands after it
        // are not run. A stage that merely reports a fail does not throw here, and the loop goes
        // on to the next band.
        try {
            RunBand(b);
        } catch (...) {
            // The band's verdicts so far stay in its file, and the mode goes off before the
            // failure leaves; a refused switch then must not replace that failure.
            WriteBandResult(band);
            DeinitDpdSc();
            throw;
        }
        WriteBandResult(band);
    }
    DeinitDpdSc();
}

bool CMmrfDpdSmartCharV8::ScModeSupported() {
    S_MMRF_UE_CAPABILITY capability{};
    Owner().GetMmrfUeCapability(&capability);
    // Only the lowest bit counts: a word of 3 means supported, a word of 2 does not.
    return (capability.items[kMmrfScInitDeinitItem] & 1u) != 0;
}

void CMmrfDpdSmartCharV8::DeinitDpdSc() {
    const uint32_t id = GetHandleId();
    if (!ScModeSupported()) {
        return;
    }
    const EtScInitDeinitReq request{m_ratSel, 1};
    const QUOR_RESULT result = RecordingCalls().QUOR_MMRf_DpdSCInitDeinit_V8_r(
        static_cast<int>(id), kScModeTimeoutMs, &request);
    // A refused switch-off is logged as a warning and not raised, so the run's own outcome stands.
    if (result != 0) {
        LogWarning(id, "QUOR_MMRf_DpdSCInitDeinit_V8_r(%d) %s", static_cast<int>(result),
                   TargetErrorText(result));
    }
}

void CMmrfDpdSmartCharV8::RunBand(size_t bandIdx) {
    const uint32_t id = GetHandleId();
    const uint16_t band = m_testBands[bandIdx].band;
    // Both verdicts are reset before anything that can fail. Otherwise a failure during the setup
    // would make WriteBandResult report the verdicts of the previous band under this one.
    m_paBiasTuningResult = kNotSet;
    m_vpaTuningResult = kNotSet;
    // The file is opened before the setup and the searches so that their report lines go into this
    // band's file.
    CreateBandReportFile(band);
    SetDpdData(bandIdx);
    QuerySmartCharDb(bandIdx);
    if (m_isQueryRegisterSet) {
        QueryCandidateDb(bandIdx);
    }
    TxSpurConfig();
    if (m_flags.paBiasSearch) {
        Log(id, "==== %s%d PA bias search ====", m_bandPrefix, band);
        FillSearchMap(bandIdx, 0);
        m_paBiasTuningResult = RunDpdTuning(bandIdx, 0) != 0 ? 1 : 0;
    }
    // A failed PA bias (0) skips the VPA search. A passed one (1) and one that was not requested
    // (0xFF) both let it run.
    if (m_flags.vpaSearch && m_paBiasTuningResult != 0) {
        Log(id, "==== %s%d VPA search ====", m_bandPrefix, band);
        // The search map is built anew for each stage, because RunDpdTuning takes the result map
        // entries and the rounds from it.
        FillSearchMap(bandIdx, 1);
        m_vpaTuningResult = RunDpdTuning(bandIdx, 1) != 0 ? 1 : 0;
    }
}

// These settings hold for the whole band and are sent once; the frequency windows differ per case
// and go with each fetch in MeasureSpur.
void CMmrfDpdSmartCharV8::TxSpurConfig() {
    S_EN_ET_SPUR_PRESETTING spur{};
    spur.averageCount = m_rfKpi.spurAverageCount;
    spur.mixerLevel = m_rfKpi.spurMixerLevelOffset;
    spur.rbwKhz = m_rfKpi.spurRbwKhz;
    spur.vbwKhz = m_rfKpi.spurVbwKhz;
    Calls().VANTIX_EN_ET_Tuning_TxSpurConfig_r(static_cast<int>(GetHandleId()), &spur);
}

uint8_t CMmrfDpdSmartCharV8::RunDpdTuning(size_t bandIdx, int stage) {
    const uint32_t id = GetHandleId();
    if (stage < 0 || stage > 1) {
        FailWith(3000, Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
    const dpd_smart::DpdTestBand& band = m_testBands.at(bandIdx);
    Log(id, "CMmrfDpdSmartCharV8::RunDpdTuning() band: %d, %s", band.band, StageName(stage));
    // The VPA stage runs a single candidate with index 0. The PA-bias stage runs up to the largest
    // count among the band's segments: counts of 4 and 7 give candidates 0 to 6. A band without
    // segments gives 0, and the loop below does not run.
    uint16_t maxCandidate = 1;
    if (stage == 0) {
        maxCandidate = 0;
        for (const dpd_smart::DpdTestRoute& route : band.routes) {
            for (const dpd_smart::DpdTestBw& bw : route.bws) {
                maxCandidate = std::max(maxCandidate, bw.maxCandidates);
            }
        }
    }
    Log(id, "maxCandidate = %d", maxCandidate);
    Owner().AddReportLine(Format("[%s %s RF KPI]", m_ratName, StageName(stage)),
                          dpd_smart::KpiHeader());
    Owner().AddReportLine(Format("[%s %s De-sense]", m_ratName, StageName(stage)),
                          kSmartDesenseHeader);
    // The old results have to go before the map gets one entry per group of the new search map;
    // the other way round, the new entries would be wiped.
    ResetSearchResult();
    InitDpdTestResultMap();
    m_position.band = band.band;
    // Every candidate runs; the decision compares them afterwards.
    for (uint16_t candidate = 0; candidate < maxCandidate; ++candidate) {
        RunCandidate(bandIdx, stage, candidate, maxCandidate, true, true);
    }
    // The decision fills m_optResultMap, from which both result methods build their request to the
    // phone, so it must come first.
    DetermineResult(stage);
    return stage == 0 ? (SetPaBiasTuningResult(bandIdx) ? 1 : 0)
                      : (SetVpaTuningResult(bandIdx) ? 1 : 0);
}

// Runs one candidate in rounds. Each round measures the groups that are still searching and hands
// every group's outcome to EndGroupRound, until the search map reports the end. The return value
// is 1 only if no group failed in any round.
uint8_t CMmrfDpdSmartCharV8::RunCandidate(size_t bandIdx, int stage, uint16_t candidateIdx,
                                          uint16_t maxCandidate, bool isTx, bool isRx) {
    Log(GetHandleId(), "Run candidate: %d", candidateIdx);
    const std::string section = Format("[%s Search Result]", StageName(stage));
    Owner().AddReportLine(section, Format("candidateIdx = %d", candidateIdx));
    Owner().AddReportLine(section, m_vpaSearchMap.GroupIndexLine());
    uint8_t allPass = 1;
    // Backup and round number belong to one candidate; left over, they would carry the state of
    // the previous candidate into this search.
    m_searchResultBackup.clear();
    m_round = 1;
    const dpd_smart::DpdTestBand& band = m_testBands.at(bandIdx);
    for (;;) {
        StartDpdTuning(stage, bandIdx, candidateIdx, maxCandidate);
        for (auto& [groupIdx, group] : m_vpaSearchMap.Groups()) {
            // A group that is no longer searching is left out, so later rounds measure only the
            // groups still open.
            if (group.state != dpd_smart::DpdGroupState::kSearching) {
                continue;
            }
            bool groupPass = true;
            // EndGroupRound passes on whatever is in this list as the readings of the current
            // group, so those of the group before must be gone.
            m_kpiResults.clear();
            for (const dpd_smart::DpdSearchItem& item : group.items) {
                Owner().CheckIfUserTerminate();
                groupPass =
                    MeasureItem(stage, band, group, item, candidateIdx, maxCandidate, isTx, isRx);
                // The first failing item ends the group's round. The list then holds the readings
                // up to that item, and the items behind it are not measured in this round.
                if (!groupPass) {
                    break;
                }
            }
            EndGroupRound(groupIdx, groupPass);
            // Once 0, the value stays 0: a group that fails in round 1 and passes in round 2 still
            // gives 0.
            allPass = allPass != 0 && groupPass ? 1 : 0;
        }
        // The round is counted up before the question, so after the first round the search map is
        // asked with 2.
        ++m_round;
        std::vector<std::string> lines;
        const bool finished = m_vpaSearchMap.IsSearchFinished(m_round, &lines);
        for (const std::string& line : lines) {
            Owner().AddReportLine(section, line);
        }
        if (finished) {
            return allPass;
        }
    }
}

bool CMmrfDpdSmartCharV8::MeasureItem(int stage, const dpd_smart::DpdTestBand& band,
                                      const dpd_smart::DpdSearchGroup& group,
                                      const dpd_smart::DpdSearchItem& item, uint16_t candidateIdx,
                                      uint16_t maxCandidate, bool isTx, bool isRx) {
    const dpd_smart::DpdTestRoute& route = band.routes.at(item.route);
    const dpd_smart::DpdTestBw& bw = route.bws.at(item.bw);
    const dpd_smart::DpdTestSlot& slot = bw.slots.at(item.slot);
    // RfKpiTest and the record builders read the position from this member instead of taking it as
    // parameters. It must therefore be complete before the presetting and the test below.
    m_position.routeIdx = item.route;
    m_position.bwIdx = item.bw;
    m_position.lutIdx = item.lut;
    m_position.round = m_round;
    // The eighth generation searches the VPA inside the PA-bias stage; with that search
    // bypassed the candidate runs the level its segment's data holds.
    m_position.vpa = stage == 0 && m_bypassVpaJointSearch ? SectionLevel(bw, item) : group.vpa;
    m_position.compRoute = route.cid;
    m_position.verifyIdx = m_txCalIdxToVerifyIdxMap[route.cid];
    m_position.wtpoDb = bw.wantedPowerOffset;
    const uint16_t caseIdx = slot.testCaseIdx;
    // The slot names one test case for all its steps but a blank for each step. An index outside
    // the tree throws through at() and does not read foreign memory.
    const uint16_t blankIdx = slot.blankIdx.at(item.step);
    const SmartCharTestCase& t = m_testCases.at(caseIdx);
    const std::string status =
        dpd_smart::RfKpiStatusText(m_ratName, StageName(stage), band.band, candidateIdx,
                                   maxCandidate, route.cid, t, item.step);
    // The text is cut to 255 characters, so one of 300 shows its first 255. The temporary string
    // lives until the call has returned, which keeps its pointer valid for that time.
    Owner().NotifyStatusText(status.size() < 256 ? status.c_str() : status.substr(0, 255).c_str());
    if (m_ratSel == 0) {
        LTEPresettingInstrument(m_position.verifyIdx, t.band,
                                static_cast<uint16_t>(t.ulBandwidth[0]), t.caFlag);
    } else {
        NRPresettingInstrument(m_position.verifyIdx, t.band, static_cast<uint8_t>(t.ulBandwidth[0]),
                               static_cast<uint8_t>(t.dlBandwidth));
    }
    return RfKpiTest(stage, caseIdx, item.step, candidateIdx, blankIdx, isTx, isRx, bw.maxPrf);
}

uint8_t CMmrfDpdSmartCharV8::SectionLevel(const dpd_smart::DpdTestBw& bw,
                                          const dpd_smart::DpdSearchItem& item) const {
    const std::vector<std::vector<uint8_t>>& section = bw.blocks[1];
    // Without a section block, or with an index outside the level table, the level is 0.
    if (section.empty() || item.lut >= dpd_smart::kV8Luts || item.subBand >= dpd_smart::kSubBands) {
        return 0;
    }
    MmrfDpdV8Control first{};
    // The block is raw bytes, so it is copied into a zeroed struct and not read through a cast
    // pointer. The smaller of the two sizes is copied: a short block leaves the remaining levels
    // at 0, and a long one cannot overrun the struct.
    std::memcpy(&first, section[0].data(), std::min(sizeof first, section[0].size()));
    return first.dc2dcLevel[item.subBand][item.lut];
}

void CMmrfDpdSmartCharV8::EndGroupRound(uint32_t groupIdx, bool groupPass) {
    auto group = m_vpaSearchMap.Groups().find(groupIdx);
    // An unknown group index is ignored, without an outcome and without readings kept.
    if (group == m_vpaSearchMap.Groups().end()) {
        return;
    }
    const dpd_smart::DpdRoundOutcome outcome =
        m_vpaSearchMap.EndRound(group->second, m_round, groupPass);
    // The search map decides what the round meant. This call applies that to the round's readings
    // and the group's backup, and what is kept goes through the callback into the result map that
    // DetermineResult reads.
    dpd_smart::ApplyRoundOutcome(outcome, m_kpiResults, &m_searchResultBackup[groupIdx],
                                 [&](const std::vector<dpd_smart::DpdRfKpiResult>& kept) {
                                     KeepGroupResults(groupIdx, kept);
                                 });
}

void CMmrfDpdSmartCharV8::CreateBandReportFile(uint16_t band) {
    const StartConfigImage& start = Owner().GetStartConfig();
    const wchar_t* folder = start.Path(StartConfigImage::kResultFolder);
    const wchar_t* result = start.Path(StartConfigImage::kCalResultPath);
    // A null folder or result path is replaced by an empty string, since building a wide string
    // from a null pointer is undefined.
    const std::optional<std::wstring> path = et_tuning::BandReportPath(
        folder != nullptr ? folder : L"", result != nullptr ? result : L"", m_ratName, band,
        PathSeparatorChar());
    // The short-circuit matters: the path is dereferenced only when there is one. No path and a
    // file that cannot be opened end in the same error.
    if (!path || !Owner().SwitchFirstReportFile(*path)) {
        Fail(3000, Format("the report file of band %d cannot be opened", band));
    }
}

void CMmrfDpdSmartCharV8::WriteBandResult(uint16_t band) {
    const std::string section = Format("[%s Opt Result]", m_ratName);
    // Per stage, its failed and its passed line.
    const auto verdict = [&](uint8_t result, const char* failed, const char* passed) {
        if (result == 0 || result == 1) {
            // The chosen text serves as the format string, so each verdict text must hold exactly
            // one %d for the band.
            Owner().AddReportLine(section, Format(result == 1 ? passed : failed, band));
        }
    };
    verdict(m_paBiasTuningResult, "band_%d PA bias optimal, FAIL", "band_%d PA bias optimal, PASS");
    verdict(m_vpaTuningResult, "band_%d VPA optimal, FAIL", "band_%d VPA optimal, PASS");
    // The file is closed after the verdict lines; closed earlier, they would miss the band's file.
    // The next band opens its own in RunBand.
    Owner().CloseFirstReportFile();
}

}  // namespace QUORCalibrationLibrary
