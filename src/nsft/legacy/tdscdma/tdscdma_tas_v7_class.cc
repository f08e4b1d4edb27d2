#include "nsft/legacy/tdscdma/tdscdma_tas_v7_class.h"

namespace QUORCalibrationLibrary {

namespace {

const LegacyTasV7Row kTdscdmaTasV7 = {
    "CTdscdmaTasV7Class", "-------------- TDSCDMA TAS V7 Test start --------------",
    "--------------- TDSCDMA TAS V7 Test end ---------------", "[TDSCDMA TAS]", RAT_INDEX_TDSCDMA};

}  // namespace

// The handle id is the owner's: the TAS base takes it from there.
CTdscdmaTasV7Class::CTdscdmaTasV7Class(IItemHandle* owner, uint32_t /*handleId*/)
    : CLegacyTasV7ShellClass(owner, kTdscdmaTasV7) {}

}  // namespace QUORCalibrationLibrary
