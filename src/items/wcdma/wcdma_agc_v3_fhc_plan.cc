// The Rx part of the V3 fast-hopping plan of a band: its arrangement into the band's request
// entry and the tester plan, the evaluation of the band's sweep, and the blocks the
// fast-hopping item loads, dumps and composes for all bands.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/wcdma/wcdma_agc_v3_class.h"
#include "items/wcdma/wcdma_agc_v5_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kSilentStepDbm = -90.0;
// The low-power mode's first gain index, in result column 7.
constexpr uint32_t kFirstLpmGain = 3;

}  // namespace

void CWcdmaAgcV3Class::ParseInitialValues() {
    RunLoggingFailures(
        m_handleId, Qualified("ParseInitialValues").c_str(), m_errorStatus,
        [&] {
            Log(m_handleId, V3Lines().parseInitial);
            for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
                    continue;
                }
                ParseBlock(band, kWcdmaRxmPath, MainSection(band));
                if (IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask())) {
                    ParseBlock(band, kWcdmaRxdPath, DiversitySection(band));
                }
            }
        },
        OtherFailureLineOfSteps());
}

void CWcdmaAgcV3Class::DumpCalibrationData() {
    RunLoggingFailures(
        m_handleId, Qualified("DumpCalibrationData").c_str(), m_errorStatus,
        [&] {
            Log(m_handleId, V3Lines().dumpCalibration);
            for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
                    continue;
                }
                DumpBlock(band, kWcdmaRxmPath, MainSection(band));
                if (IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask())) {
                    DumpBlock(band, kWcdmaRxdPath, DiversitySection(band));
                }
            }
        },
        OtherFailureLineOfSteps());
}

void CWcdmaAgcV3Class::ComposeAgcNvramData(WcdmaRxTxCompositionV3& record) {
    Log(m_handleId, "CWcdmaAgcV3Class::ComposeAgcNvramData()");
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
            continue;
        }
        ComposeBlock(band, kWcdmaRxmPath, &record);
        if (IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask())) {
            ComposeBlock(band, kWcdmaRxdPath, &record);
        }
    }
}

void CWcdmaAgcV3Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                                 uint32_t powerSteps) {
    plan.SetV3Request(ArrangeRxRequestEntry<WcdmaFhcV3RequestEntry>(
        plan, CalInfo(plan.BandIndex()), WcdmaFhcPlanLayout::kV3, frequencySteps, powerSteps));
}

template <typename Entry, typename Info>
Entry CWcdmaAgcV3Class::ArrangeRxRequestEntry(const WcdmaFhcBandPlan& plan, const Info& info,
                                              WcdmaFhcPlanLayout layout, uint32_t frequencySteps,
                                              uint32_t powerSteps) {
    const uint32_t band = plan.BandIndex();
    constexpr auto capacity = static_cast<uint32_t>(std::size(Entry{}.lpmStep));
    RequireRxPlanFits(plan, layout, frequencySteps, powerSteps, capacity);
    const uint32_t total = GetTotalPointNum(band);
    Entry entry = plan.Request<Entry>();
    entry.band = static_cast<uint8_t>(band + 1);
    entry.hpmPoints = info.hpmPoints;
    entry.lpmPoints = info.lpmPoints;
    entry.rxmElnaMode = info.rxmElnaMode;
    entry.rxdElnaMode = info.rxdElnaMode;
    ArrangeRxFrequencySteps(band, entry, frequencySteps);
    for (uint32_t i = 0; i < std::max(total, powerSteps); ++i) {
        // A step past the points repeats point 0, as a measurement the item does not read.
        const uint32_t mode = i < total ? i : 0;
        entry.lpmStep[i] = i < total && i >= info.hpmPoints ? 1 : 0;
        entry.rxmElnaBypass[i] = info.rxmElnaBypass[mode];
        entry.rxdElnaBypass[i] = info.rxdElnaBypass[mode];
        entry.rxCalSequence[i] = info.rxCalSequence[mode];
        entry.downlinkPower[i] =
            total == 0 ? 0 : static_cast<int16_t>(std::trunc(GetCalModePower(band, mode) * 32.0));
    }
    entry.rxm = Block(band, kWcdmaRxmPath);
    if (IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled()) {
        entry.rxd = Block(band, kWcdmaRxdPath);
    }
    return entry;
}

void CWcdmaAgcV3Class::RequireRxPlanFits(const WcdmaFhcBandPlan& plan, WcdmaFhcPlanLayout layout,
                                         uint32_t frequencySteps, uint32_t powerSteps,
                                         uint32_t capacity) {
    const uint32_t band = plan.BandIndex();
    const std::string operation = Qualified("ArrangeDutCalibrationPlan");
    RequireBand(band, "ArrangeDutCalibrationPlan");
    Log(m_handleId, V3Lines().arrangeDut, band + 1);
    const uint32_t total = GetTotalPointNum(band);
    // Every point is measured at a power step the Tx part sweeps too, and the entry holds
    // `capacity` of them (V3: 13, V5 and V7: 14).
    if (plan.Layout() != layout || frequencySteps > kWcdmaFhcFrequencySteps || total > powerSteps ||
        std::max(total, powerSteps) > capacity) {
        LogError(m_handleId,
                 "%s: Band(%u) frequency steps(%u), points(%u), power steps(%u) exceed the "
                 "plan",
                 operation.c_str(), band + 1, frequencySteps, total, powerSteps);
        Fail(operation.c_str(), 3000, ErrorDetailIndexOutOfRange("power step"));
    }
}

bool CWcdmaAgcV3Class::StartsEvaluation(const WcdmaFhcBandPlan& plan, WcdmaFhcPlanLayout layout) {
    const uint32_t band = plan.BandIndex();
    RequireBand(band, "EvaluateCalibrationResult");
    Log(m_handleId, V3Lines().evaluate, band + 1);
    if (!m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_AGC)) {
        return false;
    }
    if (plan.Layout() != layout) {
        Fail(Qualified("EvaluateCalibrationResult").c_str(), 3000,
             ErrorDetailIndexOutOfRange("plan"));
    }
    return true;
}

template WcdmaFhcV3RequestEntry CWcdmaAgcV3Class::ArrangeRxRequestEntry<WcdmaFhcV3RequestEntry>(
    const WcdmaFhcBandPlan&, const WcdmaCalInfoEntryV3&, WcdmaFhcPlanLayout, uint32_t, uint32_t);
template WcdmaFhcV5RequestEntry CWcdmaAgcV3Class::ArrangeRxRequestEntry<WcdmaFhcV5RequestEntry>(
    const WcdmaFhcBandPlan&, const WcdmaCalInfoEntryV5&, WcdmaFhcPlanLayout, uint32_t, uint32_t);

uint16_t CWcdmaAgcV3Class::GetRxFreqStepUarfcn(const WcdmaFhcBandPlan& plan, uint32_t k) const {
    if (k >= kWcdmaFhcFrequencySteps) {
        return 0;
    }
    switch (plan.Layout()) {
        case WcdmaFhcPlanLayout::kV5:
            return plan.V5Request().rxUarfcn[k];
        case WcdmaFhcPlanLayout::kV7:
            return plan.V7Request().rxUarfcn[k];
        case WcdmaFhcPlanLayout::kBase:
        case WcdmaFhcPlanLayout::kV3:
            break;
    }
    return plan.V3Request().rxUarfcn[k];
}

void CWcdmaAgcV3Class::ArrangeTesterCalibrationPlan(WcdmaFhcBandPlan& plan) {
    const uint32_t band = plan.BandIndex();
    Log(m_handleId, V3Lines().arrangeTester, band + 1);
    WcdmaFhcTesterPlan tester = plan.TesterPlan();
    const uint32_t total = GetTotalPointNum(band);
    for (uint32_t i = 0; i < tester.powerSteps && i < kWcdmaFhcTesterSteps; ++i) {
        tester.rxDownlinkDbm[i] = i < total ? GetCalModePower(band, i) : kSilentStepDbm;
        Log(m_handleId, "[Rx Loss] Tester Rx Power Step(%3d): downlink power (%6.3lf)",
            static_cast<int>(i + 1), tester.rxDownlinkDbm[i]);
    }
    plan.SetTesterPlan(tester);
}

void CWcdmaAgcV3Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    const uint32_t band = plan.BandIndex();
    const std::string operation = Qualified("EvaluateCalibrationResult");
    RequireBand(band, "EvaluateCalibrationResult");
    Log(m_handleId, V3Lines().evaluate, band + 1);
    const bool rxd =
        IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
    if (!m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_AGC)) {
        return;
    }
    if (plan.Layout() != WcdmaFhcPlanLayout::kV3) {
        Fail(operation.c_str(), 3000, ErrorDetailIndexOutOfRange("plan"));
    }
    const WcdmaFhcV3RequestEntry entry = plan.V3Request();
    const WcdmaFhcV3ResultEntry result = plan.V3Result();
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    Log(m_handleId, " ------ Evaluate RX path loss calibration result ------ ");
    Log(m_handleId, " ID, RxD, %7s, %6s, %6s, %6s, %5s, %5s", "UARFCN", "DL Pwr", "report", "RSSI",
        "   INI", "result");
    // Every step of the sweep is evaluated. A step past the band's own channels measured its
    // first channel again; its segment names no channel, so the phone never reads what it
    // takes.
    const uint32_t segments = entry.frequencySteps;
    const uint32_t total = GetTotalPointNum(band);
    for (uint32_t f = 0; f < segments; ++f) {
        for (uint32_t mode = 0; mode < total && mode < kWcdmaFhcTesterSteps; ++mode) {
            uint32_t powerMode = 0;
            uint32_t gain = 0;
            GetPwrModInfoFromCalModeIdx(band, mode, &powerMode, &gain);
            const size_t column = powerMode == kWcdmaPowerModeHpm
                                      ? gain
                                      : kWcdmaFhcV3LpmColumn + gain - kFirstLpmGain;
            const double power = tester.rxDownlinkDbm[mode];
            const auto evaluate = [&](uint32_t path, size_t index, const char* mark) {
                const int32_t old = BlockLoss(band, path, powerMode, f, gain);
                const int32_t report = index < std::size(result.rx) ? result.rx[index] : 0;
                const auto loss = static_cast<int32_t>(std::trunc(power * 32.0)) + old - report;
                Log(m_handleId, "%3d, %s, %6d, %6.3lf, %6d, %6.3lf, %5d, %5d",
                    static_cast<int>(f * entry.powerSteps + mode), mark,
                    GetRxFreqStepUarfcn(plan, f), power, report, report / 32.0, old, loss);
                // Checked before it is stored: a bogus report never wraps into range.
                if (!ValidLoss(loss)) {
                    Fail(operation.c_str(), 4000,
                         path == kWcdmaRxdPath ? RxdGainOffsetDetail() : "gain offset");
                }
                SetBlockLoss(band, path, powerMode, f, gain, loss);
            };
            evaluate(kWcdmaRxmPath, f * kWcdmaFhcV3RxColumns + column, "   ");
            if (rxd) {
                evaluate(kWcdmaRxdPath,
                         (kWcdmaFhcFrequencySteps + f) * kWcdmaFhcV3RxColumns + column, " * ");
            }
        }
    }
    EvaluateUnmeasured(band, segments, rxd);
}

}  // namespace QUORCalibrationLibrary
