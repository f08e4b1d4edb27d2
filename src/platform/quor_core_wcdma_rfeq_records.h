#pragma once
// Records of the WCDMA receive RF equaliser tuning: the IQ dump mode switch, the raw IQ capture
// the phone answers (a sample count, then up to 20,000 I/Q pairs), and the RF equaliser
// sub-band results the phone takes (row 0 of each sub-band's taps, at most 150 entries).

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr size_t kWcdmaIqDumpMaxSamples = 20000;
inline constexpr size_t kWcdmaRfEqTapCount = 7;
inline constexpr size_t kWcdmaRfEqRequestEntries = 150;

#pragma pack(push, 1)

struct WcdmaIqDumpModeRequest {
    uint16_t enable;       // 1 on, 0 off
    uint16_t antennaPath;  // 0 main, 1 diversity
};
static_assert(sizeof(WcdmaIqDumpModeRequest) == 4, "IQ dump mode request");

struct WcdmaIqSample {
    int16_t i;
    int16_t q;
};

struct WcdmaIqDumpConfirm {
    uint16_t sampleCount;
    WcdmaIqSample samples[kWcdmaIqDumpMaxSamples];
};
static_assert(sizeof(WcdmaIqDumpConfirm) == 80002, "IQ dump confirm");

struct WcdmaRfEqSubbandEntry {
    uint8_t band;
    uint8_t reserved;
    uint16_t subbandIndex;
    uint16_t maxUarfcn;
    uint8_t antennaPath;
    uint8_t enabled;
    int16_t real[kWcdmaRfEqTapCount];
    int16_t imaginary[kWcdmaRfEqTapCount];
};
static_assert(sizeof(WcdmaRfEqSubbandEntry) == 36, "RF EQ sub-band entry");
static_assert(offsetof(WcdmaRfEqSubbandEntry, real) == 8, "");
static_assert(offsetof(WcdmaRfEqSubbandEntry, imaginary) == 22, "");

struct WcdmaRfEqSubbandRequest {
    uint16_t count;
    WcdmaRfEqSubbandEntry entries[kWcdmaRfEqRequestEntries];
};
static_assert(sizeof(WcdmaRfEqSubbandRequest) == 5402, "RF EQ sub-band request");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
