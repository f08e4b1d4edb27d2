#include "nsft/legacy/wcdma/wcdma_tas_v7_class.h"

namespace QUORCalibrationLibrary {

namespace {

const LegacyTasV7Row kWcdmaTasV7 = {
    "CWcdmaTasV7Class", "-------------- WCDMA TAS V7 Test start --------------",
    "--------------- WCDMA TAS V7 Test end ---------------", "[WCDMA TAS]", RAT_INDEX_WCDMA};

}  // namespace

// The handle id is the owner's: the TAS base takes it from there.
CWcdmaTasV7Class::CWcdmaTasV7Class(IItemHandle* owner, uint32_t /*handleId*/)
    : CLegacyTasV7ShellClass(owner, kWcdmaTasV7) {}

}  // namespace QUORCalibrationLibrary
