#include "foundation/report/report_summary_line.h"

namespace QUORCalibrationLibrary {

const S_REPORT_SUMMARY_FIELD ReportSummaryFieldTable[kReportSummaryFieldCount] = {
    {0, "Basic Information"},
    {1, "Test Mode"},
    {2, "Test Case"},
    {3, "RAT"},
    {4, "Band"},
    {5, "Bandwidth"},
    {6, "Test Path"},
    {7, "Frequency"},
    {8, "Power"},
    {9, "MCS"},
    {10, "RB"},
    {11, "Carkit"},
    {12, "Number of Tx Steps"},
    {13, "Number of Rx Steps"},
    {14, "User configure Band"},
    {15, "CrossRat Share Setting"},
    {16, "Enable band combine"},
    {17, "Enable carkit combine"},
    {18, "List mode command count"},
    {19, "TX Band (CID)"},
    {20, "RX Band (CID)"},
    {21, "Summary of the TX Steps"},
    {22, "Summary of the RX Steps"},
    {23, "Evaluate Result"},
    {24, "Check Result"},
};

std::string& FormatSummaryLine(std::string& out, uint32_t fieldId, const std::string& value,
                               int indentLevel, const std::string& separator) {
    std::string text;
    for (const S_REPORT_SUMMARY_FIELD& field : ReportSummaryFieldTable) {
        if (field.id == fieldId) {
            text = std::string(field.title) + separator;
            if (!value.empty()) {
                text += value;
            }
            break;
        }
    }
    out = indentLevel >= 1 ? IndentString(text, static_cast<uint32_t>(indentLevel)) : text;
    return out;
}

std::string* FormatSummaryItemList(std::string* out, uint32_t fieldId,
                                   const std::vector<uint16_t>& values, int indentLevel) {
    FormatSummaryLine(*out, fieldId, JoinDistinctValues(values, 0, ", "), indentLevel, ": ");
    return out;
}

std::string IndentString(const std::string& text, uint32_t level) {
    return std::string(static_cast<size_t>(level) * 3, ' ') + text;
}

}  // namespace QUORCalibrationLibrary
