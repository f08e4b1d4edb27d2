#include "nsft/lte/lte_rx_strategies.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kCreate[] = "QUORCalibrationLibrary::LteNsftRxTestStrategy::CreateRxTestStrategy";
constexpr char kGetPowerStep[] = "QUORCalibrationLibrary::LteNsftRxTestStrategy::GetPowerStep";
constexpr unsigned int kSyncGroup = 2;
constexpr unsigned int kResetCounterTimeoutMs = 5000;
// A list-mode table holds one segment's steps.
constexpr uint32_t kListModeStepsPerTable = kLteNsftRxStepsPerSegment;

// The step count of a type (0 RSSI, 1 BER, 2 mixed) and antenna set (0 both, 1 main,
// 2 diversity).
uint32_t CountOf(const LteNsftRxStepCommand& c, uint32_t type, uint32_t set) {
    const uint8_t counts[3][3] = {{c.rssiBothCount, c.rssiRxmCount, c.rssiRxdCount},
                                  {c.berBothCount, c.berRxmCount, c.berRxdCount},
                                  {c.stepCount, c.bothRxmCount, c.bothRxdCount}};
    return counts[type][set];
}

bool At(const std::vector<bool>& checks, uint32_t i) {
    return i < checks.size() && checks[i];
}

[[noreturn]] void FailWith(uint32_t handleId, CQuorErrorStatus& status, int32_t code,
                           const std::string& detail, const char* method) {
    status.SetError(code, detail.c_str());
    LogError(handleId, "%s() %s", method, status.GetStatusText());
    throw status;
}

void SyncPhase(uint32_t handleId, CQuorErrorStatus& status, unsigned int phase) {
    const int result = ReturnedCalls().VANTIX_Common_SetSyncPhase_r(static_cast<int>(handleId),
                                                                    kSyncGroup, phase, 0);
    CheckInstrumentResultFor(handleId, result, status, "VANTIX_Common_SetSyncPhase_r");
}

// Pushes `count` steps of one type and mask, each with the next reportSeq; a reportSeq past
// the bound is refused before anything is pushed.
void PushSteps(uint32_t handleId, CQuorErrorStatus& status, std::vector<LteNsftRxStep>& steps,
               uint32_t& reportSeq, uint32_t type, uint32_t count, uint32_t antMask) {
    if (reportSeq + uint64_t{count} > kLteRxMaxReportSeq) {
        FailWith(handleId, status, 3000, ErrorDetailIndexOutOfRange("reportSeq"), kGetPowerStep);
    }
    for (uint32_t i = 0; i < count; ++i) {
        steps.push_back({type, i, reportSeq++, antMask});
    }
}

}  // namespace

std::unique_ptr<LteNsftRxTestStrategy> LteNsftRxTestStrategy::CreateRxTestStrategy(
    ILteRxStrategyOwner* owner, uint32_t handleId, uint32_t kpiType, CQuorErrorStatus* status) {
    if (kpiType == kLteRxKpiMix) {
        return std::make_unique<LteNsftRxMix>(owner, handleId, status);
    }
    if (kpiType == kLteRxKpiSnr) {
        return std::make_unique<LteNsftRxSnr>(owner, handleId, status);
    }
    Log(handleId, "LteNsftRxTestStrategy::CreateRxTestStrategy : type error:(%d).",
        static_cast<int>(kpiType));
    FailWith(handleId, *status, 3000, ErrorDetailInvalidEnum("E_LTE_RX_KPI_V7"), kCreate);
}

std::unique_ptr<LteNsftRxTestStrategy> LteNsftRxTestStrategy::CreateListModeRxTestStrategy(
    ILteRxStrategyOwner* owner, uint32_t handleId, uint32_t kpiType, CQuorErrorStatus* status) {
    if (kpiType == kLteRxKpiMix) {
        return std::make_unique<LteNsftListModeRxMix>(owner, handleId, status);
    }
    Log(handleId, "LteNsftRxTestStrategy::CreateRxTestStrategy : type error:(%d).",
        static_cast<int>(kpiType));
    FailWith(handleId, *status, 3000, ErrorDetailInvalidEnum("E_LTE_RX_KPI_V7"), kCreate);
}

void LteNsftRxTestStrategy::Fail(int32_t code, const std::string& detail, const char* method) {
    FailWith(m_handleId, *m_status, code, detail, method);
}

void LteNsftRxTestStrategy::GetPowerStep(const LteRxStrategyTestCase& testCase,
                                         LteRxStepContext& context) {
    std::vector<LteNsftRxStep>& steps = *context.steps;
    std::vector<LteRxStepResult>& results = *context.results;
    const size_t first = steps.size();
    const auto assigned = testCase.preassigned.find(context.route);
    if (assigned != testCase.preassigned.end()) {
        Log(m_handleId,
            "LteNsftRxTestStrategy::GetPowerStep : get power from pre-assigned list(testcase: "
            "%d, route: %d).",
            static_cast<int>(testCase.index), static_cast<int>(context.route));
        // A reportSeq past the bound would grow the results without limit (or wrap).
        for (const LteNsftRxStep& step : assigned->second) {
            if (RunsType(step.rxTestType) && step.reportSeq >= kLteRxMaxReportSeq) {
                Fail(3000, ErrorDetailIndexOutOfRange("reportSeq"), kGetPowerStep);
            }
        }
        for (const LteNsftRxStep& step : assigned->second) {
            if (!RunsType(step.rxTestType)) {
                continue;
            }
            steps.push_back(step);
            if (results.size() < step.reportSeq + size_t{1}) {
                results.resize(step.reportSeq + size_t{1});
            }
        }
    } else {
        const size_t before = steps.size();
        GetPowerStep(testCase, steps, static_cast<uint32_t>(results.size()));
        results.resize(results.size() + (steps.size() - before));
    }
    for (size_t i = first; i < steps.size(); ++i) {
        Log(m_handleId, "rx step: reportSeq(%u) testType(%u) stepIndex(%u) antMask(%02x)",
            steps[i].reportSeq, steps[i].rxTestType, steps[i].powerStep, steps[i].powerListKind);
    }
}

bool LteNsftRxTestStrategy::CheckTestcaseExistRxStep(const LteRxStrategyTestCase& testCase) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::LteNsftRxTestStrategy::CheckTestcaseExistRxStep");
    std::vector<LteNsftRxStep> steps;
    GetPowerStep(testCase, steps, 0);
    return !steps.empty();
}

void LteNsftRxTestStrategy::InitiateBer(const LteRxStrategyTestCase& testCase, bool snr,
                                        const char* method) {
    Log(m_handleId, "%s(): [Section] Rx initialization Start.", method);
    Log(m_handleId, "%s : testcase(%d)", method, static_cast<int>(testCase.index));
    LteNsftInitiateBerRequest request{};
    request.bandwidth = m_owner->DownlinkBandwidthCode();
    // The test case's three configuration bytes are the duplex flag, the band and the MCS.
    request.duplexMode = testCase.instrumentConfig[0];
    request.band = testCase.instrumentConfig[1];
    request.mcs = testCase.instrumentConfig[2];
    request.toneOffset = snr && m_owner->ToneCount() != 4 ? 1 : 0;
    request.snr = snr ? 1 : 0;
    request.dlFrequency =
        static_cast<uint16_t>(testCase.dlFrequency + (request.toneOffset != 0 ? 6 : 0));
    try {
        const int result = ReturnedCalls().VANTIX_LTE_NSFT_V3_InitiateBER_r(
            static_cast<int>(m_handleId), m_owner->InstrumentFlag(), &request);
        CheckInstrumentResultFor(m_handleId, result, *m_status, "VANTIX_LTE_NSFT_V3_InitiateBER_r");
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        Fail(5009, "VANTIX_LTE_NSFT_V3_InitiateBER_r", method);
    }
    Log(m_handleId, "%s(): [Section] Rx initialization Done.", method);
}

// ---- mixed, step mode ----

void LteNsftRxMix::GetPowerStep(const LteRxStrategyTestCase& testCase,
                                std::vector<LteNsftRxStep>& steps, uint32_t firstReportSeq) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::LteNsftRxMix::GetPowerStep");
    const LteNsftRxStepCommand& c = testCase.steps;
    static constexpr uint32_t kMasks[3] = {kLteRxAntMaskAll, 1, 2};
    uint32_t seq = firstReportSeq;
    for (uint32_t set = 0; set < 3; ++set) {
        PushSteps(m_handleId, *m_status, steps, seq, 0, CountOf(c, 0, set), kMasks[set]);
        PushSteps(m_handleId, *m_status, steps, seq, 1, CountOf(c, 1, set), kMasks[set]);
        if (set != 0) {
            PushSteps(m_handleId, *m_status, steps, seq, 2, CountOf(c, 2, set), kMasks[set]);
            continue;
        }
        // A mixed step of both paths runs only for a check it serves.
        for (uint32_t i = 0; i < CountOf(c, 2, 0); ++i) {
            const bool bler = At(c.berCheck, i);
            const bool power = At(c.rsrpCheck, i) || At(c.rsrqCheck, i) || At(c.rssiCheck, i);
            if (!bler && !power) {
                continue;
            }
            if (bler && !power && m_owner->IsSyncFree()) {
                Log(m_handleId, "%s() Skip BLER only step due to Syncfree",
                    "QUORCalibrationLibrary::LteNsftRxMix::GetPowerStep");
                continue;
            }
            if (seq >= kLteRxMaxReportSeq) {
                Fail(3000, ErrorDetailIndexOutOfRange("reportSeq"), kGetPowerStep);
            }
            steps.push_back({2, i, seq++, kMasks[0]});
        }
    }
}

void LteNsftRxMix::InstInit(const LteRxStrategyTestCase& testCase) {
    InitiateBer(testCase, false, "QUORCalibrationLibrary::LteNsftRxMix::InstInit");
}

void LteNsftRxMix::DutRxSyncStep(const LteRxStrategyTestCase& testCase, uint16_t route,
                                 uint32_t antMask) {
    if (m_owner->IsSyncedTo(testCase, route) && !m_owner->IsSyncFree()) {
        m_owner->UpdateRxConfig(3, static_cast<uint8_t>(antMask & 1u),
                                static_cast<uint8_t>((antMask >> 1) & 1u), route);
        return;
    }
    SyncPhase(m_handleId, *m_status, 10);
    m_owner->RxChangeCellPower(m_owner->DownlinkSyncPowerDbm());
    SyncPhase(m_handleId, *m_status, 11);
    m_owner->DutRxTestCaseSyncTest(testCase, route);
}

void LteNsftRxMix::StartStepRxTest(const LteRxStrategyTestCase& testCase, const LteNsftRxStep& step,
                                   uint16_t, double powerDbm, LteRxStepResult& result) {
    m_owner->CheckIfUserTerminate();
    SyncPhase(m_handleId, *m_status, 12);
    m_owner->RxChangeCellPower(powerDbm);
    SyncPhase(m_handleId, *m_status, 13);
    if (m_owner->ResetRxCounter(kResetCounterTimeoutMs) != 0) {
        Fail(4010, "", "QUORCalibrationLibrary::LteNsftRxMix::StartStepRxTest");
    }
    m_owner->RunSberTest(testCase, step, result);
}

// ---- SNR, step mode ----

void LteNsftRxSnr::GetPowerStep(const LteRxStrategyTestCase& testCase,
                                std::vector<LteNsftRxStep>& steps, uint32_t firstReportSeq) {
    if (!testCase.snrEnabled) {
        return;
    }
    if (firstReportSeq >= kLteRxMaxReportSeq) {
        Fail(3000, ErrorDetailIndexOutOfRange("reportSeq"), kGetPowerStep);
    }
    steps.push_back({kLteRxKpiSnr, 0, firstReportSeq, 3});
}

void LteNsftRxSnr::InstInit(const LteRxStrategyTestCase& testCase) {
    InitiateBer(testCase, true, "QUORCalibrationLibrary::LteNsftRxSnr::InstInit");
}

void LteNsftRxSnr::StartStepRxTest(const LteRxStrategyTestCase& testCase, const LteNsftRxStep&,
                                   uint16_t route, double powerDbm, LteRxStepResult& result) {
    constexpr char kMethod[] = "QUORCalibrationLibrary::LteNsftRxSnr::StartStepRxTest";
    constexpr char kToneMethod[] = "QUORCalibrationLibrary::LteNsftRxSnr::StartStepRx4ToneTest";
    SyncPhase(m_handleId, *m_status, 12);
    m_owner->RxChangeCellPower(powerDbm);
    SyncPhase(m_handleId, *m_status, 13);
    Log(m_handleId, "%s(): [Section] Sensitivity Test Start.", kMethod);
    const bool fourTone = m_owner->ToneCount() == 4;
    try {
        const unsigned mhz = testCase.dlFrequency / 10u;
        const short txPower = static_cast<short>(powerDbm);
        if (!fourTone) {
            const LteSensitivityReport r = m_owner->ExecuteDutStartSens(
                testCase, route, powerDbm, m_owner->IsRxSfftSupported());
            for (int p = 0; p < 2; ++p) {
                result.snrDb[p] = r.snrX32[p] / 32.0;
                result.sensitivityDbm[p] = r.sensitivityDbm[p];
            }
            Log(m_handleId,
                "Sensitivity Test Frequency: %u(MHz), Route: %hu, TX power: %hd => SNR[0] = "
                "%hd(dB), SNR[1] = %hd(dB),SEN[0] = %hd(dBm), SEN[1] = %hd(dBm)",
                mhz, route, txPower, static_cast<short>(result.snrDb[0]),
                static_cast<short>(result.snrDb[1]), static_cast<short>(r.sensitivityDbm[0]),
                static_cast<short>(r.sensitivityDbm[1]));
            Log(m_handleId, "%s(): [Section] Sensitivity Test Done.", kMethod);
        } else {
            const bool toneReports = m_owner->IsToneResultReportSupported();
            const LteSensitivityReport r =
                m_owner->ExecuteDutStartSens4Tone(testCase, route, toneReports);
            for (int p = 0; p < 2; ++p) {
                result.sensitivityDbm[p] = r.sensitivityDbm[p];
                for (int t = 0; t < 4; ++t) {
                    result.toneSnrDb[p][t] = r.toneSnrX32[p][t] / 32.0;
                    if (toneReports) {
                        result.toneFrequencyErrorHz[p][t] = r.toneFrequencyErrorHz[p][t];
                        result.toneRssi[p][t] = r.toneRssi[p][t];
                    }
                }
            }
            const auto snr = [&](int p, int t) {
                return static_cast<short>(result.toneSnrDb[p][t]);
            };
            Log(m_handleId,
                "Sensitivity Test Frequency: %u(MHz), Route: %hu, TX power: %hd => SNR[0](dB) = "
                "%hd/%hd/%hd/%hd, SNR[1](dB) = %hd/%hd/%hd/%hd,SEN[0] = %hd(dBm), SEN[1] = "
                "%hd(dBm)",
                mhz, route, txPower, snr(0, 0), snr(0, 1), snr(0, 2), snr(0, 3), snr(1, 0),
                snr(1, 1), snr(1, 2), snr(1, 3), static_cast<short>(r.sensitivityDbm[0]),
                static_cast<short>(r.sensitivityDbm[1]));
            Log(m_handleId, "%s(): [Section] Sensitivity Test Done.", kToneMethod);
        }
        result.measured = true;
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        const char* method = fourTone ? kToneMethod : kMethod;
        Fail(3000, method, method);
    }
}

// ---- mixed, list mode ----

void LteNsftListModeRxMix::GetPowerStep(const LteRxStrategyTestCase& testCase,
                                        std::vector<LteNsftRxStep>& steps,
                                        uint32_t firstReportSeq) {
    uint32_t seq = firstReportSeq;
    for (uint32_t type = 0; type < 3; ++type) {
        const uint32_t count = std::min(CountOf(testCase.steps, type, 0), kListModeStepsPerTable);
        PushSteps(m_handleId, *m_status, steps, seq, type, count, kLteRxAntMaskAll);
    }
}

}  // namespace QUORCalibrationLibrary
