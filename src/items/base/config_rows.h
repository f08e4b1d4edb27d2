#pragma once
// Configuration rows. Every CFG and INI key an item reads is described once by its row: the
// section, the key (with "%s" where the key exists once per band), what it holds, the values
// that make sense for the field it fills, and what a missing key reads as. ConfigReader reads
// a value through its row and refuses one outside it, or one that does not read as its kind,
// with the item's own error status: code 2002 (unless the item names another) and the detail
// "<section>: <key> = <value> (<why>)". Nothing read this way is narrowed or wrapped into its
// field unchecked, and every loop bound that comes from a row is bounded by the row.
//
// A default lies inside its row; the row table's test holds every row to that.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

enum class ConfigKind : uint8_t {
    kInteger,      // a decimal integer (an integral number text such as "5.0" too)
    kReal,         // a finite decimal number
    kFlag,         // 0 or 1
    kHexMask,      // a hexadecimal text, "0x" optional
    kText,         // one of the words of `choices`, or any text when it has none
    kIntegerList,  // integers separated by commas or blanks
    kRealList,     // finite numbers separated by commas or blanks
};

struct ConfigRow {
    const char* section;
    const char* key;  // "%s" stands for the name part the read gives (a band, a step number)
    ConfigKind kind;
    const char* unit;  // shown after the range, "" for a plain count
    double min;        // for lists: per element
    double max;
    const char* defaultText;        // what a missing key reads as
    const char* field;              // what the value fills: the why of a refusal
    const char* choices = nullptr;  // kText: the words allowed, separated by '|'
    int minCount = 0;               // lists: the fewest elements a present value holds
};

// The row under another key or in another section: for keys whose name the item family gives
// and for sections named per band.
constexpr ConfigRow WithKey(ConfigRow row, const char* key) {
    row.key = key != nullptr ? key : "";
    return row;
}
inline ConfigRow InSection(ConfigRow row, const char* section) {
    row.section = section != nullptr ? section : "";
    return row;
}

// The key of a row for one name part ("%s" replaced); the key itself when it has no "%s".
std::string ConfigKeyName(const ConfigRow& row, const char* bandName);

// Reads values through their rows from one file. The file may be null: every read then
// gives the row's default.
class ConfigReader {
  public:
    ConfigReader(TIniFile* file, CQuorErrorStatus& status, int32_t code = 2002);

    int32_t Integer(const ConfigRow& row, const char* bandName = nullptr);
    // The same with a default that is not fixed (another key's value); it must lie inside
    // the row as a file's value must.
    int32_t Integer(const ConfigRow& row, const char* bandName, int32_t fallback);
    double Real(const ConfigRow& row, const char* bandName = nullptr);
    double Real(const ConfigRow& row, const char* bandName, double fallback);
    bool Flag(const ConfigRow& row, const char* bandName = nullptr);
    uint32_t Mask(const ConfigRow& row, const char* bandName = nullptr);
    std::string Text(const ConfigRow& row, const char* bandName = nullptr);
    // The elements of a list, at most `capacity` (a longer list is cut, as a fixed field
    // takes no more); `fallback` replaces the row's default when not null.
    std::vector<int32_t> IntegerList(const ConfigRow& row, const char* bandName, size_t capacity,
                                     const char* fallback = nullptr);
    std::vector<double> RealList(const ConfigRow& row, const char* bandName, size_t capacity,
                                 const char* fallback = nullptr);

    // A list over its default: the entries the configured list omits keep the default's.
    std::vector<int32_t> IntegerListOver(const ConfigRow& row, const char* bandName,
                                         size_t capacity, const char* fallback);
    std::vector<double> RealListOver(const ConfigRow& row, const char* bandName, size_t capacity,
                                     const char* fallback);

    // A key the item cannot do without: when the file lacks it, fails with `code` naming the
    // section and the key ("Section:[<section>], Keyword:<key>").
    void Require(const ConfigRow& row, const char* bandName, int32_t code);

    // The text a read of the row found (the default when the key is missing).
    std::string Raw(const ConfigRow& row, const char* bandName, const char* fallback = nullptr);

    // Refuses a value that its row accepts but that does not fit with another setting (a
    // maximum below its minimum, a channel outside the band): same code and detail form.
    [[noreturn]] void Refuse(const ConfigRow& row, const char* bandName, const std::string& value,
                             const std::string& why);

  private:
    struct Found {
        std::string key;
        std::string text;
    };
    Found Find(const ConfigRow& row, const char* bandName, const char* fallback);
    int32_t IntegerFrom(const ConfigRow& row, const char* bandName, const char* fallback);
    double RealFrom(const ConfigRow& row, const char* bandName, const char* fallback);
    template <class T, class Parse>
    std::vector<T> List(const ConfigRow& row, const char* bandName, size_t capacity,
                        const char* fallback, Parse&& parse);
    void CheckRange(const ConfigRow& row, const char* bandName, const Found& found, double value);

    TIniFile* m_file;
    CQuorErrorStatus& m_status;
    int32_t m_code;
};

// Refuses a maximum below its minimum (the maximum's row is named).
void RefuseMaximumBelowMinimum(ConfigReader& reader, const ConfigRow& maxRow, const char* bandName,
                               double maximum, double minimum);

// The strict number readers the rows use, for values that come from elsewhere in the same
// form: the whole text (blanks around it aside) must be the number.
bool ParseConfigInteger(const std::string& text, int64_t* value);
bool ParseConfigReal(const std::string& text, double* value);
bool ParseConfigHex(const std::string& text, uint64_t* value);

// Shortest text of a number for messages: "10", "-4.5", "1023".
std::string ConfigNumberText(double value);

}  // namespace QUORCalibrationLibrary
