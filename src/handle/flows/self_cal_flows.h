#pragma once
// The run chain's self-calibration steps of the whole phone: the multi-mode RF pre
// self-calibration (first step) and post self-calibration (after the GPS co-clock), the NR FR2
// pre self-calibration and the NR FR2 DPD calibration (second and third steps), and the task
// forms of the two multi-mode ones. Each step builds its item, runs it once and deletes it
// before it returns; the item's result is the step's, 0 when the step had nothing to do.
//
// The multi-mode steps run on a phone whose capability support_RfSelf_cal_v7 is capable with
// its parameter bit 0 (pre) or bit 1 (post) set, unless the low 8 bits of the CFG value [Self
// Calibration] "Bypass Self Calibration Bitmap" name any RAT. The chain's pre self-calibration
// calibrates only for a run with a crystal (AFC) item, the post one only for a run with an Rx
// gain or Tx power item; the task forms need their own start flags instead.

#include <cstdint>

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

int32_t RunMmrfPreSelfCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunMmrfPostSelfCalibration(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunMmrfPreSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunMmrfPostSelfCalibrationTask(QUORCalibrationLibrary_HANDLE& handle);

// With the FR2 pre self-calibration flag, on a phone whose NR capability fr2_rf_self_cal is
// capable.
int32_t RunNrFr2PreSelfCalibration(QUORCalibrationLibrary_HANDLE& handle);
// With the NR FR2 DPD flag, on a phone whose NR capability fr2_dpd_support_info is capable
// with parameter 2.
int32_t RunNrFr2DpdCalibration(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
