// The RX half of the NR FR2 step-mode test: the instrument's downlink at the sync power and at
// the step's cell power, the phone's mixed reception with the case's or the trained AWVs, and
// the polling, averaging and filing of its reports.

#include <algorithm>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/nr_fr2/nr_fr2_trad_v8_class.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

using namespace nr_fr2_v8;

namespace {

constexpr int kRxPolls = 10;
constexpr uint32_t kRxPollPauseMs = 100;

}  // namespace

void CNrFr2TradNsftV8Class::ExecuteInstRxInit(const Action& a) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstRxInit");
    NrFr2TradRxStepConfig config{};
    FillInstRxStepConfig(a, config);
    PrintInstRxStepConfig(config);
    Calls().VANTIX_NRFR2_TRAD_NSFT_RxInit_r(static_cast<int>(m_handleId), &config);
}

void CNrFr2TradNsftV8Class::FillInstRxStepConfig(const Action& a, NrFr2TradRxStepConfig& config) {
    Log(m_handleId, "%s() testCaseNo(%d), powerStep(%d), testTrx(%s)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::FillInstRxStepConfig", a.testCaseNo,
        a.powerStep + 1, TrxName(a.testTrx));
    if (a.testTrx == kRx) {
        FillInstRxStepConfigFromRxCase(a, config);
    } else if (a.testTrx == kTx) {
        FillInstRxStepConfigFromTxCase(a, config);
    } else {
        Fail("FillInstRxStepConfig", 3000, ErrorDetailInvalidEnum("E_NR_FR2_TRX"));
    }
}

namespace {

// An RX case's downlink, or the TX case's uplink carrier that its training listens at.
template <typename Case>
void FillRxStepConfig(uint32_t handleId, const Case& c, uint8_t powerStep, uint16_t scsKhz,
                      uint32_t bandwidthMhz, uint32_t khz, double syncPowerDbm,
                      NrFr2TradRxStepConfig& config) {
    config.band = c.bandNo;
    config.duplexMode = c.duplexMode;
    config.scs = static_cast<uint8_t>(CNrUtilityClass::ConvertScsToFr2EnumValue(handleId, scsKhz));
    config.mcsMode = c.stepCfgVec[powerStep].mcsMode;
    config.bandwidthMhz = static_cast<uint16_t>(bandwidthMhz);
    config.dlFrequencyKhz = khz;
    config.dlSyncPowerDbm = static_cast<float>(syncPowerDbm);
}

}  // namespace

void CNrFr2TradNsftV8Class::FillInstRxStepConfigFromRxCase(const Action& a,
                                                           NrFr2TradRxStepConfig& config) {
    const Fr2RxTestCase& c = RxCase("FillInstRxStepConfigFromRxCase", a);
    const uint32_t khz =
        AifOnlyMode() ? m_delegator.GetAifFreqFromCaseNo(c.testCase, 1) : c.dlFrequencyKhz;
    FillRxStepConfig(m_handleId, c, a.powerStep, c.rxScsKhz, c.rxBandwidthMhz, khz,
                     m_common.downlinkSyncPowerDbm, config);
}

void CNrFr2TradNsftV8Class::FillInstRxStepConfigFromTxCase(const Action& a,
                                                           NrFr2TradRxStepConfig& config) {
    const Fr2TxTestCase& c = TxCase("FillInstRxStepConfigFromTxCase", a);
    const uint32_t khz =
        AifOnlyMode() ? m_delegator.GetAifFreqFromCaseNo(c.testCase, 0) : c.ulFrequencyKhz;
    FillRxStepConfig(m_handleId, c, a.powerStep, c.txScsKhz, c.txBandwidthMhz, khz,
                     m_common.downlinkSyncPowerDbm, config);
}

void CNrFr2TradNsftV8Class::PrintInstRxStepConfig(const NrFr2TradRxStepConfig& config) {
    Log(m_handleId, "S_VANTIX_NRFR2_TRAD_NSFT_RX_STEP_CONFIG_T : ");
    Log(m_handleId,
        "band(n%d), duplexMode(%d), scs(%d), bandwidthMhz(%d), mcsMode(%d), dlFrequencyKhz(%d), "
        "dlSyncPower(%.3f)",
        config.band, config.duplexMode, config.scs, config.bandwidthMhz, config.mcsMode,
        config.dlFrequencyKhz, config.dlSyncPowerDbm);
}

void CNrFr2TradNsftV8Class::ExecuteInstChangeToRxTestPower(const Action& a) {
    const Fr2RxTestCase& c = RxCase("ExecuteInstChangeToRxTestPower", a);
    const double dbm = c.stepCfgVec[a.powerStep].cellPower;
    Log(m_handleId, "%s() cellPower(%.3f)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstChangeToRxTestPower", dbm);
    Calls().VANTIX_NRFR2_TRAD_NSFT_ChangeCellPower_r(static_cast<int>(m_handleId), dbm);
}

void CNrFr2TradNsftV8Class::ExecuteInstChangeToSyncPower() {
    const double dbm = m_common.downlinkSyncPowerDbm;
    Log(m_handleId, "%s() cellPower(%.3f)",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteInstChangeToSyncPower", dbm);
    Calls().VANTIX_NRFR2_TRAD_NSFT_ChangeCellPower_r(static_cast<int>(m_handleId), dbm);
}

void CNrFr2TradNsftV8Class::FillDutMixRxRequest(const Action& a, QUOR_NR_FR2_MIX_RX_REQ& request) {
    const char* operation = "FillDutMixRxRequest";
    const uint32_t s = a.switchPolar != 0 ? 1 : 0;
    Log(m_handleId, "%s() testCaseNo(%d), rxPowerStep(%d) currentSwitchPolar(%s)",
        Qualified(operation).c_str(), a.testCaseNo, a.powerStep + 1, PolarName(s));
    const Fr2RxTestCase& c = RxCase(operation, a);
    const Fr2RxPowerStep& step = c.stepCfgVec[a.powerStep];
    request.one0 = 1;
    request.headIdx = c.aim.headIdx;
    request.bankIdx = c.aim.bankIdx;
    request.one13 = 1;
    request.one320 = 1;
    request.bandNo = c.bandNo;
    request.mcsMode = step.mcsMode;
    request.scs = CNrUtilityClass::ConvertScsToFr2EnumValue(m_handleId, c.rxScsKhz);
    request.dlFrequencyKhz = c.dlFrequencyKhz;
    CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz(m_handleId, &request.bandwidth, request.scs,
                                                     static_cast<int32_t>(c.rxBandwidthMhz));
    request.measurementCount = m_rxCriteria.rxMeasurementCount;
    const bool train = c.enableRxAwvTrain != 0;
    const auto fixed = [&](uint8_t enabled, uint16_t index, const char* text, const char* pointer,
                           uint16_t& mask, uint8_t(&awv)[16]) {
        if (enabled == 0) {
            return;
        }
        const Fr2AwvSetting* setting = CNrFr2NsftDelegatorClass::FindAwvByIndex(m_rxAwvs, index);
        if (setting == nullptr) {
            LogError(m_handleId, text, c.testCase, index);
            Fail(operation, 3000, ErrorDetailNullPointer(pointer));
        }
        mask = setting->antMask;
        if (!train) {
            std::memcpy(awv, setting->awvPhaseShift, sizeof awv);
        }
    };
    fixed(c.aim.enablePolarV, c.aim.awvV_Idx, "RX testcase(%d) awvV_Idx(%d) find failed",
          "verAwvSettingPtr", request.awvMaskV, request.awvV);
    fixed(c.aim.enablePolarH, c.aim.awvH_Idx, "RX testcase(%d) awvH_Idx(%d) find failed",
          "horAwvSettingPtr", request.awvMaskH, request.awvH);
    if (train) {
        const Fr2TrainedRxAwv& trained = c.trainedRxAwv[s];
        if (trained.trained == 0) {
            LogError(m_handleId,
                     "Unexpected Flow: RX testcase(%d) rxPowerStep(%d) attempts to apply RX "
                     "trained AWV, but AWV in switchPolar(%d) has not trained",
                     c.testCase, a.powerStep + 1, s);
            Fail(operation, 3000, "AWV training flow error");
        }
        std::memcpy(request.awvV, trained.phases[0], sizeof request.awvV);
        std::memcpy(request.awvH, trained.phases[1], sizeof request.awvH);
    }
    const uint16_t masks[2] = {request.awvMaskV, request.awvMaskH};
    m_delegator.PrintAwvMaskPair("MixRxRequest AWV Mask", masks);
    uint8_t phases[2][16];
    std::memcpy(phases[0], request.awvV, sizeof phases[0]);
    std::memcpy(phases[1], request.awvH, sizeof phases[1]);
    m_delegator.PrintAwvPhaseTable("MixRxRequest AWV", phases);
}

void CNrFr2TradNsftV8Class::ExecuteDutMixRxStart(const Action& a) {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteDutMixRxStart");
    Log(m_handleId, "%s()", name.c_str());
    QUOR_NR_FR2_MIX_RX_REQ request{};
    QUOR_NR_FR2_MIX_RX_CNF confirm{};
    FillDutMixRxRequest(a, request);
    const QUOR_RESULT r = ReturnedCalls().QUOR_NRf_FR2_StartMixRx_V8_r(static_cast<int>(m_handleId),
                                                                       10000, &request, &confirm);
    if (r != 0) {
        LogError(m_handleId, "%s() QUOR_NRf_FR2_StartMixRx_V8_r(%d) %s sync_status:(%u)",
                 name.c_str(), static_cast<int>(r), TargetErrorText(r), confirm.syncStatus);
        const Fr2RxTestCase& c = RxCase("ExecuteDutMixRxStart", a);
        Fail("ExecuteDutMixRxStart", 4009,
             ErrorDetailTestCaseAwv(c.testCase, c.bandNo, c.aim.headIdx, c.aim.bankIdx,
                                    c.aim.awvV_Idx, c.aim.awvH_Idx));
    }
}

void CNrFr2TradNsftV8Class::ExecuteDutResetCounter() {
    const std::string name =
        std::string("QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteDutResetCounter");
    Log(m_handleId, "%s()", name.c_str());
    const uint32_t sleepMs = m_common.sleepTimeBeforeResetCounterMs;
    if (sleepMs > 0) {
        Log(m_handleId, "%s() Sleep(%d) before reset counter. START! ", name.c_str(), sleepMs);
        PauseMilliseconds(sleepMs);
        Log(m_handleId, "%s() Sleep(%d) before reset counter. END! ", name.c_str(), sleepMs);
    }
    if (ReturnedCalls().QUOR_NRf_ResetCounter_r(static_cast<int>(m_handleId), 10000) != 0) {
        Fail("ExecuteDutResetCounter", 4010, "");
    }
}

void CNrFr2TradNsftV8Class::ExecuteDutRxFetch(const Action& a) {
    const char* operation = "ExecuteDutRxFetch";
    const uint32_t s = a.switchPolar != 0 ? 1 : 0;
    Log(m_handleId, "%s() testcase(%d) rxPowerStep(%d) currentSwitchPolar(%s)",
        Qualified(operation).c_str(), a.testCaseNo, a.powerStep + 1, PolarName(s));
    Fr2RxTestCase& c = RxCase(operation, a);
    Fr2RxMeasurement result;
    result.powerStep = a.powerStep;
    bool valid = false;
    for (int poll = 0; poll < kRxPolls && !valid; ++poll) {
        m_owner->CheckIfUserTerminate();
        PauseMilliseconds(kRxPollPauseMs);
        NrMixRxV7Report report{};
        ExecuteDutGetMixRxReportCmd(report);
        Log(m_handleId, "%s()",
            "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::CalculateMixRxResult");
        if (!CalculateMixRxResult(report, result)) {
            Log(m_handleId, "%s() mixRxReportV7.measRptCnt == 0, invalid",
                "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::CalculateMixRxResult");
            // Not judged: with zero limits a poll that measured nothing would file zeros as
            // the step's result.
            continue;
        }
        Log(m_handleId, "RSRP: %.2f, %.2f RSSI: %.2f, %.2f BER receivd: %3u", result.rsrp[0],
            result.rsrp[1], result.rssi[0], result.rssi[1], report.goodBlocks + report.errorBlocks);
        Log(m_handleId, "%s()",
            "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::CheckRxTestBerValid");
        valid = CheckRxTestBerValid(result, m_rxCriteria.berTestBlocks,
                                    m_rxCriteria.rxMeasurementCount);
    }
    if (!valid) {
        LogError(m_handleId, "%s() Try to get DUT RX report too many times(%u)",
                 Qualified(operation).c_str(), static_cast<unsigned>(kRxPolls));
        Fail(operation, 4012, "");
    }
    // Filed by switch port and polarisation: with both polarisations on one port, H's values
    // are judged as H's, not under the V report's polarisation.
    const uint16_t key = m_ports.switchPort[std::min<uint16_t>(c.aim.headIdx, kHeads - 1)][s];
    if (Fr2RxSwitchReport* report = FindRxSwitchReport(c.switchReports, key, s)) {
        report->results.push_back(result);
        return;
    }
    c.switchReports.push_back({key, s, {result}});
}

void CNrFr2TradNsftV8Class::ExecuteDutGetMixRxReportCmd(NrMixRxV7Report& report) {
    Log(m_handleId, "%s()",
        "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::ExecuteDutGetMixRxReportCmd");
    report = NrMixRxV7Report{};
    if (ReturnedCalls().QUOR_NRf_GetMixRxReport_V7_r(static_cast<int>(m_handleId), 10000,
                                                     &report) != 0) {
        m_errorStatus.SetError(4011, "");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

Fr2RxSwitchReport* CNrFr2TradNsftV8Class::FindRxSwitchReport(
    std::vector<Fr2RxSwitchReport>& reports, uint16_t switchPort, uint32_t polarisation) {
    for (Fr2RxSwitchReport& report : reports) {
        if (report.switchPortNo == switchPort && report.switchPolar == polarisation) {
            return &report;
        }
    }
    return nullptr;
}

}  // namespace QUORCalibrationLibrary
