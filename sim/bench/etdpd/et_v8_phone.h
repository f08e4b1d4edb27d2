#pragma once
// The phone's eighth-generation ET calibration (quorsim/et_v8.h has the rule). The callers
// have checked the pointers and zeroed the confirms.

#include "platform/quor_core_mmrf_et_v8_records.h"
#include "quorsim/et_v8.h"

namespace quorsim {
namespace etdpd {

// The route of a bandwidth info that names a switched-on segment of it with the truth's block
// count; null for another.
const DpdV8Route* KnownEtV8Bandwidth(const EtV8Truth& truth,
                                     const QUORCalibrationLibrary::MmrfEtV8BwInfo& info);

// False when a kind's elements pass the data area.
bool TakeEtV8(int handle, unsigned timeoutMs, const QUORCalibrationLibrary::MmrfEtV8CmdReq& request,
              const QUORCalibrationLibrary::MmrfEtV8Payload& payload,
              QUORCalibrationLibrary::MmrfEtV8SetCnf* confirm);
// False when the request's count is not the list's.
bool StartEtV8(int handle, unsigned timeoutMs,
               const QUORCalibrationLibrary::MmrfEtV8StartReq& request,
               const QUORCalibrationLibrary::MmrfEtV8BwList& bandwidths,
               QUORCalibrationLibrary::MmrfEtV8StartCnf* confirm);
// False when the request holds more than three entries.
bool LogEtV8(int handle, unsigned timeoutMs, const QUORCalibrationLibrary::MmrfEtV8LogReq& request,
             QUORCalibrationLibrary::MmrfEtV8LogCnf* confirm,
             QUORCalibrationLibrary::MmrfEtV8LogBuffer* log);
// False when the request's count is not the list's or the results pass the data area.
bool ReadEtV8(int handle, unsigned timeoutMs, const QUORCalibrationLibrary::MmrfEtV8CmdReq& request,
              const QUORCalibrationLibrary::MmrfEtV8BwList& bandwidths,
              QUORCalibrationLibrary::MmrfEtV8GetCnf* confirm,
              QUORCalibrationLibrary::MmrfEtV8Payload* payload);

}  // namespace etdpd
}  // namespace quorsim
