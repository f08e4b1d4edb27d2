#pragma once
// The instrument's NR FR1 list mode on the NR non-signalling model: its presetting (bandwidth,
// trigger mode), the list kept within the instrument's limits (the LTE list's rules) and only
// after a presetting of the list's trigger mode; its start puts the list's first NR downlink on
// the DUT's generator; its fetch gives one result to each Tx start and Tx step in list order,
// measured, by the same model as a single step, from the phone's next Tx sub-action at that
// band and uplink (NaN when that sub-action sent nothing).

#include <optional>
#include <string>

#include "platform/instrument_records.h"

namespace quorsim {

class Bench;

void PresetNrList(int handle, const QUORCalibrationLibrary::NrSfftListPreSetting& setting);
// The reason a list is refused; nothing when it is kept.
std::optional<std::string> ConfigureNrList(int handle,
                                           const QUORCalibrationLibrary::SfftListCmd& command);
bool StartNrList(Bench& bench, int handle);
// Fills the result's steps; the reason when the list is not started, the result cannot hold
// its Tx steps or a Tx step found nothing on air (its result then stays NaN).
std::optional<std::string> FetchNrList(Bench& bench, int handle,
                                       QUORCalibrationLibrary::NrSfftListResult& result);
// The caller's room before any fetch answers: each of its `stepCount` results unmeasured, as
// many as the instrument's list can hold Tx steps; the count and the array stay the caller's.
void ClearNrListRoom(int handle, QUORCalibrationLibrary::NrSfftListResult& result);
void StopNrList(int handle);
void ResetNrListInstruments();

}  // namespace quorsim
