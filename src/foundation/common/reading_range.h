#pragma once
// The physical range a measured reading may take, and the line a reading outside it fails
// with. A NaN, an infinity or a fold-back of a lossy link is judged here before any arithmetic
// or conversion to a code or a record field uses it.

#include <string>

namespace QUORCalibrationLibrary {

// The range, inclusive, with the unit its line names.
struct ReadingRange {
    double min;
    double max;
    const char* unit;
};

// A transmitter power at the instrument: well below its noise floor to beyond any PA the
// tester is rated for; in 1/32 dB either end still fits a 16-bit record field.
inline constexpr ReadingRange kTxPowerReadingDbm{-200.0, 100.0, "dBm"};
// A phone's power-detector report of its own transmitter power: the same span, whose 1/32 dB
// the 16-bit report the items keep it in holds.
inline constexpr ReadingRange kDetectorReadingDbm{-200.0, 100.0, "dBm"};
// A phone's received-level report: far below any receiver's sensitivity to beyond any cell
// the generator sends; a loss taken from it stays a number the records hold.
inline constexpr ReadingRange kRssiReadingDbm{-200.0, 100.0, "dBm"};
// A carrier's frequency error at the instrument: far beyond what any crystal pulls on any
// carrier the items use (a few hundred kHz), and still a whole number of Hz in 32 bits.
inline constexpr ReadingRange kFrequencyErrorReadingHz{-1.0e7, 1.0e7, "Hz"};
// A transmitter's side-band or origin-offset suppression against its carrier: the span of a
// power reading, far beyond a perfect modulator's floor or a leak stronger than the carrier.
inline constexpr ReadingRange kIqSuppressionReadingDb{-200.0, 100.0, "dB"};
// A path's cable loss as the instrument reports back what it compensates: from an amplified
// path's gain to a loss no receiver hears through; in 1/32 dB it is far inside a 16-bit field.
inline constexpr ReadingRange kCableLossReadingDb{-100.0, 200.0, "dB"};

// Whether the value is finite and within the range.
bool ReadingWithin(double value, const ReadingRange& range);
// "Call:<call>, Reading:<value>, Range:[<min>, <max>] <unit>".
std::string ReadingOutOfRangeDetail(const char* call, double value, const ReadingRange& range);

}  // namespace QUORCalibrationLibrary
