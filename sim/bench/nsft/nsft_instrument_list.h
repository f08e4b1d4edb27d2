#pragma once
// The instrument's LTE list mode on the non-signalling model: a list is kept only within the
// instrument's limits (total, Tx and Rx step counts, total time); its start puts the list's
// first downlink on the DUT's generator, so the phone can sync to it; triggered by the phone's
// Tx, each later step's downlink goes out when the phone reaches that step; its fetch measures, for
// each Tx step in list order, the step the phone's sequencer put on air at that band and
// uplink, by the same model as a single step.

#include <optional>
#include <string>
#include <vector>

#include "platform/instrument_records.h"

namespace quorsim {

class Bench;

// The handles that share the instrument with `handle`, itself included, in the sharing order:
// what one of them sets up, starts or stops in list mode acts for them all. A DUT outside the
// sharing context has the instrument to itself.
std::vector<int> NsftSharersOf(int handle);

// The reason a list is refused; nothing when it is kept.
std::optional<std::string> ConfigureNsftList(int handle,
                                             const QUORCalibrationLibrary::SfftListCmd& command);
bool StartNsftList(Bench& bench, int handle);
// Fills the result's steps; the reason when the list is not started, the result cannot hold
// its Tx steps or a Tx step found nothing on air (its result then stays unmeasured).
std::optional<std::string> FetchNsftList(Bench& bench, int handle,
                                         QUORCalibrationLibrary::LteSfftListResult& result);
// The caller's room before any fetch answers: each of its `stepCount` results unmeasured, as
// many as the instrument's list can hold Tx steps; the count and the array stay the caller's.
void ClearLteListRoom(int handle, QUORCalibrationLibrary::LteSfftListResult& result);
void StopNsftList(int handle);
// A started list triggered by the phone's Tx moves on with the phone: when the phone enters a
// step that listens (`rx`) or syncs at `band` and `dlFrequency` (100 kHz), the instrument moves
// to its next step of that kind there and sends that step's downlink. Nothing changes when no
// such step follows.
void FollowNsftListStep(Bench& bench, int handle, bool rx, int band, std::uint16_t dlFrequency);

}  // namespace quorsim
