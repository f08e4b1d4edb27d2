#pragma once
// What a simulated two-path GSM phone knows about its receivers: the calibration sequence it
// serves (per band up to six steps) and the Rx data table in force, main and diversity, in
// its 16-bit form whatever form the library sends. Each handle has its own; ResetBench empties
// them all.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace gsm_rx_data {

using QUORCalibrationLibrary::RfTestCmdSetRxDataReqPeerV9;

// LNA modes as the calibration sequence numbers them.
inline constexpr int kModeUtraHigh = 1;
inline constexpr int kModeHigh = 2;
inline constexpr int kModeMiddle = 3;
inline constexpr int kModeMiddleSawless = 4;
inline constexpr int kModeLow = 5;
inline constexpr int kModeBypassLow = 6;

// The phone's receive-chain state of a mode (the bench's LNA state order); nothing for mode 0
// or an unknown mode.
std::optional<int> LnaStateOfMode(int mode);

struct SequenceStep {
    double cellPowerDbm = -60.0;
    int mainMode = kModeHigh;
    int divMode = kModeHigh;
    std::int16_t mainGain = 0;
    std::int16_t divGain = 0;
    bool mainMeasured = true;
    bool divMeasured = true;
};

// The 648-byte sequence of bands 1 to 4 (GSM850, GSM900, DCS1800, PCS1900) as the phone
// answers it; a band takes at most six steps, `count` may be forced to another value.
std::vector<std::uint8_t> ComposeSequence(const std::array<std::vector<SequenceStep>, 4>& bands,
                                          std::optional<std::uint8_t> forcedCount = std::nullopt);

// The table in force and the blocks the phone holds (bit path x 8 + band - 1).
RfTestCmdSetRxDataReqPeerV9 Table(int handle);
std::uint16_t HeldBlocks(int handle);
// The offset (dB) the phone adds to a level it reports on (path, band, ARFCN) in a mode.
double OffsetDb(int handle, int path, int band, std::uint32_t arfcn, int mode);

}  // namespace gsm_rx_data
}  // namespace quorsim
