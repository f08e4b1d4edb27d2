#pragma once
// The arithmetic of the NR NSFT step checks, on values only: which limits a step is judged
// against (carrier leakage by power, OBW by bandwidth, SEM by bandwidth group, ACLR by power
// class), the modulation a step's MCS mode names, and the Rx block count and BER.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace QUORCalibrationLibrary {

// The carrier-leakage limit at a Tx power: above 10 dBm the first, 0 to 10 the second, -30 to
// below 0 the third, -40 to below -30 the fourth; below -40 dBm (or not a number) 99.0.
double GetCarrierLeakageLimit(float powerDbm, const std::array<double, 4>& limits);
// The OBW limit's position of a bandwidth (MHz): 1 for 10 ... 9 for 50, 10 to 14 for 60 to
// 100; 0 for 5 MHz and any other value.
size_t NrObwLimitIndex(uint32_t bandwidthMhz);
// The SEM limit group: 0 for 5 to 40 MHz, 1 otherwise.
size_t NrSemGroup(uint32_t bandwidthMhz);
// Where a step's ACLR limits start in the criteria: the power-class-2 set (12) only when the
// check goes by power class and the expected power is above 23.0 dBm, else the first (0).
size_t NrAclrLimitOffset(bool byPowerClass, float expectedDbm);
// The modulation of an MCS mode: the mode itself below 9, else CP-QPSK (1).
uint8_t NrStepModulation(uint8_t mcsMode);

struct NrBlockCount {
    uint32_t blocks = 0;    // the full count
    uint16_t reported = 0;  // the count as its row carries it, held at 65535
    double berPercent = 100.0;
};
// The blocks counted on a path and their error rate; 100 % when none was counted.
NrBlockCount NrBlockCountOf(uint32_t crcOk, uint32_t crcFail);
// A tone's frequency error in ppm of the downlink carrier (kHz); none for a carrier of 0.
std::optional<double> NrToneErrorPpm(int32_t errorHz, uint32_t dlFrequencyKhz);

}  // namespace QUORCalibrationLibrary
