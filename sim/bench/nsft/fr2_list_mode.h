#pragma once
// The NR FR2 list mode on the chamber: the instrument's list of timed steps and the phone's
// list of entries run in step, entry by step, on the same chamber model as the traditional
// test (quorsim/fr2.h), so both give the same figures. The instrument keeps a list only after
// its presetting and within its limits; the phone's Tx and frequency-change entries last what
// its list timing says, and a Tx step the phone leaves before the instrument's window closes,
// or an entry after a retune slower than the instrument's, measures nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

void PresetFr2List(int handle, const QUORCalibrationLibrary::NrFr2ListPreSetting& setting);
// Applies the instrument table's loss of each entry for the following lists; the refusal's
// reason for a head, polarisation or port type outside the chamber (nothing applied then).
std::optional<std::string> ConfigureFr2ListLosses(
    int handle, const QUORCalibrationLibrary::NrFr2OtaPortSetting* settings, std::uint32_t count);
// Keeps the list and starts it with the phone; the refusal's reason otherwise.
std::optional<std::string> StartFr2InstrumentList(
    int handle, const QUORCalibrationLibrary::NrFr2InstList& list);
// Writes one result per Tx step of the started list; the failure's reason when the list is not
// the one started or one of its Tx steps measured nothing (its result then NaN).
std::optional<std::string> FetchFr2List(int handle,
                                        const QUORCalibrationLibrary::NrFr2InstList& list,
                                        QUORCalibrationLibrary::NrFr2ListResults* results);

void SetFr2ListTiming(int handle, const QUORCalibrationLibrary::Fr2SfftListTiming& timing);
// The phone's run of its entries: kQuorInvalidArgument for a request the phone refuses (no
// entry, over 63,488 bytes of entries, an unknown type, a reporting count other than its PUSCH
// and mixed Rx entries), else kQuorOk with one confirm per reporting entry (status 1 when the
// entry ran as asked).
int RunFr2SfftList(Bench& bench, int handle,
                   const QUORCalibrationLibrary::Fr2SfftListHeader& header,
                   const QUORCalibrationLibrary::Fr2SfftListEntry* entries,
                   std::uint32_t reportingCount,
                   QUORCalibrationLibrary::Fr2SfftListConfirm* confirms);

}  // namespace quorsim
