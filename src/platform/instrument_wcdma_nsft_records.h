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

// One inner-loop power-control segment's result: the pass flag and the powers measured after
// each TPC step.
inline constexpr std::size_t kWcdmaNsftIlpcMaxPowers = 381;
struct WcdmaNsftIlpcSegment {
    uint8_t reserved0[4];
    uint8_t passed;  // non-zero: passed
    uint8_t reserved5[3];
    uint32_t powerCount;
    uint8_t reserved12[4];
    double powerDbm[kWcdmaNsftIlpcMaxPowers];
};

// The ILPC limits of the settings block (dB, signed step bounds), from byte 24.
struct WcdmaNsftIlpcLimits {
    uint8_t zero;
    uint8_t checkException;
    uint8_t reserved2[22];
    double algo1Step1Db[4];  // up upper, down upper, up lower, down lower
    double algo1Step2Db[4];
    double algo2Db[6];  // up, none, down upper; up, none, down lower
    double aggregateDb[14];
};
// The PRACH test: the open-loop parameters of the pre-setting (a leading 5000.0), the case's
// channel pair and compensated cable losses, and the fetched powers (dBm); the block's last
// value is the open-loop power error the library computes.
struct WcdmaPrachPreSetting {
    double fixed;  // 5000.0
    double uplinkInterferenceDbm;
    double primaryCpichPowerDbm;
    double constantValueDb;
    double cpichLevelOffsetDb;
};
struct WcdmaPrachTestCaseSetting {
    uint32_t uplinkUarfcn;
    uint32_t downlinkUarfcn;
    double inputCableLossDb;
    double outputCableLossDb;
};
struct WcdmaPrachResult {
    double preambleDbm;
    double preBurstDbm;
    double postBurstDbm;
    double openLoopErrorDb;
};
// The HSDPA/HSUPA test: the pre-setting (the HSPA codes and downlink levels before the R99
// sync-test pre-setting), the case (channel pair, compensated cable losses, the sub-test with
// its DPCCH/DPDCH gains and the tester's code for it) and its result. The case's callback is
// handed beside the record; its word at 44 stays 0.
struct WcdmaHspaPreSetting {
    uint32_t eight;  // 8
    uint8_t zero4[4];
    double leading;  // 5000.0
    // delta ACK, delta NACK, delta CQI, CQI feedback cycle, CQI repetition factor, OVSF 256,
    // OVSF 128, E-AGCH code, E-HICH code, first HS-PDSCH code, HS-SCCH1 code
    uint32_t codes[11];
    uint8_t zero60[4];
    // CPICH, PCCPCH, PICH, DPCH, E-AGCH, E-HICH, HS-PDSCH, HS-SCCH1 (dB)
    double levelsDb[8];
    WcdmaNsftPreSetting r99;
};
struct WcdmaHspaTestCase {
    uint32_t uplinkUarfcn;
    uint32_t downlinkUarfcn;
    double inputCableLossDb;
    double outputCableLossDb;
    uint32_t subTest;
    uint32_t betaC;
    uint32_t betaD;
    uint32_t testerCode;
    uint32_t twentyFour;  // 24
    uint32_t callbackWord;
};
using WcdmaHspaSettleCallback = void (*)();
struct WcdmaHspaResult {
    double maxPowerDbm;
    uint8_t semPassed;  // non-zero: passed
    uint8_t reserved9[7];
    double semLevelDbc[4];
    uint8_t reserved48[32];
    double semFrequencyMHz[4];
    uint8_t reserved112[32];
    double semMarginDb[4];
    uint8_t reserved176[64];
    double aclrDb[4];  // -10, -5, +5, +10 MHz
    uint8_t reserved272[8];
};
#pragma pack(pop)

static_assert(sizeof(WcdmaHspaPreSetting) == 448 && offsetof(WcdmaHspaPreSetting, codes) == 16 &&
                  offsetof(WcdmaHspaPreSetting, levelsDb) == 64 &&
                  offsetof(WcdmaHspaPreSetting, r99) == 128,
              "WCDMA HSPA pre-setting");
static_assert(sizeof(WcdmaHspaTestCase) == 48 && offsetof(WcdmaHspaTestCase, subTest) == 24 &&
                  offsetof(WcdmaHspaTestCase, callbackWord) == 44,
              "WCDMA HSPA test case");
static_assert(sizeof(WcdmaHspaResult) == 280 && offsetof(WcdmaHspaResult, semLevelDbc) == 16 &&
                  offsetof(WcdmaHspaResult, semFrequencyMHz) == 80 &&
                  offsetof(WcdmaHspaResult, semMarginDb) == 144 &&
                  offsetof(WcdmaHspaResult, aclrDb) == 240,
              "WCDMA HSPA result");

static_assert(sizeof(WcdmaPrachPreSetting) == 40, "WCDMA PRACH pre-setting");
static_assert(sizeof(WcdmaPrachTestCaseSetting) == 24, "WCDMA PRACH test-case setting");
static_assert(sizeof(WcdmaPrachResult) == 32, "WCDMA PRACH block");
static_assert(sizeof(WcdmaNsftPreSetting) == 320, "WCDMA NSFT pre-setting");
static_assert(offsetof(WcdmaNsftPreSetting, ilpcSettings) == 72, "ILPC settings block");
static_assert(sizeof(WcdmaNsftTestCase) == 40, "WCDMA NSFT test case");
static_assert(sizeof(WcdmaNsftMeasureSetting) == 24, "WCDMA NSFT measurement setting");
static_assert(sizeof(WcdmaNsftMaxPowerResult) == 312, "WCDMA NSFT maximum-power block");
static_assert(offsetof(WcdmaNsftMaxPowerResult, semMarginDb) == 144, "SEM margins");
static_assert(offsetof(WcdmaNsftMaxPowerResult, evmPct) == 240, "EVM");
static_assert(offsetof(WcdmaNsftMaxPowerResult, obwMHz) == 304, "OBW");
static_assert(sizeof(WcdmaNsftIlpcSegment) == 3064, "WCDMA NSFT ILPC segment");
static_assert(sizeof(WcdmaNsftIlpcLimits) == 248, "WCDMA NSFT ILPC settings block");
static_assert(offsetof(WcdmaNsftIlpcLimits, algo2Db) == 88, "algorithm 2 limits");
static_assert(offsetof(WcdmaNsftIlpcLimits, aggregateDb) == 136, "aggregate limits");

}  // namespace QUORCalibrationLibrary
