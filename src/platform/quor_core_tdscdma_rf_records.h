#pragma once
// Records of the TD-SCDMA RF: the Tx DAC record of an NV band (the content its NVRAM record is
// composed from), the Rx path-loss table the phone's write command carries and the
// instrument's set-ups of the AFC and Tx power measurements. Powers in 1/32 dB;
// byte-packed, little-endian.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kTdscdmaPaModes = 3;
inline constexpr std::size_t kTdscdmaTxPoints = 4;
inline constexpr std::size_t kTdscdmaSubbands = 15;

// Per PA mode (0 high, 1 middle, 2 low) up to four points of VGA DAC and output power (a DAC
// of 0 ends a mode's points), the sub-bands by their highest UARFCN (0 ends the list) with a
// power compensation per PA mode, the temperature compensations, the PA-mode switching
// windows and the band's maximum power with its DAC.
struct TdscdmaTxDacRecord {
    std::uint16_t vgaDac[kTdscdmaPaModes][kTdscdmaTxPoints];
    std::int16_t power[kTdscdmaPaModes][kTdscdmaTxPoints];
    std::uint16_t subbandMaxUarfcn[kTdscdmaSubbands];
    std::int16_t subbandCompensation[kTdscdmaPaModes][kTdscdmaSubbands];
    std::int16_t temperatureCompensation[kTdscdmaPaModes][8];
    std::uint16_t start1;
    std::uint16_t end1;
    std::uint16_t start2;
    std::uint16_t end2;
    std::int16_t maxPower;
    std::uint16_t maxPowerDac;
};
static_assert(sizeof(TdscdmaTxDacRecord) == 228, "Tx DAC record");

inline constexpr std::size_t kTdscdmaPathLossModes = 4;
inline constexpr std::size_t kTdscdmaPathLossModes8 = 8;

// An NV band's Rx path losses for the phone to apply, in the write command of `Modes` LNA modes:
// the sub-bands by their highest UARFCN (0 ends the list) and per LNA mode (0 high, 1 middle,
// 2 low, 3 ext, 4 to 7 ext0 to ext3) the loss of each sub-band, in 1/8 dB (or dB on phones
// without the 1/8-dB report); the temperature losses are not carried.
template <std::size_t Modes>
struct TdscdmaPathLossWriteRequestOf {
    std::uint16_t band;
    std::uint16_t nvramVersion;
    std::uint8_t reserved[4];
    std::uint16_t subbandMaxUarfcn[kTdscdmaSubbands];
    std::int16_t loss[Modes][kTdscdmaSubbands];
    std::uint8_t reservedTemperature[Modes * 16];
};
using TdscdmaPathLossWriteRequest = TdscdmaPathLossWriteRequestOf<kTdscdmaPathLossModes>;
using TdscdmaPathLoss8LevelWriteRequest = TdscdmaPathLossWriteRequestOf<kTdscdmaPathLossModes8>;
static_assert(sizeof(TdscdmaPathLossWriteRequest) == 222, "path-loss write request");
static_assert(sizeof(TdscdmaPathLoss8LevelWriteRequest) == 406, "8-level path-loss request");

// The band and NVRAM version the phone stored, and its result code (30 when written).
struct TdscdmaPathLossWriteConfirm {
    std::uint16_t band;
    std::uint16_t nvramVersion;
    std::uint16_t resultCode;
    std::uint16_t reserved;
};
static_assert(sizeof(TdscdmaPathLossWriteConfirm) == 8, "path-loss write confirm");

// The downlink power, the power the phone is to send, the value 3, the UARFCN.
struct TdscdmaAfcPreSetting {
    double downlinkPowerDbm;
    std::int32_t expectedDbm;
    std::uint32_t three;
    std::uint16_t uarfcn;
};
static_assert(sizeof(TdscdmaAfcPreSetting) == 18, "AFC pre-setting record");

struct TdscdmaApcPreSetting {
    double setting;
    std::uint32_t count;
};

// Where the Tx power measurement finds the phone and the power it expects.
struct TdscdmaApcMeasurement {
    std::uint32_t uarfcn;
    std::int32_t expectedDbm;
};

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
