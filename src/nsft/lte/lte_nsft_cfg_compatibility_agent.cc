/*
 * Looks up LTE NSFT settings that a CFG section may hold under alternative keys and brings them to
 * one form: a key name, levels in dBm, bandwidth enumeration values or a frequency in 100 kHz
 * units. The key getters share ChooseKey, which settles the spelling and leaves reading the value
 * to the caller. The two bandwidth parsers share ParseBandwidthPair and differ in keys, defaults
 * and the treatment of an empty list. Failures go through Status and Fail into the status object
 * given at construction.
 */
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

// Ends in "::" so that a bare method name can be appended to give the full name used in failures.
constexpr char kClass[] = "QUORCalibrationLibrary::CLteNsftCfgCompatibilityAgent::";
// Sizes the SEM tables and also limits how many values ParseBandwidthPair takes from one list.
constexpr size_t kMaxBandwidths = 6;
// The SEM area keys per bandwidth, each followed by its area's digit.
constexpr const char* kSemAreaKeys[kMaxBandwidths] = {"MAX 1.4MHz SEM Area", "MAX 3MHz SEM Area",
                                                      "MAX 5MHz SEM Area",   "MAX 10MHz SEM Area",
                                                      "MAX 15MHz SEM Area",  "MAX 20MHz SEM Area"};
// Defaults per bandwidth (rows) and area (columns), dBm.
constexpr double kSemDefaults[kMaxBandwidths][4] = {
    {-8.5, -8.5, -23.5, 999.0},  {-11.5, -8.5, -23.5, 999.0}, {-13.5, -8.5, -11.5, -23.5},
    {-16.5, -8.5, -11.5, -23.5}, {-18.5, -8.5, -11.5, -23.5}, {-19.5, -8.5, -11.5, -23.5},
};

// The area counts from 0 here but from 1 in the key: bandwidth 2 with area 0 gives "MAX 5MHz SEM
// Area1". The bandwidth must be below kMaxBandwidths, since it indexes the key table unchecked.
std::string SemKey(size_t bandwidth, int area) {
    return std::string(kSemAreaKeys[bandwidth]) + static_cast<char>('1' + area);
}

}  // namespace

// The handle and the status are kept as plain pointers and not owned, so both must outlive the
// agent.
CLteNsftCfgCompatibilityAgent::CLteNsftCfgCompatibilityAgent(IItemHandle* handle, uint32_t logId,
                                                             CQuorErrorStatus* status)
    : m_handle(handle),
      m_utility(std::make_unique<CLteUtilityClass>(logId, handle)),
      m_status(status),
      m_logId(logId) {}

// The joined name is a temporary that lives until the helper returns, so the helper can use the
// pointer only during the call.
CQuorErrorStatus& CLteNsftCfgCompatibilityAgent::Status(const char* method) {
    return NsftAgentStatus(m_logId, m_status, (std::string(kClass) + method).c_str());
}

// Declared noreturn, so callers rely on the helper throwing. GetSemMaxCriteria, for one, would
// otherwise go on to index its defaults with an area past the last column.
void CLteNsftCfgCompatibilityAgent::Fail(const char* method, int32_t code,
                                         const std::string& detail) {
    FailNsftAgentCall(m_logId, m_status, (std::string(kClass) + method).c_str(), code,
                      detail.c_str());
}

bool CLteNsftCfgCompatibilityAgent::ChooseKey(const char* method, const char* section,
                                              const NsftKeySpellings& spellings, char* buffer,
                                              size_t size) {
    return ChooseNsftKeySpelling(Cfg(), m_logId, m_status, (std::string(kClass) + method).c_str(),
                                 section, spellings, buffer, size);
}

bool CLteNsftCfgCompatibilityAgent::GetUplinkPowerKey(const char* section, char* buffer,
                                                      size_t size) {
    return ChooseKey("GetUplinkPowerKey", section, nsft_keys::kUplinkPower, buffer, size);
}

bool CLteNsftCfgCompatibilityAgent::GetUplinkPowerMarginKey(const char* section, char* buffer,
                                                            size_t size) {
    return ChooseKey("GetUplinkPowerMarginKey", section, nsft_keys::kPowerMargin, buffer, size);
}

bool CLteNsftCfgCompatibilityAgent::GetUplinkPowerMarginUpperLowerKey(const char* section,
                                                                      char* buffer, size_t size,
                                                                      bool upper) {
    return ChooseKey("GetUplinkPowerMarginUpperLowerKey", section,
                     upper ? nsft_keys::kUpperMargin : nsft_keys::kLowerMargin, buffer, size);
}

// The caller must provide room for six doubles in maxima, one for each bandwidth from 1.4 to 20
// MHz.
void CLteNsftCfgCompatibilityAgent::GetSemMaxCriteria(const char* section, uint8_t area,
                                                      double* maxima) {
    if (area > 3) {
        Fail("GetSemMaxCriteria", 3000, ErrorDetailIndexOutOfRange("semAreaIndex"));
    }
    // The search covers all four areas, not just the one asked for. With "MAX 5MHz SEM Area2" and
    // "MAX SEM Area1" in the section, a call for area 0 ignores the single value and takes the
    // defaults -8.5, -11.5, -13.5 and so on.
    bool perBandwidth = false;
    for (int a = 0; a < 4 && !perBandwidth; ++a) {
        for (size_t b = 0; b < kMaxBandwidths && !perBandwidth; ++b) {
            perBandwidth = Cfg() != nullptr && Cfg()->KeyExists(section, SemKey(b, a).c_str());
        }
    }
    const std::string single = std::string("MAX SEM Area") + static_cast<char>('1' + area);
    ConfigReader reader(Cfg(), Status("GetSemMaxCriteria"));
    const ConfigRow row = InSection(lte_nsft_rows::kSemMax, section);
    // One value for the area is spread over all six bandwidths. This form is used only when the
    // key is there; otherwise the loop below supplies the defaults for each bandwidth.
    if (!perBandwidth && Cfg() != nullptr && Cfg()->KeyExists(section, single.c_str())) {
        const double value = reader.Real(WithKey(row, single.c_str()));
        for (size_t b = 0; b < kMaxBandwidths; ++b) {
            maxima[b] = value;
        }
        return;
    }
    for (size_t b = 0; b < kMaxBandwidths; ++b) {
        // Held in a named string so that the pointer placed in the row stays valid while the
        // reader uses it.
        const std::string key = SemKey(b, area);
        maxima[b] = reader.Real(WithKey(row, key.c_str()), nullptr, kSemDefaults[b][area]);
    }
}

void CLteNsftCfgCompatibilityAgent::ParseBandwidthPair(const char* section, const char* mhzKey,
                                                       const char* rbKey, const char* mhzDefault,
                                                       const char* rbDefault,
                                                       std::vector<uint8_t>& bandwidths) {
    // Cleared before the configuration is checked, so a missing configuration gives an empty list
    // and not the values of an earlier call.
    bandwidths.clear();
    if (Cfg() == nullptr) {
        return;
    }
    // Presence of the MHz key alone decides: even if it holds no number, the RB key is not
    // consulted.
    if (Cfg()->KeyExists(section, mhzKey)) {
        const std::string text = Cfg()->ReadString(section, mhzKey, mhzDefault);
        float values[kMaxBandwidths] = {};
        // MHz values reach the enumeration by way of resource blocks: 10 MHz becomes 50 RB and
        // then 3.
        const int count = Cfg()->StringToFloatArray(text.c_str(), values, kMaxBandwidths);
        for (int i = 0; i < count; ++i) {
            // A bandwidth that names none of the six is 5 MHz, as the RB form's remedy is.
            const uint8_t rb = CLteUtilityClass::ConvertBandwidthMhz2RB(values[i]);
            bandwidths.push_back(m_utility->ConvertBandwidthRB2Enum(rb));
        }
        return;
    }
    // With neither key present it is the RB default that counts, as the MHz default is passed only
    // when the MHz key exists. "25," then gives the single entry 2, which is 5 MHz.
    const std::string text = Cfg()->ReadString(section, rbKey, rbDefault);
    uint16_t values[kMaxBandwidths] = {};
    const int count = Cfg()->StringToUShortArray(text.c_str(), values, kMaxBandwidths);
    for (int i = 0; i < count; ++i) {
        bandwidths.push_back(m_utility->ConvertBandwidthRB2Enum(values[i]));
    }
}

void CLteNsftCfgCompatibilityAgent::ParseMeasurementBandwidth(const char* section, bool tx,
                                                              bool singleDefault,
                                                              std::vector<uint8_t>& bandwidths,
                                                              bool refuseEmpty) {
    const char* mhzKey = tx ? "TX Measurement Bandwidth(MHz)" : "RX Measurement Bandwidth(MHz)";
    const char* rbKey = tx ? "TX Measurement Bandwidth(RB)" : "RX Measurement Bandwidth(RB)";
    ParseBandwidthPair(section, mhzKey, rbKey, singleDefault ? "5," : "1.4,3,5,10,15,20",
                       singleDefault ? "25," : "6,15,25,50,75,100", bandwidths);
    // Both defaults name a bandwidth, so an empty list comes only from a key holding no number
    // ("", "nan").
    if (refuseEmpty && bandwidths.empty() && Cfg() != nullptr) {
        // Repeats the choice made in ParseBandwidthPair, so the error names the key whose text was
        // really parsed.
        const char* key = Cfg()->KeyExists(section, mhzKey) ? mhzKey : rbKey;
        const std::string text = Cfg()->ReadString(section, key, "");
        Fail("ParseMeasurementBandwidth", 1002,
             ErrorDetailSectionKeywordValue(section, key, text.c_str()));
    }
}

// An empty list is not refused here, so the caller has to deal with one.
void CLteNsftCfgCompatibilityAgent::ParseTestcaseBandwidth(const char* section, bool uplink,
                                                           bool default5Mhz,
                                                           std::vector<uint8_t>& bandwidths) {
    ParseBandwidthPair(section, uplink ? "Uplink Bandwidth(MHz)" : "Downlink Bandwidth(MHz)",
                       uplink ? "Uplink Bandwidth(RB)" : "Downlink Bandwidth(RB)",
                       default5Mhz ? "5," : "", default5Mhz ? "25," : "", bandwidths);
}

// Gives 0 when there is no configuration at all, without setting an error.
int CLteNsftCfgCompatibilityAgent::GetFrequencyIn100Khz(const char* section, bool uplink) {
    if (Cfg() == nullptr) {
        return 0;
    }
    ConfigReader reader(Cfg(), Status("GetFrequencyIn100Khz"));
    const char* khz = uplink ? "Uplink Frequency(1Khz)" : "Downlink Frequency(1Khz)";
    if (Cfg()->KeyExists(section, khz)) {
        // The integer division drops any part below 100 kHz: 1847550 kHz gives 18475.
        return reader.Integer(WithKey(InSection(lte_nsft_rows::kFrequency1Khz, section), khz)) /
               100;
    }
    const char* hundred = uplink ? "Uplink Frequency(100Khz)" : "Downlink Frequency(100Khz)";
    return reader.Integer(WithKey(InSection(lte_nsft_rows::kFrequency100Khz, section), hundred));
}

}  // namespace QUORCalibrationLibrary
