#pragma once
// The WCDMA step of the chain's TAS step: the V7 TAS test with either WCDMA TAS flag, created,
// run once and deleted; its result (0 without the flags).

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

int32_t RunWcdmaTasTest(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
