#pragma once
// The TD-SCDMA non-signalling test of the instrument: the pre-setting (BER mode, band
// configuration), the test case (UARFCN, the cable loss it compensates, the downlink level),
// the BER/RSCP downlink setting, the Tx measurement's limits and the 408-byte result.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct TdscdmaNsftPreSetting {
    uint8_t zero;
    uint8_t reserved1[3];
    uint32_t berMode;  // 1 or 3
    uint16_t bandConfiguration;
    uint8_t reserved10[2];
};

struct TdscdmaNsftTestCase {
    uint16_t uarfcn;
    uint8_t reserved2[6];
    double cableLossDb;
    double downlinkDbm;
};

struct TdscdmaNsftBerSetting {
    double downlinkDbm;
    uint8_t berFromTester;
    uint8_t reserved9[3];
    uint32_t count;
};

struct TdscdmaNsftTxInput {
    double minPowerLimitDbm;
    double maxPowerLimitDbm;
};

struct TdscdmaNsftResult {
    double minPowerDbm;
    double maxPowerDbm;
    double occupiedBandwidthHz;
    uint8_t semPassed;
    uint8_t reserved25[7];
    double semLevelDb[3];
    double semOffsetHz[3];
    double semMarginDb[3];
    uint8_t semRangePassed[3];
    uint8_t reserved107[5];
    double semInChannelDbm[3];
    uint8_t reserved136[8];
    double aclrDb[4];  // -1.6, +1.6, -3.2, +3.2 MHz
    uint8_t reserved176[8];
    double evmPct;
    double frequencyErrorHz;
    uint8_t reserved200[8];
    double pcdeDb;
    double lowPowerEvmPct;
    double lowPowerFrequencyErrorHz;
    uint8_t reserved232[8];
    double lowPowerPcdeDb;
    uint8_t onOffPassed;
    uint8_t reserved249[23];
    double offPowerDbm[3];
    uint8_t ilpcPassed;
    uint8_t reserved297[95];
    double phoneBerPct;
    double testerBerPct;
};
#pragma pack(pop)
static_assert(sizeof(TdscdmaNsftPreSetting) == 12 &&
                  offsetof(TdscdmaNsftPreSetting, bandConfiguration) == 8,
              "the TD-SCDMA NSFT pre-setting");
static_assert(sizeof(TdscdmaNsftTestCase) == 24 && offsetof(TdscdmaNsftTestCase, downlinkDbm) == 16,
              "the TD-SCDMA NSFT test case");
static_assert(sizeof(TdscdmaNsftBerSetting) == 16 && offsetof(TdscdmaNsftBerSetting, count) == 12,
              "the TD-SCDMA NSFT BER setting is 16 bytes");
static_assert(sizeof(TdscdmaNsftResult) == 408 && offsetof(TdscdmaNsftResult, semPassed) == 24 &&
                  offsetof(TdscdmaNsftResult, semLevelDb) == 32 &&
                  offsetof(TdscdmaNsftResult, semOffsetHz) == 56 &&
                  offsetof(TdscdmaNsftResult, semMarginDb) == 80 &&
                  offsetof(TdscdmaNsftResult, semRangePassed) == 104 &&
                  offsetof(TdscdmaNsftResult, semInChannelDbm) == 112 &&
                  offsetof(TdscdmaNsftResult, aclrDb) == 144 &&
                  offsetof(TdscdmaNsftResult, evmPct) == 184 &&
                  offsetof(TdscdmaNsftResult, frequencyErrorHz) == 192 &&
                  offsetof(TdscdmaNsftResult, pcdeDb) == 208 &&
                  offsetof(TdscdmaNsftResult, lowPowerEvmPct) == 216 &&
                  offsetof(TdscdmaNsftResult, lowPowerFrequencyErrorHz) == 224 &&
                  offsetof(TdscdmaNsftResult, lowPowerPcdeDb) == 240 &&
                  offsetof(TdscdmaNsftResult, onOffPassed) == 248 &&
                  offsetof(TdscdmaNsftResult, offPowerDbm) == 272 &&
                  offsetof(TdscdmaNsftResult, ilpcPassed) == 296 &&
                  offsetof(TdscdmaNsftResult, phoneBerPct) == 392 &&
                  offsetof(TdscdmaNsftResult, testerBerPct) == 400,
              "the TD-SCDMA NSFT result is 408 bytes");

}  // namespace QUORCalibrationLibrary
