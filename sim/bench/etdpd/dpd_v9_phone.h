#pragma once
// The phone's ninth-generation DPD calibration (quorsim/dpd_v9.h has the rule). The callers
// have checked the pointers and zeroed the confirms.

#include "platform/quor_core_mmrf_dpd_v9_records.h"

namespace quorsim {
namespace etdpd {

// False when a pair's records pass the data area.
bool TakeDpdV9(int handle, const QUORCalibrationLibrary::MmrfDpdV8CmdReq& request,
               const QUORCalibrationLibrary::MmrfDpdV9Payload& payload,
               QUORCalibrationLibrary::MmrfDpdV8SetCnf* confirm);
// False when the request's count is not the list's.
bool StartDpdV9(int handle, const QUORCalibrationLibrary::MmrfDpdV8StartReq& request,
                const QUORCalibrationLibrary::MmrfDpdV8BwList& bandwidths,
                QUORCalibrationLibrary::MmrfDpdV8StartCnf* confirm);
// False when the request's count is not the list's or the records pass the data area.
bool ReadDpdV9(int handle, const QUORCalibrationLibrary::MmrfDpdV8CmdReq& request,
               const QUORCalibrationLibrary::MmrfDpdV8BwList& bandwidths,
               QUORCalibrationLibrary::MmrfDpdV8GetCnf* confirm,
               QUORCalibrationLibrary::MmrfDpdV9Payload* payload);

}  // namespace etdpd
}  // namespace quorsim
