#pragma once
// The list-mode sequencer's run started by the downlink, LTE and NR FR1. The start arms the phone
// with its trigger (band, frequency, paths, the level it waits for) and a checked request; the
// instrument's list start puts its timeline on air and the armed phones listen: a phone that
// hears its trigger at the level it waits for runs the request against that timeline, each
// sub-action hearing the instrument's step in force at its own time, so a phone late out of
// its trigger stage measures the wrong steps. The report query hands back the run's confirm;
// a phone that never heard its trigger reports the trigger timed out and ran nothing.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

QUORCalibrationLibrary::QUOR_RESULT ArmLteRxTriggerList(
    Bench& bench, int handle, const QUORCalibrationLibrary::SfftRxTriggerHeader& header,
    const std::uint8_t* request, std::size_t requestSize,
    QUORCalibrationLibrary::SfftRxTriggerStartConfirm* confirm);

// The instrument of a DUT started its list with the trigger by the downlink: every phone the
// list's Rx steps name (the DUT's own without a name) that is armed listens to it.
void FireLteRxTriggerList(Bench& bench, int instrumentHandle);

QUORCalibrationLibrary::QUOR_RESULT ReportLteRxTriggerList(Bench& bench, int handle,
                                                           const std::uint16_t* confirmTypes,
                                                           std::size_t count, std::uint8_t* confirm,
                                                           std::size_t confirmSize);

// The NR phone's forms of the same: its 42-byte header, its list's start, its report query.
QUORCalibrationLibrary::QUOR_RESULT ArmNrRxTriggerList(
    Bench& bench, int handle, const QUORCalibrationLibrary::NrSfftRxTriggerHeader& header,
    const std::uint8_t* request, std::size_t requestSize,
    QUORCalibrationLibrary::SfftRxTriggerStartConfirm* confirm);
void FireNrRxTriggerList(Bench& bench, int instrumentHandle);
QUORCalibrationLibrary::QUOR_RESULT ReportNrRxTriggerList(Bench& bench, int handle,
                                                          const std::uint16_t* confirmTypes,
                                                          std::size_t count, std::uint8_t* confirm,
                                                          std::size_t confirmSize);

void ResetRxTriggerLists();

}  // namespace quorsim
