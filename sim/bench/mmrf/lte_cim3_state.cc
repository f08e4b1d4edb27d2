/*
 * Answers LTE CIM3 questions from one store keyed by handle and built on first use: the parameters
 * held for a band, its start count, and a gain computed from the indices less a held offset.
 */
#include "bench/mmrf/lte_cim3_state.h"

namespace quorsim {

PerHandleStore<LteCim3State>& LteCim3States() {
    static PerHandleStore<LteCim3State> states;
    return states;
}

namespace lte_cim3 {

std::optional<QUORCalibrationLibrary::LteCim3SubbandInfo> HeldParameters(int handle, int band) {
    // Read for every entry of a table: looked up in place, not copied.
    return LteCim3States().Read(handle, [band](const LteCim3State& state) {
        const auto found = state.held.find(band);
        return found == state.held.end()
                   ? std::nullopt
                   : std::optional<QUORCalibrationLibrary::LteCim3SubbandInfo>(found->second);
    });
}

std::int16_t Gain(int handle, int band, int subband, int entry, int value) {
    const auto held = HeldParameters(handle, band);
    // The offset stays 0 unless the band has held parameters and value indexes their array.
    // Sub-band 2, entry 3, value 1, band 7 and offset 5 give 200 + 12 + 1 + 7 - 5 = 215.
    const int offset =
        held && value >= 0 && value < QUORCalibrationLibrary::kLteCim3MeasurementOffsets
            ? held->measurementOffset[value]
            : 0;
    return static_cast<std::int16_t>(100 * subband + 4 * entry + value + band - offset);
}

int StartCount(int handle, int band) {
    return LteCim3States().Read(handle, [band](const LteCim3State& state) {
        const auto found = state.starts.find(band);
        return found == state.starts.end() ? 0 : found->second;
    });
}

}  // namespace lte_cim3
}  // namespace quorsim
