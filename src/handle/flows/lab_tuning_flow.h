#pragma once
// The lab-tuning run flow: the thirteen lab steps in their fixed order, run by the lab start
// after it has prepared the handle and connected the instrument and the power supply. Each
// step reads the lab record's flags and the target's capability records (lab_item_registry.h),
// runs every item its rows choose once and deletes it; 0 when it passed or had nothing to do,
// else the failing item's result. A chosen class this library does not build refuses the run
// with 4004 naming it.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

struct LabStep {
    const char* name;
    int32_t (*run)(QUORCalibrationLibrary_HANDLE& handle);
};

// The steps in their order.
const LabStep* LabTuningSteps(size_t* count);

// Runs the steps in order until one returns non-zero: its result, else 0.
int32_t RunLabTuningSteps(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
