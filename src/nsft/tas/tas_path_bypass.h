#pragma once
// The test paths a TAS run leaves out of the phone's verify list: per band a CFG text of
// FE / FE-LG pairs ("3.1,5"), each token one pair of digit runs; an entry of the band whose
// path has that FE and FE-LG (or any FE-LG when the pair's is 0) is removed. Entries without a
// path of the direction (car kit 255) are kept as they are. The path attributes are looked up
// through the function given, so the rule runs without a phone.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

struct TasFePair {
    uint32_t fe = 0;
    uint32_t feLg = 0;  // 0: every FE-LG of the FE
};

// The pairs of a bypass text; a token without digits gives none, a token with one run is that
// FE with FE-LG 0.
std::vector<TasFePair> ParseTasFePairs(const std::string& text);

struct TasPathBypassLookups {
    // The band's bypass text (empty: nothing bypassed).
    std::function<std::string(uint16_t band)> text;
    // The FE and FE-LG of a verify index of the direction; none when unreadable.
    std::function<std::optional<TasFePair>(uint16_t verifyIndex)> attributes;
};

// Removes the bypassed entries of one direction (Tx or Rx); false when an entry's attributes
// cannot be read (the list is then left as it was, the unreadable index in `failedIndex`).
bool BypassTasTestPaths(std::vector<MMTST_TAS_VERIFY_INFO_T>& list, bool tx,
                        const TasPathBypassLookups& lookups, std::vector<std::string>& log,
                        uint16_t& failedIndex);

}  // namespace QUORCalibrationLibrary
