// CMmrfDpdSmartCharV9: the run. Per CID and setting of each stage the search is prepared (test
// tree, DPD data, search map, spur presetting), every candidate runs its search rounds over the
// groups, the stage is decided and its result and verdict go into the pass's own report file.

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_dpd_v9_rules.h"
#include "lab/dpd_smart/dpd_report_lines.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

using dpd_smart::Format;

// Drives the calibration from the mode switch down to the single measurement. StartCalibration
// runs the PA-bias search (stage 0) before the VPA search (stage 1), and each search loops over
// its CIDs and settings: parse, open a report file, prepare, tune, decide, set the result, close
// the file. Tuning goes through RunByCandidate, which repeats rounds over the groups still
// searching and measures their items with MeasureItem. The stages share the test tree, the search
// map, m_position and the verdict flags, so the order of the steps matters. This limit counts the
// terminating null, so a path may have at most 259 characters.
constexpr size_t kMostPathChars = 260;
// The MMRF capability word that carries the waveform pattern version the phone asks for.
constexpr size_t kMmrfPatternVersionItem = kMmrfItemDpdDownloadPatternVersion;
// The MMRF capability word `support_etdpd_sc_init_deinit`.
constexpr size_t kMmrfScInitDeinitItem = kMmrfItemEtdpdScInitDeinit;
constexpr unsigned int kScModeTimeoutMs = 10000;

}  // namespace

// Stage 0 is the PA-bias search and stage 1 the VPA search; any other number raises failure 3000.
void CMmrfDpdSmartCharV9::CheckStage(int stage) {
    if (stage < 0 || stage > 1) {
        FailWith(3000, Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1));
    }
}

// Loads the pattern data if asked to, switches the mode on, runs the enabled searches and switches
// the mode off again. The switch-off is needed on both ways out, the normal one and the one
// through an exception.
void CMmrfDpdSmartCharV9::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::StartCalibration()");
    if (m_setPatternData) {
        S_MMRF_UE_CAPABILITY capability{};
        Owner().GetMmrfUeCapability(&capability);
        // The pattern version is derived from the capability word the phone reports, so the
        // capabilities have to be read first.
        m_dpdCommon->SetPatternData(1,
                                    DpdV9PatternVersion(capability.items[kMmrfPatternVersionItem]));
    }
    InitDeinitDpdSc(0);
    try {
        // PA bias goes first because the VPA search then measures with the candidate the phone
        // holds instead of trying several.
        if (m_flags.paBiasSearch) {
            RunPaBiasSearch();
        }
        if (m_flags.vpaSearch) {
            RunVpaSearch();
        }
    } catch (...) {
        // The mode goes off on the way out too; a refused switch then must not replace the
        // failure that ended the stages.
        Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::InitDeinitDpdSc(), Init Type: %d", 1);
        S_MMRF_UE_CAPABILITY capability{};
        Owner().GetMmrfUeCapability(&capability);
        // Tests the same bit as InitDeinitDpdSc, so a phone that was sent no init is sent no
        // deinit either.
        if ((capability.items[kMmrfScInitDeinitItem] & 1u) != 0) {
            const EtScInitDeinitReq request{m_ratSel, 1};
            // The result code is taken here and only logged as a warning, which lets the exception
            // in flight go on.
            const QUOR_RESULT result = RecordingCalls().QUOR_MMRf_DpdSCInitDeinit_V8_r(
                static_cast<int>(id), kScModeTimeoutMs, &request);
            if (result != 0) {
                LogWarning(id, "QUOR_MMRf_DpdSCInitDeinit_V8_r(%d) %s", static_cast<int>(result),
                           TargetErrorText(result));
            }
        }
        // Passes the original exception on unchanged, so the caller sees the failure that stopped
        // the search.
        throw;
    }
    InitDeinitDpdSc(1);
}

// Type 0 switches the mode on before the searches and type 1 switches it off after them.
void CMmrfDpdSmartCharV9::InitDeinitDpdSc(uint32_t initType) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::InitDeinitDpdSc(), Init Type: %d",
        static_cast<int>(initType));
    S_MMRF_UE_CAPABILITY capability{};
    Owner().GetMmrfUeCapability(&capability);
    // Only bit 0 of the word counts: a value of 3 sends the request, a value of 2 returns without
    // one.
    if ((capability.items[kMmrfScInitDeinitItem] & 1u) == 0) {
        return;
    }
    const EtScInitDeinitReq request{m_ratSel, initType};
    Calls().QUOR_MMRf_DpdSCInitDeinit_V8_r(static_cast<int>(id), kScModeTimeoutMs, &request);
}

// Common to both stages and called after ParseTestConfig and CreateReportFile. The tuning data is
// loaded first, then the groups are formed for the stage, and last the spur measurement is preset
// from the RF KPI settings.
void CMmrfDpdSmartCharV9::PrepareSearch(int stage, const std::string& setting) {
    SetInitDpdTuningData(setting);
    DpdTuningGrouping(stage);
    m_executor->TxSpurPreSetting(m_rfKpi.spurAverageCount, m_rfKpi.spurMixerLevelOffset,
                                 m_rfKpi.spurRbwKhz, m_rfKpi.spurVbwKhz);
}

// Handles each setting of each CID as a pass of its own with its own report file. The verdict
// comes from SetPaBiasTuningResult; the value returned by the tuning is not used.
void CMmrfDpdSmartCharV9::RunPaBiasSearch() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::RunPaBiasSearch()");
    for (const auto& [cid, settings] : m_dpdPaBiasTestMap) {
        for (const std::string& setting : settings) {
            Log(id, "m_dpdPaBiasTestMap[%d] = %s", cid, setting.c_str());
            SendStatusText(Format("%s PABias CID%d = %s", m_ratName, cid, setting.c_str()));
            // RunByCandidate clears this flag when a tuning start fails, so every setting begins
            // with it raised.
            m_setPaBiasOk = 1;
            // One count sizes the test tree and the candidate search alike, so both are given the
            // same value.
            const uint16_t maxCandidate = GetMaxCandidateNum(setting);
            Log(id, "maxCandidateNum = %d", maxCandidate);
            ParseTestConfig(setting, cid, maxCandidate, m_dpd_route_info);
            ParsePaBiasSearchConfig(setting, maxCandidate);
            ShowPaBiasSearchConfig();
            // The file is switched before the search starts, so that the search's lines land in
            // this setting's file and not in the one before.
            CreateReportFile(0, setting, cid);
            PrepareSearch(0, setting);
            GetDpdCwInfo();
            RunPaBiasDpdTuning(setting, maxCandidate);
            DetermineResult(0);
            // Cleared right before the result is set, so that the verdict written below reflects
            // this setting's optima alone.
            m_hasConditionalPass = 0;
            m_paBiasTuningResult = SetPaBiasTuningResult() ? 1 : 0;
            WriteReportFile(0, cid);
        }
    }
}

// Follows the same path as the PA-bias search but parses no candidate table and reads no code
// words. The verdict again comes from the result setter, not from the tuning's return value.
void CMmrfDpdSmartCharV9::RunVpaSearch() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::RunVpaSearch()");
    for (const auto& [cid, settings] : m_dpdVpaTestMap) {
        for (const std::string& setting : settings) {
            Log(id, "m_dpdVpaTestMap[%d] = %s", cid, setting.c_str());
            SendStatusText(Format("%s VPA CID%d = %s", m_ratName, cid, setting.c_str()));
            // Every bandwidth searches one candidate: the one the phone holds.
            ParseTestConfig(setting, cid, 1, m_dpd_route_info);
            CreateReportFile(1, setting, cid);
            PrepareSearch(1, setting);
            RunVpaDpdTuning(setting);
            DetermineResult(1);
            m_hasConditionalPass = 0;
            m_vpaTuningResult = SetVpaTuningResult() ? 1 : 0;
            WriteReportFile(1, cid);
        }
    }
}

// Tries the candidates from 1 up to and including maxCandidate. The returned value is that of the
// last candidate, not a summary of them all, and it is 0 when maxCandidate is 0.
uint8_t CMmrfDpdSmartCharV9::RunPaBiasDpdTuning(const std::string& setting, uint16_t maxCandidate) {
    const uint32_t id = GetHandleId();
    Log(id,
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::RunPaBiasDpdTuning() settingName: %s, "
        "maxCandidate:%d",
        setting.c_str(), maxCandidate);
    WriteKpiReportHeaders(0);
    // The results are reset once, ahead of the loop, so that those of all candidates of this
    // setting can be compared afterwards.
    ResetSearchResult();
    InitDpdTestResultMap();
    uint8_t result = 0;
    for (uint16_t candidate = 1; candidate <= maxCandidate; ++candidate) {
        result = RunByCandidate(0, setting, candidate, maxCandidate, true, true);
        // A return value of 0 can also mean that a KPI failed, which must not stop the search.
        // This flag tells the two apart: only a failed tuning start ends the loop, and the flag is
        // then raised again.
        if (m_setPaBiasOk == 0) {
            LogError(id, "Set PA Bias failed!");
            m_setPaBiasOk = 1;
            return 0;
        }
    }
    LogConditionalPassResult();
    return result;
}

uint8_t CMmrfDpdSmartCharV9::RunVpaDpdTuning(const std::string& setting) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::RunVpaDpdTuning() settingName: %s",
        setting.c_str());
    WriteKpiReportHeaders(1);
    ResetSearchResult();
    InitDpdTestResultMap();
    // Runs as candidate 1 of 1, with both the Tx and the Rx tests.
    const uint8_t result = RunByCandidate(1, setting, 1, 1, true, true);
    LogConditionalPassResult();
    return result;
}

// Starts tuning for the candidate and then measures in rounds until IsSearchFinished says so. Each
// round visits the groups that are still searching, and each further round needs a new tuning
// start. The result is 1 only if every group passed in every round it took part in; a failed
// tuning start returns 0 and clears m_setPaBiasOk.
uint8_t CMmrfDpdSmartCharV9::RunByCandidate(int stage, const std::string& /*setting*/,
                                            uint16_t candidateIdx, uint16_t maxCandidate, bool isTx,
                                            bool isRx) {
    const uint32_t id = GetHandleId();
    Log(id,
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::RunByCandidate() candidateIdx: %d, "
        "maxCandidate: %d",
        candidateIdx, maxCandidate);
    CheckStage(stage);
    const std::string section = Format("[%s Search Result]", StageName(stage));
    Owner().AddReportLine(section, Format("candidateIdx = %d", candidateIdx));
    Owner().AddReportLine(section, m_vpaSearchMap.GroupIndexLine());
    uint8_t allPass = 1;
    m_searchResultBackup.clear();
    // A fresh position drops what the previous candidate left behind; rounds count from 1.
    m_position = dpd_smart::DpdTestPosition{};
    m_position.round = 1;
    if (!StartDpdTuning(stage, candidateIdx)) {
        m_setPaBiasOk = 0;
        return 0;
    }
    const dpd_smart::DpdTestBand* band = m_testBands.empty() ? nullptr : &m_testBands.front();
    for (;;) {
        for (auto& [groupIdx, group] : m_vpaSearchMap.Groups()) {
            // A group that has left the searching state is not measured again, while the others go
            // on.
            if (group.state != dpd_smart::DpdGroupState::kSearching) {
                Log(id, "skip groupIdx = 0x%08X", groupIdx);
                continue;
            }
            bool groupPass = true;
            Log(id, "m_vpaSearchMap: groupIdx = 0x%08X", groupIdx);
            // Holds the results of one group in one round, so it is emptied before the group's
            // first item.
            m_kpiResults.clear();
            for (const dpd_smart::DpdSearchItem& item : group.items) {
                // Checked before each item, so a stop request waits for one measurement at most.
                Owner().CheckIfUserTerminate();
                groupPass =
                    MeasureItem(stage, *band, group, item, candidateIdx, maxCandidate, isTx, isRx);
                Log(id, "isAllPass = %d", groupPass ? 1 : 0);
                // The first failing item ends the group's round, and its remaining items are not
                // measured.
                if (!groupPass) {
                    break;
                }
            }
            // Called after a failed round as well as a passed one, because a group's state has to
            // move on in both cases.
            EndGroupRound(groupIdx, groupPass);
            // Once 0, this stays 0: a group that fails in round 1 and passes in round 2 still
            // leaves the candidate at 0.
            allPass = allPass != 0 && groupPass ? 1 : 0;
        }
        // Raised before the finish check, so after the first round IsSearchFinished already sees
        // round 2.
        ++m_position.round;
        if (IsSearchFinished(stage, section)) {
            Log(id, "result = %d", allPass);
            return allPass;
        }
        if (!StartDpdTuning(stage, candidateIdx)) {
            m_setPaBiasOk = 0;
            return 0;
        }
    }
}

// Resolves the item's indexes to route, bandwidth and slot, records them in m_position, presets
// the instrument and runs the KPI test. The position must be complete before RfKpiTest is called.
// The at() lookups throw on an index outside the tree instead of reading past its end.
bool CMmrfDpdSmartCharV9::MeasureItem(int stage, const dpd_smart::DpdTestBand& band,
                                      const dpd_smart::DpdSearchGroup& group,
                                      const dpd_smart::DpdSearchItem& item, uint16_t candidateIdx,
                                      uint16_t maxCandidate, bool isTx, bool isRx) {
    const uint32_t id = GetHandleId();
    const dpd_smart::DpdTestRoute& route = band.routes.at(item.route);
    const dpd_smart::DpdTestBw& bw = route.bws.at(item.bw);
    const dpd_smart::DpdTestSlot& slot = bw.slots.at(item.slot);
    m_position.routeIdx = item.route;
    m_position.bwIdx = item.bw;
    m_position.lutIdx = item.lut;
    // Stage 0 runs the candidate's VPA the tuning start has just put into the segment's data.
    m_position.vpa = stage == 1 ? group.vpa : DataVpa(item);
    const uint16_t caseIdx = slot.testCaseIdx;
    const uint16_t blankIdx = slot.blankIdx.at(item.step);
    // The VPA stage tests one candidate only, whatever count was passed in.
    const uint16_t candidateNum = stage == 0 ? maxCandidate : 1;
    Log(id, "blankIdx = %d, m_currVpa = %.1f, candidateIdx = %d, candidateNum = %d", blankIdx,
        m_position.vpa / 10.0, candidateIdx, candidateNum);
    m_position.compRoute = route.cid;
    // The tree holds only CIDs with a verify index.
    const auto verify = m_txCalIdxToVerifyIdxMap.find(route.cid);
    m_position.verifyIdx = verify != m_txCalIdxToVerifyIdxMap.end() ? verify->second : 0;
    const SmartCharTestCase& t = m_testCases.at(caseIdx);
    SendStatusText(dpd_smart::RfKpiStatusText(m_ratName, StageName(stage), band.band, candidateIdx,
                                              maxCandidate, route.cid, t, item.step));
    // Selector 0 means LTE and any other value takes the NR path. NR bandwidths are narrowed to
    // eight bits, so they must not exceed 255.
    if (m_ratSel == 0) {
        LTEPresettingInstrument(m_position.verifyIdx, t.band,
                                static_cast<uint16_t>(t.ulBandwidth[0]), t.caFlag);
    } else {
        NRPresettingInstrument(m_position.verifyIdx, t.band, static_cast<uint8_t>(t.ulBandwidth[0]),
                               static_cast<uint8_t>(t.dlBandwidth));
    }
    return RfKpiTest(stage, caseIdx, item.step, candidateNum, candidateIdx, blankIdx, isTx, isRx,
                     bw.maxPrf);
}

// Limits the text to 255 characters, which with the terminating null makes 256 bytes; a text of
// 300 characters loses its last 45. The shortened copy lives until the call returns, so the
// pointer is valid only during the call.
void CMmrfDpdSmartCharV9::SendStatusText(const std::string& text) {
    Owner().NotifyStatusText(text.size() < 256 ? text.c_str() : text.substr(0, 255).c_str());
}

// Derives the file name from the configured result path and makes it the current report file. It
// then writes the settings that influenced the decision, so that each file can be read on its own.
void CMmrfDpdSmartCharV9::CreateReportFile(int stage, const std::string& setting, uint16_t cid) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::CreateReportFile() stage: %s, settingName: "
        "%s, routeNo: %d",
        StageName(stage), setting.c_str(), cid);
    const wchar_t* result = Owner().GetStartConfig().Path(StartConfigImage::kCalResultPath);
    std::wstring stem = result != nullptr ? result : L"";
    // Cuts the name at its last dot so that the suffix can bring its own extension: "result.csv"
    // with CID 3 and setting "S1" becomes "result", then the RAT and stage names, then
    // "_CID3_S1.csv".
    const size_t dot = stem.rfind(L'.');
    if (dot != std::wstring::npos) {
        stem.resize(dot);
    }
    const std::string suffix =
        Format("_%s_%s_CID%d_%s.csv", m_ratName, StageName(stage), cid, setting.c_str());
    // Widens the suffix character by character, which carries plain ASCII names over unchanged.
    const std::wstring name = stem + std::wstring(suffix.begin(), suffix.end());
    // The buffered lines go into the file open so far before the pass's own file takes over.
    if (name.size() >= kMostPathChars || !Owner().SwitchFirstReportFile(name)) {
        Fail(3000, "");
    }
    const std::string info = "[DPD Smart Char Information]";
    Owner().AddReportLine(info,
                          Format("Bitmap = %d", static_cast<int>(m_scCmdInfos.set.partBitmap)));
    Owner().AddReportLine(info, Format("%s = %d", "PA_bias_decision_rule_parameter",
                                       static_cast<int>(m_paBiasByCandidate)));
    // PA bias and VPA each have their own enable flag, and the line shows the one for the stage
    // being run.
    Owner().AddReportLine(
        info, Format("%s = %d", "Max_lut_conditional_pass_enable",
                     static_cast<int>(stage == 1 ? m_enableVpaMaxLutConditionalPass
                                                 : m_enablePaBiasMaxLutConditionalPass)));
}

// Writes the closing verdict line and closes the file. It must come after the result setter, which
// supplies both the verdict and the conditional-pass flag.
void CMmrfDpdSmartCharV9::WriteReportFile(int stage, uint16_t cid) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::WriteReportFile() stage: %s, routeNo: %d",
        StageName(stage), cid);
    CheckStage(stage);
    const std::string section = Format("[%s Opt Result]", m_ratName);
    const char* label = stage == 0 ? "PA bias" : "VPA";
    const uint8_t verdict = stage == 0 ? m_paBiasTuningResult : m_vpaTuningResult;
    // Without a test band the line is still written, with band 0.
    const uint16_t band = m_testBands.empty() ? 0 : m_testBands.front().band;
    if (verdict == 0) {
        Owner().AddReportLine(section,
                              Format("band_%d_route_%d %s optimal, FAIL", band, cid, label));
    } else if (verdict == 1) {
        // A conditional pass counts as a pass in the verdict and differs only in this text.
        Owner().AddReportLine(section, Format(m_hasConditionalPass != 0
                                                  ? "band_%d_route_%d %s optimal, CONDITIONAL PASS"
                                                  : "band_%d_route_%d %s optimal, PASS",
                                              band, cid, label));
    }
    // Nothing more may be added for this setting after this point; the next pass opens its own
    // file.
    Owner().CloseFirstReportFile();
}

}  // namespace QUORCalibrationLibrary
