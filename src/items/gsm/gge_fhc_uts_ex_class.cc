#include "items/gsm/gge_fhc_uts_ex_class.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/gge_temperature_log.h"
#include "items/gsm/gsm_apc_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSequenceTimeoutMs = 10000;
constexpr int32_t kDefaultMaxUtsSteps = 50;
constexpr const char kReArrangeName[] =
    "QUORCalibrationLibrary::CGgeFhcUtsExClass::ReArrangeCalibrationPlan";
constexpr const char kStartSubChannelEx[] =
    "QUORCalibrationLibrary::CGgeFhcUtsExClass::StartSubChannelCalibration";

// The phone's request of a run in the 50- or 100-step form: its step count's low byte, the DC
// offsets and the first steps the form holds.
template <typename Request>
void CopyRunRequest(const GgeUtsBigPlanEntry& big, Request* request) {
    std::memset(request, 0, sizeof *request);
    request->stepCount = static_cast<uint8_t>(big.request.stepCount & 0xFF);
    std::memcpy(request->apcDcOffset, big.request.apcDcOffset, sizeof request->apcDcOffset);
    std::memcpy(request->uss, big.request.uss, sizeof request->uss);
}

}  // namespace

CGgeFhcUtsExClass::CGgeFhcUtsExClass(IItemHandle* owner, uint32_t handleId, CGSMApcClass* gmskItem,
                                     CEdgeApcClass* edgeItem, bool mostDerived)
    : CGgeFhcUtsClass(owner, handleId, gmskItem, edgeItem, mostDerived),
      m_request100(std::make_unique<GgeUtsPhoneRequest>()),
      m_block100(std::make_unique<GgeUtsInstrumentBlock>()),
      m_result100(std::make_unique<GgeUtsResultBuffer100>()) {
    std::memset(m_request100.get(), 0, sizeof *m_request100);
    std::memset(m_block100.get(), 0, sizeof *m_block100);
    std::memset(m_result100.get(), 0, sizeof *m_result100);
    m_startBanner = "-------------- GSM & EDGE UTS FHC extension start --------------";
    m_endBanner = "--------------- GSM & EDGE UTS FHC extension end ---------------";
}

CGgeFhcUtsExClass::~CGgeFhcUtsExClass() = default;

int32_t CGgeFhcUtsExClass::GetBandsPerRun() const {
    switch (m_runGroupCode) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 4;
        default:
            return 2;
    }
}

uint32_t CGgeFhcUtsExClass::UtsStepSupportLevel() const {
    return static_cast<uint32_t>(GgeItem(kGgeItemUtsBandCmb) >> 2 & 0x3FFFu);
}

int32_t CGgeFhcUtsExClass::PhoneStepCap(uint32_t level) const {
    return level == 0 ? 50 : 100;
}

bool CGgeFhcUtsExClass::IsTxBypassed(int32_t band) {
    return IsCarkitBypassed(static_cast<uint32_t>(band), kGsmPathTx);
}

bool CGgeFhcUtsExClass::IsBandToRun(int32_t band) {
    if (!IsBandEnabled(band)) {
        return false;
    }
    if (IsTxBypassed(band)) {
        Log(Id(), "Bypass TX of band: %d", band);
        return false;
    }
    return true;
}

double CGgeFhcUtsExClass::PowerCompensation(int32_t band, int32_t modulation) const {
    return modulation == kUtsEpsk ? m_config.epskPowerCompensate[band] : 0.0;
}

GgeUtsPlanEntry* CGgeFhcUtsExClass::GetPlanEntry(int32_t band, size_t listIndex) {
    if (band < 0 || band >= static_cast<int32_t>(kGsmBandCount)) {
        return nullptr;
    }
    std::vector<GgeUtsPlanEntry>& entries = m_bandPlans[band].entries;
    return listIndex < entries.size() ? &entries[listIndex] : nullptr;
}

// ---- Configuration ----

void CGgeFhcUtsExClass::ParseWithStepCap(const char* logLine) {
    const uint32_t id = Id();
    Log(id, "%s", logLine);
    CGgeFhcUtsClass::ParseCalibrationConfig();
    m_maxUtsSteps = kDefaultMaxUtsSteps;
    m_runGroupCode = 1;
    S_GGE_SPECIFIC_SETTINGS settings{};
    // Without the tester's settings the defaults stay.
    const AnsweredCalls keepingDefaults([this, id](int32_t) {
        Log(id, "VANTIX_GGE_GET_SpecificSettings_r() failed, max UTS steps stays %d",
            m_maxUtsSteps);
    });
    if (keepingDefaults.VANTIX_GGE_GET_SpecificSettings_r(static_cast<int>(id), &settings)) {
        m_maxUtsSteps = static_cast<int32_t>(settings.maxUtsSteps);
        m_runGroupCode = static_cast<int32_t>(settings.utsRunGroupCode);
    }
    m_maxUtsSteps = std::min(m_maxUtsSteps, PhoneStepCap(UtsStepSupportLevel()));
    Log(id, "max UTS steps = %d", m_maxUtsSteps);
    LoadApcDcOffset();
}

void CGgeFhcUtsExClass::ParseCalibrationConfig() {
    ParseWithStepCap("CGgeFhcUtsExClass::ParseCalibrationConfig ()");
}

// ---- Runs ----

void CGgeFhcUtsExClass::RunGroups(int32_t modulation) {
    const uint32_t id = Id();
    int32_t band = static_cast<int32_t>(kGsmBand850);
    while (band < static_cast<int32_t>(kGsmBandCount)) {
        const int32_t end = band + GetBandsPerRun();
        while (band < end && band < static_cast<int32_t>(kGsmBandCount)) {
            CheckIfUserTerminate();
            if (IsTxBypassed(band)) {
                Log(id, "Bypass TX of band: %d", band);
                ++band;
                continue;
            }
            const int32_t first = band;
            ReArrangeCalibrationPlan(&band, static_cast<uint32_t>(end));
            if (!m_sGgeCalibrationBigV2Plan.sElementList512p.empty()) {
                const GgeUtsBigPlanEntry& run = m_sGgeCalibrationBigV2Plan.sElementList512p.front();
                SwitchAndConfigTxPort(run.request.uss[0].band);
                ExecuteCalibrationPlan(first, modulation);
                CollectEvaluateCalibrationResult(first, band, modulation);
            }
        }
    }
}

void CGgeFhcUtsExClass::ReArrangeCalibrationPlan(int32_t* band, uint32_t end) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsExClass::ReArrangeCalibrationPlan()");
    int32_t total = 0;
    int32_t port = -1;
    std::vector<int32_t> packed;
    int32_t b = *band;
    for (; b < static_cast<int32_t>(end); ++b) {
        CheckIfUserTerminate();
        const GgeUtsPlanEntry* entry = GetPlanEntry(b, 0);
        if (entry == nullptr || !IsBandEnabled(b)) {
            continue;
        }
        // One run goes through one tester port.
        const int32_t bandPort = GetRfPort(id, static_cast<uint8_t>(b - 1), kGsmPathTx);
        if (port >= 0 && bandPort != port) {
            break;
        }
        const int32_t n = entry->request.stepCount;
        if (total + n > m_maxUtsSteps) {
            if (packed.empty()) {
                LogError(id,
                         "Band%u measurement step too large, please modify cfg/ini config to "
                         "resolve it.",
                         static_cast<uint32_t>(b));
                m_errorStatus.SetError(1002, kReArrangeName);
                throw CQuorErrorStatus(m_errorStatus);
            }
            Log(id,
                "Measurement step(%d+%d) exceeds the limitation(%d) of instrument, Band : %s will "
                "be arranged in next run",
                total, n, m_maxUtsSteps, BandName(b));
            break;
        }
        port = bandPort;
        total += n;
        packed.push_back(b);
        Log(id, "Band : %s, step_cnt = %d", BandName(b), n);
    }
    m_sGgeCalibrationBigV2Plan.sElementList512p.clear();
    // Mends a run of no band: without an entry no port is switched for a band 0 step.
    if (!packed.empty()) {
        auto big = std::make_unique<GgeUtsBigPlanEntry>();
        int32_t steps = 0;
        for (int32_t p : packed) {
            Log(id, "Re-arrange Band: %s", BandName(p));
            CopyCalibrationPlanForExecution(p, &steps, *GetPlanEntry(p, 0), *big);
        }
        m_sGgeCalibrationBigV2Plan.sElementList512p.push_back(*big);
    }
    *band = b;
}

void CGgeFhcUtsExClass::CopyCalibrationPlanForExecution(int32_t band, int32_t* total,
                                                        const GgeUtsPlanEntry& entry,
                                                        GgeUtsBigPlanEntry& big) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsExClass::CopyCalibrationPlanForExecution()");
    if (*total < 0) {
        LogError(id, "i4ListIndex cannot be negative");
        Fail(3000, ErrorDetailIndexOutOfRange("i4ListIndex"));
    }
    for (int32_t i = 0; i < entry.request.stepCount; ++i) {
        if (*total >= static_cast<int32_t>(kUtsSteps512)) {
            Fail(3000, ErrorDetailIndexOutOfRange("i4ListIndex"));
        }
        big.instrument.step[*total] = entry.instrument.step[i];
        big.request.uss[*total] = entry.request.uss[i];
        ++*total;
    }
    big.request.apcDcOffset[band] = entry.request.apcDcOffset[band];
    big.request.stepCount = static_cast<uint16_t>(*total);
    big.instrument.stepCount = static_cast<uint16_t>(*total);
    big.instrument.modulation = entry.instrument.modulation;
    big.instrument.stepCount2 = entry.instrument.stepCount2;
    big.instrument.channelSweep = entry.instrument.channelSweep;
    big.instrument.targetPower = entry.instrument.targetPower;
    big.instrument.repeat_cnt = entry.instrument.repeat_cnt;
}

void CGgeFhcUtsExClass::CheckRunFits(int32_t steps, size_t capacity) {
    if (steps > m_maxUtsSteps || steps > static_cast<int32_t>(capacity) ||
        steps * SlotCount() > static_cast<int32_t>(kUtsBigEntryResults)) {
        Fail(1002, "Measurement step(" + std::to_string(steps) + ") exceeds the limitation(" +
                       std::to_string(std::min<size_t>(capacity, m_maxUtsSteps)) +
                       ") of instrument");
    }
}

void CGgeFhcUtsExClass::ExecuteCalibrationPlan(int32_t band, int32_t modulation) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsExClass::ExecuteCalibrationPlan()");
    const bool bigCommand = UtsStepSupportLevel() >= 1;
    for (GgeUtsBigPlanEntry& big : m_sGgeCalibrationBigV2Plan.sElementList512p) {
        const int32_t steps = big.request.stepCount;
        if (steps == 0) {
            Log(id, "Empty Arrangement... Skip");
            continue;
        }
        CheckRunFits(steps, bigCommand ? kUtsSteps100 : kUtsSteps50);
        Log(id, " Setting instrument FHC iterations start....,, step(%d)", steps);
        GgeUtsInstrumentBlock& block = *m_block100;
        std::memset(&block, 0, sizeof block);
        block.stepCount = static_cast<uint8_t>(big.instrument.stepCount);
        block.modulation = big.instrument.modulation;
        block.stepCount2 = big.instrument.stepCount2;
        block.channelSweep = big.instrument.channelSweep;
        block.targetPower = big.instrument.targetPower;
        block.repeat_cnt = big.instrument.repeat_cnt;
        std::memcpy(block.step, big.instrument.step, sizeof block.step);
        SequenceCalls().VANTIX_GGE_FHC_UTS_Ex_SetIteration_r(static_cast<int>(id), &block);
        Log(id, " Setting instrument FHC iterations.... (end)");
        for (USS& step : big.request.uss) {
            step.repeat_cnt = block.repeat_cnt;
        }
        Log(id, " Target FHC UTS Settings: repeat_cnt(%d)", block.repeat_cnt);
        LogGgeTemperature(Owner(), id);
        {
            CQUORCalLibTargetGsmRfStopHelper rfStop(id);
            Log(id, " MS FHC iterations.... (start)");
            if (bigCommand) {
                Log(id, "QUOR_Rf_StartFdtUL_Big_r: 100 steps case");
                CopyRunRequest(big, m_request100.get());
                Calls().QUOR_Rf_StartFdtUL_Big_r(static_cast<int>(id), kSequenceTimeoutMs,
                                                 m_request100.get());
            } else {
                Log(id, "QUOR_Rf_StartFdtUL_r: 50 step case");
                CopyRunRequest(big, m_request50.get());
                StartPhoneSweep(*m_request50);
            }
            std::memset(m_result100.get(), 0, sizeof *m_result100);
            SequenceCalls().VANTIX_GGE_FHC_UTS_Ex_StartIteration_r(static_cast<int>(id), &block,
                                                                   m_result100.get());
            StoreResults(big, m_result100->power, steps, PowerCompensation(band, modulation), true,
                         "VANTIX_GGE_FHC_UTS_Ex_StartIteration_r");
            Log(id, " MS FHC iterations.... (end)");
        }
        LogGgeTemperature(Owner(), id);
    }
}

void CGgeFhcUtsExClass::CollectEvaluateCalibrationResult(int32_t fromBand, int32_t toBand,
                                                         int32_t modulation) {
    const uint32_t id = Id();
    (void)modulation;
    Log(id, "CGgeFhcUtsExClass::CollectEvaluateCalibrationResult() Band[%s] to Band[%s]",
        BandName(fromBand), BandName(toBand - 1));
    if (m_sGgeCalibrationBigV2Plan.sElementList512p.empty()) {
        Log(id, "m_sGgeCalibrationBigV2Plan.sElementList512p is empty");
        return;
    }
    const GgeUtsBigPlanEntry& big = m_sGgeCalibrationBigV2Plan.sElementList512p.front();
    const int32_t runSteps = big.request.stepCount;
    const int32_t slots = SlotCount();
    // Mends the later slots left unmeasured: each band's entry takes its own steps of every
    // slot from the run (slot after slot over all steps), as a run of its own would leave them.
    int32_t offset = 0;
    for (int32_t b = fromBand; b < toBand; ++b) {
        GgeUtsPlanEntry* entry = GetPlanEntry(b, 0);
        if (entry == nullptr || !IsBandEnabled(b)) {
            continue;
        }
        const int32_t bandSteps = entry->request.stepCount;
        if (bandSteps * slots > static_cast<int32_t>(kUtsEntryResults)) {
            Fail(1002, "Measurement step(" + std::to_string(bandSteps) +
                           ") exceeds the result places of band " + BandName(b));
        }
        for (int32_t s = 0; s < slots; ++s) {
            for (int32_t i = 0; i < bandSteps; ++i) {
                const int32_t from = s * runSteps + offset + i;
                entry->dac[s * bandSteps + i] = big.dac[from];
                entry->power[s * bandSteps + i] = big.power[from];
            }
        }
        offset += bandSteps;
    }
}

// ---- Middle channel ----

void CGgeFhcUtsExClass::StartMiddleChannelCalibration() {
    SequenceCalls().VANTIX_GGE_FHC_UTS_FetchResult_r(static_cast<int>(Id()));
    for (int32_t modulation : {kUtsGmsk, kUtsEpsk}) {
        if (Companion(modulation) == nullptr) {
            continue;
        }
        CheckIfUserTerminate();
        ArrangeTxMiddleChannelAllBands(modulation);
        RunGroups(modulation);
        EvaluateTxAllBandsReuslts(modulation);
    }
}

void CGgeFhcUtsExClass::ArrangeTxMiddleChannelAllBands(int32_t modulation) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsExClass::ArrangeTxMiddleChannelAllBands()");
    IGsmApcInterface* companion = Companion(modulation);
    for (int32_t band = static_cast<int32_t>(kGsmBand850);
         band <= static_cast<int32_t>(kGsmBandPcs1900); ++band) {
        GgeUtsPlan& plan = m_bandPlans[band];
        // A plan of the other modulation must not run under this one.
        plan.entries.clear();
        TesterPreSetting(band, modulation, 0, plan);
        if (!IsBandToRun(band)) {
            continue;
        }
        Log(id, "CGgeFhcUtsExClass::ArrangeTxMiddleChannelAllBands() band = [%d]", band);
        companion->ArrangeCalibrationPlan(plan);
        for (GgeUtsPlanEntry& entry : plan.entries) {
            if (entry.request.uss[0].dacSweep != 1) {
                continue;
            }
            for (int32_t step = 0; step < entry.instrument.stepCount; ++step) {
                FillStepApcDacs(entry, modulation, step);
            }
        }
    }
}

void CGgeFhcUtsExClass::EvaluateTxAllBandsReuslts(int32_t modulation) {
    const uint32_t id = Id();
    Log(id, "CGgeFhcUtsExClass::EvaluateTxAllBandsReuslts()");
    IGsmApcInterface* companion = Companion(modulation);
    for (int32_t band = static_cast<int32_t>(kGsmBand850);
         band <= static_cast<int32_t>(kGsmBandPcs1900); ++band) {
        if (!IsBandToRun(band)) {
            continue;
        }
        companion->EvaluateCalibrationResult(static_cast<const GgeUtsPlan&>(m_bandPlans[band]));
    }
}

// ---- Sub-bands ----

void CGgeFhcUtsExClass::StartSubChannelCalibration() {
    Log(Id(), "CGgeFhcUtsExClass::StartSubChannelCalibration");
    RunSubChannelPhases(kStartSubChannelEx, false);
}

void CGgeFhcUtsExClass::RunNormalSubbandCalibration(int32_t modulation) {
    ArrangeSubbandCalibrationPlanAllBands(modulation);
    RunGroups(modulation);
    EvaluateSubbandAllBands(modulation);
    Log(Id(), "GSM APC %s subband calibration is done.", ModulationName(modulation));
}

void CGgeFhcUtsExClass::ArrangeSubbandCalibrationPlanAllBands(int32_t modulation) {
    const uint32_t id = Id();
    IGsmApcInterface* companion = Companion(modulation);
    for (int32_t band = static_cast<int32_t>(kGsmBand850);
         band <= static_cast<int32_t>(kGsmBandPcs1900); ++band) {
        GgeUtsPlan& plan = m_bandPlans[band];
        plan.entries.clear();
        if (!IsBandToRun(band)) {
            continue;
        }
        Log(id, "Arrange Band: %s Modulation: %s", BandName(band), ModulationName(modulation));
        TesterPreSetting(band, modulation, 0, plan);
        companion->ArrangeSubbandCalibrationPlan(plan, static_cast<uint16_t>(kUtsSteps100));
    }
}

void CGgeFhcUtsExClass::EvaluateSubbandAllBands(int32_t modulation) {
    for (int32_t band = static_cast<int32_t>(kGsmBand850);
         band <= static_cast<int32_t>(kGsmBandPcs1900); ++band) {
        if (!IsBandToRun(band)) {
            continue;
        }
        TranslateCalibrationResultByBand(band);
        EvaluateSubbandCalibrationResult(band, modulation);
    }
}

void CGgeFhcUtsExClass::TranslateCalibrationResultByBand(int32_t band) {
    Log(Id(), "CGgeFhcUtsExClass::TranslateCalibrationResultByBand() ");
    if (band < 0 || band >= static_cast<int32_t>(kGsmBandCount)) {
        LogError(Id(), "Undefined FrequencyBand");
        Fail(3000, "Undefined FrequencyBand");
    }
    const GgeUtsPlan& source = m_bandPlans[band];
    m_plan.entries.clear();
    const int32_t mathMode = m_plan.mathMode;
    m_plan.CopyHeaderFrom(source);
    m_plan.mathMode = mathMode;
    m_plan.entries = source.entries;
}

// ---- Check ----

void CGgeFhcUtsExClass::ArrangeTxAllBands(int32_t modulation) {
    Log(Id(), "CGgeFhcUtsExClass::ArrangeTxAllBands()");
    for (int32_t band = static_cast<int32_t>(kGsmBand850);
         band <= static_cast<int32_t>(kGsmBandPcs1900); ++band) {
        GgeUtsPlan& plan = m_bandPlans[band];
        plan.entries.clear();
        if (!IsBandEnabled(band)) {
            continue;
        }
        CheckIfUserTerminate();
        TesterPreSetting(band, modulation, 0, plan);
        const auto b = static_cast<uint32_t>(band);
        plan.stepCount = GetGsmPclLevelCount(b, false);
        plan.repeatCount = 1;
        const int16_t levels = GetGsmPclLevelCount(b, modulation == kUtsEpsk);
        plan.entries.push_back(
            PclSweepEntry(band, modulation, CompanionWantedPower(band, modulation, levels - 1)));
    }
}

void CGgeFhcUtsExClass::SweepAllBandPower(int32_t modulation) {
    Log(Id(), "CGgeFhcUtsExClass::SweepAllBandPower()");
    ArrangeTxAllBands(modulation);
    RunGroups(modulation);
}

void CGgeFhcUtsExClass::StartCheck() {
    const uint32_t id = Id();
    if (!BeginCheck()) {
        return;
    }
    const StartConfigImage& start = Owner().GetStartConfig();
    SequenceCalls().VANTIX_GGE_FHC_UTS_FetchResult_r(static_cast<int>(id));
    if (!start.Flag(START_FLAG_GGE_OPTION_1) && !start.Flag(START_FLAG_GGE_OPTION_2)) {
        Log(id, "Check UTS Calibration result end");
        return;
    }
    bool passed[2] = {true, true};
    for (int32_t modulation : {kUtsGmsk, kUtsEpsk}) {
        if (Companion(modulation) == nullptr) {
            continue;
        }
        SweepAllBandPower(modulation);
        for (int32_t band = static_cast<int32_t>(kGsmBand850);
             band <= static_cast<int32_t>(kGsmBandPcs1900); ++band) {
            if (IsTxBypassed(band)) {
                continue;
            }
            CheckIfUserTerminate();
            const GgeUtsPlanEntry* entry = GetPlanEntry(band, 0);
            if (entry == nullptr || !IsBandEnabled(band)) {
                continue;
            }
            Log(id, "Start Check %s Modulation: %s", BandName(band), ModulationName(modulation));
            const auto b = static_cast<uint32_t>(band);
            if (modulation == kUtsGmsk) {
                passed[0] = m_gmskItem->CheckBandPower(b, entry->power) && passed[0];
            } else {
                passed[1] = m_edgeItem->CheckPclTxPower(b, entry->power) && passed[1];
            }
            Log(id, "End Check %s Modulation: %s", BandName(band), ModulationName(modulation));
        }
    }
    JudgePowerCheck(passed[0], passed[1]);
    Log(id, "Check UTS Calibration result end");
}

}  // namespace QUORCalibrationLibrary
