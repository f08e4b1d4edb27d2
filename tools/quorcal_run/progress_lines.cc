#include "progress_lines.h"

#include <cstring>

namespace QUORCalibrationLibrary {
namespace host {
namespace {

// A text field of a record, up to its terminator or its end: the library fills the fields,
// but a field without a terminator must still not be read past.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

std::string DutTag(unsigned int dut) {
    return "[DUT" + std::to_string(dut) + "] ";
}

// The record's own type: a start or a success is an info, not an error.
std::string KindWord(uint32_t kind) {
    switch (kind) {
        case kErrorStatusKindInfo:
            return "info";
        case kErrorStatusKindError:
            return "error";
        default:
            return "status of type " + std::to_string(kind);
    }
}

}  // namespace

std::string StatusLine(unsigned int dut, const S_STATUS_RECORD& status) {
    return DutTag(dut) + "status " + std::to_string(status.statusCode) + " type " +
           std::to_string(status.statusType) + ": " + FieldText(status.statusText);
}

std::string ErrorStatusLine(unsigned int dut, const S_ERROR_STATUS_RECORD& error) {
    std::string code = std::to_string(error.code);
    if (code.size() < 4) {
        code.insert(0, 4 - code.size(), '0');
    }
    std::string line = DutTag(dut) + KindWord(error.kind) + " [" + code + "] " +
                       FieldText(error.itemText) + ": " + FieldText(error.statusMessage);
    const std::string detail = FieldText(error.extraMessage);
    if (!detail.empty()) {
        line += " (" + detail + ")";
    }
    return line;
}

std::string LogEchoLine(unsigned int dut, const char* line) {
    return DutTag(dut) + (line != nullptr ? line : "");
}

bool IsErrorLogLine(const char* line) {
    return line != nullptr && (std::strstr(line, "[*Error*] ") != nullptr ||
                               std::strstr(line, "[!!FATAL!!] ") != nullptr);
}

bool IsDuplicateKeyLogLine(const char* line) {
    if (line == nullptr || std::strstr(line, "[Warning] ") == nullptr) {
        return false;
    }
    return std::strstr(line, "due to the duplicated definitions") != nullptr ||
           std::strstr(line, "Please check the input CFG file: ") != nullptr ||
           std::strstr(line, "Please check the input INI file: ") != nullptr ||
           std::strstr(line, "sections and keys are duplicated") != nullptr;
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
