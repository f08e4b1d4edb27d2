#include "nsft/framework/setting_loader.h"

#include <cstdio>
#include <string>

#include "foundation/config/config_rows.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kShareLibrarySection[] = "ShareLibrary Settings";
// A check limit holds any finite value; one far outside every measurement reads as no limit.
constexpr double kLimitBound = 1e9;

// The row of one check limit; its section is the loader's.
ConfigRow LimitRow(const char* key) {
    return {"", key, ConfigKind::kReal, "dB", -kLimitBound, kLimitBound, "0", "a check limit"};
}

// Reads one limit through its row. The criteria keys are many and formed from names, so their
// rows are made here from the key and the default the key has.
double Limit(TIniFile* cfg, const char* section, const std::string& key, double fallback) {
    CQuorErrorStatus status;
    ConfigReader reader(cfg, status, 1002);
    return reader.Real(InSection(LimitRow(key.c_str()), section), nullptr, fallback);
}

bool Exists(TIniFile* cfg, const char* section, const std::string& key) {
    return cfg != nullptr && cfg->KeyExists(section, key.c_str());
}

struct LimitKey {
    const char* key;
    double fallback;
    double ModulationCriteria::*field;
};

const LimitKey kModulationKeys[] = {
    {"MAX Frequency Error(ppm)", 0.1, &ModulationCriteria::maxFrequencyError},
    {"MIN Frequency Error(ppm)", -0.1, &ModulationCriteria::minFrequencyError},
    {"MAX IQ Offset (dB)", -38, &ModulationCriteria::maxIqOffset},
    {"MIN IQ Offset (dB)", -500, &ModulationCriteria::minIqOffset},
    {"MAX Magnitude Error (%)", 17.5, &ModulationCriteria::maxMagnitudeError},
    {"MIN Magnitude Error (%)", 0, &ModulationCriteria::minMagnitudeError},
    {"MAX Phase Error (Deg)", 10, &ModulationCriteria::maxPhaseError},
    {"MIN Phase Error (Deg)", -3, &ModulationCriteria::minPhaseError},
    {"MAX IQ Imbalance Gain (dB)", 0.3, &ModulationCriteria::maxIqImbalanceGain},
    {"MAX IQ Imbalance Phase (Deg)", 5, &ModulationCriteria::maxIqImbalancePhase},
    {"MAX DC Leakage (dB)", -38, &ModulationCriteria::maxDcLeakage},
    {"MAX LO Leakage (dB)", -38, &ModulationCriteria::maxLoLeakage},
};

struct Modulation {
    const char* name;
    double fallback;
};
const Modulation kModulations[kModulationCount] = {
    {"DFT-s-BPSK", 30.0}, {"CP-QPSK", 17.5},     {"DFT-s-QPSK", 17.5},
    {"CP-16QAM", 12.5},   {"DFT-s-16QAM", 12.5}, {"CP-64QAM", 8.0},
    {"DFT-s-64QAM", 8.0}, {"CP-256QAM", 3.5},    {"DFT-s-256QAM", 3.5},
};

// ACLR kinds in criteria order: the key's channel name and whether it is the power class 2 key.
struct AclrKind {
    const char* name;
    bool powerClass2;
};
const AclrKind kAclrKinds[kAclrKindCount] = {
    {"NrAclr", false}, {"NrAclr", true}, {"EUtra", false}, {"EUtra", true},
    {"Utra1", false},  {"Utra2", false}, {"Utra1", true},  {"Utra2", true},
};

// The SEM area keys per LTE bandwidth, each followed by its area's digit.
const char* const kLteSemAreaKeys[kLteBandwidthCount] = {
    "MAX 1.4MHz SEM Area", "MAX 3MHz SEM Area",  "MAX 5MHz SEM Area",
    "MAX 10MHz SEM Area",  "MAX 15MHz SEM Area", "MAX 20MHz SEM Area"};
// LTE SEM defaults by area (rows) and bandwidth (columns); 999 is no limit.
const double kLteSemDefaults[kSemAreaCount][kLteBandwidthCount] = {
    {-8.5, -11.5, -13.5, -16.5, -18.5, -19.5},
    {-8.5, -8.5, -8.5, -8.5, -8.5, -8.5},
    {-23.5, -23.5, -11.5, -11.5, -11.5, -11.5},
    {999, 999, -23.5, -23.5, -23.5, -23.5},
};
const double kNrSemDefaults[kNrSemGroupCount][kSemAreaCount] = {
    {-11.5, -8.5, -11.5, -23.5},
    {-22.5, -8.5, -11.5, -23.5},
};
const int kNrObwMHz[kNrObwBandwidthCount] = {5,  10, 15, 20, 25, 30, 35, 40,
                                             45, 50, 60, 70, 80, 90, 100};

std::string WithDigit(const std::string& key, int digit) {
    return key + std::to_string(digit);
}

// The framework keys of the common test information.
const ConfigRow kRetryCountRow = {
    "",
    "NSFT Retry Count By Step",
    ConfigKind::kInteger,
    "",
    -2147483648.0,
    kMaxRetryCount,
    "0",
    "retry passes of a failed step: 0 or less retries nothing; each pass re-runs the failed "
    "steps"};
const ConfigRow kBypassMaskRow = {
    kShareLibrarySection,
    "by_pass_all_NSFT_checking_failed",
    ConfigKind::kHexMask,
    "",
    0,
    4294967295.0,
    "0x0",
    "check failures tolerated after the last retry: 0x10 LTE steps, 0x20 NR FR1 steps"};

}  // namespace

void SettingLoader::ParseTestCaseFilter(TIniFile* cfg, const char* section, const char* key,
                                        std::vector<uint16_t>& out, uint16_t maxCount) {
    if (cfg == nullptr) {
        return;
    }
    const std::string text = cfg->ReadString(section, key, "");
    if (text.empty()) {
        return;
    }
    m_logger->Log(2, "%s = %s, Only testcase in the filter will be tested.", key, text.c_str());
    int n = cfg->CountNumbers(text.c_str());
    if (n > maxCount) {
        m_logger->Log(2,
                      "[ParseTestCaseFilter] Filter count exceeds max count, set filter count to "
                      "max count - FilterCount:(%d), MaxCount:(%u)",
                      n, static_cast<unsigned>(maxCount));
        n = maxCount;
    }
    if (n <= 0) {
        return;
    }
    std::vector<uint16_t> numbers(static_cast<size_t>(n));
    const int converted = cfg->StringToUShortArray(text.c_str(), numbers.data(), n);
    numbers.resize(static_cast<size_t>(converted < 0 ? 0 : (converted > n ? n : converted)));
    out.insert(out.end(), numbers.begin(), numbers.end());
}

void SettingLoader::ParseTxCheckCriteria(TIniFile* cfg, const char* section,
                                         TxCheckCriteria& criteria) {
    ParseModulationCriteria(cfg, section, criteria.modulation);
    ParseAclrCriteria(cfg, section, criteria.aclr);
    ParseSemCriteria(cfg, section, criteria.sem);
    ParseObwCriteria(cfg, section, criteria.obw);
    ParseFlatnessCriteria(cfg, section, criteria.flatness);
    ParseCarrierLeakageCriteria(cfg, section, criteria.carrierLeakage);
}

void SettingLoader::ParseModulationCriteria(TIniFile* cfg, const char* section,
                                            ModulationCriteria& criteria) {
    const std::string commonKey = "MAX EVM (%rms)";
    const bool common = Exists(cfg, section, commonKey);
    const double commonValue = Limit(cfg, section, commonKey, 5.5);
    for (int m = 0; m < kModulationCount; ++m) {
        criteria.maxEvm[m] = Limit(cfg, section, commonKey + " " + kModulations[m].name,
                                   common ? commonValue : kModulations[m].fallback);
    }
    for (const LimitKey& key : kModulationKeys) {
        criteria.*key.field = Limit(cfg, section, key.key, key.fallback);
    }
}

void SettingLoader::ParseAclrCriteria(TIniFile* cfg, const char* section, AclrCriteria& criteria) {
    for (int k = 0; k < kAclrKindCount; ++k) {
        const AclrKind& kind = kAclrKinds[k];
        const std::string tail = std::string(kind.name) + " - relative power" +
                                 (kind.powerClass2 ? " - power class2" : "");
        const bool nr = std::string(kind.name) == "NrAclr";
        AclrLimits& limits = criteria.kinds[k];
        limits.maxLower = Limit(cfg, section, "MAX Lower Offset " + tail, -30);
        limits.minLower = Limit(cfg, section, "MIN Lower Offset " + tail, -500);
        limits.maxUpper = Limit(cfg, section, "MAX Upper Offset " + tail, nr ? -35 : -30);
        limits.minUpper = Limit(cfg, section, "MIN Upper Offset " + tail, -500);
    }
}

void SettingLoader::ParseSemCriteria(TIniFile* cfg, const char* section, SemCriteria& criteria) {
    criteria.lowerPeakPowerOffset1 = Limit(cfg, section, "SEM Lower Peak Power Offset1 (dBm)", -5);
    criteria.lowerPeakPowerOffset2 = Limit(cfg, section, "SEM Lower Peak Power Offset2 (dBm)", -13);
    for (uint8_t g = 0; g < kNrSemGroupCount; ++g) {
        for (uint8_t a = 0; a < kSemAreaCount; ++a) {
            if (!ParseNrSemAreaCriteria(cfg, section, g, a, &criteria.nrArea[g][a])) {
                criteria.nrArea[g][a] = kNrSemDefaults[g][a];
            }
        }
    }
    for (uint8_t a = 0; a < kSemAreaCount; ++a) {
        if (!ParseLteSemAreaCriteria(cfg, section, a, criteria.lteArea[a])) {
            for (int b = 0; b < kLteBandwidthCount; ++b) {
                criteria.lteArea[a][b] = kLteSemDefaults[a][b];
            }
        }
    }
}

bool SettingLoader::ParseLteSemAreaCriteria(TIniFile* cfg, const char* section, uint8_t area,
                                            double out[kLteBandwidthCount]) {
    if (area >= kSemAreaCount) {
        return false;
    }
    bool perBandwidth = false;
    for (int b = 0; b < kLteBandwidthCount && !perBandwidth; ++b) {
        for (int digit = 1; digit <= kSemAreaCount && !perBandwidth; ++digit) {
            perBandwidth = Exists(cfg, section, WithDigit(kLteSemAreaKeys[b], digit));
        }
    }
    const std::string single = WithDigit("MAX SEM Area", area + 1);
    if (Exists(cfg, section, single) && !perBandwidth) {
        const double value = Limit(cfg, section, single, 0);
        for (int b = 0; b < kLteBandwidthCount; ++b) {
            out[b] = value;
        }
        return true;
    }
    for (int b = 0; b < kLteBandwidthCount; ++b) {
        out[b] =
            Limit(cfg, section, WithDigit(kLteSemAreaKeys[b], area + 1), kLteSemDefaults[area][b]);
    }
    return true;
}

bool SettingLoader::ParseNrSemAreaCriteria(TIniFile* cfg, const char* section, uint8_t group,
                                           uint8_t area, double* out) {
    if (group >= kNrSemGroupCount || area >= kSemAreaCount || out == nullptr) {
        return false;
    }
    bool legacy = false;
    for (int digit = 1; digit <= kSemAreaCount && !legacy; ++digit) {
        legacy = Exists(cfg, section, WithDigit("MAX 5MHz to 40MHz SEM Area", digit)) ||
                 Exists(cfg, section, WithDigit("MAX 50MHz to 100MHz SEM Area", digit));
    }
    const std::string name =
        WithDigit(std::string("MAX ") + (group == 0 ? "5MHz" : "100MHz") + " SEM Area", area + 1);
    if (Exists(cfg, section, name) && !legacy) {
        *out = Limit(cfg, section, name, 0);
        return true;
    }
    const std::string legacyName = WithDigit(
        group == 0 ? "MAX 5MHz to 40MHz SEM Area" : "MAX 50MHz to 100MHz SEM Area", area + 1);
    *out = Limit(cfg, section, legacyName, kNrSemDefaults[group][area]);
    return true;
}

void SettingLoader::ParseObwCriteria(TIniFile* cfg, const char* section, ObwCriteria& criteria) {
    for (int i = 0; i < kNrObwBandwidthCount; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, "MAX %gMHz OBW (MHz)", static_cast<double>(kNrObwMHz[i]));
        criteria.nrMaxObw[i] = Limit(cfg, section, key, kNrObwMHz[i]);
    }
}

void SettingLoader::ParseFlatnessCriteria(TIniFile* cfg, const char* section,
                                          FlatnessCriteria& criteria) {
    criteria.maxRp1 = Limit(cfg, section, "MAX Flatness RP1", 5.4);
    criteria.minRp1 = Limit(cfg, section, "MIN Flatness RP1", 0);
    criteria.maxRp2 = Limit(cfg, section, "MAX Flatness RP2", 9.4);
    criteria.minRp2 = Limit(cfg, section, "MIN Flatness RP2", 0);
    criteria.maxRp12 = Limit(cfg, section, "MAX Flatness RP12", 6.4);
    criteria.minRp12 = Limit(cfg, section, "MIN Flatness RP12", -6.4);
    criteria.maxRp21 = Limit(cfg, section, "MAX Flatness RP21", 8.4);
    criteria.minRp21 = Limit(cfg, section, "MIN Flatness RP21", -8.4);
}

void SettingLoader::ParseCarrierLeakageCriteria(TIniFile* cfg, const char* section,
                                                CarrierLeakageCriteria& criteria) {
    criteria.maxAt10Dbm = Limit(cfg, section, "Max carrier leakage  10dBm (dBc)", -28);
    criteria.maxAt0Dbm = Limit(cfg, section, "Max carrier leakage   0dBm (dBc)", -25);
    criteria.maxAtMinus30Dbm = Limit(cfg, section, "Max carrier leakage -30dBm (dBc)", -20);
    criteria.maxAtMinus40Dbm = Limit(cfg, section, "Max carrier leakage -40dBm (dBc)", -10);
}

void SettingLoader::ParseRxCheckCriteria(TIniFile* cfg, const char* section,
                                         RxCheckCriteria& criteria) {
    ParseBerCriteria(cfg, section, criteria.ber);
    ParseRssiCriteria(cfg, section, criteria.rssi);
    ParseSensitivityCriteria(cfg, section, criteria.sensitivity);
}

void SettingLoader::ParseBerCriteria(TIniFile* cfg, const char* section, BerCriteria& criteria) {
    static const ConfigRow kBlocksRow = {"",
                                         "BER Test Blocks",
                                         ConfigKind::kInteger,
                                         "",
                                         0,
                                         2147483647.0,
                                         "100",
                                         "blocks a BER measurement counts"};
    CQuorErrorStatus status;
    ConfigReader reader(cfg, status, 1002);
    // Only compared with the measured rate: any number is taken.
    criteria.berLimit = Limit(cfg, section, "BER Limit (%)", 5.0);
    criteria.berTestBlocks = reader.Integer(InSection(kBlocksRow, section));
}

void SettingLoader::ParseRssiCriteria(TIniFile* cfg, const char* section, RssiCriteria& criteria) {
    for (int path = 0; path < 2; ++path) {
        if (Exists(cfg, section, "RSSI Delta Range (dBm)")) {
            const double range = Limit(cfg, section, "RSSI Delta Range (dBm)", 3.0);
            criteria.rssiHighRange[path] = range;
            criteria.rssiLowRange[path] = range;
        } else {
            criteria.rssiHighRange[path] = Limit(cfg, section, "RSSI Delta High Range (dBm)", 3.0);
            criteria.rssiLowRange[path] = Limit(cfg, section, "RSSI Delta Low Range (dBm)", 3.0);
        }
    }
    // The count becomes a 16-bit field: a larger one would wrap to a short measurement.
    static const ConfigRow kCountRow = {"",
                                        "RX Measurement Count",
                                        ConfigKind::kInteger,
                                        "",
                                        0,
                                        65535,
                                        "10",
                                        "measurements averaged into one RSSI (16-bit field)"};
    CQuorErrorStatus status;
    ConfigReader reader(cfg, status, 1002);
    criteria.measurementCount =
        static_cast<uint16_t>(reader.Integer(InSection(kCountRow, section)));
}

void SettingLoader::ParseSensitivityCriteria(TIniFile* cfg, const char* section,
                                             SensitivityCriteria& criteria) {
    criteria.maxSensitivity = Limit(cfg, section, "MAX Sensitivity Level (dBm)", 1000);
    criteria.minSensitivity = Limit(cfg, section, "MIN Sensitivity Level (dBm)", -9999);
    criteria.drxMaxSensitivity = Limit(cfg, section, "DRX MAX Sensitivity Level (dBm)", 1000);
    criteria.drxMinSensitivity = Limit(cfg, section, "DRX MIN Sensitivity Level (dBm)", -9999);
}

double SettingLoader::ReadCriteriaLimit(TIniFile* cfg, const char* section, const std::string& key,
                                        double fallback) {
    return Limit(cfg, section, key, fallback);
}

void SettingLoader::ParseRetryAndBypass(TIniFile* cfg, const char* section, CommonTestInfo& info,
                                        CQuorErrorStatus& status) {
    ConfigReader reader(cfg, status, 1002);
    info.retryCountByStep = reader.Integer(InSection(kRetryCountRow, section));
    // Zero tolerates nothing, and bits other than the two RATs' name nothing: both are kept.
    const std::string mask = reader.Raw(kBypassMaskRow, nullptr);
    uint64_t value = 0;
    if (!ParseConfigHex(mask, &value) || value > 0xFFFFFFFFu) {
        reader.Refuse(kBypassMaskRow, nullptr, mask, "a hexadecimal mask of 32 bits");
    }
    info.bypassCheckMask = static_cast<uint32_t>(value);
}

void SettingLoader::ReadLteModulationCriteria(TIniFile* cfg, const char* section,
                                              ModulationCriteria& criteria) {
    // The four LTE modulations take the first places, in the order of their enumeration.
    struct Evm {
        const char* name;
        double fallback;
    };
    constexpr Evm kEvm[] = {{"QPSK", 17.5}, {"16QAM", 12.5}, {"64QAM", 8.0}, {"256QAM", 3.5}};
    const std::string commonKey = "MAX EVM (%rms)";
    const bool common = cfg != nullptr && cfg->KeyExists(section, commonKey.c_str());
    const double commonValue = ReadCriteriaLimit(cfg, section, commonKey, 5.5);
    for (size_t m = 0; m < sizeof kEvm / sizeof kEvm[0]; ++m) {
        criteria.maxEvm[m] = ReadCriteriaLimit(cfg, section, commonKey + " " + kEvm[m].name,
                                               common ? commonValue : kEvm[m].fallback);
    }
    struct Key {
        const char* key;
        double fallback;
        double ModulationCriteria::*field;
    };
    constexpr Key kKeys[] = {
        {"MAX Frequency Error(ppm)", 0.1, &ModulationCriteria::maxFrequencyError},
        {"MIN Frequency Error(ppm)", -0.1, &ModulationCriteria::minFrequencyError},
        {"MAX IQ Offset (dB)", -20.0, &ModulationCriteria::maxIqOffset},
        {"MIN IQ Offset (dB)", -500.0, &ModulationCriteria::minIqOffset},
        {"MAX Magnitude Error (%)", 10.0, &ModulationCriteria::maxMagnitudeError},
        {"MIN Magnitude Error (%)", 0.0, &ModulationCriteria::minMagnitudeError},
        {"MAX Phase Error (Deg)", 3.0, &ModulationCriteria::maxPhaseError},
        {"MIN Phase Error (Deg)", -3.0, &ModulationCriteria::minPhaseError},
    };
    for (const Key& key : kKeys) {
        criteria.*key.field = ReadCriteriaLimit(cfg, section, key.key, key.fallback);
    }
}

void SettingLoader::ReadLteObwCriteria(TIniFile* cfg, const char* section, ObwCriteria& criteria) {
    struct Obw {
        const char* name;
        double mhz;
    };
    constexpr Obw kObw[kLteBandwidthCount] = {{"1.4MHz", 1.4}, {"3MHz", 3.0},   {"5MHz", 5.0},
                                              {"10MHz", 10.0}, {"15MHz", 15.0}, {"20MHz", 20.0}};
    for (int i = 0; i < kLteBandwidthCount; ++i) {
        const std::string key = std::string("MAX ") + kObw[i].name + " OBW (MHz)";
        criteria.lteMaxObw[i] = ReadCriteriaLimit(cfg, section, key, kObw[i].mhz);
    }
}

}  // namespace QUORCalibrationLibrary
