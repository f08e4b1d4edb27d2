// The run of the APT smart characterisation: per stage, CID and setting the database query
// that groups the sub-cases, the candidate and supply-level search with a band calibration
// after each change, the RF KPI measurements and their verdicts, the choice per group and its
// write-back to the INI file and the phone, and the per-CID report file.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/mmrf/fhc/mmrf_fhc_ca_class.h"
#include "lab/apt_smart/mmrf_apt_smart_char_v9.h"
#include "lab/smart/smart_char_report_columns.h"
#include "lab/smart/smart_db_blanks.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace apt_smart;

// How long the phone may take to answer the smart characterisation query of QuerySmartCharDb, in
// milliseconds, so ten seconds.
constexpr unsigned int kDbTimeoutMs = 10000;
// The most distinct blanks one query carries. It bounds the list the sub-cases are gathered in and
// sizes the request body, so the two cannot drift apart. A plan that needs one more blank ends
// with error 1002 before anything is sent to the phone.
constexpr size_t kMostBlanks = static_cast<size_t>(kSmartCharDbV9Blanks);
// The status code of an operator's stop. Each handler here that retries, skips a candidate or
// rewrites the error as 3000 compares against it first and rethrows, because a stop has to end the
// whole run and keep its own code.
constexpr int kUserStop = 6002;
constexpr size_t kMostPathChars = 260;
// The heading of the KPI tables. OutputKpiTestResult builds its rows by hand in the same column
// order, so a column added to the shared column texts needs a matching field, or an NA, in each
// branch there.
const std::string kRfKpiHeader =
    std::string("Candidate, VPA, ") + kSmartCodeWordColumns + "gearIdx, " + kSmartRfKpiColumns;

// The FHC limits a band calibration relaxes for every CID but the one under test: key part,
// default, relaxed value.
struct FhcLimit {
    const char* name;
    int defaultValue;
    int relaxed;
};
// StartFhc walks this table twice, and its saved[] array shares the index, so saved[k] belongs to
// row k. Relaxing moves a MAX up and a MIN down: a high gain range of 600 to 1400 becomes 100 to
// 2000.
constexpr FhcLimit kFhcLimits[] = {
    {"TPC_PA_HIGH_GAIN_MAX", 1400, 2000},
    {"TPC_PA_HIGH_GAIN_MIN", 600, 100},
    {"TPC_PA_MID_GAIN_MAX", 1400, 2000},
    {"TPC_PA_MID_GAIN_MIN", 450, 100},
    {"TPC_PA_LOW_GAIN_MAX", 1400, 2000},
    {"TPC_PA_LOW_GAIN_MIN", 300, 100},
    {"TPC_POWER_DETECTOR_GAIN_MAX", -300, -100},
    {"TPC_POWER_DETECTOR_GAIN_MIN", -1200, -1800},
    {"TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX", 6, 10},
    {"TPC_SUBBAND_POWER_OFFSET_DB_COMP_MIN", -6, -10},
    {"TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MAX", 6, 10},
    {"TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MIN", -6, -10},
};

// Formats into a string, keeping at most 1023 characters and cutting the rest. Long report rows
// are therefore put together from several calls. The attribute lets the compiler check the
// arguments against the format.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// E-UTRA, UTRA1 and UTRA2, each left then right, as both RATs' instruments answer them.
void CopyAclr(const double (&aclr)[kEtTuningAclrValues], KpiReading* in) {
    // Picks one side of all three measurements per pass: side 0 takes the values 0, 2 and 4, side
    // 1 the values 1, 3 and 5.
    for (int side = 0; side < 2; ++side) {
        in->eutra[side] = aclr[side];
        in->utra1[side] = aclr[2 + side];
        in->utra2[side] = aclr[4 + side];
    }
}

// The multi-mode RF fast-hopping calibration of the V9 phones the search runs on, behind the
// item's narrow view of a band calibration.
class FhcDriverStep : public IAptFhcStep {
  public:
    // The driver takes its RAT as a number, 0 for LTE and 1 for NR, the same coding as the item's
    // own ratSel.
    FhcDriverStep(IItemHandle* owner, uint32_t handleId, bool nr)
        : m_driver(owner, handleId, nr ? 1 : 0) {}
    void ParseCalibrationConfig() override { m_driver.ParseCalibrationConfig(); }
    void PopulateInitialValues() override { m_driver.PopulateInitialValues(); }
    void StartCalibration() override { m_driver.StartCalibration(); }
    void StartCheck() override { m_driver.StartCheck(); }
    void WriteCalibrationData() override { m_driver.WriteCalibrationData(); }

  private:
    CMmrfFhcCaClass m_driver;
};

// Puts the FHC limits back however the calibration ends: the band values as they were (a key
// that did not exist is deleted again) and the CID keys added for the test.
class FhcLimitGuard {
  public:
    // Keeps a reference to the configuration, so the file object has to outlive the guard. Nothing
    // is changed at construction; the changes come through Relax and Keep, and each is recorded
    // for the destructor.
    FhcLimitGuard(TIniFile& cfg, uint32_t handleId, std::string section)
        : m_cfg(cfg), m_id(handleId), m_section(std::move(section)) {}
    // Runs on a normal return and while an exception unwinds, so a failed calibration does not
    // leave the relaxed limits in the configuration. A band key that was there gets its old value,
    // one that was not is deleted, and so are the CID keys that Keep added.
    ~FhcLimitGuard() {
        Log(m_id, "Revert the check range settings for all CIDs.");
        for (const Saved& s : m_band) {
            if (s.existed) {
                m_cfg.WriteInteger(m_section.c_str(), s.key.c_str(), s.value);
                Log(m_id, "%s = %d", s.key.c_str(), s.value);
            } else {
                m_cfg.DeleteKey(m_section.c_str(), s.key.c_str());
            }
        }
        for (const std::string& key : m_added) {
            m_cfg.DeleteKey(m_section.c_str(), key.c_str());
            Log(m_id, "Delete key: %s", key.c_str());
        }
    }
    // Records the band key's state and then overwrites it. The returned value is the one in force
    // before: the stored number, or the default when the key is missing. For a missing
    // TPC_PA_HIGH_GAIN_MAX it returns 1400 and writes 2000.
    int Relax(const std::string& key, int defaultValue, int relaxed) {
        // The existence check and the old value have to be read before the write below. Afterwards
        // the key would exist in any case, with the relaxed value, and could not be put back.
        Saved s{key, m_cfg.KeyExists(m_section.c_str(), key.c_str()),
                m_cfg.ReadInteger(m_section.c_str(), key.c_str(), defaultValue)};
        m_band.push_back(s);
        m_cfg.WriteInteger(m_section.c_str(), key.c_str(), relaxed);
        return s.value;
    }
    // Gives one CID its own limit so that the relaxed band value does not stand in for it. A key
    // that already exists is left as it is and not recorded, so the destructor does not delete a
    // limit that was configured. That also makes a second call for the same CID harmless, as when
    // two search items share a route.
    void Keep(const std::string& key, int value) {
        if (m_cfg.KeyExists(m_section.c_str(), key.c_str())) {
            return;
        }
        m_cfg.WriteInteger(m_section.c_str(), key.c_str(), value);
        m_added.push_back(key);
        Log(m_id, "%s = %d", key.c_str(), value);
    }

  private:
    struct Saved {
        std::string key;
        bool existed;
        int value;
    };
    TIniFile& m_cfg;
    uint32_t m_id;
    std::string m_section;
    std::vector<Saved> m_band;
    std::vector<std::string> m_added;
};

}  // namespace

// Nothing to prepare here: the values depend on the stage, CID and setting, so
// SetInitAptTuningData populates them anew for each test of the run.
void CMmrfAptSmartCharV9::PopulateInitialValues() {
    Log(GetHandleId(), "%s()",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::PopulateInitialValues");
}

// Nothing to write here: each stage has already saved its choice through WriteResultToIni by the
// time StartCalibration returns.
void CMmrfAptSmartCharV9::WriteCalibrationData() {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::WriteCalibrationData");
}

// The stage is 0 for the PA bias search and 1 for the VPA search. Any other number ends with 3000,
// since the code that follows treats "not 0" or "not 1" as the other stage without asking again.
void CMmrfAptSmartCharV9::CheckStage(int stage) {
    if (stage < 0 || stage >= 2) {
        FailWith(3000, "Invalid parameter: stage(%d), should be 0 ~ %d", stage, 1);
    }
}

// Builds the capability object at the first measurement and keeps it for the later ones.
bool CMmrfAptSmartCharV9::RatCapabilityFlag() {
    if (!m_capability) {
        m_capability = std::make_unique<CMmrfRfV7CapClass>(&Owner(), m_ratSel);
    }
    return m_capability->GetRatCapabilityFlag();
}

// Visits the enabled sub-cases in plan order: route, item, link, sub-case. The index k serves both
// link.candidateGroupIdx and the test case's subCases, so the two lists run in parallel. The
// visitor gets the link by reference, which is how QuerySmartCharDb stores the blank number of
// each sub-case.
template <typename Visit>
void CMmrfAptSmartCharV9::ForEachEnabledSubCase(Visit visit) {
    ForEachItemWithTests([&](size_t, size_t r, size_t i, RouteEntry& route, SearchItem& item) {
        for (TestCaseLink& link : item.links) {
            for (size_t k = 0; k < link.candidateGroupIdx.size(); ++k) {
                if (EnabledSubCase(link, k) != nullptr) {
                    visit(r, i, route, item, link, k);
                }
            }
        }
    });
}

// ---- the stages ----

void CMmrfAptSmartCharV9::StartCalibration() {
    // The PA bias stage comes first, so when both searches are on, its code words and levels are
    // chosen and written back before the supply search begins. A CQuorErrorStatus passes through
    // with its own code; any other exception, such as the out_of_range of an at() call, becomes
    // error 3000.
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::StartCalibration");
    try {
        if (m_flags.paBiasSearch) {
            Log(id, "==== PA bias search ====");
            RunStage(0, m_paBiasTestMap, &m_paBiasResult);
        }
        if (m_flags.vpaSearch) {
            Log(id, "==== VPA search ====");
            RunStage(1, m_vpaTestMap, &m_vpaResult);
        }
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        FailWith(3000, "%s: unexpected failure",
                 "QUORCalibrationLibrary::CMmrfAptSmartCharV9::StartCalibration");
    }
}

// Runs the whole sequence once per CID and setting, each with its own report file. The verdict
// that stays in `result` at the end is the one of the last setting run.
void CMmrfAptSmartCharV9::RunStage(int stage,
                                   const std::map<uint16_t, std::vector<std::string>>& tests,
                                   uint8_t* result) {
    const uint32_t id = GetHandleId();
    for (const auto& [cid, settings] : tests) {
        for (const std::string& setting : settings) {
            Log(id, stage == 0 ? "m_paBiasTestMap[%d] = %s" : "m_vpaTestMap[%d] = %s", cid,
                setting.c_str());
            ReportInfo(Text("%s %s CID%d = %s", m_ratName, StageName(stage).c_str(), cid,
                            setting.c_str()));
            // The configuration is parsed first because the steps below work from it: the report's
            // first entry shows the decision rule, and the preparation walks the plan and the test
            // cases.
            ParseTestConfig(stage, setting, cid);
            CreateReportFile(stage, setting, cid);
            SetInitAptTuningData(stage, setting, cid);
            *result = 255;
            *result = RunAptTuning(stage, setting) ? 1 : 0;
            WriteReportFile(stage, cid);
        }
    }
}

// Names the file after the calibration result path with its extension cut, then the RAT name, the
// stage, the CID and the setting. With a result path ending in "result.txt", CID 3 and a setting
// "A", the PA bias file ends in "_PABias_CID3_A.csv". Rows added afterwards go to this file until
// WriteReportFile closes it.
void CMmrfAptSmartCharV9::CreateReportFile(int stage, const std::string& setting, uint16_t cid) {
    Log(GetHandleId(), "%s() stage: %s, settingName: %s, routeNo: %d",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::CreateReportFile", StageName(stage).c_str(),
        setting.c_str(), cid);
    const wchar_t* result = Owner().GetStartConfig().Path(StartConfigImage::kCalResultPath);
    std::wstring base = result != nullptr ? result : L"";
    // The extension is cut only when the last point follows the last separator.
    const size_t dot = base.rfind(L'.');
    // A point inside a directory name must not count as the start of an extension. In
    // "run.1/result" the last point is at 3 and the separator at 5, so the path stays whole; in
    // "run.1/result.txt" the point at 12 follows the separator, and ".txt" goes.
    const size_t slash = base.find_last_of(L"/\\");
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) {
        base.resize(dot);
    }
    // The RAT name and the setting are widened character by character, which suits plain ASCII
    // names; no character set conversion takes place.
    const std::wstring name = base + L"_" +
                              std::wstring(m_ratName, m_ratName + std::strlen(m_ratName)) + L"_" +
                              (stage == 0 ? L"PABias" : L"VPA") + L"_CID" + std::to_wstring(cid) +
                              L"_" + std::wstring(setting.begin(), setting.end()) + L".csv";
    // A name the platform's paths cannot hold would open another file.
    if (name.size() >= kMostPathChars || !Owner().SwitchFirstReportFile(name)) {
        FailWith(3000, "%s: the report file of CID %d cannot be created",
                 "QUORCalibrationLibrary::CMmrfAptSmartCharV9::CreateReportFile", cid);
    }
    Owner().AddReportLine("[APT Smart Char Information]",
                          Text("%s = %d", "PA_Bias_Decision_Rule_Parameter",
                               static_cast<int>(m_paBiasDecisionRuleParameter)));
}

void CMmrfAptSmartCharV9::WriteReportFile(int stage, uint16_t cid) {
    Log(GetHandleId(), "%s() stage: %s, CID: %d",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::WriteReportFile", StageName(stage).c_str(),
        cid);
    // The value 255 means that the stage has no verdict, and then no result line is written.
    // RunStage sets it before each search, so a verdict of the previous setting cannot end up in
    // this report.
    const uint8_t result = stage == 0 ? m_paBiasResult : m_vpaResult;
    if (result != 255) {
        const uint16_t band = m_bandList.empty() ? 0 : m_bandList.front().band;
        Owner().AddReportLine(Text("[%s Opt Result]", m_ratName),
                              Text("band_%d_route_%d %s optimal, %s", band, cid,
                                   stage == 0 ? "PA bias" : "VPA", result == 1 ? "PASS" : "FAIL"));
    }
    Owner().CloseFirstReportFile();
}

// Brings the phone to a calibrated starting point and then learns from it how the sub-cases group.
// The order matters: the tuning data is populated and applied before the band calibration, the
// query fills the group records, and FillSearchMap reads those records to build the search groups.
void CMmrfAptSmartCharV9::SetInitAptTuningData(int stage, const std::string& setting,
                                               uint16_t cid) {
    const uint32_t id = GetHandleId();
    (void)cid;
    Log(id, "%s() stage: %s, settingName: %s",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::SetInitAptTuningData",
        StageName(stage).c_str(), setting.c_str());
    CheckStage(stage);
    PopulateValues(stage, setting);
    UpdateTuningDataFromCfg();
    SetTpcData(0);
    UpdateCfgCommonBand();
    try {
        StartAptCalibration();
    } catch (const CQuorErrorStatus& e) {
        // A stop keeps its own code. Any other calibration failure is reported as 3000 with the
        // original text, and unlike in StartAptTuning it is not just a skipped candidate, because
        // the search has no calibrated state to start from.
        if (e.GetCode() == kUserStop) {
            throw;
        }
        LogError(id, "FHC Calibration failed in SetInitAptTuningData()");
        Fail(3000, e.GetStatusText());
    }
    GetMaxPrf();
    QuerySmartCharDb();
    // Needs the group records and the blank number of each sub-case, both of which
    // QuerySmartCharDb has just written.
    FillSearchMap(stage);
    if (stage == 0) {
        GetPaBiasCwInfo();
    }
    // The spur settings shared by all the measurements of this setting are sent once here. The
    // parts that depend on the test case go with each spur measurement in MeasureOnce.
    m_executor->TxSpurPreSetting(m_rfKpi.spurAverageCount, m_rfKpi.spurMixerLevelOffset,
                                 m_rfKpi.spurRbwKhz, m_rfKpi.spurVbwKhz);
}

// ---- the candidate and supply-level search ----

bool CMmrfAptSmartCharV9::RunAptTuning(int stage, const std::string& setting) {
    const uint32_t id = GetHandleId();
    Log(id, "%s() stage: %s, settingName: %s",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::RunAptTuning", StageName(stage).c_str(),
        setting.c_str());
    CheckStage(stage);
    // The longest candidate list of any search item sets the number of passes. Items with 4 and 7
    // candidates give 7 passes. It starts at 1, so the VPA stage, or a plan with no candidates,
    // still gets one.
    uint16_t count = 1;
    if (stage == 0 && !m_bandList.empty()) {
        for (const RouteEntry& route : m_bandList.front().routes) {
            for (const SearchItem& item : route.items) {
                count = std::max(count, item.maxCandidateNum);
            }
        }
    }
    Log(id, "Max Candidate = %d", count);
    const std::string kpi = Text("[%s %s RF KPI]", m_ratName, StageName(stage).c_str());
    Owner().AddReportLine(kpi, kRfKpiHeader);
    m_kpiResultIndex = 0;
    m_roundResults.clear();
    m_testResultMap.clear();
    // Each group with entries gets its result record before the search starts. A group without one
    // counted measurement therefore still reaches DetermineResult and appears as a failure instead
    // of being left out. The indices come from the group's first entry, which stands for the group
    // in the reports.
    for (const auto& [groupIdx, group] : m_vpaSearchMap) {
        if (m_testResultMap.count(groupIdx) != 0 || group.entries.empty()) {
            continue;
        }
        TestResultGroup& t = m_testResultMap[groupIdx];
        const SearchEntry& first = group.entries.front();
        t.subGroupIdx = group.subGroupIdx;
        t.routeIdx = first.routeIdx;
        t.itemIdx = first.itemIdx;
        t.gearIdx = first.gearIdx;
        t.subBandIdx = first.subBandIdx;
    }
    Log(id, "m_testResultMap size: %d", static_cast<int>(m_testResultMap.size()));
    for (const auto& [groupIdx, t] : m_testResultMap) {
        Log(id, "subGroupIdx: 0x%08X, groupIdx: 0x%08X", t.subGroupIdx, groupIdx);
    }
    bool previous = false;
    for (uint16_t c = 1; c <= count; ++c) {
        // With a decision rule other than 0 the candidates are in order of priority, and the first
        // that passes in all groups ends the search. If candidate 2 of 5 passes, 3 to 5 are not
        // tried. Rule 0 tries them all, so that the choice can compare them.
        if (stage == 0 && m_paBiasDecisionRuleParameter != 0 && previous) {
            Log(id, "Skip candidateIdx = %d", c);
            break;
        }
        previous = RunByCandidate(stage, setting, c, count, true);
        if (!m_setCandidateOk) {
            LogError(id, "Set PA Bias failed!");
            m_setCandidateOk = true;
        }
    }
    // The choice reads the results of all candidates, so it comes after the loop, and the
    // write-back below reads the choice from m_optResultMap.
    DetermineResult(stage);
    if (stage == 0) {
        SetPaBiasTuningResult();
        // The stage's verdict: every group found a candidate.
        for (const auto& [sub, results] : m_optResultMap) {
            (void)sub;
            for (const OptResult& o : results) {
                if (o.candidate == kNoCandidate) {
                    return false;
                }
            }
        }
        return !m_optResultMap.empty();
    }
    return SetVpaTuningResult();
}

// The supply level a measurement is reported with, in tenths of a volt, so 34 is 3.4 V. In the VPA
// stage it is the level the group is trying; in the PA bias stage it is the level in the item's
// first working record for that gear, or 0 when the item has no record.
uint8_t CMmrfAptSmartCharV9::StageVpa(int stage, const VpaSearchGroup& group,
                                      const SearchEntry& entry) const {
    if (stage == 1) {
        return group.currentVpa;
    }
    const SearchItem& item = m_bandList.front().routes[entry.routeIdx].items[entry.itemIdx];
    return item.working.empty() ? 0 : item.working.front().gears[entry.gearIdx].dc2dcLevel;
}

// Runs one candidate in rounds. Each round applies the levels, calibrates once, and measures each
// group that is still searching; UpdateAfterRound then moves the group on and says what becomes of
// the round's results. It returns true if no group failed in any round, and false when the
// settings could not be applied or the calibration failed.
bool CMmrfAptSmartCharV9::RunByCandidate(int stage, const std::string& setting, uint16_t c,
                                         uint16_t count, bool measure) {
    const uint32_t id = GetHandleId();
    Log(id, "%s() tuning data settingName:[%s], candidateIdx: %d, maxCandidate: %d",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::RunByCandidate", setting.c_str(), c, count);
    CheckStage(stage);
    const std::string section = Text("[%s Search Result]", StageName(stage).c_str());
    Owner().AddReportLine(section, Text("candidateIdx = %d", c));
    std::string groups;
    for (const auto& [groupIdx, group] : m_vpaSearchMap) {
        (void)group;
        // Two commas per group, because the lines IsSearchFinished adds below this heading have
        // two columns for each group, the level and the mark.
        groups += Text("0x%08X,,", groupIdx);
    }
    Owner().AddReportLine(section, groups);

    // Results of a group that are not yet certain to count. The map lives for one candidate, so
    // whatever is still waiting when the search of this candidate ends is dropped with it.
    std::map<uint32_t, std::vector<KpiResult>> pending;
    bool allPass = true;
    // Round numbers start at 1 and go up after all groups have been judged. UpdateAfterRound
    // therefore sees the round just measured, while IsSearchFinished already sees the next number.
    m_searchRound = 1;
    // Every group is decided within its supply range's halving, about eight rounds; the bound
    // only guards against a search that would never end.
    for (uint32_t guard = 0; guard < 64; ++guard) {
        // One calibration serves all groups of the round, which is why the groups search side by
        // side and not one after another: the band calibration is not repeated for each group.
        if (!StartAptTuning(stage, c)) {
            m_setCandidateOk = false;
            return false;
        }
        for (auto& [groupIdx, group] : m_vpaSearchMap) {
            // A group that has been decided is not measured again while the others go on
            // searching, and its earlier results stay as they are.
            if (group.state != kSearching) {
                Log(id, "skip groupIdx = 0x%08X", groupIdx);
                continue;
            }
            bool groupPass = true;
            Log(id, "m_vpaSearchMap: groupIdx = 0x%08X", groupIdx);
            // Cleared per group, since RfKpiTest appends each measurement here and the switch
            // below must move the results of this group alone.
            m_roundResults.clear();
            for (const SearchEntry& e : group.entries) {
                // Asked before each sub-case, so a stop takes effect between two measurements and
                // not only at the end of a round.
                Owner().CheckIfUserTerminate();
                // RfKpiTest and StageVpa's callers take the position in the plan from these
                // members: RfKpiTest copies route, item, gear, CID and level into the result
                // record. They have to be set before the measurement of each entry.
                m_currRouteIdx = e.routeIdx;
                m_currItemIdx = e.itemIdx;
                m_currGearIdx = e.gearIdx;
                m_currVpa = StageVpa(stage, group, e);
                RouteEntry& route = m_bandList.front().routes[e.routeIdx];
                SearchItem& item = route.items[e.itemIdx];
                const TestCaseLink& link = item.links[e.linkIdx];
                const uint16_t blank = link.candidateGroupIdx[e.subCaseIdx];
                Log(id,
                    "blankIdx = %d, m_currGearIdx= %d, m_currVpa = %.1f, candidateIdx = %d, "
                    "candidateNum = %d",
                    blank, m_currGearIdx, m_currVpa / 10.0, c, stage == 0 ? count : 1);
                m_currCid = route.cid;
                // Has to be set before PresetInstrument, which switches the sync ports by it, and
                // before RfKpiTest, whose measurements are sent with it.
                m_currVerifyIdx = m_cidToVerifyIdx[route.cid];
                const SmartCharTestCase& t = m_testCases[link.testCaseIdx];
                ReportInfo(
                    Text("%s %s RF KPI Band: %d, Candidate: %d/%d, Comp Route: %d, Test "
                         "Case: %d, SubCaseIdx: %d",
                         m_ratName, StageName(stage).c_str(), t.band, c, count, m_currCid,
                         t.testCaseIndex, e.subCaseIdx));
                PresetInstrument(t);
                groupPass = RfKpiTest(stage, link.testCaseIdx, e.subCaseIdx, c, blank, measure,
                                      item.maxPowerDbm);
                Log(id, "Test Result isAllPass = %d", groupPass ? 1 : 0);
                // One failed sub-case is enough to fail the group at this level, so the remaining
                // sub-cases are not measured. The results of a failed round can therefore cover
                // only part of the group's entries.
                if (!groupPass) {
                    break;
                }
            }
            std::vector<KpiResult>& waiting = pending[groupIdx];
            std::vector<KpiResult>& counted = m_testResultMap[groupIdx].results;
            // kToPending replaces what was waiting, so one round at most waits per group;
            // kPendingCounts then makes that earlier round count in place of the present one. If a
            // round of three results waits and the next round ends with kPendingCounts, the three
            // are appended to the group's results and the new ones are not.
            switch (UpdateAfterRound(stage, m_searchRound, groupPass, &group)) {
                case RoundResults::kDrop:
                    break;
                case RoundResults::kToPending:
                    waiting = m_roundResults;
                    break;
                case RoundResults::kToResults:
                    counted.insert(counted.end(), m_roundResults.begin(), m_roundResults.end());
                    break;
                case RoundResults::kPendingCounts:
                    counted.insert(counted.end(), waiting.begin(), waiting.end());
                    waiting.clear();
                    break;
            }
            allPass = allPass && groupPass;
        }
        ++m_searchRound;
        if (IsSearchFinished(stage, section)) {
            Log(id, "%s() tuning data settingName:[%s], candidateIdx: %d result: %d",
                "QUORCalibrationLibrary::CMmrfAptSmartCharV9::RunByCandidate", setting.c_str(), c,
                allPass ? 1 : 0);
            return allPass;
        }
    }
    FailWith(3000, "%s: the search of candidate %d does not end",
             "QUORCalibrationLibrary::CMmrfAptSmartCharV9::RunByCandidate", c);
}

// Tells whether any group is still searching and adds the round to the report, one level and mark
// per group. The mark is V when the group's last round passed and X otherwise. Excluded groups
// show dashes, and the PA bias stage shows NA in place of a level.
bool CMmrfAptSmartCharV9::IsSearchFinished(int stage, const std::string& section) {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::IsSearchFinished");
    const auto line = [&] {
        std::string text;
        for (const auto& [groupIdx, g] : m_vpaSearchMap) {
            (void)groupIdx;
            const char* mark = g.lastRoundPass == 1 ? "V" : "X";
            if (g.state == kExcluded) {
                text += "-,-,";
            } else if (stage == 1) {
                text += Text("%.1f,%s,", g.currentVpa / 10.0, mark);
            } else {
                text += Text("NA,%s,", mark);
            }
        }
        return text;
    };
    bool finished = true;
    for (const auto& [groupIdx, g] : m_vpaSearchMap) {
        (void)groupIdx;
        finished = finished && g.state != kSearching;
    }
    // The line has to be built before StepUpFinished, which may change the groups; it shows the
    // levels that were just measured. When the search is over and the groups did change, a second
    // line shows where they ended.
    const std::string first = line();
    const bool changed = StepUpFinished(m_searchRound, &m_vpaSearchMap);
    Owner().AddReportLine(section, first);
    if (finished && changed) {
        Owner().AddReportLine(section, line());
    }
    return finished;
}

// Puts one candidate, or one round's supply levels, into effect: the levels go into the tuning
// data, then to the phone, then the code words in the PA bias stage, and last the calibration,
// which has to run on the final settings. False means that this candidate cannot be measured, and
// the caller goes on without it.
bool CMmrfAptSmartCharV9::StartAptTuning(int stage, uint16_t c) {
    const uint32_t id = GetHandleId();
    Log(id, "%s() candidateIdx = %d", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::StartAptTuning",
        c);
    CheckStage(stage);
    UpdateTuningVpa(stage, c);
    SetTpcData(0);
    UpdateCfgCommonBand();
    if (stage == 0 && !SetPaBiasCwInfo(c, false)) {
        Owner().AddReportLine("[Set CW to Target Error]", "");
        return false;
    }
    try {
        StartAptCalibration();
    } catch (const CQuorErrorStatus& e) {
        // An operator's stop ends the run; any other failure only skips the candidate.
        if (e.GetCode() == kUserStop) {
            throw;
        }
        LogError(id, "StartAptCalibration() failed.");
        // The candidate's code words were already set when the calibration failed, so candidate 0,
        // which the search itself does not try, is requested before giving up. The VPA stage has
        // set no code words and skips this.
        if (stage == 0) {
            SetPaBiasCwInfo(0, false);
        }
        return false;
    }
    return true;
}

void CMmrfAptSmartCharV9::StartAptCalibration() {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::StartAptCalibration");
    const uint16_t band = m_bandList.empty() ? 0 : m_bandList.front().band;
    ReportInfo(Text("%s band(%d) calibration", m_ratName, band));
    StartFhc();
}

// Runs the band calibration with wide limits for the band and the usual limits for the CIDs under
// test, so that a CID outside the test does not stop it. If a band maximum is 1400, the band key
// becomes 2000 and the tested CID's own key gets 1400; both are put back afterwards.
void CMmrfAptSmartCharV9::StartFhc() {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::StartFhc");
    Log(id, "Relaxing the settings for non-target CIDs.");
    const uint16_t band = m_bandList.empty() ? 0 : m_bandList.front().band;
    // Declared before the calibration step, so it is destroyed after it: the limits are reverted
    // once the step is gone, on a return as well as on an exception.
    FhcLimitGuard guard(*Owner().GetCfg(), id, Text("%s TPC table", m_ratName));
    // The limits as they were before relaxing. They have to be collected for the whole table
    // first, because the loop over the plan below writes them as the CID limits.
    int saved[std::size(kFhcLimits)] = {};
    for (size_t k = 0; k < std::size(kFhcLimits); ++k) {
        const FhcLimit& l = kFhcLimits[k];
        saved[k] = guard.Relax(Text("%s%d_%s_%s", m_bandWord, band, m_ratName, l.name),
                               l.defaultValue, l.relaxed);
    }
    Log(id, "Set special check range for target CID");
    ForEachItemWithTests([&](size_t, size_t, size_t, RouteEntry& route, SearchItem&) {
        for (size_t k = 0; k < std::size(kFhcLimits); ++k) {
            guard.Keep(Text("%s%d_CID%d_%s_%s", m_bandWord, band, route.cid, m_ratName,
                            kFhcLimits[k].name),
                       saved[k]);
        }
    });
    // A factory set through UseFhcStep replaces the built-in driver. A new step is made for each
    // call, so no calibration state is carried from one candidate to the next.
    std::unique_ptr<IAptFhcStep> step =
        m_fhcFactory ? m_fhcFactory(&Owner(), id, m_ratSel != 0)
                     : std::make_unique<FhcDriverStep>(&Owner(), id, m_ratSel != 0);
    // The configuration is parsed here, after the limits were changed, so that the step reads the
    // relaxed band values and the CID keys. Moving this above the guard's calls would calibrate
    // with the old limits.
    step->ParseCalibrationConfig();
    step->PopulateInitialValues();
    step->StartCalibration();
    step->StartCheck();
    step->WriteCalibrationData();
}

// Sets the instrument up for the test case's band or bandwidth and switches the ports. It relies
// on m_currVerifyIdx being that of the current route, and it keeps the Tx car kit for the spur
// measurement of MeasureOnce.
void CMmrfAptSmartCharV9::PresetInstrument(const SmartCharTestCase& t) {
    const uint32_t id = GetHandleId();
    if (m_ratSel == 0) {
        Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::LTEPresettingInstrument");
        S_LTE_ET_TUNING_PRESETTING setting{};
        setting.band = t.band;
        setting.enable = 1;
        Calls().VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(id), &setting);
    } else {
        Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::NRPresettingInstrument");
        S_NR_ET_TUNING_PRESETTING setting{};
        setting.tx = 1;
        setting.rx = 1;
        setting.ulBandwidthMhz = static_cast<uint8_t>(t.ulBandwidth[0]);
        setting.dlBandwidthMhz = static_cast<uint8_t>(t.dlBandwidth);
        setting.averageCount = static_cast<uint8_t>(m_rfKpi.testAverageCount & 0xFF);
        Calls().VANTIX_NR_ET_Tuning_PreSetting_r(static_cast<int>(id), &setting);
    }
    m_currCarkit = SwitchSyncPorts(t.band, m_currVerifyIdx,
                                   "QUORCalibrationLibrary::CMmrfAptSmartCharV9::GetRxSyncRoute")
                       .txCarkit;
}

// ---- the database query ----

void CMmrfAptSmartCharV9::QuerySmartCharDb() {
    const uint32_t id = GetHandleId();
    const char* method = "QUORCalibrationLibrary::CMmrfAptSmartCharV9::QuerySmartCharDb";
    const uint16_t band = m_bandList.empty() ? 0 : m_bandList.front().band;
    Log(id, "%s() band: %d", method, band);
    m_candidateGroups.clear();
    m_blankPowers.clear();
    Log(id, "blank, CID, BW(KHz), Freq(KHz), SCS(KHz), rb_length, MCS, Prf, is_max_power");
    smart_char::SmartDbBlankList list(*m_util, m_ratSel != 0, kMostBlanks);
    ForEachEnabledSubCase(
        [&](size_t, size_t, RouteEntry& route, SearchItem& item, TestCaseLink& link, size_t k) {
            const SmartCharTestCase& t = m_testCases[link.testCaseIdx];
            const SmartCharSubCase& sub = t.subCases[k];
            const smart_char::DbBlankStep step = smart_char::DbBlankStepOf(
                t, k, m_ratSel != 0, route.cid, m_cidToVerifyIdx[route.cid], item.maxPowerDbm);
            size_t index = 0;
            // Sub-cases with equal blanks get the same index, so they share one query entry and
            // one group record. Only a new blank is logged and checked.
            const auto placed = list.Place(step, &index);
            if (placed == smart_char::SmartDbBlankList::Placed::kFull) {
                FailWith(1002, "%s: blank_input[] exceeds max size(%d)", method,
                         static_cast<int>(kMostBlanks));
            }
            if (placed == smart_char::SmartDbBlankList::Placed::kNew) {
                if (!m_powerAgent->IsAdjustedTxPowerQueryEnabled()) {
                    FailWith(4004, "%s: the adjusted Tx power query is not enabled", method);
                }
                const SmartCharDbV9Blank& in = list.Blanks()[index];
                Log(id, "%3d, %3d, %6d, %7d, %3d, %3d, %d, %4.1f, %d", static_cast<int>(index),
                    in.compRoute, in.ulBwKhz, in.ulFreqKhz, smart_char::ScsKhzOfIndex(in.scsIndex),
                    in.rbLength, sub.mcsMode, in.prf / 32.0, in.isMaxPower);
            }
            // Stored for a shared blank as well as for a new one. Blank numbers start at 0 in the
            // order of first use, for example 0, 1, 0 when the third sub-case matches the first.
            link.candidateGroupIdx[k] = static_cast<uint16_t>(index);
        });
    // The query is on (checked per blank above), so a failed query is a failed command: its
    // powers would be taken as 0 dB of MPR and offset.
    std::vector<smart_char::DbBlankPowers> powers;
    // Tells two failures apart. The list's size, which is no valid blank number, means that the
    // query as a whole failed and gives 4001; a smaller number names the blank that has no power
    // and gives 4004.
    size_t failedAt = 0;
    if (!list.TakeAdjustedPowers(*m_powerAgent, &powers, &failedAt)) {
        if (failedAt == list.size()) {
            FailWith(4001, "%s: the adjusted Tx power query failed", method);
        }
        FailWith(4004, "%s: no adjusted Tx power for blank %d", method, static_cast<int>(failedAt));
    }
    const std::vector<SmartCharDbV9Blank>& blanks = list.Blanks();
    m_blankPowers.assign(blanks.size(), AptBlankPowers{});
    for (size_t i = 0; i < blanks.size(); ++i) {
        m_blankPowers[i].pcmaxOffsetDb = powers[i].pcmaxOffsetDb;
        m_blankPowers[i].adjustedTxPowerDbm = powers[i].adjustedTxPowerDbm;
    }
    Log(id, "==== %s%d Blank Input blank_query_num = %d ====", m_bandWord, band,
        static_cast<int>(blanks.size()));
    ReportInfo(Text("%s band(%d) query smart char DB", m_ratName, band));

    SmartCharDbV9Req request{};
    request.ratSel = m_ratSel;
    request.blankQueryNum = static_cast<uint16_t>(blanks.size());
    request.paQuery = 1;
    // The body always has its full size with the unused tail zeroed, and blankQueryNum tells how
    // many leading entries count.
    std::vector<SmartCharDbV9Blank> body(kMostBlanks);
    std::copy(blanks.begin(), blanks.end(), body.begin());
    SmartCharDbV9Cnf confirm{};
    auto answer = std::make_unique<SmartCharDbV9Result>();
    std::memset(answer.get(), 0, sizeof *answer);
    Calls().QUOR_MMRf_EnQuerySmartCharDb_V9_r(static_cast<int>(id), kDbTimeoutMs, &request,
                                              body.data(), &confirm, answer.get());
    Log(id, "pa_err_cnt = %d, vpa_err_cnt = %d", confirm.paErrCnt, confirm.vpaErrCnt);
    smart_char::LogDbErrorTexts(id, confirm, *answer, false);
    // The phone's error texts are logged before this check, so the log already holds the reason
    // when the run ends here.
    if (confirm.paErrCnt != 0 || confirm.vpaErrCnt != 0) {
        FailWith(4005, "pa_err_cnt != 0 or vpa_err_cnt != 0");
    }
    Log(id, "==== %s%d Group Information ====", m_bandWord, band);
    const char* header =
        "blank, CID, BW(KHz), Freq(KHz), SCS(KHz), rb_length, Prf, MCS, Pcmax_offset, MPR, WTPO, "
        "check_power, pa_bias_group_idx, pa_bias_sub_group_idx, pa_bias_valid, pa_bias_gear_idx, "
        "pa_bias_idx, pa_bias_bw_idx, pa_bias_subband_idx";
    Log(id, "%s", header);
    Owner().AddReportLine("[Group Information]", header);
    Owner().AddReportLine("[APT Smart Char Information]",
                          Text("Max Gear Index = %d", m_maxGearIdx));
    for (size_t i = 0; i < blanks.size(); ++i) {
        const SmartCharDbV9Group& g = answer->groups[i];
        const SmartCharDbV9Blank& in = blanks[i];
        // One invalid blank ends the run. Skipping it would shift the later group records against
        // their blank numbers.
        if (g.paBiasValid == 0) {
            LogError(id,
                     "%s: @blank(%d) => test case is invalid reported by target, please check "
                     "cfg file",
                     method, static_cast<int>(i));
            // The record's first word is the NSFT check power the phone found (0: none).
            if (g.etMode == 0) {
                LogError(id,
                         "%s: @blank(%d) => NSFT check power is 0. Please check the prf(%.1f) "
                         "and cfg file.",
                         method, static_cast<int>(i), in.prf / 32.0);
            }
            FailWith(4005, "%s: @blank(%d) => test case is invalid reported by target", method,
                     static_cast<int>(i));
        }
        // A gear past the ten the limit tables and search ranges hold is the phone's fault.
        if (g.paBiasLutIdx >= kGears) {
            FailWith(4005, "%s: @blank(%d) => pa_bias_gear_idx(%d) should be 0 ~ %d", method,
                     static_cast<int>(i), g.paBiasLutIdx, static_cast<int>(kGears - 1));
        }
        CandidateGroup group;
        group.groupIdx = g.paBiasGroupIdx;
        group.subGroupIdx = g.paBiasSubGroupIdx;
        group.gearIdx = g.paBiasLutIdx;
        group.paBiasIdx = g.paBiasIdx;
        group.bwIdx = g.paBiasBwIdx;
        group.subBandIdx = g.paBiasSubbandIdx;
        m_candidateGroups.push_back(group);
        AptBlankPowers& p = m_blankPowers[i];
        // The blank carries its powers in steps of 1/32 dB, so a stored 48 is 1.5 dB. The target
        // power is scaled the same way where it is divided by 32.0.
        p.mprDb = in.mpr / 32.0;
        p.wtpoDb = in.wtpo / 32.0;
        p.puschTxPowerDbm =
            m_util->GetPuschTxPower(in.isMaxPower != 0, in.prf / 32.0, p.mprDb, p.wtpoDb,
                                    p.pcmaxOffsetDb, group.gearIdx, m_maxGearIdx);
        p.checkPowerDbm = m_util->GetCheckPower(in.isMaxPower != 0, in.prf / 32.0, p.mprDb,
                                                p.wtpoDb, p.pcmaxOffsetDb, group.gearIdx,
                                                m_maxGearIdx, p.adjustedTxPowerDbm);
        const std::string row = Text(
            "%3d, %3d, %6d, %7d, %3d, %3d, %4.1f, %2d, %4.1f, %3.1f, %3.1f, %4.1f, 0x%08X, 0x%08X, "
            "%d, %d, %d, %d, %d",
            static_cast<int>(i), in.compRoute, in.ulBwKhz, in.ulFreqKhz,
            smart_char::ScsKhzOfIndex(in.scsIndex), in.rbLength, in.prf / 32.0,
            m_util->GetMprClassIndex(static_cast<int32_t>(in.waveform),
                                     static_cast<int32_t>(in.modulationOrder)),
            p.pcmaxOffsetDb, p.mprDb, p.wtpoDb, p.checkPowerDbm, group.groupIdx, group.subGroupIdx,
            g.paBiasValid, group.gearIdx, group.paBiasIdx, group.bwIdx, group.subBandIdx);
        Log(id, "%s", row.c_str());
        Owner().AddReportLine("[Group Information]", row);
    }
    // Copies the powers back to the test cases, where RfKpiTest and MeasureOnce read them. It
    // needs a pass of its own because the powers are known only after the answer, and sub-cases
    // that share a blank each get the same two values.
    ForEachEnabledSubCase(
        [&](size_t, size_t, RouteEntry&, SearchItem&, TestCaseLink& link, size_t k) {
            SmartCharSubCase& sub = m_testCases[link.testCaseIdx].subCases[k];
            const AptBlankPowers& p = m_blankPowers[link.candidateGroupIdx[k]];
            sub.checkPower = p.checkPowerDbm;
            sub.txPower = p.puschTxPowerDbm;
        });
}

// Collects the sub-cases by the group number the phone gave them. Each group becomes one unit of
// the search: its entries are measured at the same level, and one failing entry fails them all.
// The map orders the groups by number, which is also the column order of the report.
void CMmrfAptSmartCharV9::FillSearchMap(int stage) {
    (void)stage;
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::FillSearchMap");
    m_vpaSearchMap.clear();
    ForEachItemWithTests([&](size_t, size_t r, size_t i, RouteEntry&, SearchItem& item) {
        for (size_t l = 0; l < item.links.size(); ++l) {
            const TestCaseLink& link = item.links[l];
            for (size_t k = 0; k < link.candidateGroupIdx.size(); ++k) {
                if (EnabledSubCase(link, k) == nullptr) {
                    continue;
                }
                // An index past the group records throws here, and StartCalibration turns that
                // into error 3000. It means that the query was not run for the present plan.
                const CandidateGroup& record = m_candidateGroups.at(link.candidateGroupIdx[k]);
                VpaSearchGroup& g = m_vpaSearchMap[record.groupIdx];
                SearchEntry e;
                // The entry keeps the route, item, link and sub-case positions in eight bits each,
                // so the plan has to stay below 256 of each.
                e.routeIdx = static_cast<uint8_t>(r);
                e.itemIdx = static_cast<uint8_t>(i);
                e.gearIdx = record.gearIdx;
                e.subBandIdx = record.subBandIdx;
                e.linkIdx = static_cast<uint8_t>(l);
                e.subCaseIdx = static_cast<uint8_t>(k);
                g.entries.push_back(e);
                g.subGroupIdx = record.subGroupIdx;
                // The supply range belongs to the item and gear, not to the sub-case, and the
                // group starts from the lowest level. Each entry sets the range again, so with
                // several entries the last one visited decides.
                g.vpaMin = item.vpaMin[record.gearIdx];
                g.vpaMax = item.vpaMax[record.gearIdx];
                g.currentVpa = g.vpaMin;
                g.state = kSearching;
            }
        }
    });
    for (const auto& [groupIdx, g] : m_vpaSearchMap) {
        Log(id, "subGroupIdx: 0x%08X, groupIdx: 0x%08X, size: %d", g.subGroupIdx, groupIdx,
            static_cast<int>(g.entries.size()));
    }
}

// ---- one measurement ----

void CMmrfAptSmartCharV9::MeasureOnce(const SmartCharTestCase& t, uint8_t k,
                                      const KpiLimits& limits, KpiResult* r) {
    const SmartCharSubCase& sub = t.subCases[k];
    KpiReading& in = r->reading;
    const uint8_t capability = RatCapabilityFlag() ? 1 : 0;
    if (m_ratSel == 0) {
        S_LTE_ET_TUNING_RESULT tx{};
        m_executor->StartLteTxPowerMeasurement(t, k, m_currVerifyIdx, m_rfKpi.testAverageCount,
                                               capability, &tx);
        in.power = sub.txPowerBitMap ? tx.txPowerDbm : 0.0;
        if (sub.aclrBitMap) {
            CopyAclr(tx.aclrDbc, &in);
        }
        for (int a = 0; a < 4 && sub.semBitMap; ++a) {
            // The LTE answer holds the eight values in one array, the left side in 1 to 4 and the
            // right side in 5 to 8. For a = 2 that is 3 on the left and 7 on the right. The NR
            // answer has an array per side.
            in.sem[a][0] = tx.sem[1 + a];
            in.sem[a][1] = tx.sem[5 + a];
        }
        in.evm = sub.evmBitMap ? tx.evmPercent : 0.0;
    } else {
        S_NR_ET_TUNING_RESULT tx{};
        m_executor->StartNrTxPowerMeasurement(t, k, m_currVerifyIdx, m_rfKpi.testAverageCount,
                                              capability, &tx);
        in.power = sub.txPowerBitMap ? tx.txPowerDbm : 0.0;
        if (sub.aclrBitMap) {
            CopyAclr(tx.aclrDbc, &in);
        }
        for (int a = 0; a < 4 && sub.semBitMap; ++a) {
            in.sem[a][0] = tx.semLeftDbm[a];
            in.sem[a][1] = tx.semRightDbm[a];
        }
        in.evm = sub.evmBitMap ? tx.evmPercent : 0.0;
    }
    in.checkPower = sub.checkPower;
    // Without a power supply the current is neither measured nor judged.
    if (sub.currentBitMap && PowerSupplySelected()) {
        in.current = m_ratSel == 0
                         ? m_executor->StartLteCurrentMeasurement(
                               t, k, m_currVerifyIdx, 1, m_rfKpi.tddCurrentMeasMode != 0 ? 1 : 0)
                         : m_executor->StartNrCurrentMeasurement(t, k, m_currVerifyIdx, 1);
    }
    if (sub.spurBitMap) {
        SmartCharSpurSettings spur;
        spur.expectedPower = static_cast<uint16_t>(m_rfKpi.spurExpectedPower);
        spur.sweepTimeMs = m_rfKpi.spurSweepTimeMs;
        std::copy(std::begin(m_rfKpi.spurFlScale), std::end(m_rfKpi.spurFlScale), spur.flScale);
        std::copy(std::begin(m_rfKpi.spurFrScale), std::end(m_rfKpi.spurFrScale), spur.frScale);
        // Limited by both sizes: the six rows of the settings and the number of LTE bandwidths in
        // the spur request.
        for (size_t b = 0; b < smart_char::kLteBandwidths && b < 6; ++b) {
            std::copy(std::begin(m_rfKpi.spurFlOffset[b]), std::end(m_rfKpi.spurFlOffset[b]),
                      spur.flOffsetMhz[b]);
            std::copy(std::begin(m_rfKpi.spurFrOffset[b]), std::end(m_rfKpi.spurFrOffset[b]),
                      spur.frOffsetMhz[b]);
        }
        S_EN_ET_SPUR_RESULT result{};
        if (m_ratSel == 0) {
            m_executor->StartLteSpurMeasurement(t, spur, k, m_currVerifyIdx, m_currCarkit, &result);
        } else {
            m_executor->StartNrSpurMeasurement(t, spur, k, m_currVerifyIdx, m_currCarkit, &result);
        }
        in.spur[0] = result.leftDbm;
        in.spur[1] = result.rightDbm;
    }
    // Given the same power supply condition as the current measurement above. If the two differed,
    // a current that was not measured would be judged.
    const KpiTests tests = TestsOf(sub, PowerSupplySelected());
    KpiShape shape;
    shape.nr = m_ratSel != 0;
    // The limits are chosen by the first carrier's bandwidth, also for a test case with two uplink
    // carriers.
    shape.ulBwMhz = t.ulBandwidth[0];
    shape.bwIndex = m_ratSel == 0 ? m_util->LteBandwidthToIndex(t.ulBandwidth[0])
                                  : m_util->NrBandwidthToIndex(t.ulBandwidth[0]);
    r->verdict = JudgeKpi(shape, tests, limits, in);
}

// Measures one sub-case, with retries, and files the result in m_roundResults and the report. The
// position in the plan, the CID and the level come from the m_curr members the caller has set.
// With `measure` off it logs the blank, returns true and files nothing.
bool CMmrfAptSmartCharV9::RfKpiTest(int stage, uint16_t caseIdx, uint8_t k, uint16_t c, uint16_t g,
                                    bool measure, float maxPower) {
    const uint32_t id = GetHandleId();
    Log(id, "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::RfKpiTest");
    CheckStage(stage);
    const CandidateGroup& group = m_candidateGroups.at(g);
    if (group.gearIdx >= kGears) {
        FailWith(3000, "Invalid parameter: gearIdx(%d), should be 0 ~ %d", group.gearIdx, 9);
    }
    const uint8_t gear = group.gearIdx;
    const SmartCharTestCase& t = m_testCases.at(caseIdx);
    const SmartCharSubCase& sub = t.subCases.at(k);
    KpiResult r;
    r.groupIdx = group.groupIdx;
    r.subGroupIdx = group.subGroupIdx;
    r.candidate = c;
    r.candidateGroupIdx = g;
    r.testCaseIdx = caseIdx;
    r.subCaseIdx = k;
    r.routeIdx = m_currRouteIdx;
    r.itemIdx = m_currItemIdx;
    r.gearIdx = m_currGearIdx;
    r.cid = m_currCid;
    r.vpa = m_currVpa;
    // A sub-case at maximum power has no target of its own, so the item's maximum is reported;
    // otherwise it is the first carrier's target.
    r.prf = sub.maxPowerFlag ? maxPower : sub.ulPower[0];
    r.puschTxPower = static_cast<float>(sub.txPower);
    r.checkPower = static_cast<float>(sub.checkPower);
    r.mpr = g < m_blankPowers.size() ? static_cast<float>(m_blankPowers[g].mprDb) : 0.0f;
    Log(id, "Test Case: %d, caseIdx: %d, subCaseIdx: %d, blankIdx: %d %s", t.testCaseIndex, caseIdx,
        k, g, t.caFlag ? "CCA" : "");
    if (t.caFlag == 0) {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW: %.1f, Frequency: %d, SCS: %d, "
            "Prf: %f, RB Offset: %d, RB Length: %d, MCS: %d ***",
            g, t.band, m_currCid, m_testCaseFeBw.at(caseIdx), t.ulBandwidth[0], t.ulFrequency[0],
            t.ulScs, r.prf, sub.rbOffset, sub.rbLength[0], m_util->GetModulationOrder(sub.mcsMode));
    } else {
        Log(id,
            "*** Blank: %d, Band: %d, Route: %d, FEBW: %d, UL BW PCC: %.1f, UL BW SCC: %.1f, "
            "Frequency PCC: %d, Frequency SCC: %d, SCS: %d, Prf PCC: %f, Prf SCC: %f, RB Offset: "
            "%d, RB Length PCC: %d, RB Length SCC: %d, MCS: %d ***",
            g, t.band, m_currCid, m_testCaseFeBw.at(caseIdx), t.ulBandwidth[0], t.ulBandwidth[1],
            t.ulFrequency[0], t.ulFrequency[1], t.ulScs, r.prf, sub.ulPower[1], sub.rbOffset,
            sub.rbLength[0], sub.rbLength[1], m_util->GetModulationOrder(sub.mcsMode));
    }
    if (!measure) {
        return true;
    }
    // The limits depend on the gear the phone assigned to the blank, not on the requested power.
    // The gear was checked above, since the limit tables have ten places.
    const KpiLimits limits = LimitsAt(m_rfKpi, gear);
    // The retry count comes on top of the first try: with a count of 2 a sub-case is measured up
    // to three times. A measurement that succeeds but misses its limits is not repeated; it counts
    // as a failed result.
    for (uint32_t attempt = 0;;) {
        try {
            // Each attempt starts from an empty reading, so values of an attempt that broke off
            // halfway do not mix with the new ones.
            r.reading = KpiReading{};
            MeasureOnce(t, k, limits, &r);
            break;
        } catch (const CQuorErrorStatus& e) {
            if (e.GetCode() == kUserStop) {
                throw;
            }
            // The stop's own failure must not hide the measurement's.
            try {
                // The failed measurement may have left the phone in test mode, so it is stopped
                // before the next attempt and also before giving up.
                StopTestMode();
            } catch (const CQuorErrorStatus&) {
                LogError(id, "RfKpiTest: the test mode could not be stopped");
            }
            ++attempt;
            if (attempt > m_rfKpi.retryCount) {
                LogError(id, "RfKpiTest error!");
                Fail(3000, e.GetStatusText());
            }
            LogError(id, "RF KPI retry: %d, candidate: %d, blank: %d, test case: %d, subCase: %d",
                     attempt, c, g, t.testCaseIndex, k);
        }
    }
    // Numbers the completed measurements across all groups and candidates of the search. Failed
    // attempts use no number.
    r.index = m_kpiResultIndex++;
    m_roundResults.push_back(r);
    OutputKpiTestResult(stage, Text("[%s %s RF KPI]", m_ratName, StageName(stage).c_str()), k, t,
                        r);
    return r.verdict.pass;
}

// Writes one KPI row. Each branch has to fill the same number of columns, with NA for what does
// not apply, so that the row stays in line with kRfKpiHeader.
void CMmrfAptSmartCharV9::OutputKpiTestResult(int stage, const std::string& section, uint8_t k,
                                              const SmartCharTestCase& t, const KpiResult& r) {
    (void)stage;
    const SmartCharSubCase& sub = t.subCases.at(k);
    const KpiReading& m = r.reading;
    const KpiVerdict& v = r.verdict;
    // Below 5 MHz the UTRA2 values and the fourth SEM pair do not apply. A 3 MHz ACLR part is four
    // values, two NA, two margins and one NA, which makes nine columns, as many as the wide form
    // has.
    const bool wide = t.ulBandwidth[0] >= 5.0;
    std::string row = Text("%d,%.1f,", r.candidate, r.vpa / 10.0);
    char words[256];
    GetCandidateCWString(r.groupIdx, r.candidate, r.gearIdx, words, sizeof words);
    row += words;
    const uint8_t recordGear = r.candidateGroupIdx < m_candidateGroups.size()
                                   ? m_candidateGroups[r.candidateGroupIdx].gearIdx
                                   : r.gearIdx;
    row += Text("%d,0x%X,0x%X,%d,%d,%d,%d, ", recordGear, r.groupIdx, r.subGroupIdx,
                t.testCaseIndex, t.band, r.cid, m_testCaseFeBw.at(r.testCaseIdx));
    const uint32_t order = m_util->GetModulationOrder(sub.mcsMode);
    if (!t.caFlag) {
        row += Text("1,%.1f,NA,%d,NA,%d,NA, %f,NA,%f,%f,%.1f,%d,%d,NA,NA,%d, ", t.ulBandwidth[0],
                    t.ulScs, t.ulFrequency[0], r.prf, r.puschTxPower, r.checkPower, r.mpr,
                    sub.rbOffset, sub.rbLength[0], order);
    } else {
        row += Text("2,%.1f,%.1f,%d,%d,%d,%d, %f,%f,%f,%f,%.1f,%d,%d,%d,%d,%d, ", t.ulBandwidth[0],
                    t.ulBandwidth[1], t.ulScs, t.ulScs, t.ulFrequency[0], t.ulFrequency[1], r.prf,
                    sub.ulPower[1], r.puschTxPower, r.checkPower, r.mpr, sub.rbOffset,
                    sub.rbLength[0], sub.rbOffset, sub.rbLength[1], order);
    }
    row += sub.txPowerBitMap ? Text("%f,", m.power) : std::string("NA,");
    if (!sub.aclrBitMap) {
        row += "NA,NA,NA,NA,NA,NA,NA,NA,NA, ";
    } else if (wide) {
        row += Text("%f,%f,%f,%f,%f,%f,%f,%f,%f, ", m.eutra[0], m.eutra[1], m.utra1[0], m.utra1[1],
                    m.utra2[0], m.utra2[1], v.eutraMargin, v.utra1Margin, v.utra2Margin);
    } else {
        row += Text("%f,%f,%f,%f,NA,NA,%f,%f,NA, ", m.eutra[0], m.eutra[1], m.utra1[0], m.utra1[1],
                    v.eutraMargin, v.utra1Margin);
    }
    if (!sub.semBitMap) {
        row += "NA,NA,NA,NA,NA,NA,NA,NA,NA, ";
    } else if (wide) {
        row += Text("%f,%f,%f,%f,%f,%f,%f,%f,%f, ", m.sem[0][0], m.sem[0][1], m.sem[1][0],
                    m.sem[1][1], m.sem[2][0], m.sem[2][1], m.sem[3][0], m.sem[3][1], v.semMargin);
    } else {
        row += Text("%f,%f,%f,%f,%f,%f,NA,NA,%f, ", m.sem[0][0], m.sem[0][1], m.sem[1][0],
                    m.sem[1][1], m.sem[2][0], m.sem[2][1], v.semMargin);
    }
    row += sub.spurBitMap ? Text("%f,%f,%f, ", m.spur[0], m.spur[1], v.spurMargin)
                          : std::string("NA,NA,NA, ");
    row += sub.evmBitMap ? Text("%f,", m.evm) : std::string("NA,");
    row += sub.currentBitMap ? Text("%f,", m.current) : std::string("NA,");
    // De-sense is not measured by this search: its columns carry zeros.
    row += sub.desenseBitMap ? Text("%d,%f,%f,%f,%f,%f, ", t.dlFrequency, 0.0, 0.0, 0.0, 0.0, 0.0)
                             : Text("%d,NA,NA,NA,NA,NA, ", t.dlFrequency);
    // A KPI that was not tested gives NA, a passed one a blank and a failed one an X, so the
    // failures stand out in the table.
    const auto mark = [](uint8_t on, bool flag) {
        return on == 0 ? std::string("NA,") : std::string(flag ? " ," : "X,");
    };
    row += mark(sub.txPowerBitMap, v.power) + mark(sub.aclrBitMap, v.aclr) +
           mark(sub.semBitMap, v.sem) + mark(sub.spurBitMap, v.spur) + mark(sub.evmBitMap, v.evm) +
           mark(sub.currentBitMap, v.current);
    row += sub.desenseBitMap ? "X" : "NA";
    Owner().AddReportLine(section, row);
}

// ---- the decision and the write-back ----

void CMmrfAptSmartCharV9::DetermineResult(int stage) {
    const uint32_t id = GetHandleId();
    Log(id, "%s() stage: %s", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::DetermineResult",
        StageName(stage).c_str());
    CheckStage(stage);
    m_optResultMap.clear();
    LogNoHeader(
        id,
        "Index, SubGroupIdx, GroupIdx, Candidate, VPA, Test Case, Pwr(dBm), EUTRA_WC_Margin(dBc), "
        "UTRA1_WC_Margin(dBc), UTRA2_WC_Margin(dBc), SEM_WC_Margin(dB), Spur_WC_Margin(dB), "
        "EVM_rms(%%), Current(mA), P/F");
    for (const auto& [groupIdx, t] : m_testResultMap) {
        // A reduced copy in the same order as t.results. The first and last positions the decision
        // returns are therefore positions in t.results as well, which OutputOptResult relies on.
        std::vector<CountedResult> counted;
        for (const KpiResult& r : t.results) {
            Log(id, "%d, 0x%X, 0x%X, %d, %.1f, %d, %f, %f, %f, %f, %f, %f, %f, %f, %s", r.index,
                r.subGroupIdx, r.groupIdx, r.candidate, r.vpa / 10.0,
                m_testCases[r.testCaseIdx].testCaseIndex, r.reading.power, r.verdict.eutraMargin,
                r.verdict.utra1Margin, r.verdict.utra2Margin, r.verdict.semMargin,
                r.verdict.spurMargin, r.reading.evm, r.reading.current, r.verdict.pass ? "" : "X");
            CountedResult c;
            c.candidate = r.candidate;
            c.vpa = r.vpa;
            // Marks whether the current belongs to the test, so that a result without one can be
            // told from a real current of 0 mA.
            c.currentTested = m_testCases[r.testCaseIdx].subCases[r.subCaseIdx].currentBitMap != 0;
            c.currentMa = r.reading.current;
            counted.push_back(c);
        }
        if (stage == 0) {
            for (const CandidateBlock& b : CandidateBlocks(counted)) {
                Log(id,
                    "[%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, optResultIdx=%d:%d, "
                    "AvgCurrent=%f",
                    b.measured ? "O" : "X", t.subGroupIdx, groupIdx, b.candidate, b.first, b.last,
                    b.averageMa);
            }
        }
        const GroupDecision d = DecideGroup(stage, m_paBiasDecisionRuleParameter, counted);
        OptResult o;
        o.candidate = d.candidate;
        o.groupIdx = groupIdx;
        o.first = d.first;
        o.last = d.last;
        o.routeIdx = t.routeIdx;
        o.itemIdx = t.itemIdx;
        o.gearIdx = t.gearIdx;
        o.subBandIdx = t.subBandIdx;
        o.vpa = d.vpa;
        m_optResultMap[t.subGroupIdx].push_back(o);
        const char* verdict = d.candidate != kNoCandidate ? "PASS" : "FAIL";
        if (stage == 0) {
            Log(id,
                "[OPT][%s] SubGroupIdx=0x%X, GroupIdx=0x%X, CandidateIdx=%d, VPA=%.1f, "
                "OptResultIdx=%d:%d, MinAvgCurrent=%f",
                verdict, t.subGroupIdx, groupIdx, d.candidate, d.vpa / 10.0, d.first, d.last,
                d.averageMa);
        } else {
            Log(id, "[OPT][%s] SubGroupIdx=0x%X, GroupIdx=0x%X, VPA=%.1f", verdict, t.subGroupIdx,
                groupIdx, d.vpa / 10.0);
        }
    }
}

// Repeats the KPI rows behind each choice below the parameter table, with an empty line after each
// group. Groups without a choice have no rows to show. The test results have to be those the
// decision was made from.
void CMmrfAptSmartCharV9::OutputOptResult(int stage, const std::string& section) {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::OutputOptResult");
    Owner().AddReportLine(section, "");
    Owner().AddReportLine(section, kRfKpiHeader);
    for (const auto& [sub, results] : m_optResultMap) {
        (void)sub;
        for (const OptResult& o : results) {
            if (o.candidate == kNoCandidate) {
                continue;
            }
            const std::vector<KpiResult>& list = m_testResultMap.at(o.groupIdx).results;
            // Both ends are included: first 2 and last 4 give the rows 2, 3 and 4. The size check
            // keeps the loop inside the list.
            for (uint32_t p = o.first; p <= o.last && p < list.size(); ++p) {
                OutputKpiTestResult(stage, section, list[p].subCaseIdx,
                                    m_testCases[list[p].testCaseIdx], list[p]);
            }
            Owner().AddReportLine(section, "");
        }
    }
}

// Brings the chosen levels to the phone and saves the INI file. The callers fill m_finalCandidate
// or the working records and m_gearPass beforehand, as this method reads the choice from there.
bool CMmrfAptSmartCharV9::WriteResultToIni(int stage) {
    Log(GetHandleId(), "%s() stage: %s",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::WriteResultToIni", StageName(stage).c_str());
    bool allPass = true;
    if (stage == 0) {
        // The chosen candidate's supply level per gear goes into every working record of that
        // gear's search items; a search that found none keeps the level it started from.
        bool changed = false;
        {
            ForEachItemWithTests([&](size_t, size_t, size_t, RouteEntry&, SearchItem& item) {
                for (size_t g = 0; g < kGears; ++g) {
                    const auto found = m_paBiasSearchMap.find(m_finalCandidate[g]);
                    // A gear with no choice, or whose candidate has no entry in the search map, is
                    // passed over, so its records stay as they are.
                    if (m_finalCandidate[g] == kNoCandidate || found == m_paBiasSearchMap.end()) {
                        continue;
                    }
                    for (TpcTuningRecord& record : item.working) {
                        record.gears[g].dc2dcLevel = found->second.gears[g].vpa;
                    }
                    changed = true;
                }
            });
        }
        // Without any new level the data and the calibration from before still apply, so neither
        // is repeated.
        if (changed) {
            SetTpcData(0);
            StartAptCalibration();
        }
    } else {
        ForEachItemWithTests([&](size_t, size_t, size_t, RouteEntry&, SearchItem& item) {
            // Only the gears in use are looked at. The first failed gear ends the check of its
            // item, since one is enough to rule out the calibration below.
            for (size_t g = 0; g < kGears && g < m_paSectionUsed; ++g) {
                if (m_gearPass[item.feBwIdx % kMostFeBwBlocks][g] == 0) {
                    Log(GetHandleId(), "bwIdx %d, gearIdx %d Failed", item.feBwIdx,
                        static_cast<int>(g));
                    allPass = false;
                    break;
                }
            }
        });
        // The band is calibrated again only when all gears in use passed. Otherwise the data is
        // set with the other update mode and no calibration follows.
        if (allPass) {
            SetTpcData(0);
            StartAptCalibration();
        } else {
            SetTpcData(1);
        }
    }
    // Saved last, after the tuning data was set and any calibration has written its values, so
    // that the file holds both.
    const E_INI_FILE_ERROR_T saved = Owner().GetIni()->SaveFile();
    if (saved != E_INI_FILE_OK) {
        FailWith(3002, "%s: the INI file cannot be saved",
                 "QUORCalibrationLibrary::CMmrfAptSmartCharV9::WriteResultToIni");
    }
    return true;
}

// Reports the chosen candidate and its code words per group, collects the choice per gear in
// m_finalCandidate and has the final words set. It runs after DetermineResult, whose map it reads.
void CMmrfAptSmartCharV9::SetPaBiasTuningResult() {
    Log(GetHandleId(), "%s()",
        "QUORCalibrationLibrary::CMmrfAptSmartCharV9::SetPaBiasTuningResult");
    const std::string section = Text(
        m_paBiasDecisionRuleParameter == 0 ? "[%s %s Parameter]" : "[%s %s Parameter by Priority]",
        m_ratName, "PABias");
    Owner().AddReportLine(section,
                          "P/F, PA SubGroup Idx, PA Group Idx, PA Candidate Idx, VPA, Gear, Pa "
                          "control prf, PA Block Idx, PA Data Idx, Addr0, Addr1, Addr2, Addr3, "
                          "Addr4, CW0, CW1, CW2, CW3, CW4");
    // Clears the choices of the previous setting. A gear that gets none now keeps kNoCandidate,
    // which WriteResultToIni skips.
    std::fill(std::begin(m_finalCandidate), std::end(m_finalCandidate), kNoCandidate);
    for (const auto& [sub, results] : m_optResultMap) {
        for (const OptResult& o : results) {
            if (o.candidate == kNoCandidate) {
                Owner().AddReportLine(
                    section, Text("FAIL, 0x%X, 0x%X, -, -, %d, -, -, -, -, -, -, -, -, -, -, -, "
                                  "-, -",
                                  sub, o.groupIdx, o.gearIdx));
                continue;
            }
            const GearCodeWords& w =
                m_paBiasSearchMap[static_cast<uint16_t>(o.candidate)].gears[o.gearIdx];
            const std::string vpa = Text("%.1fV", o.vpa / 10.0);
            // The PA block and data indices are the two upper bytes of the group number:
            // 0x03120000 gives block 3 and data 18. The gear's control power is kept in steps of
            // 1/32, so 640 is shown as 20.00000.
            Owner().AddReportLine(
                section,
                Text("PASS, 0x%X, 0x%X, %d, %s, %d, %.5f, %d, %d, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X, "
                     "0x%X, 0x%X, 0x%X, 0x%X, 0x%X",
                     sub, o.groupIdx, o.candidate, vpa.c_str(), o.gearIdx,
                     m_tuningPrf[o.gearIdx] / 32.0, (o.groupIdx >> 24) & 0xFF,
                     (o.groupIdx >> 16) & 0xFF, w.address[0], w.address[1], w.address[2],
                     w.address[3], w.address[4], w.data[0], w.data[1], w.data[2], w.data[3],
                     w.data[4]));
            m_finalCandidate[o.gearIdx] = static_cast<uint16_t>(o.candidate);
        }
    }
    OutputOptResult(0, section);
    WriteResultToIni(0);
    // The gears can have chosen different candidates, so no single number is passed; the flag asks
    // for the final words. A refusal ends with 4003, unlike in the search, where a candidate that
    // cannot be set is skipped.
    if (!SetPaBiasCwInfo(kNoCandidate, true)) {
        FailWith(4003, "%s: the final code words were not downloaded",
                 "QUORCalibrationLibrary::CMmrfAptSmartCharV9::SetPaBiasTuningResult");
    }
}

// Reports the level found per group, enters the passing ones in the working records and marks the
// failed gears. The records have to be updated before WriteResultToIni, which sets the tuning
// data. It returns false if any group found no level.
bool CMmrfAptSmartCharV9::SetVpaTuningResult() {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::SetVpaTuningResult");
    // Each gear starts as passed and is cleared only by a failing group. A gear that no sub-case
    // reaches therefore does not count as a failure.
    for (auto& block : m_gearPass) {
        std::fill(std::begin(block), std::end(block), 1);
    }
    const std::string section = Text("[%s %s Parameter]", m_ratName, "VPA");
    Owner().AddReportLine(section,
                          "P/F, VPA SubGroup Idx, VPA Group Idx, Comp Route, FE_BW, "
                          "Gear, Pa control prf, Block Num, VPA");
    bool allPass = true;
    for (const auto& [sub, results] : m_optResultMap) {
        for (const OptResult& o : results) {
            RouteEntry& route = m_bandList.front().routes[o.routeIdx];
            SearchItem& item = route.items[o.itemIdx];
            const bool pass = o.candidate != kNoCandidate;
            if (!pass) {
                // Marked per bandwidth block and gear, with the same index as in WriteResultToIni,
                // so one failing group spoils the gear for its whole block.
                m_gearPass[item.feBwIdx % kMostFeBwBlocks][o.gearIdx] = 0;
                allPass = false;
            }
            Owner().AddReportLine(
                section, Text("%s, 0x%X, 0x%X, %d, %d, %d, %.5f, %d, %.1fV", pass ? "PASS" : "FAIL",
                              sub, o.groupIdx, route.cid, item.upperBwKhz, o.gearIdx,
                              m_tuningPrf[o.gearIdx] / 32.0, item.blockCount, o.vpa / 10.0));
            // A failed group does not touch the record, so its gear keeps the level that is
            // already there.
            if (pass && !item.working.empty()) {
                item.working.front().gears[o.gearIdx].dc2dcLevel = o.vpa;
            }
        }
    }
    OutputOptResult(1, section);
    WriteResultToIni(1);
    return allPass;
}

// Shows the progress text to the operator through the owner's status record. The callers keep the
// text short, as a cut text is not sent in its place.
void CMmrfAptSmartCharV9::ReportInfo(const std::string& text) {
    Log(GetHandleId(), "%s()", "QUORCalibrationLibrary::CMmrfAptSmartCharV9::ReportInfo");
    // The status record sends a text longer than its 255 characters empty.
    Owner().NotifyStatusText(text.c_str());
}

}  // namespace QUORCalibrationLibrary
