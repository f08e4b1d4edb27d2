#pragma once
// What the older LTE ET lab items' commands do to the phone's PA model (quorsim/etdpd.h): their
// PUSCH (the V2 request in its lab form) is the transmission, the ET path delay they program
// is the delay the route holds on the sub-band of its frequency, and the GC values of the ET
// calibration start are the GC codes the route holds per sub-band.

#include <cstdint>
#include <optional>

#include "platform/quor_core_lte_2ulcca_records.h"
#include "platform/quor_core_lte_et_records.h"

namespace quorsim {
namespace etdpd {

// The lab's V2 PUSCH (4096 at bytes 2-3, one or two carriers numbered 0 and 1 with byte 18 of
// each block 1, on an LTE route of the phone) taken as the transmission; a carrier 1 without
// RBs is off. nullopt for a request of another form.
std::optional<int> TakeEtLabV2Pusch(int handle,
                                    const QUORCalibrationLibrary::ErfTxPusch2UlRequest& request);
// The path delay of (band, route) at the sub-band centre `frequency100Khz`: held on the route's
// sub-band nearest it, for both LUTs and every RB case. A route the phone lacks holds nothing.
void HoldLabV2Delay(int handle, std::uint16_t band, std::uint16_t route,
                    std::uint16_t frequency100Khz, int delay);
// The GC0 values of an ET start entry (1/16 dB per sub-band): sub-band s of the entry is the
// route's sub-band s, for both LUTs.
void HoldLabV2Gc(int handle, const QUORCalibrationLibrary::LteEtV2RouteEntry& entry);

}  // namespace etdpd
}  // namespace quorsim
