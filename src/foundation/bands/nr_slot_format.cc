#include "foundation/bands/nr_slot_format.h"

#include <cstring>

namespace QUORCalibrationLibrary {

const S_NR_SLOT_FORMAT_T kNrSlotFormatTable[] = {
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

const size_t kNrSlotFormatCount = sizeof(kNrSlotFormatTable) / sizeof(kNrSlotFormatTable[0]);

namespace {

// Index of the first or last 'U' of the format's pattern, -1 when there is none or the
// format has no row.
int FindUplinkSymbol(uint32_t slotFormat, bool fromBack) {
    for (size_t i = 0; i < kNrSlotFormatCount; ++i) {
        if (kNrSlotFormatTable[i].format != slotFormat) {
            continue;
        }
        const char* pattern = kNrSlotFormatTable[i].pattern;
        const char* found = fromBack ? std::strrchr(pattern, 'U') : std::strchr(pattern, 'U');
        return found == nullptr ? -1 : static_cast<int>(found - pattern);
    }
    return -1;
}

bool WritePosition(int index, uint32_t* position) {
    if (index < 0 || position == nullptr) {
        return false;
    }
    *position = static_cast<uint32_t>(index);
    return true;
}

}  // namespace

bool GetNrSlotFormatFirstUplinkSymbol(uint32_t slotFormat, uint32_t* position) {
    return WritePosition(FindUplinkSymbol(slotFormat, false), position);
}

bool GetNrSlotFormatLastUplinkSymbol(uint32_t slotFormat, uint32_t* position) {
    return WritePosition(FindUplinkSymbol(slotFormat, true), position);
}

}  // namespace QUORCalibrationLibrary
