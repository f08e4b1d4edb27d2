#pragma once
// Titled lines of the configuration summaries that items write to the report: a fixed table of
// titles by field id and the helpers that put a title, a separator and a value on one line.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

struct S_REPORT_SUMMARY_FIELD {
    uint32_t id;
    char title[128];
};

constexpr uint32_t kReportSummaryFieldCount = 25;

// Ids 0 to 24 in order, "Basic Information" to "Check Result".
extern const S_REPORT_SUMMARY_FIELD ReportSummaryFieldTable[kReportSummaryFieldCount];

// The field's title, the separator and (when not empty) the value, indented by 3 blanks per
// level; an unknown field id gives only the indentation.
std::string& FormatSummaryLine(std::string& out, uint32_t fieldId, const std::string& value,
                               int indentLevel, const std::string& separator);

// The text with 3 x level blanks in front.
std::string IndentString(const std::string& text, uint32_t level);

// The values in order, each once (its first occurrence), as decimals with `separator` between
// them, indented by `indentLevel` levels when it is 1 or more.
template <typename Values>
std::string JoinDistinctValues(const Values& values, int indentLevel,
                               const std::string& separator) {
    std::string text;
    std::set<long long> seen;
    for (const auto& value : values) {
        const long long number = static_cast<long long>(value);
        if (!seen.insert(number).second) {
            continue;
        }
        text += (text.empty() ? "" : separator) + std::to_string(number);
    }
    return indentLevel >= 1 ? IndentString(text, static_cast<uint32_t>(indentLevel)) : text;
}

// The summary line of a field whose value is a list: the distinct values joined with ", ".
std::string* FormatSummaryItemList(std::string* out, uint32_t fieldId,
                                   const std::vector<uint16_t>& values, int indentLevel);

}  // namespace QUORCalibrationLibrary
