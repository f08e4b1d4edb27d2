#include "wcn/wifi_rvx_cr_script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace QUORCalibrationLibrary {
namespace wifi {

namespace {

constexpr char kWrongPrefix[] = "Wrong Prefix";
constexpr char kWrongAction[] = "Wrong action: not Read or Write)";
// Where a Driver line's text starts: after "Driver" and the blank and quotation mark.
constexpr size_t kDriverTextStart = 8;

std::string Upper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Tokens are separated by runs of blanks; a tab is part of its token.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        size_t end = i;
        while (end < line.size() && line[end] != ' ')
            ++end;
        if (end > i)
            tokens.push_back(line.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// A whole token in base 16 (a leading "0x" allowed) or 10; false for anything else or a value
// beyond 32 bits.
bool Number(const std::string& token, int base, uint32_t* out) {
    std::string digits = token;
    if (base == 16 && digits.size() > 2 && digits[0] == '0' &&
        (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 10)
        return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits.c_str(), &end, base);
    if (end == nullptr || *end != '\0' || digits[0] == '-' || digits[0] == '+' ||
        value > 0xFFFFFFFFull)
        return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

CrLine Error(CrLine line, const char* why) {
    line.kind = CrKind::Error;
    line.error = why;
    return line;
}

// The operands of a register line after its command and action, in order: for RF the path
// selector first, then the address, then the count or the bit field, then a written value.
CrLine Operands(CrLine line, bool rf) {
    const std::vector<std::string>& t = line.tokens;
    size_t next = 2;
    const auto take = [&](int base, uint32_t* out) {
        return next < t.size() && Number(t[next++], base, out);
    };
    if (rf && !take(16, &line.selector))
        return Error(line, "missing or unreadable operand");
    if (!take(16, &line.address))
        return Error(line, "missing or unreadable operand");
    bool ok = true;
    if (line.access == CrAccess::Bulk)
        ok = take(10, &line.count);
    else if (line.access == CrAccess::Bits)
        ok = take(10, &line.bitStart) && take(10, &line.bitEnd);
    if (ok && line.write)
        ok = take(16, &line.value);
    return ok ? line : Error(line, "missing or unreadable operand");
}

}  // namespace

CrLine ParseCrLine(const std::string& raw) {
    CrLine line;
    line.text = raw;
    line.lineEnd = !raw.empty() && raw.back() == '\n';
    while (!line.text.empty() && (line.text.back() == '\n' || line.text.back() == '\r'))
        line.text.pop_back();
    line.tokens = Tokens(line.text);
    const std::vector<std::string>& t = line.tokens;
    if (t.empty()) {
        line.kind = CrKind::Empty;
        return line;
    }
    const std::string& first = t[0];
    // A comment and a Driver line stop the split at their first token, any other line at its
    // second until a register command fixes its limit.
    line.keptTokens = std::min<size_t>(t.size(), 2);
    if (first.rfind("//", 0) == 0) {
        line.keptTokens = 1;
        line.kind = CrKind::Comment;
        return line;
    }
    if (Upper(first) == "DRIVER") {
        line.keptTokens = 1;
        line.kind = CrKind::Driver;
        // The form is `Driver "text"`: the text between the quotation marks. With a second
        // blank before the text, the text from the ninth character keeps its opening quote.
        const char before =
            line.text.size() > kDriverTextStart ? line.text[kDriverTextStart - 1] : '\0';
        const bool quoted = line.text.size() > kDriverTextStart + 1 &&
                            (before == '"' || before == ' ') && line.text.back() == '"';
        if (!quoted)
            return Error(line, "Driver line without a quoted text");
        line.driverText =
            line.text.substr(kDriverTextStart, line.text.size() - kDriverTextStart - 1);
        return line;
    }
    const bool mac = first.rfind("MAC", 0) == 0;
    const bool rf = first.rfind("RF", 0) == 0;
    if (!mac && !rf)
        return Error(line, "unknown command");
    line.kind = mac ? CrKind::Mac : CrKind::Rf;
    if (t.size() < 2 || (t[1] != "0" && t[1] != "1"))
        return Error(line, kWrongAction);
    line.write = t[1] == "1";
    const std::string name = Upper(first);
    const std::string base = mac ? "MAC" : "RF";
    if (name == base + "_BULK" && !line.write)
        line.access = CrAccess::Bulk;
    else if (name == base + "_BW")
        line.access = CrAccess::Bits;
    else if (name == base)
        line.access = CrAccess::Single;
    else
        return Error(line, kWrongPrefix);
    // The tokens each command takes: name, action, the RF path, the address, then the count,
    // the bit field or the value.
    const uint32_t single = mac ? 3u : 4u;
    line.tokenLimit = single +
                      (line.access == CrAccess::Single ? 0u
                       : line.access == CrAccess::Bulk ? 1u
                                                       : 2u) +
                      (line.write ? 1u : 0u);
    line.keptTokens = std::min<size_t>(t.size(), line.tokenLimit);
    return Operands(line, rf);
}

uint64_t CrFieldLimit(const CrLine& line) {
    if (line.bitEnd < line.bitStart || line.bitEnd > 31)
        return 0;
    return uint64_t{1} << (line.bitEnd - line.bitStart + 1);
}

bool CrBitsValid(const CrLine& line) {
    if (line.bitStart > 31 || line.bitEnd < line.bitStart || line.bitEnd > 31)
        return false;
    return !line.write || line.value < CrFieldLimit(line);
}

uint32_t CrExtractBits(uint32_t registerValue, const CrLine& line) {
    const uint64_t mask = CrFieldLimit(line) - 1;
    return static_cast<uint32_t>((registerValue >> line.bitStart) & mask);
}

uint32_t CrInsertBits(uint32_t registerValue, const CrLine& line) {
    const uint64_t mask = (CrFieldLimit(line) - 1) << line.bitStart;
    const uint64_t field = (static_cast<uint64_t>(line.value) << line.bitStart) & mask;
    return static_cast<uint32_t>((registerValue & ~mask) | field);
}

std::string CrRfPathName(uint32_t selector) {
    if (selector == 0xF)
        return "ATOP";
    char text[16];
    std::snprintf(text, sizeof text, "WF%01X", selector & 0xFu);
    return text;
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
