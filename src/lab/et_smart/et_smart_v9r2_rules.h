#pragma once
// The band list of the V9r2 ET smart characterisation and the value rules it shares with its
// tests: bands, their routes (CIDs) with their bandwidth segments and the ET data records of
// each segment; the bandwidth descriptor that names a segment's records in the phone's store
// and in the INI files; the group-delay flag word of the factory records.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_et_v9_rules.h"
#include "lab/smart/smart_char_test_case.h"
#include "platform/quor_core_mmrf_et_v9_records.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {

inline constexpr unsigned kEtDataTypes = 15;  // types 0 to 14; type 15 is never stored
// The ET data bitmaps the configuration accepts.
inline constexpr uint32_t kSmartCharGcBitmap = 0x0801;
inline constexpr uint32_t kSmartCharTempBitmap = 0x4001;
inline constexpr uint32_t kTempCompBitmap = 0x7001;
// The types of the tuning section (0, 11, 14); the others belong to the calibration section.
inline constexpr uint32_t kTuningSectionTypes = 0x4801;
inline constexpr uint32_t kCalSectionTypes = 0x37FE;
// The types the tuning-section writer writes, and those of the calibration-section writer.
inline constexpr uint32_t kTuningWrittenTypes = 0x4800;
inline constexpr uint32_t kCalWrittenTypes = 0x3000;
inline constexpr uint16_t kMostBlocks = kEtV9MostBlocks;
// The delay table of a type 11 or 14 record: i16 [sub-band 0-7][PRF 0-2][RB case 0-16].
inline constexpr size_t kDelayTableOffset = 184;
inline constexpr size_t kDelayCases = 17;
// The GC code of sub-band s and LUT l of a type 11 or 14 record lies at 1,000 + 6 s + l.
inline constexpr size_t kGcTableOffset = 1000;
inline constexpr size_t kGcLuts = 6;
inline constexpr size_t kGcSubBands = 8;

// An RF KPI test case with the FE bandwidth of the segment that carries it.
struct EtTestCase {
    SmartCharTestCase record;
    uint16_t feBw = 0;
    uint16_t feBwIdx = 0;
    std::vector<uint16_t> blankIdx;  // per power step, its blank of the database query
    // Its uplink bandwidth lies in an ET segment of its band; a case outside every segment has
    // no maximum power and no group, and is never measured.
    bool attached = false;
};

inline constexpr size_t kSegments = 5;  // bandwidth segments of a route record
inline constexpr size_t kLuts = 6;
// The search settings of one CID set of a route, its setting sections named by the CFG.
// A CID set's "<RAT> ET Lab Tool RF KPI Meas NSFT Common Settings_<setting>".
struct KpiSettings {
    uint32_t retryCount = 0;
    uint16_t testAverageCount = 1;
    uint16_t spurAverageCount = 1;
    int16_t spurExpectedPower = 0;
    uint16_t spurMixerLevelOffset = 0;
    uint16_t spurRbwKhz = 0;
    uint16_t spurVbwKhz = 0;
    uint16_t spurSweepTimeMs = 0;
    double spurFlScale[2] = {};
    double spurFrScale[2] = {};
    double spurFlOffset[6][2] = {};  // LTE channel bandwidths 1.4 to 20 MHz
    double spurFrOffset[6][2] = {};
    uint16_t desenseMeasCount = 1;
    uint16_t desenseReportPeriod = 1;  // ms
    double desenseBerCriterion = 0.03;
    uint16_t desenseDelay = 500;  // ms
    uint8_t tddCurrentMeasMode = 0;
    uint8_t tddConfig = 3;
    uint8_t tddSfConfig = 7;
    uint8_t currentMeasureCount = 1;
    uint8_t txIterationCount = 1;
    double powerTolerance[kLuts] = {};
    double eutraSpec[kLuts] = {};
    double utra1Spec[kLuts] = {};
    double utra2Spec[kLuts] = {};
    double semMarginSpec[4][kLuts] = {};
    double evmSpec[kLuts] = {};
    double currentSpec[kLuts] = {};
    double spurSpec[kLuts] = {};
    double desenseSpec[kLuts] = {};
};

struct GcSearchCidSet {
    uint16_t setNumber = 0;
    std::string settingName;
    uint32_t gcTrialNumber = 1;
    std::array<double, kLuts> gcInitial{};
    std::array<double, kLuts> gcDelta{};
    uint32_t startCalTimeoutMs = 360000;
    // Group-delay trials and steps per LUT, of the lab form and of the factory form.
    std::array<uint16_t, kLuts> gdRangeTrial{};
    std::array<uint16_t, kLuts> gdRangeStep{};
    std::array<uint16_t, kLuts> gdFactoryRangeTrial{};
    std::array<uint16_t, kLuts> gdFactoryRangeStep{};
    KpiSettings kpi;
    std::vector<EtTestCase> testCases;
};

// One bandwidth segment of a route.
struct EtTestBw {
    uint16_t feBw = 0;  // the segment's index in the route, 0 to 4; names the INI sections
    uint16_t blkNum = 0;
    uint32_t bwBoundaryKhz = 0;  // upper edge of the aggregated bandwidth
    uint32_t lowerBwKhz = 0;     // the previous segment's upper edge, 0 for the first
    float maxTxPower = 0.0f;
    uint8_t prfNumber = 0;
    EtV9BlockLists etData;  // per ET data type, one record per block (type 0 the header)
};

struct EtTestRoute {
    uint32_t route = 0;  // the CID
    std::vector<EtTestBw> bandwidths;
    std::vector<GcSearchCidSet> cidSets;
};

struct EtTestBand {
    uint16_t band = 0;
    int8_t gcSearchResult = -1;  // -1 not run, 0 failed, 1 passed
    std::vector<EtTestRoute> routes;
};

// A segment as the phone's ET store and the INI sections name it.
struct EtBwDescriptor {
    uint16_t band = 0;
    uint16_t cid = 0;
    uint16_t blkNum = 0;
    uint32_t bwBoundaryKhz = 0;
    uint32_t feBw = 0;
};

inline constexpr size_t kDelaySegments = 6;

// The group-delay records the phone receives with the candidate data, little-endian.
#pragma pack(push, 1)
struct GroupDelayNormalInitial {
    uint8_t fastSearchFlag;
    uint8_t reserved;
    int16_t fastSearchLowerBound;
    int16_t fastSearchUpperBound;
    uint16_t dlyStep[kDelaySegments];
    int16_t dlyStart[kDelaySegments];
    int16_t dlyEnd[kDelaySegments];
};
struct GroupDelayNormalFinal {
    uint16_t dlyStep[kDelaySegments];
    uint16_t dlyTrial[kDelaySegments];
};
struct GroupDelayFactory {
    uint16_t step[kDelaySegments];
    uint16_t trial[kDelaySegments];
    int16_t start[kDelaySegments];
    int16_t end[kDelaySegments];
    int16_t fastSearchLowerBound;
    int16_t fastSearchUpperBound;
    uint8_t fastSearchFlag;
    uint8_t reserved[3];
    uint32_t flagWord;
};
#pragma pack(pop)
static_assert(sizeof(GroupDelayNormalInitial) == 42, "the normal initial record is 42 bytes");
static_assert(sizeof(GroupDelayNormalFinal) == 24, "the normal final record is 24 bytes");
static_assert(sizeof(GroupDelayFactory) == 60, "the factory record is 60 bytes");

struct GroupDelaySettings {
    uint32_t initialCalTimeout = 0;  // ms
    uint32_t finalCalTimeout = 0;    // ms
    uint8_t initialPrbReduction = 0;
    uint8_t finalPrbReduction = 0;
    uint8_t initialSearchMode = 0;  // 0 range, 1 factory trial, other binary
    uint8_t finalSearchMode = 0;    // 0 range, other binary
    GroupDelayNormalInitial normalInitial{};
    GroupDelayNormalFinal normalFinal{};
    GroupDelayFactory factoryInitial{};
    GroupDelayFactory factoryFinal{};
};

struct FactoryTuningCfg {
    double eUtraTolerance = 0.0;
    double utra1Tolerance = 0.0;
    double utra2Tolerance = 0.0;
    double spurTolerance = 0.0;
    double semMarginTolerance[4] = {};
    double gcStepSpec = 0.0;
    double gcMaxSpec = 0.0;
    double gcMinSpec = 0.0;
    int32_t gcDefaultOffsetSpec = 0;
    int32_t gcOptimalOffsetSpec = 0;
};

// The band list of the phone's ET route records: of a record whose band is configured, each
// segment below both its segment count and five whose ET is on and whose route is configured
// for that segment index; a segment's lower edge is the previous segment's upper edge, used or
// not. A route with no such segment adds nothing; a band keeps the order of its first record.
std::vector<EtTestBand> BuildTestBands(
    const std::vector<MmrfEtV9RouteInfo>& routes, const std::vector<uint16_t>& bands,
    const std::array<std::vector<uint16_t>, kSegments>& segmentRoutes);

// A stored type 11 or 14 record refreshed from the phone's: everything but the tool-owned
// delay area (816 bytes at 184) and the GC table (48 bytes at 1,000), which keep the stored
// values. False, leaving the record, when either is too short to hold both areas.
bool MergeReadBackRecord(const std::vector<uint8_t>& readBack, std::vector<uint8_t>* stored);

// The GC codes the phone takes: a signed byte of 1/16 dB.
inline constexpr double kGcLeastDb = -8.0;
inline constexpr double kGcMostDb = 127.0 / 16.0;

// The segment as the shared ET record rules take it (the FE bandwidth names the sections).
EtV9BwInfo AsBwInfo(const EtBwDescriptor& descriptor);
// The 12-byte ET data header {band, CID, blkNum, 0, boundary}.
std::vector<uint8_t> EtDataHeader(const EtBwDescriptor& descriptor);

// Clears in `record` (block 1 or later of ET data type `type`) the values that only the block-0
// record carries: the 1/32 dB PA gains and thresholds of types 11 and 14, the done flags and
// PA gains of types 12 and 13.
void ClearFirstOnlyFields(unsigned type, std::vector<uint8_t>* record);

// The flag word of a factory group-delay record: stage 0 (initial) or 2 (final), the stage's
// PRB delay-case reduction flag (bit 7 when above 0) and its search mode (0 range, 1 factory
// trial, 2 binary). Any other combination gives 0.
uint32_t GroupDelayFlag(uint32_t stage, uint8_t reductionFlag, uint8_t searchMode);

// The base of the search-summary folder: the calibration result path with the extension of
// its last component cut (a dot in a folder name stays).
std::string ResultPathBase(const std::string& path);
// The file name of the calibration result path, without folder and extension.
std::string ResultFileStem(const std::string& path);

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
