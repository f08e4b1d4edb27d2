#include "nsft/nr/nr_srs_v7_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/nr/quor_cal_lib_target_nr_rf_stop_helper.h"
#include "nsft/nr/nr_nsft_delegator_rows.h"
#include "nsft/nr/nr_srs_v7_rows.h"

namespace QUORCalibrationLibrary {

namespace rows = nr_srs_v7_rows;

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CNrSrsTestV7Class::";
constexpr unsigned int kCommandTimeoutMs = 10000;
constexpr uint32_t kNrRatIndex = 1;
constexpr uint16_t kNrTasRatCode = 0x40;
constexpr int8_t kSinglePortCarkit = 1;
constexpr auto kSrsStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7200);
constexpr auto kSrsDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7201);

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

template <typename... Args>
std::string Printed(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

int8_t RoundedByte(double value) {
    return static_cast<int8_t>(std::lround(value));
}

}  // namespace

CNrSrsTestV7Class::CNrSrsTestV7Class(IItemHandle* owner, uint32_t handleId,
                                     bool constructVirtualBases)
    : CNrNsftBasicClass<NrSrsTestCase>(owner, handleId),
      m_capability(owner, kNrRatIndex),
      m_nrUtility(constructVirtualBases) {
    m_startBanner = "-------------- NR SRS Test V7 start --------------";
    m_endBanner = "--------------- NR SRS Test V7 end ---------------";
    m_startStatusCode = kSrsStart;
    m_endStatusCode = kSrsDone;
    m_displayName = "[NR SRS Test]";
    InitMember();
    m_rxRouteTable.assign(kMmrfBandPositions, MmrfCompensationRouteEntry{});
    m_carkitMapping = std::make_unique<CMmrfCarkitMappingHandleClass>(owner, RAT_INDEX_NR);
    m_errorStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_TAS_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_TAS_NSFT, MODE_INDEX_TRADITIONAL);
    m_reportManager.SetReportSection(m_displayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
}

CNrSrsTestV7Class::~CNrSrsTestV7Class() = default;

void CNrSrsTestV7Class::InitMember() {
    ClearTestData();
    m_multiPort = m_owner != nullptr && m_owner->GetStartConfig().NR_NSFT_MULTIPORT() != 0;
    m_tasVerifyList.clear();
    m_supportedBands.clear();
    m_syncFreePusch = false;
}

void CNrSrsTestV7Class::Fail(const char* method, int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", Qualified(method).c_str(), m_errorStatus.GetStatusText());
    throw CQuorErrorStatus(m_errorStatus);
}

// ---- configuration ----

void CNrSrsTestV7Class::ParseNsftConfig() {
    Log(m_handleId, "CNrSrsTestV7Class::ParseNsftConfig()");
    m_supportedBands.clear();
    if (const MmrfRfCapabilityTables* tables = m_capability.GetRfCapabilityTables()) {
        for (const MmrfBandRecord& record : tables->bands) {
            m_supportedBands.push_back(record.band);
        }
    }
    ParseCommonConfig();
    ParseTestCaseConfig();
    m_bypassedCarkits = m_carkitMapping->GetMappingTable();
    if (m_syncFreePusch) {
        // The bands to leave out come from the Rx routes' car kits, so the route table is
        // read first.
        GetTrxRouteInfoForRxRoute();
        QueryDutSfftTxSyncInfo();
        Log(m_handleId, "%s run in sync free mode.",
            "QUORCalibrationLibrary::CNrSrsTestV7Class::ParseNsftConfig");
    }
}

void CNrSrsTestV7Class::ParseCommonConfig() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    m_dlSyncPowerDbm = reader.Real(nr_nsft_delegator_rows::kDlSyncPower);
    const bool wanted = reader.Flag(rows::kSyncFreePusch);
    m_syncFreePusch = wanted && m_capability.IsSyncFreeTestSupported();
    if (wanted && !m_syncFreePusch) {
        LogError(m_handleId,
                 "%s DUT doesn't support sync free test. this setting: 'SyncFree PUSCH', will be "
                 "disabled.",
                 "QUORCalibrationLibrary::CNrSrsTestV7Class::ParseCommonConfig");
    }
}

void CNrSrsTestV7Class::ParseTestCaseConfig() {
    m_testCases.clear();
    TIniFile* cfg = m_owner->GetCfg();
    for (int index = 0; index < rows::kMaxTestCases; ++index) {
        const std::string section = Printed(rows::kTestCaseSection, index + 1);
        if (cfg != nullptr && cfg->SectionExists(section.c_str())) {
            ParseTestCaseConfigByCaseIndex(section.c_str(), static_cast<uint16_t>(index));
        }
    }
}

void CNrSrsTestV7Class::ParseTestCaseConfigByCaseIndex(const char* section, uint16_t index) {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    const auto row = [section](const ConfigRow& r) { return InSection(r, section); };
    const std::string bandText = reader.Text(row(rows::kBand));
    const uint16_t band = static_cast<uint16_t>(
        bandText.size() > 1 ? std::strtoul(bandText.c_str() + 1, nullptr, 10) : 0);
    if (std::find(m_supportedBands.begin(), m_supportedBands.end(), band) ==
        m_supportedBands.end()) {
        Log(m_handleId, "NR SRS NSFT Test Case[%d]: Band[%d] is not supported, skip this case",
            index + 1, band);
        return;
    }
    Log(m_handleId, "NR SRS NSFT Test Case[%d]: Band[%d]", index + 1, band);

    NrSrsTestCase testCase;
    testCase.band = band;
    testCase.caseIndex = static_cast<uint8_t>(index);
    testCase.ulFrequencyKhz = static_cast<uint32_t>(reader.Integer(row(rows::kUplinkKhz)));
    if (!m_nrUtility.IsUplinkFrequencyValid(m_handleId, band, testCase.ulFrequencyKhz / 1000.0)) {
        Fail(
            "ParseTestCaseConfigByCaseIndex", 1002,
            ErrorDetailSectionKeywordValue(section, rows::kUplinkKhz.key, testCase.ulFrequencyKhz));
    }
    testCase.dlFrequencyKhz = static_cast<uint32_t>(reader.Integer(row(rows::kDownlinkKhz)));
    testCase.bandwidthMhz = static_cast<uint8_t>(reader.Integer(row(rows::kBandwidth)));
    testCase.powerDbm = RoundedByte(reader.Real(row(rows::kUplinkPower)));
    testCase.mcs = static_cast<uint8_t>(reader.Integer(row(rows::kMcs)));
    testCase.scsKhz = static_cast<uint16_t>(reader.Integer(row(rows::kScs)));
    testCase.dlPowerDbm = RoundedByte(reader.Real(row(rows::kDownlinkPower)));
    testCase.maxTxPowerDbm = reader.Real(row(rows::kMaxTxPower));
    testCase.minTxPowerDbm = reader.Real(row(rows::kMinTxPower));
    testCase.maxRxRssiDbm = reader.Real(row(rows::kMaxRxRssi));
    testCase.minRxRssiDbm = reader.Real(row(rows::kMinRxRssi));

    const uint32_t maxRbs = CNrUtilityClass::GetMaxRbCount(
        m_handleId, testCase.bandwidthMhz,
        static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(testCase.scsKhz)));
    const auto requestedOffset = static_cast<uint16_t>(reader.Integer(row(rows::kRbOffset)));
    const auto requestedLength = static_cast<uint16_t>(reader.Integer(row(rows::kRbLength)));
    const SrsAllocation allocation = ClampSrsAllocation(requestedOffset, requestedLength, maxRbs);
    if (allocation.offsetChanged) {
        Log(m_handleId, "Uplink RB Offset(%u) changed to be %u(0 ~ %u)", requestedOffset,
            allocation.rbOffset, allocation.rbOffset);
    }
    if (allocation.lengthChanged) {
        Log(m_handleId, "Uplink RB Length(%u) changed to be %u(0 ~ %u)", requestedLength,
            allocation.rbLength, allocation.rbLength);
    }
    testCase.rbOffset = allocation.rbOffset;
    testCase.rbLength = allocation.rbLength;
    m_testCases.push_back(testCase);
}

void CNrSrsTestV7Class::GetTrxRouteInfoForRxRoute() {
    m_rxRouteTable.assign(kMmrfBandPositions, MmrfCompensationRouteEntry{});
    if (!m_capability.GetCompensationRouteListV7(1, &m_rxRouteTable)) {
        Fail("GetTrxRouteInfoForRxRoute", 4005, "Get Rx test path table failed");
    }
}

void CNrSrsTestV7Class::QueryDutSfftTxSyncInfo() {
    Log(m_handleId, "%s ", "QUORCalibrationLibrary::CNrSrsTestV7Class::QueryDutSfftTxSyncInfo");
    std::vector<uint32_t> leftOut;
    for (const MmrfCompensationRouteEntry& entry : m_rxRouteTable) {
        if (entry.routes.empty()) {
            continue;
        }
        const uint8_t carkit = m_carkitMapping->GetRxmCarkitByIndex(entry.routes.front());
        if (m_bypassedCarkits.count(carkit) != 0 && leftOut.size() < kNrSfftSyncEntries) {
            leftOut.push_back(entry.band);
            Log(m_handleId, "bypass band:%d on carkit:%d.", entry.band, carkit);
        }
    }
    const uint32_t count = static_cast<uint32_t>(leftOut.size());
    leftOut.push_back(kNrSfftSyncListEnd);
    auto confirm = std::make_unique<NrSfftSyncConfirm>();
    std::memset(confirm.get(), 0, sizeof *confirm);
    Calls().QUOR_MMRf_GetSfftSyncDlFreq_r(static_cast<int>(m_handleId), kCommandTimeoutMs, 1, count,
                                          leftOut.data(), confirm.get());
    m_sfftSyncMap.clear();
    for (size_t i = 0; i < confirm->count && i < kNrSfftSyncEntries; ++i) {
        const NrSfftSyncEntry& entry = confirm->entries[i];
        m_sfftSyncMap[entry.ulBand] = {entry.dlBand, entry.dlFrequencyKhz};
        Log(m_handleId, "UL band: %d -> DL band :%d, frequency: %d", entry.ulBand, entry.dlBand,
            static_cast<int>(entry.dlFrequencyKhz));
    }
}

// ---- test ----

void CNrSrsTestV7Class::StartTest() {
    try {
        RunTest();
    } catch (const CQuorErrorStatus&) {
        ReleaseTasStateQuietly();
        throw;
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE&) {
        ReleaseTasStateQuietly();
        throw;
    } catch (...) {
        ReleaseTasStateQuietly();
        m_errorStatus.SetError(3000, "QUORCalibrationLibrary::CNrSrsTestV7Class::StartTest");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CNrSrsTestV7Class::RunTest() {
    Log(m_handleId, "========== SRS TX Test Start ==========");
    // Each attempt starts from the phone's list as it is now; what an earlier attempt tested
    // or measured is not carried into this one.
    m_tasVerifyList.clear();
    for (NrSrsTestCase& testCase : m_testCases) {
        testCase.verifyIndexes.clear();
        testCase.results.clear();
    }
    GetTasVerifyInfo();
    GetTrxRouteInfoForRxRoute();
    StartTxTest();
    ForceTasState(0, 0, 0);
    Log(m_handleId, "========== SRS TX Test End ==========");
}

void CNrSrsTestV7Class::GetTasVerifyInfo() {
    auto confirm = std::make_unique<NrTasVerifyListConfirm>();
    std::memset(confirm.get(), 0, sizeof *confirm);
    Calls().QUOR_MMRf_QueryTasVerifyList_V7_r(static_cast<int>(m_handleId), kCommandTimeoutMs,
                                              confirm.get());
    // The record holds 500 entries; a larger count would read past it.
    if (confirm->count > kNrTasVerifyEntries) {
        Fail("GetTasVerifyInfo", 4005,
             Printed("TAS verify list count(%u) is more than %u", confirm->count,
                     static_cast<unsigned>(kNrTasVerifyEntries)));
    }
    for (uint16_t i = 0; i < confirm->count; ++i) {
        const NrTasVerifyEntry& entry = confirm->entries[i];
        if (!AppendUniqueVerifyEntry(m_tasVerifyList, entry)) {
            Log(m_handleId, "Bypass duplicate TX route and carkit");
            continue;
        }
        Log(m_handleId, "Band(%d), TxRoute(%d), TxCarkit(%d), TxTasState(%d), RxTasState(%d)",
            entry.band, entry.txRoute, entry.txCarkit, entry.txTasState, entry.rxTasState);
    }
    for (NrSrsTestCase& testCase : m_testCases) {
        testCase.verifyIndexes = VerifyIndexesOfBand(m_tasVerifyList, testCase.band);
    }
}

void CNrSrsTestV7Class::StartTxTest() {
    Log(m_handleId, "CNrSrsTestV7Class::StartTxTest()");
    m_owner->CheckIfUserTerminate();
    for (NrSrsTestCase& testCase : m_testCases) {
        if (!m_multiPort) {
            Log(m_handleId, "CNrSrsTestV7Class::ConfigDefaultRfPort()");
            RfPortHandle().SwitchTxPortAndConfigCableLoss(testCase.band, kSinglePortCarkit, 1, 1);
            RfPortHandle().SwitchRxPortAndConfigCableLoss(testCase.band, kSinglePortCarkit, 1, 1,
                                                          false);
        }
        TesterTxPreSetting(testCase.bandwidthMhz);
        StartTxTestByTestCase(testCase);
    }
}

void CNrSrsTestV7Class::TesterTxPreSetting(uint8_t bandwidthMhz) {
    Log(m_handleId, "CNrSrsTestV7Class::TesterTxPreSetting()");
    const NrTradNsftPreSetting setting{1, 0, bandwidthMhz, 0, 0, 2};
    try {
        Calls().VANTIX_NR_TRAD_NSFT_PreSetting_r(static_cast<int>(m_handleId), &setting);
    } catch (...) {
        Fail("TesterTxPreSetting", 5009, "VANTIX_NR_TRAD_NSFT_PreSetting_r");
    }
}

void CNrSrsTestV7Class::StartTxTestByTestCase(NrSrsTestCase& testCase) {
    Log(m_handleId,
        "CNrSrsTestV7Class::StartTxTestByTestCase() TestCase:(%2u), Band:(n%2u), UL Freq:(%7u)",
        testCase.caseIndex + 1u, testCase.band, testCase.ulFrequencyKhz);
    for (uint32_t verifyIndex : testCase.verifyIndexes) {
        StartTxTestByRoute(testCase, verifyIndex);
    }
}

void CNrSrsTestV7Class::StartTxTestByRoute(NrSrsTestCase& testCase, uint32_t verifyIndex) {
    CQUORCalLibTargetNrRfStopHelper stopRf(m_handleId);
    m_owner->CheckIfUserTerminate();
    const NrTasVerifyEntry entry = m_tasVerifyList.at(verifyIndex);
    if (IsSrsRouteBypassed(entry)) {
        return;
    }
    const SrsSyncPath path = SrsEntryConnection(m_multiPort, m_bypassedCarkits, entry);
    const uint8_t rxCarkit = path == SrsSyncPath::kMain ? entry.rxmCarkit : entry.rxdCarkit;
    Log(m_handleId,
        "CNrSrsTestV7Class::StartTxTestByRoute() TestCase:(%2u), Band:(n%2u), UL Freq:(%7u), "
        "Target Power:(%d), Route:(%2u), Carkit:(%d), TxTasState:(%d), RxTasState:(%d), "
        "RxSyncRoute:(%d), rxSyncCarkit:(%d)",
        testCase.caseIndex + 1u, testCase.band, testCase.ulFrequencyKhz, testCase.powerDbm,
        static_cast<unsigned>(entry.txRoute), entry.txCarkit, entry.txTasState, entry.rxTasState,
        entry.rxSyncRoute, rxCarkit);
    SwitchTxPortByCarkit(entry.band, entry.txCarkit);
    SwitchRxPortByCarkit(entry.band, rxCarkit);

    const NrPuschDlFrequencyRequest dlRequest{testCase.band, {}, testCase.ulFrequencyKhz, 1, 0,
                                              entry.txRoute};
    const NrTradNsftTxMeasure setup =
        FillSrsInstTxParams(testCase, QueryDownlinkFreq(dlRequest), m_dlSyncPowerDbm);
    Calls().VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(static_cast<int>(m_handleId), &setup);

    ForceTasState(1, entry.txTasState, entry.rxTasState);

    // The phone takes the channel bandwidth in kHz at the spacing (15 or 30 kHz; another
    // spacing leaves 0).
    const uint32_t channelKhz =
        setup.ulSpacing == 0
            ? CNrUtilityClass::Get15KhzRbBandwidth(m_handleId, testCase.bandwidthMhz)
        : setup.ulSpacing == 1
            ? CNrUtilityClass::Get30KhzRbBandwidth(m_handleId, testCase.bandwidthMhz)
            : 0;
    const NrPuschNsftRequest request =
        FillSrsDutTxParams(testCase, entry.txRoute, m_syncFreePusch, channelKhz);
    ExecuteDutTxCmd(request);

    NrNsftTxStepReport report{};
    Calls().VANTIX_NR_TRAD_NSFT_FetchTxResult_r(static_cast<int>(m_handleId), &setup, &report);
    testCase.results.push_back({verifyIndex, report.txPowerDbm});
}

bool CNrSrsTestV7Class::IsSrsRouteBypassed(const NrTasVerifyEntry& entry) {
    const SrsSyncPath path = SrsEntryConnection(m_multiPort, m_bypassedCarkits, entry);
    if (path == SrsSyncPath::kBypassTx) {
        Log(m_handleId, "Bypass SRS TX route bandNo: %d, TX CompRoute: %d, TX Carkit: %d",
            entry.band, entry.txRoute, entry.txCarkit);
        return true;
    }
    if (path == SrsSyncPath::kBypassRx) {
        Log(m_handleId,
            "Bypass SRS TX route bandNo: %d, TX CompRoute: %d, RXM Carkit: %d, RXD Carkit: %d",
            entry.band, entry.txRoute, entry.rxmCarkit, entry.rxdCarkit);
        return true;
    }
    return false;
}

void CNrSrsTestV7Class::ExecuteDutTxCmd(const NrPuschNsftRequest& request) {
    Log(m_handleId, "CNrSrsTestV7Class::ExecuteDutTxCmd()");
    NrTxPuschV7Req raw{};
    static_assert(sizeof raw == sizeof request, "the PUSCH request is one 96-byte record");
    std::memcpy(&raw, &request, sizeof raw);
    unsigned int syncStatus = 0;
    Calls().QUOR_NRf_TxPusch_V7_r(static_cast<int>(m_handleId), kCommandTimeoutMs, &raw,
                                  &syncStatus);
}

void CNrSrsTestV7Class::SwitchTxPortByCarkit(uint16_t band, uint8_t carkit) {
    if (m_multiPort) {
        if (carkit < kSrsCarkitLimit) {
            RfPortHandle().SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(carkit), 1, 1);
        } else {
            LogError(m_handleId,
                     "CNrSrsTestV7Class::SwitchTxPortByCarkit() txCarkit:(%u) is invalid ", carkit);
        }
        return;
    }
    if (!RfPortHandle().IsCarkitMode()) {
        RfPortHandle().ConfigCableLossByBand(band, RF_PORT_TYPE_TX, 1, 1);
    } else {
        RfPortHandle().ConfigCableLossByCarkit(static_cast<int8_t>(carkit), RF_PORT_TYPE_TX, false);
    }
}

void CNrSrsTestV7Class::SwitchRxPortByCarkit(uint16_t band, uint8_t carkit) {
    if (!m_multiPort) {
        return;
    }
    if (carkit >= kSrsCarkitLimit) {
        Log(m_handleId, "CNrSrsTestV7Class::SwitchRxPortByCarkit() rxCarkit:(%u) is invalid ",
            carkit);
        return;
    }
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(carkit), 1, 1, false);
}

uint32_t CNrSrsTestV7Class::QueryDownlinkFreq(const NrPuschDlFrequencyRequest& request) {
    if (!m_syncFreePusch) {
        NrPuschDlFrequencyConfirm confirm{};
        Calls().QUOR_NRf_GetPuschTxDLFreq_V7_r(static_cast<int>(m_handleId), kCommandTimeoutMs,
                                               &request, &confirm);
        return confirm.dlFrequencyKhz;
    }
    const auto found = m_sfftSyncMap.find(request.band);
    if (found == m_sfftSyncMap.end()) {
        Fail("QueryDownlinkFreq", 4005,
             Printed("Info not found in SFFT downlink sync frequency map, band: %u",
                     static_cast<unsigned>(request.band)));
    }
    return found->second.dlFrequencyKhz;
}

void CNrSrsTestV7Class::ForceTasState(uint8_t forceEnable, uint8_t txState, uint8_t rxState) {
    Log(m_handleId,
        "CNrSrsTestV7Class::ForceTasState() forceEnable(%d), TxTasState:(%d), RxTasState:(%d)",
        forceEnable, txState, rxState);
    const QUOR_FORCE_TAS_STATE_REQ request{kNrTasRatCode, forceEnable, txState, rxState, {}};
    QUOR_FORCE_TAS_STATE_CNF confirm{};
    Calls().QUOR_MMRf_ForceTasState_V7_r(static_cast<int>(m_handleId), kCommandTimeoutMs, &request,
                                         &confirm);
}

void CNrSrsTestV7Class::ReleaseTasStateQuietly() {
    const CQuorErrorStatus first(m_errorStatus);
    try {
        ForceTasState(0, 0, 0);
    } catch (...) {
        LogError(m_handleId, "%s() the TAS state release failed as well",
                 "QUORCalibrationLibrary::CNrSrsTestV7Class::StartTest");
    }
    m_errorStatus = first;
}

// ---- check ----

void CNrSrsTestV7Class::StartCheck() {
    Log(m_handleId, "CNrSrsTestV7Class::StartCheck()");
    m_owner->AddReportLine(m_displayName, "NR SRS Test Result");
    if (StartTxCheck()) {
        m_errorStatus.SetError(4000, "");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

bool CNrSrsTestV7Class::StartTxCheck() {
    Log(m_handleId, "CNrSrsTestV7Class::StartTxCheck()");
    bool failed = false;
    for (const NrSrsTestCase& testCase : m_testCases) {
        const std::string header = Printed(
            "[TX Test Case %u], Band, %u, Uplink Frequency(KHz), %u, Bandwidth(MHz), %u, MCS, "
            "%u, SCS, %u, RB Offset, %u, RB Length, %u",
            testCase.caseIndex + 1u, static_cast<unsigned>(testCase.band), testCase.ulFrequencyKhz,
            static_cast<unsigned>(testCase.bandwidthMhz), static_cast<unsigned>(testCase.mcs),
            static_cast<unsigned>(testCase.scsKhz), static_cast<unsigned>(testCase.rbOffset),
            static_cast<unsigned>(testCase.rbLength));
        m_owner->AddReportLine(m_displayName, header);
        Log(m_handleId, "%s", header.c_str());
        for (const NrSrsResult& result : testCase.results) {
            const NrTasVerifyEntry& entry = m_tasVerifyList.at(result.verifyIndex);
            const std::string route = Printed(
                "Tx Route, %u, CarKit, %u, Tx TAS State, %u, Rx TAS State, %u",
                static_cast<unsigned>(entry.txRoute), static_cast<unsigned>(entry.txCarkit),
                static_cast<unsigned>(entry.txTasState), static_cast<unsigned>(entry.rxTasState));
            m_owner->AddReportLine(m_displayName, route);
            if (!m_reportManager.CheckAndReport("TxPower", "dBm", result.txPowerDbm,
                                                testCase.maxTxPowerDbm, testCase.minTxPowerDbm)) {
                failed = true;
                LogError(m_handleId, "%s, TX Power, %.3f, MAX, %.3f, MIN, %.3f, FAIL",
                         route.c_str(), result.txPowerDbm, testCase.maxTxPowerDbm,
                         testCase.minTxPowerDbm);
            }
        }
    }
    return failed;
}

}  // namespace QUORCalibrationLibrary
