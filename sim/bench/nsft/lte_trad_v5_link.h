#pragma once
// The LTE traditional test's generation-5 Tx step on the non-signalling model: the PUSCH in
// its header-and-carrier form (command byte 1, header value 4096, header flag 1) synchronises
// to the downlink its carrier names, which must be the cell the instrument sends there, then
// sends on the carrier's route at its power and allocation; a configuration update moves the
// running transmission to another route, power or allocation without a new sync. The
// instrument measures it the same way as every traditional step.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

bool IsLteTradV5Pusch(const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
// The QuorCore result; the sync status of a downlink the phone could not hear in `status`.
int StartLteTradV5Pusch(Bench& bench, int handle,
                        const QUORCalibrationLibrary::ErfTxPuschV5Req& request,
                        unsigned char& status);
// Refused when no traditional step is on air or the mask names nothing this form knows.
int UpdateLteTradV5Tx(Bench& bench, int handle,
                      const QUORCalibrationLibrary::ErfTxCfgUpdateReq& update);

}  // namespace quorsim
