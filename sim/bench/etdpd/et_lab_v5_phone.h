#pragma once
// What the ET V5 lab items' commands do to the phone's PA model (quorsim/etdpd.h): their PUSCH
// (the V5 request in its lab form) is the transmission, and the delay offset they program is
// the delay the route runs its next transmission at.

#include <cstdint>
#include <optional>

#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_lte_et_records.h"

namespace quorsim {
namespace etdpd {

// The V5 lab PUSCH: 4096 at bytes 2-3, 0 at byte 4, one or two carriers numbered 0 and 1 on an
// LTE route of the phone; a carrier 1 without RBs is off. nullopt for a request of another
// form.
std::optional<int> TakeEtLabV5Pusch(int handle,
                                    const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
// A route's delay offset at one test point, on every sub-band, LUT and RB case of the route: the
// phone's route on the request's band, else the invalid-argument answer.
int HoldLabV5DelayOffset(int handle,
                         const QUORCalibrationLibrary::MmrfEtPathDelaySearchRequestV3& request);

// The ET calibration of the GC search (type 3) runs the route's PA at the GC bytes of its
// record: each of the model's sub-bands takes the GC of the record's sub-band whose proposed
// test frequency (the route test information's) lies nearest, its LUT 0 that of LUT 0 and its
// lower LUT that of LUT 2. A record of a route the phone lacks on that band changes nothing.
void HoldLabV5GcSearch(int handle, const QUORCalibrationLibrary::LteEtV5RouteParameters& entry);

}  // namespace etdpd
}  // namespace quorsim
