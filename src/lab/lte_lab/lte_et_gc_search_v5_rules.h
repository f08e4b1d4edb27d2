#pragma once
// The rules of the ET V5 GC search as values: the GC a trial tries and the code the phone
// takes it as, and the choice of the best trial of a test point under a determination mode
// with the text cells its summary line shows. No phone, no instrument.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace et_gc_search_v5 {

inline constexpr int kSemAreas = 4;
inline constexpr int kMaxTrials = 128;

// What one trial of a test point gave.
struct Trial {
    uint32_t rfGainIndex = 0;
    double gcDb = 0.0;
    double evmRms = 0.0;
    double aclr = 0.0;
    double semLower[kSemAreas] = {};
    double semUpper[kSemAreas] = {};
    double current = 0.0;
};

// The GC of trial t of a sub-band (dB): t steps from the initial value.
inline double TrialGcDb(int trial, float initialDb, float stepDb) {
    return trial * static_cast<double>(stepDb) + static_cast<double>(initialDb);
}
// The GC as the route record carries it: 1/16 dB truncated toward zero, a signed byte; nullopt
// for a GC the byte cannot hold (below -8 dB or above 7.9375 dB).
std::optional<int8_t> GcSixteenths(double gcDb);

struct Limits {
    double aclr = -10.0;  // an ACLR passes below it
    double sem = -10.0;   // a margin passes at or below it
    double evm = 10.0;    // an EVM passes below it
};

// The cells of a summary line, in their order.
enum Cell : size_t {
    kBestGc,
    kCurrent,
    kAclr,
    kPassAclr,
    kFirstMargin,  // lower and upper margin of area 0, then of areas 1 to 3
    kPassSem = kFirstMargin + 2 * kSemAreas,
    kRms,
    kPassEvm,
    kCells
};
using Cells = std::array<std::string, kCells>;

// "%lf" of a value.
std::string Number(double value);

struct Determination {
    Cells cells;
    std::optional<size_t> chosen;  // the candidate's position in trial order
};
// The best of a test point's trials (in trial order) under `mode`: 0 the lowest ACLR; 1 the
// passing ACLR nearest the limit (the later trial of equals); 2 the lowest current whose ACLR
// passes; 3 the lowest current whose ACLR, counted SEM areas (`semAreas`) and EVM pass.
// Modes 0 and 1 sort by ACLR, 2 and 3 by current, each keeping trial order among equals. The
// cells of a point without a choice read "-", and "NA" where a pass was asked.
Determination Determine(int mode, const std::vector<Trial>& candidates, const Limits& limits,
                        int semAreas);

// The margin cells and the RMS a trial line of mode 3 shows (the areas not counted "-").
Cells TrialCells(const Trial& trial, int semAreas);

}  // namespace et_gc_search_v5
}  // namespace QUORCalibrationLibrary
