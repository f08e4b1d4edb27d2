#include "items/base/gsm/gsm_band_tables.h"

#include <cstdlib>
#include <cstring>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

// clang-format off
const int32_t kGsmNominalPowerByPcl[kGsmBandCount][kGsmPclTableSize] = {
    // GSM450, GSM850, GSM900: 39 up to PCL 2, then 2 dB less per PCL down to 5 dBm.
    {39, 39, 39, 37, 35, 33, 31, 29, 27, 25, 23, 21, 19, 17, 15, 13,
     11,  9,  7,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5},
    {39, 39, 39, 37, 35, 33, 31, 29, 27, 25, 23, 21, 19, 17, 15, 13,
     11,  9,  7,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5},
    {39, 39, 39, 37, 35, 33, 31, 29, 27, 25, 23, 21, 19, 17, 15, 13,
     11,  9,  7,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5,  5},
    // DCS1800: PCL 29 to 31 are the three levels above PCL 0.
    {30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10,  8,  6,  4,  2,  0,
      0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 36, 34, 32},
    // PCS1900: PCL 22 to 30 at 33 dBm, PCL 31 at 32 dBm.
    {30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10,  8,  6,  4,  2,  0,
      0,  0,  0,  0,  0,  0, 33, 33, 33, 33, 33, 33, 33, 33, 33, 32},
};

const int32_t kGsmPclByPowerStep[kGsmBandCount][kGsmPclTableSize] = {
    {19, 18, 17, 16, 15, 14, 13, 12, 11, 10,  9,  8,  7,  6,  5,  4,
      3,  2,  2,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},
    {19, 18, 17, 16, 15, 14, 13, 12, 11, 10,  9,  8,  7,  6,  5,  4,
      3,  2,  2,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},
    {19, 18, 17, 16, 15, 14, 13, 12, 11, 10,  9,  8,  7,  6,  5,  4,
      3,  2,  2,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},
    {15, 14, 13, 12, 11, 10,  9,  8,  7,  6,  5,  4,  3,  2,  1,  0,
     31, 30, 29,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},
    {15, 14, 13, 12, 11, 10,  9,  8,  7,  6,  5,  4,  3,  2,  1,  0,
     31, 30, 29,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},
};
// clang-format on

bool IsGsmBand(uint32_t band) {
    return band >= kGsmBand850 && band <= kGsmBandPcs1900;
}

bool IsGsmLowBand(uint32_t band) {
    return band == kGsmBand850 || band == kGsmBand900;
}

namespace {

bool IsHighBand(uint32_t band) {
    return band == kGsmBandDcs1800 || band == kGsmBandPcs1900;
}

uint32_t ClampToTable(int32_t position) {
    if (position < 0) {
        return 0;
    }
    if (position >= static_cast<int32_t>(kGsmPclTableSize)) {
        return kGsmPclTableSize - 1;
    }
    return static_cast<uint32_t>(position);
}

}  // namespace

uint32_t ConvertGsmBandNameToEnum(const char* name) {
    if (name == nullptr) {
        return kGsmBandNone;
    }
    if (std::strcmp(name, "GSM") == 0) {
        return kGsmBand900;
    }
    if (std::strcmp(name, "DCS") == 0) {
        return kGsmBandDcs1800;
    }
    if (std::strcmp(name, "PCS") == 0) {
        return kGsmBandPcs1900;
    }
    if (std::strcmp(name, "GSM850") == 0) {
        return kGsmBand850;
    }
    return kGsmBandNone;
}

int32_t ConvertCodingSchemeToMcs(int32_t codingScheme) {
    return codingScheme >= 7 && codingScheme <= 15 ? codingScheme - 6 : 1;
}

bool IsBandEnabledInHexMask(const std::string& hexMask, uint32_t band) {
    if (band < kGsmBand850 || band > kGsmBandPcs1900) {
        return false;
    }
    const long mask = std::strtol(hexMask.c_str(), nullptr, 16);
    return ((static_cast<unsigned long>(mask) >> band) & 1u) != 0;
}

uint32_t GetFirstEnabledGsmBand(const std::string& hexMask) {
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (IsBandEnabledInHexMask(hexMask, band)) {
            return band;
        }
    }
    return kGsmBand850;
}

bool IsGsmArfcnInBand(uint32_t band, int64_t n) {
    switch (band) {
        case kGsmBand850:
            return n >= 128 && n <= 251;
        case kGsmBand900:
            return (n >= 0 && n <= 124) || (n >= 955 && n <= 1023);
        case kGsmBandDcs1800:
            return n >= 512 && n <= 885;
        case kGsmBandPcs1900:
            return n >= 512 && n <= 810;
        default:
            return false;
    }
}

int32_t GetGsmCarrierFrequency(uint32_t band, uint32_t arfcn, bool isDownlink, double* freqMHz,
                               uint32_t handleId) {
    const uint16_t n = static_cast<uint16_t>(arfcn);
    double uplink = 0.0;
    double duplexSpacing = 0.0;
    switch (band) {
        case kGsmBand850:
            uplink = 824.2 + 0.2 * (n - 128);
            duplexSpacing = 45.0;
            break;
        case kGsmBand900:
            uplink = 890.0 + 0.2 * (n <= 124 ? n : n - 1024);
            duplexSpacing = 45.0;
            break;
        case kGsmBandDcs1800:
            uplink = 1710.2 + 0.2 * (n - 512);
            duplexSpacing = 95.0;
            break;
        case kGsmBandPcs1900:
            uplink = 1850.2 + 0.2 * (n - 512);
            duplexSpacing = 80.0;
            break;
        default:
            return 0;
    }
    const bool inBand = IsGsmArfcnInBand(band, n);
    if (!inBand) {
        LogFatal(
            handleId, "IGsmInterface::getCenterFreq(): FrequencyBand %d, ARFCN(%d), isDownlink(%d)",
            static_cast<int>(band), static_cast<int>(static_cast<int16_t>(n)), isDownlink ? 1 : 0);
        return -1;
    }
    if (freqMHz != nullptr) {
        *freqMHz = isDownlink ? uplink + duplexSpacing : uplink;
    }
    return 0;
}

int32_t GetGsmNominalPowerByPcl(uint32_t band, int32_t pcl) {
    if (band >= kGsmBandCount) {
        return 0;
    }
    return kGsmNominalPowerByPcl[band][ClampToTable(pcl)];
}

int32_t GetGsmPclByPower(uint32_t band, int32_t powerDbm) {
    if (band >= kGsmBandCount) {
        return -1;
    }
    const int32_t step = IsGsmLowBand(band) ? (powerDbm - 5) / 2 : powerDbm / 2;
    return kGsmPclByPowerStep[band][ClampToTable(step)];
}

bool GetGsmPclPowerDbm(uint32_t band, int32_t pcl, int32_t* dBm) {
    if (IsGsmLowBand(band)) {
        if (pcl < 5 || pcl > 19 || dBm == nullptr) {
            return false;
        }
        *dBm = 43 - 2 * pcl;
        return true;
    }
    if (IsHighBand(band)) {
        if (pcl < 0 || pcl > 15 || dBm == nullptr) {
            return false;
        }
        *dBm = 2 * (15 - pcl);
        return true;
    }
    return true;
}

int16_t GetGsmPclLevelCount(uint32_t band, bool epsk) {
    if (IsGsmLowBand(band)) {
        return epsk ? 12 : 15;
    }
    if (IsHighBand(band)) {
        return epsk ? 14 : 16;
    }
    return 0;
}

int32_t GetGsmMaxPcl(uint32_t band) {
    return IsGsmLowBand(band) ? 19 : IsHighBand(band) ? 15 : -1;
}

int32_t GetGsmMinPcl(uint32_t band) {
    return IsGsmLowBand(band) ? 5 : IsHighBand(band) ? 0 : -1;
}

int32_t ConvertGsmPclToLevelIndex(uint32_t band, uint16_t pcl, uint16_t* index) {
    const int32_t minPcl = GetGsmMinPcl(band);
    const int32_t maxPcl = GetGsmMaxPcl(band);
    if (minPcl < 0 || pcl < minPcl || pcl > maxPcl || index == nullptr) {
        return -1;
    }
    *index = static_cast<uint16_t>(maxPcl - pcl);
    return 0;
}

int32_t ConvertGsmLevelIndexToPcl(uint32_t band, uint16_t index, uint16_t* pcl) {
    const int32_t maxPcl = GetGsmMaxPcl(band);
    const int32_t levels = GetGsmPclLevelCount(band, false);
    if (levels == 0 || index >= levels || pcl == nullptr) {
        return -1;
    }
    *pcl = static_cast<uint16_t>(maxPcl - index);
    return 0;
}

double GetGsmAfcFrequencyScale(uint32_t band) {
    switch (band) {
        case kGsmBand850:
            return 18.0 / 17.0;
        case kGsmBandDcs1800:
            return 1.0 / 2.0;
        case kGsmBandPcs1900:
            return 9.0 / 19.0;
        default:
            return 1.0;
    }
}

int32_t ConvertGsmBandCode(int32_t code) {
    return code >= 7 && code <= 15 ? code - 6 : 1;
}

uint32_t ConvertGsmAgcModeIndex(int32_t mode) {
    switch (mode) {
        case 1:
        case 2:
        case 3:
        case 6:
        case 7:
            return static_cast<uint32_t>(mode);
        case 4:
            return 5;
        case 5:
            return 4;
        default:
            return 0;
    }
}

}  // namespace QUORCalibrationLibrary
