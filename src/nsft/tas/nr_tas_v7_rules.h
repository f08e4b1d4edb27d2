#pragma once
// The NR FR1 TAS test of NR generations up to 2 without the phone or the instrument: its test
// case, the band of a "BAND Indicator" text, and the Tx measurements an entry takes: one at
// the case's power and limits, or in the car-kit power mode one per slot of the entry's Tx
// car kit on the TX index its Tx path logic names, at the slot's power and limits.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {
namespace nr_tas_v7 {

inline constexpr size_t kCarkitSlots = 8;
inline constexpr uint8_t kNoCarkit = 255;

struct CarkitSlot {
    double slotPower = 0.0;
    uint8_t carkitIndex = kNoCarkit;
    double maxOffset = 2.0, minOffset = -2.0;
    bool tested = false;
};

struct TxResult {
    size_t listing = 0;  // the position of its bandwidth in the toggle list
    uint16_t route = 0;
    uint8_t carkit = 0, txState = 0, rxState = 0;
    double power = 0.0, max = 0.0, min = 0.0;
};
struct RxResult {
    size_t listing = 0;
    uint16_t route = 0;
    uint8_t rxmCarkit = 0, rxdCarkit = 0, txState = 0, rxState = 0;
    double main = 0.0, diversity = 0.0;
};

struct TestCase {
    uint8_t caseNumber = 0;
    uint16_t band = 0;
    bool fdd = true;
    uint32_t uplinkKhz = 0;
    uint8_t uplinkBandwidth = 100, uplinkScs = 30, uplinkMcs = 1;
    double uplinkPower = 22.0, maxTxPower = 28.0, minTxPower = 18.0;
    bool enableCarkitPower = false;
    std::array<std::array<CarkitSlot, kCarkitSlots>, 2> slots{};
    uint32_t downlinkKhz = 0;
    uint8_t downlinkBandwidth = 40, downlinkScs = 30;
    double downlinkPower = -70.0, maxRxRssi = -60.0, minRxRssi = -110.0;
    std::vector<TxResult> txResults;
    std::vector<RxResult> rxResults;
};

// The number that starts at the text's second character ("n78" is band 78); 0 without one.
uint16_t BandOfText(const std::string& text);

// One Tx measurement of an entry: the power the phone is told and the limits of its result;
// the car-kit slot it serves (txIndex -1 in the plain mode).
struct TxPlan {
    double power = 0.0, max = 0.0, min = 0.0;
    int txIndex = -1;
    size_t slot = 0;
};
std::vector<TxPlan> TxPlansOfEntry(const TestCase& testCase, const MMTST_TAS_VERIFY_INFO_T& entry);

}  // namespace nr_tas_v7
}  // namespace QUORCalibrationLibrary
