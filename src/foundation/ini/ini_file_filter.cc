#include "foundation/ini/ini_file_filter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "foundation/ini/ini_name.h"
#include "portable/debug_output.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {

namespace {

const char kGsmCommonSection[] = "NSFT Common";
const char* const kGsmBandNames[TIniFileFilter::kGsmBandCount] = {"GSM850", "GSM900", "DCS1800",
                                                                  "PCS1900"};

// Test-case section prefixes by RAT.
const std::vector<std::string>& PrefixesOf(E_RAT_INDEX_T rat) {
    static const std::vector<std::string> kGsmList = {"NSFT List Mode Test Case"};
    static const std::vector<std::string> kTdscdma = {"TDSCDMA NSFT Test Case_"};
    static const std::vector<std::string> kC2k = {"C2K NSFT Test Case_"};
    static const std::vector<std::string> kWcdma = {"WCDMA NSFT Test Case_"};
    static const std::vector<std::string> kLte = {"LTE NSFT Test Case_"};
    static const std::vector<std::string> kNr = {"NR NSFT Test Case_"};
    static const std::vector<std::string> kWifi = {"WIFI TX Test Case_", "WIFI RX Test Case_"};
    static const std::vector<std::string> kBt = {"BT TX TEST Case_", "BT RX TEST Case_",
                                                 "BLE TX TEST Case_", "BLE RX TEST Case_"};
    static const std::vector<std::string> kNone;
    switch (rat) {
        case RAT_INDEX_GSM:
            return kGsmList;
        case RAT_INDEX_TDSCDMA:
            return kTdscdma;
        case RAT_INDEX_C2K:
            return kC2k;
        case RAT_INDEX_WCDMA:
            return kWcdma;
        case RAT_INDEX_LTE:
            return kLte;
        case RAT_INDEX_NR:
            return kNr;
        case RAT_INDEX_WIFI:
            return kWifi;
        case RAT_INDEX_BT:
            return kBt;
        default:
            return kNone;
    }
}

bool StartsWithIgnoringCase(const char* text, const std::string& prefix) {
    const std::string_view name(text);
    return name.size() >= prefix.size() && IniNamesEqual(name.substr(0, prefix.size()), prefix);
}

// The GSM list-mode band number of an "RTX BAND" text.
int GsmListBandNumber(const std::string& text) {
    if (IniNamesEqual(text, "GSM850")) {
        return 1;
    }
    if (IniNamesEqual(text, "GSM")) {
        return 2;
    }
    if (IniNamesEqual(text, "DCS")) {
        return 3;
    }
    if (IniNamesEqual(text, "PCS")) {
        return 4;
    }
    return 65535;
}

// The band number after a prefix of `prefixLength` characters ("BAND3" gives 3); false for a
// text shorter than the prefix.
bool BandAfterPrefix(const std::string& text, size_t prefixLength, long* band) {
    if (text.size() < prefixLength) {
        return false;
    }
    errno = 0;
    const long value = std::strtol(text.c_str() + prefixLength, nullptr, 10);
    *band = errno == 0 ? value : -1;
    return true;
}

bool SameNumber(int32_t value, uint32_t expected) {
    return static_cast<uint32_t>(value) == expected;
}

}  // namespace

TIniFileFilter::TIniFileFilter(const wchar_t* path) : TIniFile(path) {}

TIniFileFilter::TIniFileFilter(const char* path) : TIniFile(path) {}

TIniFileFilter::TIniFileFilter() : TIniFile() {}

TIniFileFilter::~TIniFileFilter() = default;

void TIniFileFilter::FilterTestCases(int count, const S_TEST_FREQUENCY* entries, bool listMode) {
    if (count <= 0 || entries == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const S_TEST_FREQUENCY& entry = entries[i];
        const E_RAT_INDEX_T rat = static_cast<E_RAT_INDEX_T>(entry.rat);
        switch (entry.rat) {
            case RAT_INDEX_GSM:
                if (!listMode) {
                    ModifyGsmSetions(entry.band, entry.channel);
                    break;
                }
                ModifyOneTestCase(rat, entry.band, entry.channel, PrefixesOf(rat));
                break;
            case RAT_INDEX_TDSCDMA:
            case RAT_INDEX_C2K:
            case RAT_INDEX_WCDMA:
            case RAT_INDEX_LTE:
            case RAT_INDEX_NR:
            case RAT_INDEX_WIFI:
            case RAT_INDEX_BT:
                ModifyOneTestCase(rat, entry.band, entry.channel, PrefixesOf(rat));
                break;
            default:
                // NR FR2, GPS and unknown RATs have no test cases to narrow.
                break;
        }
    }
    DeleteSections();
}

void TIniFileFilter::ModifyGsmSetions(uint16_t band, uint32_t arfcn) {
    if (!SectionExists(kGsmCommonSection)) {
        throw std::runtime_error(
            "TIniFileFilter::ModifyGsmSetions() GSM tradional NSFT config setction "
            "\"[NSFT Common]\" don't exist.");
    }
    if (band < 1 || band > kGsmBandCount) {
        throw std::runtime_error("TIniFileFilter::ModifyGsmSetions() GSM band " +
                                 std::to_string(band) + " is out of range (1 to 4).");
    }
    const size_t index = band - 1u;
    if (m_gsmArfcnCounts[index] >= kGsmArfcnCapacity) {
        throw std::runtime_error("TIniFileFilter::ModifyGsmSetions() more than " +
                                 std::to_string(kGsmArfcnCapacity) + " ARFCNs for " +
                                 kGsmBandNames[index] + ".");
    }
    SetGsmNsftBank(band);
    m_gsmArfcns[index][m_gsmArfcnCounts[index]++] = arfcn;

    char* list = nullptr;
    UIntArrayToString(&list, m_gsmArfcns[index], static_cast<int>(m_gsmArfcnCounts[index]), ',');
    const std::string key = std::string("TCH_ARFCN_") + kGsmBandNames[index];
    WriteString(kGsmCommonSection, key.c_str(), list);
}

void TIniFileFilter::SetGsmNsftBank(uint16_t band) {
    if (band < 1 || band > kGsmBandCount) {
        throw std::runtime_error("TIniFileFilter::SetGsmNsftBank() GSM band " +
                                 std::to_string(band) + " is out of range (1 to 4).");
    }
    m_gsmBankMask |= 1u << band;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "0x%02X", m_gsmBankMask);
    if (length < 0 || static_cast<size_t>(length) >= sizeof text) {
        throw std::runtime_error("TIniFileFilter::SetGsmNsftBank() bank mask cannot be written.");
    }
    WriteString(kGsmCommonSection, "NSFT_bank", text);
}

void TIniFileFilter::GetOneRatAllTestCaseSetions(E_RAT_INDEX_T rat,
                                                 const std::vector<std::string>& prefixes) {
    const std::string firstPrefix = prefixes.empty() ? std::string() : prefixes.front();
    if (EnsureLoaded() != E_INI_FILE_OK) {
        DebugOutput("Read " + firstPrefix + " from " + WideToUtf8(Path()) +
                    " failed (load file failed)");
        throw std::runtime_error(
            "TIniFileFilter::GetOneRatAllTestCaseSetions() load ini file failed.");
    }
    CSimpleIniTempl::EntryList all;
    Engine().GetAllSections(all);
    for (const CSimpleIniTempl::Entry& entry : all) {
        for (const std::string& prefix : prefixes) {
            if (StartsWithIgnoringCase(entry.pItem, prefix)) {
                m_sections.push_back(CollectedSection{entry.pItem, false});
                break;
            }
        }
    }
    if (m_sections.empty()) {
        throw std::runtime_error(
            "TIniFileFilter::GetOneRatAllTestCaseSetions() Can't find relate test case: " +
            firstPrefix);
    }
    if (rat >= 0 && rat < RAT_INDEX_COUNT) {
        m_collected[rat] = true;
    }
}

void TIniFileFilter::ModifyOneTestCase(E_RAT_INDEX_T rat, uint16_t band, uint32_t channel,
                                       const std::vector<std::string>& prefixes) {
    if (rat < 0 || rat >= RAT_INDEX_COUNT) {
        return;
    }
    if (!m_collected[rat]) {
        GetOneRatAllTestCaseSetions(rat, prefixes);
    }
    for (CollectedSection& candidate : m_sections) {
        if (MatchesRat(rat, candidate.section, band, channel)) {
            candidate.keep = true;
        }
    }
}

bool TIniFileFilter::MatchesRat(E_RAT_INDEX_T rat, const std::string& section, uint16_t band,
                                uint32_t channel) {
    const char* s = section.c_str();
    switch (rat) {
        case RAT_INDEX_GSM:
            return GsmListBandNumber(ReadString(s, "RTX BAND", "")) == band &&
                   SameNumber(ReadInteger(s, "RTX ARFCN", 99999), channel);
        case RAT_INDEX_TDSCDMA:
            return SameNumber(ReadInteger(s, "Channel", 99999), channel);
        case RAT_INDEX_C2K:
            return ReadInteger(s, "Band Class", 9999) == band &&
                   SameNumber(ReadInteger(s, "Test Channel", 99999), channel);
        case RAT_INDEX_WCDMA:
            return static_cast<int64_t>(ReadInteger(s, "Band Indicator", 9999)) + 1 == band &&
                   SameNumber(ReadInteger(s, "Uplink Channel", 99999), channel);
        case RAT_INDEX_LTE: {
            long number = 0;
            return BandAfterPrefix(ReadString(s, "BAND Indicator", "BAND9999"), 4, &number) &&
                   number == band &&
                   SameNumber(ReadInteger(s, "Uplink Frequency(100Khz)", 99999), channel);
        }
        case RAT_INDEX_NR: {
            long number = 0;
            return BandAfterPrefix(ReadString(s, "BAND Indicator", "n9999"), 1, &number) &&
                   number == band &&
                   SameNumber(ReadInteger(s, "Uplink Frequency(1KHz)", 99999), channel);
        }
        case RAT_INDEX_WIFI: {
            const int channelType =
                ReadString(s, "WIFI TEST Channel Type", "2.4G") == "2.4G" ? 0 : 2;
            return (channelType | ReadInteger(s, "ANT", 0)) == band;
        }
        case RAT_INDEX_BT:
            return ReadInteger(s, "ANT", 0) == band;
        default:
            return false;
    }
}

void TIniFileFilter::DeleteSections() {
    for (const CollectedSection& candidate : m_sections) {
        if (!candidate.keep) {
            Engine().Delete(candidate.section.c_str(), nullptr);
        }
    }
}

}  // namespace QUORCalibrationLibrary
