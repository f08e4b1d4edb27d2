#pragma once
// Records of the legacy C2K transmitter on RF chip 3, as the phone keeps them per band class:
// the eight-section PA control table (NVRAM record 2), the PA gain compensation of the
// sub-bands (record 3), the coupler loss of each PA mode (record 5) and the power detector's
// compensation of the sub-bands (record 6); and those of the Quassa transceiver: the same PA
// control table and coupler losses (records 24 and 25) and the PA gain and power-detector
// compensations per PA mode, temperature point and sub-band, for EVDO (records 26, 27) and for
// 1xRTT (records 28, 29). Packed, little-endian, reserved bytes zero.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kC2kPaSectionCount = 8;
inline constexpr std::size_t kC2kTxPaModeCount = 3;
inline constexpr std::size_t kC2kTxSubbandCount = 16;
inline constexpr unsigned int kC2kPaControlRecordType = 2;
inline constexpr unsigned int kC2kPaSubbandRecordType = 3;
inline constexpr unsigned int kC2kCouplerLossRecordType = 5;
inline constexpr unsigned int kC2kCouplerSubbandRecordType = 6;
inline constexpr unsigned int kC2kQuassaPaControlRecordType = 24;
inline constexpr unsigned int kC2kQuassaCouplerLossRecordType = 25;
inline constexpr unsigned int kC2kQuassaEvdoPaSubbandRecordType = 26;
inline constexpr unsigned int kC2kQuassaEvdoDetectorSubbandRecordType = 27;
inline constexpr unsigned int kC2kQuassa1xPaSubbandRecordType = 28;
inline constexpr unsigned int kC2kQuassa1xDetectorSubbandRecordType = 29;
inline constexpr std::size_t kC2kTxTemperatureCount = 8;
// The Quassa sub-band lists end at this channel.
inline constexpr std::uint16_t kC2kQuassaTxNoChannel = 0xFFFF;

// One PA section: its gain, nominal output power, PA mode (0 high, 1 middle, 2 low, 3 another
// letter) and PMU settings.
struct C2kPaOctLevel {
    double paGainDb;
    double prfDbm;
    std::uint16_t paMode;
    std::uint16_t vm0;
    std::uint16_t vm1;
    std::uint16_t dcdc;
};
static_assert(sizeof(C2kPaOctLevel) == 24, "a C2K PA section is 24 bytes");

struct C2kPaControlTable {
    std::uint8_t sectionCount;
    std::uint8_t reserved0[7];
    C2kPaOctLevel sections[kC2kPaSectionCount];
    double start0;
    double end0;
    double start1;
    double end1;
    std::int16_t phaseCompensation[3];
    std::uint8_t reserved1[2];
};
static_assert(sizeof(C2kPaControlTable) == 240 && offsetof(C2kPaControlTable, start0) == 200 &&
                  offsetof(C2kPaControlTable, phaseCompensation) == 232,
              "the C2K PA control table is 240 bytes");

// The sub-bands in channel order, each up to its maximum channel; 0 ends the list.
struct C2kPaSubbandTable {
    struct Subband {
        std::uint16_t maxChannel;
        std::uint8_t reserved[6];
        double compensationDb[kC2kTxPaModeCount];
    } subbands[kC2kTxSubbandCount];
};
static_assert(sizeof(C2kPaSubbandTable) == 512, "the C2K PA sub-band table is 512 bytes");

struct C2kCouplerLossTable {
    double lossDb[kC2kTxPaModeCount];
};
static_assert(sizeof(C2kCouplerLossTable) == 24, "the C2K coupler loss table is 24 bytes");

struct C2kCouplerSubbandTable {
    struct Subband {
        std::uint16_t maxChannel;
        std::uint8_t reserved[6];
        double compensationDb;
    } subbands[kC2kTxSubbandCount];
};
static_assert(sizeof(C2kCouplerSubbandTable) == 256, "the C2K coupler sub-band table is 256 bytes");

// A Quassa compensation table: the sub-bands' maximum channels (kC2kQuassaTxNoChannel ends the
// list), the temperature points (degrees Celsius) and the compensation (dB) of each PA mode,
// temperature point and sub-band.
struct C2kTempSubbandTable {
    std::uint16_t maxChannel[kC2kTxSubbandCount];
    std::int8_t temperatureC[kC2kTxTemperatureCount];
    double compensationDb[kC2kTxPaModeCount][kC2kTxTemperatureCount][kC2kTxSubbandCount];
};
static_assert(sizeof(C2kTempSubbandTable) == 3112 &&
                  offsetof(C2kTempSubbandTable, temperatureC) == 32 &&
                  offsetof(C2kTempSubbandTable, compensationDb) == 40,
              "the C2K Quassa temperature sub-band table is 3,112 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
