#include "nsft/framework/nr_slot_formats.h"

#include <cstring>
#include <iterator>

namespace QUORCalibrationLibrary {
namespace {

struct SlotFormat {
    uint32_t format;
    char pattern[kNrSlotSymbols + 1];
};

constexpr SlotFormat kSlotFormats[] = {
    {0, "DDDDDDDDDDDDDD"},  {1, "UUUUUUUUUUUUUU"},  {2, "FFFFFFFFFFFFFF"},  {3, "DDDDDDDDDDDDDF"},
    {4, "DDDDDDDDDDDDFF"},  {5, "DDDDDDDDDDDFFF"},  {6, "DDDDDDDDDDFFFF"},  {7, "DDDDDDDDDFFFFF"},
    {8, "FFFFFFFFFFFFFU"},  {9, "FFFFFFFFFFFFUU"},  {10, "FUUUUUUUUUUUUU"}, {11, "FFUUUUUUUUUUUU"},
    {12, "FFFUUUUUUUUUUU"}, {13, "FFFFUUUUUUUUUU"}, {14, "FFFFFUUUUUUUUU"}, {15, "FFFFFFUUUUUUUU"},
    {16, "DFFFFFFFFFFFFF"}, {17, "DDFFFFFFFFFFFF"}, {18, "DDDFFFFFFFFFFF"}, {19, "DFFFFFFFFFFFFU"},
    {20, "DDFFFFFFFFFFFU"}, {21, "DDDFFFFFFFFFFU"}, {22, "DFFFFFFFFFFFUU"}, {23, "DDFFFFFFFFFFUU"},
    {24, "DDDFFFFFFFFFUU"}, {25, "DFFFFFFFFFFUUU"}, {26, "DDFFFFFFFFFUUU"}, {27, "DDDFFFFFFFFUUU"},
    {28, "DDDDDDDDDDDDFU"}, {29, "DDDDDDDDDDDFFU"}, {30, "DDDDDDDDDDFFFU"}, {31, "DDDDDDDDDDDFUU"},
    {32, "DDDDDDDDDDFFUU"}, {33, "DDDDDDDDDFFFUU"}, {34, "DFUUUUUUUUUUUU"}, {35, "DDFUUUUUUUUUUU"},
    {36, "DDDFUUUUUUUUUU"}, {37, "DFFUUUUUUUUUUU"}, {38, "DDFFUUUUUUUUUU"}, {39, "DDDFFUUUUUUUUU"},
    {40, "DFFFUUUUUUUUUU"}, {41, "DDFFFUUUUUUUUU"}, {42, "DDDFFFUUUUUUUU"}, {43, "DDDDDDDDDFFFFU"},
    {44, "DDDDDDFFFFFFUU"}, {45, "DDDDDDFFUUUUUU"}, {46, "DDDDDFUDDDDDFU"}, {47, "DDFUUUUDDFUUUU"},
    {48, "DFUUUUUDFUUUUU"}, {49, "DDDDFFUDDDDFFU"}, {50, "DDFFUUUDDFFUUU"}, {51, "DFFUUUUDFFUUUU"},
    {52, "DFFFFFUDFFFFFU"}, {53, "DDFFFFUDDFFFFU"}, {54, "FFFFFFFDDDDDDD"}, {55, "DDFFFUUUDDDDDD"},
};

}  // namespace

const char* NrSlotFormatPattern(uint8_t format) {
    for (const SlotFormat& row : kSlotFormats) {
        if (row.format == format) {
            return row.pattern;
        }
    }
    return nullptr;
}

bool GetNrSlotFormatFirstUplinkSymbol(uint8_t format, uint8_t* symbol) {
    const char* pattern = NrSlotFormatPattern(format);
    if (pattern == nullptr || symbol == nullptr) {
        return false;
    }
    const char* uplink = std::strchr(pattern, 'U');
    if (uplink == nullptr) {
        return false;
    }
    *symbol = static_cast<uint8_t>(uplink - pattern);
    return true;
}

}  // namespace QUORCalibrationLibrary
