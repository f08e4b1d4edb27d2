#pragma once
// The NR FR1 phone's list-mode sequencer on the NR non-signalling model: the LTE sequencer's
// plan and confirm with the NR records. A PUSCH sub-action synchronises to the instrument's NR
// downlink (or is forced without it) and goes out by the Tx tables the phone holds; a Tx
// sub-action on a route the phone holds no tables for answers "not calibrated" and sends
// nothing. The RSSI sub-action starts the Rx session and answers its report at once; the
// sensitivity sub-action its SNR above the truth; either answers "not calibrated" on a route
// the phone holds no Rx tables for. Every Tx sub-action (PUSCH or update) is kept in order
// with what it put on air, nothing when it sent nothing, for the instrument's list to measure.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "bench/nsft/nr_nsft_state.h"
#include "bench/nsft/nsft_sequencer.h"
#include "platform/quor_core_nr_sfft_list_records.h"

namespace quorsim {

class Bench;

const SfftSequencer& NrSfftSequencer();

// One Tx sub-action of a run: the PUSCH it aimed at (nothing for an update with no PUSCH
// before it) and what went on air (nothing when the phone sent nothing).
struct NrListTxSlot {
    std::optional<QUORCalibrationLibrary::NrPuschNsftRequest> aimed;
    std::optional<NrNsftOnAir> onAir;
};

// The Tx sub-actions of the sequencer's last run, in order.
std::vector<NrListTxSlot> NrListOnAir(int handle);
// The RSSI session `session` opened on the phone and its report at once, with the sync status
// the phone found.
QUORCalibrationLibrary::NrSfftRxRssiReport NrListRssiReport(
    Bench& bench, int handle, const QUORCalibrationLibrary::NrMixRxV7Request& session,
    std::uint32_t l1Status);
// The running PUSCH with what an update's bitmap changes (16 MCS, 8 TDD slots, 4 RBs, 2 power,
// 1 route).
QUORCalibrationLibrary::NrPuschNsftRequest UpdatedNrPusch(
    const QUORCalibrationLibrary::NrPuschNsftRequest& running,
    const QUORCalibrationLibrary::NrSfftTrxUpdateParam& update);
// Another sequencer of the phone (the TAS test's) keeps its Tx sub-actions here too.
void KeepNrListTxSlot(int handle, const NrListTxSlot& slot);
void ClearNrListOnAir(int handle);
void ResetNrLists();

}  // namespace quorsim
