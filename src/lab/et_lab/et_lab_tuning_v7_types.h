#pragma once
// The data model of the staged ET lab tuning: the tree of bands, compensation routes and
// bandwidth segments every stage shares, the RF KPI test cases linked into it, the ET
// calibration-data blocks and result records each segment carries (wire records: they go to
// the phone as stored), and the settings of the stages.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kEtLabSubBands = 8;
inline constexpr int kEtLabLuts = 2;
inline constexpr int kEtLabRbCases = 34;
inline constexpr int kEtLabSubCases = 8;
inline constexpr int kEtLabStages = 3;  // ETM bias, PA bias, GC
// The stages' names in their report sections and log lines.
inline constexpr const char* kEtLabStageNames[kEtLabStages] = {"ETM", "PA Bias", "GC"};
inline constexpr uint8_t kEtStageNotRun = 0xFF;

#pragma pack(push, 1)
// The ET calibration data of one block of eight sub-bands as the phone uses it.
struct EtCalDataBlock {
    uint8_t isEtPaTempCompensateOptimized;
    uint8_t paSectionNumber;
    uint16_t etModeThreshold;
    int16_t paControlPrf[2];  // 1/32 dB
    int16_t txCompPaGainPa0Temp[8];
    uint16_t algorithmControl;
    uint16_t trValue[8];
    int16_t trValueEdge[3][2];  // [value][edge]
    uint8_t reserved0[2];
    uint32_t algorithmParameter0[8];
    uint32_t algorithmParameter1[8];
    uint8_t rgLaZeroBw[8];
    uint8_t etmLdoPavcc1[2];  // tenths of a volt
    uint8_t vpaMax[2];
    uint8_t vpaMin[2];
    uint8_t vsetMax, vsetMin, vabMax, vabMin;
    uint8_t escVpaMeanTarget[2];
    uint8_t escVabTarget[2];
    int16_t groupDelay[kEtLabSubBands][kEtLabLuts][kEtLabRbCases];
    int8_t gainComp[kEtLabSubBands][kEtLabLuts];   // 1/16 dB
    int16_t detrough[kEtLabSubBands][kEtLabLuts];  // 1/32 dB
    uint8_t reserved1[2];
};

struct EtCalResultEdgePoint {
    uint32_t dpdLutEdgeDepth[2][kEtLabLuts][3][3];  // [edge][LUT][depth][item]
    int16_t trValueEdge[2];
};

// The full ET calibration result of one block, as sent back to the phone.
struct EtCalResultBlock {
    uint8_t rgLaZeroBw[kEtLabSubBands];
    int8_t gainComp[kEtLabSubBands][kEtLabLuts];
    int16_t groupDelay[kEtLabSubBands][kEtLabLuts][kEtLabRbCases];
    int16_t detrough[kEtLabSubBands][kEtLabLuts];
    uint32_t algorithmParameter0[kEtLabSubBands];
    uint32_t algorithmParameter1[kEtLabSubBands];
    int8_t pathDelay[kEtLabSubBands][kEtLabLuts][6];
    uint8_t vinVpaLut[kEtLabSubBands][kEtLabLuts][16];
    int16_t poutmax[kEtLabSubBands][kEtLabLuts];
    uint32_t dpdLutDepth[kEtLabSubBands][kEtLabLuts][3][3];
    int16_t trValue[kEtLabSubBands];
    EtCalResultEdgePoint edgePoints[3];
    struct {
        int16_t prf;
        int16_t paGain;
    } paControl[2];
    int16_t txCompPaGain[16];
    int16_t txCompPaGainPa0Temp[8];
    uint8_t txrfGainIdx[kEtLabSubBands][kEtLabLuts];
};

// The extension of the V7_3 form: the Tx compensation PA gains per ET LUT.
struct EtCalResultExtBlock {
    int16_t lutTxCompPaGain[16][kEtLabLuts];
};
#pragma pack(pop)

static_assert(sizeof(EtCalDataBlock) == kEtCalDataBlockBytes, "a data block is 1,280 bytes");
static_assert(offsetof(EtCalDataBlock, algorithmControl) == 24, "algorithm control at 24");
static_assert(offsetof(EtCalDataBlock, trValueEdge) == 42, "edges at 42");
static_assert(offsetof(EtCalDataBlock, algorithmParameter0) == 56, "parameters at 56");
static_assert(offsetof(EtCalDataBlock, rgLaZeroBw) == 120, "rg_la_zero_bw at 120");
static_assert(offsetof(EtCalDataBlock, vpaMax) == offsetof(EtCalDataBlockHead, vpaMax),
              "the tuning starts' view of the block agrees");
static_assert(offsetof(EtCalDataBlock, escVpaMeanTarget) == 138, "ESC targets at 138");
static_assert(offsetof(EtCalDataBlock, groupDelay) == offsetof(EtCalDataBlockHead, groupDelay),
              "group delays at 142");
static_assert(offsetof(EtCalDataBlock, gainComp) == kEtTuningBlockDataBytes, "GC at 1,230");
static_assert(offsetof(EtCalDataBlock, detrough) == 1246, "detrough at 1,246");
static_assert(sizeof(EtCalResultEdgePoint) == 148, "an edge point is 148 bytes");
static_assert(sizeof(EtCalResultBlock) == kEtCalResultV72Bytes, "a result block is 2,700 bytes");
static_assert(offsetof(EtCalResultBlock, groupDelay) == offsetof(EtCalResultHead, groupDelay),
              "the result head agrees");
static_assert(offsetof(EtCalResultBlock, detrough) == 1112, "detrough at 1,112");
static_assert(offsetof(EtCalResultBlock, pathDelay) == 1208, "path delays at 1,208");
static_assert(offsetof(EtCalResultBlock, vinVpaLut) == 1304, "VinVpa at 1,304");
static_assert(offsetof(EtCalResultBlock, dpdLutDepth) == 1592, "DPD depths at 1,592");
static_assert(offsetof(EtCalResultBlock, trValue) == 2168, "TR values at 2,168");
static_assert(offsetof(EtCalResultBlock, edgePoints) == 2184, "edge points at 2,184");
static_assert(offsetof(EtCalResultBlock, paControl) == 2628, "PA control at 2,628");
static_assert(offsetof(EtCalResultBlock, txCompPaGain) == 2636, "Tx compensation at 2,636");
static_assert(offsetof(EtCalResultBlock, txrfGainIdx) == 2684, "gain index at 2,684");
static_assert(sizeof(EtCalResultExtBlock) == 64, "an extension block is 64 bytes");

// One blank's test point as the tuning starts carry it, with the blank's index.
struct EtLabKpiCase {
    uint32_t blankIdx;
    EtTuningKpiCase point;
};
static_assert(sizeof(EtLabKpiCase) == 20, "a KPI case is 20 bytes");

// A bandwidth entry taking part in the candidate just started: its place in the band's tree,
// the GC codes the GC stage sent for it (1/16 dB per ET LUT) and the phone's de-trough answer
// for its blocks.
struct EtLabBwAssociation {
    uint32_t routePos = 0;
    uint32_t bwPos = 0;
    int8_t gcCode[kEtLabLuts] = {};
    EtGcBlockDetrough gcDetrough[4] = {};
};

// A reference from a bandwidth segment to an RF KPI test case; per sub-case the index of its
// blank in the candidate query's group information (filled by that query).
struct EtLabKpiCaseRef {
    uint16_t caseIndex = 0;
    uint16_t blankIdx[kEtLabSubCases] = {};
};

// One enabled ET bandwidth segment of a route.
struct EtLabBwInfo {
    uint16_t bwIdx = 0;  // segment index 0 to 3
    uint16_t blkNum = 0;
    uint32_t aggBwKhz = 0;
    uint32_t prevAggBwKhz = 0;  // the preceding segment's upper edge, 0 for the first
    uint16_t etmCandidateNum = 0;
    uint16_t paCandidateNum = 0;
    float maxTxPower = 0.0F;  // dBm
    std::vector<EtCalDataBlock> blocks;
    std::vector<EtLabKpiCaseRef> kpiCaseRefs;
    std::vector<EtCalResultBlock> results;
    std::vector<EtCalResultExtBlock> extResults;  // with the V7_3 result form only
    uint16_t delayKTrial = 0;
    uint16_t delayKStep = 0;
    uint16_t delayKCbwBitmap = 0;
    uint16_t algorithmControl = 0;
    uint32_t etCalDoneFlag = 0;
};

struct EtLabBandRouteInfo {
    uint16_t routeIdx = 0;  // the running number of the band's capability entries
    uint16_t compRoute = 0;
    std::vector<EtLabBwInfo> bwInfos;
    double gcInitial[kEtLabLuts] = {};
    double gcDelta[kEtLabLuts] = {};
};

struct EtLabBandInfo {
    uint16_t band = 0;
    double tpcWantedPOffset[4] = {};
    std::vector<EtLabBandRouteInfo> routes;
};

// One Tx power point of an RF KPI test case.
struct EtLabKpiSubCase {
    uint8_t valid = 0;
    float power[2] = {};  // dBm, carrier 0 and 1
    uint16_t rbOffset = 0;
    uint16_t rbLength[2] = {};
    uint8_t modulation = 0;
    uint8_t txPowerTest = 0, evmTest = 0, aclrTest = 0, semTest = 0, spurTest = 0, currentTest = 0,
            desenseTest = 0;
    double desenseDlPowerInitial = 0.0;
    double desenseDlPowerStep = 0.0;
    uint16_t desenseSearchCount = 0;
};

// One RF KPI test-case section.
struct EtLabKpiTestCase {
    uint8_t cca = 0;
    uint16_t testCaseNo = 0;
    uint16_t band = 0;
    uint16_t febw = 0;
    uint16_t dlScs = 0;
    uint16_t ulScs = 0;
    uint32_t dlFreq = 0;  // LTE 100 kHz, NR kHz
    uint32_t ulFreq[2] = {};
    double dlPower = 0.0;
    double dlBw = 0.0;
    double ulBw[2] = {};
    uint8_t txOption = 0;
    uint8_t slotFormat = 0;
    EtLabKpiSubCase subCases[kEtLabSubCases];
};

struct EtLabStageSettings {
    uint32_t startCalTimeoutMs = 0;
    uint16_t rbIdxStep[8] = {};
    uint16_t rbIdxTrial[8] = {};
};

struct EtLabKpiCommonSettings {
    uint16_t testAverageCount = 0;
    uint16_t spurAverageCount = 0;
    int16_t spurExpectedPower = 0;
    int16_t spurMixerLevelOffset = 0;
    uint16_t spurRbw1Khz = 0;
    uint16_t spurVbw1Khz = 0;
    double spurFlScale[2] = {};
    double spurFrScale[2] = {};
    double spurCbwFlOffset[6][2] = {};
    double spurCbwFrOffset[6][2] = {};
    uint16_t desenseMeasCount = 0;
    uint16_t desenseReportPeriod = 0;
    uint16_t desenseDelay = 0;
    double desenseBerCriterion = 0.0;
};

// The limit pairs of the RF KPI judgement, per ET LUT.
struct EtLabKpiLimits {
    double powerTolerance[2] = {};
    double eutraSpec[2] = {};
    double utra1Spec[2] = {};
    double utra2Spec[2] = {};
    double semMarginSpec[4][2] = {};
    double evmSpec[2] = {};
    double currentSpec[2] = {};
    double spurSpec[2] = {};
    double desenseSpec[2] = {};
};

struct EtLabGroupDelaySettings {
    uint32_t startCalTimeoutMs = 0;
    int16_t rbIdxStartDefault[8] = {};
    int16_t rbIdxEndDefault[8] = {};
    uint16_t initialRbIdxStep[8] = {};
    uint16_t finalRbIdxTrial[8] = {};
    uint16_t finalRbIdxStep[8] = {};
    int16_t fastSearchLowerBound = 0;
    int16_t fastSearchUpperBound = 0;
    uint8_t fastSearchFlag = 0;
};

// The stages of a band, in the order the switches are kept: initial group-delay search, pre-GC,
// ETM-bias, PA-bias, GC and final group-delay search.
enum class EtTuningStage : uint8_t {
    kInitialGroupDelay,
    kPreGc,
    kEtmBias,
    kPaBias,
    kGc,
    kFinalGroupDelay,
    kCount
};

// What the lab-tuning run hands the item of its start record: the six ET tuning switches of
// each RAT (in EtTuningStage order) and the power-supply type (0 or -1: none).
struct EtLabTuningRunSettings {
    uint8_t lteSwitches[6] = {};
    uint8_t nrSwitches[6] = {};
    int32_t psuType = -1;
};

}  // namespace QUORCalibrationLibrary
