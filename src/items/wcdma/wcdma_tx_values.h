#pragma once
// The value codings of the WCDMA Tx power data: the DC-DC supply index of a voltage text,
// the PA phase-compensation word of an angle and back, the detector's report in dB, and the
// coupler loss a detector reading gives.

#include <cstdint>
#include <optional>
#include <string>

namespace QUORCalibrationLibrary {

// DC-DC supply levels: 1.075 V + 0.075 V x index, index 0..31.
inline constexpr int kWcdmaDcdcLevels = 32;
// "1.075V" .. "3.400V".
std::string WcdmaDcdcText(int index);
// The index of a voltage text ("1.6", "1.600V"): the nearest level (a text between two
// levels is never pushed down by the binary form of its value), 0 below the range, 31 above.
int WcdmaDcdcIndexOfText(const std::string& text);

// Phase-compensation words. Mode 1 (an I/Q pair): cosine and sine of the angle times 512,
// rounded, as 11-bit two's complements in bits 0..10 and 16..26. Other modes: the angle as
// 256 codes per 180 degrees.
uint32_t WcdmaPhaseWordOfAngle(double degrees, int mode);
// The angle of a word, rounded to whole degrees; false for a mode-1 word whose cosine or
// sine lies outside [-1, 1].
bool WcdmaAngleOfPhaseWord(uint32_t word, int mode, int16_t* degrees);

// A detector report in dB: unsigned and 80 dB up for the chips that say so, else signed;
// 1/32 dB either way.
double WcdmaDetectorPowerDb(uint16_t report, bool unsignedChip);
// RF chips 2 to 9 and 16 report the detector unsigned.
bool WcdmaDetectorIsUnsigned(uint32_t rfChipId);

// The coupler loss (1/8 dB) that makes the detector read the measured power less the wanted
// power offset, from the loss the reading was taken with. Signed: a range check comes first.
// Nothing when the loss is no 32-bit integer (a reading that is no number or beyond any).
std::optional<int32_t> WcdmaCouplerLossOf(double measuredDbm, double offsetDb, double detectedDb,
                                          int32_t heldLoss);

}  // namespace QUORCalibrationLibrary
