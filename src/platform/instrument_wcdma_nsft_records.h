#pragma once
// The WCDMA non-signalling test of the instrument: the sync-test pre-setting (cell search
// level, codes, channel levels and the ILPC settings block), the test case (channel pair and
// the cable losses it compensates), the measurement setting, and the maximum-power block of a
// test case's result.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct WcdmaNsftPreSetting {
    double leading;  // 5000.0
    double cellSearchDbm;
    uint32_t tenThousand;
    uint32_t tfci;
    uint32_t uplinkScramblingCode;
    int32_t ovsf;
    uint32_t four;
    uint8_t reserved36[4];
    double cpichDb;
    double pichDb;
    double pccpchDb;
    double dpchDb;
    uint8_t ilpcSettings[248];
};

struct WcdmaNsftTestCase {
    uint32_t uplinkUarfcn;
    uint32_t downlinkUarfcn;
    double inputCableLossDb;
    double outputCableLossDb;
    double cellSearchDbm;
    uint8_t ilpcSegment;  // 0 outside the ILPC test
    uint8_t reserved33[7];
};

struct WcdmaNsftMeasureSetting {
    uint32_t minimumPower;  // 1 for the minimum-power test
    uint32_t one4;
    uint32_t one8;
    uint32_t zero12;
    double expectedDbm;
};

struct WcdmaNsftMaxPowerResult {
    double maxPowerDbm;
    uint8_t semPassed;  // non-zero: passed
    uint8_t reserved9[135];
    double semMarginDb[4];
    uint8_t reserved176[64];
    double evmPct;
    double frequencyErrorHz;
    double originOffsetDb;
    double pcdeDb;
    double aclrDb[4];  // -10, -5, +5, +10 MHz
    double obwMHz;
};
#pragma pack(pop)

static_assert(sizeof(WcdmaNsftPreSetting) == 320, "WCDMA NSFT pre-setting");
static_assert(offsetof(WcdmaNsftPreSetting, ilpcSettings) == 72, "ILPC settings block");
static_assert(sizeof(WcdmaNsftTestCase) == 40, "WCDMA NSFT test case");
static_assert(sizeof(WcdmaNsftMeasureSetting) == 24, "WCDMA NSFT measurement setting");
static_assert(sizeof(WcdmaNsftMaxPowerResult) == 312, "WCDMA NSFT maximum-power block");
static_assert(offsetof(WcdmaNsftMaxPowerResult, semMarginDb) == 144, "SEM margins");
static_assert(offsetof(WcdmaNsftMaxPowerResult, evmPct) == 240, "EVM");
static_assert(offsetof(WcdmaNsftMaxPowerResult, obwMHz) == 304, "OBW");

}  // namespace QUORCalibrationLibrary
