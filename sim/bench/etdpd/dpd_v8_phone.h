#pragma once
// The phone's eighth-generation DPD calibration (quorsim/dpd_v8.h has the rule). The callers
// have checked the pointers and zeroed the confirms.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/quor_core_mmrf_dpd_v8_records.h"
#include "quorsim/dpd_v8.h"

namespace quorsim {
namespace etdpd {

// Whether the entry names a valid bandwidth of one of the RAT's routes with its block count
// (and a zero reserved field); shared by the generations that take these entries.
bool KnownDpdV8Bandwidth(const std::vector<DpdV8Route>& routes, std::optional<EtRat> rat,
                         const QUORCalibrationLibrary::MmrfDpdV8BwInfo& info);
// A route's record as the phone lists it in its route-info query.
QUORCalibrationLibrary::MmrfDpdV8RouteInfo DpdV8RouteRecord(const DpdV8Route& route);

// False when a pair's records pass the data area.
bool TakeDpdV8(int handle, const QUORCalibrationLibrary::MmrfDpdV8CmdReq& request,
               const QUORCalibrationLibrary::MmrfDpdV8Payload& payload,
               QUORCalibrationLibrary::MmrfDpdV8SetCnf* confirm);
// False when the request's count is not the list's.
bool StartDpdV8(int handle, const QUORCalibrationLibrary::MmrfDpdV8StartReq& request,
                const QUORCalibrationLibrary::MmrfDpdV8BwList& bandwidths,
                QUORCalibrationLibrary::MmrfDpdV8StartCnf* confirm);
// False when the request's count is not the list's or the results pass the data area.
bool ReadDpdV8(int handle, const QUORCalibrationLibrary::MmrfDpdV8CmdReq& request,
               const QUORCalibrationLibrary::MmrfDpdV8BwList& bandwidths,
               QUORCalibrationLibrary::MmrfDpdV8GetCnf* confirm,
               QUORCalibrationLibrary::MmrfDpdV8Payload* payload);

}  // namespace etdpd
}  // namespace quorsim
