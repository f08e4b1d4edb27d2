#include "nsft/nr/nr_rx_strategy.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace {

// Sync phases of RAT 3 (NR) that line up DUTs sharing an instrument around a cell change.
constexpr uint32_t kNrSyncRat = 3;
constexpr uint32_t kPhaseSyncCellBefore = 10;
constexpr uint32_t kPhaseSyncCellAfter = 11;
constexpr uint32_t kPhaseCellBefore = 12;
constexpr uint32_t kPhaseCellAfter = 13;
constexpr uint8_t kBothPathsMask = 0xFF;
// A kind the update-Rx cache compares by case and segment only.
constexpr uint32_t kAnyRxKind = 4;

[[noreturn]] void ThrowKpiType(CQuorErrorStatus& status, uint32_t handleId, const char* method) {
    status.SetError(3000, ErrorDetailInvalidEnum("NrRxTestKpiType").c_str());
    LogError(handleId, "%s() %s", method, status.GetStatusText());
    throw status;
}

const std::vector<float>& PowersOfKind(const NrNsftRxPathPowerList& path, uint32_t kind) {
    return kind == kNrRxRssi  ? path.rssiPowers
           : kind == kNrRxBer ? path.berPowers
                              : path.bothPowers;
}

void AppendKind(const std::vector<float>& powers, uint32_t kind, uint32_t antennaMask,
                NrRxStepList& steps, uint32_t& reportSeq) {
    for (size_t i = 0; i < powers.size(); ++i) {
        steps.push_back({kind, static_cast<uint32_t>(i), reportSeq++, antennaMask});
    }
}

}  // namespace

uint32_t NrRxPathOfAntennaMask(uint32_t antennaMask) {
    if ((antennaMask & 3u) == 3u) {
        return kNrRxBothPath;
    }
    return (antennaMask & 2u) != 0 ? 1u : 0u;
}

std::unique_ptr<NrNsftRxTestStrategy> NrNsftRxTestStrategy::CreateRxTestStrategy(
    INrRxStrategyOwner& owner, uint32_t handleId, uint32_t kpiType) {
    switch (kpiType) {
        case kNrRxMix:
            return std::make_unique<NrNsftRxMix>(owner, handleId);
        case kNrRxSnr:
            return std::make_unique<NrNsftRxSnr>(owner, handleId);
        default:
            Log(handleId, "NrNsftRxTestStrategy::CreateRxTestStrategy : type error:(%d).",
                static_cast<int>(kpiType));
            ThrowKpiType(owner.ErrorStatus(), handleId,
                         "QUORCalibrationLibrary::NrNsftRxTestStrategy::CreateRxTestStrategy");
    }
}

std::unique_ptr<NrNsftRxTestStrategy> NrNsftRxTestStrategy::CreateListModeRxTestStrategy(
    CQuorErrorStatus& status, uint32_t handleId, uint32_t kpiType) {
    if (kpiType == kNrRxMix) {
        return std::make_unique<NrNsftListModeRxMix>(handleId);
    }
    static constexpr char kName[] =
        "QUORCalibrationLibrary::NrNsftRxTestStrategy::CreateRxTestStrategy";
    Log(handleId, "%s() unsupported type:(%d)", kName, static_cast<int>(kpiType));
    ThrowKpiType(status, handleId, kName);
}

float NrNsftRxTestStrategy::GetRxTestPower(CQuorErrorStatus& status, uint32_t handleId,
                                           const NrNsftRxStepCfg& rx,
                                           const NsftNrRxTestStepInfo& step) {
    static constexpr char kName[] = "QUORCalibrationLibrary::NrNsftRxTestStrategy::GetRxTestPower";
    if (step.kpiType == kNrRxSnr) {
        return rx.sfftRxSensitivityPower;
    }
    if (step.kpiType > kNrRxSnr) {
        LogError(handleId, "%s()  : type error:(%d).", kName, static_cast<int>(step.kpiType));
        ThrowKpiType(status, handleId, kName);
    }
    const std::vector<float>& powers =
        PowersOfKind(rx.paths[NrRxPathOfAntennaMask(step.antennaMask)], step.kpiType);
    // Descriptors come from these lists; one that does not is a flow fault, not a power.
    if (step.stepIndex >= powers.size()) {
        status.SetError(3000, ErrorDetailIndexOutOfRange("stepIndex").c_str());
        LogError(handleId, "%s() %s", kName, status.GetStatusText());
        throw status;
    }
    return powers[step.stepIndex];
}

void NrNsftRxTestStrategy::PrepareRxTestSteps(const NrNsftTestCase& testCase,
                                              NrNsftRxRouteReport& report, NrRxStepList& steps) {
    const auto stored = testCase.retryRxSteps.find(report.route);
    if (stored != testCase.retryRxSteps.end()) {
        uint32_t largest = 0;
        for (const NsftNrRxTestStepInfo& step : stored->second) {
            if (AcceptsRetryKind(step.kpiType)) {
                steps.push_back(step);
                largest = std::max(largest, step.reportSeq);
            }
        }
        const size_t needed = static_cast<size_t>(largest) + 1;
        if (!KeepsReportsBeyondRetrySteps() || report.stepReports.size() < needed) {
            report.stepReports.resize(needed);
        }
    } else {
        const auto held = static_cast<uint32_t>(report.stepReports.size());
        NrRxStepList built;
        BuildRxStepList(testCase, built, held);
        report.stepReports.resize(held + built.size());
        steps.splice(steps.end(), built);
    }
    report.retryNumbers.resize(report.stepReports.size(), 0);
    for (const NsftNrRxTestStepInfo& step : steps) {
        Log(m_handleId, "rx step: reportSeq(%u) testType(%u) stepIndex(%u) antMask(%02x)",
            step.reportSeq, step.kpiType, step.stepIndex, step.antennaMask);
    }
}

bool NrNsftRxTestStrategy::CheckTestcaseExistRxStep(const NrNsftTestCase& testCase) {
    NrRxStepList steps;
    BuildRxStepList(testCase, steps, 0);
    return !steps.empty();
}

// ---- mix ----

void NrNsftRxMix::PrepareRxCableLoss(uint8_t band) {
    if (m_owner.Flags().isUpateRx) {
        m_owner.PrepareRxCableLoss(band);
    }
}

void NrNsftRxMix::OpenRxPort(uint16_t band, uint16_t rxRoute, uint8_t antennaBits) {
    if (!m_owner.Flags().isDivideFlow) {
        m_owner.OpenRxPortByCarkit(band, rxRoute, antennaBits);
    }
}

void NrNsftRxMix::CloseRxPort(uint16_t band, uint16_t rxRoute, uint8_t antennaBits) {
    if (m_owner.Flags().isDivideFlow) {
        return;
    }
    if (m_owner.Flags().isUpateRx) {
        m_owner.CloseRxPortExceptCarkit(band, rxRoute, antennaBits);
    } else {
        m_owner.CloseRxPortByCarkit(band, rxRoute, antennaBits);
    }
}

void NrNsftRxMix::BuildRxStepList(const NrNsftTestCase& testCase, NrRxStepList& steps,
                                  uint32_t firstReportSeq) {
    uint32_t reportSeq = firstReportSeq;
    const bool syncFree = m_owner.Flags().isSyncFreeRx;
    for (uint32_t a = 0; a < kNrRxPaths; ++a) {
        const uint32_t mask = a == kNrRxBothPath ? kBothPathsMask : 1u << a;
        const NrNsftRxPathPowerList& path = testCase.rx.paths[a];
        AppendKind(path.rssiPowers, kNrRxRssi, mask, steps, reportSeq);
        if (!syncFree) {
            AppendKind(path.berPowers, kNrRxBer, mask, steps, reportSeq);
        }
        AppendKind(path.bothPowers, kNrRxMix, mask, steps, reportSeq);
    }
}

void NrNsftRxMix::TesterPreSetting(uint8_t bandwidthMhz) {
    m_owner.TesterRxPreSetting(bandwidthMhz, false);
}

int32_t NrNsftRxMix::InstrumentRxSync(const NrNsftTestCase& testCase, uint8_t bandwidthMhz) {
    if (m_owner.IsRxConfigUnchanged(testCase, kAnyRxKind)) {
        return 0;
    }
    return m_owner.InstRxTestSync(testCase, bandwidthMhz, false);
}

void NrNsftRxMix::ChangePowerInPhases(uint32_t before, double powerDbm, uint32_t after) {
    m_owner.SetSyncPhase(kNrSyncRat, before);
    m_owner.RxChangeInstrumentPower(powerDbm);
    m_owner.SetSyncPhase(kNrSyncRat, after);
}

void NrNsftRxMix::SetSyncCellPower() {
    ChangePowerInPhases(kPhaseSyncCellBefore, m_owner.CommonSettings().dDlSyncPowerdBm,
                        kPhaseSyncCellAfter);
}

void NrNsftRxMix::DutStartTest(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                               const NsftNrRxTestStepInfo& step, uint16_t rxRoute,
                               uint8_t antennaMask, NrNsftRxStepReport& /*report*/) {
    static constexpr char kName[] = "QUORCalibrationLibrary::NrNsftRxMix::DutStartTest";
    const auto mask = static_cast<uint8_t>(step.antennaMask & antennaMask);
    if (m_owner.IsRxConfigUnchanged(testCase, step.kpiType)) {
        Log(m_handleId, "%s(): [Section] Rx Update Config Start.", kName);
        NrUpdateRxRequest request{};
        request.one = 1;
        request.rxRoute = rxRoute;
        request.pathMask = mask;
        m_owner.ExecuteDutUpdateRxConfig(request);
        Log(m_handleId, "%s(): [Section] Rx Update Config Done.", kName);
    } else {
        if (m_owner.IsSeparateRxmRxdBerSupported()) {
            if (m_owner.LastRxAntennaMask() == mask) {
                Log(m_handleId,
                    "%s : skip DUT command:(NL1TST_QUOR_CMD_DEFAULT_RX_MASK) due to the same "
                    "setting as last time.",
                    kName);
            } else {
                m_owner.ExecuteDutRxAntennaMaskCmd(mask);
            }
        }
        SetSyncCellPower();
        Log(m_handleId, "%s(): [Section] RSSI/BER Sync Start.", kName);
        m_owner.ExecuteDutStartMixRx(testCase, step.kpiType, bandwidthMhz, rxRoute);
        Log(m_handleId, "%s(): [Section] RSSI/BER Sync End.", kName);
    }
    m_owner.SaveRxConfig(testCase, step.kpiType);
    ChangePowerInPhases(kPhaseCellBefore,
                        GetRxTestPower(m_owner.ErrorStatus(), m_handleId, testCase.rx, step),
                        kPhaseCellAfter);
}

void NrNsftRxMix::SetCellPower(double powerDbm) {
    ChangePowerInPhases(kPhaseCellBefore, powerDbm, kPhaseCellAfter);
}

int32_t NrNsftRxMix::FetchRxReport(NrNsftRxStepReport& report, const NsftNrRxTestStepInfo& step,
                                   uint8_t antennaMask) {
    m_owner.ResetCounter();
    const int32_t result = m_owner.StartGetRxTestReport(report, step, antennaMask);
    if (m_owner.Flags().isUpateRx) {
        return result;
    }
    // A failed report is not hidden by a stop that succeeds.
    const int32_t stopped = m_owner.StopRF();
    return result != 0 ? result : stopped;
}

void NrNsftRxMix::StopRf() {
    if (m_owner.Flags().isUpateRx) {
        m_owner.StopRF();
    }
}

// ---- SNR ----

void NrNsftRxSnr::OpenRxPort(uint16_t band, uint16_t rxRoute, uint8_t antennaBits) {
    if (!m_owner.Flags().isDivideFlow) {
        m_owner.OpenRxPortByCarkit(band, rxRoute, antennaBits);
    }
}

void NrNsftRxSnr::CloseRxPort(uint16_t band, uint16_t rxRoute, uint8_t antennaBits) {
    if (!m_owner.Flags().isDivideFlow) {
        m_owner.CloseRxPortByCarkit(band, rxRoute, antennaBits);
    }
}

void NrNsftRxSnr::BuildRxStepList(const NrNsftTestCase& testCase, NrRxStepList& steps,
                                  uint32_t firstReportSeq) {
    if (testCase.rx.snrTest != 0) {
        steps.push_back({kNrRxSnr, 0, firstReportSeq, 3});
    }
}

void NrNsftRxSnr::TesterPreSetting(uint8_t bandwidthMhz) {
    m_owner.TesterRxPreSetting(bandwidthMhz, true);
}

int32_t NrNsftRxSnr::InstrumentRxSync(const NrNsftTestCase& testCase, uint8_t bandwidthMhz) {
    return m_owner.InstRxTestSync(testCase, bandwidthMhz, true);
}

void NrNsftRxSnr::DutStartTest(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                               const NsftNrRxTestStepInfo& step, uint16_t rxRoute,
                               uint8_t antennaMask, NrNsftRxStepReport& report) {
    m_owner.SetSyncPhase(kNrSyncRat, kPhaseCellBefore);
    m_owner.RxChangeInstrumentPower(testCase.rx.sfftRxSensitivityPower);
    m_owner.SetSyncPhase(kNrSyncRat, kPhaseCellAfter);
    m_owner.DutRxSensTestByStep(testCase, bandwidthMhz, static_cast<uint8_t>(step.stepIndex),
                                rxRoute, report,
                                static_cast<uint8_t>(step.antennaMask & antennaMask));
}

// ---- list mode ----

void NrNsftListModeRxMix::GetPowerStep(uint32_t handleId, uint32_t path, uint32_t count) const {
    if (count == 0) {
        return;
    }
    const char* name = path == 0 ? "RXM" : path == 1 ? "RXD" : "UNKNOWN";
    LogError(handleId, "NrNsftListModeRxMix::GetPowerStep(): Not Support %s Only Power Step.",
             name);
}

void NrNsftListModeRxMix::BuildRxStepList(const NrNsftTestCase& testCase, NrRxStepList& steps,
                                          uint32_t firstReportSeq) {
    uint32_t reportSeq = firstReportSeq;
    for (uint32_t kind = kNrRxRssi; kind <= kNrRxMix; ++kind) {
        for (uint32_t path = 0; path < 2; ++path) {
            GetPowerStep(m_handleId, path,
                         static_cast<uint32_t>(PowersOfKind(testCase.rx.paths[path], kind).size()));
        }
        AppendKind(PowersOfKind(testCase.rx.paths[kNrRxBothPath], kind), kind, kBothPathsMask,
                   steps, reportSeq);
    }
}

}  // namespace QUORCalibrationLibrary
