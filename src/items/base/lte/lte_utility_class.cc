#include "items/base/lte/lte_utility_class.h"

#include <cmath>
#include <limits>

#include "foundation/bands/duplex_mode.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"

namespace QUORCalibrationLibrary {
namespace {

struct BandwidthRow {
    uint16_t rb;
    float mhz;
};
// Bandwidth enumeration order.
constexpr BandwidthRow kBandwidths[] = {{6, 1.4f},   {15, 3.0f},  {25, 5.0f},
                                        {50, 10.0f}, {75, 15.0f}, {100, 20.0f}};
constexpr uint8_t kDefaultBandwidthEnum = 2;

constexpr const char kDuplexName[] =
    "QUORCalibrationLibrary::CLteUtilityClass::GetDuplexModeFromBand";
constexpr const char kBandIndexName[] =
    "QUORCalibrationLibrary::CLteUtilityClass::GetBandIndexFromBand";
constexpr const char kBandInfoName[] = "QUORCalibrationLibrary::CLteUtilityClass::GetBandInfo";

[[noreturn]] void ThrowLte(int32_t code, const std::string& detail) {
    throw CQuorErrorStatus(code, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_LTE,
                           detail.c_str());
}

int BandwidthEnumOfRb(uint16_t rb) {
    for (size_t i = 0; i < sizeof kBandwidths / sizeof kBandwidths[0]; ++i) {
        if (kBandwidths[i].rb == rb) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

uint8_t CLteUtilityClass::ConvertMcs2Enum(int modulationOrder) const {
    const uint8_t result = modulationOrder == 16    ? 1
                           : modulationOrder == 64  ? 2
                           : modulationOrder == 256 ? 3
                                                    : 0;
    Log(m_handleId, "%s: MCS:(%d) -> Enum:(%d)",
        "QUORCalibrationLibrary::CLteUtilityClass::ConvertMcs2Enum", modulationOrder, result);
    return result;
}

uint8_t CLteUtilityClass::ConvertBandwidthRB2Enum(uint16_t rbCount) const {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::CLteUtilityClass::ConvertBandwidthRB2Enum";
    const int found = BandwidthEnumOfRb(rbCount);
    uint8_t result = kDefaultBandwidthEnum;
    if (found < 0) {
        Log(m_handleId, "%s: [Remedy] Bandwidth RB:(%u) not valid, use default enum:(%d)", kName,
            rbCount, result);
    } else {
        result = static_cast<uint8_t>(found);
    }
    Log(m_handleId, "%s: Bandwidth RB:(%u) -> Enum:(%d)", kName, rbCount, result);
    return result;
}

double CLteUtilityClass::ConvertBandwidthRB2Mhz(uint16_t rbCount) const {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::CLteUtilityClass::ConvertBandwidthRB2Mhz";
    const int found = BandwidthEnumOfRb(rbCount);
    double result = kBandwidths[kDefaultBandwidthEnum].mhz;
    if (found < 0) {
        Log(m_handleId, "%s: [Remedy] Bandwidth RB:(%u) not valid, use default bandwidth:(%.1f)",
            kName, rbCount, result);
    } else {
        result = ConvertBandwidthEnum2Mhz(static_cast<uint8_t>(found));
    }
    Log(m_handleId, "%s: Bandwidth RB:(%u) -> Bandwidth:(%.1f) MHz", kName, rbCount, result);
    return result;
}

uint8_t CLteUtilityClass::ConvertBandwidthMhz2RB(float mhz) {
    for (const BandwidthRow& row : kBandwidths) {
        if (std::fabs(mhz - row.mhz) < std::numeric_limits<float>::epsilon()) {
            return static_cast<uint8_t>(row.rb);
        }
    }
    return 25;
}

uint8_t CLteUtilityClass::ConvertBandwidthEnum2RB(uint8_t bandwidthEnum) {
    return bandwidthEnum < 6 ? static_cast<uint8_t>(kBandwidths[bandwidthEnum].rb) : 25;
}

double CLteUtilityClass::ConvertBandwidthEnum2Mhz(uint8_t bandwidthEnum) {
    static constexpr double kMhz[] = {1.4, 3.0, 5.0, 10.0, 15.0, 20.0};
    return bandwidthEnum < 6 ? kMhz[bandwidthEnum] : 5.0;
}

bool CLteUtilityClass::DuplexFromExtraBands(uint16_t band,
                                            const std::vector<S_LTE_EXTRA_BAND_RECORD_T>& extra,
                                            const char* supportLine) const {
    if (supportLine != nullptr) {
        Log(m_handleId, "%s", supportLine);
    }
    for (const S_LTE_EXTRA_BAND_RECORD_T& record : extra) {
        if (record.band != band) {
            continue;
        }
        if (record.duplex <= 2) {
            const bool fdd = record.duplex != 1;
            Log(m_handleId, "%s: Band Number:(%u) -> Duplex:(%u) (0:TDD, 1:FDD)", kDuplexName, band,
                fdd ? 1u : 0u);
            return fdd;
        }
        LogError(m_handleId, "%s: [Fail] Invalid duplex mode(%u) for extra band number:(%u)",
                 kDuplexName, record.duplex, band);
        ThrowLte(4005, "Invalid duplex mode supported in Extra Band Info.");
    }
    LogError(m_handleId,
             "%s: [Fail] Cannot get duplex mode, since band number:(%u) is not supported",
             kDuplexName, band);
    ThrowLte(4004, "Input band is not duplex mode supported in GetDuplexModeFromBand.");
}

bool CLteUtilityClass::GetDuplexModeFromBand(
    uint16_t band, bool supportExtraBandInfo,
    const std::vector<S_LTE_EXTRA_BAND_RECORD_T>& extraBands) const {
    const E_DUPLEX_MODE_T mode = GetLteDuplexModeFromBand(band);
    if (mode != DUPLEX_MODE_NOT_SUPPORTED) {
        const bool fdd = mode != DUPLEX_MODE_TDD;
        Log(m_handleId, "%s: Band Number:(%u) -> Duplex:(%u) (0:TDD, 1:FDD)", kDuplexName, band,
            fdd ? 1u : 0u);
        return fdd;
    }
    if (supportExtraBandInfo) {
        return DuplexFromExtraBands(band, extraBands, "support_extra_band_info support");
    }
    return DuplexFromExtraBands(band, {}, nullptr);
}

bool CLteUtilityClass::GetDuplexModeFromBand(uint16_t band) const {
    const E_DUPLEX_MODE_T mode = GetLteDuplexModeFromBand(band);
    std::vector<S_LTE_EXTRA_BAND_RECORD_T> extra;
    if (mode != DUPLEX_MODE_NOT_SUPPORTED || m_owner == nullptr ||
        !QueryLteDynamicMdBandInfo(*m_owner, 0, &extra)) {
        return GetDuplexModeFromBand(band, false, extra);
    }
    return DuplexFromExtraBands(band, extra,
                                "support_extra_band_info support - "
                                "DQ(E_EN_BAND_QUERY_DUPLEX_MODE_INFO)");
}

uint8_t CLteUtilityClass::Generation(bool* capable) const {
    const uint32_t word =
        m_owner != nullptr
            ? m_owner->GetLteUeCapability()->capability.calibrationItems[kLteItemGenerationVersion]
            : 0;
    *capable = IsCapable(word);
    return static_cast<uint8_t>(CapabilityValue(word));
}

uint8_t CLteUtilityClass::GetBandIndexFromBand(uint16_t band) const {
    bool capable = false;
    const uint8_t generation = Generation(&capable);
    uint8_t index = kLteBandIndexInvalid;
    if (!capable) {
        LogError(m_handleId,
                 "%s: [Fail] Cannot get band index, since capability generation is not capable",
                 kBandIndexName);
    } else if (generation < 5 || generation > 7) {
        LogError(m_handleId,
                 "%s: [Fail] Cannot get band index, since generation:(%u) is not supported",
                 kBandIndexName, generation);
    } else {
        std::vector<MmrfBandRecord> bands;
        if (QueryLteBandList(*m_owner, generation, m_owner->GetLteUeCapability()->tables, &bands)) {
            index = FindLteBandPosition(bands, band);
        }
    }
    if (index == kLteBandIndexInvalid) {
        LogError(m_handleId, "%s: [Fail] Get band index fail, band number:(%u)", kBandIndexName,
                 band);
        ThrowLte(3000, ErrorDetailIndexOutOfRange("GetBandIndexFromBand"));
    }
    Log(m_handleId, "%s: Band Number:(%u) -> Band Index:(%u)", kBandIndexName, band, index);
    return index;
}

void CLteUtilityClass::GetBandInfo(std::vector<MmrfBandRecord>* bands) const {
    bool capable = false;
    const uint8_t generation = Generation(&capable);
    bands->clear();
    if (capable && generation >= 5 && generation <= 7 &&
        QueryLteBandList(*m_owner, generation, m_owner->GetLteUeCapability()->tables, bands)) {
        return;
    }
    if (!capable) {
        LogError(m_handleId,
                 "%s: [Fail] Cannot get band Info, since capability generation is not capable",
                 kBandInfoName);
    } else {
        LogError(m_handleId,
                 "%s: [Fail] Cannot get band Info, since generation:(%u) is not supported",
                 kBandInfoName, generation);
    }
    LogError(m_handleId, "%s: [Fail] Get band index fail", kBandInfoName);
    ThrowLte(3000, ErrorDetailIndexOutOfRange("GetBandInfo"));
}

std::string ConvertLteModulationToString(int modulationEnum) {
    static const char* const kNames[] = {"QPSK", "16QAM", "64QAM", "256QAM"};
    return modulationEnum >= 0 && modulationEnum < 4 ? kNames[modulationEnum] : "";
}

uint32_t ConvertLteBandwidthEnumToRb(uint8_t bandwidthEnum) {
    return bandwidthEnum >= 1 && bandwidthEnum < 6 ? kBandwidths[bandwidthEnum].rb : 6;
}

}  // namespace QUORCalibrationLibrary
