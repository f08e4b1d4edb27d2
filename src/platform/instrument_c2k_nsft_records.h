#pragma once
// The C2K non-signalling test of the instrument: the forward link's channel levels, the test
// case (band class, channel, the cable losses it compensates, the cell search power), the Tx
// power measurement set-up and the maximum-power result.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct C2kNsftPreSetting {
    double timeoutMs;
    double cellSearchPowerDbm;
    uint32_t frames;
    uint8_t reserved20[4];
    double pilotDb;
    double syncDb;
    double pagingDb;
    double fundamentalDb;
};

struct C2kNsftTestCase {
    uint32_t bandClass;
    uint32_t channel;
    double cableLossInputDb;   // reverse link (into the instrument)
    double cableLossOutputDb;  // forward link (out of the instrument)
    double cellSearchPowerDbm;
};

struct C2kNsftPowerSetting {
    uint32_t mode;  // 0 maximum power, 1 minimum power
    uint32_t reserved4;
    uint32_t reserved8;
    uint8_t reserved12[4];
    double expectedDbm;
};

struct C2kNsftMaxPowerResult {
    double maxPowerDbm;
    uint8_t spurFlag;  // non-zero passes
    uint8_t reserved9[7];
    double lowerAdjacentDbc;
    double upperAdjacentDbc;
    double lowerAlternateDbc;
    double upperAlternateDbc;
    double rho;
    double frequencyErrorHz;
    double timeErrorUs;
    double iqOriginOffsetDb;
    uint8_t reserved80[16];
    double evmRmsPct;
};
#pragma pack(pop)
static_assert(sizeof(C2kNsftPreSetting) == 56 && offsetof(C2kNsftPreSetting, pilotDb) == 24 &&
                  offsetof(C2kNsftPreSetting, fundamentalDb) == 48,
              "the C2K NSFT pre-setting is 56 bytes");
static_assert(sizeof(C2kNsftTestCase) == 32 && offsetof(C2kNsftTestCase, cellSearchPowerDbm) == 24,
              "the C2K NSFT test case is 32 bytes");
static_assert(sizeof(C2kNsftPowerSetting) == 24 && offsetof(C2kNsftPowerSetting, expectedDbm) == 16,
              "the C2K NSFT power setting is 24 bytes");
static_assert(sizeof(C2kNsftMaxPowerResult) == 104 &&
                  offsetof(C2kNsftMaxPowerResult, lowerAdjacentDbc) == 16 &&
                  offsetof(C2kNsftMaxPowerResult, rho) == 48 &&
                  offsetof(C2kNsftMaxPowerResult, timeErrorUs) == 64 &&
                  offsetof(C2kNsftMaxPowerResult, iqOriginOffsetDb) == 72 &&
                  offsetof(C2kNsftMaxPowerResult, evmRmsPct) == 96,
              "the C2K NSFT maximum-power result is 104 bytes");

}  // namespace QUORCalibrationLibrary
