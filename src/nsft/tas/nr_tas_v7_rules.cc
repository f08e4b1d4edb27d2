/*
 * Parses a band text into its number and turns a test case plus a verify entry into the Tx
 * measurements to run, working from its arguments alone.
 */
#include "nsft/tas/nr_tas_v7_rules.h"

#include <cstdlib>

namespace QUORCalibrationLibrary {
namespace nr_tas_v7 {

uint16_t BandOfText(const std::string& text) {
    if (text.size() < 2) {
        return 0;
    }
    // Conversion skips the first character unchecked and stops at the first non-digit: "n78" gives
    // 78, "nx" and "n65536" give 0.
    const long band = std::strtol(text.c_str() + 1, nullptr, 10);
    return band > 0 && band < 65536 ? static_cast<uint16_t>(band) : 0;
}

std::vector<TxPlan> TxPlansOfEntry(const TestCase& c, const MMTST_TAS_VERIFY_INFO_T& e) {
    if (!c.enableCarkitPower) {
        return {TxPlan{c.uplinkPower, c.maxTxPower, c.minTxPower, -1, 0}};
    }
    // Stays empty when no slot of the entry's TX index holds its car kit; two slots with the same
    // car kit give two plans.
    std::vector<TxPlan> plans;
    const uint8_t carkit = e.txGroup[2];
    const uint8_t txIndex = e.txGroup[0];  // the Tx path logic names the TX index
    for (int i = 0; i < 2; ++i) {
        for (size_t k = 0; k < kCarkitSlots; ++k) {
            const CarkitSlot& slot = c.slots[static_cast<size_t>(i)][k];
            if (slot.carkitIndex == carkit && i == txIndex) {
                // Both offsets are added, so the lower one is normally negative: 20 dBm with 2 and
                // -2 gives limits 22 and 18.
                plans.push_back({slot.slotPower, slot.slotPower + slot.maxOffset,
                                 slot.slotPower + slot.minOffset, i, k});
            }
        }
    }
    return plans;
}

}  // namespace nr_tas_v7
}  // namespace QUORCalibrationLibrary
