// The staged run of the eighth-generation ET smart characterisation: per band the report file,
// the candidate databases, the instrument's spur set-up and the tuning stages over their
// candidates, the stage decision and the band's summary.

#include <optional>
#include <string>

#include "foundation/common/file_helpers.h"
#include "foundation/log/quor_log.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_smart/et_smart_v8_report_line.h"
#include "lab/et_smart/et_smart_v8_text.h"
#include "lab/et_smart/mmrf_et_smart_char_v8.h"
#include "lab/smart/smart_char_report_columns.h"
#include "platform/instrument_et_spur_records.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace et_smart_v8;

// The ET cal-data table entry each stage runs on, and the one the databases are prepared on.
constexpr size_t kStageCalDataEntry[kStages] = {6, 7, 8, 4, 9};
constexpr size_t kDatabaseCalDataEntry = 0;
// The MMRF capability item whose bit 0 says the phone wants the init/de-init pair.
constexpr size_t kMmrfEtScInitItem = kMmrfItemEtdpdScInitDeinit;
constexpr int32_t kLastStage = 4;
constexpr unsigned int kScTimeoutMs = 10000;

// A stage runs when either RAT's lab run selects it, whatever the item's own RAT.
struct SelectedStages {
    bool initialDelay, preGc, etm, paBias, gc, finalDelay;
};
SelectedStages Selected(const EtSmartTuningItems& t) {
    return {t.initialDelaySearch || t.otherInitialDelaySearch,
            t.preGcSearch || t.otherPreGcSearch,
            t.etmBiasSearch || t.otherEtmBiasSearch,
            t.paBiasSearch || t.otherPaBiasSearch,
            t.gcSearch || t.otherGcSearch,
            t.finalDelaySearch || t.otherFinalDelaySearch};
}

}  // namespace

void CMmrfEtSmartCharV8::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtSmartCharV8::StartCalibration()");
    if (m_setPatternData) {
        m_etDpdCommon->SetPatternData(1);
    }
    S_MMRF_UE_CAPABILITY capability{};
    Owner().GetMmrfUeCapability(&capability);
    const bool initDeinit = (capability.items[kMmrfEtScInitItem] & 1u) != 0;
    if (initDeinit) {
        EtScInitDeinitReq init{};
        init.ratSel = m_ratSel;
        init.deinit = 0;
        Calls().QUOR_MMRf_EtSCInitDeinit_V8_r(static_cast<int>(id), kScTimeoutMs, &init);
    }
    for (uint32_t b = 0; b < m_bandTable.size(); ++b) {
        try {
            RunBand(b);
        } catch (...) {
            ReportBandOptResult(b);
            EndEtSmartChar();
            throw;
        }
    }
    EndEtSmartChar();
}

void CMmrfEtSmartCharV8::RunBand(uint32_t bandIndex) {
    const uint32_t id = GetHandleId();
    const uint16_t band = m_bandTable[bandIndex].band;
    const SelectedStages selected = Selected(m_tuningItems);
    m_stageResult.fill(kStageNotRun);
    OpenBandReport(bandIndex);
    const auto delaySearch = [&](bool initial) {
        Log(id,
            initial ? "==== %s%d Initial group delay search ===="
                    : "==== %s%d Final group delay search ====",
            m_bandPrefix, band);
        Owner().AddReportLine(Format(initial ? "[%s ET Initial Group Delay Search]"
                                             : "[%s ET Final Group Delay Search]",
                                     m_ratName),
                              ", Delay, RBLocation, ACLR_Result");
        PrepareStage(initial ? kStageInitialDelay : kStageFinalDelay);
        Owner().CheckIfUserTerminate();
        GroupDelaySearch(bandIndex, initial ? 1 : 0);
    };
    if (selected.initialDelay) {
        delaySearch(true);
    }
    if (AnyKpiStage()) {
        SelectCalData(kDatabaseCalDataEntry);
        PrepareTuningBwList(bandIndex);
        SetEtCalibrationResult(bandIndex);
        QuerySmartCharDb(bandIndex);
        if (m_isQueryRegisterSet && (m_tuningItems.etmBiasSearch || m_tuningItems.paBiasSearch)) {
            QueryCandidateDb(bandIndex);
        }
        S_EN_ET_SPUR_PRESETTING spur{};
        spur.averageCount = m_kpi.spurTestAverageCount;
        spur.mixerLevel = static_cast<int16_t>(m_kpi.spurTestMixerLevelOffset);
        spur.rbwKhz = m_kpi.spurTestRbw;
        spur.vbwKhz = m_kpi.spurTestVbw;
        Calls().VANTIX_EN_ET_Tuning_TxSpurConfig_r(static_cast<int>(id), &spur);
    }
    // A stage's result into its slot: true when it found the optimum.
    const auto stage = [&](const char* title, uint32_t number, size_t slot) {
        Log(id, title, m_bandPrefix, band);
        PrepareStage(number);
        const bool tuned = RunEtTuning(bandIndex, static_cast<int32_t>(number));
        m_stageResult[slot] = tuned ? kStagePassed : kStageFailed;
        return tuned;
    };
    // A tuned pre-GC check ends the band; a failed ETM or PA-bias search ends it too.
    if ((selected.preGc && stage("==== %s%d Pre GC search ====", kStageGc, 0)) ||
        (selected.etm && !stage("==== %s%d ETM bias search ====", kStageEtm, 1)) ||
        (selected.paBias && !stage("==== %s%d PA bias search ====", kStagePaBias, 2))) {
        ReportBandOptResult(bandIndex);
        return;
    }
    // The write-back has said why ("… GC optimal not found").
    if (selected.gc && !stage("==== %s%d GC search ====", kStageGc, 3)) {
        Fail(3000, "");
    }
    if (selected.finalDelay) {
        delaySearch(false);
    }
    ReportBandOptResult(bandIndex);
}

void CMmrfEtSmartCharV8::OpenBandReport(uint32_t bandIndex) {
    const StartConfigImage& start = Owner().GetStartConfig();
    const wchar_t* folder = start.Path(StartConfigImage::kResultFolder);
    const wchar_t* result = start.Path(StartConfigImage::kCalResultPath);
    const std::optional<std::wstring> path = et_tuning::BandReportPath(
        folder != nullptr ? folder : L"", result != nullptr ? result : L"", m_ratName,
        m_bandTable[bandIndex].band, PathSeparatorChar());
    if (!path || !Owner().SwitchFirstReportFile(*path)) {
        Fail(3000, Format("the report file of band %d cannot be opened",
                          static_cast<int>(m_bandTable[bandIndex].band)));
    }
}

void CMmrfEtSmartCharV8::PrepareStage(uint32_t stage) {
    SelectCalData(kStageCalDataEntry[stage]);
    SetStage(stage);
}

bool CMmrfEtSmartCharV8::RunEtTuning(uint32_t bandIndex, int32_t stage) {
    const uint32_t id = GetHandleId();
    if (stage < 0 || stage > kLastStage || bandIndex >= m_bandTable.size()) {
        const std::string line =
            Format("Invalid parameter: stage(%d), should be 0 ~ %d", stage, kLastStage);
        LogError(id, "%s", line.c_str());
        Fail(3000, line);
    }
    const uint32_t s = static_cast<uint32_t>(stage);
    const EtBandEntry& band = m_bandTable[bandIndex];
    Log(id, "CMmrfEtSmartCharV8::RunEtTuning() band: %d, %s", band.band, StageName(s));
    const uint32_t count = StageCandidateCount(band, s, m_gcTrialNumber);
    Log(id, "maxCandidate = %d", static_cast<int>(count));
    const std::string kpiSection = Format("[%s %s RF KPI]", m_ratName, StageName(s));
    const std::string desenseSection = Format("[%s %s De-sense]", m_ratName, StageName(s));
    Owner().AddReportLine(kpiSection, RfKpiHeader(s));
    Owner().AddReportLine(desenseSection, kSmartDesenseHeader);
    m_rfKpiResults.clear();
    const int repetitions = s == kStageGc ? m_kpi.gcIterationCount : 1;
    const bool withRx = m_kpi.desenseOptimize == 0;
    for (int r = 0; r < repetitions; ++r) {
        for (uint32_t c = 0; c < count; ++c) {
            // A candidate that fails is a result like any other: the decision judges it.
            RunCandidateRfKpiTests(bandIndex, s, c, count, true, withRx);
        }
        Owner().AddReportLine(kpiSection, "");
    }
    if (s == kStageGc) {
        GcAverageJudgement judgement;
        judgement.cases = &m_testCases;
        for (const EtV8ScGroup& blank : m_blankList) {
            judgement.blankLut.push_back(blank.lutIdx);
        }
        judgement.spec = m_spec;
        judgement.hasSupply = m_tuningItems.powerSupply;
        judgement.gcDecisionRule = m_kpi.gcDecisionRule;
        judgement.desenseOptimize = m_kpi.desenseOptimize != 0;
        m_rfKpiResults = AverageGcResults(m_rfKpiResults, repetitions, judgement);
        const std::string average = Format("[%s GC RF KPI Average]", m_ratName);
        for (const et_tuning::EtLabKpiResult& r : m_rfKpiResults) {
            if (r.caseIdx < m_testCases.size()) {
                WriteRfKpiReportLine(kStageGc, average, r.subCaseIdx, m_testCases[r.caseIdx], r);
            }
        }
    }
    Log(id, "CMmrfEtSmartCharV8::DetermineResult() band: %d, %s", band.band, StageName(s));
    std::vector<std::string> lines;
    m_optResults = DetermineResult(s, m_kpi.gcDecisionRule, m_rfKpiResults, m_testCases, lines);
    for (const std::string& line : lines) {
        Log(id, "%s", line.c_str());
    }
    if (m_kpi.desenseOptimize != 0 && s <= kStageGc) {
        // Only the chosen candidates' receivers are searched: per marked slot the ranked
        // candidates in turn, the first whose de-sense passes keeping the slot.
        Log(id, "==== RX desense optimize search ====");
        for (auto& [subGroup, records] : m_optResults) {
            for (et_tuning::EtLabOptResult& record : records) {
                if (record.desenseMark == 0) {
                    continue;
                }
                m_selectedGroup = record.groupIdx;
                m_selectedSubGroup = subGroup;
                Owner().AddReportLine(desenseSection, Format("GroupIdx, 0x%X, SubGroupIdx, 0x%X",
                                                             record.groupIdx, subGroup));
                bool found = false;
                for (const et_tuning::EtLabCandidateScore& score : record.passedCandidates) {
                    if (RunCandidateRfKpiTests(bandIndex, s, score.candidateIdx, count, false,
                                               true)) {
                        record.optCandidate = score.candidateIdx;
                        record.optResultIdxLast = score.resultIdxLast;
                        record.optResultIdxFirst = score.resultIdxFirst;
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    record.optCandidate = et_tuning::kNoCandidate;
                    Owner().AddReportLine(desenseSection, "RX De-sense FAIL");
                }
            }
        }
    }
    if (s >= kStageInitialDelay) {
        return true;
    }
    if (s == kStageEtm) {
        return SetEtmBiasTuningResult(bandIndex);
    }
    if (s == kStagePaBias) {
        return SetPaBiasTuningResult(bandIndex);
    }
    return SetGcTuningResult(bandIndex);
}

void CMmrfEtSmartCharV8::ReportBandOptResult(uint32_t bandIndex) {
    const std::string section = Format("[%s Opt Result]", m_ratName);
    for (const std::string& line : BandOptResultLines(m_bandTable[bandIndex].band, m_stageResult)) {
        Owner().AddReportLine(section, line);
    }
    Owner().CloseFirstReportFile();
}

void CMmrfEtSmartCharV8::EndEtSmartChar() {
    const uint32_t id = GetHandleId();
    const int handle = static_cast<int>(id);
    Log(id, "CMmrfEtSmartCharV8::EndEtSmartChar()");
    S_MMRF_UE_CAPABILITY capability{};
    Owner().GetMmrfUeCapability(&capability);
    // Raw calls: the end is sent on every path, also after a failure, and a refusal of it
    // only warns (the run's own verdict stands).
    if ((capability.items[kMmrfEtScInitItem] & 1u) != 0) {
        EtScInitDeinitReq deinit{};
        deinit.ratSel = m_ratSel;
        deinit.deinit = 1;
        const QUOR_RESULT result =
            ReturnedCalls().QUOR_MMRf_EtSCInitDeinit_V8_r(handle, kScTimeoutMs, &deinit);
        if (result != 0) {
            LogWarning(id, "QUOR_MMRf_EtSCInitDeinit_V8_r(%d) %s", static_cast<int>(result),
                       TargetErrorText(result));
        }
    }
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EtSmartCharEnd_V8_r(handle, kScTimeoutMs);
    if (result != 0) {
        LogWarning(id, "QUOR_MMRf_EtSmartCharEnd_V8_r(%d) %s", static_cast<int>(result),
                   TargetErrorText(result));
    }
}

}  // namespace QUORCalibrationLibrary
