#pragma once
// The control-register script of the RVX WiFi chip, one line at a time, apart from the phone:
// what a line asks for (a MAC or RF register read or write, single, bulk or a bit field, a
// text for the driver, a comment, an empty line, or an error), and the texts the dump writes
// for the registers and bit fields it read or wrote.

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace wifi {

enum class CrKind { Empty, Comment, Mac, Rf, Driver, Error };
enum class CrAccess { Single, Bulk, Bits };

// The most registers one bulk line reads; a larger count is cut to it.
inline constexpr uint32_t kCrBulkLimit = 100;

struct CrLine {
    CrKind kind = CrKind::Empty;
    std::string text;      // the line without its line end
    bool lineEnd = false;  // it had one (a script's last line may not)
    bool write = false;    // register lines: "1"
    CrAccess access = CrAccess::Single;
    uint32_t selector = 0;  // RF path selector (0xF the analogue top)
    uint32_t address = 0;
    uint32_t count = 0;  // bulk reads, as written (before the limit)
    uint32_t bitStart = 0, bitEnd = 0;
    uint32_t value = 0;      // writes
    std::string driverText;  // Driver lines
    std::string error;       // Error lines: what was wrong, for the error log
    std::vector<std::string> tokens;
    // The tokens the split keeps (the rest of the line is not read as tokens) and the limit
    // the command fixes: 7 until a register command's name and action fix it.
    size_t keptTokens = 0;
    uint32_t tokenLimit = 7;
};

// One script line (a line end, "\n" or "\r\n", is dropped first). A register line whose
// command name has a prefix but no known name gives "Wrong Prefix"; an action other than "0"
// or "1" gives "Wrong action: not Read or Write)"; missing or unreadable operands and a Driver
// line not of the form `Driver "text"` give an error line too, so nothing is sent for them.
CrLine ParseCrLine(const std::string& line);

// The bit field check of a bit-field line: start and end within 0-31, end not below start,
// and for a write the value fitting the field (a full 32-bit field takes any value).
bool CrBitsValid(const CrLine& line);
// The register value with bits start to end replaced by the value; the field shifted down.
uint32_t CrInsertBits(uint32_t registerValue, const CrLine& line);
uint32_t CrExtractBits(uint32_t registerValue, const CrLine& line);
// 2 to the power of the field's width, as a 64-bit number.
uint64_t CrFieldLimit(const CrLine& line);

// The RF path's name in the dump: "ATOP" for selector 0xF, else "WF" and the selector's digit.
std::string CrRfPathName(uint32_t selector);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
