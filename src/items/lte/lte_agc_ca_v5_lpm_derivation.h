#pragma once
// The fifth CA generation measures the low-power loss of a few LNA modes only and derives the
// others from a reference mode (or gain-by-gain mode pair) of the same eLNA type: the derived
// mode keeps its own normal-mode loss less the reference's normal-to-low-power offset. Which
// modes derive from which reference depends on the eLNA type of the route path and, for gain by
// gain, on the phone's Rx calibration version and on its RF capability word.

#include <cstdint>
#include <vector>

#include "items/lte/lte_ca_v2_route_plan.h"

namespace QUORCalibrationLibrary {

// A reference LNA mode and the single LNA modes that take its low-power offset.
struct LteCaV5LpmDerivation {
    uint8_t reference = 0;
    std::vector<uint8_t> derived;
};

// The single-mode derivations (type-1 and partial-on losses) of an eLNA type; none for an
// unknown type.
std::vector<LteCaV5LpmDerivation> LteCaV5LpmDerivationTable(int8_t elnaType);

// A reference gain-by-gain pair and the pairs that take its low-power offset on the PCC.
struct LteCaV5GbgLpmDerivation {
    LteCaV2ModePair reference{0, 0};
    std::vector<LteCaV2ModePair> pccPairs;
};

// What the phone reports that adds or removes gain-by-gain derivations.
struct LteCaV5GbgDerivationPhone {
    // The Rx calibration version is below 4: the older phones also derive the pairs that reach
    // into LNA mode 4 or 5 from the other side.
    bool oldRxCalVersion = false;
    // The capability record's third word is 9: mode pairs (0, 4) and (2, 4) of an always-on
    // high-isolation eLNA derive from (4, 4) instead of (1, 1).
    bool capabilityWordIs9 = false;
};

// The gain-by-gain derivations of an eLNA type; none for an unknown type.
std::vector<LteCaV5GbgLpmDerivation> LteCaV5GbgLpmDerivationTable(
    int8_t elnaType, const LteCaV5GbgDerivationPhone& phone);

// The derived pairs of a carrier: the PCC's as they are, the SCC's with the two modes swapped.
std::vector<LteCaV2ModePair> LteCaV5GbgDerivedPairs(const LteCaV5GbgLpmDerivation& derivation,
                                                    uint8_t srx);

}  // namespace QUORCalibrationLibrary
