#pragma once
// The arithmetic of smart characterisation, with no phone or instrument in it: bandwidth,
// subcarrier-spacing and modulation indices, the maximum resource-block tables, the maximum
// power reductions of the LTE and NR uplink, the downlink a band pairs with, the PUSCH and
// check power formulas, the spur windows beside a carrier and the supply current of a set of
// samples. The utility and the command executor log around these; the tables live only here.

#include <cstdint>
#include <optional>
#include <vector>

namespace QUORCalibrationLibrary {
namespace smart_char {

inline constexpr int kLteBandwidths = 6;
inline constexpr int kNrBandwidths = 12;
inline constexpr int kNrScsWithRbs = 3;              // 15, 30 and 60 kHz carry RB tables
inline constexpr uint8_t kLteBandwidthFallback = 2;  // 5 MHz
inline constexpr uint8_t kNrMcsModes = 9;
inline constexpr uint8_t kLteMcsModes = 4;

// LTE: 1.4, 3, 5, 10, 15, 20 MHz within 1e-6; nullopt for any other bandwidth.
std::optional<uint8_t> LteBandwidthIndex(double mhz);
// NR: the whole MHz (truncated) among 5 to 100 without 70; nullopt otherwise.
std::optional<uint8_t> NrBandwidthIndexTruncated(double mhz);
// NR: the unconverted value within 1e-6 of one of the twelve bandwidths.
bool IsNrBandwidth(double mhz);
// 15, 30, 60, 120, 240 kHz to 0 to 4; nullopt otherwise.
std::optional<uint8_t> ScsIndex(uint16_t khz);

// 0 for an index outside the table (and for NR pairs the standard does not define).
uint16_t LteMaxRb(uint32_t bandwidthIndex);
uint16_t NrMaxRb(uint32_t scsIndex, uint32_t bandwidthIndex);

// NR keeps the MCS mode; LTE 1 -> 16, 2 -> 64, 3 -> 256, anything else 4.
uint32_t ModulationOrder(bool lte, uint8_t mcsMode);
struct RbAllocationType {
    uint32_t waveform;    // 1 CP-OFDM, 0 DFT-s-OFDM
    uint32_t modulation;  // 0 pi/2-BPSK, 1 QPSK, 2 16QAM, 3 64QAM, 4 256QAM
};
RbAllocationType AllocationTypeOf(bool lte, uint8_t mcsMode);
uint8_t MprClassIndex(bool lte, int32_t waveform, int32_t modulation);

// nullopt for a bandwidth index of 6 or more (the caller logs and takes 0 dB).
std::optional<double> LteMpr(uint8_t mcsMode, uint16_t bandwidthIndex, uint16_t rbLength);
// nullopt for an MCS mode above 8, an SCS index of 3 or more or a bandwidth index of 12 or more.
std::optional<double> NrMpr(uint8_t mcsMode, uint8_t scsIndex, uint16_t bandwidthIndex,
                            uint16_t rbLength, uint16_t rbStart, uint8_t powerClass);
// Power class 2 for bands 41, 77, 78 and 79 above 23 dBm, else 3.
uint8_t NrPowerClass(uint16_t band, double txPowerDbm);
// The same rule with the maximum RB count given (a table of other bandwidths); nullopt for an
// MCS mode above 8.
std::optional<double> NrMprOfMaxRb(uint8_t mcsMode, uint16_t maxRb, uint16_t rbLength,
                                   uint16_t rbStart, uint8_t powerClass);

// The downlink paired with an LTE uplink frequency (both 100 kHz) for a band the phone did not
// describe; nullopt for a band outside the table.
std::optional<int32_t> FallbackDownlinkOffset(uint16_t band);
// From the phone's ranges: uplink + (downlink start - uplink start) / 100, truncated toward
// zero, in 16 bits.
uint16_t DownlinkFromRanges(uint16_t uplink100Khz, uint32_t ulStartKhz, uint32_t dlStartKhz);

// Band-number rule of the duplex mode when the phone reports none.
bool IsTddBandByNumber(bool lte, uint16_t band);

// The PUSCH power and the power the instrument expects back (dBm). Below the highest gear the
// power reductions apply; at it the Pcmax offset does.
struct PowerInputs {
    bool maxPower;
    double cfgPower, mpr, wtpo, pcmax;
    uint8_t gearIndex, maxGearIndex;
};
double PuschTxPower(const PowerInputs& in);
double CheckPower(const PowerInputs& in, double adjustedTxPower);

// The PUSCH power as the phone takes it: dBm x 256, truncated toward zero.
int16_t PowerX256(double dbm);

// The spur windows beside a carrier at `carrierKhz` (kHz, truncated to unsigned).
struct SpurWindows {
    uint32_t flKhz[2];
    uint32_t frKhz[2];
};
// LTE: the offsets (MHz) of the carrier's bandwidth index.
SpurWindows LteSpurWindows(uint32_t carrierKhz, const double flOffsetMhz[2],
                           const double frOffsetMhz[2]);
// NR: scaled by the bandwidth W: FL = F + 1000((s - 1.5) W - 5), FR = F + 1000((s + 1.5) W + 5).
SpurWindows NrSpurWindows(uint32_t carrierKhz, double bandwidthMhz, const double flScale[2],
                          const double frScale[2]);
// LTE with two carriers: scaled by the sum S of both bandwidths and half the first's, B:
// FL = F + 1000((s - 1) S - B - 5), FR = F + 1000((s + 1) S + B + 5).
SpurWindows LteTwoCarrierSpurWindows(uint32_t carrierKhz, double pccMhz, double sccMhz,
                                     const double flScale[2], const double frScale[2]);

// The carrier a spur measurement sweeps beside: the first uplink carrier (kHz) and, for two LTE
// carriers, both bandwidths.
struct SpurCarrier {
    bool lte = true;
    bool twoCarriers = false;
    uint32_t frequencyKhz = 0;
    double pccMhz = 0.0;
    double sccMhz = 0.0;
};
// The windows of `carrier`: NR's scaled by its bandwidth, one LTE carrier's at the offsets of its
// channel bandwidth (`flOffsetMhz`, `frOffsetMhz`), two LTE carriers' scaled by both.
SpurWindows CarrierSpurWindows(const SpurCarrier& carrier, const double flScale[2],
                               const double frScale[2], const double flOffsetMhz[2],
                               const double frOffsetMhz[2]);

// The supply current of a measurement: the smallest sample (mA); nullopt without samples,
// since a current never measured must not pass a limit.
std::optional<double> CurrentOfSamples(const std::vector<double>& samplesMa);

}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
