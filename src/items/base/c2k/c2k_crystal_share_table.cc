#include "items/base/c2k/c2k_crystal_share_table.h"

namespace QUORCalibrationLibrary {

namespace {

C2kCrystalShareRecord g_shareTable[kC2kCrystalShareEntries] = {};

}  // namespace

C2kCrystalShareRecord* C2kCrystalShareEntry(uint32_t handleId) {
    return handleId < kC2kCrystalShareEntries ? &g_shareTable[handleId] : nullptr;
}

}  // namespace QUORCalibrationLibrary
