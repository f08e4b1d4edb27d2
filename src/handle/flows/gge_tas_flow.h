#pragma once
// The GSM/EDGE step of the chain's TAS step: with either GGE TAS flag and a phone that
// answers the V7 UTAS query (the multi-mode capability's byte 148), the GGE V7 TAS test,
// created, run once and deleted; its result. 0 without the flags or the capability.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

int32_t RunGgeTasTest(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
