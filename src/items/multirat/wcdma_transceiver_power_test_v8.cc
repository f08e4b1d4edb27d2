#include "items/multirat/wcdma_transceiver_power_test_v8.h"

#include <cstdio>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/guarded_step.h"
#include "items/base/wcdma/quor_cal_lib_target_wcdma_rf_stop_helper.h"
#include "items/base/wcdma/wcdma_tx_test_case_header.h"
#include "items/multirat/transceiver_power_tpc.h"
#include "items/multirat/wcdma_transceiver_power_config_rows.h"
#include "platform/quor_core_co_clock_records.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace rows = wcdma_transceiver_power_rows;

namespace {

constexpr unsigned int kDpchTimeoutMs = 10000;
constexpr uint32_t kAfterDpchMs = 100;
constexpr uint16_t kDpchAfcDac = 4500;

unsigned int BandNumber(const WcdmaTransceiverPowerTestCase& test) {
    return test.bandIndicator + 1u;
}

}  // namespace

CWcdmaTransceiverPowerTestV8Class::CWcdmaTransceiverPowerTestV8Class(IItemHandle* owner,
                                                                     uint32_t handleId)
    : ITransceiverPowerTestInterface(owner, handleId),
      IWcdmaInterface(owner, handleId, &m_errorStatus, false) {
    m_startBanner = "-------------- WCDMA Transceiver Power Test V8 start --------------";
    m_endBanner = "--------------- WCDMA Transceiver Power Test V8 end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10300);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10301);
    m_displayName = "[WCDMA Transceiver Power Test]";
    InitDefaultValue();
    m_reportManager.SetReportSection(m_displayName);
    // The rows go to the report file only.
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_reportManager.PrintReportTypeInformation();
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TRANSCEIVER_POWER_LIMIT_CALIBRATION,
                                 MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TRANSCEIVER_POWER_LIMIT_CALIBRATION,
                                MODE_INDEX_TRADITIONAL);
}

CWcdmaTransceiverPowerTestV8Class::~CWcdmaTransceiverPowerTestV8Class() = default;

void CWcdmaTransceiverPowerTestV8Class::InitDefaultValue() {
    m_testCases.clear();
}

void CWcdmaTransceiverPowerTestV8Class::ParseTransceiverPowerTestConfig() {
    RunGuardedStep(
        m_handleId,
        "QUORCalibrationLibrary::CWcdmaTransceiverPowerTestV8Class::"
        "ParseTransceiverPowerTestConfig",
        m_errorStatus, [this] {
            Log(m_handleId, "CWcdmaTransceiverPowerTestV8Class::ParseTransceiverPowerTestConfig()");
            // The band mask of [WCDMA Common] selects the cases that run.
            ParseWcdmaCalibrationConfig(m_handleId, m_owner->GetCfg());
            RunGuardedStep(
                m_handleId,
                "QUORCalibrationLibrary::CWcdmaTransceiverPowerTestV8Class::ParseTestCaseConfig",
                m_errorStatus, [this] { ParseTestCaseConfig(); });
        });
}

void CWcdmaTransceiverPowerTestV8Class::ParseTestCaseConfig() {
    InitDefaultValue();
    TIniFile* cfg = m_owner->GetCfg();
    for (int n = 1; n <= rows::kMaxTestCases; ++n) {
        char section[64];
        std::snprintf(section, sizeof section, rows::kCaseSection, n);
        if (cfg != nullptr && cfg->SectionExists(section)) {
            ParseTestCase(section, static_cast<uint16_t>(n - 1));
        }
    }
}

void CWcdmaTransceiverPowerTestV8Class::ParseTestCase(const std::string& section,
                                                      uint16_t caseIndex) {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    const char* s = section.c_str();
    WcdmaTransceiverPowerTestCase test;
    test.caseIndex = caseIndex;
    test.bandIndicator = static_cast<uint16_t>(reader.Integer(InSection(rows::kBandIndicator, s)));
    test.uplinkChannel = static_cast<uint16_t>(reader.Integer(InSection(rows::kUplinkChannel, s)));
    if (!IsBandSupported(m_handleId, test.bandIndicator, GetConfiguredBandMask())) {
        Log(m_handleId,
            "WCDMA Transceiver Power Test Case[%d]: Band[%d] is not supported, skip this case",
            caseIndex + 1, BandNumber(test));
        return;
    }
    Log(m_handleId, "WCDMA Transceiver Power Test Case[%d]: Band[%d]", caseIndex + 1,
        BandNumber(test));
    if (!IsValidUarfcn(test.bandIndicator, &test.uplinkChannel)) {
        LogError(m_handleId,
                 "WCDMA Transceiver Power Test Case: %d, Band Indicator(%d) and Uplink "
                 "Channel(%d) are not matched",
                 caseIndex + 1, test.bandIndicator, test.uplinkChannel);
        m_errorStatus.SetError(1002, ("Section:[" + section + "]").c_str());
        throw m_errorStatus;
    }
    // One more than the step index holds, so that a longer list is refused and never cut.
    const ConfigRow stepsRow = InSection(rows::kUplinkPower, s);
    test.powerSteps = reader.IntegerList(stepsRow, nullptr, rows::kMaxSteps + 1);
    if (test.powerSteps.size() > rows::kMaxSteps) {
        reader.Refuse(stepsRow, nullptr, reader.Raw(stepsRow, nullptr), "more than 255 steps");
    }
    test.tpcHigh = reader.Real(InSection(rows::kTpcHighRange, s));
    test.maxTpcHigh = reader.Real(InSection(rows::kMaxTpcHighRange, s));
    m_testCases.push_back(std::move(test));
}

void CWcdmaTransceiverPowerTestV8Class::StartTest() {
    RunGuardedStep(m_handleId,
                   "QUORCalibrationLibrary::CWcdmaTransceiverPowerTestV8Class::StartTest",
                   m_errorStatus, [this] { StartTxTest(); });
}

void CWcdmaTransceiverPowerTestV8Class::StartTxTest() {
    Log(m_handleId, "CWcdmaTransceiverPowerTestV7Class::StartTxTest()");
    m_owner->CheckIfUserTerminate();
    for (WcdmaTransceiverPowerTestCase& test : m_testCases) {
        if (IsCarkitBypassed(BandNumber(test), kTxPortType)) {
            Log(m_handleId, "Bypass Test case: %d, bandNo: %d", test.caseIndex + 1,
                BandNumber(test));
            continue;
        }
        StartTxTestByTestCase(test);
    }
}

void CWcdmaTransceiverPowerTestV8Class::StartTxTestByTestCase(WcdmaTransceiverPowerTestCase& test) {
    Log(m_handleId,
        "CWcdmaTransceiverPowerTestV7Class::StartTxTestByTestCase() TestCase:(%2u), "
        "Band:(Band%2u), UL Channel:(%7u)",
        test.caseIndex + 1u, BandNumber(test), static_cast<unsigned int>(test.uplinkChannel));
    for (size_t k = 0; k < test.powerSteps.size(); ++k) {
        StartTxTestByPowerStep(test, k);
    }
}

WcdmaTxDpchRequest CWcdmaTransceiverPowerTestV8Class::FillTxDpchRequest(
    const WcdmaTransceiverPowerTestCase& test, size_t step) {
    WcdmaTxDpchRequest request{};
    request.uarfcn = test.uplinkChannel;
    request.one = 1;
    // The V7 DPCH carries the target power in whole dBm where the older one has its TPC index.
    request.tpcIndex = static_cast<uint16_t>(test.powerSteps[step]);
    request.afcDac = kDpchAfcDac;
    request.eight = 8;
    request.fifteen = 15;
    request.band = static_cast<uint8_t>(BandNumber(test));
    request.reserved4[0] = 1;  // byte 24
    return request;
}

void CWcdmaTransceiverPowerTestV8Class::StartTxTestByPowerStep(WcdmaTransceiverPowerTestCase& test,
                                                               size_t step) {
    Log(m_handleId,
        "CWcdmaTransceiverPowerTestV8Class::StartTxTestByPowerStep() TestCase:(%2u), "
        "Band:(Band%2u), UL Freq:(%7u), Target Power:(%d)",
        test.caseIndex + 1u, BandNumber(test), static_cast<unsigned int>(test.uplinkChannel),
        test.powerSteps[step]);
    const CQUORCalLibTargetWcdmaRfStopHelper stop(m_handleId);
    ExecuteDutTxCmd(FillTxDpchRequest(test, step));
    PauseMilliseconds(kAfterDpchMs);
    test.tpcResults.push_back(ExecuteGetTpcInfoCmd());
}

void CWcdmaTransceiverPowerTestV8Class::ExecuteDutTxCmd(const WcdmaTxDpchRequest& request) {
    RunGuardedStep(
        m_handleId, "QUORCalibrationLibrary::CWcdmaTransceiverPowerTestV8Class::ExecuteDutTxCmd",
        m_errorStatus, [this, &request] {
            Log(m_handleId, "CWcdmaTransceiverPowerTestV8Class::ExecuteDutTxCmd()");
            WcdmaTxDpchV7Cnf confirm{};
            Calls().QUOR_3Grf_TxDpchV7_r(static_cast<int>(m_handleId), kDpchTimeoutMs, &request,
                                         &confirm);
            if (confirm.status == 0) {
                m_errorStatus.SetError(4001, "QUOR_3Grf_TxDpchV7_r() fail, cnf.ok != true");
                LogError(m_handleId, "%s", m_errorStatus.GetStatusText());
                throw m_errorStatus;
            }
        });
}

TpcInfoV2Cnf CWcdmaTransceiverPowerTestV8Class::ExecuteGetTpcInfoCmd() {
    static const std::string kName = std::string(
        "QUORCalibrationLibrary::CWcdmaTransceiverPowerTestV8Class::ExecuteGetTpcInfoCmd");
    return RunGuardedStep(m_handleId, kName.c_str(), m_errorStatus, [this] {
        Log(m_handleId, "%s(): [Section] Fetch TPC Info Start.", kName.c_str());
        const TpcInfoV2Cnf record = QueryTpcInfo2(Calls(), m_handleId, kTpcInfoRatWcdma);
        Log(m_handleId, "%s(): [Section] Fetch TPC Info Done.", kName.c_str());
        return record;
    });
}

void CWcdmaTransceiverPowerTestV8Class::StartCheck() {
    Log(m_handleId, "CWcdmaTransceiverPowerTestV8Class::StartCheck()");
    m_owner->AddReportLine(GetDisplayName(), "WCDMA Transceiver Power Test Result");
    if (StartTxCheck()) {
        Log(m_handleId,
            "CWcdmaTransceiverPowerTestV8Class::StartCheck() done, please check csv file");
        m_errorStatus.SetError(4000, "Transceiver Power check fail, please check csv file");
        throw m_errorStatus;
    }
}

bool CWcdmaTransceiverPowerTestV8Class::StartTxCheck() {
    Log(m_handleId, "CWcdmaTransceiverPowerTestV8Class::StartTxCheck()");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "WCDMA");
    bool fail = false;
    for (const WcdmaTransceiverPowerTestCase& test : m_testCases) {
        WriteTxTestCaseHeader(m_reportManager, m_handleId,
                              {test.caseIndex, test.bandIndicator, test.uplinkChannel});
        fail = CheckTxTestCase(test) || fail;
    }
    return fail;
}

bool CWcdmaTransceiverPowerTestV8Class::CheckTxTestCase(const WcdmaTransceiverPowerTestCase& test) {
    m_reportManager.SetProperty(1, static_cast<unsigned int>(test.caseIndex + 1u));
    m_reportManager.SetProperty(2, BandNumber(test));
    m_reportManager.SetProperty(5, static_cast<unsigned int>(test.uplinkChannel));
    if (test.tpcResults.empty()) {
        // A skipped case has no records to judge; it is neither a pass nor a failure.
        Log(m_handleId, "Test Case, %u, Band, %u, not tested", test.caseIndex + 1u,
            BandNumber(test));
        return false;
    }
    bool fail = false;
    // Only the steps the scan kept: a step the scan did not reach has no record.
    for (size_t k = 0; k < test.tpcResults.size(); ++k) {
        m_reportManager.SetProperty(23, static_cast<unsigned int>(k));
        m_reportManager.SetProperty(22, static_cast<int>(test.powerSteps[k]));
        if (CheckTxPowerStep(test, k)) {
            LogError(m_handleId, "Test Case, %u, Band, %u, Power Step, %u Check FAIL",
                     test.caseIndex + 1u, BandNumber(test), static_cast<unsigned int>(k));
            fail = true;
        }
        m_reportManager.RemoveProperty(22);
        m_reportManager.RemoveProperty(23);
    }
    return fail;
}

bool CWcdmaTransceiverPowerTestV8Class::CheckTxPowerStep(const WcdmaTransceiverPowerTestCase& test,
                                                         size_t step) {
    const TpcInfoV2Cnf& r = test.tpcResults[step];
    m_reportManager.ReportValue("TempIndex", "--", r.temperatureIndex);
    m_reportManager.ReportValue("TempCelsiusDegree", "C", r.temperatureC);
    m_reportManager.ReportValue("TargetPower", "dBm", r.targetPower / 32.0);
    m_reportManager.ReportValue("AntennaOutputPower", "dBm", r.antennaOutputPower / 32.0);
    const bool pass1 = m_reportManager.CheckUpperAndReport(
        "Transceiver-OutputPower", "dBm", r.transceiverOutputPower / 32.0, test.tpcHigh);
    const bool pass2 = m_reportManager.CheckUpperAndReport(
        "Max-Transceiver-OutputPower", "dBm", r.maxTransceiverOutputPower / 32.0, test.maxTpcHigh);
    if (TransceiverAboveMaximum(r) || !pass1 || !pass2) {
        LogError(m_handleId, "Band, %u, power step, %u, check transceiver power range fail...",
                 BandNumber(test), static_cast<unsigned int>(step));
        return true;
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
