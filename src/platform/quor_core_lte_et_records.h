#pragma once
// The LTE envelope-tracking (ET) calibrations the phone runs by itself, and the PA gain
// adjustment that may precede them: the ET mode (ETM) start request of every band with its
// per-band calibration setting read back in two look-up-table blocks; the multi-mode RF ET
// PA gain adjustment and its ET route table; and the route-based ET generations V2, V3 and
// V5 with their route entries, start requests and result records. Byte-packed,
// little-endian; every request is zero-filled before it is filled.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

inline constexpr int kLteEtSubbands = 8;

// ---- ET mode ----
inline constexpr int kLteEtmBands = 31;
inline constexpr int kLteEtmGroupDelays = 16;
inline constexpr int kLteEtmLutPoints = 32;
inline constexpr int kLteEtmPathDelays = 6;

#pragma pack(push, 1)
struct LteEtmStartRequest {
    uint16_t ratMask;
    uint16_t gainComp0[kLteEtmBands][kLteEtSubbands];
    int16_t gainComp1[kLteEtmBands][kLteEtSubbands];
    int16_t paGainAdjustment[kLteEtmBands];
    int16_t groupDelayOffset0[kLteEtmBands][kLteEtSubbands][kLteEtmGroupDelays];
    int16_t groupDelayOffset1[kLteEtmBands][kLteEtSubbands][kLteEtmGroupDelays];
    uint16_t etkStep2VpaTarget[kLteEtmBands][kLteEtSubbands];
    uint16_t etkStep2Gain[kLteEtmBands][kLteEtSubbands];
    uint16_t etkStep2Dc[kLteEtmBands][kLteEtSubbands];
    uint16_t etkFlag;
};

struct LteEtmCalSettingRequest {
    uint16_t ratMask;
    uint16_t band;  // band number
    uint16_t path;  // 0 normal, 1 HRM, 2 filter mode
};

// The look-up tables both blocks share.
struct LteEtmLutTables {
    uint16_t vinVpaLut[kLteEtSubbands][kLteEtmLutPoints];
    int16_t vinPmLut[kLteEtSubbands][kLteEtmLutPoints];
    uint16_t vinAmLut[kLteEtSubbands][kLteEtmLutPoints];
    int16_t pathDelay[kLteEtSubbands][kLteEtmPathDelays];
    int16_t poutMax[kLteEtSubbands];
    int16_t poutGainOffset[kLteEtSubbands];
    uint16_t gainCompDb[kLteEtSubbands];
    uint16_t gainCompDbDelta[kLteEtSubbands];
};
struct LteEtmLut0Block {
    LteEtmLutTables tables;
    int16_t pathDelayOffsetByTemp[kLteEtSubbands][kLteEtmPathDelays][kLteEtSubbands];
    int16_t grpDlyOfstBySubband[kLteEtSubbands][kLteEtmGroupDelays];
    int16_t paGainAdjustStep1;
    int16_t paGainFineTuneStep1[kLteEtSubbands];
    uint16_t twoLutPwrThreshold[kLteEtSubbands];
    uint8_t reserved[2];
    int32_t etCalDoneFlag;
};
struct LteEtmLut1Block {
    LteEtmLutTables tables;
    int16_t grpDlyOfstBySubband[kLteEtSubbands][kLteEtmGroupDelays];
};
struct LteEtmCalSettingConfirm {
    LteEtmLut0Block lut0;
    LteEtmLut1Block lut1;
};

// The request is a single u16 of value 16.
struct LteEtmPathDelayCheckConfirm {
    uint32_t calibrated[kLteEtmBands];  // 1: the slot's ET path-delay calibration is done
    uint16_t band[kLteEtmBands];        // band numbers, 0 for none
    uint16_t subbandFrequency[kLteEtmBands][kLteEtSubbands];  // uplink, 100 kHz; 0 for none
    uint8_t reserved[2];
};

// ---- multi-mode RF ET PA gain adjustment ----
inline constexpr int kMmrfEtRoutes = 301;

struct MmrfEtPaGainAdjustRequest {
    uint16_t ratMask;
    int16_t paSupplyVoltage;  // V x 10, cut toward zero
    int16_t targetPowerDbm;   // cut toward zero
    uint16_t reserved;
    uint32_t on;  // 1 start, 0 stop
};

// The ET route table of the PA gain adjustment (the request is the u16 RAT mask).
struct MmrfEtPathDelayCheckResultV2 {
    uint32_t band[kMmrfEtRoutes];
    uint16_t mode[kMmrfEtRoutes];  // 1: the route takes the PA gain sweep
    uint16_t route[kMmrfEtRoutes];
    uint16_t path[kMmrfEtRoutes];
    uint16_t frequency[kMmrfEtRoutes][kLteEtSubbands];  // uplink, 100 kHz; 0 for none
    uint8_t reserved[2];
};

// The extended ET route table of the path-delay search: the lists of the plain table, 522
// positions each.
inline constexpr int kMmrfEtRoutesEx = 522;
struct MmrfEtPathDelayCheckResultExV2 {
    uint32_t band[kMmrfEtRoutesEx];
    uint16_t mode[kMmrfEtRoutesEx];
    uint16_t route[kMmrfEtRoutesEx];
    uint16_t path[kMmrfEtRoutesEx];
    uint16_t frequency[kMmrfEtRoutesEx][kLteEtSubbands];
};

// One path delay the search programs into the phone.
inline constexpr uint16_t kMmrfEtPathDelaySearchRat = 48;
struct MmrfEtPathDelaySearchRequestV2 {
    uint16_t band;
    uint16_t route;
    uint16_t path;
    uint16_t rat;        // 48
    uint16_t frequency;  // sub-band centre, 100 kHz
    uint16_t rbCase;
    int16_t delay;
};

// ---- V2 ----
inline constexpr int kLteEtV2GroupDelays = 36;
inline constexpr int kLteEtV2StartEntries = 49;
inline constexpr int kLteEtV2SettingEntries = 13;
inline constexpr int kLteEtV2PathDelays = 9;

struct LteEtV2RouteEntry {
    uint16_t band;
    uint16_t route;
    uint16_t path;  // 0 ET, 1 filter, 2 CCA, 3 CCA filter
    uint16_t zero;
    uint16_t gainComp0[kLteEtSubbands];
    uint16_t gainComp1[kLteEtSubbands];
    int16_t paGainAdjustment[kLteEtSubbands];
    int16_t groupDelayOffset0[kLteEtSubbands][kLteEtV2GroupDelays];
    int16_t groupDelayOffset1[kLteEtSubbands][kLteEtV2GroupDelays];
    uint8_t reserved[50];
};
struct LteEtV2StartRequest {
    uint16_t ratMask;
    uint16_t entryCount;  // at most 49
    uint16_t calMode;
    LteEtV2RouteEntry entries[kLteEtV2StartEntries];
};

struct LteEtRoutePath {
    uint16_t route;
    uint16_t path;
};
struct LteEtV2CalSettingRequest {
    uint16_t entryCount;  // at most 13
    LteEtRoutePath entries[kLteEtV2SettingEntries];
};

struct LteEtV2TableSet {
    uint16_t vinVpaLut[kLteEtSubbands][kLteEtmLutPoints];
    int16_t vinPmLut[kLteEtSubbands][kLteEtmLutPoints];
    uint16_t vinAmLut[kLteEtSubbands][kLteEtmLutPoints];
    int16_t pathDelay[kLteEtSubbands][kLteEtV2PathDelays];
    int16_t poutMax[kLteEtSubbands];
    int16_t poutGainOffset[kLteEtSubbands];
    int16_t gainCompDb[kLteEtSubbands];
    int16_t gainCompDbDelta[kLteEtSubbands];
    int16_t groupDelayOffset[kLteEtSubbands][kLteEtV2GroupDelays];
};
struct LteEtV2Result {
    uint16_t band;
    uint16_t route;
    uint16_t path;
    LteEtV2TableSet set0;
    int16_t paGainAdjustment[kLteEtSubbands];
    int16_t paGainFineTuneStep1[kLteEtSubbands];
    uint16_t twoLutPwrThreshold[kLteEtSubbands];
    uint8_t reserved0[2];
    uint32_t etCalDoneFlag;
    LteEtV2TableSet set1;
    uint8_t reserved1[14];
    uint16_t paSupplyVoltageEt;
};
struct LteEtV2CalSettingConfirm {
    uint32_t status;  // 1 MMRF_TEST_GET_ET_OK
    uint16_t resultCount;
    uint16_t reserved;
    LteEtV2Result results[kLteEtV2SettingEntries];
};

struct LteTpcSingleToneRequestV2 {
    uint16_t band;
    uint16_t route;
    uint16_t path;
    uint8_t one;  // 1
    uint8_t reserved0;
    uint16_t frequency;  // uplink, 100 kHz
    uint16_t reserved1;
    uint32_t six;  // 6
    uint32_t reserved2;
    uint32_t two;  // 2
    uint8_t reserved3[8];
    int16_t powerQ8;  // dBm x 256
    uint8_t reserved4[6];
};

// ---- V3 ----
inline constexpr int kLteEtV3StartEntries = 93;
inline constexpr int kLteEtV3StartBands = 25;
inline constexpr int kLteEtV3ResultPairs = 40;
inline constexpr uint32_t kLteEtV3StartSuccess = 3;

struct LteEtV3RouteEntry {
    uint16_t band;
    uint16_t route;
    uint16_t path;
    int16_t gainComp0[kLteEtSubbands];
    int16_t txGainIdx[kLteEtSubbands];
    int16_t groupDelayOffset0[kLteEtSubbands][kLteEtV2GroupDelays];
    int16_t ccaPoutgain[kLteEtSubbands];
    uint16_t etkAlgorithm;
    uint16_t durationOfGainK;
    uint16_t iteNum;
    uint16_t durationDlyK;
    int16_t step2DefineCalDly[2][3];
    uint16_t step2DefineCalCbw[kLteEtSubbands];
};
struct LteEtV3StartRequest {
    uint16_t ratMask;
    uint16_t entryCount;  // at most 93
    uint16_t bands[kLteEtV3StartBands];
    uint16_t calMode;
    LteEtV3RouteEntry entries[kLteEtV3StartEntries];
};
struct LteEtV3StartConfirm {
    uint8_t reserved0[4];
    uint32_t status;  // 3 ERF_TEST_ET_CAL_START_SUCCESS
    uint16_t band;    // on failure
    uint16_t route;
    uint16_t subband;
    uint16_t reserved1;
};
struct LteEtV3ResultRequest {
    uint16_t ratMask;
    uint16_t pairCount;  // at most 40
    LteEtRoutePath pairs[kLteEtV3ResultPairs];
};
struct LteEtV3Result {
    uint16_t band;
    uint16_t route;
    uint16_t pathSelect;
    uint16_t vinVpaLut[kLteEtSubbands][16];
    int8_t vinPmLut[kLteEtSubbands][16];
    uint8_t vinAmLut[kLteEtSubbands][16];
    int16_t pathDelay[kLteEtSubbands][kLteEtV2PathDelays];
    int16_t poutMax[kLteEtSubbands];
    int16_t poutGainOffset[kLteEtSubbands];
    int16_t gainCompDb[kLteEtSubbands];
    int16_t gainComp0[kLteEtSubbands];
    int16_t groupDelayOffset0[kLteEtSubbands][kLteEtV2GroupDelays];
    int16_t txGainIdx[kLteEtSubbands];
    int16_t paGainFineTuneStep1[kLteEtSubbands];
    int16_t paGainFineTuneStep2[kLteEtSubbands][kLteEtV2PathDelays];
    uint8_t reserved[2];
    uint32_t etCalDoneFlag;
    uint32_t etCalHpueDoneFlag;
    int16_t ccaPoutgain[kLteEtSubbands];
    int16_t etkAlgorithm;
    uint16_t durationOfGainK;
    uint16_t iteNum;
    uint16_t durationDlyK;
    int16_t step2DefineCalDly[2][3];
    uint16_t step2DefineCalCbw[kLteEtSubbands];
};
struct LteEtV3ResultConfirm {
    uint8_t reserved0[4];
    uint32_t getStatus;  // 0 failure
    uint16_t resultCount;
    uint16_t reserved1;
    LteEtV3Result results[kLteEtV3ResultPairs];
};

// ---- V5 ----
inline constexpr int kLteEtV5CapabilityBands = 25;
inline constexpr int kLteEtV5BandRoutes = 6;
inline constexpr int kLteEtV5StartEntries = 74;
inline constexpr int kLteEtV5LogRoutes = 250;
inline constexpr int kLteEtV5ResultPairs = 43;
inline constexpr int kLteEtV5Luts = 3;
inline constexpr uint8_t kLteEtV5StartSuccess = 3;

struct LteEtV5BandEntry {
    uint16_t band;
    uint16_t routeCount;  // at most 6
    uint16_t routes[kLteEtV5BandRoutes];
    uint16_t calibrate[kLteEtV5BandRoutes];  // non-zero: the route is calibrated
};
struct LteEtV5RfCapability {
    uint16_t etBandCount;
    uint16_t ccaBandCount;
    LteEtV5BandEntry etBands[kLteEtV5CapabilityBands];
    LteEtV5BandEntry ccaBands[kLteEtV5CapabilityBands];
};
struct LteEtV5RouteParameters {
    uint16_t band;
    uint16_t route;
    uint16_t path;  // 0 ET, 2 CCA
    int8_t gainCompDb[kLteEtSubbands][3];
    int16_t groupDelay[kLteEtSubbands][44];
    uint8_t txrfGainIdx[kLteEtSubbands][3];
    uint8_t zero[2];
    int16_t ccaPoutgain[kLteEtSubbands];
    int16_t step2DefineCalDlySbw[3];
    int16_t step2DefineCalDlyLbw[3];
    uint16_t step2DefineCalCbw[kLteEtSubbands];
    uint32_t etkAlgorithm;
};
struct LteEtV5StartRequest {
    uint16_t ratMask;
    uint16_t zero;
    uint16_t entryCount;  // at most 74
    uint16_t lastRequest;
    uint32_t calType;
    LteEtV5RouteParameters entries[kLteEtV5StartEntries];
};
struct LteEtV5StartConfirm {
    uint8_t reserved0[2];
    uint8_t status;  // 3 success
    uint8_t reserved1;
    uint16_t band;  // on failure
    uint16_t route;
    uint16_t subband;
};

struct LteEtV5LogRoute {
    uint16_t band;
    uint16_t route;
    uint16_t path;
};
struct LteEtV5LogRequest {
    uint16_t ratMask;
    uint16_t routeCount;
    LteEtV5LogRoute routes[kLteEtV5LogRoutes];
};
struct LteEtV5LogStatus {
    uint16_t ratIndex;
    uint16_t routeCount;
    uint16_t status;  // 1 ERF_TEST_GET_ET_CAL_LOG_SUCCESS
};
struct LteEtV5VpaRow {
    int16_t targetPower;  // 1/32 dB
    uint16_t frequency;
    int16_t paGain;  // 1/32 dB
};
struct LteEtV5DpdRow {
    int16_t targetPower;  // 1/32 dB
    uint16_t frequency;
    uint32_t mse;
};
struct LteEtV5LogRecord {
    uint8_t levelCount;  // at most 2
    uint8_t reserved0;
    LteEtV5VpaRow vpa[2][kLteEtSubbands];
    uint8_t reserved1[2];
    LteEtV5DpdRow dpd[2][kLteEtSubbands];
};
struct LteEtV5LogConfirm {
    LteEtV5LogRecord records[kLteEtV5LogRoutes];
};

// The test points the phone proposes for the ET lab sweeps (the request is the u16 0x30).
inline constexpr uint16_t kLteEtV5RouteTestInfoRequest = 0x30;
inline constexpr int kLteEtV5RouteTestBands = 25;
inline constexpr int kLteEtV5RouteTestBandwidths = 10;
struct LteEtV5RouteTestInfo {
    uint16_t rbConfig[kLteEtV5RouteTestBands][2][3];  // band position, kind (0 ET, 1 CCA), entry
    uint8_t testPowerDbm[kLteEtV5RouteTestBands][2][3];
    uint16_t frequency[kLteEtV5RouteTestBands][kLteEtSubbands]
                      [kLteEtV5RouteTestBandwidths];  // uplink, 100 kHz; 0 for none
    uint16_t band[kLteEtV5RouteTestBands];
};

struct LteEtV5ResultRequest {
    uint8_t flag;
    uint8_t reserved;
    uint16_t ratMask;
    uint16_t pairCount;  // at most 43
    LteEtRoutePath pairs[kLteEtV5ResultPairs];
};
struct LteEtV5SubbandPolynomials {
    uint32_t dpdPolyHp[kLteEtV5Luts][5];
    uint32_t dpdPolyHpSrb[5];
    uint32_t dpdPolyNormal[5];
};
struct LteEtV5Result {
    uint16_t band;
    uint16_t route;
    uint16_t pathSelect;
    uint8_t reserved[2];
    uint32_t etCalDoneFlag;
    int8_t pathDelay[kLteEtSubbands][10];
    uint8_t vinVpaLut[kLteEtSubbands][kLteEtV5Luts][16];
    LteEtV5SubbandPolynomials polynomials[kLteEtSubbands];
    int16_t poutMax[kLteEtSubbands][kLteEtV5Luts];
    int16_t paGainFineTune[kLteEtSubbands][kLteEtV5Luts];
};
struct LteEtV5ResultConfirm {
    uint8_t reserved0[4];
    uint16_t resultCount;
    uint8_t getStatus;  // 1 ERF_TEST_GET_ET_OK
    uint8_t reserved1;
    LteEtV5Result results[kLteEtV5ResultPairs];
};
#pragma pack(pop)

static_assert(sizeof(LteEtmStartRequest) == 18418 &&
                  offsetof(LteEtmStartRequest, gainComp1) == 498 &&
                  offsetof(LteEtmStartRequest, paGainAdjustment) == 994 &&
                  offsetof(LteEtmStartRequest, groupDelayOffset0) == 1056 &&
                  offsetof(LteEtmStartRequest, groupDelayOffset1) == 8992 &&
                  offsetof(LteEtmStartRequest, etkStep2VpaTarget) == 16928 &&
                  offsetof(LteEtmStartRequest, etkStep2Gain) == 17424 &&
                  offsetof(LteEtmStartRequest, etkStep2Dc) == 17920 &&
                  offsetof(LteEtmStartRequest, etkFlag) == 18416,
              "the ETM start request is 18,418 bytes");
static_assert(sizeof(LteEtmCalSettingRequest) == 6, "the ETM setting request is 6 bytes");
static_assert(sizeof(LteEtmLutTables) == 1696 && sizeof(LteEtmLut0Block) == 2760 &&
                  offsetof(LteEtmLut0Block, grpDlyOfstBySubband) == 2464 &&
                  offsetof(LteEtmLut0Block, paGainAdjustStep1) == 2720 &&
                  offsetof(LteEtmLut0Block, twoLutPwrThreshold) == 2738 &&
                  offsetof(LteEtmLut0Block, etCalDoneFlag) == 2756 &&
                  sizeof(LteEtmLut1Block) == 1952 && sizeof(LteEtmCalSettingConfirm) == 4712,
              "the ETM setting confirm is 4,712 bytes");
static_assert(sizeof(LteEtmPathDelayCheckConfirm) == 684 &&
                  offsetof(LteEtmPathDelayCheckConfirm, band) == 124 &&
                  offsetof(LteEtmPathDelayCheckConfirm, subbandFrequency) == 186,
              "the ETM path-delay confirm is 684 bytes");
static_assert(sizeof(MmrfEtPaGainAdjustRequest) == 12 &&
                  offsetof(MmrfEtPaGainAdjustRequest, on) == 8,
              "the PA gain adjustment request is 12 bytes");
static_assert(sizeof(MmrfEtPathDelayCheckResultV2) == 7828 &&
                  offsetof(MmrfEtPathDelayCheckResultV2, mode) == 1204 &&
                  offsetof(MmrfEtPathDelayCheckResultV2, route) == 1806 &&
                  offsetof(MmrfEtPathDelayCheckResultV2, path) == 2408 &&
                  offsetof(MmrfEtPathDelayCheckResultV2, frequency) == 3010,
              "the ET route table is 7,828 bytes");
static_assert(sizeof(MmrfEtPathDelayCheckResultExV2) == 13572 &&
                  offsetof(MmrfEtPathDelayCheckResultExV2, route) == 3132 &&
                  offsetof(MmrfEtPathDelayCheckResultExV2, frequency) == 5220,
              "the extended ET route table is 13,572 bytes");
static_assert(sizeof(MmrfEtPathDelaySearchRequestV2) == 14 &&
                  offsetof(MmrfEtPathDelaySearchRequestV2, delay) == 12,
              "the path-delay search request is seven words");
static_assert(sizeof(LteEtV5RouteTestInfo) == 4500 &&
                  offsetof(LteEtV5RouteTestInfo, testPowerDbm) == 300 &&
                  offsetof(LteEtV5RouteTestInfo, frequency) == 450 &&
                  offsetof(LteEtV5RouteTestInfo, band) == 4450,
              "the V5 route test information is 4,500 bytes");
static_assert(sizeof(LteEtV2RouteEntry) == 1258 &&
                  offsetof(LteEtV2RouteEntry, paGainAdjustment) == 40 &&
                  offsetof(LteEtV2RouteEntry, groupDelayOffset1) == 632 &&
                  offsetof(LteEtV2RouteEntry, reserved) == 1208,
              "the V2 route entry is 1,258 bytes");
static_assert(sizeof(LteEtV2StartRequest) == 61648, "the V2 start request is 61,648 bytes");
static_assert(sizeof(LteEtV2CalSettingRequest) == 54, "the V2 setting request is 54 bytes");
static_assert(sizeof(LteEtV2Result) == 4716 && offsetof(LteEtV2Result, set0) == 6 &&
                  offsetof(LteEtV2Result, paGainAdjustment) == 2326 &&
                  offsetof(LteEtV2Result, etCalDoneFlag) == 2376 &&
                  offsetof(LteEtV2Result, set1) == 2380 &&
                  offsetof(LteEtV2Result, paSupplyVoltageEt) == 4714,
              "the V2 result is 4,716 bytes");
static_assert(sizeof(LteEtV2CalSettingConfirm) == 61316 &&
                  offsetof(LteEtV2CalSettingConfirm, results) == 8,
              "the V2 setting confirm is 61,316 bytes");
static_assert(sizeof(LteTpcSingleToneRequestV2) == 40 &&
                  offsetof(LteTpcSingleToneRequestV2, frequency) == 8 &&
                  offsetof(LteTpcSingleToneRequestV2, six) == 12 &&
                  offsetof(LteTpcSingleToneRequestV2, two) == 20 &&
                  offsetof(LteTpcSingleToneRequestV2, powerQ8) == 32,
              "the V2 single tone is 40 bytes");
static_assert(sizeof(LteEtV3RouteEntry) == 666 && offsetof(LteEtV3RouteEntry, ccaPoutgain) == 614 &&
                  offsetof(LteEtV3RouteEntry, step2DefineCalDly) == 638 &&
                  offsetof(LteEtV3RouteEntry, step2DefineCalCbw) == 650,
              "the V3 route entry is 666 bytes");
static_assert(sizeof(LteEtV3StartRequest) == 61994 &&
                  offsetof(LteEtV3StartRequest, calMode) == 54 &&
                  offsetof(LteEtV3StartRequest, entries) == 56,
              "the V3 start request is 61,994 bytes");
static_assert(sizeof(LteEtV3StartConfirm) == 16 && offsetof(LteEtV3StartConfirm, band) == 8,
              "the V3 start confirm is 16 bytes");
static_assert(sizeof(LteEtV3ResultRequest) == 164, "the V3 result request is 164 bytes");
static_assert(sizeof(LteEtV3Result) == 1540 && offsetof(LteEtV3Result, pathDelay) == 518 &&
                  offsetof(LteEtV3Result, groupDelayOffset0) == 726 &&
                  offsetof(LteEtV3Result, txGainIdx) == 1302 &&
                  offsetof(LteEtV3Result, etCalDoneFlag) == 1480 &&
                  offsetof(LteEtV3Result, ccaPoutgain) == 1488 &&
                  offsetof(LteEtV3Result, step2DefineCalCbw) == 1524,
              "the V3 result is 1,540 bytes");
static_assert(sizeof(LteEtV3ResultConfirm) == 61612 &&
                  offsetof(LteEtV3ResultConfirm, resultCount) == 8 &&
                  offsetof(LteEtV3ResultConfirm, results) == 12,
              "the V3 result confirm is 61,612 bytes");
static_assert(sizeof(LteEtV5BandEntry) == 28 && sizeof(LteEtV5RfCapability) == 1404,
              "the V5 ET RF capability is 1,404 bytes");
static_assert(sizeof(LteEtV5RouteParameters) == 808 &&
                  offsetof(LteEtV5RouteParameters, groupDelay) == 30 &&
                  offsetof(LteEtV5RouteParameters, txrfGainIdx) == 734 &&
                  offsetof(LteEtV5RouteParameters, ccaPoutgain) == 760 &&
                  offsetof(LteEtV5RouteParameters, step2DefineCalCbw) == 788 &&
                  offsetof(LteEtV5RouteParameters, etkAlgorithm) == 804,
              "the V5 route parameters are 808 bytes");
static_assert(sizeof(LteEtV5StartRequest) == 59804 && offsetof(LteEtV5StartRequest, entries) == 12,
              "the V5 start request is 59,804 bytes");
static_assert(sizeof(LteEtV5StartConfirm) == 10, "the V5 start confirm is 10 bytes");
static_assert(sizeof(LteEtV5LogRequest) == 1504 && sizeof(LteEtV5LogStatus) == 6,
              "the V5 log request is 1,504 bytes");
static_assert(sizeof(LteEtV5LogRecord) == 228 && offsetof(LteEtV5LogRecord, dpd) == 100 &&
                  sizeof(LteEtV5LogConfirm) == 57000,
              "the V5 log confirm is 57,000 bytes");
static_assert(sizeof(LteEtV5ResultRequest) == 178 && offsetof(LteEtV5ResultRequest, pairs) == 6,
              "the V5 result request is 178 bytes");
static_assert(sizeof(LteEtV5Result) == 1372 && offsetof(LteEtV5Result, pathDelay) == 12 &&
                  offsetof(LteEtV5Result, vinVpaLut) == 92 &&
                  offsetof(LteEtV5Result, polynomials) == 476 &&
                  offsetof(LteEtV5Result, poutMax) == 1276 &&
                  offsetof(LteEtV5Result, paGainFineTune) == 1324,
              "the V5 result is 1,372 bytes");
static_assert(sizeof(LteEtV5ResultConfirm) == 59004 &&
                  offsetof(LteEtV5ResultConfirm, getStatus) == 6 &&
                  offsetof(LteEtV5ResultConfirm, results) == 8,
              "the V5 result confirm is 59,004 bytes");

// The ET V5 lab path-delay search: the delay offset a route sends at one test point (no confirm).
#pragma pack(push, 1)
struct MmrfEtPathDelaySearchRequestV3 {
    uint16_t rat;  // 48
    uint16_t zero;
    uint16_t band;
    uint16_t route;
    uint16_t path;       // 0 ET, 2 CCA
    uint16_t frequency;  // uplink, 100 kHz
    uint16_t rbConfig;   // row of the lab RB configuration table
    int16_t delayOffset;
};
#pragma pack(pop)
static_assert(sizeof(MmrfEtPathDelaySearchRequestV3) == 16 &&
                  offsetof(MmrfEtPathDelaySearchRequestV3, delayOffset) == 14,
              "the V3 path-delay search request is 16 bytes");

}  // namespace QUORCalibrationLibrary
