#pragma once
// The phone's store of the ET calibration results written back per band (quorsim/etdpd.h has
// the rule): the entries and their block records kept as sent, the first block of each
// entry driving its route's supply, GC and delays.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// Stores the header's entries with their records (`recordBytes` each, one after the other);
// the status text ("OK" when stored), the pass byte and the count of entries stored.
struct EtCalResultAnswer {
    std::string status;
    std::uint8_t pass = 0;
    std::uint16_t stored = 0;
};
EtCalResultAnswer StoreEtCalResult(int handle,
                                   const QUORCalibrationLibrary::EtCalResultHeader& header,
                                   const std::uint8_t* records, std::size_t recordBytes);

}  // namespace etdpd
}  // namespace quorsim
