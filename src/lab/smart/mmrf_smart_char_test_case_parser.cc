// CMmrfSmartCharUtil::ParseTestCaseFromFile: the keys of a smart-characterisation test-case
// section, their defaults and their checks.

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/common/checked_conversion.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "lab/smart/mmrf_smart_char_util.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kInt32Max = std::numeric_limits<int32_t>::max();
// Each power entry becomes one sub-case, so this also limits the sub-cases of a test case to ten.
constexpr size_t kMaxPowerEntries = 10;
// The word is replaced by this number before parsing, so a 999 written directly in the list also
// asks for maximum power.
constexpr double kMaxPowerMark = 999.0;  // "max" in a power list
constexpr float kMaxPowerDbm = 23.0f;
constexpr uint8_t kLteTddConfig = 3;
constexpr uint8_t kLteTddSpecialSubframe = 7;
constexpr int32_t kMaxSlotFormat = 45;

// The scalar keys of a test-case section; the section is the owner's.
namespace rows {
constexpr ConfigRow kBandIndicator{
    "", "BAND Indicator", ConfigKind::kText, "", 0, 0, "", "the band, BAND<n> (LTE) or n<n> (NR)"};
constexpr ConfigRow kDlPower{"",    "Downlink Power(dBm)", ConfigKind::kReal,
                             "dBm", -kAnyFinite,           kAnyFinite,
                             "-70", "the downlink power"};
constexpr ConfigRow kDlScs{"",  "Downlink SCS(KHz)",         ConfigKind::kInteger, "kHz", 0, 65535,
                           "0", "the downlink SCS (16 bits)"};
constexpr ConfigRow kUlScs{"",   "Uplink SCS(KHz)",         ConfigKind::kInteger, "kHz", 0, 65535,
                           "15", "the uplink SCS (16 bits)"};
constexpr ConfigRow kDlBandwidth{
    "",  "Downlink Bandwidth(MHz)", ConfigKind::kReal, "MHz", -kAnyFinite, kAnyFinite,
    "0", "the downlink bandwidth"};
constexpr ConfigRow kUlBandwidthReal{
    "",  "Uplink Bandwidth(MHz)", ConfigKind::kReal, "MHz", -kAnyFinite, kAnyFinite,
    "0", "the uplink bandwidth"};
// Same key as kUlBandwidthReal, but read as a whole number: the NR branch uses this row and the
// LTE branch the real one.
constexpr ConfigRow kUlBandwidthInt{
    "",  "Uplink Bandwidth(MHz)", ConfigKind::kInteger, "MHz", -kInt32Max, kInt32Max,
    "0", "the uplink bandwidth"};
constexpr ConfigRow kUlBandwidthPcc{
    "",  "Uplink Bandwidth PCC(MHz)", ConfigKind::kInteger, "MHz", -kInt32Max, kInt32Max,
    "0", "the PCC uplink bandwidth"};
constexpr ConfigRow kUlBandwidthScc{
    "",  "Uplink Bandwidth SCC(MHz)", ConfigKind::kInteger, "MHz", -kInt32Max, kInt32Max,
    "0", "the SCC uplink bandwidth"};
// Frequencies are kept in 32 bits; the phone's bands lie far below the row's end.
constexpr ConfigRow kFrequency{"",        "",  ConfigKind::kInteger, "kHz", 0,
                               kInt32Max, "0", "a frequency"};
// The row lets nearly the whole 32-bit range through; the parser then accepts only the four
// orders. The default 0 is not one of them, so a section that depends on this key must set it.
constexpr ConfigRow kMcsMode{"",
                             "MCS Mode",
                             ConfigKind::kInteger,
                             "",
                             -kInt32Max,
                             kInt32Max,
                             "0",
                             "the LTE modulation order (4, 16, 64, 256)"};
constexpr ConfigRow kSlotFormat{"",
                                "Slot Format",
                                ConfigKind::kInteger,
                                "",
                                -kInt32Max,
                                kInt32Max,
                                "1",
                                "the NR TDD slot format (0 to 45)"};
}  // namespace rows

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would find a match at every
// position.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// Commas and white space both separate, and runs of them count as one: "1,, 2" gives two tokens,
// not three, and a trailing comma adds none. The cast to unsigned char is needed because isspace
// is undefined for negative char values.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!current.empty()) {
                out.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        out.push_back(current);
    }
    return out;
}

// The band after the indicator's prefix: digits only, and at least one.
bool BandAfterPrefix(const std::string& text, const char* prefix, size_t minLength,
                     uint16_t* band) {
    // The minimum length includes the prefix, and the comparison is case-sensitive. "BAND40"
    // leaves "40" and yields 40; "band40" is refused. On failure the output band is left
    // untouched.
    const std::string p(prefix);
    if (text.size() < minLength || text.compare(0, p.size(), p) != 0) {
        return false;
    }
    const std::string digits = text.substr(p.size());
    // Refusing anything but digits keeps out the signs and spaces that stoul would accept, and the
    // limit of five digits keeps stoul from throwing on overflow. 99999 still passes here and is
    // refused by the 16-bit check below.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long value = std::stoul(digits);
    if (value > 65535) {
        return false;
    }
    *band = static_cast<uint16_t>(value);
    return true;
}

// Values ReadNumbers checked to be whole and within the type's range.
template <typename T>
std::vector<T> WholeNumbers(const std::vector<double>& values) {
    std::vector<T> out;
    out.reserve(values.size());
    for (double v : values) {
        out.push_back(static_cast<T>(v));
    }
    return out;
}

// Three items give "0,0,0,"; Tokens ignores the trailing comma, so exactly three zeros come back.
std::string MakeRepeatedValueList(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += "0,";
    }
    return text;
}

}  // namespace

// The line goes through "%s" because it can hold text from the configuration, where a percent sign
// would otherwise be taken as a format. Callers have no return after this call and rely on Fail to
// leave by exception.
void CMmrfSmartCharUtil::FailParse(const char* detail, const std::string& line) {
    LogError(m_handleId, "%s", line.c_str());
    Fail(1002, detail);
}

// A list of at least `count` numbers within [min, max] (whole ones when `whole`); the default is
// `count` zeros. Fewer numbers (or none) is the list's failure; a number outside the field's range
// or no number at all is refused too, so nothing is narrowed unchecked.
std::vector<double> CMmrfSmartCharUtil::ReadNumbers(const char* section, const char* key,
                                                    size_t count, double min, double max,
                                                    bool whole) {
    // Without a configuration, or without the key, the zeros stand in. A missing bitmap list
    // therefore means that measurement is off for every sub-case, while a missing RB length list
    // gives zeros that the allocation check later refuses for enabled sub-cases.
    TIniFile* cfg = Cfg();
    const std::string fallback = MakeRepeatedValueList(count);
    const std::string text =
        cfg != nullptr ? cfg->ReadString(section, key, fallback.c_str()) : fallback;
    const std::vector<std::string> tokens = Tokens(text);
    const std::string detail = ErrorDetailSectionKeyword(section, key);
    // The empty test matters when the count is 0, since the size comparison alone would let an
    // empty list pass.
    if (tokens.empty() || tokens.size() < count) {
        LogError(m_handleId, "Cfg's [%s] (%s) value is invalid, need %d items", section, key,
                 static_cast<int>(count));
        Fail(1002, detail.c_str());
    }
    std::vector<double> values;
    // Surplus numbers are checked and returned too: a byte list of "1 1 300" fails even if only
    // two items were asked for. Callers index just the first `count` values.
    for (const std::string& token : tokens) {
        double value = 0.0;
        if (!ParseConfigReal(token, &value) || value < min || value > max ||
            (whole && std::trunc(value) != value)) {
            LogError(m_handleId, "Cfg's [%s] (%s) value is invalid, need %d items", section, key,
                     static_cast<int>(count));
            Fail(1002, detail.c_str());
        }
        values.push_back(value);
    }
    return values;
}

std::vector<uint8_t> CMmrfSmartCharUtil::ReadByteList(const char* section, const char* key,
                                                      size_t count) {
    // The limits are those of the target type, so 256 or 1.5 is refused here instead of being
    // wrapped or cut by the cast in WholeNumbers.
    return WholeNumbers<uint8_t>(ReadNumbers(section, key, count, 0, 255, true));
}

std::vector<uint16_t> CMmrfSmartCharUtil::ReadUShortList(const char* section, const char* key,
                                                         size_t count) {
    return WholeNumbers<uint16_t>(ReadNumbers(section, key, count, 0, 65535, true));
}

std::vector<double> CMmrfSmartCharUtil::ReadDoubleList(const char* section, const char* key,
                                                       size_t count) {
    return ReadNumbers(section, key, count, -kAnyFinite, kAnyFinite, false);
}

// Returns 100 kHz units for LTE and kHz for NR, the same units CheckInRange expects. The row's
// lower end of 0 keeps the casts to unsigned from wrapping.
uint32_t CMmrfSmartCharUtil::ReadUplinkFrequency(const char* section, const std::string& khzKey) {
    ConfigReader reader(Cfg(), m_errorStatus);
    const ConfigRow khz = InSection(WithKey(rows::kFrequency, khzKey.c_str()), section);
    TIniFile* cfg = Cfg();
    if (!IsLte()) {
        return static_cast<uint32_t>(reader.Integer(khz));
    }
    // For LTE the 1 kHz key wins if both keys are present. The division truncates: 1950000 gives
    // 19500, and 1950050 gives 19500 as well.
    if (cfg != nullptr && cfg->KeyExists(section, khzKey.c_str())) {
        return static_cast<uint32_t>(reader.Integer(khz)) / 100u;
    }
    // The fallback key is built from the name of the first, so "Uplink Frequency(1KHz)" becomes
    // "Uplink Frequency(100KHz)". Its value is already in the stored unit and is not divided.
    const std::string key100 = ReplaceAll(khzKey, "1KHz", "100KHz");
    const auto value = static_cast<uint32_t>(
        reader.Integer(InSection(WithKey(rows::kFrequency, key100.c_str()), section)));
    Log(m_handleId, "[ParseScTestCaseSection] %s:(%d)", key100.c_str(), static_cast<int>(value));
    return value;
}

// Inside the band's range as the phone reported it, both ends included; a band the phone did
// not report is not tested. Compared in the range's own whole kHz (LTE: its 100 kHz), so that
// a frequency at the band's edge passes.
void CMmrfSmartCharUtil::CheckInRange(const char* section, const std::string& khzKey,
                                      uint32_t frequency, const RangeMap& ranges, uint16_t band) {
    const auto found = ranges.find(band);
    if (found == ranges.end()) {
        return;
    }
    // The ranges are held in kHz, so for LTE both ends are divided as the frequency was. A range
    // of 1920000 to 1980000 becomes 19200 to 19800, and a stored 19800 still passes.
    const uint32_t unit = IsLte() ? 100u : 1u;
    const uint32_t low = found->second.first / unit;
    const uint32_t high = found->second.second / unit;
    if (frequency >= low && frequency <= high) {
        return;
    }
    char line[512];
    // The frequency is scaled back to kHz so that it can be compared with the printed limits: an
    // LTE 19810 is shown as 1981000.
    std::snprintf(line, sizeof line, "cfg [%s] %s(%d) value invalid, should be (%d ~ %d)", section,
                  khzKey.c_str(), static_cast<int>(frequency * unit),
                  static_cast<int>(found->second.first), static_cast<int>(found->second.second));
    FailParse(nullptr, line);
}

// Fills the test case in steps whose order matters: the band comes first because the duplex and
// range lookups use it, and the powers come before the other lists because their number sets the
// sub-case count. The sub-case vectors are appended to but indexed from 0, so they must arrive
// empty. An invalid value leaves by exception, with the test case partly filled.
void CMmrfSmartCharUtil::ParseTestCaseFromFile(const char* section, uint16_t testCaseIdx,
                                               bool caFlag, SmartCharTestCase* t) {
    Log(m_handleId, "%s() Test Case: %d, SecName: %s, CCA: %d",
        "QUORCalibrationLibrary::CMmrfSmartCharUtil::ParseTestCaseFromFile", testCaseIdx, section,
        caFlag ? 1 : 0);
    t->caFlag = caFlag ? 1 : 0;
    t->testCaseIndex = testCaseIdx;
    ConfigReader reader(Cfg(), m_errorStatus);
    auto row = [section](const ConfigRow& r) { return InSection(r, section); };
    char line[512];

    // 2. The band.
    const std::string indicator = reader.Text(row(rows::kBandIndicator));
    const char* key = rows::kBandIndicator.key;
    if (IsLte() ? !BandAfterPrefix(indicator, "BAND", 5, &t->band)
                : !BandAfterPrefix(indicator, "n", 2, &t->band)) {
        // The length limits 5 and 2 passed above are each prefix plus one digit, so a bare "BAND"
        // or "n" ends here as well.
        std::snprintf(line, sizeof line, "cfg [%s] %s(%s) value invalid, should be like %s = %s",
                      section, key, indicator.c_str(), key, IsLte() ? "BAND1" : "n1");
        FailParse(nullptr, line);
    }
    Log(m_handleId, "[ParseScTestCaseSection] testCase.band = %d", t->band);

    // 3. Downlink power, SCS and bandwidth.
    t->dlPower = reader.Real(row(rows::kDlPower));
    // The row already limits the value to 0 to 65535, so this narrowing loses nothing; the uplink
    // SCS below relies on the same limit.
    t->dlScs = static_cast<uint16_t>(reader.Integer(row(rows::kDlScs)));
    t->ulScs = static_cast<uint16_t>(reader.Integer(row(rows::kUlScs)));
    t->dlBandwidth = reader.Real(row(rows::kDlBandwidth));

    // 4. Bandwidths and the downlink frequency.
    auto refuseBandwidth = [&](const char* bwKey, double value) {
        std::snprintf(line, sizeof line, "cfg [%s] %s(%f) is invalid", section, bwKey, value);
        FailParse(nullptr, line);
    };
    // Used for the direct lookups below, which each test it for null before asking whether a key
    // exists.
    TIniFile* cfg = Cfg();
    if (caFlag) {
        // Index 0 is the PCC and index 1 the SCC, in the same order as the per-carrier arrays of
        // the test case and the key names further down.
        const ConfigRow ccRows[2] = {rows::kUlBandwidthPcc, rows::kUlBandwidthScc};
        for (int c = 0; c < 2; ++c) {
            t->ulBandwidth[c] = reader.Integer(row(ccRows[c]));
            if (!IsValidLteBandwidth(t->ulBandwidth[c])) {
                refuseBandwidth(ccRows[c].key, t->ulBandwidth[c]);
            }
        }
    } else if (IsLte()) {
        if (!IsValidLteBandwidth(t->dlBandwidth)) {
            refuseBandwidth(rows::kDlBandwidth.key, t->dlBandwidth);
        }
        // The uplink follows the downlink unless the section names its own bandwidth. The key's
        // presence is tested first because reading an absent key would give the row's default 0
        // and overwrite the copied value.
        t->ulBandwidth[0] = t->dlBandwidth;
        if (cfg != nullptr && cfg->KeyExists(section, rows::kUlBandwidthReal.key)) {
            t->ulBandwidth[0] = reader.Real(row(rows::kUlBandwidthReal));
            if (!IsValidLteBandwidth(t->ulBandwidth[0])) {
                refuseBandwidth(rows::kUlBandwidthReal.key, t->ulBandwidth[0]);
            }
        }
        // Stored in units of 100 kHz like the LTE uplink, with the 1 kHz key again taking
        // precedence: 2140000 is kept as 21400.
        const ConfigRow dlKhz = row(WithKey(rows::kFrequency, "Downlink Frequency(1KHz)"));
        if (cfg != nullptr && cfg->KeyExists(section, dlKhz.key)) {
            t->dlFrequency = static_cast<uint32_t>(reader.Integer(dlKhz)) / 100u;
        } else {
            t->dlFrequency = static_cast<uint32_t>(
                reader.Integer(row(WithKey(rows::kFrequency, "Downlink Frequency(100KHz)"))));
        }
        Log(m_handleId, "[ParseScTestCaseSection] Downlink Frequency(100KHz):(%d)",
            static_cast<int>(t->dlFrequency));
    } else {
        if (!IsValidNrBandwidth(t->dlBandwidth)) {
            refuseBandwidth(rows::kDlBandwidth.key, t->dlBandwidth);
        }
        t->ulBandwidth[0] = reader.Integer(row(rows::kUlBandwidthInt));
        if (!IsValidNrBandwidth(t->ulBandwidth[0])) {
            refuseBandwidth(rows::kUlBandwidthInt.key, t->ulBandwidth[0]);
        }
        // NR keeps the value in kHz without dividing, which matches the unit of 1 that
        // CheckInRange uses for NR.
        t->dlFrequency = static_cast<uint32_t>(
            reader.Integer(row(WithKey(rows::kFrequency, "Downlink Frequency(1KHz)"))));
    }

    // 5. The LTE TDD configurations.
    if (IsLte() && IsDuplexTddMode(t->band)) {
        // Both values are fixed for LTE TDD bands and not read from the section. All other cases
        // get 0, NR included, which takes its slot format from the section in step 7.
        t->tddConfig = kLteTddConfig;
        t->tddSpecialSubframe = kLteTddSpecialSubframe;
    } else {
        t->tddConfig = 0;
        t->tddSpecialSubframe = 0;
    }

    // 6. Per carrier: frequency, powers (one sub-case per entry) and RB lengths.
    const int carriers = caFlag ? 2 : 1;
    // The SCC names at index 1 are used only with carrier aggregation, when the loop below runs
    // twice. With a single carrier, the names at index 0 carry no PCC suffix.
    const std::string freqKeys[2] = {
        caFlag ? "Uplink Frequency PCC(1KHz)" : "Uplink Frequency(1KHz)",
        "Uplink Frequency SCC(1KHz)"};
    const std::string powerKeys[2] = {caFlag ? "Uplink Power PCC(dBm)" : "Uplink Power(dBm)",
                                      "Uplink Power SCC(dBm)"};
    const std::string rbKeys[2] = {caFlag ? "RB Length PCC" : "RB Length", "RB Length SCC"};
    for (int c = 0; c < carriers; ++c) {
        t->ulFrequency[c] = ReadUplinkFrequency(section, freqKeys[c]);
        CheckInRange(section, freqKeys[c], t->ulFrequency[c], m_ulRanges, t->band);

        // Read as raw text because the list may contain words. The default is empty, so a missing
        // power list yields no entries and is refused below, unlike the lists that fall back to
        // zeros.
        const std::string raw =
            cfg != nullptr ? cfg->ReadString(section, powerKeys[c].c_str(), "") : std::string();
        // "10, max, 20.5" becomes "10, 999, 20.5" and so gives three sub-cases, the second at
        // maximum power.
        const std::string powers = ReplaceAll(raw, "max", "999");
        Log(m_handleId, "[ParseScTestCaseSection] Uplink Power(dBm):(%s)", powers.c_str());
        const std::vector<std::string> entries = Tokens(powers);
        std::vector<double> values;
        for (const std::string& entry : entries) {
            double value = 0.0;
            if (!ParseConfigReal(entry, &value)) {
                // One unreadable entry discards the whole list, so the empty check below refuses
                // it. Skipping just that entry would shift later powers onto the wrong sub-cases.
                values.clear();
                break;
            }
            values.push_back(value);
        }
        if (values.empty() || values.size() > kMaxPowerEntries || values.size() != entries.size()) {
            std::snprintf(line, sizeof line, "Cfg's [%s] (%s) value is invalid", section,
                          powerKeys[c].c_str());
            FailParse(nullptr, line);
        }
        Log(m_handleId, "[ParseScTestCaseSection] powerCount:(%d)",
            static_cast<int>(values.size()));
        // Only the first carrier creates sub-cases; the second fills index 1 of those already
        // there. The word vector grows by the same number, so both vectors keep the same length.
        if (c == 0) {
            t->subCases.insert(t->subCases.end(), values.size(), SmartCharSubCase{});
            t->subCaseWords.insert(t->subCaseWords.end(), values.size(), 0);
        } else if (values.size() != t->subCases.size()) {
            // The SCC list must give each sub-case of the PCC list its power, no more.
            LogError(m_handleId, "Cfg's [%s] (%s) value is invalid, need %d items", section,
                     powerKeys[c].c_str(), static_cast<int>(t->subCases.size()));
            Fail(1002, ErrorDetailSectionKeyword(section, powerKeys[c].c_str()).c_str());
        }
        for (size_t i = 0; i < values.size(); ++i) {
            SmartCharSubCase& sub = t->subCases[i];
            const bool max = std::trunc(values[i]) == kMaxPowerMark;
            // A power reaches the phone's blanks as its Prf code: the single-precision power x 32,
            // truncated, in a signed 16-bit word.
            const double single = static_cast<float>(std::fmax(-1e6, std::fmin(values[i], 1e6)));
            // A power of 20.5 gives 656 and 1023.5 gives 32752, which both fit, while 1024 gives
            // 32768 and is refused. The clamp above keeps the conversion to float within range for
            // huge inputs. Maximum-power entries skip the check because their stored value is the
            // fixed 23 dBm.
            if (!max && !TruncatesInto<int16_t>(single * 32.0)) {
                LogError(m_handleId,
                         "cfg [%s] %s(%s) is invalid, its Prf code (1/32 dB) needs 16 bits",
                         section, powerKeys[c].c_str(), entries[i].c_str());
                Fail(1002, ErrorDetailSectionKeywordValue(section, powerKeys[c].c_str(),
                                                          entries[i].c_str())
                               .c_str());
            }
            sub.maxPowerFlag = max ? 1 : 0;
            sub.ulPower[c] = max ? kMaxPowerDbm : static_cast<float>(values[i]);
            // Provisional: step 14 switches the sub-case off again if no Tx measurement is
            // requested for it.
            sub.enabled = 1;
        }
        const std::vector<uint16_t> lengths =
            ReadUShortList(section, rbKeys[c].c_str(), values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            t->subCases[i].rbLength[c] = lengths[i];
        }
    }
    // From here on every per-sub-case list must hold at least this many numbers; position i in
    // each list belongs to the i-th uplink power.
    const size_t n = t->subCases.size();

    // 7. MCS mode (and the NR slot format).
    if (IsLte()) {
        // A per-sub-case list takes precedence for LTE. Without it, a single modulation order is
        // read and applied to all sub-cases.
        if (cfg != nullptr && cfg->KeyExists(section, "Uplink MCS")) {
            const std::vector<uint8_t> modes = ReadByteList(section, "Uplink MCS", n);
            for (size_t i = 0; i < n; ++i) {
                if (modes[i] > 3 && t->subCases[i].enabled != 0) {
                    std::snprintf(line, sizeof line,
                                  "cfg [%s] %s(%d) is invalid, should be [0 - 3]", section,
                                  "Uplink MCS", modes[i]);
                    FailParse(nullptr, line);
                }
                t->subCases[i].mcsMode = modes[i];
            }
        } else {
            const int32_t order = reader.Integer(row(rows::kMcsMode));
            uint8_t mode = 0;
            // Maps the order to the same 0 to 3 scale the list above uses: 4 becomes 0, 16 becomes
            // 1, 64 becomes 2 and 256 becomes 3.
            switch (order) {
                case 4:
                    mode = 0;
                    break;
                case 16:
                    mode = 1;
                    break;
                case 64:
                    mode = 2;
                    break;
                case 256:
                    mode = 3;
                    break;
                default:
                    std::snprintf(line, sizeof line,
                                  "cfg [%s] %s(%d) is invalid, should be [4, 16, 64, 256]", section,
                                  rows::kMcsMode.key, order);
                    FailParse(nullptr, line);
            }
            for (SmartCharSubCase& sub : t->subCases) {
                sub.mcsMode = mode;
            }
        }
    } else {
        // NR has no single-order fallback: a missing list is read as zeros, which gives every
        // sub-case mode 0.
        const std::vector<uint8_t> modes = ReadByteList(section, "Uplink MCS", n);
        for (size_t i = 0; i < n; ++i) {
            if (modes[i] > 8) {
                std::snprintf(line, sizeof line, "cfg [%s] %s(%d) is invalid, should be [0 - 8]",
                              section, "Uplink MCS", modes[i]);
                FailParse(ErrorDetailSectionKeyword(section, "Uplink MCS").c_str(), line);
            }
            t->subCases[i].mcsMode = modes[i];
        }
        const int32_t slot = reader.Integer(row(rows::kSlotFormat));
        // Checked before the cast to 8 bits, because the row admits negative and large numbers and
        // -1 would otherwise be stored as 255.
        if (slot < 0 || slot > kMaxSlotFormat) {
            std::snprintf(line, sizeof line, "cfg [%s] %s(%d) is invalid, should be [0 - 45]",
                          section, rows::kSlotFormat.key, slot);
            FailParse(nullptr, line);
        }
        t->slotFormat = static_cast<uint8_t>(slot);
    }

    // 8, 9. RB offsets and the measurement bitmaps.
    const std::vector<uint16_t> offsets = ReadUShortList(section, "RB offset", n);
    // Runs parallel to the field array below: the key at position k fills the field at position k,
    // so both must be changed together. De-sense must stay at index 6, which the loop tests for.
    const char* const bitmapKeys[] = {
        "Tx Power Test Bit Map", "EVM Test Bit Map",     "ACLR Test Bit Map",    "SEM Test Bit Map",
        "Spur Test Bit Map",     "Current Test Bit Map", "De-sense Test Bit Map"};
    uint8_t SmartCharSubCase::*const bitmapFields[] = {
        &SmartCharSubCase::txPowerBitMap, &SmartCharSubCase::evmBitMap,
        &SmartCharSubCase::aclrBitMap,    &SmartCharSubCase::semBitMap,
        &SmartCharSubCase::spurBitMap,    &SmartCharSubCase::currentBitMap,
        &SmartCharSubCase::desenseBitMap};
    for (size_t i = 0; i < n; ++i) {
        t->subCases[i].rbOffset = offsets[i];
    }
    bool anyDesense = false;
    for (size_t k = 0; k < std::size(bitmapKeys); ++k) {
        // An absent bitmap key reads as zeros and simply leaves that measurement off.
        const std::vector<uint8_t> bits = ReadByteList(section, bitmapKeys[k], n);
        for (size_t i = 0; i < n; ++i) {
            t->subCases[i].*bitmapFields[k] = bits[i];
            anyDesense = anyDesense || (k == 6 && bits[i] != 0);
        }
    }

    // 10. A de-sense search listens on the downlink: it must lie in the band's Rx range.
    if (anyDesense) {
        // If no sub-case asks for de-sense, the downlink frequency is not compared with the band's
        // range, so a section without that search may leave it at the default 0.
        CheckInRange(section, "Downlink Frequency(1KHz)", t->dlFrequency, m_dlRanges, t->band);
    }

    // 11. The de-sense search.
    const std::vector<double> initial =
        ReadDoubleList(section, "De-sense Search DL Power Initial", n);
    const std::vector<double> step = ReadDoubleList(section, "De-sense Search DL Power Step", n);
    const std::vector<uint16_t> count = ReadUShortList(section, "De-sense Search Count", n);
    // The three search lists are read whether or not de-sense is requested, so a malformed one
    // fails the section in either case, while absent ones give zeros.
    for (size_t i = 0; i < n; ++i) {
        t->subCases[i].desenseInitialDlPower = initial[i];
        t->subCases[i].desenseDlPowerStep = step[i];
        t->subCases[i].desenseCount = count[i];
    }

    // 12, 13. No A-MPR bypass; the carriers' RB maxima.
    t->bypassAmprFlag = 0;
    // With a single carrier the second entry stays 0; it is not read, since the allocation check
    // runs over the same carrier count.
    uint16_t maxRb[2] = {0, 0};
    if (IsLte()) {
        for (int c = 0; c < carriers; ++c) {
            maxRb[c] = smart_char::LteMaxRb(LteBandwidthToIndex(t->ulBandwidth[c]));
        }
    } else {
        maxRb[0] = smart_char::NrMaxRb(ScsToIndex(t->ulScs), NrBandwidthToIndex(t->ulBandwidth[0]));
        // The bandwidth passed its own check earlier, but its combination with the SCS may still
        // have no RB count. Failing here reports both keys instead of blaming the RB length in
        // step 14.
        if (maxRb[0] == 0) {
            std::snprintf(line, sizeof line, "cfg [%s] %s(%d) %s(%d) value invalid", section,
                          "Uplink Bandwidth(MHz)", static_cast<int>(t->ulBandwidth[0]),
                          "Uplink SCS(KHz)", t->ulScs);
            FailParse(nullptr, line);
        }
    }

    // 14. Sub-cases without a Tx measurement are off; the others' allocations must fit.
    for (SmartCharSubCase& sub : t->subCases) {
        if (sub.enabled == 0) {
            continue;
        }
        // Current and de-sense bits do not count here, so a sub-case with only those set is
        // switched off. It stays in the vector, which keeps later indices in line with the
        // configured lists, and its RB allocation is not checked.
        if (sub.txPowerBitMap == 0 && sub.aclrBitMap == 0 && sub.semBitMap == 0 &&
            sub.evmBitMap == 0 && sub.spurBitMap == 0) {
            sub.enabled = 0;
            continue;
        }
        for (int c = 0; c < carriers; ++c) {
            // Tested apart from the sum below, as a length of 0 would pass there with any offset
            // up to the maximum.
            if (sub.rbLength[c] == 0 || sub.rbLength[c] > maxRb[c]) {
                std::snprintf(line, sizeof line, "cfg [%s] (%s) value invalid, should be 1 ~ %d",
                              section, rbKeys[c].c_str(), maxRb[c]);
                FailParse(nullptr, line);
            }
            // The one offset applies to each carrier. With a maximum of 100, length 50 at offset
            // 50 just fits, and offset 51 is refused. The 16-bit operands are added as int, so the
            // sum cannot wrap to a small number.
            if (sub.rbLength[c] + sub.rbOffset > maxRb[c]) {
                std::snprintf(line, sizeof line,
                              "cfg [%s] (%s + %s) value invalid, should be 1 ~ %d", section,
                              "RB offset", rbKeys[c].c_str(), maxRb[c]);
                FailParse(nullptr, line);
            }
        }
    }

    // 15. A current asked for without a power supply is only warned about.
    if (!m_powerSupply) {
        for (const SmartCharSubCase& sub : t->subCases) {
            // Running after step 14 means that sub-cases switched off there raise no warning. Each
            // remaining one logs its own, and the parse still succeeds.
            if (sub.enabled != 0 && sub.currentBitMap != 0) {
                LogWarning(m_handleId,
                           "cfg [Current Test Bit Map=] is set but no power supply is selected");
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
