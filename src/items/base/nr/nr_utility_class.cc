#include "items/base/nr/nr_utility_class.h"

#include <algorithm>
#include <string>

#include "foundation/bands/duplex_mode.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kMinRbCount = 11;
constexpr uint32_t kNoRbs = 0;
constexpr uint32_t kFr1BandwidthCount = 15;

// FR1 maximum RB count by SCS (15 kHz, 30 kHz) and bandwidth index; 0 where the SCS does not
// carry the bandwidth.
const uint32_t kFr1MaxRb[2][kFr1BandwidthCount] = {
    {25, 52, 79, 106, 133, 160, 188, 216, 242, 270, kNoRbs, kNoRbs, kNoRbs, kNoRbs, kNoRbs},
    {11, 24, 38, 51, 65, 78, 92, 106, 119, 133, 162, 189, 217, 245, 273},
};

// FR2 maximum RB count by SCS enum 2 to 4 and bandwidth 50, 100, 200, 400 MHz.
constexpr int32_t kFr2Bandwidths[] = {50, 100, 200, 400};
const uint32_t kFr2MaxRb[3][4] = {
    {66, 132, 264, kNoRbs},
    {32, 66, 132, 264},
    {16, 33, 66, 132},
};
const char* const kFr2BandwidthLines[3] = {
    "%s: FR2 SCS 60 KHZ : bandwidth(%dMHZ) is not supported",
    "%s: FR2 SCS 120KHZ : bandwidth(%dMHZ) is not supported",
    "%s: FR2 SCS 240KHZ : bandwidth(%dMHZ) is not supported",
};

[[noreturn]] void ThrowFr2(const char* enumName) {
    throw CQuorErrorStatus(3000, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_NR_FR2,
                           ErrorDetailInvalidEnum(enumName).c_str());
}

// The FR2 table cell of the SCS and bandwidth, logging and throwing 3000 when there is none.
uint32_t Fr2Cell(uint32_t handleId, const char* function, uint32_t scsEnum, int32_t bandwidthMhz,
                 int32_t* bandwidthColumn) {
    if (scsEnum < NR_SCS_60KHZ || scsEnum > NR_SCS_240KHZ) {
        LogError(handleId, "%s: FR2 SCS : scsEnum(%u) is not supported", function, scsEnum);
        ThrowFr2("scsEnum");
    }
    const uint32_t row = scsEnum - NR_SCS_60KHZ;
    for (int32_t column = 0; column < 4; ++column) {
        if (kFr2Bandwidths[column] == bandwidthMhz && kFr2MaxRb[row][column] != kNoRbs) {
            *bandwidthColumn = column;
            return kFr2MaxRb[row][column];
        }
    }
    LogError(handleId, kFr2BandwidthLines[row], function, bandwidthMhz);
    ThrowFr2("bwMhz");
}

const S_NR_EXTRA_BAND_ENTRY_T* FindExtraBand(uint16_t band, const S_NR_EXTRA_BAND_ENTRY_T* entries,
                                             size_t count) {
    if (entries == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].band == band) {
            return &entries[i];
        }
    }
    return nullptr;
}

// The duplex test of either kind: wantTdd selects which extra-band duplex byte answers true;
// notSupported is the detail of a band neither table knows.
bool IsDuplexMode(uint16_t band, bool supportExtraBandInfo, const S_NR_EXTRA_BAND_ENTRY_T* entries,
                  size_t count, bool wantTdd, const char* notSupported) {
    const E_DUPLEX_MODE_T mode = GetNrDuplexModeFromBand(band);
    if (!supportExtraBandInfo || mode != DUPLEX_MODE_NOT_SUPPORTED) {
        return mode == (wantTdd ? DUPLEX_MODE_TDD : DUPLEX_MODE_FDD);
    }
    const S_NR_EXTRA_BAND_ENTRY_T* entry = FindExtraBand(band, entries, count);
    if (entry != nullptr) {
        switch (entry->duplex) {
            case 0:
                return false;
            case 1:
                return wantTdd;
            case 2:
                return !wantTdd;
            default:
                throw CQuorErrorStatus(4005, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_NR,
                                       "Invalid duplex mode supported in Extra Band Info.");
        }
    }
    throw CQuorErrorStatus(4004, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_NR, notSupported);
}

}  // namespace

CNrUtilityClass::CNrUtilityClass(bool /*constructVirtualBases*/) {}

uint32_t CNrUtilityClass::ConvertScsKhzToEnum(uint16_t scsKhz) {
    switch (scsKhz) {
        case 15:
            return NR_SCS_15KHZ;
        case 60:
            return NR_SCS_60KHZ;
        case 120:
            return NR_SCS_120KHZ;
        case 240:
            return NR_SCS_240KHZ;
        default:
            return NR_SCS_30KHZ;
    }
}

uint32_t CNrUtilityClass::ConvertScsEnumToKhz(uint8_t scsEnum) {
    switch (scsEnum) {
        case NR_SCS_15KHZ:
            return 15;
        case NR_SCS_60KHZ:
            return 60;
        case NR_SCS_120KHZ:
            return 120;
        case NR_SCS_240KHZ:
            return 240;
        default:
            return 30;
    }
}

uint32_t CNrUtilityClass::ConvertScsToFr2EnumValue(uint32_t handleId, uint16_t scsKhz) {
    const uint32_t scsEnum = ConvertScsKhzToEnum(scsKhz);
    if (scsEnum >= NR_SCS_60KHZ) {
        return scsEnum;
    }
    LogError(handleId, "%s: FR2 SCS(%dKHZ) is not supported",
             "QUORCalibrationLibrary::CNrUtilityClass::ConvertScsToFr2EnumValue",
             static_cast<int>(scsKhz));
    ThrowFr2("scsKhz");
}

uint32_t CNrUtilityClass::Get15KhzRbBandwidth(uint32_t handleId, uint8_t bandwidthMhz) {
    if (bandwidthMhz >= 5 && bandwidthMhz <= 50 && bandwidthMhz % 5 == 0) {
        return bandwidthMhz * 1000u;
    }
    LogError(handleId, "%s: Non-supported bandwidth(%d), auto change to 50 MHz",
             "QUORCalibrationLibrary::CNrUtilityClass::Get15KhzRbBandwidth",
             static_cast<int>(bandwidthMhz));
    return 50000;
}

uint32_t CNrUtilityClass::Get30KhzRbBandwidth(uint32_t handleId, uint8_t bandwidthMhz) {
    if (ConvertBandwidthMhzToIndex(bandwidthMhz) != kNrBandwidthIndexInvalid) {
        return bandwidthMhz * 1000u;
    }
    LogError(handleId, "%s: Non-supported bandwidth(%d), auto change to 100 MHz",
             "QUORCalibrationLibrary::CNrUtilityClass::Get30KhzRbBandwidth",
             static_cast<int>(bandwidthMhz));
    return 100000;
}

uint8_t CNrUtilityClass::ConvertBandwidthMhzToIndex(uint8_t bandwidthMhz) {
    if (bandwidthMhz >= 5 && bandwidthMhz <= 50 && bandwidthMhz % 5 == 0) {
        return static_cast<uint8_t>(bandwidthMhz / 5 - 1);
    }
    if (bandwidthMhz > 50 && bandwidthMhz <= 100 && bandwidthMhz % 10 == 0) {
        return static_cast<uint8_t>(bandwidthMhz / 10 + 4);
    }
    return kNrBandwidthIndexInvalid;
}

uint32_t CNrUtilityClass::GetMaxRbCount(uint32_t handleId, uint8_t bandwidthMhz, uint8_t scsEnum) {
    if (scsEnum >= NR_SCS_60KHZ) {
        LogError(handleId, "Non-supported SCS(%d), return min Rb count(11)",
                 static_cast<int>(scsEnum));
        return kMinRbCount;
    }
    const uint8_t index = ConvertBandwidthMhzToIndex(bandwidthMhz);
    if (index == kNrBandwidthIndexInvalid) {
        LogError(handleId, "Non-supported bandwidth(%d), return min Rb count(11)",
                 static_cast<int>(bandwidthMhz));
        return kMinRbCount;
    }
    const uint32_t count = kFr1MaxRb[scsEnum][index];
    if (count == kNoRbs) {
        LogError(handleId, "SCS(%d) with wrong BW(%d), return min Rb count(11)",
                 static_cast<int>(scsEnum), static_cast<int>(bandwidthMhz));
        return kMinRbCount;
    }
    return count;
}

void CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz(uint32_t handleId, uint32_t* out,
                                                      uint32_t scsEnum, int32_t bandwidthMhz) {
    int32_t column = 0;
    Fr2Cell(handleId, "QUORCalibrationLibrary::CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz",
            scsEnum, bandwidthMhz, &column);
    if (out != nullptr) {
        *out = static_cast<uint32_t>(kFr2Bandwidths[column]) * 1000u;
    }
}

uint32_t CNrUtilityClass::GetFr2MaxRbByScsEnumAndBwMhz(uint32_t handleId, uint32_t scsEnum,
                                                       int32_t bandwidthMhz) {
    int32_t column = 0;
    return Fr2Cell(handleId,
                   "QUORCalibrationLibrary::CNrUtilityClass::GetFr2MaxRbByScsEnumAndBwMhz", scsEnum,
                   bandwidthMhz, &column);
}

bool CNrUtilityClass::IsTddBand(uint16_t band) {
    return GetNrDuplexModeFromBand(band) == DUPLEX_MODE_TDD;
}

bool CNrUtilityClass::IsDuplexTddMode(uint16_t band, bool supportExtraBandInfo,
                                      const S_NR_EXTRA_BAND_ENTRY_T* entries, size_t count) {
    return IsDuplexMode(band, supportExtraBandInfo, entries, count, true,
                        "Input band is not duplex mode supported in IsDuplexTddMode.");
}

bool CNrUtilityClass::IsDuplexFddMode(uint16_t band, bool supportExtraBandInfo,
                                      const S_NR_EXTRA_BAND_ENTRY_T* entries, size_t count) {
    return IsDuplexMode(band, supportExtraBandInfo, entries, count, false,
                        "Input band is not duplex mode supported in IsDuplexFddMode.");
}

uint16_t CNrUtilityClass::GetDefaultScsOfBand(bool fdd, uint16_t band, bool supportExtraBandInfo,
                                              const S_NR_EXTRA_BAND_SCS_RECORD_T* records,
                                              size_t count) {
    if (supportExtraBandInfo && records != nullptr) {
        for (size_t i = 0; i < count; ++i) {
            if (records[i].band == band) {
                return records[i].scsKhz;
            }
        }
    }
    return fdd ? 15 : 30;
}

uint8_t CNrUtilityClass::ReadFlagList(TIniFile* file, const char* section, const char* key,
                                      uint8_t* flags, uint32_t maxCount, const char* defaultValue) {
    constexpr uint32_t kMaxFlags = 16;
    if (file == nullptr || flags == nullptr) {
        return 0;
    }
    const std::string text = file->ReadString(section, key, defaultValue);
    uint16_t values[kMaxFlags] = {};
    const int read = file->StringToUShortArray(text.c_str(), values,
                                               static_cast<int>(std::min(maxCount, kMaxFlags)));
    for (int i = 0; i < read; ++i) {
        flags[i] = values[i] != 0 ? 1 : 0;
    }
    return static_cast<uint8_t>(read);
}

bool CNrUtilityClass::IsUplinkFrequencyValid(uint32_t handleId, uint16_t band,
                                             double frequencyMhz) const {
    return IsFrequencyValid(handleId, band, frequencyMhz, false, false, false, nullptr, 0);
}

bool CNrUtilityClass::IsDownlinkFrequencyValid(uint32_t handleId, uint16_t band,
                                               double frequencyMhz) const {
    return IsFrequencyValid(handleId, band, frequencyMhz, true, false, false, nullptr, 0);
}

bool CNrUtilityClass::IsUplinkFrequencyValid(uint32_t handleId, uint16_t band, double frequencyMhz,
                                             bool supportExtraBandInfo,
                                             const S_NR_EXTRA_BAND_ENTRY_T* entries,
                                             size_t count) const {
    return IsFrequencyValid(handleId, band, frequencyMhz, false, true, supportExtraBandInfo,
                            entries, count);
}

bool CNrUtilityClass::IsDownlinkFrequencyValid(uint32_t handleId, uint16_t band,
                                               double frequencyMhz, bool supportExtraBandInfo,
                                               const S_NR_EXTRA_BAND_ENTRY_T* entries,
                                               size_t count) const {
    return IsFrequencyValid(handleId, band, frequencyMhz, true, true, supportExtraBandInfo, entries,
                            count);
}

S_NR_BAND_FREQUENCY_INFO_T CNrUtilityClass::GetBandFrequencyInfo(uint16_t band,
                                                                 bool downlink) const {
    const S_BAND_RANGE_T* range = FindBandRange(downlink ? NrDlFreqMap() : NrUlFreqMap(), band);
    return range == nullptr ? S_NR_BAND_FREQUENCY_INFO_T{0.0, 0.0}
                            : S_NR_BAND_FREQUENCY_INFO_T{range->low, range->high};
}

bool CNrUtilityClass::IsFrequencyValid(uint32_t handleId, uint16_t band, double frequencyMhz,
                                       bool downlink, bool extraForm, bool supportExtraBandInfo,
                                       const S_NR_EXTRA_BAND_ENTRY_T* entries, size_t count) const {
    const S_BAND_RANGE_T* range = FindBandRange(downlink ? NrDlFreqMap() : NrUlFreqMap(), band);
    if (range == nullptr) {
        Log(handleId, "Band%u is not in 3GPP NR SPEC.", static_cast<unsigned>(band));
        if (extraForm && supportExtraBandInfo && FindExtraBand(band, entries, count) != nullptr) {
            Log(handleId, "Band%u is an extra Band.", static_cast<unsigned>(band));
            return true;
        }
        return false;
    }
    if (frequencyMhz >= range->low && frequencyMhz <= range->high) {
        return true;
    }
    Log(handleId,
        downlink ? "For band%u, downlink frequency(MHz):%.3f is invalid, it should be between "
                   "%3.3fMHz and %3.3fMHz."
                 : "For band%u, uplink frequency(MHz):%.3f is invalid, it should be between "
                   "%3.3fMHz and %3.3fMHz.",
        static_cast<unsigned>(band), frequencyMhz, range->low, range->high);
    return false;
}

uint32_t CNrUtilityClass::QueryAifFrequency(uint32_t handleId, uint16_t band, uint32_t frequencyKhz,
                                            uint32_t caseValue, uint8_t direction) {
    const QUOR_NR_AIF_FREQUENCY_REQ request{band, direction, caseValue, frequencyKhz};
    QUOR_NR_AIF_FREQUENCY_CNF confirm{0};
    // Handed back: a refused query is logged and ends the caller's step by its own exception.
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_QueryAifFrequency_r(
        static_cast<int>(handleId), 10000, &request, &confirm);
    if (result != 0) {
        LogError(handleId, "QUOR_NRf_QueryAifFrequency_r (%d) %s", result, TargetErrorText(result));
        throw -1;
    }
    return confirm.ifFrequencyKhz;
}

}  // namespace QUORCalibrationLibrary
