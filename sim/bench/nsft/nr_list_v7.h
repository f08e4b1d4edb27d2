#pragma once
// The NR FR1 list-mode sequence of a whole stage on the NR non-signalling model
// (quorsim/nsft_nr_list_v7.h): the instrument holds its sequence record from the initiation
// to the stop, the phone runs its own record slot by slot (each Tx step a PUSCH by the tables
// it holds, each Rx step a mixed Rx report of the instrument's downlink of that slot), and the
// fetch measures what each Tx step put on air.

#include <optional>
#include <string>

#include "bench/model/result_codes.h"
#include "platform/instrument_nr_nsft_records.h"
#include "platform/quor_core_nr_nsft_records.h"

namespace quorsim {

class Bench;

// The reason the instrument refuses the sequence (one not fetched yet, a count outside the
// record); nothing when it holds it.
std::optional<std::string> InitiateNrListV7(Bench& bench, int handle,
                                            const QUORCalibrationLibrary::NrNsftTrxConfig& command);
// The phone runs its sequence; kQuorNoDownlink when the instrument has none initiated since
// its last fetch to answer it.
QUOR_RESULT RunNrListV7Phone(Bench& bench, int handle,
                             const QUORCalibrationLibrary::NrTrxNsftV7DutCommand& command,
                             QUORCalibrationLibrary::NrTrxNsftV7DutResult& result);
// The Tx results of the held sequence; the reason when none is held.
std::optional<std::string> FetchNrListV7(Bench& bench, int handle,
                                         QUORCalibrationLibrary::NrListModeInstResult& result);
void StopNrListV7(int handle);
// Whether the sequence the instrument holds compensates a band's slots by the band's own
// configured loss, leaving no offset of that band's car kit to the library.
bool NrListV7CompensatesBand(int handle, int band);
void ResetNrListV7();

}  // namespace quorsim
