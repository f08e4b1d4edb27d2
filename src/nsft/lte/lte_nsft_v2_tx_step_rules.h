#pragma once
// The V2 LTE NSFT test's Tx step mode without the phone or the instrument: the downlink a Tx
// step's phone synchronises to, each step of a plan's frequency entry as the phone sends it,
// the instrument's set-up of the step and the phone's PUSCH request of it.

#include <cstdint>
#include <optional>

#include "nsft/lte/lte_nsft_base_test_case.h"
#include "platform/instrument_lte_nsft_records.h"
#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_lte_nsft_trx_records.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v2 {

// The downlink (100 kHz) of a Tx step: the uplink for a TDD band, for an FDD band the uplink
// plus the band's duplex distance; none for an FDD band without a known distance (the tester
// would otherwise send its sync downlink somewhere the phone never listens), or one that
// leaves the 16-bit field.
std::optional<uint16_t> TxStepDownlink(const LteNsftBaseTestCase& testCase);

// One Tx step as the frequency entry makes the phone send it: power in 1/256 dBm and the
// allocation (the RB count resolved).
struct TxStepOnAir {
    int16_t powerQ8 = 0;
    uint8_t rbOffset = 0;
    uint8_t rbLength = 0;
};
// Step s of the entry: the list's, or the sweep's point from its start on every RB of the
// entry's bandwidth; none beyond the entry's eight steps or when the sweep's point leaves the
// power field.
std::optional<TxStepOnAir> TxStepOf(const LteNsftTrxFrequency& entry, uint32_t step);

// The instrument's set-up of step s: the case's check flags of that step (a sweep's flags for
// every step), the allocation and power the phone sends, band, uplink, downlink, duplex and
// the sync downlink's power.
LteNsftTxMeasureConfig TxStepParam(const LteNsftBaseTestCase& testCase,
                                   const LteNsftTrxFrequency& entry, uint32_t step,
                                   const TxStepOnAir& onAir, uint16_t downlink,
                                   double syncPowerDbm);

// The phone's PUSCH of the step on a Tx route entry: one carrier at the entry's own bandwidth
// (the one the instrument is preset for), its MCS mode and sweep flag, the step's power and
// allocation, the route and path, cell 3 and the downlink to synchronise to.
ErfTxPuschV2Req TxPuschRequest(const LteNsftBaseTestCase& testCase,
                               const LteNsftTrxFrequency& entry, const LteNsftTrxTxRoute& route,
                               const TxStepOnAir& onAir, uint16_t afcDac, uint16_t downlink);

}  // namespace lte_nsft_v2
}  // namespace QUORCalibrationLibrary
