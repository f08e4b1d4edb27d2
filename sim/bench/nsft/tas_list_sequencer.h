#pragma once
// The LTE phone's TAS sequencer on the bench: the list call whose request is the TAS test's
// (op mode 2, with its antenna-state switches of type 0x8082) runs here instead of on the
// sync-free sequencer. The request's units are checked (each names a record of its type's size
// at its offset inside the request, the whole within 61,440 B, the confirm too), then the
// steps run in order on the one LTE model of the phone: a state switch moves the antennas the
// way the force command does, a Tx start puts the TAS PUSCH on air, an update needs that uplink
// running, an RSSI start opens the TAS mixed-Rx session on the list's next Rx cell, a report
// read answers its samples. Each Tx step on air keeps what its held state added, so the
// instrument's later fetch measures the state the step ran in.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// The antenna-state switch both RATs' TAS sequencers run: its command type, its request and
// confirm sizes, and the switch itself on the phone's TAS state (the unit's result: 1 done,
// 2 refused; the confirm names the RAT switched).
inline constexpr std::uint16_t kTasStateSwitchType = 0x8082;
inline constexpr std::size_t kTasStateSwitchBytes = 8;
std::uint16_t RunTasStateSwitch(int handle, const std::uint8_t* request,
                                const QUORCalibrationLibrary::SfftListUnit& unit,
                                std::vector<std::uint8_t>* record);

// The request is the TAS test's.
bool IsTasSfftList(const QUORCalibrationLibrary::SfftListHeader& header);

QUORCalibrationLibrary::QUOR_RESULT RunTasLteSfftList(
    Bench& bench, int handle, const QUORCalibrationLibrary::SfftListHeader& header,
    const std::uint8_t* request, std::size_t requestSize, std::uint8_t* confirm,
    std::size_t confirmSize);

}  // namespace quorsim
