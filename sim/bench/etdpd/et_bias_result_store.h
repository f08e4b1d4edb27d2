#pragma once
// The phone's stores of the staged tuning's winners (quorsim/etdpd.h has the rule): the chosen
// ETM and PA-bias candidates per update entry, held by the routes they name, answered with the
// registers they set.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// Each fills the confirm (zeroed by the caller) and, when stored, the result table; the
// answer is the set_status.
std::uint8_t StoreEtmResult(int handle,
                            const QUORCalibrationLibrary::EtBiasTuningResultReq& request,
                            const QUORCalibrationLibrary::EtmUpdateEntry* updates,
                            QUORCalibrationLibrary::EtBiasTuningResultCnf* confirm,
                            QUORCalibrationLibrary::EtmUpdateResult* results);
std::uint8_t StorePaResult(int handle, const QUORCalibrationLibrary::EtBiasTuningResultReq& request,
                           const QUORCalibrationLibrary::PaUpdateEntry* updates,
                           QUORCalibrationLibrary::EtBiasTuningResultCnf* confirm,
                           QUORCalibrationLibrary::PaUpdateResult* results);

}  // namespace etdpd
}  // namespace quorsim
