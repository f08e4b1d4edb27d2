#pragma once
// The route-aware forms of the traditional LTE TAS test (the phones of TAS generations 3 and
// 4): each band's first Tx and Rx compensation route, the phone's PUSCH request of a state
// (the 80-byte form of generation 3, the 84-byte form of generation 4), the mixed Rx start on
// the band's Rx route and the reading of either report into the samples and counters the
// state's evaluation takes.

#include <cstdint>
#include <optional>

#include "items/base/lte/lte_interface.h"
#include "nsft/tas/lte_tas_rules.h"
#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_lte_mix_rx_ca_v2_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {
namespace lte_tas {

// The first route of a band index's entry; 0 for a band without routes (or beyond the table).
uint16_t FirstRoute(const LteCompensationRouteTable& table, uint8_t bandIndex);

// The PUSCH of the case's one power step on the Tx route. Generation 3 names the downlink it
// syncs on (the uplink plus the duplex distance, 0 for TDD); generation 4 the case's
// configured downlink. None when the power does not fit its 1/256 dB field or the band its
// byte.
std::optional<ErfTxPuschV2Req> PuschV2Request(const LteTasTestCase& testCase,
                                              uint16_t downlink100Khz, int16_t afcDac,
                                              uint8_t txBandwidth, uint16_t txRoute);
std::optional<ErfTxPuschV5Req> PuschV5Request(const LteTasTestCase& testCase, int16_t afcDac,
                                              uint8_t txBandwidth, uint16_t txRoute);

// The mixed Rx start of one carrier on both paths. The generation-3 form names the route in
// one byte: a route above 255 would measure another route, so it has none.
std::optional<LteMixRxCaV3Request> MixRxCaV3Request(const LteTasTestCase& testCase,
                                                    uint8_t measureCount, uint8_t rxBandwidth,
                                                    uint16_t rxRoute);
LteMixRxCaV5Request MixRxCaV5Request(const LteTasTestCase& testCase, uint8_t measureCount,
                                     uint8_t rxBandwidth, uint16_t rxRoute);

// The reports in the evaluation's form: the count, up to ten samples per path and the two
// counters. The generation-3 report gives each sample per resource block, taken over the
// measured bandwidth; the generation-4 one gives the channel's level.
LteMixRxReport FromCaV3Report(const LteMixRxCaV2Report& report, uint8_t rxBandwidth);
LteMixRxReport FromCaV5Report(const LteMixRxCaV5Report& report);

}  // namespace lte_tas
}  // namespace QUORCalibrationLibrary
