/*
 * Holds the generation-3 decisions as functions without access to phone, instrument or item state.
 * Everything they need comes in as arguments, and results go back as return values or through the
 * references passed in. LteNsftV3ExtraTestCases and LteNsftV3PlanClosedAfter belong together: the
 * first says how many route-group cases to add, the second gives each of them a slot of its own.
 */
#include "nsft/lte/lte_nsft_v3_rules.h"

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {

LteNsftPlanDutRequestV3 LteNsftV3ConvertRequest(const LteNsftPlanDutRequest& request,
                                                uint8_t reserved) {
    LteNsftPlanDutRequestV3 v3;
    // Clears padding bytes as well as fields, since the record goes to the phone as raw memory.
    std::memset(&v3, 0, sizeof v3);
    v3.one = request.one;
    v3.mode = request.mode;
    v3.firstFddSlot = request.firstFddSlot;
    v3.lastFddSlot = request.lastFddSlot;
    v3.firstTddSlot = request.firstTddSlot;
    v3.lastTddSlot = request.lastTddSlot;
    v3.fddSyncMs = request.fddSyncMs;
    v3.tddSyncMs = request.tddSyncMs;
    v3.fddToTddSwitchMs = request.fddToTddSwitchMs;
    v3.fddFrequencySwitchMs = request.fddFrequencySwitchMs;
    v3.tddFrequencySwitchMs = request.tddFrequencySwitchMs;
    v3.fddBandSwitchMs = request.fddBandSwitchMs;
    v3.tddBandSwitchMs = request.tddBandSwitchMs;
    v3.fddStepWidthMs = request.fddStepWidthMs;
    v3.tddStepWidthMs = request.tddStepWidthMs;
    v3.scheduleReserved = reserved;
    v3.reservedWord = request.reservedWord;
    v3.disableCloseLoop = request.disableCloseLoop;
    v3.bandSlotCount = request.bandSlotCount;
    // The cap keeps the copy inside the slot array even when the count is larger.
    const size_t used = std::min<size_t>(request.bandSlotCount, kLteNsftTrxBandSlots);
    std::memcpy(v3.slots, request.slots, used * sizeof(LteNsftTrxBandSlot));
    return v3;
}

uint8_t LteNsftV3ExtraTestCases(uint16_t dlFrequency, size_t rxRouteCount) {
    // Also keeps the subtraction below from wrapping round for a count of 0.
    if (dlFrequency == 0 || rxRouteCount <= kLteNsftTrxRoutes) {
        return 0;
    }
    // Subtracting one keeps a full last block from adding an empty case: 24 routes give 23 / 8 =
    // 2, where 24 / 8 would give 3.
    return static_cast<uint8_t>((rxRouteCount - 1) / kLteNsftTrxRoutes);
}

bool LteNsftV3PlanClosedAfter(uint8_t routeGroup, uint8_t& bandSlot, uint8_t& frequencyCount) {
    // Group 0 leaves the slot open for further frequencies. For another group the slot index moves
    // on and the frequency count restarts, so a group case in the last slot brings the index to
    // the limit and closes the plan.
    if (routeGroup != 0) {
        ++bandSlot;
        frequencyCount = 0;
    }
    return bandSlot >= kLteNsftTrxBandSlots;
}

void LteNsftV3AddRouteFlags(const std::array<uint8_t, 256>& read, std::array<uint8_t, 256>& flags) {
    constexpr uint8_t both = kLteNsftRouteFlagGroupA | kLteNsftRouteFlagGroupB;
    for (size_t route = 0; route < flags.size(); ++route) {
        uint8_t f = read[route];
        // Both group bits must come from this one reading; a 4 stored earlier and a 2 read now
        // don't add the 8. Route 10 read as 6 becomes 14, while route 60 read as 14 is cut back to
        // 6.
        if (route < kLteNsftV3BothFlagRoutes && (f & both) == both) {
            f = static_cast<uint8_t>(f | kLteNsftRouteFlagBoth);
        } else if (route >= kLteNsftV3BothFlagRoutes) {
            f = static_cast<uint8_t>(f & ~kLteNsftRouteFlagBoth);
        }
        // The cut above touches the new reading only, so bits already stored survive: a stored 1
        // ORed with 14 gives 15.
        flags[route] = static_cast<uint8_t>(flags[route] | f);
    }
}

LteNsftListPreSetting LteNsftV3Presetting(uint8_t bandwidthCode, bool anyFdd, bool anyTdd) {
    LteNsftListPreSetting p{};
    p.mode = 1;
    p.settingType = 0;
    p.bandwidth = bandwidthCode;
    p.fddBandsInTestCases = anyFdd ? 1 : 0;
    p.tddBandsInTestCases = anyTdd ? 1 : 0;
    p.fddPhyCellId = 3;
    p.tddPhyCellId = 0;
    return p;
}

}  // namespace QUORCalibrationLibrary
