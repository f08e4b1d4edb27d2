#pragma once
// The transceiver power a phone reports of its transmission in force (quorsim/nsft_power.h):
// the LTE PUSCH of the transceiver power test, kept from its start until the LTE test mode
// stops, the WCDMA DPCH at a target power, kept until the WCDMA test mode stops, and the NR
// PUSCH of the non-signalling model. What the phone sends is the one Tx model's: its
// power limits, then the tables it holds.

#include <cstdint>
#include <optional>

#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_power_limit_records.h"
#include "platform/quor_core_wcdma_rf_records.h"

namespace quorsim {

class Bench;

// The phone starts the LTE PUSCH; a route its truth lacks sends nothing.
void StartLteTpcPusch(Bench& bench, int handle,
                      const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
void StopLteTpcPusch(int handle);
// The phone starts a WCDMA DPCH at the power in whole dBm the request carries at byte 10,
// through the PA control levels it holds for the band; without a level it sends nothing.
void StartWcdmaTpcDpch(Bench& bench, int handle,
                       const QUORCalibrationLibrary::WcdmaTxDpchRequest& request);
void StopWcdmaTpcDpch(int handle);

// The phone's TPC information for a RAT code (4 WCDMA, 5 LTE, 6 NR; the WCDMA front end is
// keyed by the band); nothing when it sends nothing of
// that RAT or knows no such code.
std::optional<QUORCalibrationLibrary::TpcInfoV2Cnf> TpcInfoOf(Bench& bench, int handle,
                                                              std::uint16_t ratCode);

}  // namespace quorsim
