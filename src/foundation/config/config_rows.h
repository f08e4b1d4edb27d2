#pragma once
// Configuration rows. Every CFG and INI key an item reads is described once by its row: the
// section, the key (with "%s" where the key exists once per band), what it holds, the values
// that make sense for the field it fills, and what a missing key reads as. ConfigReader reads
// a value through its row and refuses one outside it, or one that does not read as its kind,
// with the item's own error status: the code of the file the value came from (1002 for the
// CFG, 2002 for the INI of initial values, unless the item names another) and the detail
// "Section:[<section>], Keyword:<key>, value:<value>"; the reason goes to the handle's log
// beside it. Nothing read this way is narrowed or wrapped into its field unchecked, and every
// loop bound that comes from a row is bounded by the row.
//
// A range says what the field takes, not what a line would call sane: a value the item gives
// a meaning keeps it (a flag of 2, a byte of 256, a zero that selects the default), and a
// range refuses only what would be unsafe to use (a count past the array that holds it, a
// loop that would not end, a conversion that would wrap, a division by zero). Each row's
// comment or field text says which. A default lies inside its row; the row table's test
// holds every row to that.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

enum class ConfigKind : uint8_t {
    kInteger,      // a decimal integer (an integral number text such as "5.0" too)
    kReal,         // a finite decimal number
    kFlag,         // any integer; only 1 selects (a boolean read)
    kNonZeroFlag,  // any integer; every value but 0 selects
    kLowByte,      // any 32-bit integer, of which the field keeps the low byte
    kHexMask,      // a hexadecimal text, "0x" optional
    kText,         // one of the words of `choices`, or any text when it has none
    kIntegerList,  // integers separated by commas or blanks; no entry empty
    kRealList,     // finite numbers separated by commas or blanks; no entry empty
};

struct ConfigRow {
    const char* section;
    const char* key;  // "%s" stands for the name part the read gives (a band, a step number)
    ConfigKind kind;
    const char* unit;  // shown after the range, "" for a plain count
    double min;        // for lists: per element; flags and bytes have none
    double max;
    const char* defaultText;        // what a missing key reads as
    const char* field;              // what the value fills: the why of a refusal
    const char* choices = nullptr;  // kText: the words allowed, separated by '|'
    // Lists: the fewest elements a present value holds. An empty value is refused unless
    // the default is empty too (then it reads as the list of none).
    int minCount = 0;
    // Lists: an empty value reads as the list of none even where the default has entries.
    bool emptyReadsAsNone = false;
};

// The end of a real's range where the item only compares the value or keeps it as a double:
// any finite number reads (NaN and the infinities are no number to the reader).
inline constexpr double kAnyFinite = std::numeric_limits<double>::infinity();

// The most retries a setting may ask for: every count whose attempt total (the retries and
// the first try) still fits the int that counts the tries. Refusing the one count above mends
// a wrapped attempt total, which would run no try at all.
inline constexpr double kMaxRetryCount = std::numeric_limits<int32_t>::max() - 1.0;
// The most attempts a setting may ask for where the count is the total itself: every count the
// int that counts the attempts holds.
inline constexpr double kMaxAttemptCount = std::numeric_limits<int32_t>::max();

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
    // `code` 0 takes the file's own refusal code (the CFG's 1002, the INI's 2002), 2002 for
    // a file that plays neither part.
    ConfigReader(TIniFile* file, CQuorErrorStatus& status, int32_t code = 0);

    int32_t Integer(const ConfigRow& row, const char* bandName = nullptr);
    // The same with a default that is not fixed (another key's value); it must lie inside
    // the row as a file's value must.
    int32_t Integer(const ConfigRow& row, const char* bandName, int32_t fallback);
    double Real(const ConfigRow& row, const char* bandName = nullptr);
    double Real(const ConfigRow& row, const char* bandName, double fallback);
    // kFlag: only 1 is on; kNonZeroFlag: any non-zero; kLowByte: a non-zero low byte.
    bool Flag(const ConfigRow& row, const char* bandName = nullptr);
    // A kLowByte row: the low byte of the integer the file holds.
    uint8_t LowByte(const ConfigRow& row, const char* bandName = nullptr);
    uint32_t Mask(const ConfigRow& row, const char* bandName = nullptr);
    // A selection mask whose bits outside the row's maximum the item ignores: it must select
    // at least one of the row's bits (one that selects none would calibrate nothing and
    // pass); the other bits are kept as the file gives them, up to 32.
    uint32_t Selection(const ConfigRow& row, const char* bandName = nullptr);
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
    // The same with another code, for a refusal whose code the item names.
    [[noreturn]] void Refuse(const ConfigRow& row, const char* bandName, const std::string& value,
                             const std::string& why, int32_t code);

    int32_t Code() const { return m_code; }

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

    int64_t WholeInteger(const ConfigRow& row, const char* bandName, const Found& found);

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
