#pragma once
// The rules of the DPD/ET functionality check, with no phone or instrument in them: the test
// plan's records and tables (channel bandwidths per bandwidth boundary, front-end bandwidth
// index), the check's own NR bandwidth and SCS indices, the RB allocation of a pattern code,
// the judgement of one RF KPI test over its repeated measurements, the decision of a frequency
// between the two LUTs and the report rows. The items run the sequence around these.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace func_check {

inline constexpr int kCbwColumns = 6;
inline constexpr uint8_t kInvalidNrBandwidth = 0xFF;
inline constexpr int kNrBandwidths = 13;  // 5 to 100 MHz with 70 MHz

struct FuncCheckCbw {
    double bandwidthMhz = 0.0;
    uint16_t cbwIdx = 0;
    std::vector<uint32_t> subbandFreqsKhz;
    std::vector<uint32_t> testCaseIdx;
};

struct FuncCheckFebw {
    uint16_t febwIdx = 0;
    uint32_t bwBoundaryKhz = 0;
    float maxTxPower = 0.0f;
    double wantedPowerOffset = 0.0;
    std::vector<FuncCheckCbw> cbws;
};

struct FuncCheckRoute {
    uint16_t compRoute = 0;
    std::vector<FuncCheckFebw> febws;
};

struct FuncCheckBand {
    uint16_t band = 0;
    std::vector<FuncCheckRoute> routes;
};

struct FuncCheckTestCase {
    uint8_t cca = 0;
    uint16_t testCaseNo = 0;
    uint16_t band = 0;
    uint16_t ulScsKhz = 15;
    double dlBandwidthMhz = 5.0;
    float dlPowerDbm = -60.0f;
    float sweepStartDbm = 10.0f;
    float sweepStopDbm = 23.0f;
    float sweepStepDb = 1.0f;
    std::vector<uint8_t> rbPatterns;
    uint8_t manualMode = 0;
    uint8_t slotFormat = 1;
    uint8_t mcsMode = 0;
    uint8_t txPowerBitMap = 0;
    uint8_t evmBitMap = 0;
    uint8_t aclrBitMap = 0;
    uint8_t semBitMap = 0;
    uint8_t spurBitMap = 0;
    uint8_t currentBitMap = 0;
};

// A report or log line formatted into 1,024 characters (a longer one is cut there).
std::string FormatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The channel bandwidths (MHz) of a CBW-table row (0: 20000 kHz boundary, 1: 60000, 2:
// 100000) and column; generation 5 has its own third row.
double CbwTableMhz(uint8_t generation, int row, int column);
// The CBW-table row and FEBW index of a bandwidth boundary; nullopt for another boundary.
struct FebwOfBoundary {
    int row;
    uint16_t febwIdx;
};
std::optional<FebwOfBoundary> FebwOf(uint16_t band, uint32_t bwBoundaryKhz);

// 5..100 MHz (truncated) with 70 MHz to 0..12; kInvalidNrBandwidth otherwise.
uint8_t NrBandwidthToIndex(double mhz);
// 15, 30, 60, 120, 240 kHz to 0..4.
std::optional<uint8_t> ScsToIndex(uint16_t khz);
// The NR maximum RB count of TS 38.101-1 Table 5.3.2-1 with 70 MHz; 0 where it has none.
uint16_t NrMaxRb13(uint8_t scsIdx, uint8_t bwIdx);

// The RB allocation of a pattern code; nullopt for indices the tables do not hold (an NR pair
// without an RB count among them).
struct RbAllocation {
    uint16_t offset = 0;
    uint16_t length = 1;
};
std::optional<RbAllocation> LteRbPattern(uint8_t bwIdx, uint8_t pattern);
std::optional<RbAllocation> NrRbPattern(uint8_t scsIdx, uint8_t bwIdx, uint8_t mcsMode,
                                        uint8_t pattern);

// The SEM segment limits (dBm) before the first test, and their update for a test: segments 1
// and 3 follow the bandwidth index; a limit the index does not name keeps its last value.
inline constexpr double kInitialSemLimits[4] = {-24.0, -10.0, -13.0, -25.0};
void SemLimits(bool lte, uint8_t bwIdx, double limits[4]);

// The limits of the judgement: the last entry of each configured list.
struct Limits {
    double powerTolerance = 0.0;
    double eutra = -30.0, utra1 = -33.0, utra2 = -36.0;
    double semMargin[4] = {};
    double evmSpec = 0.0;
    double extremeEvm = 0.0;
    double currentSpec = 0.0;
    double spurSpec = 0.0;
    double worstNoiseMargin = 0.0;
    double extremeWorstNoiseMargin = 0.0;
    double worstNoiseMarginVariation = 0.0;
    double evmVariation = 0.0;
    double bypassMeanWorstNoiseMargin = 0.0;
    double meanWorstNoiseMargin = 0.0;
    double meanEvm = 0.0;
    uint8_t variationFailNum = 0;
};

// One repeated measurement as the instrument fetched it.
struct Measurement {
    double semLeft[4] = {};
    double semRight[4] = {};
    double powerDbm = 0.0;
    double aclr[6] = {};  // E-UTRA L, R, UTRA1 L, R, UTRA2 L, R
    double evmPct = 0.0;
};

struct KpiResult {
    uint32_t testCaseIdx = 0;
    uint16_t rbOffset = 0, rbLength = 0;
    uint8_t rbPattern = 0;
    uint8_t lut = 0;  // 0 OTFC, 1 Default
    uint8_t mcsMode = 0;
    float power = 0.0f, expectedPower = 0.0f, mpr = 0.0f;
    double measuredPower = 0.0;
    double aclr[6] = {};
    double eutraMargin = 0.0, utra1Margin = 0.0, utra2Margin = 0.0;
    double semLeft[4] = {}, semRight[4] = {};
    double semMargin = 0.0;
    double spurLeft = 0.0, spurRight = 0.0, spurMargin = 0.0;
    double evm = 0.0;
    double current = 0.0;
    double meanWorstNoiseMargin = 0.0;
    double powerVariation = 0.0, worstMarginVariation = 0.0, evmVariation = 0.0;
    double marginGain = 0.0, evmGain = 0.0;
    bool pass = false;
    bool powerPass = false, aclrPass = false, semPass = false, spurPass = false, evmPass = false,
         currentPass = false, meanMarginPass = false;
    uint8_t worstMarginFails = 0, evmFails = 0;
};

// Means, variations and fail counts of the repeated measurements (none: nothing written).
void JudgeVariation(const FuncCheckTestCase& tc, bool lte, double cbwMhz, const Limits& limits,
                    const double semLimit[4], const std::vector<Measurement>& measurements,
                    KpiResult* result);
// The pass flags of power, ACLR, SEM, EVM and the mean worst noise margin; false when one of
// the tested checks fails.
bool JudgeChecks(const FuncCheckTestCase& tc, double cbwMhz, const Limits& limits,
                 const double semLimit[4], KpiResult* result);

// The decision of a frequency from its results (the first `otfcCount` of the OTFC run, then
// the Default run in the same order); fills the OTFC results' gains. nullopt when the
// Default run does not pair every OTFC result.
enum class Decision { kOtfc, kDefault, kError };
std::optional<Decision> Decide(const std::vector<FuncCheckTestCase>& testCases,
                               std::vector<KpiResult>* results, size_t otfcCount,
                               const Limits& limits);
const char* DecisionText(Decision decision);

// Where a test stands when its row is written.
struct RowPlace {
    uint16_t band = 0, compRoute = 0, febw = 0;
    double cbwMhz = 0.0;
    uint32_t freqKhz = 0;
};
std::string RfKpiHeader(const Limits& limits);
std::string RfKpiRow(const RowPlace& place, const FuncCheckTestCase& tc, uint32_t modulationOrder,
                     const KpiResult& r, const Limits& limits);
std::string DecisionRow(const RowPlace& place, Decision decision);

// The Default-section row of a CBW: "Error" when any frequency erred; else the frequencies
// decided "Default" widened by one on each side within the list; else "OTFC".
std::string DefaultRow(const RowPlace& place, const std::vector<uint32_t>& freqs, bool error,
                       int subbandStart, int subbandStop);

// The power of each sweep point: from the start, the step added in float while the power
// stays at or below the stop (a step that rounds up can leave the stop out).
std::vector<float> SweepPowers(float start, float stop, float step);

// A limit list: at least `count` numbers separated by commas; the first `count` are used.
std::optional<std::vector<double>> ParseLimitList(const std::string& text, size_t count);

}  // namespace func_check
}  // namespace QUORCalibrationLibrary
