// What every data unit shares: how it fails and how it names its RAT, its NVRAM block count
// and per-block done flags, and its frequency key of the calibration-data file.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <limits>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

void CBaseCalibrationDataUnit::Fail(int32_t code, const std::string& detail) const {
    m_status.SetError(code, detail.c_str());
    throw CQuorErrorStatus(m_status);
}

void CBaseCalibrationDataUnit::FailLogged(int32_t code, const std::string& detail,
                                          const char* format, ...) const {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    LogError(m_logHandle, "%s", line);
    Fail(code, detail);
}

CBaseCalibrationDataUnit::SectionOwner CBaseCalibrationDataUnit::DumpSectionOwner(
    uint32_t option, const SharedCidLookup& sharedCid, const std::string& method) const {
    if ((option & kDumpCrossRatShare) == 0) {
        return SectionOwner{m_ratIndex, m_calIdx};
    }
    const std::optional<uint16_t> cid = sharedCid ? sharedCid(m_ratIndex, m_calIdx) : std::nullopt;
    if (!cid) {
        FailLogged(4005, method, "Failed to find cross share CID for %s CID %d", RatName(),
                   m_calIdx);
    }
    return SectionOwner{1, *cid};
}

const char* CBaseCalibrationDataUnit::RatName() const {
    return MmrfRatName(m_ratIndex);
}

int32_t CBaseCalibrationDataUnit::FileValue(double value, double scale, int32_t low, int32_t high,
                                            const std::string& section, const char* key) const {
    const double scaled = std::trunc(value * scale);
    if (!std::isfinite(scaled) || scaled < low || scaled > high) {
        FailLogged(2002, ErrorDetailSectionKeywordValue(section.c_str(), key, value),
                   "[%s] %s = %f is outside its field (%f ~ %f)", section.c_str(), key, value,
                   low / scale, high / scale);
    }
    return static_cast<int32_t>(scaled);
}

uint32_t CBaseCalibrationDataUnit::FileFrequency(double value, uint32_t low,
                                                 const std::string& section,
                                                 const char* key) const {
    const double scaled = std::trunc(value);
    const double high = std::numeric_limits<uint32_t>::max();
    if (!std::isfinite(scaled) || scaled < low || scaled > high) {
        // The value as the file wrote it: a frequency has more digits than the short form shows.
        char text[32];
        std::snprintf(text, sizeof(text), "%.15g", value);
        FailLogged(2002, ErrorDetailSectionKeywordValue(section.c_str(), key, std::string(text)),
                   "[%s] %s = %s is outside its field (%u ~ %u)", section.c_str(), key, text, low,
                   std::numeric_limits<uint32_t>::max());
    }
    return static_cast<uint32_t>(scaled);
}

namespace {

constexpr uint32_t kFrequenciesPerBlock = 16;
constexpr const char* kResetName =
    "QUORCalibrationLibrary::CBaseCalibrationDataUnit::ResetReadWriteNvramDoneFlag";
constexpr const char* kCheckIdxName =
    "QUORCalibrationLibrary::CBaseCalibrationDataUnit::CheckNvramDoneFlagBlkIdx";
constexpr const char* kAllDoneName =
    "QUORCalibrationLibrary::CBaseCalibrationDataUnit::IsAllReadWriteNvramDone";
constexpr const char* kWriteFreqName =
    "QUORCalibrationLibrary::CBaseCalibrationDataUnit::WriteFrequencyToFile";

}  // namespace

const char* CBaseCalibrationDataUnit::GetCalDataTypeName(uint32_t type) {
    static constexpr const char* kNames[] = {
        "TX",      "RX_Type1", "RX_Type2", "RX_Type1_Anchor", "RX_Type2_Anchor", "TX_MultiCoupler",
        "RX_LMHB", "RX_CB",    "TAS_TX",   "TAS_RX"};
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "";
}

uint32_t CBaseCalibrationDataUnit::GetNvramBlockCount() const {
    const uint32_t count = static_cast<uint32_t>((m_freqKhzList.size() + kFrequenciesPerBlock - 1) /
                                                 kFrequenciesPerBlock);
    return (m_isPartial && count == 0) ? m_fixedBlockCount : count;
}

void CBaseCalibrationDataUnit::ResetReadWriteNvramDoneFlag(bool value) {
    switch (m_calDataType) {
        case CAL_DATA_TX:
        case CAL_DATA_RX_TYPE1:
        case CAL_DATA_RX_TYPE2: {
            const uint32_t count = GetNvramBlockCount();
            isWriteNvramDoneFlagByIdx.assign(count != 0 ? count : m_fixedBlockCount, value);
            return;
        }
        case CAL_DATA_RX_TYPE1_ANCHOR:
        case CAL_DATA_RX_TYPE2_ANCHOR:
        case CAL_DATA_RX_LMHB:
        case CAL_DATA_RX_CB:
        case CAL_DATA_TAS_TX:
        case CAL_DATA_TAS_RX:
            isWriteNvramDoneFlagByIdx.assign(1, value);
            return;
        default:
            FailLogged(3000, kResetName, "%s() m_calDataType = %d, unexpected condition",
                       kResetName, static_cast<int>(m_calDataType));
    }
}

void CBaseCalibrationDataUnit::CheckNvramDoneFlagBlkIdx(size_t blkIdx) const {
    if (blkIdx >= isWriteNvramDoneFlagByIdx.size()) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("blkIdx"),
                   "%s() blkIdx = %zu >= isWriteNvramDoneFlagByIdx.size() = %zu, unexpected "
                   "situation, need to check flow",
                   kCheckIdxName, blkIdx, isWriteNvramDoneFlagByIdx.size());
    }
}

void CBaseCalibrationDataUnit::SetNvramDoneFlag(size_t blkIdx) {
    CheckNvramDoneFlagBlkIdx(blkIdx);
    isWriteNvramDoneFlagByIdx[blkIdx] = true;
}

bool CBaseCalibrationDataUnit::IsNvramDoneFlagSet(size_t blkIdx) const {
    CheckNvramDoneFlagBlkIdx(blkIdx);
    return isWriteNvramDoneFlagByIdx[blkIdx];
}

bool CBaseCalibrationDataUnit::IsAllReadWriteNvramDone() const {
    if (!isWriteNvramDoneFlagByIdx.empty()) {
        return std::all_of(isWriteNvramDoneFlagByIdx.begin(), isWriteNvramDoneFlagByIdx.end(),
                           [](bool done) { return done; });
    }
    if (m_isPartial) {
        Log(m_logHandle, "%s() isWriteNvramDoneFlagByIdx is empty, skip due to ZERO blkCount.",
            kAllDoneName);
        return true;
    }
    FailLogged(3000, kAllDoneName,
               "%s() isWriteNvramDoneFlagByIdx is empty, unexpected situation, need to check "
               "flow.",
               kAllDoneName);
}

void CBaseCalibrationDataUnit::WriteFrequencyToFile(TIniFile* ini, const char* section,
                                                    const char* key) const {
    try {
        Log(m_logHandle, "%s() [%s] %s", kWriteFreqName, section, key);
        std::vector<uint32_t> values(m_freqSlotCount, 0);
        std::copy_n(m_freqKhzList.begin(), std::min<size_t>(m_freqKhzList.size(), values.size()),
                    values.begin());
        char* text = nullptr;
        ini->UIntArrayToString(&text, values.data(), static_cast<int>(values.size()), ',');
        // A frequency key the file did not take would leave the dump looking complete.
        if (ini->WriteString(section, key, text != nullptr ? text : "") != E_INI_FILE_OK) {
            LogError(m_logHandle, "%s() failed to write frequency to file.", kWriteFreqName);
            Fail(3000, kWriteFreqName);
        }
    } catch (const CQuorErrorStatus& status) {
        LogError(m_logHandle, "%s() %s", kWriteFreqName, status.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(m_logHandle, "%s() failed to write frequency to file.", kWriteFreqName);
        Fail(3000, kWriteFreqName);
    }
}

int CBaseCalibrationDataUnit::ReadInitialDataFromFile(TIniFile*, uint32_t, uint8_t) {
    LogError(m_logHandle, "%s %s unit has no initial-value reader", RatName(),
             GetCalDataTypeName(m_calDataType));
    return 1;
}

bool CBaseCalibrationDataUnit::DumpCalibrationData2File(TIniFile*, uint32_t, uint8_t) {
    LogError(m_logHandle, "%s %s unit has no calibration-data file writer", RatName(),
             GetCalDataTypeName(m_calDataType));
    return false;
}

bool CBaseCalibrationDataUnit::IsSectionExist(TIniFile*, uint32_t) const {
    return false;
}

bool CBaseCalibrationDataUnit::CheckFrequencyListRange(const std::string& section, const char* key,
                                                       bool fromFile,
                                                       const FrequencyListTexts& texts) const {
    const char* s = section.c_str();
    if (m_freqKhzList.empty()) {
        if (fromFile) {
            LogError(m_logHandle, texts.emptyInFile, s, key);
            m_status.SetError(2002, ErrorDetailSectionKeyword(s, key).c_str());
        } else {
            LogError(m_logHandle, "%s", texts.emptyFromPhone);
            m_status.SetError(4005, texts.emptyFromPhone);
        }
        return false;
    }
    const uint32_t lowest = std::min(m_freqLimit[0], m_freqLimit[1]);
    const uint32_t highest = std::max(m_freqLimit[0], m_freqLimit[1]);
    for (const uint32_t f : m_freqKhzList) {
        if (f >= lowest && f <= highest) {
            continue;
        }
        if (fromFile) {
            FailLogged(2002, ErrorDetailSectionKeywordValue(s, key, static_cast<int>(f)),
                       texts.outOfRangeInFile, f, lowest, highest);
        }
        Fail(4005, std::string(texts.path) + " frequency (" + std::to_string(f) +
                       ") is out of range (" + std::to_string(lowest) + ", " +
                       std::to_string(highest) + "), Please check tuning data from DUT");
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
