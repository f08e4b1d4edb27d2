#include "lab/smart/mmrf_smart_char_util.h"

#include <algorithm>
#include <cstdio>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "platform/quor_core_dynamic_records.h"
#include "target/lte_band_records.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kDuplexModeQuery = 0;  // E_EN_BAND_QUERY_DUPLEX_MODE_INFO
constexpr uint32_t kTxVerifyQuery = 1;    // E_EN_QUERY_V9_TX_VERIFY_IDX_INFO
constexpr uint32_t kRxVerifyQuery = 2;    // E_EN_QUERY_V9_RX_VERIFY_IDX_INFO
constexpr size_t kCfgBandListCapacity = 200;

// The CFG keys the utility reads itself; "%s" is the RAT name.
constexpr ConfigRow kBandListRow{"%s Common",
                                 "%s_BAND",
                                 ConfigKind::kIntegerList,
                                 "",
                                 0,
                                 65535,
                                 "",
                                 "the bands the lab items may test (at most 200)"};
constexpr ConfigRow kInitFromTargetRow{"Lab Tool Common Settings",
                                       "Read_Initial_Tuning_Data_from_Device",
                                       ConfigKind::kFlag,
                                       "",
                                       0,
                                       1,
                                       "1",
                                       "whether the ET tuning starts from the phone's data"};

E_MODE_INDEX_T ModeIndexOf(uint8_t opMode) {
    switch (opMode) {
        case kSmartCharOpApt:
            return MODE_INDEX_APT;
        case kSmartCharOpDpd:
            return MODE_INDEX_DPD;
        case kSmartCharOpEt:
            return MODE_INDEX_ET;
        default:
            return MODE_INDEX_NONE;
    }
}

// APT passes the selector itself; the others their multi-mode RF code (16 LTE, 32 NR).
uint8_t RatSelOf(uint8_t ratCode, uint8_t opMode) {
    if (opMode == kSmartCharOpApt) {
        return ratCode;
    }
    return static_cast<uint8_t>((ratCode >> 4) - 1);
}

}  // namespace

CMmrfSmartCharUtil::CMmrfSmartCharUtil(IItemHandle& handle, uint32_t handleId, uint8_t ratCode,
                                       uint8_t opMode)
    : m_handle(handle),
      m_handleId(handleId),
      m_ratSel(RatSelOf(ratCode, opMode)),
      m_opMode(opMode) {
    m_ratName = IsLte() ? "LTE" : "NR";
    const E_RAT_INDEX_T rat = IsLte() ? RAT_INDEX_LTE : RAT_INDEX_NR;
    m_errorStatus.SetRatItemMode(rat, ITEM_INDEX_TUNING, ModeIndexOf(opMode));
    m_infoStatus.SetRatItemMode(rat, ITEM_INDEX_TUNING, ModeIndexOf(opMode));
    InitDefaultValue();
    Log(m_handleId,
        "[CMmrfSmartCharUtil] m_ratSel: %d (LTE = 0, NR = 1), m_opMode: %d (APT = 0, DPD = 1, "
        "ET = 2)",
        m_ratSel, m_opMode);
    ShowBandInfo();
}

CMmrfSmartCharUtil::~CMmrfSmartCharUtil() = default;

void CMmrfSmartCharUtil::Fail(int32_t code, const char* detail) {
    m_errorStatus.SetError(code, detail != nullptr ? detail : "");  // none: no stale detail
    throw m_errorStatus;
}

TIniFile* CMmrfSmartCharUtil::Cfg() const {
    return m_handle.GetCfg();
}

void CMmrfSmartCharUtil::InitDefaultValue() {
    const char* name = IsLte() ? "QUORCalibrationLibrary::CMmrfSmartCharUtil::InitLteDefaultValue"
                               : "QUORCalibrationLibrary::CMmrfSmartCharUtil::InitNrDefaultValue";
    m_generation = IsLte() ? m_handle.GetModemGenerationByLteCapability()
                           : m_handle.GetModemGenerationByNrCapability();
    Log(m_handleId, "%s() m_generation: %d", name, static_cast<int>(m_generation));
    m_ulRanges.clear();
    m_dlRanges.clear();
    m_duplex.clear();

    std::vector<S_LTE_EXTRA_BAND_RECORD_T> bands;
    const bool answered = IsLte() ? QueryLteDynamicMdBandInfo(m_handle, kDuplexModeQuery, &bands)
                                  : QueryNrDynamicMdBandInfo(m_handle, kDuplexModeQuery, &bands);
    if (answered) {
        Log(m_handleId, "support_extra_band_info support - DQ(E_EN_BAND_QUERY_DUPLEX_MODE_INFO)");
        for (const S_LTE_EXTRA_BAND_RECORD_T& entry : bands) {
            m_duplex[entry.band] = entry.duplex;
        }
    }

    const uint32_t v9Generation = IsLte() ? 7 : 3;
    if (m_generation != v9Generation) {
        LogError(m_handleId, "%s() Not initialize Cal index to verify index mapping table >>>",
                 name);
        Fail(4005, "unexpected generation");
    }
    QueryVerifyRanges(kTxVerifyQuery, &m_ulRanges,
                      "support_en_dynamic_query_cfg not support or "
                      "DQ(E_EN_QUERY_V9_TX_VERIFY_IDX_INFO) fail");
    QueryVerifyRanges(kRxVerifyQuery, &m_dlRanges,
                      "support_en_dynamic_query_cfg not support or "
                      "DQ(E_EN_QUERY_V9_RX_VERIFY_IDX_INFO) fail");
}

// Per band the lowest start and the highest end over its verify rows.
void CMmrfSmartCharUtil::QueryVerifyRanges(uint32_t queryId, RangeMap* ranges,
                                           const char* failure) {
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> rows;
    const bool answered = IsLte() ? QueryLteDynamicMdConfig(m_handle, queryId, &rows)
                                  : QueryNrDynamicMdConfig(m_handle, queryId, &rows);
    if (!answered) {
        Fail(4004, failure);
    }
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row : rows) {
        auto found = ranges->find(row.band);
        if (found == ranges->end()) {
            (*ranges)[row.band] = {row.startFrequency, row.endFrequency};
            continue;
        }
        found->second.first = std::min(found->second.first, row.startFrequency);
        found->second.second = std::max(found->second.second, row.endFrequency);
    }
}

void CMmrfSmartCharUtil::ShowBandInfo() const {
    static const std::string kRule(95, '=');
    char line[256];
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CMmrfSmartCharUtil::ShowBandInfo");
    Log(m_handleId, "%s", kRule.c_str());
    for (const auto& [band, range] : m_ulRanges) {
        std::snprintf(line, sizeof line, "%s, band: %3u, TX startFreq: %7u, TX endFreq: %7u",
                      m_ratName, static_cast<unsigned>(band), range.first, range.second);
        Log(m_handleId, "%s", line);
    }
    Log(m_handleId, "%s", kRule.c_str());
    for (const auto& [band, range] : m_dlRanges) {
        std::snprintf(line, sizeof line, "%s, band: %3u, RX startFreq: %7u, RX endFreq: %7u",
                      m_ratName, static_cast<unsigned>(band), range.first, range.second);
        Log(m_handleId, "%s", line);
    }
    Log(m_handleId, "%s", kRule.c_str());
    for (const auto& [band, mode] : m_duplex) {
        std::snprintf(line, sizeof line, "%s, band: %3u, Duplex mode: %3u", m_ratName,
                      static_cast<unsigned>(band), static_cast<unsigned>(mode));
        Log(m_handleId, "%s", line);
    }
}

namespace {
bool RangeInfo(uint32_t handleId, const char* name,
               const std::map<uint16_t, std::pair<uint32_t, uint32_t>>& ranges, uint16_t band,
               double* startMhz, double* endMhz) {
    const auto found = ranges.find(band);
    if (found == ranges.end()) {
        return false;
    }
    *startMhz = found->second.first / 1000.0;
    *endMhz = found->second.second / 1000.0;
    Log(handleId, "%s() bandNo: %d, startFreq: %f, endFreq: %f", name, band, *startMhz, *endMhz);
    return true;
}
}  // namespace

bool CMmrfSmartCharUtil::GetUpLinkFrequencyInfo(uint16_t band, double* startMhz,
                                                double* endMhz) const {
    return RangeInfo(m_handleId,
                     "QUORCalibrationLibrary::CMmrfSmartCharUtil::GetUpLinkFrequencyInfo",
                     m_ulRanges, band, startMhz, endMhz);
}

bool CMmrfSmartCharUtil::GetDownLinkFrequencyInfo(uint16_t band, double* startMhz,
                                                  double* endMhz) const {
    return RangeInfo(m_handleId,
                     "QUORCalibrationLibrary::CMmrfSmartCharUtil::GetDownLinkFrequencyInfo",
                     m_dlRanges, band, startMhz, endMhz);
}

uint16_t CMmrfSmartCharUtil::CalculateDownLinkFrequency(uint16_t band, uint16_t ulFrequency) {
    static const char* const kName =
        "QUORCalibrationLibrary::CMmrfSmartCharUtil::CalculateDownLinkFrequency";
    const auto ul = m_ulRanges.find(band);
    const auto dl = m_dlRanges.find(band);
    if (ul != m_ulRanges.end() && dl != m_dlRanges.end()) {
        const uint32_t txLow = ul->second.first;
        const uint32_t rxLow = dl->second.first;
        const int64_t spacing = static_cast<int64_t>(rxLow) - static_cast<int64_t>(txLow);
        Log(m_handleId, "%s() txLowFreq: %d, rxLowFreq: %d, duplexSpacing: %d", kName,
            static_cast<int>(txLow), static_cast<int>(rxLow), static_cast<int>(spacing));
        const uint16_t syncFreq = smart_char::DownlinkFromRanges(ulFrequency, txLow, rxLow);
        Log(m_handleId, "%s() ulFreq: %d, syncFreq: %d", kName, ulFrequency, syncFreq);
        return syncFreq;
    }
    LogWarning(m_handleId, "%s(), for Band%d, UL frequency to DL frequency failed", kName, band);
    const std::optional<int32_t> offset = smart_char::FallbackDownlinkOffset(band);
    if (!offset) {
        Fail(1002, nullptr);
    }
    return static_cast<uint16_t>(ulFrequency + *offset);
}

bool CMmrfSmartCharUtil::IsDuplexTddMode(uint16_t band) const {
    static const char* const kName = "QUORCalibrationLibrary::CMmrfSmartCharUtil::IsDuplexTddMode";
    const auto found = m_duplex.find(band);
    if (found != m_duplex.end()) {
        const bool tdd = found->second == 1;
        Log(m_handleId,
            tdd ? "%s() band(%d) is TDD mode (band info queries from target)"
                : "%s() band(%d) is FDD mode (band info queries from target)",
            kName, band);
        return tdd;
    }
    const bool tdd = smart_char::IsTddBandByNumber(IsLte(), band);
    Log(m_handleId, tdd ? "%s() band(%d) is TDD mode" : "%s() band(%d) is FDD mode", kName, band);
    return tdd;
}

double CMmrfSmartCharUtil::GetPuschTxPower(bool maxPower, double cfgPower, double mpr, double wtpo,
                                           double pcmax, uint8_t gearIdx,
                                           uint8_t maxGearIdx) const {
    const smart_char::PowerInputs in{maxPower, cfgPower, mpr, wtpo, pcmax, gearIdx, maxGearIdx};
    const double power = smart_char::PuschTxPower(in);
    if (maxPower) {
        Log(m_handleId, "[GetPuschTxPower] PUSCH TX power = maxPower(%4.1f) = %4.1f", cfgPower,
            power);
    } else if (gearIdx < maxGearIdx) {
        Log(m_handleId,
            "[GetPuschTxPower] PUSCH TX power = cfgPower(%4.1f) - mpr(%4.1f) - wtpo(%4.1f) = %4.1f",
            cfgPower, mpr, wtpo, power);
    } else {
        Log(m_handleId, "[GetPuschTxPower] PUSCH TX power = cfgPower(%4.1f) + pcmax(%4.1f) = %4.1f",
            cfgPower, pcmax, power);
    }
    return power;
}

double CMmrfSmartCharUtil::GetCheckPower(bool maxPower, double cfgPower, double mpr, double wtpo,
                                         double pcmax, uint8_t gearIdx, uint8_t maxGearIdx,
                                         double adjustedTxPower) const {
    const smart_char::PowerInputs in{maxPower, cfgPower, mpr, wtpo, pcmax, gearIdx, maxGearIdx};
    const double power = smart_char::CheckPower(in, adjustedTxPower);
    if (maxPower) {
        Log(m_handleId, "[GetCheckPower] Check power = adjustedTxPower(%4.1f) = %4.1f",
            adjustedTxPower, power);
    } else if (gearIdx < maxGearIdx) {
        Log(m_handleId, "[GetCheckPower] Check power = cfgPower(%4.1f) - mpr(%4.1f) = %4.1f",
            cfgPower, mpr, power);
    } else {
        Log(m_handleId,
            "[GetCheckPower] Check power = cfgPower(%4.1f) + pcmax(%4.1f) - mpr(%4.1f) + "
            "wtpo(%4.1f) = %4.1f",
            cfgPower, pcmax, mpr, wtpo, power);
    }
    return power;
}

uint8_t CMmrfSmartCharUtil::LteBandwidthToIndex(double mhz) const {
    if (const std::optional<uint8_t> index = smart_char::LteBandwidthIndex(mhz)) {
        return *index;
    }
    LogError(m_handleId, "LTE Invalid Bandwidth(MHz) (%f)", mhz);
    return smart_char::kLteBandwidthFallback;
}

uint8_t CMmrfSmartCharUtil::NrBandwidthToIndex(double mhz) const {
    if (const std::optional<uint8_t> index = smart_char::NrBandwidthIndexTruncated(mhz)) {
        return *index;
    }
    LogError(m_handleId, "NR Invalid Bandwidth(MHz) (%f)", mhz);
    return 0;
}

uint8_t CMmrfSmartCharUtil::ScsToIndex(uint16_t khz) const {
    if (const std::optional<uint8_t> index = smart_char::ScsIndex(khz)) {
        return *index;
    }
    LogError(m_handleId, "Invalid SCS(KHz) (%d)", khz);
    return 0;
}

bool CMmrfSmartCharUtil::IsValidLteBandwidth(double mhz) {
    return smart_char::LteBandwidthIndex(mhz).has_value();
}

bool CMmrfSmartCharUtil::IsValidNrBandwidth(double mhz) {
    return smart_char::IsNrBandwidth(mhz);
}

uint16_t CMmrfSmartCharUtil::GetLteMaxRb(double mhz) const {
    return smart_char::LteMaxRb(LteBandwidthToIndex(mhz));
}

uint16_t CMmrfSmartCharUtil::GetNrMaxRb(uint16_t scsKhz, double mhz) const {
    return smart_char::NrMaxRb(ScsToIndex(scsKhz), NrBandwidthToIndex(mhz));
}

uint32_t CMmrfSmartCharUtil::GetModulationOrder(uint8_t mcsMode) const {
    return smart_char::ModulationOrder(IsLte(), mcsMode);
}

void CMmrfSmartCharUtil::GetRbAllocationType(uint8_t mcsMode, uint32_t* waveform,
                                             uint32_t* modulation) const {
    const smart_char::RbAllocationType type = smart_char::AllocationTypeOf(IsLte(), mcsMode);
    *waveform = type.waveform;
    *modulation = type.modulation;
}

uint8_t CMmrfSmartCharUtil::GetMprClassIndex(int32_t waveform, int32_t modulation) const {
    return smart_char::MprClassIndex(IsLte(), waveform, modulation);
}

double CMmrfSmartCharUtil::LTECalculateMpr(uint8_t mcsMode, uint16_t bandwidthIndex,
                                           uint16_t rbLength) const {
    if (const std::optional<double> mpr = smart_char::LteMpr(mcsMode, bandwidthIndex, rbLength)) {
        return *mpr;
    }
    LogError(m_handleId, "LTECalculateMpr() invalid parameter: cbwIdx(%d)", bandwidthIndex);
    return 0.0;
}

double CMmrfSmartCharUtil::NRCalculateMpr(uint8_t mcsMode, uint8_t scsIndex,
                                          uint16_t bandwidthIndex, uint16_t rbLength,
                                          uint16_t rbStart, uint8_t powerClass) const {
    if (const std::optional<double> mpr =
            smart_char::NrMpr(mcsMode, scsIndex, bandwidthIndex, rbLength, rbStart, powerClass)) {
        return *mpr;
    }
    LogError(m_handleId, "NRCalculateMpr() invalid parameter: mcsMode(%d), scsIdx(%d), cbwIdx(%d)",
             mcsMode, scsIndex, bandwidthIndex);
    return 0.0;
}

double CMmrfSmartCharUtil::CalculateMpr(const SmartCharTestCase& testCase, uint16_t subCaseIdx,
                                        double txPower) const {
    const SmartCharSubCase& sub = testCase.subCases.at(subCaseIdx);
    if (IsLte()) {
        return LTECalculateMpr(sub.mcsMode, LteBandwidthToIndex(testCase.ulBandwidth[0]),
                               sub.rbLength[0]);
    }
    const uint8_t powerClass = smart_char::NrPowerClass(testCase.band, txPower);
    return NRCalculateMpr(sub.mcsMode, ScsToIndex(testCase.ulScs),
                          NrBandwidthToIndex(testCase.ulBandwidth[0]), sub.rbLength[0],
                          sub.rbOffset, powerClass);
}

bool CMmrfSmartCharUtil::IsCalTheBand(const std::vector<uint16_t>& rfBandVec) const {
    static const char* const kName = "QUORCalibrationLibrary::CMmrfSmartCharUtil::IsCalTheBand";
    if (rfBandVec.empty()) {
        Log(m_handleId, "%s() rfBandVec is empty, no need to check cfg", kName);
        return true;
    }
    char section[64];
    char key[64];
    std::snprintf(section, sizeof section, kBandListRow.section, m_ratName);
    std::snprintf(key, sizeof key, kBandListRow.key, m_ratName);
    const ConfigRow row = WithKey(InSection(kBandListRow, section), key);
    CQuorErrorStatus status = m_errorStatus;
    ConfigReader reader(Cfg(), status);
    Log(m_handleId, "%s() cfg [%s] %s = %s", kName, section, key, reader.Raw(row, nullptr).c_str());
    const std::vector<int32_t> bands = reader.IntegerList(row, nullptr, kCfgBandListCapacity);
    if (bands.empty()) {
        Log(m_handleId, "No %s band specified for test in cfg [%s] %s =", m_ratName, section, key);
        return false;
    }
    for (uint16_t band : rfBandVec) {
        if (std::find(bands.begin(), bands.end(), static_cast<int32_t>(band)) == bands.end()) {
            Log(m_handleId, "No %s band(%d) specified for test in cfg [%s] %s =", m_ratName, band,
                section, key);
            return false;
        }
    }
    return true;
}

void CMmrfSmartCharUtil::CheckValueInList(uint32_t value, const std::vector<uint32_t>& list,
                                          const std::string& text) {
    if (std::find(list.begin(), list.end(), value) != list.end()) {
        return;
    }
    const std::string message = text + " Current value: " + std::to_string(value);
    LogError(m_handleId, "%s", message.c_str());
    Fail(4004, message.c_str());
}

bool CMmrfSmartCharUtil::IsInitDataFromTarget() const {
    if (m_opMode != kSmartCharOpEt) {
        return false;
    }
    CQuorErrorStatus status = m_errorStatus;
    const bool fromTarget = ConfigReader(Cfg(), status).Flag(kInitFromTargetRow);
    Log(m_handleId, "%s() isInitDataFromTarget: %s",
        "QUORCalibrationLibrary::CMmrfSmartCharUtil::IsInitDataFromTarget",
        fromTarget ? "true" : "false");
    return fromTarget;
}

}  // namespace QUORCalibrationLibrary
