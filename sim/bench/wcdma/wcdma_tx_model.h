#pragma once
// The WCDMA transmitter of a simulated phone as every WCDMA Tx command uses it: a transmission
// of a gain code in a PA mode on an uplink channel (its code moved by the held PA sub-band
// compensation of the channel, through a PGA path when asked), and the detector's reading of
// the transmission on air (quorsim/wcdma_truth.h).

#include <cstdint>
#include <optional>

#include "bench/model/bench.h"

namespace quorsim {

// RF chips 2 to 9 and 16 report the detector unsigned, 80 dB up.
bool WcdmaUnsignedDetector(int handle);
// Bit 0 of the phone's WCDMA capability word: its Tx runs through PA control levels; without
// it the phone holds one PA gain per PA mode (1/16 dB, whatever the TPC index).
bool WcdmaHasPaControlLevels(int handle);
// The detector's reading of the WCDMA transmission on air, 1/32 dB, and the word the phone
// reports for it. The reading carries the held coupler loss of the PA mode, or the one given
// (1/8 dB) when the phone applies another.
int WcdmaDetectorReport(Bench& bench, int handle, const PhoneRfState& state, int paMode,
                        std::optional<int> appliedLoss = std::nullopt);
std::uint16_t WcdmaDetectorWord(int handle, int report);
// Puts the transmission on air: `code` in `paMode` on (band, uplink UARFCN), less the held PA
// sub-band compensation, `pathDb` stronger when it runs through a PGA path.
void WcdmaTransmitCode(Bench& bench, int handle, int band, std::uint32_t uarfcn, double uplinkMHz,
                       int paMode, int code, double pathDb, int afcDac);
// Puts a DPCH at a target power on air through the PA control levels the phone holds for the
// band: the level of the lowest PRF at or above the target (the highest PRF when the target
// lies above them all, which caps it), its code backed off digitally by the PRF less the
// target. Answers the true output at the antenna; nothing, and nothing on air, when the phone
// holds no level for the band or the UARFCN is no uplink channel of it.
std::optional<double> WcdmaTransmitAtPower(Bench& bench, int handle, int band, std::uint32_t uarfcn,
                                           double targetDbm, int afcDac);

}  // namespace quorsim
