#pragma once
// The transceiver power a phone reports of its PUSCH in force (quorsim/nsft_power.h): the LTE
// PUSCH of the transceiver power test, kept from its start until the LTE test mode stops, and
// the NR PUSCH of the non-signalling model. What the phone sends is the one Tx model's: its
// power limits, then the tables it holds.

#include <cstdint>
#include <optional>

#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_power_limit_records.h"

namespace quorsim {

class Bench;

// The phone starts the LTE PUSCH; a route its truth lacks sends nothing.
void StartLteTpcPusch(Bench& bench, int handle,
                      const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
void StopLteTpcPusch(int handle);

// The phone's TPC information for a RAT code (5 LTE, 6 NR); nothing when it sends nothing of
// that RAT or knows no such code.
std::optional<QUORCalibrationLibrary::TpcInfoV2Cnf> TpcInfoOf(Bench& bench, int handle,
                                                              std::uint16_t ratCode);

}  // namespace quorsim
