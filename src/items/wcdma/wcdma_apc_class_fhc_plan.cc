// The Tx part of a band's fast-hopping plan, in every generation's layout: the coupler
// sections, frequency and power steps the item arranges into the band's request, and the
// evaluation of the band's sweep into coupler losses, PA gains and sub-band compensations.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <type_traits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/wcdma_fhc_config_rows.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "items/wcdma/wcdma_tx_values.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kDefaultInstrumentType = 27;
constexpr int kNoSection = -1;
constexpr int kMaxLevels = 8;
constexpr E_START_CONFIG_FLAG kSubbandFlag = START_FLAG_WCDMA_APC_OPTION;
constexpr uint8_t kRequestFlag = 1;

}  // namespace

std::string CWcdmaApcClass::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + GetClassName() + "::" + operation;
}

void CWcdmaApcClass::FailIndexOutOfRange(const char* what, const char* operation) {
    Fail(3000, ErrorDetailIndexOutOfRange(what), Qualified(operation).c_str());
}

std::array<int, 3> CWcdmaApcClass::FhcModeOrder() const {
    if (m_paModeReverse) {
        return {2, 1, 0};
    }
    return {0, 1, 2};
}

uint32_t CWcdmaApcClass::GetTxChannelNum(uint32_t band) const {
    return static_cast<uint32_t>(GetSubbandCount(band));
}

uint8_t CWcdmaApcClass::FhcStepDuration() {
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

double CWcdmaApcClass::PlanTarget(uint32_t band, int level) const {
    const int shift = level == 0 ? m_fhcSteps[band].backOff : 0;
    const int mode = GetPaModeByPaOctLevelControlIndex(band, level);
    return TargetPower(band, mode, GetPrfByPaOctLevelControlIndex(band, level) - shift);
}

template <typename Entry>
void CWcdmaApcClass::ArrangeDutCouplerSections(WcdmaFhcBandPlan& plan, Entry& entry) {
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
    plan.SetCouplerSections(sections);
    if constexpr (!std::is_same_v<Entry, WcdmaFhcGeneralRequest>) {
        entry.band = static_cast<uint8_t>(band + 1);
    }
}

template <typename Entry>
void CWcdmaApcClass::ArrangeDutFrequencySteps(uint32_t band, Entry& entry,
                                              uint32_t frequencySteps) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    // The base plan's arrangement is the base item's own; the later records' callers log it
    // in their own class's name.
    if constexpr (std::is_same_v<Entry, WcdmaFhcGeneralRequest>) {
        Log(id, "CWcdmaApcClass::ArrangeDutFrequencySteps() band(%d)", static_cast<int>(band + 1));
    }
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
        if constexpr (std::is_same_v<Entry, WcdmaFhcGeneralRequest>) {
            entry.band[i] = static_cast<uint8_t>(band + 1);
        }
        Log(id, "DUT TX Freq Step(%3d): %6d", static_cast<int>(i + 1), entry.txUarfcn[i]);
    }
}

template <typename Entry>
void CWcdmaApcClass::AppendPowerStep(uint32_t band, Entry& entry, const FhcTxStep& step,
                                     int tpcIndex, int gain) {
    FhcBandSteps& steps = m_fhcSteps[band];
    // The request holds 40 (V3: 13, V5: 14) steps, the instrument's plan 20: nothing past
    // them is sent.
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
    entry.tpcIndex[s] = static_cast<std::remove_reference_t<decltype(entry.tpcIndex[0])>>(tpcIndex);
    if constexpr (!std::is_same_v<Entry, WcdmaFhcGeneralRequest>) {
        entry.paSection[s] = static_cast<uint8_t>(step.level);
    }
    if constexpr (std::is_same_v<Entry, WcdmaFhcV3RequestEntry>) {
        entry.fixGainIndex[s] = step.fixGainIndex;
    }
    entry.paGain[s] = static_cast<uint16_t>(std::clamp(gain, 0, 65535));
    entry.powerSteps = static_cast<uint8_t>(steps.steps.size());
    const uint32_t id = ICalibrationInterface::GetHandleId();
    if (step.kind == FhcTxStep::Kind::kCoupler) {
        Log(id, "[Coupler Loss] DUT TX Power Step(%3d): TPC index(%2d), PA mode(%d), PA gain(%4d)",
            static_cast<int>(s + 1), tpcIndex, step.paMode, entry.paGain[s]);
    } else if (step.approach >= 0) {
        // Only an approach point names its level: three steps share it.
        Log(id,
            "[     PA Gain] DUT TX Power Step(%3d): TPC index(%2d), PA mode(%d), PA gain(%4d) PA "
            "section(%2d)",
            static_cast<int>(s + 1), tpcIndex, step.paMode, entry.paGain[s], step.level);
    } else {
        Log(id, "[     PA Gain] DUT TX Power Step(%3d): TPC index(%2d), PA mode(%d), PA gain(%4d)",
            static_cast<int>(s + 1), tpcIndex, step.paMode, entry.paGain[s]);
    }
}

template <typename Entry>
void CWcdmaApcClass::ArrangeDutPowerSteps(uint32_t band, const WcdmaFhcCouplerSections& sections,
                                          Entry& entry, int requestedSteps) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    if constexpr (std::is_same_v<Entry, WcdmaFhcGeneralRequest>) {
        Log(id, "CWcdmaApcClass::ArrangeDutPowerSteps() band(%d)", static_cast<int>(band + 1));
    }
    FhcBandSteps& steps = m_fhcSteps[band];
    steps = FhcBandSteps{};
    const int active = std::min(GetNumberOfActivePaOctLevlControl(band), kMaxLevels);
    const auto delta = static_cast<int>(std::trunc(32.0 * m_approachDelta));
    for (int mode : FhcModeOrder()) {
        if (sections.section[mode] == kNoSection) {
            Log(id, "[Warning] No coupler section level of PA mode %d: its coupler loss stays",
                mode);
        } else {
            AppendPowerStep(band, entry,
                            {FhcTxStep::Kind::kCoupler, mode, sections.section[mode], -1, 0},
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
                    AppendPowerStep(band, entry, {FhcTxStep::Kind::kLevel, mode, level, point, 0},
                                    tpc, gains[point]);
                }
            } else {
                AppendPowerStep(band, entry, {FhcTxStep::Kind::kLevel, mode, level, -1, 0}, tpc,
                                gain);
            }
        }
    }
    if (requestedSteps >= 0) {
        // Room for the Rx part's points: empty steps up to the requested count.
        constexpr auto capacity = static_cast<int>(std::size(Entry{}.paMode));
        while (static_cast<int>(steps.steps.size()) < std::min(requestedSteps, capacity)) {
            AppendPowerStep(band, entry, {FhcTxStep::Kind::kEmpty, 0, 0, -1, 0}, 0, 0);
        }
        return;
    }
    if constexpr (std::is_same_v<Entry, WcdmaFhcV3RequestEntry> ||
                  std::is_same_v<Entry, WcdmaFhcGeneralRequest>) {
        AppendFixGainPowerSteps(band, entry);
    }
}

namespace {

// What the plan accessors read of a request entry, in the plan's own layout.
struct TxStepsView {
    uint8_t frequencySteps;
    uint8_t powerSteps;
    uint16_t tpcIndex[kWcdmaFhcRequestSteps];
    uint16_t paGain[kWcdmaFhcRequestSteps];
    uint16_t txUarfcn[kWcdmaFhcFrequencySteps];
};

// One row of the Tx power evaluation: what a step sent, what it measured and what it gave.
struct TxEvaluationRow {
    int id;
    int frequencyStep;
    int powerStep;
    int uarfcn;
    int prf;
    int tpcIndex;
    int paMode;
    int section;
    int paGain;
    int pdReport;
    double txPower;
    double difference;
    int backOff;
    int result;
    double basebandGain;
};

// The compensation column of a row that computes none.
constexpr int kNoCompensation = -999;

void LogTxEvaluationHeader(uint32_t id) {
    LogNoHeader(id,
                " ID, Freq. , Power Step, %6s, %5s(IDX), mode , section, %10s, %10s, %10s, %10s, "
                "%8s, %6s, %6s",
                "UARFCN", "Prf", "PA gain", "PD report", "TX power", "Diff.", "back-off", "result",
                "BBgain");
}

void LogTxEvaluationRow(uint32_t id, const TxEvaluationRow& r) {
    Log(id,
        "%3d, %5d , %10d, %6d, %5d(%3d), %4d , %7d, %10d, %10d, %10.2lf, %10.2lf, %8d, %6d, "
        "%10.2lf",
        r.id, r.frequencyStep, r.powerStep, r.uarfcn, r.prf, r.tpcIndex, r.paMode, r.section,
        r.paGain, r.pdReport, r.txPower, r.difference, r.backOff, r.result, r.basebandGain);
}

template <typename Entry>
TxStepsView ViewOf(const Entry& entry) {
    TxStepsView view{};
    view.frequencySteps = entry.frequencySteps;
    view.powerSteps = std::min<uint8_t>(entry.powerSteps, std::size(entry.tpcIndex));
    std::copy(std::begin(entry.tpcIndex), std::end(entry.tpcIndex), view.tpcIndex);
    std::copy(std::begin(entry.paGain), std::end(entry.paGain), view.paGain);
    view.frequencySteps =
        std::min<uint8_t>(entry.frequencySteps, static_cast<uint8_t>(kWcdmaFhcFrequencySteps));
    std::copy_n(std::begin(entry.txUarfcn), kWcdmaFhcFrequencySteps, view.txUarfcn);
    return view;
}

TxStepsView ViewOf(const WcdmaFhcBandPlan& plan) {
    switch (plan.Layout()) {
        case WcdmaFhcPlanLayout::kBase:
            return ViewOf(plan.ExtendedRequest().general);
        case WcdmaFhcPlanLayout::kV5:
            return ViewOf(plan.V5Request());
        case WcdmaFhcPlanLayout::kV7:
            return ViewOf(plan.V7Request());
        case WcdmaFhcPlanLayout::kV3:
            break;
    }
    return ViewOf(plan.V3Request());
}

// The detector report of PA mode m's coupler-loss step at frequency step f, and the
// baseband gain correction (dB) of measurement k, in each layout's result.
template <typename Result>
int16_t DetectorReport(const Result& result, int f, int mode) {
    return result.detector[f].report[mode];
}
int16_t DetectorReport(const WcdmaFhcExtendedResult& result, int f, int mode) {
    return result.detector[f][mode];
}
template <typename Result>
double GainCorrection(const Result&, size_t) {
    return 0.0;
}
double GainCorrection(const WcdmaFhcExtendedResult& result, size_t k) {
    return k < std::size(result.basebandGain) ? result.basebandGain[k] / 32.0 : 0.0;
}

}  // namespace

uint8_t CWcdmaApcClass::GetDutPowerStepCount(const WcdmaFhcBandPlan& plan) const {
    return ViewOf(plan).powerSteps;
}

double CWcdmaApcClass::GetDutExpectedPower(const WcdmaFhcBandPlan& plan, uint32_t step) const {
    const TxStepsView view = ViewOf(plan);
    if (step >= view.powerSteps) {
        return -1.0;
    }
    return 24.0 - view.tpcIndex[step];
}

uint8_t CWcdmaApcClass::GetDutFrequencyStepCount(const WcdmaFhcBandPlan& plan) const {
    return ViewOf(plan).frequencySteps;
}

int32_t CWcdmaApcClass::GetDutFrequencyStepUarfcn(const WcdmaFhcBandPlan& plan,
                                                  uint32_t step) const {
    const TxStepsView view = ViewOf(plan);
    return step < view.frequencySteps && step < kWcdmaFhcFrequencySteps ? view.txUarfcn[step] : -1;
}

uint16_t CWcdmaApcClass::PlannedPaGain(const WcdmaFhcBandPlan& plan, size_t step) const {
    const TxStepsView view = ViewOf(plan);
    return step < view.powerSteps ? view.paGain[step] : 0;
}

double CWcdmaApcClass::MeasuredCorrection(const WcdmaFhcBandPlan& plan, int frequency,
                                          size_t step) const {
    if (plan.Layout() != WcdmaFhcPlanLayout::kBase) {
        return 0.0;
    }
    const size_t k = static_cast<size_t>(frequency) * plan.TesterPlan().powerSteps + step;
    return GainCorrection(plan.ExtendedResult(), k);
}

double CWcdmaApcClass::MeasuredPower(const WcdmaFhcBandPlan& plan, int frequency,
                                     size_t step) const {
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    const size_t k = static_cast<size_t>(frequency) * tester.powerSteps + step;
    return k < kWcdmaFhcTesterMeasurements ? plan.TesterResult().txDbm[k] : 0.0;
}

int CWcdmaApcClass::MidFrequencyStep(uint32_t band, const uint16_t* txUarfcn, int frequencySteps) {
    for (int f = 0; f < frequencySteps && f < static_cast<int>(kWcdmaFhcFrequencySteps); ++f) {
        if (txUarfcn[f] == BandConfig(band).midUarfcn) {
            return f;
        }
    }
    LogError(ICalibrationInterface::GetHandleId(),
             "Middle channel is not found, please check the CFG file and INI file that the "
             "BAND*_TPC_UARFCN_UL is defined in the subband max UARFCN");
    Fail(1002, MidChannelKeyDetail(band), Qualified("EvaluateCalibrationResult").c_str());
}

std::string CWcdmaApcClass::MidChannelKeyDetail(uint32_t band) const {
    return "BAND" + std::to_string(band) + "_TPC_UARFCN_UL";
}

template <typename Entry, typename Result>
void CWcdmaApcClass::EvaluatePlan(const WcdmaFhcBandPlan& plan) {
    const uint32_t band = plan.BandIndex();
    const Entry entry = plan.Request<Entry>();
    // Only a plan this item arranged is evaluated: its steps say what each measurement is.
    if (band >= kWcdmaBandCount || m_fhcSteps[band].steps.size() != entry.powerSteps) {
        FailIndexOutOfRange("power step", "EvaluateCalibrationResult");
    }
    const int mid = MidFrequencyStep(band, entry.txUarfcn, entry.frequencySteps);
    EvaluateTxPowerResult<Result>(plan, mid);
    EvaluateTxSubbandCalibrationResult<Entry, Result>(plan, mid);
    EvaluateFixGainCalibrationResult(plan, mid);
}

template <typename Result>
void CWcdmaApcClass::EvaluateTxPowerResult(const WcdmaFhcBandPlan& plan, int mid) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    const Result result = plan.Result<Result>();
    const std::vector<FhcTxStep>& steps = m_fhcSteps[band].steps;
    const double offset = BandConfig(band).wantedOffset;
    const int backOff = static_cast<int>(std::trunc(offset));
    const int uarfcn = GetDutFrequencyStepUarfcn(plan, static_cast<uint32_t>(mid));
    Log(id, " ------ Evaluate TX power calibration result ------ ");
    LogTxEvaluationHeader(id);
    bool referenceSet[3] = {};
    double approach[3] = {};
    for (size_t s = 0; s < steps.size(); ++s) {
        const FhcTxStep& step = steps[s];
        const double power = MeasuredPower(plan, mid, s);
        const size_t k = static_cast<size_t>(mid) * plan.TesterPlan().powerSteps + s;
        // The phone's baseband gain correction of the measurement (none in the later layouts).
        const double correction = GainCorrection(result, k);
        const int mode = step.paMode;
        const auto expected = static_cast<int>(GetDutExpectedPower(plan, static_cast<uint32_t>(s)));
        TxEvaluationRow row{static_cast<int>(k),
                            mid,
                            static_cast<int>(s),
                            uarfcn,
                            expected,
                            24 - expected,
                            mode,
                            step.level,
                            PlannedPaGain(plan, s),
                            -1,
                            power,
                            0.0,
                            backOff,
                            0,
                            correction};
        if (step.kind == FhcTxStep::Kind::kCoupler) {
            const auto report = static_cast<uint16_t>(DetectorReport(result, mid, mode));
            const double detected = ConvertPdReportToPower(report);
            m_detectorReference[band][mode] = detected - (power - offset);
            // The held loss moves by the whole eighths of the detector's error; the limits are
            // the value check's, after the sweep. A loss the field cannot hold would wrap into
            // another one.
            const int32_t loss =
                GetCouplerLossByPaMode(band, mode) +
                static_cast<int32_t>(std::trunc(-8.0 * m_detectorReference[band][mode]));
            if (loss < 0 || loss > 65535) {
                LogError(id, "coupler loss (%d) exceed the range[%d,%d]", loss, 0, 65535);
                Fail(4000, "coupler loss", Qualified("EvaluateCalibrationResult").c_str());
            }
            SetCouplerLossByPaMode(band, mode, static_cast<uint16_t>(loss));
            row.pdReport = static_cast<int16_t>(report);
            row.difference = m_detectorReference[band][mode];
            row.result = loss;
            LogTxEvaluationRow(id, row);
            continue;
        }
        if (step.kind != FhcTxStep::Kind::kLevel) {
            continue;
        }
        const double target = PlanTarget(band, step.level);
        const int gain = GetPaGainByPaOctLevelControlIndex(band, step.level);
        row.prf = GetPrfByPaOctLevelControlIndex(band, step.level);
        row.difference = power + correction - target;
        int32_t next = gain;
        if (step.approach < 0) {
            CheckLevelPowerAgainstPrf(band, step.level, power);
            next = gain + static_cast<int32_t>(std::trunc((power + correction - target) * 32.0));
            if (!referenceSet[mode]) {
                m_referencePower[band][mode] = power + correction;
            }
        } else {
            // Each approach point's own row, then one for the level at the interpolated target.
            row.result = static_cast<int>(std::trunc(row.difference * 32.0 + row.paGain));
            LogTxEvaluationRow(id, row);
            approach[step.approach] = power;
            if (step.approach < 2) {
                continue;
            }
            // The approach target keeps the whole offset, as a single step's does: a level is
            // not calibrated half a decibel low because it was approached from three gains.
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
                const double interpolated = std::trunc(g1 - (p1 - target) * (g1 - g) / (p1 - p));
                // Mends a near-flat slope's gain past any integer: it is held at the edge of the
                // 16-bit range, and then within the mode's limits as any other gain.
                next = static_cast<int32_t>(std::clamp(interpolated, -1.0, 65536.0));
            }
            if (!referenceSet[mode]) {
                m_referencePower[band][mode] = target + correction;
            }
            row.paGain = gain;
            row.txPower = target;
            row.difference = 0.0;
        }
        referenceSet[mode] = true;
        const uint16_t clamped = ClampedGain(band, mode, next);
        SetPaGainByPaOctLevelControlIndex(band, step.level, clamped);
        row.result = clamped;
        LogTxEvaluationRow(id, row);
    }
}

template <typename Entry, typename Result>
void CWcdmaApcClass::EvaluateTxSubbandCalibrationResult(const WcdmaFhcBandPlan& plan, int mid) {
    if (!Owner().GetStartConfig().Flag(kSubbandFlag)) {
        return;
    }
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const uint32_t band = plan.BandIndex();
    // The base sweep names the band by its index, the generations by its number.
    if constexpr (std::is_same_v<Entry, WcdmaFhcGeneralRequest>) {
        Log(id, "%s::EvaluateTxSubbandCalibrationResult() band(%d)", GetClassName(),
            static_cast<int>(band));
    } else {
        Log(id, "%s::EvaluateTxSubbandCalibrationResult() Band(%u)", GetClassName(), band + 1);
        // The generations head their sub-band rows as the power rows; the base's follow them.
        LogTxEvaluationHeader(id);
    }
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
            if (step.kind != FhcTxStep::Kind::kCoupler && step.kind != FhcTxStep::Kind::kLevel) {
                continue;
            }
            const double power = MeasuredPower(plan, f, s);
            const size_t k = static_cast<size_t>(f) * plan.TesterPlan().powerSteps + s;
            const double correction = GainCorrection(result, k);
            const int mode = step.paMode;
            const auto expected =
                static_cast<int>(GetDutExpectedPower(plan, static_cast<uint32_t>(s)));
            TxEvaluationRow row{static_cast<int>(k),
                                f,
                                static_cast<int>(s),
                                entry.txUarfcn[f],
                                expected,
                                24 - expected,
                                mode,
                                step.level,
                                PlannedPaGain(plan, s),
                                -1,
                                power,
                                0.0,
                                static_cast<int>(std::trunc(offset)),
                                kNoCompensation,
                                correction};
            if (step.kind == FhcTxStep::Kind::kCoupler) {
                const auto report = static_cast<uint16_t>(DetectorReport(result, f, mode));
                const double detected = ConvertPdReportToPower(report);
                row.pdReport = static_cast<int16_t>(report);
                row.difference = detected - (power - offset);
                if (mode == m_couplerLossCalMode) {
                    const double value = std::trunc(m_detectorReference[band][mode] * 32.0 -
                                                    (detected - (power - offset)) * 32.0);
                    SetCouplerSubbandCompensationByFrequency(
                        band, f, static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0)));
                    row.result = static_cast<int>(value);
                }
            } else {
                row.prf = GetPrfByPaOctLevelControlIndex(band, step.level);
                row.difference = power + correction - m_referencePower[band][mode];
                if (firstLevel[mode]) {
                    firstLevel[mode] = false;
                    const double value = std::trunc(row.difference * -32.0);
                    SetPaSubbandCompensationByFrequency(
                        band, mode, f, static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0)));
                    row.result = static_cast<int>(value);
                }
            }
            LogTxEvaluationRow(id, row);
        }
    }
}

void CWcdmaApcClass::ArrangeDutFixedFields(WcdmaFhcGeneralRequest& request) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    namespace rows = wcdma_fhc_rows;
    request.flag = kRequestFlag;
    request.afcDac = static_cast<uint16_t>(GetAfcDac(id));
    request.powerControlMode = static_cast<uint8_t>(reader.Integer(rows::kPowerControlMode));
    request.initTxOnOff = reader.Integer(rows::kInitTxOnOff) == 1 ? 1 : 0;
    request.readyTxOnOff = reader.Integer(rows::kReadyTxOnOff) == 1 ? 1 : 0;
    request.initPaMode = static_cast<uint8_t>(reader.Integer(rows::kInitPaMode));
    request.readyPaMode = static_cast<uint8_t>(reader.Integer(rows::kReadyPaMode));
    request.initPaGain = static_cast<uint16_t>(reader.Integer(rows::kInitPaGain));
    request.readyPaGain = static_cast<uint16_t>(reader.Integer(rows::kReadyPaGain));
    request.initVgaDacTpcIndex = static_cast<uint16_t>(reader.Integer(rows::kInitVgaDacTpcIndex));
    request.readyVgaDacTpcIndex = static_cast<uint16_t>(reader.Integer(rows::kReadyVgaDacTpcIndex));
    request.one = 1;
    request.oddRecord = static_cast<uint8_t>(reader.Integer(rows::kOddRecord));
    // The settings of the run's instrument type (its step duration read as the sweep's).
    request.stepDuration = FhcStepDuration();
    uint32_t type = Owner().GetStartConfig().DeviceType(StartDeviceType::kWcdma);
    if (static_cast<int32_t>(type) < 0) {
        type = kDefaultInstrumentType;
    }
    const char* name = Calls().VANTIX_Common_GetInstrumentTypeName(static_cast<int>(id), type);
    if (name == nullptr || name[0] == '\0') {
        InstrumentCallFailed("VANTIX_Common_GetInstrumentTypeName", -1);
    }
    request.initCondition = reader.Integer(rows::kInitCondition, name) == 1 ? 1 : 0;
    request.readyDuration = static_cast<uint8_t>(reader.Integer(rows::kReadyDuration, name));
    request.retuneDuration = static_cast<uint8_t>(reader.Integer(rows::kRetuneDuration, name));
    request.gainStableTime = static_cast<uint8_t>(reader.Integer(rows::kGainStableTime, name));
    request.maxVgaDac = static_cast<uint16_t>(reader.Integer(rows::kMaxVgaDac, name));
    request.minVgaDac = static_cast<uint16_t>(reader.Integer(rows::kMinVgaDac, name));
    request.jumpVgaDac = static_cast<uint16_t>(reader.Integer(rows::kJumpVgaDac, name));
}

void CWcdmaApcClass::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) {
    const uint32_t band = plan.BandIndex();
    Log(ICalibrationInterface::GetHandleId(), "%s::ArrangeDutCalibrationPlan() band(%d)",
        GetClassName(), static_cast<int>(band + 1));
    if (band >= kWcdmaBandCount || plan.Layout() != WcdmaFhcPlanLayout::kBase) {
        FailIndexOutOfRange("band", "ArrangeDutCalibrationPlan");
    }
    // The Rx part shares the requests: only the Tx fields are replaced.
    WcdmaFhcExtendedRequest extended = plan.ExtendedRequest();
    WcdmaFhcGeneralRequest& request = extended.general;
    ArrangeDutFixedFields(request);
    ArrangeDutCouplerSections(plan, request);
    ArrangeDutFrequencySteps(band, request, frequencySteps);
    std::fill(std::begin(request.paMode), std::end(request.paMode), 0);
    std::fill(std::begin(request.tpcIndex), std::end(request.tpcIndex), 0);
    std::fill(std::begin(request.paGain), std::end(request.paGain), 0);
    ArrangeDutPowerSteps(band, plan.CouplerSections(), request);
    std::fill(std::begin(extended.paSection), std::end(extended.paSection), 0);
    const std::vector<FhcTxStep>& steps = m_fhcSteps[band].steps;
    std::fill(std::begin(extended.fixGainIndex), std::end(extended.fixGainIndex), 0);
    for (size_t s = 0; s < steps.size(); ++s) {
        extended.paSection[s] = static_cast<uint8_t>(steps[s].level);
        extended.fixGainIndex[s] = steps[s].fixGainIndex;
    }
    plan.SetExtendedRequest(extended);
    // The general request carries the frequency steps the extended one does.
    WcdmaFhcGeneralRequest general = plan.GeneralRequest();
    general.frequencySteps = request.frequencySteps;
    std::copy(std::begin(request.band), std::end(request.band), std::begin(general.band));
    std::copy(std::begin(request.txUarfcn), std::end(request.txUarfcn),
              std::begin(general.txUarfcn));
    plan.SetGeneralRequest(general);
}

void CWcdmaApcClass::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    Log(ICalibrationInterface::GetHandleId(), "%s::EvaluateCalibrationResult() band(%d)",
        GetClassName(), static_cast<int>(plan.BandIndex() + 1));
    if (plan.Layout() != WcdmaFhcPlanLayout::kBase) {
        FailIndexOutOfRange("plan", "EvaluateCalibrationResult");
    }
    // The powers and detector reports are those of the extended answer: a sweep answered
    // otherwise left them empty, and zeros are no measurement.
    if (plan.ExtendedResult().powerSteps == 0) {
        LogError(ICalibrationInterface::GetHandleId(),
                 "%s::EvaluateCalibrationResult() band(%d): no extended answer of the sweep",
                 GetClassName(), static_cast<int>(plan.BandIndex() + 1));
        FailIndexOutOfRange("extended result", "EvaluateCalibrationResult");
    }
    EvaluatePlan<WcdmaFhcGeneralRequest, WcdmaFhcExtendedResult>(plan);
}

template void CWcdmaApcClass::ArrangeDutCouplerSections(WcdmaFhcBandPlan&, WcdmaFhcV3RequestEntry&);
template void CWcdmaApcClass::ArrangeDutCouplerSections(WcdmaFhcBandPlan&, WcdmaFhcV5RequestEntry&);
template void CWcdmaApcClass::ArrangeDutFrequencySteps(uint32_t, WcdmaFhcV3RequestEntry&, uint32_t);
template void CWcdmaApcClass::ArrangeDutFrequencySteps(uint32_t, WcdmaFhcV5RequestEntry&, uint32_t);
template void CWcdmaApcClass::ArrangeDutCouplerSections(WcdmaFhcBandPlan&, WcdmaFhcV7RequestEntry&);
template void CWcdmaApcClass::ArrangeDutFrequencySteps(uint32_t, WcdmaFhcV7RequestEntry&, uint32_t);
template void CWcdmaApcClass::ArrangeDutFrequencySteps(uint32_t, WcdmaFhcGeneralRequest&, uint32_t);
template void CWcdmaApcClass::ArrangeDutPowerSteps(uint32_t, const WcdmaFhcCouplerSections&,
                                                   WcdmaFhcV3RequestEntry&, int);
template void CWcdmaApcClass::ArrangeDutPowerSteps(uint32_t, const WcdmaFhcCouplerSections&,
                                                   WcdmaFhcV5RequestEntry&, int);
template void CWcdmaApcClass::ArrangeDutPowerSteps(uint32_t, const WcdmaFhcCouplerSections&,
                                                   WcdmaFhcV7RequestEntry&, int);
template void CWcdmaApcClass::AppendPowerStep(uint32_t, WcdmaFhcV3RequestEntry&, const FhcTxStep&,
                                              int, int);
template void CWcdmaApcClass::AppendPowerStep(uint32_t, WcdmaFhcGeneralRequest&, const FhcTxStep&,
                                              int, int);
template void CWcdmaApcClass::EvaluatePlan<WcdmaFhcV3RequestEntry, WcdmaFhcV3ResultEntry>(
    const WcdmaFhcBandPlan&);
template void CWcdmaApcClass::EvaluatePlan<WcdmaFhcV5RequestEntry, WcdmaFhcV5ResultEntry>(
    const WcdmaFhcBandPlan&);
template void CWcdmaApcClass::EvaluatePlan<WcdmaFhcV7RequestEntry, WcdmaFhcV7ResultEntry>(
    const WcdmaFhcBandPlan&);

}  // namespace QUORCalibrationLibrary
