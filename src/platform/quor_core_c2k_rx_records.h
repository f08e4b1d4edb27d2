#pragma once
// Records of the legacy C2K receiver on RF chip 3: the Rx gain table the phone keeps per band
// class and receiver (NVRAM record 7 main, 9 diversity), and one reading of the received power
// command. Packed, little-endian, reserved bytes zero.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kC2kRxSubbandCount = 16;
inline constexpr std::size_t kC2kRxLnaModeCount = 8;
inline constexpr unsigned int kC2kRxMainRecordType = 7;
inline constexpr unsigned int kC2kRxDiversityRecordType = 9;

// The sub-bands in channel order, each up to its maximum channel (the channel it is calibrated
// on); a maximum channel of 0 ends the list. The compensation of an LNA mode is what the phone
// adds to the level it reports in that mode.
struct C2kRxGainTable {
    struct Subband {
        std::uint16_t maxChannel;
        std::uint8_t reserved[6];
        double compensationDb[kC2kRxLnaModeCount];
    } subbands[kC2kRxSubbandCount];
};
static_assert(sizeof(C2kRxGainTable::Subband) == 72 &&
                  offsetof(C2kRxGainTable::Subband, compensationDb) == 8,
              "a C2K Rx gain sub-band is 72 bytes");
static_assert(sizeof(C2kRxGainTable) == 1152, "the C2K Rx gain table is 1,152 bytes");

// One reading of QUOR_C2K_Rssi_r: the main and the diversity antenna's level.
struct C2kRssiReading {
    double mainDbm;
    std::uint8_t reserved0[24];
    double diversityDbm;
    std::uint8_t reserved1[24];
};
static_assert(sizeof(C2kRssiReading) == 64 && offsetof(C2kRssiReading, diversityDbm) == 32,
              "a C2K RSSI reading is 64 bytes");

// The Rx path-loss record of the Quassa transceiver (RF chips other than 3), one per band
// class, power mode (High, Low) and path (main, diversity, SHDR): the sub-band channels
// (kC2kQuassaNoChannel ends the list), the temperature of each temperature index and the
// loss by temperature index, LNA mode and sub-band, which the phone adds to the level it
// reports.
inline constexpr std::size_t kC2kQuassaTemperatureCount = 8;
inline constexpr std::size_t kC2kQuassaPowerModeCount = 2;
inline constexpr std::size_t kC2kQuassaRxPathCount = 3;
inline constexpr std::uint16_t kC2kQuassaNoChannel = 0xFFFF;
// NVRAM record types by [path][power mode].
inline constexpr unsigned int kC2kQuassaRxRecordType[kC2kQuassaRxPathCount]
                                                    [kC2kQuassaPowerModeCount] = {
                                                        {18, 21}, {19, 22}, {20, 23}};

struct C2kQuassaRxLossRecord {
    std::uint16_t channel[kC2kRxSubbandCount];
    std::int8_t temperatureC[kC2kQuassaTemperatureCount];
    double lossDb[kC2kQuassaTemperatureCount][kC2kRxLnaModeCount][kC2kRxSubbandCount];
};
static_assert(sizeof(C2kQuassaRxLossRecord) == 8232 &&
                  offsetof(C2kQuassaRxLossRecord, temperatureC) == 32 &&
                  offsetof(C2kQuassaRxLossRecord, lossDb) == 40,
              "the Quassa C2K Rx path-loss record is 8,232 bytes");

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
