// The Tx part of the V3 and V5 fast-hopping plans of a band: its arrangement into the band's
// request entry and the evaluation of the band's sweep.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <type_traits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/wcdma_fhc_config_rows.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"
#include "items/wcdma/wcdma_apc_v3_class.h"
#include "items/wcdma/wcdma_apc_v5_class.h"
#include "items/wcdma/wcdma_tx_values.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kDefaultInstrumentType = 27;
constexpr int kNoSection = -1;
constexpr int kMaxLevels = 8;
constexpr E_START_CONFIG_FLAG kSubbandFlag = START_FLAG_WCDMA_APC_OPTION;
// The modes in the order the V3 plan sweeps them.
constexpr int kModeOrder[] = {2, 1, 0};

}  // namespace

void CWcdmaApcV3Class::ParseCalibrationConfig() {
    CWcdmaApcV2Class::ParseCalibrationConfig();
    GuardedStep(Qualified("ParseCalibrationConfig").c_str(), [this]() {
        ConfigReader reader(Owner().GetCfg(), m_errorStatus);
        m_approachPoints = reader.Integer(wcdma_fhc_rows::kApproachPoints);
        m_approachDelta = reader.Real(wcdma_fhc_rows::kApproachDelta);
        m_couplerLossCalMode = reader.Integer(wcdma_fhc_rows::kCouplerLossCalMode);
    });
}

uint32_t CWcdmaApcV3Class::GetTxChannelNum(uint32_t band) const {
    return static_cast<uint32_t>(GetSubbandCount(band));
}

uint8_t CWcdmaApcV3Class::FhcStepDuration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    uint32_t type = Owner().GetStartConfig().DeviceType(StartDeviceType::kWcdma);
    if (static_cast<int32_t>(type) < 0) {
        Log(id, " error device_type: %d, reset to %d", static_cast<int32_t>(type),
            kDefaultInstrumentType);
        type = kDefaultInstrumentType;
    }
    const char* name = Calls().VANTIX_Common_GetInstrumentTypeName(static_cast<int>(id), type);
    // The name carries its failure in it: without one the type's settings cannot be read.
    if (name == nullptr || name[0] == '\0') {
        InstrumentCallFailed("VANTIX_Common_GetInstrumentTypeName", -1);
    }
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    return static_cast<uint8_t>(reader.Integer(wcdma_fhc_rows::kStepDuration, name));
}

double CWcdmaApcV3Class::PlanTarget(uint32_t band, int level) const {
    const int shift = level == 0 ? m_fhcSteps[band].backOff : 0;
    const int mode = GetPaModeByPaOctLevelControlIndex(band, level);
    return TargetPower(band, mode, GetPrfByPaOctLevelControlIndex(band, level) - shift);
}

void CWcdmaApcV3Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) {
    const uint32_t band = plan.BandIndex();
    Log(ICalibrationInterface::GetHandleId(), "%s::ArrangeDutCalibrationPlan() Band(%u)",
        GetClassName(), band + 1);
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kV3) {
        FailIndexOutOfRange("band", "ArrangeDutCalibrationPlan");
    }
    WcdmaFhcV3RequestEntry entry = plan.V3Request();
    ArrangeDutCouplerSections(plan, entry);
    ArrangeDutFrequencySteps(entry, frequencySteps);
    ArrangeDutPowerSteps(plan.V3CouplerSections(), entry);
    entry.tx = ComposeTxCalibrationRecord(band);
    if (!CalibratesFixGain()) {
        entry.tx.pga12aGain = 0;
        entry.tx.pga12bGain = 0;
    }
    plan.SetV3Request(entry);
}

void CWcdmaApcV5Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                                 uint32_t powerSteps) {
    const uint32_t band = plan.BandIndex();
    Log(ICalibrationInterface::GetHandleId(),
        "CWcdmaApcV5Class::ArrangeDutCalibrationPlan() Band(%u)", band + 1);
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kV5) {
        FailIndexOutOfRange("band", "ArrangeDutCalibrationPlan");
    }
    WcdmaFhcV5RequestEntry entry = plan.V5Request();
    ArrangeDutCouplerSections(plan, entry);
    ArrangeDutFrequencySteps(entry, frequencySteps);
    ArrangeDutPowerSteps(plan.V3CouplerSections(), entry,
                         static_cast<int>(std::min<uint32_t>(powerSteps, kWcdmaFhcV5PowerSteps)));
    entry.tx = ComposeTxCalibrationRecord(band);
    plan.SetV5Request(entry);
}

template <typename Entry>
void CWcdmaApcV3Class::ArrangeDutCouplerSections(WcdmaFhcBandPlan& plan, Entry& entry) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    WcdmaFhcCouplerSections sections{};
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        sections.tpcIndex[mode] = GetCouplerLossCalibrationTpcIndex(band, mode);
        sections.expectedPower[mode] = 24 - sections.tpcIndex[mode];
    }
    const int active = std::min(GetNumberOfActivePaOctLevlControl(band), kMaxLevels);
    const uint16_t* hysteresis = TxDac(band).hysteresis;
    const auto modeOf = [&](int level) { return GetPaModeByPaOctLevelControlIndex(band, level); };
    const auto prfOf = [&](int level) { return GetPrfByPaOctLevelControlIndex(band, level); };
    int high = kNoSection;
    for (int level = 0; level < active && high == kNoSection; ++level) {
        if (modeOf(level) == 0 && prfOf(level) >= hysteresis[1]) {
            high = level;
        }
    }
    Log(id, "[DEBUG] coupler section(high)  : %d", high);
    int middle = kNoSection;
    for (int level = active - 1; level >= 0 && middle == kNoSection; --level) {
        if (modeOf(level) == 1 && prfOf(level) <= sections.expectedPower[1]) {
            middle = level;
        }
    }
    Log(id, "[DEBUG] coupler section(middle): %d", middle);
    if (middle == kNoSection) {
        for (int level = 0; level < active && middle == kNoSection; ++level) {
            if (modeOf(level) == 1 && prfOf(level) >= sections.expectedPower[1]) {
                middle = level;
            }
        }
        Log(id, "[DEBUG] coupler section(middle): %d", middle);
    }
    int low = kNoSection;
    for (int level = active - 1; level >= 0 && low == kNoSection; --level) {
        if (modeOf(level) == 2 && prfOf(level) <= hysteresis[2]) {
            low = level;
        }
    }
    Log(id, "[DEBUG] coupler section(low)   : %d", low);
    const int chosen[] = {high, middle, low};
    for (int mode = 0; mode < kWcdmaTxPaModes; ++mode) {
        sections.section[mode] = chosen[mode];
        // No level of the mode: its coupler step is left out (a level index of -1 names none).
        sections.gain[mode] =
            chosen[mode] == kNoSection ? 0 : GetPaGainByPaOctLevelControlIndex(band, chosen[mode]);
        sections.loss[mode] = GetCouplerLossByPaMode(band, mode);
    }
    plan.SetV3CouplerSections(sections);
    entry.band = static_cast<uint8_t>(band + 1);
}

template <typename Entry>
void CWcdmaApcV3Class::ArrangeDutFrequencySteps(Entry& entry, uint32_t frequencySteps) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = entry.band - 1u;
    Log(id, "%s::ArrangeDutFrequencySteps() Band(%u)", GetClassName(), band + 1);
    if (frequencySteps > kWcdmaFhcFrequencySteps || frequencySteps == 0) {
        LogError(id, "frequency steps (%u) outside 1..%u", frequencySteps,
                 static_cast<unsigned>(kWcdmaFhcFrequencySteps));
        FailIndexOutOfRange("frequency step", "ArrangeDutFrequencySteps");
    }
    entry.frequencySteps = static_cast<uint8_t>(frequencySteps);
    const auto subbands = GetTxChannelNum(band);
    for (uint32_t i = 0; i < frequencySteps; ++i) {
        entry.txUarfcn[i] =
            i < subbands ? GetSubbandMaxUarfcn(band, 0, static_cast<int>(i)) : entry.txUarfcn[0];
        Log(id, "DUT TX Freq Step(%3d): %6d", static_cast<int>(i + 1), entry.txUarfcn[i]);
    }
}

template <typename Entry>
void CWcdmaApcV3Class::AppendPowerStep(Entry& entry, const FhcTxStep& step, int tpcIndex,
                                       int gain) {
    const uint32_t band = entry.band - 1u;
    FhcBandSteps& steps = m_fhcSteps[band];
    // The request entry holds 13 (V5: 14) steps, the instrument's plan 20: nothing past them
    // is sent.
    constexpr size_t capacity = std::size(Entry{}.paMode);
    if (steps.steps.size() >= capacity) {
        LogError(ICalibrationInterface::GetHandleId(),
                 "power steps of band %u exceed the request's %u", band + 1,
                 static_cast<unsigned>(capacity));
        FailIndexOutOfRange("power step", "ArrangeDutPowerSteps");
    }
    const size_t s = steps.steps.size();
    steps.steps.push_back(step);
    entry.paMode[s] = static_cast<uint8_t>(step.paMode);
    entry.tpcIndex[s] = static_cast<uint8_t>(tpcIndex);
    entry.paSection[s] = static_cast<uint8_t>(step.level);
    if constexpr (std::is_same_v<Entry, WcdmaFhcV3RequestEntry>) {
        entry.fixGainIndex[s] = step.fixGainIndex;
    }
    entry.paGain[s] = static_cast<uint16_t>(std::clamp(gain, 0, 65535));
    entry.powerSteps = static_cast<uint8_t>(steps.steps.size());
    const char* kind = step.kind == FhcTxStep::Kind::kCoupler ? "[Coupler Loss]" : "[     PA Gain]";
    Log(ICalibrationInterface::GetHandleId(),
        "%s DUT TX Power Step(%3d): TPC index(%2d), PA mode(%d), PA gain(%4d) PA section(%2d)",
        kind, static_cast<int>(s + 1), tpcIndex, step.paMode, entry.paGain[s], step.level);
}

template <typename Entry>
void CWcdmaApcV3Class::ArrangeDutPowerSteps(const WcdmaFhcCouplerSections& sections, Entry& entry,
                                            int requestedSteps) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = entry.band - 1u;
    Log(id, "%s::ArrangeDutPowerSteps() Band(%u)", GetClassName(), band + 1);
    FhcBandSteps& steps = m_fhcSteps[band];
    steps = FhcBandSteps{};
    const int active = std::min(GetNumberOfActivePaOctLevlControl(band), kMaxLevels);
    const auto delta = static_cast<int>(std::trunc(32.0 * m_approachDelta));
    for (int mode : kModeOrder) {
        if (sections.section[mode] == kNoSection) {
            Log(id, "[Warning] No coupler section level of PA mode %d: its coupler loss stays",
                mode);
        } else {
            AppendPowerStep(entry, {FhcTxStep::Kind::kCoupler, mode, sections.section[mode], -1, 0},
                            sections.tpcIndex[mode], sections.gain[mode]);
        }
        const int first = FirstLevelOfPaMode(band, mode);
        const int last = LastLevelOfPaMode(band, mode);
        for (int level = first; level >= 0 && level <= last && level < active; ++level) {
            if (GetPaModeByPaOctLevelControlIndex(band, level) != mode) {
                break;
            }
            CheckLevel(band, level, Qualified("ArrangeDutPowerSteps").c_str());
            const int tpc = 24 - GetPrfByPaOctLevelControlIndex(band, level);
            const int gain = GetPaGainByPaOctLevelControlIndex(band, level);
            if (requestedSteps < 0 && m_approachPoints >= active - level) {
                Log(id, "m_dFHC_WCDMA_TPC_PA_APPROACH_DELTA=%f", m_approachDelta);
                const int gains[] = {gain + delta, gain, gain - delta};
                for (int point = 0; point < 3; ++point) {
                    AppendPowerStep(entry, {FhcTxStep::Kind::kLevel, mode, level, point, 0}, tpc,
                                    gains[point]);
                }
            } else {
                AppendPowerStep(entry, {FhcTxStep::Kind::kLevel, mode, level, -1, 0}, tpc, gain);
            }
        }
    }
    if (requestedSteps >= 0) {
        // Room for the Rx part's points: empty steps up to the requested count.
        constexpr auto capacity = static_cast<int>(std::size(Entry{}.paMode));
        while (static_cast<int>(steps.steps.size()) < std::min(requestedSteps, capacity)) {
            AppendPowerStep(entry, {FhcTxStep::Kind::kEmpty, 0, 0, -1, 0}, 0, 0);
        }
        return;
    }
    if constexpr (std::is_same_v<Entry, WcdmaFhcV3RequestEntry>) {
        if (CalibratesFixGain()) {
            ArrangeDutFixGainPowerSteps(entry);
        }
    }
}

void CWcdmaApcV3Class::ArrangeDutFixGainPowerSteps(WcdmaFhcV3RequestEntry& entry) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    FhcBandSteps& steps = m_fhcSteps[entry.band - 1u];
    Log(id, "CWcdmaApcV3Class::ArrangeDutFixGainPowerSteps()");
    // The back-off lowers the low mode's coupler step and level 0, found by what they are.
    steps.backOff = BackOff();
    for (size_t s = 0; s < steps.steps.size(); ++s) {
        const FhcTxStep& step = steps.steps[s];
        const bool lowCoupler = step.kind == FhcTxStep::Kind::kCoupler && step.paMode == 2;
        const bool levelZero = step.kind == FhcTxStep::Kind::kLevel && step.level == 0;
        if (lowCoupler || levelZero) {
            entry.tpcIndex[s] = static_cast<uint8_t>(
                std::clamp(entry.tpcIndex[s] + steps.backOff, 0, kWcdmaTpcIndexes - 1));
        }
    }
    if (steps.steps.empty()) {
        FailIndexOutOfRange("power step", "ArrangeDutFixGainPowerSteps");
    }
    // Level 0 through each PGA path, at the gain of step 0 (the low mode's coupler section).
    const int tpc = entry.tpcIndex[0];
    const int gain = entry.paGain[0];
    const int mode = entry.paMode[0];
    for (uint8_t index : {kWcdmaFixGainPga12A, kWcdmaFixGainPga12B}) {
        AppendPowerStep(entry, {FhcTxStep::Kind::kFixGain, mode, 0, -1, index}, tpc, gain);
    }
}

namespace {

// What the plan accessors read of a request entry, in the plan's own layout.
struct TxStepsView {
    uint8_t frequencySteps;
    uint8_t powerSteps;
    uint8_t tpcIndex[kWcdmaFhcV5PowerSteps];
    uint16_t txUarfcn[kWcdmaFhcFrequencySteps];
};

template <typename Entry>
TxStepsView ViewOf(const Entry& entry) {
    TxStepsView view{};
    view.frequencySteps = entry.frequencySteps;
    view.powerSteps = std::min<uint8_t>(entry.powerSteps, std::size(entry.tpcIndex));
    std::copy(std::begin(entry.tpcIndex), std::end(entry.tpcIndex), view.tpcIndex);
    std::copy(std::begin(entry.txUarfcn), std::end(entry.txUarfcn), view.txUarfcn);
    return view;
}

TxStepsView ViewOf(const WcdmaFhcBandPlan& plan) {
    return plan.Layout() == WcdmaFhcPlanLayout::kV5 ? ViewOf(plan.V5Request())
                                                    : ViewOf(plan.V3Request());
}

}  // namespace

uint8_t CWcdmaApcV3Class::GetDutPowerStepCount(const WcdmaFhcBandPlan& plan) const {
    return ViewOf(plan).powerSteps;
}

double CWcdmaApcV3Class::GetDutExpectedPower(const WcdmaFhcBandPlan& plan, uint32_t step) const {
    const TxStepsView view = ViewOf(plan);
    if (step >= view.powerSteps) {
        return -1.0;
    }
    return 24.0 - view.tpcIndex[step];
}

uint8_t CWcdmaApcV3Class::GetDutFrequencyStepCount(const WcdmaFhcBandPlan& plan) const {
    return ViewOf(plan).frequencySteps;
}

int32_t CWcdmaApcV3Class::GetDutFrequencyStepUarfcn(const WcdmaFhcBandPlan& plan,
                                                    uint32_t step) const {
    const TxStepsView view = ViewOf(plan);
    return step < view.frequencySteps && step < kWcdmaFhcFrequencySteps ? view.txUarfcn[step] : -1;
}

double CWcdmaApcV3Class::MeasuredPower(const WcdmaFhcBandPlan& plan, int frequency,
                                       size_t step) const {
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    const size_t k = static_cast<size_t>(frequency) * tester.powerSteps + step;
    return k < kWcdmaFhcTesterMeasurements ? plan.TesterResult().txDbm[k] : 0.0;
}

void CWcdmaApcV3Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    Log(ICalibrationInterface::GetHandleId(), "%s::EvaluateCalibrationResult() Band(%u)",
        GetClassName(), plan.BandIndex() + 1);
    if (plan.Layout() == WcdmaFhcPlanLayout::kV5) {
        EvaluatePlan<WcdmaFhcV5RequestEntry, WcdmaFhcV5ResultEntry>(plan);
    } else {
        EvaluatePlan<WcdmaFhcV3RequestEntry, WcdmaFhcV3ResultEntry>(plan);
    }
}

template <typename Entry, typename Result>
void CWcdmaApcV3Class::EvaluatePlan(const WcdmaFhcBandPlan& plan) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    const Entry entry = plan.Request<Entry>();
    // Only a plan this item arranged is evaluated: its steps say what each measurement is.
    if (band >= kWcdmaBandCount || m_fhcSteps[band].steps.size() != entry.powerSteps) {
        FailIndexOutOfRange("power step", "EvaluateCalibrationResult");
    }
    int mid = static_cast<int>(kWcdmaFhcFrequencySteps);
    for (int f = 0; f < entry.frequencySteps; ++f) {
        if (entry.txUarfcn[f] == BandConfig(band).midUarfcn) {
            mid = f;
            break;
        }
    }
    if (mid >= entry.frequencySteps) {
        LogError(id,
                 "Middle channel is not found, please check the CFG file and INI file that the "
                 "BAND*_TPC_UARFCN_UL is defined in the subband max UARFCN");
        Fail(1002,
             ErrorDetailSectionKeyword(
                 kWcdmaTpcTableSection,
                 ("BAND" + std::to_string(band + 1) + "_TPC_UARFCN_UL").c_str()),
             Qualified("EvaluateCalibrationResult").c_str());
    }
    EvaluateTxPowerResult<Result>(plan, mid);
    EvaluateTxSubbandCalibrationResult<Entry, Result>(plan, mid);
    if constexpr (std::is_same_v<Entry, WcdmaFhcV3RequestEntry>) {
        EvaluateFixGainCalibrationResult<Entry>(plan, mid);
    }
}

template <typename Result>
void CWcdmaApcV3Class::EvaluateTxPowerResult(const WcdmaFhcBandPlan& plan, int mid) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    const Result result = plan.Result<Result>();
    const std::vector<FhcTxStep>& steps = m_fhcSteps[band].steps;
    const double offset = BandConfig(band).wantedOffset;
    Log(id, " ------ Evaluate TX power calibration result ------ ");
    Log(id, " ID, Freq. , Power Step, mode , section, %10s, %10s, %10s, %6s", "PA gain",
        "PD report", "TX power", "result");
    bool referenceSet[3] = {};
    double approach[3] = {};
    for (size_t s = 0; s < steps.size(); ++s) {
        const FhcTxStep& step = steps[s];
        const double power = MeasuredPower(plan, mid, s);
        const int mode = step.paMode;
        if (step.kind == FhcTxStep::Kind::kCoupler) {
            const auto report = static_cast<uint16_t>(result.detector[mid].report[mode]);
            const double detected = ConvertPdReportToPower(report);
            m_detectorReference[band][mode] = detected - (power - offset);
            const uint16_t held = GetCouplerLossByPaMode(band, mode);
            const uint16_t loss = CouplerLossEvaluation(
                band, static_cast<uint16_t>(24 - GetDutExpectedPower(plan, s)), offset, power,
                report, held);
            SetCouplerLossByPaMode(band, mode, loss);
            Log(id, "%3d, %5d , %10d, %4d , %7d, %10d, %10d, %10.2lf, %6d",
                static_cast<int>(mid * plan.TesterPlan().powerSteps + s), mid, static_cast<int>(s),
                mode, step.level, held, static_cast<int16_t>(report), power, loss);
            continue;
        }
        if (step.kind != FhcTxStep::Kind::kLevel) {
            continue;
        }
        const double target = PlanTarget(band, step.level);
        const int gain = GetPaGainByPaOctLevelControlIndex(band, step.level);
        int32_t next = gain;
        if (step.approach < 0) {
            next = gain + static_cast<int32_t>(std::trunc((power - target) * 32.0));
            if (!referenceSet[mode]) {
                m_referencePower[band][mode] = power;
            }
        } else {
            approach[step.approach] = power;
            if (step.approach < 2) {
                continue;
            }
            const double delta = std::trunc(32.0 * m_approachDelta);
            const double g1 = gain;
            const double p1 = approach[1];
            // Above the target the step towards the higher code, else towards the lower one;
            // two points at one power (a saturated PA) have no slope and take the single-step
            // rule at the middle point.
            const double g = p1 > target ? g1 + delta : g1 - delta;
            const double p = p1 > target ? approach[0] : approach[2];
            if (std::fabs(p1 - p) < 1e-6) {
                next = gain + static_cast<int32_t>(std::trunc((p1 - target) * 32.0));
            } else {
                next = static_cast<int32_t>(std::trunc(g1 - (p1 - target) * (g1 - g) / (p1 - p)));
            }
            if (!referenceSet[mode]) {
                m_referencePower[band][mode] = target;
            }
        }
        referenceSet[mode] = true;
        const uint16_t clamped = ClampedGain(band, mode, next);
        SetPaGainByPaOctLevelControlIndex(band, step.level, clamped);
        Log(id, "%3d, %5d , %10d, %4d , %7d, %10d, %10d, %10.2lf, %6d",
            static_cast<int>(mid * plan.TesterPlan().powerSteps + s), mid, static_cast<int>(s),
            mode, step.level, gain, -1, power, clamped);
    }
}

template <typename Entry, typename Result>
void CWcdmaApcV3Class::EvaluateTxSubbandCalibrationResult(const WcdmaFhcBandPlan& plan, int mid) {
    if (!Owner().GetStartConfig().Flag(kSubbandFlag)) {
        return;
    }
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    Log(id, "%s::EvaluateTxSubbandCalibrationResult() Band(%u)", GetClassName(), band + 1);
    const Entry entry = plan.Request<Entry>();
    const Result result = plan.Result<Result>();
    const std::vector<FhcTxStep>& steps = m_fhcSteps[band].steps;
    const double offset = BandConfig(band).wantedOffset;
    const int subbands = static_cast<int>(GetTxChannelNum(band));
    for (int f = 0; f < entry.frequencySteps && f < subbands; ++f) {
        if (f == mid) {
            continue;
        }
        bool firstLevel[3] = {true, true, true};
        for (size_t s = 0; s < steps.size(); ++s) {
            const FhcTxStep& step = steps[s];
            const double power = MeasuredPower(plan, f, s);
            const int mode = step.paMode;
            if (step.kind == FhcTxStep::Kind::kCoupler) {
                if (mode != m_couplerLossCalMode) {
                    continue;
                }
                const double detected =
                    ConvertPdReportToPower(static_cast<uint16_t>(result.detector[f].report[mode]));
                const double value = std::trunc(m_detectorReference[band][mode] * 32.0 -
                                                (detected - (power - offset)) * 32.0);
                SetCouplerSubbandCompensationByFrequency(
                    band, f, static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0)));
                Log(id, "[Subband] UARFCN(%d) PA mode(%d) detector compensation(%d)",
                    entry.txUarfcn[f], mode, static_cast<int>(value));
            } else if (step.kind == FhcTxStep::Kind::kLevel && firstLevel[mode]) {
                firstLevel[mode] = false;
                const double value = std::trunc((power - m_referencePower[band][mode]) * -32.0);
                SetPaSubbandCompensationByFrequency(
                    band, mode, f, static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0)));
                Log(id, "[Subband] UARFCN(%d) PA mode(%d) PA compensation(%d)", entry.txUarfcn[f],
                    mode, static_cast<int>(value));
            }
        }
    }
}

template <typename Entry>
void CWcdmaApcV3Class::EvaluateFixGainCalibrationResult(const WcdmaFhcBandPlan& plan, int mid) {
    if (!CalibratesFixGain()) {
        return;
    }
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    Log(id, "CWcdmaApcV2Class::EvaluateFixGainCalibrationResult() Band(%d)",
        static_cast<int>(band + 1));
    const Entry entry = plan.Request<Entry>();
    const std::vector<FhcTxStep>& steps = m_fhcSteps[band].steps;
    const double offset = BandConfig(band).wantedOffset;
    const int prf = GetPrfByPaOctLevelControlIndex(band, 0) - m_fhcSteps[band].backOff;
    // The steps are read where the arrangement put them.
    for (size_t s = 0; s < steps.size(); ++s) {
        if (steps[s].kind != FhcTxStep::Kind::kFixGain) {
            continue;
        }
        const double power = MeasuredPower(plan, mid, s);
        const double target = prf + offset;
        const int mode = steps[s].paMode;
        const uint16_t pga = ClampedGain(
            band, mode,
            static_cast<int32_t>(std::trunc((power - target) * 32.0 + entry.paGain[s])));
        Log(id, "SetPga12ABGainValue() fix_gain_idx(PGA_%s):%u, gain:%u ",
            steps[s].fixGainIndex == kWcdmaFixGainPga12B ? "B" : "A", steps[s].fixGainIndex, pga);
        SetPgaGain(band, steps[s].fixGainIndex, pga);
    }
    AdjustPaLowGainModeGain(band);
}

}  // namespace QUORCalibrationLibrary
