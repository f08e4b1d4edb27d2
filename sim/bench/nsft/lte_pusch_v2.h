#pragma once
// The phone's LTE PUSCH of the second-generation request on the non-signalling model: it
// synchronises to the downlink the request names, which must be the cell the instrument sends
// there (a request without one, as the PA heater's, needs none), then sends the step on the
// request's Tx route by the tables it holds, as a traditional step would; the instrument measures
// it the same way.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// The sync status of a PUSCH request naming a downlink: 0, the forced start status, or
// CELL_NOT_EXIST when the instrument sends no cell there, else the sync of the cell heard.
std::uint32_t LtePuschSyncStatus(Bench& bench, int handle, int band, std::uint16_t dlFrequency,
                                 int bandwidthIndex);

// The QuorCore result of the request, the sync status in `status` (0, or the status of the
// downlink the phone could not synchronise to). A request of other than one carrier or of an
// unknown bandwidth is refused; on a band without a Tx route nothing goes on air and the
// instrument finds no step.
QUORCalibrationLibrary::QUOR_RESULT StartLtePuschV2(
    Bench& bench, int handle, const QUORCalibrationLibrary::ErfTxPuschV2Req& request,
    unsigned int& status);

}  // namespace quorsim
