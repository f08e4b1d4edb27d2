#pragma once
// The NR FR2 chamber's receive side (formulas in quorsim/fr2.h): the phone's mixed Rx session
// on the chamber's downlink, heard by each polarisation's elements through the AWV it was
// told, and the NR mixed Rx report it answers from it.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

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
