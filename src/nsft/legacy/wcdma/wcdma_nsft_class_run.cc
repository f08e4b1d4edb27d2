// The step test of CWcdmaNsftClass: the tester's presettings, per test case the phone's test
// mode on the case's channels with the Tx, ILPC and BER measurements, the PRACH access and
// the RSSI per LNA mode.

#include <cmath>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"
#include "items/base/wcdma/wcdma_capability_summary.h"
#include "items/base/wcdma/wcdma_pa_drift_comp_helper.h"
#include "items/wcdma/wcdma_temperature_sensor_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_rules.h"
#include "platform/quor_core_wcdma_rx_records.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kStartTimeoutMs = 3000;
constexpr unsigned int kStepTimeoutMs = 2000;
constexpr unsigned int kBerTimeoutMs = 5000;
constexpr unsigned int kAccessTimeoutMs = 1000;
constexpr unsigned int kRssiTimeoutMs = 20000;
constexpr unsigned int kTemperatureTimeoutMs = 1500;
constexpr int kPhoneBerAttempts = 10;
constexpr double kBerExpectedDbm = 24.0;
constexpr uint32_t kMainRxPath = 1;
constexpr uint32_t kDiversityRxPath = 2;
constexpr uint8_t kHpmTemperatureIndex = 0xFF;
constexpr uint32_t kHpmScheme = 2;

}  // namespace

void CWcdmaNsftClass::StartTest() {
    Log(m_handleId, "CWcdmaNsftClass::StartTest()");
    const CWcdmaPaDriftCompHelper drift(m_handleId, true,
                                        SummarizeWcdmaCapability(WcdmaCapability()));
    const StartConfigImage& start = m_owner->GetStartConfig();
    if (start.Flag(START_FLAG_WCDMA_NSFT_TPC) || start.Flag(START_FLAG_WCDMA_NSFT_BER)) {
        StartSyncTest();
    }
    if (start.Flag(START_FLAG_WCDMA_NSFT_PRACH)) {
        StartPrachTest();
    }
    if (m_rssiTest) {
        if (IsRxdTwoPortEnabled()) {
            Start2portRssiTest();
        } else {
            StartRssiTest();
        }
    }
}

void CWcdmaNsftClass::FillPreSetting(WcdmaNsftPreSetting* setting, int32_t ovsf) const {
    std::memset(setting, 0, sizeof *setting);
    setting->leading = 5000.0;
    setting->cellSearchDbm = m_cellSearchDbm;
    setting->tenThousand = 10000;
    setting->tfci = m_tfci;
    setting->uplinkScramblingCode = m_scCode;
    setting->ovsf = ovsf;
    setting->four = 4;
    setting->cpichDb = m_cpichDb;
    setting->pichDb = m_pichDb;
    setting->pccpchDb = m_pccpchDb;
    setting->dpchDb = m_dpchDb;
    std::memcpy(setting->ilpcSettings, &m_ilpc, sizeof m_ilpc);
}

void CWcdmaNsftClass::TesterPreSettingSyncTest() {
    WcdmaNsftPreSetting setting;
    FillPreSetting(&setting, m_ovsf);
    Calls().VANTIX_WCDMA_NSFT_PreSetting_r(static_cast<int>(m_handleId), &setting);
}

void CWcdmaNsftClass::TesterTestCaseSettingSyncTest(uint32_t testCase, char letter) {
    const WcdmaNsftCase& c = m_cases[testCase];
    WcdmaNsftTestCase setting{};
    setting.uplinkUarfcn = c.uplinkUarfcn;
    setting.downlinkUarfcn = c.downlinkUarfcn;
    setting.inputCableLossDb = c.inputLossDb;
    setting.outputCableLossDb = c.outputLossDb;
    setting.cellSearchDbm = m_cellSearchDbm;
    setting.ilpcSegment = static_cast<uint8_t>(letter);
    Calls().VANTIX_WCDMA_NSFT_InitiateTestCase_r(static_cast<int>(m_handleId), &setting);
}

void CWcdmaNsftClass::MeasureSetting(bool minimum, double expectedDbm) {
    const WcdmaNsftMeasureSetting setting{minimum ? 1u : 0u, 1, 1, 0, expectedDbm};
    Calls().VANTIX_WCDMA_NSFT_MeasureSetting_r(static_cast<int>(m_handleId), &setting);
}

void CWcdmaNsftClass::SwitchPortsForCase(uint32_t bandIndex) {
    SwitchAndConfigTxPort(bandIndex);
    SwitchAndConfigRxPort(kMainRxPath, bandIndex);
}

void CWcdmaNsftClass::StartSyncTest() {
    TesterPreSettingSyncTest();
    const bool twoPort = IsRxdTwoPortEnabled();
    if (!twoPort) {
        SwitchPortsForCase(kFirstSupportedBand);
    }
    const StartConfigImage& start = m_owner->GetStartConfig();
    for (uint32_t i = 0; i < kWcdmaNsftCases; ++i) {
        if (!m_cases[i].present) {
            continue;
        }
        Log(m_handleId, "------Test Case %d------", static_cast<int>(i + 1));
        if (twoPort) {
            if (IsCaseCarkitBypassed(m_cases[i].bandIndex)) {
                continue;
            }
            SwitchPortsForCase(m_cases[i].bandIndex);
        }
        TesterTestCaseSettingSyncTest(i, 0);
        LogTemperature();
        if (start.Flag(START_FLAG_WCDMA_NSFT_TPC)) {
            StartTxTest(i);
        }
        if (start.Flag(START_FLAG_WCDMA_NSFT_BER)) {
            StartBerTest(i);
        }
        LogTemperature();
    }
}

bool CWcdmaNsftClass::IlpcEnabled(uint32_t testCase) const {
    const WcdmaNsftCase& c = m_cases[testCase];
    return !m_bypassIlpc && !c.bypassIlpc && !c.segments.empty();
}

void CWcdmaNsftClass::StartTxTest(uint32_t testCase) {
    if (m_maxPowerTest) {
        StartTxMaxPowerTest(testCase);
    }
    if (m_minPowerTest) {
        StartTxMinPowerTest(testCase);
    }
    if (IlpcEnabled(testCase)) {
        StartTxIlpcTest(testCase);
    }
}

void CWcdmaNsftClass::LogStartRecord(const WcdmaNsftStartRequest& r) const {
    Log(m_handleId,
        "b_afc_dac_valid: %u, u2_afc_dac: %u, u1_loopbackType: %u, u1_frame_shift: %u, "
        "u1_rmc_type: %u, u1_ctfc: %u %u %u %u, u1_bit_pattern: %u",
        r.afcDacValid, r.afcDac, r.loopbackType, r.frameShift, r.rmcType, r.ctfc[0], r.ctfc[1],
        r.ctfc[2], r.ctfc[3], r.bitPattern);
    Log(m_handleId,
        "i2_dl_freq: %d, i2_dl_psc: %d, i2_dl_ovsf: %d, i2_ul_freq: %d, u2_ul_tfci: %u, "
        "u4_ul_sc_code: %u, b_iq_pwr_valid: %u, u1_dpcch_pwr: %u, u1_dpdch_pwr: %u",
        r.downlinkUarfcn, r.downlinkPsc, r.downlinkOvsf, r.uplinkUarfcn, r.uplinkTfci,
        r.uplinkScramblingCode, r.iqPowerValid, r.dpcchPower, r.dpdchPower);
}

uint32_t CWcdmaNsftClass::CaseBand(uint32_t testCase, const char* method) {
    // Set only when a band is found: the line below then prints band 0, never an unset value.
    uint32_t band = 0;
    const bool found = GetBandByUarfcn(m_handleId, m_cases[testCase].downlinkUarfcn, true, &band);
    if (!found || !IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "Band %d not support",
                      found ? static_cast<int>(band + 1) : 0);
        Fail(4005, detail, method);
    }
    return band;
}

void CWcdmaNsftClass::SetInitialCellPowerIfSupported() {
    if (CapabilityFlag(kWcdmaNsftInitialCellPowerItem)) {
        Calls().QUOR_3Grf_Set_Initial_Cellpower_r(static_cast<int>(m_handleId), kStartTimeoutMs,
                                                  static_cast<int>(m_cellSearchDbm * 4.0));
    }
}

void CWcdmaNsftClass::DutTestCaseSyncTest(uint32_t testCase) {
    WcdmaNsftStartRequest& record = m_startRecords[testCase];
    record.downlinkUarfcn = static_cast<int16_t>(m_cases[testCase].downlinkUarfcn);
    record.uplinkUarfcn = static_cast<int16_t>(m_cases[testCase].uplinkUarfcn);
    LogStartRecord(record);
    CaseBand(testCase, "DutTestCaseSyncTest");
    SetInitialCellPowerIfSupported();
    WcdmaNsftStartConfirm confirm{};
    Calls()
        .WithFailureAction([this, &confirm](int32_t) {
            LogError(m_handleId, "cnf.link_status: %u, cnf.ok: %d", confirm.linkStatus, confirm.ok);
        })
        .QUOR_3Grf_NSFT_StartEx_r(static_cast<int>(m_handleId), kStartTimeoutMs, &record, &confirm);
}

void CWcdmaNsftClass::StartDutTpcConfig(char letter) {
    Calls().QUOR_3Grf_NSFT_SetILPCStep_r(static_cast<int>(m_handleId), kStepTimeoutMs,
                                         WcdmaIlpcStepCode(letter));
}

void CWcdmaNsftClass::MeasurePower(uint32_t testCase, bool minimum) {
    MeasureSetting(minimum,
                   minimum ? m_limits[testCase].minPowerHigh : m_limits[testCase].maxPowerHigh);
    PauseMilliseconds(100);
    const CQUORCalLibTargetWcdmaRfStopHelper stop(m_handleId);
    DutTestCaseSyncTest(testCase);
    PauseMilliseconds(200);
    const int id = static_cast<int>(m_handleId);
    if (minimum) {
        Calls().VANTIX_WCDMA_NSFT_MinPower_FetchResult_r(id, &m_results[testCase].minPowerDbm);
    } else {
        Calls().VANTIX_WCDMA_NSFT_MaxPower_FetchResult_r(id, &m_results[testCase].maxPower);
    }
}

void CWcdmaNsftClass::StartTxMaxPowerTest(uint32_t testCase) {
    StartDutTpcConfig('D');
    MeasurePower(testCase, false);
}

void CWcdmaNsftClass::StartTxMinPowerTest(uint32_t testCase) {
    MeasurePower(testCase, true);
}

void CWcdmaNsftClass::StartTxIlpcTest(uint32_t testCase) {
    Log(m_handleId, "CWcdmaNsftClass::StartTxIlpcTest() index %d", static_cast<int>(testCase));
    const std::string& segments = m_cases[testCase].segments;
    for (size_t j = 0; j < IlpcPositions(segments); ++j) {
        const char letter = segments[j];
        if (!IsMeasuredIlpcLetter(letter)) {
            continue;
        }
        PauseMilliseconds(50);
        TesterTestCaseSettingSyncTest(testCase, letter);
        const CQUORCalLibTargetWcdmaRfStopHelper stop(m_handleId);
        DutTestCaseSyncTest(testCase);
        Calls().VANTIX_WCDMA_NSFT_ILPC_Initiate_r(static_cast<int>(m_handleId), letter);
        StartDutTpcConfig(letter);
        Calls().VANTIX_WCDMA_NSFT_ILPC_FetchResult_r(static_cast<int>(m_handleId), &m_ilpc,
                                                     &m_results[testCase].ilpc[j]);
    }
}

void CWcdmaNsftClass::StartBerTest(uint32_t testCase) {
    MeasureSetting(false, kBerExpectedDbm);
    PauseMilliseconds(100);
    const CQUORCalLibTargetWcdmaRfStopHelper stop(m_handleId);
    DutTestCaseSyncTest(testCase);
    StartDutTpcConfig('D');
    const int id = static_cast<int>(m_handleId);
    Calls().VANTIX_WCDMA_NSFT_ChangeCellPower_r(id, m_limits[testCase].berLevel);
    double& ber = m_results[testCase].berPct;
    if (m_berFromTester) {
        Calls().VANTIX_WCDMA_NSFT_BER_Initiate_r(id);
        // A first failed fetch is measured once more: answered, since the throwing form would
        // release the shared instrument on it.
        if (!AnsweredCalls().VANTIX_WCDMA_NSFT_BER_FetchResult_r(id, &ber)) {
            Calls().VANTIX_WCDMA_NSFT_BER_Initiate_r(id);
            Calls().VANTIX_WCDMA_NSFT_BER_FetchResult_r(id, &ber);
        }
        return;
    }
    for (int attempt = 0; attempt < kPhoneBerAttempts; ++attempt) {
        WcdmaNsftBerCount count{};
        Calls().QUOR_3Grf_NSFT_GetBitCountForSingleEndedBER_r(id, kBerTimeoutMs, &count);
        if (const auto pct = PhoneBerPct(count)) {
            ber = *pct;
            return;
        }
        LogWarning(m_handleId, "Warning: target < BER data invalid");
    }
    Fail(4012, "DUT - Measure downlink BLER/RSSI failed", "StartBerTest");
}

void CWcdmaNsftClass::StartPrachTest() {
    Log(m_handleId, "CWcdmaNsftClass::StartPrachTest()");
    const int id = static_cast<int>(m_handleId);
    const WcdmaNsftLimits& first = m_limits[0];
    const WcdmaPrachPreSetting preSetting{5000.0, first.prachInterferenceDbm, first.prachCpichDbm,
                                          first.prachConstantDb, first.prachCpichOffsetDb};
    Calls().VANTIX_WCDMA_NSFT_PRACH_PreSetting_r(id, &preSetting);
    const bool twoPort = IsRxdTwoPortEnabled();
    if (!twoPort) {
        SwitchPortsForCase(kFirstSupportedBand);
    }
    for (uint32_t i = 0; i < kWcdmaNsftCases; ++i) {
        const WcdmaNsftCase& c = m_cases[i];
        if (!c.present) {
            continue;
        }
        Log(m_handleId, "------Test Case %d------", static_cast<int>(i + 1));
        if (twoPort) {
            const uint32_t band = CaseBand(i, "StartPrachTest");
            if (IsCaseCarkitBypassed(band)) {
                char detail[64];
                std::snprintf(detail, sizeof detail, "Band %d not support",
                              static_cast<int>(band + 1));
                Fail(4005, detail, "StartPrachTest");
            }
            SwitchPortsForCase(band);
        }
        const CQUORCalLibTargetWcdmaRfStopHelper stop(m_handleId);
        const WcdmaNsftLimits& limits = m_limits[i];
        Calls().VANTIX_WCDMA_NSFT_PRACH_Initiate_r(id, limits.prachCellDbm);
        Calls().VANTIX_WCDMA_NSFT_PRACH_InitiateTestCase_r(id);
        const WcdmaPrachTestCaseSetting setting{c.uplinkUarfcn, c.downlinkUarfcn, c.inputLossDb,
                                                c.outputLossDb};
        Calls().VANTIX_WCDMA_NSFT_PRACH_TestCaseSetting_r(id, &setting);
        // A power the request's signed byte cannot carry would reach the phone wrapped.
        const auto initial = PrachPreambleInitialDbm(limits);
        if (!initial) {
            Fail(1002, "PRACH preamble initial power out of the range -128..127 dBm",
                 "StartPrachTest");
        }
        WcdmaTxAccessRequest request{};
        request.uplinkUarfcn = c.uplinkUarfcn;
        request.downlinkUarfcn = c.downlinkUarfcn;
        request.preambleInitialDbm = *initial;
        request.one = 1;
        request.four = 4;
        request.six = 6;
        WcdmaTxAccessConfirm confirm{};
        Calls().QUOR_3Grf_TxAccess_r(id, kAccessTimeoutMs, &request, &confirm);
        if (confirm.ok == 0) {
            Fail(4001, ErrorDetailCommand("QUOR_3Grf_TxAccess_r", 0), "StartPrachTest");
        }
        WcdmaPrachResult result{};
        Calls().VANTIX_WCDMA_NSFT_PRACH_FetchResult_r(id, &result);
        WcdmaNsftPrachBlock& block = m_results[i].prach;
        block.preambleDbm = result.preambleDbm;
        block.preBurstDbm = result.preBurstDbm;
        block.postBurstDbm = result.postBurstDbm;
        block.openLoopErrorDb = result.preambleDbm - *initial;
    }
}

void CWcdmaNsftClass::StartRssiTest() {
    TesterPreSettingSyncTest();
    SwitchAndConfigRxPort(kMainRxPath, kFirstSupportedBand);
    const int id = static_cast<int>(m_handleId);
    for (uint32_t i = 0; i < kWcdmaNsftCases; ++i) {
        if (!m_cases[i].present) {
            continue;
        }
        LogTemperature();
        const uint32_t band = CaseBand(i, "StartRssiTest");
        const bool withRxd =
            IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
        if (withRxd) {
            SwitchAndConfigRxPort(kDiversityRxPath, band);
        }
        TesterTestCaseSettingSyncTest(i, 0);
        for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
            if (!m_lnaModeEnabled[m]) {
                continue;
            }
            const double power = GetLnaModeDlPower(band, m);
            Calls().VANTIX_WCDMA_NSFT_ChangeCellPower_r(id, power);
            Log(m_handleId, "Cell power: %.3f (dB)", power);
            const CQUORCalLibTargetWcdmaRfStopHelper stop(m_handleId);
            MeasureRssi(i, band, m, withRxd);
        }
    }
    LogTemperature();
}

void CWcdmaNsftClass::MeasureRssi(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                                  bool withRxd) {
    WcdmaRssiRequest request{};
    request.valid = 1;
    request.uarfcn = m_cases[testCase].downlinkUarfcn;
    RetrieveTempIdx();
    request.temperatureIndex =
        GetRxGainLpmOffsetType() == kHpmScheme ? kHpmTemperatureIndex : m_rssiTemperatureIndex;
    const double gain = GetLnaModeRxdGain(bandIndex, lnaMode);
    Log(m_handleId, "Gain value: %.3f (dB)", gain);
    request.gainQuarterDb = static_cast<int16_t>(gain * 4.0);
    request.lnaMode = static_cast<uint8_t>(lnaMode);
    WcdmaNsftResultRecord& result = m_results[testCase];
    ReadRssi(request, withRxd, &result.mainRssiDbm[lnaMode], &result.diversityRssiDbm[lnaMode],
             "MeasureRssi");
    if (withRxd) {
        Log(m_handleId, "Main RSSI: %.3f, RxD RSSI: %.3f", result.mainRssiDbm[lnaMode],
            result.diversityRssiDbm[lnaMode]);
    } else {
        Log(m_handleId, "Main RSSI: %.3f", result.mainRssiDbm[lnaMode]);
    }
}

void CWcdmaNsftClass::MeasureRssiTwoPort(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                                         bool rxdCapable, bool mainPath, bool diversityPath) {
    if (!rxdCapable && !mainPath) {
        return;
    }
    WcdmaRssiRequest request{};
    request.valid = 1;
    request.uarfcn = m_cases[testCase].downlinkUarfcn;
    request.temperatureIndex = m_rssiTemperatureIndex;
    request.gainQuarterDb = static_cast<int16_t>(GetLnaModeRxdGain(bandIndex, lnaMode) * 4.0);
    request.lnaMode = static_cast<uint8_t>(lnaMode);
    double main = 0.0;
    double diversity = 0.0;
    ReadRssi(request, rxdCapable, &main, &diversity, "MeasureRssiTwoPort");
    WcdmaNsftResultRecord& result = m_results[testCase];
    if (rxdCapable && mainPath && diversityPath) {
        Log(m_handleId, "rxPath0Enb,rxPath1Enb");
        result.mainRssiDbm[lnaMode] = main;
        result.diversityRssiDbm[lnaMode] = diversity;
        Log(m_handleId, "Main RSSI: %.3f, RxD RSSI: %.3f", main, diversity);
    } else if (mainPath) {
        Log(m_handleId, "rxPath0Enb");
        result.mainRssiDbm[lnaMode] = main;
        Log(m_handleId, "Main RSSI: %.3f", main);
    } else if (diversityPath) {
        Log(m_handleId, "rxPath1Enb");
        result.diversityRssiDbm[lnaMode] = diversity;
        Log(m_handleId, "RxD RSSI: %.3f", diversity);
    }
}

void CWcdmaNsftClass::ReadRssi(const WcdmaRssiRequest& request, bool withRxd, double* mainDbm,
                               double* diversityDbm, const char* method) {
    const int id = static_cast<int>(m_handleId);
    const bool lowPower = CapabilityFlag(kWcdmaNsftLpmRssiItem);
    WcdmaLpmRssiRequest lpm{};
    lpm.request = request;
    bool valid = false;
    const char* command = nullptr;
    if (withRxd) {
        WcdmaRxDRssiConfirm confirm{};
        if (lowPower) {
            command = "QUOR_3Grf_Lpm_RxDRssi_r";
            Calls().QUOR_3Grf_Lpm_RxDRssi_r(id, kRssiTimeoutMs, &lpm, &confirm);
        } else {
            command = "QUOR_3Grf_RxDRssi_r";
            Calls().QUOR_3Grf_RxDRssi_r(id, kRssiTimeoutMs, &request, &confirm);
        }
        valid = confirm.ok != 0;
        *mainDbm = confirm.mainRssi / 4.0;
        *diversityDbm = confirm.diversityRssi / 4.0;
    } else {
        WcdmaRssiConfirm confirm{};
        if (lowPower) {
            command = "QUOR_3Grf_Lpm_Rssi_r";
            Calls().QUOR_3Grf_Lpm_Rssi_r(id, kRssiTimeoutMs, &lpm, &confirm);
        } else {
            command = "QUOR_3Grf_Rssi_r";
            Calls().QUOR_3Grf_Rssi_r(id, kRssiTimeoutMs, &request, &confirm);
        }
        valid = confirm.ok != 0;
        *mainDbm = confirm.mainRssi / 4.0;
        *diversityDbm = 0.0;
    }
    if (!valid) {
        Fail(4001, ErrorDetailCommand(command, 0), method);
    }
}

void CWcdmaNsftClass::Start2portRssiTest() {
    Log(m_handleId, "CWcdmaNsftClass::Start2portRssiTest()");
    if (!IsRxdCheckEnabled() || !IsRxPortBroadcastSupported(m_handleId)) {
        Log(m_handleId, "========== WCDMA NSFT RX Main Path Test Start ==========");
        StartRxTestFuction(true, false);
        Log(m_handleId, "========== WCDMA NSFT RX Main Path Test End ==========");
        if (IsRxdCheckEnabled()) {
            Log(m_handleId, "========== WCDMA NSFT RX Diversity Path Test Start ==========");
            StartRxTestFuction(false, true);
            Log(m_handleId, "========== WCDMA NSFT RX Diversity Path Test End ==========");
        }
        return;
    }
    Log(m_handleId, "========== WCDMA NSFT RX Both Paths Test Start ==========");
    StartRxTestFuction(true, true);
    Log(m_handleId, "========== WCDMA NSFT RX Both Paths Test End ==========");
}

void CWcdmaNsftClass::StartRxTestFuction(bool mainPath, bool diversityPath) {
    TesterPreSettingSyncTest();
    const int id = static_cast<int>(m_handleId);
    for (uint32_t i = 0; i < kWcdmaNsftCases; ++i) {
        if (!m_cases[i].present) {
            continue;
        }
        LogTemperature();
        const uint32_t band = CaseBand(i, "StartRxTestFuction");
        const bool rxdCapable =
            IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
        if (!mainPath) {
            if (!diversityPath) {
                continue;
            }
            if (!rxdCapable) {
                Log(m_handleId, "Bypass Band%d RxD", static_cast<int>(band + 1));
                continue;
            }
        }
        bool main = mainPath;
        bool diversity = diversityPath && rxdCapable;
        if (IsCarkitBypassed(band + 1, 1)) {
            main = false;
            Log(m_handleId, "Bypass RXM of band: %d", static_cast<int>(band + 1));
        }
        if (IsCarkitBypassed(band + 1, 2)) {
            diversity = false;
            Log(m_handleId, "Bypass RXD of band: %d", static_cast<int>(band + 1));
        }
        if (!main && !diversity) {
            continue;
        }
        if (main && diversity && IsRxPortBroadcastSupported(m_handleId)) {
            SwitchAndConfigMultipleRxPort(band);
        } else if (main) {
            SwitchAndConfigRxPort(kMainRxPath, band);
        } else {
            SwitchAndConfigRxPort(kDiversityRxPath, band);
        }
        MeasureSetting(false, kBerExpectedDbm);
        TesterTestCaseSettingSyncTest(i, 0);
        if (!main) {
            Calls(InstrumentFallback{RAT_INDEX_WCDMA, ITEM_INDEX_NSFT, 5011})
                .VANTIX_WCDMA_AGC_RXD_ChangeCellBand_r(id, band);
        }
        for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
            if (!m_lnaModeEnabled[m]) {
                continue;
            }
            Calls().VANTIX_WCDMA_NSFT_ChangeCellPower_r(id, GetLnaModeDlPower(band, m));
            Log(m_handleId, "Gain value: %.3f (dB)", GetLnaModeRxdGain(band, m));
            const CQUORCalLibTargetWcdmaRfStopHelper stop(m_handleId);
            MeasureRssiTwoPort(i, band, m, rxdCapable, main, diversity);
        }
        LogTemperature();
    }
    Calls().VANTIX_WCDMA_NSFT_RSSI_Setting_r(id);
}

void CWcdmaNsftClass::RetrieveTempIdx() {
    if (!CapabilityFlag(kWcdmaNsftTemperatureInfoItem)) {
        return;
    }
    Log(m_handleId, "CWcdmaNsftClass::RetrieveTempIdx()");
    WcdmaTemperatureInfoConfirm confirm{};
    Calls().QUOR_3Grf_GetTemperatureInfo_r(static_cast<int>(m_handleId), kTemperatureTimeoutMs,
                                           &confirm);
    Log(m_handleId, "CWcdmaNsftClass::SetCurrentTemperatureIndex() %d", confirm.temperatureIndex);
    m_rssiTemperatureIndex = static_cast<uint8_t>(confirm.temperatureIndex);
}

void CWcdmaNsftClass::LogTemperature() {
    TIniFile* cfg = m_owner->GetCfg();
    if (cfg == nullptr || cfg->ReadInteger("tweaks", "WCDMA Temperature Log", 0) != 1) {
        return;
    }
    CWcdmaTemperatureSensorClass sensor(m_owner, m_handleId, true);
    sensor.DerivedSampleTemperature();
}

}  // namespace QUORCalibrationLibrary
