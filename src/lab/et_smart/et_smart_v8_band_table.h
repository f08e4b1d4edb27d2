#pragma once
// The value types of the eighth-generation ET smart characterisation, apart from the phone:
// the band table (bands in the order the phone's ET route list first names them, each with
// its routes and their switched-on, configured bandwidth segments), the RF KPI test cases
// attached to those segments, the stage table, the transfer units of the ET data sent to the
// phone, and the log lines of a refused ET calibration start.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_et_v8_rules.h"
#include "lab/smart/smart_char_test_case.h"
#include "platform/quor_core_mmrf_et_v8_records.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

inline constexpr size_t kSegments = 5;
inline constexpr size_t kLuts = 3;
inline constexpr size_t kSubCases = 8;
// The phone's records of a segment hold at most four blocks.
inline constexpr uint16_t kMostBlocks = 4;
inline constexpr size_t kStages = 5;
inline constexpr uint32_t kStageEtm = 0;
inline constexpr uint32_t kStagePaBias = 1;
inline constexpr uint32_t kStageGc = 2;
inline constexpr uint32_t kStageInitialDelay = 3;
inline constexpr uint32_t kStageFinalDelay = 4;

// "ETM", "PA Bias", "GC", "Initial Delay", "Final Delay"; "" for another stage.
const char* StageName(uint32_t stage);
// The phone's ET calibration type of a stage (2, 3, 4, 1, 5); 0 for another stage.
uint32_t CalibrationType(uint32_t stage);

// A test case attached to a segment; the blank indices are the candidate database's.
struct TestCaseRef {
    uint16_t testCaseIndex = 0;
    std::array<uint16_t, kSubCases> blankIndex{};
};

// One bandwidth segment of a route.
struct BWInfo {
    uint16_t feBw = 0;  // the segment index, 0 to 4
    uint16_t blkNum = 0;
    uint32_t aggBwKhz = 0;    // upper boundary
    uint32_t lowerBwKhz = 0;  // the previous segment's upper boundary
    uint16_t etmCandidates = 0;
    uint16_t paCandidates = 0;
    float maxTxPower = 23.0f;  // dBm
    double tpwo = 0.0;         // dB
    std::vector<TestCaseRef> testCases;
    EtV8KindLists data;  // the segment's ET calibration records per type
};

struct EtRouteEntry {
    uint16_t routeIndex = 0;  // running number of the route within its band
    uint16_t compRoute = 0;
    std::vector<BWInfo> bws;
    std::array<double, kLuts> gcInitial{};
    std::array<double, kLuts> gcDelta{};
};

struct EtBandEntry {
    uint16_t band = 0;
    std::vector<EtRouteEntry> routes;
};

struct BandTable {
    std::vector<EtBandEntry> bands;
    // Set when a kept segment has more blocks than the phone's records hold: the walk stops.
    std::string refusal;
};

// Per route record of a configured band: the route index counts the band's records (also
// those that add nothing); a segment below both bw_segment and 5 is kept when ET is on there
// and the route is configured for that segment, its lower boundary being the previous
// segment's boundary whether or not that one was kept.
BandTable BuildBandTable(const std::vector<MmrfEtV8RouteInfo>& routes,
                         const std::vector<uint16_t>& configuredBands,
                         const std::array<std::vector<uint16_t>, kSegments>& segmentRoutes);

// The first segment of the route whose range (lower, upper] holds the bandwidth; -1 for none.
int SegmentOfBandwidth(const EtRouteEntry& route, uint32_t bandwidthKhz);

// An RF KPI test case of the CFG file.
struct EtTestCase {
    SmartCharTestCase base;  // its subCases hold the eight sub-cases
    uint16_t number = 0;     // the "%d" of its section
    uint16_t feBw = 0;       // of the last route segment it was attached to
};

// One transfer unit of ET data: whole segments, their headers and blocks.
struct TransferUnit {
    size_t firstBw = 0;
    size_t bwCount = 0;
    size_t firstBlock = 0;
    size_t blockCount = 0;
    uint32_t bytes = 0;
};

// The units of a list of segments (their block counts) for a data bitmap: a segment joins the
// unit while the unit stays within the data area, else the unit is closed and the segment
// starts the next. False, with the fault text, when one segment alone passes the data area:
// no unit could ever carry it.
bool PlanTransferUnits(const std::vector<uint16_t>& blockCounts, uint32_t bitmap,
                       std::vector<TransferUnit>* units, std::string* fault);

// The lines of a refused start: the status line, then one per error entry, at most 60.
std::vector<std::string> StartRefusalLines(const MmrfEtV8StartCnf& confirm);

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
