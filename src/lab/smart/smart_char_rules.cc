/*
 * Turns a test case's radio settings into table indices, power reductions, expected powers and
 * spur windows. The functions keep no state and need no call order. The bandwidth and spacing
 * lookups yield positions by which the RB and MPR tables are read, so the order of the entries
 * ties these tables together. What falls outside a table comes back as nullopt, zero or a default,
 * depending on the function. CarrierSpurWindows chooses among the three window formulas, which
 * share one clamp to unsigned kHz.
 */
#include "lab/smart/smart_char_rules.h"

#include <algorithm>
#include <cmath>

namespace QUORCalibrationLibrary {
namespace smart_char {

namespace {

// In MHz, so 1 Hz: wide enough for the rounding of 1.4, which a double cannot hold exactly, and
// far below the gap between two bandwidths.
constexpr double kSame = 1e-6;
constexpr double kLteBandwidthMhz[kLteBandwidths] = {1.4, 3, 5, 10, 15, 20};
// The position here is also the column of kNrMaxRb; a bandwidth inserted in one table alone would
// shift the RB counts of those after it.
constexpr uint16_t kNrBandwidthMhz[kNrBandwidths] = {5,  10, 15, 20, 25, 30,
                                                     40, 50, 60, 80, 90, 100};
constexpr uint16_t kScsKhz[] = {15, 30, 60, 120, 240};
constexpr uint16_t kLteMaxRb[kLteBandwidths] = {6, 15, 25, 50, 75, 100};
// 0: a pair the NR standard does not define.
constexpr uint16_t kNrMaxRb[kNrScsWithRbs][kNrBandwidths] = {
    {25, 52, 79, 106, 133, 160, 216, 270, 0, 0, 0, 0},
    {11, 24, 38, 51, 65, 78, 106, 133, 162, 217, 245, 273},
    {0, 11, 18, 24, 31, 38, 51, 65, 79, 107, 121, 135}};
constexpr uint16_t kLteMprRbThreshold[kLteBandwidths] = {5, 4, 8, 12, 16, 18};
// [mode][rb at most the threshold, above it]
constexpr double kLteMpr[kLteMcsModes][2] = {{0.0, 1.0}, {1.0, 2.0}, {2.0, 3.0}, {5.0, 5.0}};
// [mode][power class 3: edge, outer, inner, other class: edge, outer, inner]
constexpr double kNrMpr[kNrMcsModes][6] = {
    {3.5, 1.2, 0.2, 3.5, 0.5, 0.0}, {3.0, 3.0, 1.5, 3.5, 3.0, 1.5}, {1.0, 1.0, 0.0, 3.5, 1.0, 0.0},
    {3.0, 3.0, 2.0, 3.5, 3.0, 2.0}, {2.0, 2.0, 1.0, 3.5, 2.0, 1.0}, {3.5, 3.5, 3.5, 3.5, 3.5, 3.5},
    {2.5, 2.5, 2.5, 3.5, 2.5, 2.5}, {6.5, 6.5, 6.5, 6.5, 6.5, 6.5}, {4.5, 4.5, 4.5, 4.5, 4.5, 4.5}};

struct FallbackRow {
    uint16_t band;
    int32_t offset;  // 100 kHz
};
// Downlink minus uplink, so a negative row puts the downlink below the uplink: band 13 at uplink
// 7820 pairs with 7510.
constexpr FallbackRow kFallbackOffsets[] = {
    {1, 1900},  {65, 1900}, {2, 800},   {25, 800},  {3, 950},   {9, 950},    {22, 1000}, {4, 4000},
    {10, 4000}, {66, 4000}, {5, 450},   {6, 450},   {8, 450},   {18, 450},   {19, 450},  {26, 450},
    {27, 450},  {30, 450},  {7, 1200},  {11, 480},  {21, 480},  {74, 480},   {12, 300},  {17, 300},
    {85, 300},  {13, -310}, {14, -300}, {20, -410}, {23, 1800}, {24, -1015}, {28, 550},  {68, 550},
    {31, 100},  {72, 100},  {73, 100},  {87, 100},  {88, 100},  {70, 3000},  {71, -460}};

}  // namespace

std::optional<uint8_t> LteBandwidthIndex(double mhz) {
    for (uint8_t i = 0; i < kLteBandwidths; ++i) {
        if (std::fabs(mhz - kLteBandwidthMhz[i]) < kSame) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<uint8_t> NrBandwidthIndexTruncated(double mhz) {
    // Written as a negated comparison so that NaN is turned away too; the upper bound keeps the
    // cast below within 16 bits.
    if (!(mhz >= 0.0) || mhz >= 65536.0) {
        return std::nullopt;
    }
    // The fraction is dropped: 5.9 gives index 0 as 5 does, though IsNrBandwidth refuses it.
    const auto whole = static_cast<uint16_t>(std::trunc(mhz));
    for (uint8_t i = 0; i < kNrBandwidths; ++i) {
        if (kNrBandwidthMhz[i] == whole) {
            return i;
        }
    }
    return std::nullopt;
}

bool IsNrBandwidth(double mhz) {
    return std::any_of(std::begin(kNrBandwidthMhz), std::end(kNrBandwidthMhz),
                       [mhz](uint16_t bw) { return std::fabs(mhz - bw) < kSame; });
}

// Indices 3 and 4 (120 and 240 kHz) are valid here but have no RB row, so NrMaxRb answers 0 and
// NrMpr nullopt for them.
std::optional<uint8_t> ScsIndex(uint16_t khz) {
    for (uint8_t i = 0; i < 5; ++i) {
        if (kScsKhz[i] == khz) {
            return i;
        }
    }
    return std::nullopt;
}

uint16_t LteMaxRb(uint32_t bandwidthIndex) {
    return bandwidthIndex < kLteBandwidths ? kLteMaxRb[bandwidthIndex] : 0;
}

uint16_t NrMaxRb(uint32_t scsIndex, uint32_t bandwidthIndex) {
    return scsIndex < kNrScsWithRbs && bandwidthIndex < kNrBandwidths
               ? kNrMaxRb[scsIndex][bandwidthIndex]
               : 0;
}

// The two RATs answer in different terms: LTE mode 2 gives the constellation size 64, NR mode 2
// stays 2.
uint32_t ModulationOrder(bool lte, uint8_t mcsMode) {
    if (!lte) {
        return mcsMode;
    }
    switch (mcsMode) {
        case 1:
            return 16;
        case 2:
            return 64;
        case 3:
            return 256;
        default:
            return 4;
    }
}

RbAllocationType AllocationTypeOf(bool lte, uint8_t mcsMode) {
    if (lte) {
        // LTE modes 0 to 3 become modulations 1 to 4; a mode past them is taken as QPSK.
        return {1, mcsMode < kLteMcsModes ? static_cast<uint32_t>(mcsMode + 1) : 1u};
    }
    if (mcsMode == 0) {
        return {0, 0};
    }
    if (mcsMode >= kNrMcsModes) {
        return {1, 1};
    }
    // Odd modes are CP-OFDM, even ones DFT-s-OFDM, two modes per modulation from QPSK on.
    return {mcsMode % 2u, (mcsMode + 1u) / 2u};
}

// The way back from AllocationTypeOf to the mode: NR waveform 1 with modulation 2 gives 3,
// waveform 0 gives 4. Modulation 0 and values out of range both give 0.
uint8_t MprClassIndex(bool lte, int32_t waveform, int32_t modulation) {
    if (modulation < 1 || modulation > 4) {
        return 0;
    }
    if (lte) {
        return static_cast<uint8_t>(modulation - 1);
    }
    return static_cast<uint8_t>(waveform == 1 ? 2 * modulation - 1 : 2 * modulation);
}

std::optional<double> LteMpr(uint8_t mcsMode, uint16_t bandwidthIndex, uint16_t rbLength) {
    if (bandwidthIndex >= kLteBandwidths) {
        return std::nullopt;
    }
    if (mcsMode >= kLteMcsModes) {
        return 0.0;
    }
    // A length equal to the threshold still takes the lower figure: at 10 MHz (index 3) mode 1
    // costs 1 dB with 12 RBs and 2 dB with 13.
    return kLteMpr[mcsMode][rbLength > kLteMprRbThreshold[bandwidthIndex] ? 1 : 0];
}

std::optional<double> NrMpr(uint8_t mcsMode, uint8_t scsIndex, uint16_t bandwidthIndex,
                            uint16_t rbLength, uint16_t rbStart, uint8_t powerClass) {
    if (mcsMode >= kNrMcsModes || scsIndex >= kNrScsWithRbs || bandwidthIndex >= kNrBandwidths) {
        return std::nullopt;
    }
    // A pair without an RB count passes 0 on; no allocation can then be inner, so the answer is
    // the edge or outer figure, not nullopt.
    return NrMprOfMaxRb(mcsMode, kNrMaxRb[scsIndex][bandwidthIndex], rbLength, rbStart, powerClass);
}

std::optional<double> NrMprOfMaxRb(uint8_t mcsMode, uint16_t maxRb, uint16_t rbLength,
                                   uint16_t rbStart, uint8_t powerClass) {
    if (mcsMode >= kNrMcsModes) {
        return std::nullopt;
    }
    // Signed copies, since the subtraction for the upper bound can go below zero. With 273 RBs and
    // a length of 100, low is 50, high 123 and halfUp 137: starts 50 to 123 are inner, the others
    // outer.
    const int32_t n = maxRb;
    const int32_t length = rbLength;
    const int32_t low = std::max<int32_t>(length / 2, 1);
    // When the allocation leaves no room, high becomes 0 while low is at least 1, so the inner
    // test cannot hold.
    const int32_t high = std::max<int32_t>(n - low - length, 0);
    const int32_t halfUp = (n + 1) / 2;
    int column = 0;  // edge
    if (low <= rbStart && rbStart <= high && length <= halfUp) {
        // Tested after inner, so one or two RBs count as edge only when they start outside the
        // inner range.
        column = 2;  // inner
    } else if (length > 2) {
        column = 1;  // outer
    }
    return kNrMpr[mcsMode][powerClass == 3 ? column : 3 + column];
}

uint8_t NrPowerClass(uint16_t band, double txPowerDbm) {
    const bool highPowerBand = band == 41 || band == 77 || band == 78 || band == 79;
    // Strictly above: exactly 23.0 dBm stays in class 3.
    return highPowerBand && txPowerDbm > 23.0 ? 2 : 3;
}

std::optional<int32_t> FallbackDownlinkOffset(uint16_t band) {
    for (const FallbackRow& row : kFallbackOffsets) {
        if (row.band == band) {
            return row.offset;
        }
    }
    return std::nullopt;
}

uint16_t DownlinkFromRanges(uint16_t uplink100Khz, uint32_t ulStartKhz, uint32_t dlStartKhz) {
    // Widened before subtracting, as the downlink may start lower: ranges from 777000 and 746000
    // give -31000, and uplink 7820 becomes 7510.
    const int64_t spacing = static_cast<int64_t>(dlStartKhz) - static_cast<int64_t>(ulStartKhz);
    return static_cast<uint16_t>(uplink100Khz + spacing / 100);  // C++ truncates toward zero
}

bool IsTddBandByNumber(bool lte, uint16_t band) {
    if (lte) {
        return band >= 33 && band <= 54;
    }
    return (band >= 34 && band <= 51) || (band >= 77 && band <= 79) || band == 90;
}

double PuschTxPower(const PowerInputs& in) {
    if (in.maxPower) {
        return in.cfgPower;
    }
    // With 20 dBm configured, MPR 1 and WTPO 0.5, this sends 18.5 while CheckPower expects 19,
    // leaving WTPO out.
    if (in.gearIndex < in.maxGearIndex) {
        return in.cfgPower - in.mpr - in.wtpo;
    }
    return in.cfgPower + in.pcmax;
}

double CheckPower(const PowerInputs& in, double adjustedTxPower) {
    if (in.maxPower) {
        return adjustedTxPower;
    }
    if (in.gearIndex < in.maxGearIndex) {
        return in.cfgPower - in.mpr;
    }
    // At the highest gear MPR and WTPO enter here though PuschTxPower leaves them out: 23 dBm with
    // Pcmax 0.5, MPR 1 and WTPO 0.5 sends 23.5 and expects 23.
    return in.cfgPower + in.pcmax - in.mpr + in.wtpo;
}

int16_t PowerX256(double dbm) {
    const double scaled = std::trunc(dbm * 256.0);
    // A power that is no number must not reach the cast.
    if (!(scaled >= -32768.0)) {
        return -32768;
    }
    // The upper end is held as well: 20.5 dBm gives 5248, while 128 dBm would give 32768 and takes
    // 32767.
    return static_cast<int16_t>(std::min(scaled, 32767.0));
}

namespace {
uint32_t KhzOf(double khz) {
    // Clamped before the cast, because a double outside the unsigned range has no defined
    // conversion; a window reaching below 0 kHz ends at 0.
    return khz <= 0.0 ? 0u : (khz >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(khz));
}
}  // namespace

SpurWindows LteSpurWindows(uint32_t carrierKhz, const double flOffsetMhz[2],
                           const double frOffsetMhz[2]) {
    SpurWindows w{};
    for (int i = 0; i < 2; ++i) {
        // The offset is added with its own sign on both sides, so a window below the carrier needs
        // a negative one: -10 MHz at 1950000 gives 1940000.
        w.flKhz[i] = KhzOf(carrierKhz + 1000.0 * flOffsetMhz[i]);
        w.frKhz[i] = KhzOf(carrierKhz + 1000.0 * frOffsetMhz[i]);
    }
    return w;
}

SpurWindows NrSpurWindows(uint32_t carrierKhz, double bandwidthMhz, const double flScale[2],
                          const double frScale[2]) {
    SpurWindows w{};
    for (int i = 0; i < 2; ++i) {
        // At 3500000 kHz and 100 MHz, a left scale of -1 gives -255 MHz, hence 3245000; a right
        // scale of 1 mirrors it at 3755000.
        w.flKhz[i] = KhzOf(carrierKhz + 1000.0 * ((flScale[i] - 1.5) * bandwidthMhz - 5.0));
        w.frKhz[i] = KhzOf(carrierKhz + 1000.0 * ((frScale[i] + 1.5) * bandwidthMhz + 5.0));
    }
    return w;
}

SpurWindows LteTwoCarrierSpurWindows(uint32_t carrierKhz, double pccMhz, double sccMhz,
                                     const double flScale[2], const double frScale[2]) {
    SpurWindows w{};
    // For 20 and 10 MHz the sum is 30 and the half 10, so scales of 0 put the edges 45 MHz either
    // side of the first carrier.
    const double sum = pccMhz + sccMhz;
    const double half = pccMhz / 2;
    for (int i = 0; i < 2; ++i) {
        w.flKhz[i] = KhzOf(carrierKhz + 1000.0 * ((flScale[i] - 1) * sum - half - 5));
        w.frKhz[i] = KhzOf(carrierKhz + 1000.0 * ((frScale[i] + 1) * sum + half + 5));
    }
    return w;
}

SpurWindows CarrierSpurWindows(const SpurCarrier& carrier, const double flScale[2],
                               const double frScale[2], const double flOffsetMhz[2],
                               const double frOffsetMhz[2]) {
    // NR is decided first, so twoCarriers and sccMhz have no effect on it. The offsets matter to a
    // single LTE carrier alone, the scales to the other two forms.
    if (!carrier.lte) {
        return NrSpurWindows(carrier.frequencyKhz, carrier.pccMhz, flScale, frScale);
    }
    if (!carrier.twoCarriers) {
        return LteSpurWindows(carrier.frequencyKhz, flOffsetMhz, frOffsetMhz);
    }
    return LteTwoCarrierSpurWindows(carrier.frequencyKhz, carrier.pccMhz, carrier.sccMhz, flScale,
                                    frScale);
}

std::optional<double> CurrentOfSamples(const std::vector<double>& samplesMa) {
    if (samplesMa.empty()) {
        return std::nullopt;
    }
    // The empty case has to leave earlier, as there is no element to dereference. Samples of 212,
    // 208 and 215 mA give 208.
    return *std::min_element(samplesMa.begin(), samplesMa.end());
}

}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
