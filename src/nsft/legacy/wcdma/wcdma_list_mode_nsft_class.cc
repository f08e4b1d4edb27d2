#include "nsft/legacy/wcdma/wcdma_list_mode_nsft_class.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/error_detail.h"
#include "nsft/legacy/wcdma/wcdma_nsft_config_rows.h"
#include "nsft/legacy/wcdma/wcdma_nsft_rules.h"

namespace QUORCalibrationLibrary {

namespace rows = wcdma_nsft_rows;

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CWcdmaListModeNsftClass::";
constexpr char kListCommon[] = "WCDMA List Mode NSFT Common Settings";
constexpr uint32_t kDefaultMaxFrequencies = 5;
constexpr uint16_t kTestMask = 70;  // bits 1, 2 and 6
constexpr uint16_t kAfcDac = 4464;
constexpr uint32_t kMainRxPath = 1;
constexpr uint32_t kDiversityRxPath = 2;
// The capability word whose value also picks the newer receiver generations: such phones
// report RSSI in 1/32 dB, the others in 1/4 dB.
constexpr uint32_t kRssiGenerationItem = 17;
// Calibration item 9 with its two low bits cleared reads 4 when the confirm's diversity RSSI
// is measured.
constexpr uint32_t kDiversityRssiItem = 9;
constexpr uint32_t kDiversityRssiValue = 4;
// The ports one broadcast opens.
constexpr size_t kMaxBroadcastPorts = 8;
// The step powers a list segment block carries.
constexpr size_t kListIlpcSteps = kWcdmaListIlpcSteps;

// Positions in the instrument's specific-settings record.
constexpr size_t kCtfcAt = 2, kDpcchAt = 16, kDpdchAt = 17, kSequenceAt = 18, kTesterValueAt = 48,
                 kMaxFrequenciesAt = 64;

constexpr ConfigRow kListBypassIlpc{kListCommon,
                                    "List Mode Bypass ILPC Check",
                                    ConfigKind::kText,
                                    "",
                                    0,
                                    0,
                                    "N",
                                    "the ILPC check is left out unless the value holds an N"};
constexpr ConfigRow kListPower[kWcdmaNsftLnaModes] = {
    rows::Int(kListCommon, "List Mode DL power H", INT_MIN, INT_MAX, "-30",
              "the list's cell power of the high LNA mode (dBm)"),
    rows::Int(kListCommon, "List Mode DL power M", INT_MIN, INT_MAX, "-50",
              "the list's cell power of the mid LNA mode (dBm)"),
    rows::Int(kListCommon, "List Mode DL power L", INT_MIN, INT_MAX, "-70",
              "the list's cell power of the low LNA mode (dBm)"),
};

template <typename T>
T At(const unsigned char* record, size_t at) {
    T value{};
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

}  // namespace

WcdmaListSpecificSettings ReadWcdmaListSpecificSettings(const unsigned char* record) {
    WcdmaListSpecificSettings s;
    std::memcpy(s.ctfc, record + kCtfcAt, sizeof s.ctfc);
    s.dpcchPower = record[kDpcchAt];
    s.dpdchPower = record[kDpdchAt];
    const unsigned char* src = record + kSequenceAt;
    uint8_t* dst = s.sequence;
    // The instrument's TFCI (the word at 6) became the test's when the record was read.
    // The sequence settings' own layout of the record's bytes 18 to 47; the gaps stay zero.
    std::memcpy(dst + 0, src + 0, 2);
    std::memcpy(dst + 2, src + 2, 3);
    std::memcpy(dst + 6, src + 6, 2);
    std::memcpy(dst + 8, src + 8, 6);
    std::memcpy(dst + 14, src + 14, 3);
    std::memcpy(dst + 18, src + 18, 2);
    dst[20] = src[20];
    std::memcpy(dst + 24, src + 24, 2);
    std::memcpy(dst + 28, src + 28, 2);
    s.testerValue[0] = At<double>(record, kTesterValueAt);
    s.testerValue[1] = At<double>(record, kTesterValueAt + 8);
    s.maxFrequencies = At<uint16_t>(record, kMaxFrequenciesAt);
    return s;
}

void NormalizeWcdmaListSequence(uint8_t* sequence) {
    if (sequence[20] == 0) {
        sequence[20] = 10;
    }
    uint16_t word24 = 0;
    std::memcpy(&word24, sequence + 24, 2);
    if (word24 == 0) {
        word24 = 2;
        std::memcpy(sequence + 24, &word24, 2);
    }
    std::memset(sequence + 22, 0, 2);
    std::memset(sequence + 26, 0, 2);
}

void TranslateWcdmaListDutFrequency(const WcdmaListDutConfirm& confirm, size_t j,
                                    double rssiUnitsPerDb, bool withDiversity,
                                    WcdmaNsftResultRecord* record) {
    for (size_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
        record->mainRssiDbm[m] = confirm.mainRssi[j][m] / rssiUnitsPerDb;
        if (withDiversity) {
            record->diversityRssiDbm[m] = confirm.diversityRssi[j][m] / rssiUnitsPerDb;
        }
    }
    // The counts are unsigned on the wire: read signed, a count above 32,767 would turn the
    // BER negative and pass.
    const auto bits = static_cast<uint16_t>(confirm.bits[j].value);
    const auto errors = static_cast<uint16_t>(confirm.errorBits[j].value);
    record->berPct = bits == 0 ? 100.0 : errors * 100.0 / bits;
}

void TranslateWcdmaListTesterFrequency(const WcdmaListResultArea& area, size_t j,
                                       WcdmaNsftResultRecord* record) {
    WcdmaNsftMaxPowerResult& block = record->maxPower;
    block.maxPowerDbm = area.maxPowerDbm[j];
    const WcdmaListSemBlock& sem = area.sem[j];
    block.semPassed = sem.status == 0 ? 1 : 0;
    for (size_t m = 0; m < 4; ++m) {
        block.semMarginDb[m] =
            std::min(std::fabs(sem.lowerMarginDb[m]), std::fabs(sem.upperMarginDb[m]));
        block.aclrDb[m] = area.spectrum[j].aclrDb[m];
    }
    block.obwMHz = area.spectrum[j].obwMHz;
    const WcdmaListModulationBlock& modulation = area.modulation[j];
    block.evmPct = modulation.evmPct;
    block.frequencyErrorHz = modulation.frequencyErrorHz;
    block.originOffsetDb = modulation.originOffsetDb;
    block.pcdeDb = modulation.pcdeDb;
    record->minPowerDbm = area.minPowerDbm[j];
    // Segments E and F: the frequency's first two blocks. Their status is 0 for a pass, the
    // record's flag non-zero for one.
    for (size_t k = 0; k < 2; ++k) {
        size_t offset = 0;
        if (!WcdmaListIlpcOffset(j, k, &offset)) {
            continue;
        }
        WcdmaListIlpcSegment segment;
        std::memcpy(&segment, area.ilpc + offset, sizeof segment);
        WcdmaNsftIlpcSegment& own = record->ilpc[k];
        own.passed = segment.status == 0 ? 1 : 0;
        own.powerCount = static_cast<uint32_t>(std::min<size_t>(segment.stepCount, kListIlpcSteps));
        std::copy(segment.stepPowerDbm, segment.stepPowerDbm + own.powerCount, own.powerDbm);
    }
}

RfPortList WcdmaListRxPortRecord(const std::vector<WcdmaListRxPorts>& frequencies) {
    std::set<uint8_t> ports;
    uint8_t mainPort = 0;
    for (const WcdmaListRxPorts& f : frequencies) {
        for (const std::optional<uint8_t>& port : {f.main, f.diversity}) {
            if (port) {
                ports.insert(*port);
            }
        }
        if (f.main) {
            mainPort = *f.main;
        }
    }
    RfPortList record{};
    record.enablePortCount =
        static_cast<uint8_t>(std::min<size_t>(ports.size(), kMaxBroadcastPorts));
    size_t n = 0;
    record.rfPort[n++] = mainPort;
    for (const uint8_t port : ports) {
        if (port != mainPort && n < kMaxBroadcastPorts) {
            record.rfPort[n++] = port;
        }
    }
    return record;
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::SetListIdentity() {
    const WcdmaListModeGeneration& g = m_listGeneration;
    m_listStart = g.startBanner;
    m_listEnd = g.endBanner;
    m_startBanner = m_listStart.c_str();
    m_endBanner = m_listEnd.c_str();
    m_displayName = g.section;
    m_reportManager.SetReportSection(g.section);
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
}

template <typename StepBase>
CWcdmaListModeNsftOn<StepBase>::~CWcdmaListModeNsftOn() = default;

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::FailAs(int32_t code, const std::string& detail,
                                            const char* method) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", (std::string(kClass) + method).c_str(),
             m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::Guarded(const char* method,
                                             const std::function<void()>& step) {
    try {
        step();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        FailAs(3000, std::string(kClass) + method, method);
    }
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::ParseNsftConfig() {
    Log(m_handleId, "%s", m_listGeneration.parseHeadline);
    this->CWcdmaNsftClass::ParseNsftConfig();
    ParseCommonConfig();
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::ParseCommonConfig() {
    Guarded("ParseCommonConfig", [this] {
        // Every list case measures and judges segments E and F.
        for (WcdmaNsftCase& c : m_cases) {
            if (c.present) {
                c.segments = "EF";
            }
        }
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
        if (!m_bypassIlpc) {
            m_bypassIlpc = reader.Text(kListBypassIlpc).find('N') == std::string::npos;
        }
        for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
            m_lnaPowerDbm[m] = reader.Integer(kListPower[m]);
        }
        GetConfigFromSpecificSetting();
    });
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::GetConfigFromSpecificSetting() {
    unsigned char record[kSpecificSettingsSize] = {};
    ReadSpecificSettings(record, std::string(kClass) + "GetConfigFromSpecificSetting");
    m_specific = ReadWcdmaListSpecificSettings(record);
}

template <typename StepBase>
uint32_t CWcdmaListModeNsftOn<StepBase>::GetMaxFrequencyNumberPerPlan() const {
    return m_specific.maxFrequencies == 0 ? kDefaultMaxFrequencies : m_specific.maxFrequencies;
}

template <typename StepBase>
double CWcdmaListModeNsftOn<StepBase>::GetDlPowerFromLnaMode(uint32_t, uint32_t lnaMode) {
    if (lnaMode >= kWcdmaNsftLnaModes) {
        FailAs(3000, ErrorDetailIndexOutOfRange("m_dWCDMA_LNA_P_DL"), "GetDlPowerFromLnaMode");
    }
    return m_lnaPowerDbm[lnaMode];
}

template <typename StepBase>
double CWcdmaListModeNsftOn<StepBase>::GetRssiResolution() const {
    const uint32_t word = CalibrationItem(kRssiGenerationItem);
    return (word & 1u) != 0 && (word >> 2) != 0 ? 32.0 : 4.0;
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::StartTest() {
    Log(m_handleId, "CWcdmaListModeNsftClass::StartTest()");
    m_dutPlans.clear();
    m_testerPlans.clear();
    m_dutResults.clear();
    m_testerResults.clear();
    StartListModeTest();
    if (IsRxdTwoPortEnabled() && !IsRxPortBroadcastSupported(m_handleId)) {
        StartRxTestFuction(false, true);
    }
    if (m_owner->GetStartConfig().Flag(START_FLAG_WCDMA_NSFT_PRACH)) {
        StartPrachTest();
    }
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::StartCheck() {
    Log(m_handleId, "CWcdmaListModeNsftClass::StartCheck()");
    if (!StartListModeCheck()) {
        FailAs(4000, "", "StartCheck");
    }
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::TesterPreSetting() {
    Log(m_handleId, "CWcdmaListModeNsftClass::TesterPreSetting()");
    try {
        WcdmaNsftPreSetting setting;
        FillPreSetting(&setting, m_ovsf);
        Calls().VANTIX_WCDMA_LIST_MODE_NSFT_PreSetting_r(static_cast<int>(m_handleId), &setting,
                                                         sizeof setting);
    } catch (...) {
        FailAs(5009, "VANTIX_WCDMA_LIST_MODE_NSFT_PreSetting_r", "TesterPreSetting");
    }
}

template <typename StepBase>
std::vector<std::vector<uint32_t>> CWcdmaListModeNsftOn<StepBase>::PlanCases() const {
    std::vector<std::vector<uint32_t>> plans;
    const size_t limit = std::min<size_t>(GetMaxFrequencyNumberPerPlan(), kWcdmaListMaxFrequencies);
    for (const auto& [ports, members] : m_portGroups) {
        std::vector<uint32_t> plan;
        for (const uint32_t testCase : members) {
            plan.push_back(testCase);
            if (plan.size() == limit) {
                plans.push_back(plan);
                plan.clear();
            }
        }
        if (!plan.empty()) {
            plans.push_back(plan);
        }
    }
    return plans;
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::InitDutTestPlanHeader(WcdmaListDutRequest* r) const {
    std::memset(r, 0, sizeof *r);
    r->afcDacValid = 1;
    r->afcDac = kAfcDac;
    r->loopbackType = m_loopbackType;
    r->rmcType = m_rmcType;
    std::memcpy(r->ctfc, m_specific.ctfc, sizeof r->ctfc);
    r->bitPattern = m_bitPattern;
    r->downlinkPsc = static_cast<int16_t>(m_psc);
    r->downlinkOvsf = static_cast<int16_t>(m_ovsf);
    r->uplinkTfci = m_tfci;
    r->uplinkScramblingCode = m_scCode;
    r->iqPowerValid = 1;
    r->dpcchPower = m_specific.dpcchPower;
    r->dpdchPower = m_specific.dpdchPower;
    std::memcpy(r->sequence, m_specific.sequence, sizeof r->sequence);
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::FillDutTestCaseParam(uint32_t testCase,
                                                          WcdmaListDutRequest* r) {
    const WcdmaNsftCase& c = m_cases[testCase];
    Log(m_handleId,
        "CWcdmaListModeNsftClass::FillDutTestCaseParam() Test Case(%2u) UL UARFCN(%5u) DL "
        "UARFCN(%5u)",
        testCase + 1, c.uplinkUarfcn, c.downlinkUarfcn);
    const size_t j = r->frequencyCount;
    r->testMask[j] = kTestMask;
    NormalizeWcdmaListSequence(m_specific.sequence);
    std::memcpy(r->sequence, m_specific.sequence, sizeof r->sequence);
    r->downlinkUarfcn[j] = static_cast<int16_t>(c.downlinkUarfcn);
    r->uplinkUarfcn[j] = static_cast<int16_t>(c.uplinkUarfcn);
    r->frequencyCount = static_cast<uint8_t>(j + 1);
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::ConstructDutTestPlan() {
    Log(m_handleId, "CWcdmaListModeNsftClass::ConstructDutTestPlan()");
    for (const std::vector<uint32_t>& cases : PlanCases()) {
        auto plan = std::make_unique<DutPlan>();
        std::memset(plan.get(), 0, sizeof *plan);
        InitDutTestPlanHeader(&plan->request);
        for (const uint32_t testCase : cases) {
            FillDutTestCaseParam(testCase, &plan->request);
        }
        const unsigned count = plan->request.frequencyCount;
        m_dutPlans.push_back(std::move(plan));
        Log(m_handleId,
            "CWcdmaListModeNsftClass::ConstructDutTestPlan() Construct DUT test plan(%u), "
            "validFreqNum(%u)",
            static_cast<unsigned>(m_dutPlans.size()), count);
    }
    Log(m_handleId, "CWcdmaListModeNsftClass::ConstructDutTestPlan() done");
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::InitTesterTestPlanHeader(WcdmaListTesterPlan* plan) const {
    std::memset(plan, 0, sizeof *plan);
    plan->cellSearchDbm = m_cellSearchDbm;
    plan->testerValue[0] = m_specific.testerValue[0];
    plan->testerValue[1] = m_specific.testerValue[1];
    std::fill(std::begin(plan->testMask), std::end(plan->testMask), kTestMask);
    std::memcpy(plan->sequence, m_specific.sequence, sizeof plan->sequence);
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::FillTesterTestCaseParam(uint32_t testCase,
                                                             WcdmaListTesterPlan* plan) {
    Guarded("FillTesterTestCaseParam", [&] {
        const WcdmaNsftCase& c = m_cases[testCase];
        Log(m_handleId,
            "CWcdmaListModeNsftClass::FillTesterTestCaseParam() Test Case(%2u) UL UARFCN(%5u) DL "
            "UARFCN(%5u)",
            testCase + 1, c.uplinkUarfcn, c.downlinkUarfcn);
        const size_t j = plan->frequencyCount;
        plan->frequencyCount = static_cast<uint8_t>(j + 1);
        plan->uplinkUarfcn[j] = c.uplinkUarfcn;
        plan->downlinkUarfcn[j] = c.downlinkUarfcn;
        plan->inputCableLossDb[j] = c.inputLossDb;
        plan->outputCableLossDb[j] = c.outputLossDb;
        plan->berLevelDbm[j] = m_limits[testCase].berLevel;
        uint32_t band = 0;
        if (!GetBandByUarfcn(m_handleId, c.uplinkUarfcn, false, &band)) {
            char detail[48];
            std::snprintf(detail, sizeof detail, "Band %d not support", static_cast<int>(band + 1));
            FailAs(4005, detail, "FillTesterTestCaseParam");
        }
        for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
            plan->lnaModeDownlinkDbm[m] = GetDlPowerFromLnaMode(band, m);
        }
        plan->bandIndex[j] = static_cast<uint8_t>(band);
    });
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::ConstructTesterTestPlan() {
    Log(m_handleId, "CWcdmaListModeNsftClass::ConstructTesterTestPlan()");
    for (const std::vector<uint32_t>& cases : PlanCases()) {
        auto plan = std::make_unique<WcdmaListTesterPlan>();
        InitTesterTestPlanHeader(plan.get());
        for (const uint32_t testCase : cases) {
            FillTesterTestCaseParam(testCase, plan.get());
        }
        auto result = std::make_unique<TesterResult>();
        std::memset(result.get(), 0, sizeof *result);
        result->frequencyCount = plan->frequencyCount;
        const unsigned count = plan->frequencyCount;
        m_testerPlans.push_back(std::move(plan));
        m_testerResults.push_back(std::move(result));
        Log(m_handleId,
            "CWcdmaListModeNsftClass::ConstructTesterTestPlan() Construct Tester plan(%u), "
            "validFreqNum(%u)",
            static_cast<unsigned>(m_testerPlans.size()), count);
    }
    Log(m_handleId, "CWcdmaListModeNsftClass::ConstructTesterTestPlan() done");
}

template <typename StepBase>
uint32_t CWcdmaListModeNsftOn<StepBase>::GetNumberOfTestPlans() {
    Log(m_handleId, "CWcdmaListModeNsftClass::GetNumberOfTestPlans() %d",
        static_cast<int>(m_dutPlans.size()));
    return static_cast<uint32_t>(m_dutPlans.size());
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::InitiateTesterTestPlan(uint32_t planIndex) {
    Guarded("InitiateTesterTestPlan", [&] {
        Log(m_handleId, "CWcdmaListModeNsftClass::InitiateTesterTestPlan()");
        if (planIndex >= m_testerPlans.size()) {
            return;
        }
        const WcdmaListTesterPlan& plan = *m_testerPlans[planIndex];
        const uint32_t band = plan.bandIndex[0];
        if (IsRxdTwoPortEnabled() && IsRxPortBroadcastSupported(m_handleId)) {
            SwitchBroadcastRxPorts(plan);
        } else {
            SwitchAndConfigRxPort(kMainRxPath, band);
        }
        SwitchAndConfigTxPort(band);
        Calls().VANTIX_WCDMA_LIST_MODE_NSFT_InitiateTestPlan_r(static_cast<int>(m_handleId), &plan,
                                                               sizeof plan);
    });
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::SwitchBroadcastRxPorts(const WcdmaListTesterPlan& plan) {
    const int id = static_cast<int>(m_handleId);
    std::vector<WcdmaListRxPorts> frequencies;
    int8_t carkits[2] = {-1, -1};  // main, diversity: the last frequency's
    for (size_t j = 0; j < plan.frequencyCount && j < kWcdmaListMaxFrequencies; ++j) {
        const uint32_t band = plan.bandIndex[j];
        WcdmaListRxPorts f;
        for (const uint32_t path : {kMainRxPath, kDiversityRxPath}) {
            // Without a mapping entry the carkit reads 14, which the instrument library resolves
            // by band, as the one-band broadcast does.
            const uint8_t carkit = GetCarkit(band, path);
            carkits[path - 1] = static_cast<int8_t>(carkit);
            // Handed back: the answer is the port; a failed lookup (negative) would open an
            // undefined port and measure the wrong path, so it fails as the instrument's error.
            const int port = ReturnedCalls().VANTIX_WCDMA_GetRfPort_r(id, band, path, carkit);
            if (port < 0) {
                CheckInstrumentResult(port, "VANTIX_WCDMA_GetRfPort_r");
            }
            (path == kMainRxPath ? f.main : f.diversity) = static_cast<uint8_t>(port);
        }
        frequencies.push_back(f);
    }
    const RfPortList record = WcdmaListRxPortRecord(frequencies);
    Log(m_handleId, "Open RXM RF port %d", record.rfPort[0]);
    for (size_t n = 1; n < record.enablePortCount; ++n) {
        Log(m_handleId, "Open RXD RF port %d", record.rfPort[n]);
    }
    Log(m_handleId, "rxPort.enablePortCount = %d", record.enablePortCount);
    CRfPortHandleClass& ports = RfPortHandle();
    ports.SwitchMultiRxPortsWithCallback(record, carkits[0], carkits[1]);
    const auto band = static_cast<uint16_t>(plan.bandIndex[0]);
    if (ports.IsCarkitMode()) {
        ports.ConfigRxBroadcastCableLossForCarkits(band, carkits[0], carkits[1]);
    } else {
        ports.ConfigRxBroadcastCableLoss(band, record);
    }
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::InitiateDutTestPlan(uint32_t planIndex) {
    Log(m_handleId, "CWcdmaListModeNsftClass::InitiateDutTestPlan()");
    if (planIndex >= m_dutPlans.size()) {
        return;
    }
    DutPlan& plan = *m_dutPlans[planIndex];
    Log(m_handleId, "QUOR_3Grf_NSFT_List_Mode_Start_r():iIteratorIndex=%d",
        static_cast<int>(planIndex));
    std::memset(&plan.confirm, 0, sizeof plan.confirm);
    // Handed back: a refused list is 4006 without a command detail.
    const QUOR_RESULT result = ReturnedCalls().QUOR_3Grf_NSFT_List_Mode_Start_r(
        static_cast<int>(m_handleId), DutPlanTimeoutMs(plan.request.frequencyCount), &plan.request,
        &plan.confirm);
    if (result != 0) {
        FailAs(4006, "", "InitiateDutTestPlan");
    }
    if (plan.confirm.syncStatus == 1 || plan.confirm.syncStatus == 2) {
        LogError(m_handleId, plan.confirm.syncStatus == 1 ? "Status is sync CS fail"
                                                          : "Status is sync SFN fail");
        FailAs(4006, "", "InitiateDutTestPlan");
    }
}

template <typename StepBase>
bool CWcdmaListModeNsftOn<StepBase>::SetILPCConfigForTestResult(uint32_t planIndex) {
    Log(m_handleId, "CWcdmaListModeNsftClass::SetILPCConfigForTestResult()");
    if (planIndex >= m_testerResults.size()) {
        return true;
    }
    uint8_t* block = m_testerResults[planIndex]->area.ilpcSettings;
    std::memset(block, 0, sizeof m_testerResults[planIndex]->area.ilpcSettings);
    const auto* own = reinterpret_cast<const uint8_t*>(&m_ilpc);
    block[1] = own[1];
    constexpr size_t kLimitsAt = 24;
    std::memcpy(block + kLimitsAt, own + kLimitsAt, sizeof m_ilpc - kLimitsAt);
    return true;
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::FetchTestResult(uint32_t planIndex) {
    Guarded("FetchTestResult", [&] {
        Log(m_handleId, "CWcdmaListModeNsftClass::FetchTestResult()");
        if (planIndex >= m_testerResults.size()) {
            return;
        }
        SetILPCConfigForTestResult(planIndex);
        WcdmaListResultArea& area = m_testerResults[planIndex]->area;
        Calls().VANTIX_WCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r(static_cast<int>(m_handleId),
                                                                  &area, sizeof area);
    });
}

template <typename StepBase>
bool CWcdmaListModeNsftOn<StepBase>::IsDiversityRssiMeasured() const {
    return ConfirmCarriesDiversityRssi() || this->m_diversityKeptFromPass;
}

template <typename StepBase>
bool CWcdmaListModeNsftOn<StepBase>::ConfirmCarriesDiversityRssi() const {
    return (CalibrationItem(kDiversityRssiItem) & ~0x3u) == kDiversityRssiValue;
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::TranslateDutListModeResult() {
    const double divisor = GetRssiResolution();
    Log(m_handleId, "CWcdmaListModeNsftClass::TranslateDutListModeResult()");
    const bool withDiversity = ConfirmCarriesDiversityRssi();
    auto block = std::make_unique<DutResult>();
    std::memset(block.get(), 0, sizeof *block);
    size_t k = 0;
    const uint32_t limit = GetMaxFrequencyNumberPerPlan();
    for (const auto& plan : m_dutPlans) {
        for (size_t j = 0; j < plan->request.frequencyCount && j <= limit &&
                           j < kWcdmaListMaxFrequencies && k < kWcdmaNsftCases;
             ++j, ++k) {
            Log(m_handleId,
                "CWcdmaListModeNsftClass::TranslateDutListModeResult() r99TestResult(%2u)",
                static_cast<unsigned>(k));
            TranslateWcdmaListDutFrequency(plan->confirm, j, divisor, withDiversity,
                                           &block->record[k]);
        }
    }
    m_dutResults.push_back(std::move(block));
}

template <typename StepBase>
void CWcdmaListModeNsftOn<StepBase>::TranslateTesterListModeResult() {
    Log(m_handleId, "CWcdmaListModeNsftClass::TranslateTesterListModeResult()");
    if (m_dutResults.empty()) {
        return;
    }
    DutResult& block = *m_dutResults.front();
    size_t k = 0;
    const uint32_t limit = GetMaxFrequencyNumberPerPlan();
    for (const auto& result : m_testerResults) {
        const size_t count = result->frequencyCount;
        for (size_t j = 0; j < count && j < kWcdmaListMaxFrequencies && j <= limit; ++j) {
            if (k + j >= kWcdmaNsftCases) {
                break;
            }
            Log(m_handleId,
                "CWcdmaListModeNsftClass::TranslateTesterListModeResult() r99TestResult(%2u)",
                static_cast<unsigned>(k + j));
            TranslateWcdmaListTesterFrequency(result->area, j, &block.record[k + j]);
        }
        k += count;
    }
}

template <typename StepBase>
bool CWcdmaListModeNsftOn<StepBase>::CheckTestResult(uint32_t planIndex) {
    Log(m_handleId, "CWcdmaListModeNsftClass::CheckTestResult()");
    // One pass judges every case of every plan.
    if (planIndex != 0) {
        return true;
    }
    try {
        if (!m_dutResults.empty()) {
            ApplyListModeTestResults(m_dutResults.front()->record, kWcdmaNsftCases);
        }
        this->CWcdmaNsftClass::StartCheck();
        return true;
    } catch (...) {
        return false;
    }
}

void CWcdmaListModeNsftCalInfoClass::ConstructTesterTestPlan() {
    QueryCalInfo();
    CWcdmaListModeNsftOn::ConstructTesterTestPlan();
}

namespace {

// The list generations list every case's band. V3 and V5 fill the list as their step
// generations do, refusal line included; V7 names its own class in that line.
WcdmaNsftCalInfoGeneration ListRow(const WcdmaNsftCalInfoGeneration& step, const char* className,
                                   bool ownBandListLine) {
    // The step generation's entry count holds: the V3 list keeps 8 entries too (mends a sixth
    // band measured with zero calibration fields).
    WcdmaNsftCalInfoGeneration row = step;
    row.className = className;
    row.skipsUnsupportedBands = false;
    row.bandListClassName = ownBandListLine ? className : step.className;
    return row;
}

}  // namespace

// clang-format off
const WcdmaListModeGeneration kWcdmaListModeR99 = {
    "CWcdmaListModeNsftClass",
    "-------------- WCDMA R99 List Mode NSFT start --------------",
    "-------------- WCDMA R99 List Mode NSFT end ---------------",
    "[WCDMA NSFT]",
    "CWcdmaListModeNsftClass::ParseNsftConfig()"};
const WcdmaListModeGeneration kWcdmaListModeV2 = {
    "CWcdmaListModeNsftV2Class",
    "-------------- WCDMA R99 List Mode NSFT V2 start --------------",
    "-------------- WCDMA R99 List Mode NSFT V2 end ---------------",
    "[WCDMA NSFT]",
    "CWcdmaListModeNsftV2Class::ParseNsftConfig()"};
const WcdmaListModeGeneration kWcdmaListModeV3 = {
    "CWcdmaListModeNsftV3Class",
    "-------------- WCDMA R99 List Mode NSFT V3 start --------------",
    "-------------- WCDMA R99 List Mode NSFT V3 end ---------------",
    "[WCDMA NSFT]",
    "CWcdmaListModeNsftV3Class::ParseNsftConfig()"};
const WcdmaListModeGeneration kWcdmaListModeV5 = {
    "CWcdmaListModeNsftV5Class",
    "-------------- WCDMA R99 List Mode NSFT V5 start --------------",
    "-------------- WCDMA R99 List Mode NSFT V5 end ---------------",
    "[WCDMA NSFT]",
    "CWcdmaListModeNsftV3Class::ParseNsftConfig()"};
const WcdmaListModeGeneration kWcdmaListModeV7 = {
    "CWcdmaListModeNsftV7Class",
    "-------------- WCDMA R99 List Mode NSFT V7 start --------------",
    "-------------- WCDMA R99 List Mode NSFT V7 end ---------------",
    "[WCDMA NSFT V7]",
    "CWcdmaListModeNsftV3Class::ParseNsftConfig()"};
// clang-format on
const WcdmaNsftCalInfoGeneration kWcdmaListModeV3CalInfo =
    ListRow(kWcdmaNsftV3Generation, "CWcdmaListModeNsftV3Class", false);
const WcdmaNsftCalInfoGeneration kWcdmaListModeV5CalInfo =
    ListRow(kWcdmaNsftV5Generation, "CWcdmaListModeNsftV5Class", false);
const WcdmaNsftCalInfoGeneration kWcdmaListModeV7CalInfo =
    ListRow(kWcdmaNsftV7Generation, "CWcdmaListModeNsftV7Class", true);

template class CWcdmaListModeNsftOn<CWcdmaNsftClass>;
template class CWcdmaListModeNsftOn<CWcdmaNsftV2Class>;
template class CWcdmaListModeNsftOn<CWcdmaNsftCalInfoClass>;

}  // namespace QUORCalibrationLibrary
