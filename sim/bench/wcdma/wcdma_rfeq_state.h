#pragma once
// What a simulated phone holds of the WCDMA RF equaliser tuning (quorsim/wcdma_rfeq.h): its
// IQ dump mode, the downlink it listens on, the equaliser entries it took; and the capture it
// synthesises from the generator and its truth record.

#include <cstdint>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "quorsim/wcdma_rfeq.h"

namespace quorsim {

class Bench;

struct WcdmaRfEqState {
    bool dumpOn = false;
    int path = 0;
    bool listening = false;
    std::uint16_t listenUarfcn = 0;
    std::vector<QUORCalibrationLibrary::WcdmaRfEqSubbandEntry> held;
    int requests = 0;
    std::uint16_t reportedCount = 0;
};
PerHandleStore<WcdmaRfEqState>& WcdmaRfEqStates();
void ResetWcdmaRfEq();

// The downlink the phone's receiver was last tuned to by a received-power request.
void NoteWcdmaListening(int handle, std::uint16_t uarfcn);

// The capture of the path in dump mode, as the control header describes it.
void SynthesiseWcdmaIqDump(Bench& bench, int handle,
                           QUORCalibrationLibrary::WcdmaIqDumpConfirm* out);

// The generator's two tables from a capture: the tone's amplitude estimated from the samples,
// then TapOf per row and tap.
void GenerateRfEqTables(const double* real, const double* imaginary, std::uint32_t count,
                        std::int16_t* c0Real, std::int16_t* c0Imaginary, std::int16_t* c1Real,
                        std::int16_t* c1Imaginary);

}  // namespace quorsim
