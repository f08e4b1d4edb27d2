#include "nsft/lte_path/lte_path_test_class.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "items/base/reading_judgement.h"
#include "items/lte/lte_tpc_table.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

namespace {

using K = ConfigKind;
constexpr char kSection[] = "LTE Path Test";

// clang-format off
constexpr ConfigRow kSkip{
    kSection, "SKIP_LTE_PATH_CHECK", K::kFlag, "", 0, 0, "0", "the path check's skip switch"};
constexpr ConfigRow kBackOff{
    kSection, "LTE_PATH_BACK_OFF (dB)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "2.0",
    "the back-off of the second path"};
constexpr ConfigRow kDelta{
    kSection, "LTE_PATH_CHECK_DELTA (dB)", K::kReal, "dB", -kAnyFinite, kAnyFinite, "2.0",
    "the half width of the pass window"};
// clang-format on

constexpr auto kStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3136);
constexpr auto kDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3137);
constexpr auto kPresetFailed = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3138);
constexpr auto kChangeBandFailed = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3139);
constexpr auto kDutTxFailed = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3141);
constexpr auto kFetchFailed = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3142);
constexpr auto kCheckFailed = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3143);

constexpr unsigned int kPathFlagTimeoutMs = 5000;
constexpr int8_t kQueryCarkit = 14;
constexpr double kUnsampledDbm = -50.0;
// The phone's band list holds at most this many entries.
constexpr uint32_t kSupportedBandEntries = 64;

}  // namespace

void ILtePathTestClass::ParsePathTestConfig(TIniFile* cfg, CQuorErrorStatus& status) {
    ConfigReader reader(cfg, status);
    m_skip = reader.Flag(kSkip);
    m_backOffDb = reader.Real(kBackOff);
    m_deltaDb = reader.Real(kDelta);
}

CLtePathTestClass::CLtePathTestClass(IItemHandle* owner, uint32_t handleId)
    : CLteApcClass(owner, handleId) {
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_PATH_TEST, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_PATH_TEST,
                                                  MODE_INDEX_NONE);
    ICommonInterface::m_startBanner = "-------------- LTE Path Test start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE Path Test end ---------------";
    ICommonInterface::m_startStatusCode = kStart;
    ICommonInterface::m_endStatusCode = kDone;
    ICommonInterface::m_displayName = "[LTE Path Test]";
}

CLtePathTestClass::~CLtePathTestClass() = default;

void CLtePathTestClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLtePathTestClass::ParseCalibrationConfig()");
    CLteApcClass::ParseCalibrationConfig();
    ParsePathTestConfig(Cfg(), ItemStatus());
    InitNeedCheckBandList();
    Log(ItemHandleId(), "Back off power criteria %f", m_backOffDb);
}

void CLtePathTestClass::InitNeedCheckBandList() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLtePathTestClass::InitNeedCheckBandList()");
    if (m_needCheckBuilt) {
        Log(id, "CLtePathTestClass::InitNeedCheckBandList() Use cached result");
        return;
    }
    m_needCheckBands.clear();
    // The configured bands the phone supports. A band the tables have no entry for is left
    // out with a line, and a band listed twice is checked once.
    for (const uint8_t index : CalibrationBands()) {
        const uint32_t number = BandNumber(index);
        if (number < 1 || number > kLtePathTestBands || uint32_t{index} + 1 != number) {
            LogWarning(id, "CLtePathTestClass::InitNeedCheckBandList() band %u not checked",
                       number);
            continue;
        }
        if (std::find(m_needCheckBands.begin(), m_needCheckBands.end(), index) ==
            m_needCheckBands.end()) {
            m_needCheckBands.push_back(index);
        }
        if (m_needCheckBands.size() >= kSupportedBandEntries) {
            break;
        }
    }
    std::sort(m_needCheckBands.begin(), m_needCheckBands.end());
    m_needCheckBuilt = true;
}

bool CLtePathTestClass::IsCheckBypassed() {
    InitNeedCheckBandList();
    if (m_needCheckBands.empty()) {
        return true;
    }
    if (!m_skip) {
        return false;
    }
    LogWarning(ItemHandleId(), "CLtePathTestClass::IsCheckBypassed(): User skip check");
    return true;
}

int CLtePathTestClass::LevelPower(uint8_t bandIndex) {
    const LteTpcRecord& record = GetTpcTableReferenceByTableIndex(0, bandIndex);
    const size_t levels = TpcLevelCount(record);
    if (levels <= kLtePathTestLevel) {
        const std::string section = TpcSectionName(BandNumber(bandIndex));
        LogError(ItemHandleId(),
                 "CLtePathTestClass::PopulateInitialValues() band %d has %d PA control levels",
                 BandNumber(bandIndex), static_cast<int>(levels));
        ItemStatus().SetError(2002,
                              ErrorDetailSectionKeywordValue(section.c_str(), "Pa control level",
                                                             static_cast<int>(levels))
                                  .c_str());
        throw ItemStatus();
    }
    return TpcLevelPrf(record, kLtePathTestLevel);
}

void CLtePathTestClass::PopulateInitialValues() {
    if (IsCheckBypassed()) {
        return;
    }
    Log(ItemHandleId(), "CLtePathTestClass::PopulateInitialValues()");
    for (const uint8_t band : m_needCheckBands) {
        ParsePaControlInitialValues(band);
        m_wantedDbm[band] = LevelPower(band) - m_backOffDb;
        Log(ItemHandleId(), "Check Criteria [Band %d]: Min (%f), Wanted (%f), Max (%f)", band + 1,
            m_wantedDbm[band] - m_deltaDb, m_wantedDbm[band], m_wantedDbm[band] + m_deltaDb);
    }
}

void CLtePathTestClass::StartCalibration() {
    Log(ItemHandleId(), "CLtePathTestClass::StartCalibration()");
    PathTestFlow();
}

void CLtePathTestClass::PathTestFlow() {
    Log(ItemHandleId(), "CLtePathTestClass::PathTestFlow()");
    if (IsCheckBypassed()) {
        return;
    }
    InstrumentPreSet();
    for (const uint8_t band : m_needCheckBands) {
        RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, 0, 1);
        m_measuredDbm[band] = kUnsampledDbm;
        m_measuredDbm[band] = SampleTxPower(band);
    }
}

void CLtePathTestClass::InstrumentPreSet() {
    Log(ItemHandleId(), "CLtePathTestClass::InstrumentPreSet()");
    try {
        TesterPreSetting();
    } catch (...) {
        throw kPresetFailed;
    }
}

double CLtePathTestClass::SampleTxPower(uint8_t bandIndex) {
    const uint32_t id = ItemHandleId();
    const int handle = static_cast<int>(id);
    const int power = LevelPower(bandIndex);
    Log(id, "CLtePathTestClass::SampleTxPower()");
    try {
        Calls().VANTIX_LTE_APC_ChangeBand_r(handle, bandIndex);
        TesterChangeUlFrequency(UpLinkCentralFrequency(bandIndex));
        Calls().VANTIX_LTE_APC_ChangeExpectedPower_r(handle, power);
    } catch (...) {
        throw kChangeBandFailed;
    }
    double measured = 0.0;
    {
        // The phone's test mode, and with it the second path, ends with the step.
        const CQUORCalLibTargetLteRfStopHelper stop(id);
        try {
            Calls().VANTIX_LTE_APC_Initiate(handle);
        } catch (...) {
            LogError(id, "VANTIX_LTE_APC_Initiate");
            throw kFetchFailed;
        }
        if (!AnsweredCalls().QUOR_ERf_SetPathFlag_r(handle, kPathFlagTimeoutMs)) {
            LogError(id, "QUOR_ERf_SetPathFlag_r failed");
            throw kDutTxFailed;
        }
        ApcSingleToneTx(bandIndex, UpLinkCentralFrequency(bandIndex), 0, power);
        try {
            Calls().VANTIX_LTE_APC_FetchResult(handle, &measured);
            JudgeInstrumentReading(id, ItemStatus(), "VANTIX_LTE_APC_FetchResult", measured,
                                   kTxPowerReadingDbm);
        } catch (...) {
            LogError(id, "VANTIX_LTE_APC_FetchResult");
            throw kFetchFailed;
        }
    }
    Log(id, "Measured Power = %.3f", measured);
    return measured;
}

void CLtePathTestClass::StartCheck() {
    Log(ItemHandleId(), "CLtePathTestClass::StartCheck()");
    PathTestCheck();
}

void CLtePathTestClass::PathTestCheck() {
    Log(ItemHandleId(), "CLtePathTestClass::PathTestCheck()");
    if (IsCheckBypassed()) {
        return;
    }
    bool failed = false;
    for (const uint8_t band : m_needCheckBands) {
        failed = !CheckTxPath(band) || failed;
    }
    if (failed) {
        throw kCheckFailed;
    }
}

bool CLtePathTestClass::CheckTxPath(uint8_t bandIndex) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLtePathTestClass::CheckTxPath()");
    const double measured = m_measuredDbm[bandIndex];
    const double wanted = m_wantedDbm[bandIndex];
    const double low = wanted - m_deltaDb;
    const double high = wanted + m_deltaDb;
    if (std::fabs(measured - wanted) <= m_deltaDb) {
        Log(id, "CLtePathTestClass::CheckTxPath() [PASS] Check: %.3f Min: %.3f Max: %.3f", measured,
            low, high);
        return true;
    }
    LogError(id, "CLtePathTestClass::CheckTxPath() [FAIL] Check: %.3f Min: %.3f Max: %.3f",
             measured, low, high);
    return false;
}

void CLtePathTestClass::WriteCalibrationData() {
    if (!IsCheckBypassed()) {
        Log(ItemHandleId(), "CLtePathTestClass::WriteCalibrationData()");
    }
}

}  // namespace QUORCalibrationLibrary
