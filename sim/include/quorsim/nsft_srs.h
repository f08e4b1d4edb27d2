#pragma once
// Test control of the NR phone's sounding (SRS) test answers. The TAS verify list is the
// phone's own configuration: unless a test sets it, one entry per NR Tx route of its truth
// (in route order) in TAS state (0, 0), with the car kits the bench gives the band's Tx, main
// and diversity ports and the band's first NR Rx route for the sync. The sync-free downlink of
// an uplink band is the band's own, paired with the middle of its first Tx route's range
// (quorsim/nsft_nr.h's duplex distances). Under a forced TAS state the PUSCH reaches the
// instrument through that state's Tx path error (quorsim/tas.h).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/quor_core_records.h"

namespace quorsim {

struct SrsFaults {
    // The verify list claims this many entries, whatever it holds (beyond 500: more than
    // the record holds).
    std::optional<std::uint16_t> verifyCount;
};

namespace srs {

void SetVerifyList(int handle, const std::vector<QUORCalibrationLibrary::NrTasVerifyEntry>& list);
// The list the phone answers now.
std::vector<QUORCalibrationLibrary::NrTasVerifyEntry> VerifyList(int handle);
void SetFaults(int handle, const SrsFaults& faults);
SrsFaults Faults(int handle);

}  // namespace srs
}  // namespace quorsim
