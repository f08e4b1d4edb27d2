#pragma once
// The NR FR2 chamber's receive side (formulas in quorsim/fr2.h): the phone's mixed Rx session
// on the chamber's downlink, heard by each polarisation's elements through the AWV it was
// told, and the NR mixed Rx report it answers from it.

#include <cstdint>
#include <optional>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;
struct Fr2Horn;

// What the elements of a head hear of a horn through a mixed Rx record's AWVs, one report's
// worth: the samples (1 to 10, -128 dBm where nothing is heard), each polarisation's margin
// over its Rx sensitivity truth at the channel's RBs, and the errors of the report's 50 blocks
// at the combined margin plus the averaged noise.
struct Fr2Hearing {
    std::uint8_t count = 0;
    std::int16_t rssi[2][10] = {};
    std::int16_t rsrp[2][10] = {};
    std::optional<double> marginDb[2];
    std::uint32_t errorBlocks = 0;
};
Fr2Hearing HearFr2(Bench& bench, int handle,
                   const QUORCalibrationLibrary::QUOR_NR_FR2_MIX_RX_REQ& request,
                   const std::optional<Fr2Horn>& horn);
// What the phone listens at for a record's downlink: its RF, or its IF through the downlink LO
// in the AIF-only environment; offsetKhz above it (a tone).
std::optional<std::uint32_t> Fr2ListeningKhz(int handle, int band, std::uint32_t rfKhz,
                                             std::uint32_t offsetKhz = 0);

// The mixed Rx start: kQuorOk with sync status 0 and a session whose counters are 0;
// kQuorNoDownlink with sync status 2 when the head does not hear the chamber's downlink;
// kQuorInvalidArgument for a head outside the module, a bad head or a channel with no RBs.
// Any NR FR1 mixed Rx session ends.
int StartFr2MixRx(Bench& bench, int handle,
                  const QUORCalibrationLibrary::QUOR_NR_FR2_MIX_RX_REQ& request,
                  std::uint32_t* syncStatus);
bool Fr2MixRxRunning(int handle);
void EndFr2MixRx(int handle);
void ResetFr2MixRxCounters(int handle);

// One report of the running session: the samples its request asks for (1 to 10) at each
// polarisation, -128 dBm where the elements hear nothing, and the counters after this
// report's blocks.
QUORCalibrationLibrary::NrMixRxV7Report Fr2MixRxReport(Bench& bench, int handle);

}  // namespace quorsim
