#pragma once
// The phone's receiver under its own uplink: the mixed receive test of the de-sense search
// (quorsim/etdpd.h has the rule), on the non-signalling downlink the instrument sends.

#include "bench/model/bench.h"
#include "platform/quor_core_nr_nsft_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// The command's result: ok, no downlink on the band, or an invalid argument for a route the
// phone does not have on that band.
int StartDesenseRx(Bench& bench, int handle,
                   const QUORCalibrationLibrary::LteMixRxCaV5Request& request);

// The report since the last reset, one report period more; false when no test runs.
bool DesenseReport(Bench& bench, int handle, QUORCalibrationLibrary::LteMixRxCaV5Report* report);

// The NR mixed receive test: with de-sense on, the phone's NR route of the request transmits
// while it listens (ok, or an invalid argument for a route it lacks on the band); with it off,
// no de-sense session runs.
int StartNrDesenseRx(int handle, const QUORCalibrationLibrary::NrMixRxV7Request& request);
// One report period more of the NR de-sense session: its counts since the last reset; false
// (and nothing written) when none runs.
bool NrDesenseCounts(Bench& bench, int handle, std::uint32_t* good, std::uint32_t* failed);

}  // namespace etdpd
}  // namespace quorsim
