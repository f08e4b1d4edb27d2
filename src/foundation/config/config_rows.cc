#include "foundation/config/config_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/ini/ini_number_text.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string Trimmed(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

bool IsHardSeparator(char c) {
    return c == ',' || c == ';';
}

// The entries of a list text: fields between commas (or semicolons), a field of several
// blank-separated words giving each word. An empty field stays as an empty entry, so that
// "1,,2" and ",,,," show what they lack; one separator after the last entry ends the list
// (the files' writers put it there), and a text of blanks alone holds no entry.
std::vector<std::string> ListElements(const std::string& text) {
    std::vector<std::string> elements;
    if (Trimmed(text).empty()) {
        return elements;
    }
    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < text.size() && !IsHardSeparator(text[end])) {
            ++end;
        }
        const std::string field = Trimmed(text.substr(start, end - start));
        if (field.empty()) {
            elements.emplace_back();
        } else {
            std::string word;
            for (const char c : field) {
                if (IsBlank(c)) {
                    if (!word.empty()) {
                        elements.push_back(word);
                        word.clear();
                    }
                } else {
                    word.push_back(c);
                }
            }
            elements.push_back(word);
        }
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    if (elements.size() >= 2 && elements.back().empty() && !elements[elements.size() - 2].empty()) {
        elements.pop_back();
    }
    return elements;
}

const char* KindWord(ConfigKind kind) {
    switch (kind) {
        case ConfigKind::kInteger:
        case ConfigKind::kIntegerList:
        case ConfigKind::kFlag:
        case ConfigKind::kNonZeroFlag:
        case ConfigKind::kLowByte:
            return "not an integer";
        case ConfigKind::kReal:
        case ConfigKind::kRealList:
            return "not a finite number";
        case ConfigKind::kHexMask:
            return "not a hexadecimal number";
        case ConfigKind::kText:
            return "not a known word";
    }
    return "unreadable";
}

std::string RangeText(const ConfigRow& row) {
    std::string text = ConfigNumberText(row.min) + ".." + ConfigNumberText(row.max);
    if (row.unit != nullptr && row.unit[0] != '\0') {
        text += ' ';
        text += row.unit;
    }
    return text;
}

std::string OutOfRange(const ConfigRow& row) {
    return "outside " + RangeText(row) + ", " + row.field;
}

// A whole text as an integer: a decimal run, or a number text whose value is integral.
bool ParseWholeInteger(const std::string& text, int64_t* value) {
    if (ParseConfigInteger(text, value)) {
        return true;
    }
    double real = 0.0;
    if (!ParseConfigReal(text, &real) || real != std::floor(real)) {
        return false;
    }
    constexpr double kLimit = 9223372036854775807.0;
    *value = real >= kLimit    ? std::numeric_limits<int64_t>::max()
             : real <= -kLimit ? std::numeric_limits<int64_t>::min()
                               : static_cast<int64_t>(real);
    return true;
}

}  // namespace

bool ParseConfigInteger(const std::string& raw, int64_t* value) {
    const std::string text = Trimmed(raw);
    size_t p = 0;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p == text.size()) {
        return false;
    }
    // Saturates: a run of digits beyond the 64-bit range reads as that range's end, which
    // every row refuses as out of range.
    constexpr uint64_t kMagnitudeLimit = static_cast<uint64_t>(1) << 63;
    uint64_t magnitude = 0;
    for (; p < text.size(); ++p) {
        if (text[p] < '0' || text[p] > '9') {
            return false;
        }
        const auto digit = static_cast<uint64_t>(text[p] - '0');
        magnitude =
            magnitude > (kMagnitudeLimit - digit) / 10 ? kMagnitudeLimit : magnitude * 10 + digit;
    }
    if (negative) {
        *value = magnitude >= kMagnitudeLimit ? std::numeric_limits<int64_t>::min()
                                              : -static_cast<int64_t>(magnitude);
    } else {
        *value = magnitude >= kMagnitudeLimit ? std::numeric_limits<int64_t>::max()
                                              : static_cast<int64_t>(magnitude);
    }
    return true;
}

bool ParseConfigReal(const std::string& raw, double* value) {
    const std::string text = Trimmed(raw);
    if (text.empty()) {
        return false;
    }
    // Only decimal number texts: no hexadecimal floats, no "inf" or "nan".
    for (const char c : text) {
        const bool numberChar =
            (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
        if (!numberChar) {
            return false;
        }
    }
    // The whole text must be the number (from_chars takes no leading '+').
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-' || *first == '+') {
            return false;
        }
    }
    double parsed = 0.0;
    const std::from_chars_result r = std::from_chars(first, last, parsed);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(parsed)) {
        return false;
    }
    *value = parsed;
    return true;
}

bool ParseConfigHex(const std::string& raw, uint64_t* value) {
    std::string text = Trimmed(raw);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text = text.substr(2);
    }
    if (text.empty() || text.size() > 16) {
        return false;
    }
    uint64_t result = 0;
    for (const char c : text) {
        uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint64_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint64_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint64_t>(c - 'A' + 10);
        } else {
            return false;
        }
        result = result * 16 + digit;
    }
    *value = result;
    return true;
}

std::string ConfigNumberText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<int64_t>(value));
    }
    std::string text = FormatIniFixed(value, 6);
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

std::string ConfigKeyName(const ConfigRow& row, const char* bandName) {
    std::string key = row.key;
    const size_t mark = key.find("%s");
    if (mark != std::string::npos) {
        key.replace(mark, 2, bandName != nullptr ? bandName : "");
    }
    return key;
}

namespace {

constexpr int32_t kUnownedFileCode = 2002;

int32_t RefusalCodeFor(const TIniFile* file, int32_t code) {
    if (code != 0) {
        return code;
    }
    if (file != nullptr && file->RefusalCode() != 0) {
        return file->RefusalCode();
    }
    return kUnownedFileCode;
}

bool IsFlagKind(ConfigKind kind) {
    return kind == ConfigKind::kFlag || kind == ConfigKind::kNonZeroFlag ||
           kind == ConfigKind::kLowByte;
}

}  // namespace

ConfigReader::ConfigReader(TIniFile* file, CQuorErrorStatus& status, int32_t code)
    : m_file(file), m_status(status), m_code(RefusalCodeFor(file, code)) {}

ConfigReader::Found ConfigReader::Find(const ConfigRow& row, const char* bandName,
                                       const char* fallback) {
    Found found;
    found.key = ConfigKeyName(row, bandName);
    const char* defaultText = fallback != nullptr ? fallback : row.defaultText;
    found.text = m_file != nullptr ? m_file->ReadString(row.section, found.key.c_str(), defaultText)
                                   : std::string(defaultText);
    return found;
}

void ConfigReader::Require(const ConfigRow& row, const char* bandName, int32_t code) {
    const std::string key = ConfigKeyName(row, bandName);
    if (m_file == nullptr || !m_file->KeyExists(row.section, key.c_str())) {
        m_status.SetError(code, ErrorDetailSectionKeyword(row.section, key.c_str()).c_str());
        throw m_status;
    }
}

std::string ConfigReader::Raw(const ConfigRow& row, const char* bandName, const char* fallback) {
    return Find(row, bandName, fallback).text;
}

void ConfigReader::Refuse(const ConfigRow& row, const char* bandName, const std::string& value,
                          const std::string& why) {
    Refuse(row, bandName, value, why, m_code);
}

void ConfigReader::Refuse(const ConfigRow& row, const char* bandName, const std::string& value,
                          const std::string& why, int32_t code) {
    const std::string key = ConfigKeyName(row, bandName);
    const std::string detail = ErrorDetailSectionKeywordValue(row.section, key.c_str(), value);
    if (m_file != nullptr) {
        LogError(m_file->RefusalLogHandleId(), "Invalid configuration value %s: %s", detail.c_str(),
                 why.c_str());
    }
    m_status.SetError(code, detail.c_str());
    throw m_status;
}

void ConfigReader::CheckRange(const ConfigRow& row, const char* bandName, const Found& found,
                              double value) {
    if (!(value >= row.min && value <= row.max)) {
        Refuse(row, bandName, found.text, OutOfRange(row));
    }
}

int64_t ConfigReader::WholeInteger(const ConfigRow& row, const char* bandName, const Found& found) {
    int64_t value = 0;
    if (!ParseWholeInteger(found.text, &value)) {
        // Refused, not read as 0: a mistyped limit would silently judge every phone against 0.
        Refuse(row, bandName, found.text, KindWord(row.kind));
    }
    if (IsFlagKind(row.kind)) {
        // A flag or a byte gives every integer a meaning; only one wider than the 32 bits
        // the file's integers are read into would wrap.
        if (value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max()) {
            Refuse(row, bandName, found.text,
                   "outside the 32-bit integers, " + std::string(row.field));
        }
    } else {
        CheckRange(row, bandName, found, static_cast<double>(value));
    }
    return value;
}

int32_t ConfigReader::IntegerFrom(const ConfigRow& row, const char* bandName,
                                  const char* fallback) {
    const Found found = Find(row, bandName, fallback);
    const int64_t value = WholeInteger(row, bandName, found);
    if (row.kind == ConfigKind::kLowByte) {
        return static_cast<int32_t>(static_cast<uint64_t>(value) & 0xFFu);
    }
    return static_cast<int32_t>(value);  // the row's range lies inside 32 bits
}

double ConfigReader::RealFrom(const ConfigRow& row, const char* bandName, const char* fallback) {
    const Found found = Find(row, bandName, fallback);
    double value = 0.0;
    if (!ParseConfigReal(found.text, &value)) {
        // Refused, not read as 0: a mistyped limit would silently judge every phone against 0.
        Refuse(row, bandName, found.text, KindWord(row.kind));
    }
    CheckRange(row, bandName, found, value);
    return value;
}

int32_t ConfigReader::Integer(const ConfigRow& row, const char* bandName) {
    return IntegerFrom(row, bandName, nullptr);
}

int32_t ConfigReader::Integer(const ConfigRow& row, const char* bandName, int32_t fallback) {
    return IntegerFrom(row, bandName, std::to_string(fallback).c_str());
}

double ConfigReader::Real(const ConfigRow& row, const char* bandName) {
    return RealFrom(row, bandName, nullptr);
}

double ConfigReader::Real(const ConfigRow& row, const char* bandName, double fallback) {
    // A fallback reads as its six-decimal text would, as a default of the file reader does.
    return RealFrom(row, bandName, FormatIniFixed(fallback, 6).c_str());
}

bool ConfigReader::Flag(const ConfigRow& row, const char* bandName) {
    const Found found = Find(row, bandName, nullptr);
    const int64_t value = WholeInteger(row, bandName, found);
    switch (row.kind) {
        case ConfigKind::kNonZeroFlag:
            return value != 0;
        case ConfigKind::kLowByte:
            return (static_cast<uint64_t>(value) & 0xFFu) != 0;
        default:
            return value == 1;
    }
}

uint8_t ConfigReader::LowByte(const ConfigRow& row, const char* bandName) {
    const Found found = Find(row, bandName, nullptr);
    return static_cast<uint8_t>(static_cast<uint64_t>(WholeInteger(row, bandName, found)) & 0xFFu);
}

uint32_t ConfigReader::Mask(const ConfigRow& row, const char* bandName) {
    const Found found = Find(row, bandName, nullptr);
    uint64_t value = 0;
    if (!ParseConfigHex(found.text, &value)) {
        Refuse(row, bandName, found.text, KindWord(row.kind));
    }
    // The row's maximum is the mask of every bit that names something; a mask must select
    // at least one of them and nothing else.
    const auto known = static_cast<uint64_t>(row.max);
    if ((value & known) == 0) {
        Refuse(row, bandName, found.text, std::string("selects none of ") + row.field);
    }
    if ((value & ~known) != 0) {
        Refuse(row, bandName, found.text, std::string("selects bits outside ") + row.field);
    }
    return static_cast<uint32_t>(value);
}

uint32_t ConfigReader::Selection(const ConfigRow& row, const char* bandName) {
    const Found found = Find(row, bandName, nullptr);
    uint64_t value = 0;
    if (!ParseConfigHex(found.text, &value) || value > 0xFFFFFFFFu) {
        Refuse(row, bandName, found.text, KindWord(ConfigKind::kHexMask));
    }
    if ((value & static_cast<uint64_t>(row.max)) == 0) {
        Refuse(row, bandName, found.text, std::string("selects none of ") + row.field);
    }
    return static_cast<uint32_t>(value);
}

std::string ConfigReader::Text(const ConfigRow& row, const char* bandName) {
    const Found found = Find(row, bandName, nullptr);
    if (row.choices == nullptr) {
        return found.text;
    }
    const std::string word = Trimmed(found.text);
    std::string choices = row.choices;
    size_t start = 0;
    while (start <= choices.size()) {
        const size_t bar = choices.find('|', start);
        const size_t end = bar == std::string::npos ? choices.size() : bar;
        if (choices.compare(start, end - start, word) == 0 && !word.empty()) {
            return found.text;
        }
        if (bar == std::string::npos) {
            break;
        }
        start = bar + 1;
    }
    for (char& c : choices) {
        if (c == '|') {
            c = ',';
        }
    }
    Refuse(row, bandName, found.text, "not one of " + choices + ", " + row.field);
}

template <class T, class Parse>
std::vector<T> ConfigReader::List(const ConfigRow& row, const char* bandName, size_t capacity,
                                  const char* fallback, Parse&& parse) {
    const Found found = Find(row, bandName, fallback);
    const std::vector<std::string> elements = ListElements(found.text);
    const char* defaultText = fallback != nullptr ? fallback : row.defaultText;
    if (elements.empty() && !row.emptyReadsAsNone && !ListElements(defaultText).empty()) {
        Refuse(row, bandName, found.text, std::string("an empty list, ") + row.field);
    }
    for (const std::string& element : elements) {
        if (element.empty()) {
            Refuse(row, bandName, found.text, std::string("an empty entry, ") + row.field);
        }
    }
    if (elements.size() < static_cast<size_t>(row.minCount)) {
        Refuse(row, bandName, found.text,
               "fewer than " + std::to_string(row.minCount) + " values, " + row.field);
    }
    std::vector<T> values;
    for (const std::string& element : elements) {
        if (values.size() == capacity) {
            break;
        }
        T value{};
        if (!parse(element, &value)) {
            Refuse(row, bandName, found.text, element + " " + KindWord(row.kind));
        }
        if (!(static_cast<double>(value) >= row.min && static_cast<double>(value) <= row.max)) {
            Refuse(row, bandName, found.text, element + " " + OutOfRange(row));
        }
        values.push_back(value);
    }
    return values;
}

std::vector<int32_t> ConfigReader::IntegerList(const ConfigRow& row, const char* bandName,
                                               size_t capacity, const char* fallback) {
    const std::vector<int64_t> wide =
        List<int64_t>(row, bandName, capacity, fallback, ParseWholeInteger);
    // Every element lies inside the row, whose range lies inside 32 bits.
    return std::vector<int32_t>(wide.begin(), wide.end());
}

std::vector<double> ConfigReader::RealList(const ConfigRow& row, const char* bandName,
                                           size_t capacity, const char* fallback) {
    return List<double>(row, bandName, capacity, fallback, ParseConfigReal);
}

namespace {

// The configured entries over the default's: the entries a list omits keep the default's.
template <class T, class Read>
std::vector<T> Over(const ConfigRow& row, Read&& read) {
    ConfigRow defaults = row;
    defaults.minCount = 0;
    std::vector<T> values = read(defaults, true);
    const std::vector<T> configured = read(row, false);
    if (values.size() < configured.size()) {
        values.resize(configured.size());
    }
    std::copy(configured.begin(), configured.end(), values.begin());
    return values;
}

}  // namespace

std::vector<int32_t> ConfigReader::IntegerListOver(const ConfigRow& row, const char* bandName,
                                                   size_t capacity, const char* fallback) {
    return Over<int32_t>(row, [&](const ConfigRow& r, bool defaultsOnly) {
        ConfigReader fileless(nullptr, m_status, m_code);
        return (defaultsOnly ? fileless : *this).IntegerList(r, bandName, capacity, fallback);
    });
}

std::vector<double> ConfigReader::RealListOver(const ConfigRow& row, const char* bandName,
                                               size_t capacity, const char* fallback) {
    return Over<double>(row, [&](const ConfigRow& r, bool defaultsOnly) {
        ConfigReader fileless(nullptr, m_status, m_code);
        return (defaultsOnly ? fileless : *this).RealList(r, bandName, capacity, fallback);
    });
}

void RefuseMaximumBelowMinimum(ConfigReader& reader, const ConfigRow& maxRow, const char* bandName,
                               double maximum, double minimum) {
    if (maximum < minimum) {
        reader.Refuse(maxRow, bandName, ConfigNumberText(maximum),
                      "below the minimum " + ConfigNumberText(minimum));
    }
}

}  // namespace QUORCalibrationLibrary
