#pragma once
// The phone's two-uplink contiguous CA PUSCH on the non-signalling model, and what the
// instrument's two-carrier measurement reads of it. Each carrier is a Tx step of the one LTE
// model (its route, held tables and limits); the instrument sees the summed power of both,
// 10 log10(10^(P1/10) + 10^(P2/10)) through the DUT's Tx link, and the primary carrier's
// quality. The instrument finds the secondary carrier only at the nominal spacing of the
// bandwidth pair it was set up for (+198, +171, +117, +150 x 100 kHz for 20+20, 20+15, 20+5,
// 15+15 MHz); elsewhere it answers -1.

#include <array>
#include <cstdint>

#include "platform/instrument_lte_2ulcca_records.h"
#include "platform/quor_core_lte_2ulcca_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// The fetch's answer when the instrument finds nothing it could measure.
inline constexpr int kTwoUlNothingMeasured = -1;

// The phone starts both carriers (80-byte form); the sync status in `status` as the one-carrier
// form gives it. Refused for other than two carriers of one band with known bandwidths.
QUORCalibrationLibrary::QUOR_RESULT StartLte2UlCcaPusch(
    Bench& bench, int handle, const QUORCalibrationLibrary::ErfTxPusch2UlRequest& request,
    unsigned int& status);
// The 84-byte form of generations 4 on: the same carriers; the bytes are kept as received.
bool IsLte2UlCcaV5Pusch(const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
QUORCalibrationLibrary::QUOR_RESULT StartLte2UlCcaV5Pusch(
    Bench& bench, int handle, const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
// The test mode's stop ends the two-carrier transmission.
void StopLte2UlCca(int handle);

// The instrument's fetch of the measurement set up: 0 with the figures the mask asks for,
// kTwoUlNothingMeasured when both carriers are not where the set-up expects them.
int FetchLte2UlCca(Bench& bench, int handle,
                   const QUORCalibrationLibrary::Lte2UlCcaMeasureCmd& measure,
                   QUORCalibrationLibrary::Lte2UlCcaInstResult& result);

}  // namespace quorsim
