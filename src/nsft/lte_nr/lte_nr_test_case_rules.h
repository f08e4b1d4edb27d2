#pragma once
// The rules that turn the text of an LTE/NR FR1 test-case section into power steps, apart
// from the file: how a default list is written, which Tx and Rx steps a test keeps, how the
// margin and timing lists meet the step count, and the "max" uplink-power form.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "nsft/framework/framework_records.h"

namespace QUORCalibrationLibrary {
namespace lte_nr {

// A step index is one byte in the steps and reports, so a test case holds at most 255 steps.
inline constexpr size_t kMaxStepsPerTestcase = 255;

// The value as a stream writes it, followed by ",", `count` times ("1,1,1," for 1 and 3);
// empty for a count of 0 or less.
std::string RepeatValueText(int value, int count);
std::string RepeatValueText(double value, int count);

// Every number token of a list text in order, split as the file splits lists (anything but
// digits, signs, points and exponent letters separates), at most `capacity` of them; `more`
// tells whether the text held more.
std::vector<double> NumberTokens(TIniFile& file, const std::string& text, size_t capacity,
                                 bool* more = nullptr);

// The nine check bits of a Tx step in the order of the step record's check fields.
enum TxCheckBit : size_t {
    kTxPowerBit,
    kEvmBit,
    kAclrBit,
    kSemBit,
    kObwBit,
    kFlatnessBit,
    kGainErrorBit,
    kPhaseErrorBit,
    kCarrierLeakageBit,
    kTxCheckBitCount
};
using TxCheckBits = std::array<bool, kTxCheckBitCount>;

// Whether a Tx power step becomes a step of the test case. With BIFT only the power, EVM and
// ACLR checks run (the other six bits are cleared in `bits`); otherwise a step with none of
// the first eight bits is kept only for a rat other than LTE, and for NR FR1 only when its
// carrier-leakage bit is set.
bool RetainTxStep(int32_t rat, bool bift, TxCheckBits& bits);

// Whether an Rx step is kept: with the SFFT Rx test by its RSSI flag, otherwise by its BLER
// or RSSI flag.
bool RetainRxStep(bool sfftRx, bool bler, bool rssi);

// A margin list padded to one value per step with its last value; a list with no value at all
// (a key present without a number) takes the common margin for every step.
std::vector<float> PadMarginList(std::vector<float> values, int steps, float commonMargin);

// A timing list: the values (each plus the offset when it is switched on), then the default
// until there is one per step; the default for every step when there is no value.
std::vector<float> TimingList(const std::vector<float>& values, float fallback, int steps,
                              bool withOffset, float offset);

// The uplink-power text with every lower-case "max" written as 999 when the target answers
// per-route maximum powers; none when it does not and the text asks for one.
std::optional<std::string> ResolveMaxPowerText(const std::string& text, bool maxSupported);

// One key of the Rx downlink-power families and what its values test.
struct RxPowerKeyRow {
    const char* key;
    int32_t antMask;
    bool bler;
    bool rssi;
};
// The four families in the order they are looked for: a section is read by the first family
// of which it holds any key. The last family's flags come from its bit maps.
struct RxPowerFamily {
    std::vector<RxPowerKeyRow> keys;
    bool flagsFromBitMaps;
};
const std::vector<RxPowerFamily>& RxPowerFamilies();

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace lte_nr {

// A layout-group bypass token ("3-2", "3.2", "3"): the FE and the layout group, 0 for any
// group; the digits runs of the token, at most two.
struct FeLayoutToken {
    uint16_t fe = 0;
    uint16_t layoutGroup = 0;
};
FeLayoutToken ParseFeLayoutToken(const std::string& token);

// Whether the SX rule removes a test path: with "default SX only" every path but the default
// one goes, and any path whose FE is listed.
bool BypassedBySx(bool defaultSxOnly, bool isDefaultPath, uint16_t fe,
                  const std::vector<int32_t>& bypassFes);

}  // namespace lte_nr
}  // namespace QUORCalibrationLibrary
