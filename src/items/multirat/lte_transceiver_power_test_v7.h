#pragma once
// CLteTransceiverPowerTestV7Class: the LTE transceiver output-power test. For every test case
// (band, uplink set-up, Tx paths) the phone transmits a PUSCH at each power step and reports
// its transceiver power information; the check compares it with the configured upper ranges
// and derives per path the transceiver power limits for normal, high and low temperature,
// which the write-back puts into the phone's power-limit table and the calibration-data file.
// The limit rules are value types (TransceiverLimits) tested without the bench.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/report/report_manager.h"
#include "items/base/transceiver_power_test_interface.h"
#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_power_limit_records.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

class CMmrfAdjustedTxPowerAgent;
class CMmrfCarkitMappingAgent;
class CMmrfNsftRouteAgent;

// Limits in 1/32 dB; kLimitNotSet marks a limit no step gave.
inline constexpr int16_t kLimitNotSet = 32765;

struct RouteWriteBackRecord {
    uint16_t band = 0;
    bool opMode2 = false;
    int16_t high = kLimitNotSet;
    int16_t normal = kLimitNotSet;
    int16_t low = kLimitNotSet;
};

struct TransceiverLimitSet {
    int16_t normal;
    int16_t high;
    int16_t low;
};

// The limit rules of one path: deltas in dB, powers in 1/32 dB.
struct TransceiverLimits {
    double ntDelta = 0;
    double htDelta = 0;
    double ltDelta = 0;
    // Corm and Dorn take the 1 dB of operating mode 2 off; Elva does not.
    bool lowersForOpMode2 = false;
    // The limits written back from the largest in-range transceiver power m.
    TransceiverLimitSet WriteBack(int16_t m, bool opMode2) const;
    // The limits a report row shows for one step's transceiver power.
    TransceiverLimitSet Row(int16_t raw, bool opMode2, bool elva) const;
    // The row of a test that applies the write-back's own formula under mode 2 and otherwise
    // truncates the whole sum, the normal-temperature delta included.
    TransceiverLimitSet RowOfSum(int16_t raw, bool opMode2) const;
};

// One step's report in range: the transceiver power within its upper range (dB), the maximum
// within its own, and the transceiver power not above the maximum.
bool TransceiverStepInSpec(const TpcInfoV2Cnf& record, double upperDb, double maxUpperDb);
// A step's candidate for the write-back: its transceiver power in range, else the upper range
// under the forced upper bound, else none.
std::optional<int16_t> WriteBackCandidate(const TpcInfoV2Cnf& record, double upperDb,
                                          double maxUpperDb, bool forceWrite);
// Each limit of the record takes the new value when none is set yet or the new one is larger.
void KeepLargerLimits(RouteWriteBackRecord* record, const TransceiverLimitSet& limits);
// The report rows of the transceiver power tests: a row with a value only, and a row checked
// against an upper range (true when it fails); the mark names the value written to NVRAM.
void ReportTransceiverValue(ReportManager& reports, const char* item, const char* unit,
                            double value);
bool ReportTransceiverUpper(ReportManager& reports, const char* item, double value, double upper,
                            bool mark);

struct TpcRowVerdict {
    bool transceiverFail = false;
    bool maxFail = false;
};
// A step's first six rows: temperature, target and antenna power as values, the transceiver
// power and its maximum against their upper ranges (dB).
TpcRowVerdict ReportTpcRows(ReportManager& reports, const TpcInfoV2Cnf& record, double upperDb,
                            double maxUpperDb);
// The three limitation rows (NT, HT, LT) against the upper range, each marked when it is the
// limit the record will write; which of them failed.
std::array<bool, 3> ReportLimitRows(ReportManager& reports, const TransceiverLimitSet& limits,
                                    const RouteWriteBackRecord& record, double upperDb, bool marks);

// The lines a TPC query logs: its qualified operation, the error line of an answer in the
// invalid mode (one %d), and, when set, the error line of a refused query (one %d: the result).
struct TpcFetchLines {
    const char* operation;
    const char* invalidModeLine;
    const char* refusedLine = nullptr;
};

// The phone's TPC information for a RAT code (5 LTE, 6 NR): the answer with its operating
// mode; a Corm phone without that command answers the older record, read as mode 0. A later
// generation's answer in the invalid mode 0 fails the item with 4001.
TpcInfoV2Cnf FetchTransceiverTpcInfo(ICommonInterface& item, IItemHandle& owner, uint16_t ratCode,
                                     bool corm, const TpcFetchLines& lines);

// What every transceiver power test case holds of its CFG section: the power steps, the Tx
// paths (route on Corm, verify index on Dorn and Elva) and per path position its deltas (dB)
// and upper ranges (dBm).
struct TransceiverCaseLists {
    std::vector<double> powerSteps;
    std::vector<uint16_t> paths;
    std::vector<double> ntDelta, htDelta, ltDelta, tpcHigh, maxTpcHigh;
};
// Reads a case section's lists. More than 255 steps or paths are refused (their positions
// are 8 bits wide); with the calibration-index map (Dorn, Elva) a path is a calibration index
// and one the phone lacks is refused; a per-path list shorter than the paths fails with 1002.
void ReadTransceiverCaseLists(ConfigReader& reader, const char* section, uint16_t caseIndex,
                              const std::map<uint16_t, uint16_t>* cidToVid, uint32_t handleId,
                              CQuorErrorStatus& status, TransceiverCaseLists* lists);

struct TransceiverWriteBackSettings {
    std::vector<uint8_t> bands;
    bool enabled = false;
    bool forceWrite = false;
};
// The write-back keys of a test's common section.
TransceiverWriteBackSettings ReadWriteBackSettings(ConfigReader& reader, const char* section,
                                                   uint32_t handleId, bool logEnabled);

class CMmrfAdjustedTxPowerAgent;
class CMmrfNsftRouteAgent;
// The verify index -> calibration index map of the phone's records (V8 on Dorn, V9 on Elva)
// and its reverse; 4004 when the phone cannot answer them.
void ReadVerifyIndexMaps(CMmrfAdjustedTxPowerAgent& agent, bool dorn, CQuorErrorStatus& status,
                         std::map<uint16_t, uint16_t>* vidToCid,
                         std::map<uint16_t, uint16_t>* cidToVid);
// The phone's Tx compensation routes per band, in its order, without empty entries; 4004 when
// it cannot list them.
std::vector<MmrfCompensationRouteEntry> ReadTxRouteList(CMmrfNsftRouteAgent& agent,
                                                        uint32_t handleId,
                                                        CQuorErrorStatus& status);
// The report rows go to the report file under the section and to the caller's callback, not
// to the log.
void SetUpTransceiverReports(ReportManager& reports, const std::string& section);
// The largest write-back candidate of a route's steps (none when no step gives one);
// outOfSpec hears each step out of range with the candidate it gives (none without the forced
// upper bound).
std::optional<int16_t> LargestWriteBackCandidate(
    const std::vector<const TpcInfoV2Cnf*>& steps, double upperDb, double maxUpperDb,
    bool forceWrite, const std::function<void(size_t, std::optional<int16_t>)>& outOfSpec);
// The limitation rows that failed: under the forced upper bound each takes the upper range in
// the record; otherwise the first ends the check with 4000. `where` opens each line;
// errorLines are the test's error lines of NT, HT and LT ("%s" where).
void ApplyFailedLimitRows(const std::array<bool, 3>& failed, RouteWriteBackRecord* record,
                          double upperDb, bool forceWrite, uint32_t handleId,
                          CQuorErrorStatus& status, const std::string& where,
                          const std::array<const char*, 3>& errorLines);
// The table of the paths written per band beside those the phone lists (shown by calibration
// index with the map), between two banner lines.
void LogWrittenPaths(uint32_t handleId, const char* banner,
                     const std::map<uint16_t, std::vector<uint16_t>>& writtenPaths,
                     const std::function<std::vector<uint16_t>(uint16_t band)>& queried,
                     const std::map<uint16_t, uint16_t>* vidToCid);

// A step's first six rows and their verdict (true: the step fails). A transceiver power above
// its maximum or a maximum above its range fails the step; a transceiver power above its range
// ends the check with 4000, or under the forced upper bound takes that range in the record.
// `where` opens each line, errorEnd closes the error lines.
bool JudgeTransceiverStep(ReportManager& reports, TpcInfoV2Cnf* record, double upperDb,
                          double maxUpperDb, bool forceWrite, uint32_t handleId,
                          CQuorErrorStatus& status, const std::string& where, const char* errorEnd);
// The report's route property (Corm) or the verify index's front end and SX (Dorn) or front
// end and layout group (Elva); false, with its log line, when they cannot be had.
enum class TransceiverGeneration { kCorm, kDorn, kElva, kOther };
// The generation by a RAT's numbering, whose first (Corm) number is `corm` (LTE 5, NR 1).
TransceiverGeneration TransceiverGenerationOf(uint8_t generation, uint8_t corm);
bool SetTransceiverRouteProperties(ReportManager& reports, CMmrfNsftRouteAgent& agent,
                                   TransceiverGeneration generation, uint16_t route,
                                   uint32_t handleId, const std::string& qualifiedName);
// The write-back runs when it is enabled and the phone has the TPC command with mode.
bool TransceiverWriteBackActive(IItemHandle& owner, bool enabled);
// The item's RAT, item and mode on both statuses, and its report rows routed.
void SetUpTransceiverItem(CQuorErrorStatus& error, CQuorInfoStatus& info, ReportManager& reports,
                          E_RAT_INDEX_T rat, E_MODE_INDEX_T mode, const std::string& section);

class CMultiRatMaxPaInput;
// The write-back's entries: every route whose three limits are set, under its path (the route
// itself, or by the verify-index map its calibration index: a route the map lacks is logged
// and left out), appended to the written paths of its band.
// Writes the routes' limits into the phone's power-limit table of the RAT (0 LTE, 1 NR) and
// into the calibration-data file; false, with nothing sent, when no route qualifies (an empty
// write would fail or empty the table the phone holds). A failed write is 4001 with
// failureDetail (failureLine logged first, else the status text), a failed export 4001 naming
// the file's section.
bool WriteTransceiverLimits(IItemHandle& owner, uint32_t ratSelector,
                            const std::map<uint16_t, RouteWriteBackRecord>& routes,
                            const std::map<uint16_t, uint16_t>* vidToCid, CQuorErrorStatus& status,
                            const char* failureLine, const char* failureDetail,
                            std::map<uint16_t, std::vector<uint16_t>>* writtenPaths);
void AddWriteBackLimits(CMultiRatMaxPaInput& limits,
                        const std::map<uint16_t, RouteWriteBackRecord>& routes,
                        const std::map<uint16_t, uint16_t>* vidToCid, uint32_t handleId,
                        std::map<uint16_t, std::vector<uint16_t>>* writtenPaths);

struct TransceiverPowerTestCase : TransceiverCaseLists {
    uint32_t uplinkKhz = 0;
    uint16_t band = 0;
    uint16_t caseIndex = 0;
    uint8_t resourceBlocks = 25;
    uint8_t rbOffset = 0;
    uint8_t rbLength = 1;
    uint8_t mcs = 0;
    uint8_t scs = 0;
    std::string section;
    std::map<uint16_t, std::vector<TpcInfoV2Cnf>> tpcResults;
};

class CLteTransceiverPowerTestV7Class : public ITransceiverPowerTestInterface {
  public:
    CLteTransceiverPowerTestV7Class(IItemHandle* owner, uint32_t handleId);
    ~CLteTransceiverPowerTestV7Class() override;

    const char* GetClassName() const override { return "CLteTransceiverPowerTestV7Class"; }
    void ParseTransceiverPowerTestConfig() override;
    void StartTest() override;
    void StartCheck() override;
    void WriteTestResult() override;

    const std::vector<TransceiverPowerTestCase>& TestCases() const { return m_testCases; }
    const std::map<uint16_t, RouteWriteBackRecord>& RouteWriteBack() const {
        return m_routeWriteBack;
    }

  private:
    void InitDefaultValue();
    void GetTrxRouteInfoForTxRoute();
    void ParseCommonSettings();
    void ParseTestCaseConfig();
    void ParseTestCase(const std::string& section, uint16_t caseIndex);
    size_t GetBandIndexFromBandNo(uint16_t band);
    bool IsWriteBackBand(uint16_t band) const;
    bool WriteBackActive();
    void StartTxTest();
    void StartTxTestByTestCase(TransceiverPowerTestCase& test);
    void StartTxTestByRoute(TransceiverPowerTestCase& test, uint16_t path);
    bool IsBypassTxRoute(uint16_t band, uint16_t path, uint8_t carkit);
    void StartTxTestByPowerStep(TransceiverPowerTestCase& test, uint16_t path, size_t k);
    void FillTxPuschRequest(const TransceiverPowerTestCase& test, uint16_t path,
                            ErfTxPuschV5Req* request, size_t k);
    void ExecuteDutTxCmd(const ErfTxPuschV5Req& request);
    TpcInfoV2Cnf ExecuteGetTpcInfoCmd();
    void ComputeWriteBackLimits(const TransceiverPowerTestCase& test);
    // The rows of every case; true when a step failed.
    bool StartTxCheck();
    void PrintTxTestCaseInfo(const TransceiverPowerTestCase& test);
    bool CheckTxTestCase(TransceiverPowerTestCase& test);
    bool SetTxRouteOrVerifyIndex(uint16_t path);
    bool CheckTxPowerStep(TransceiverPowerTestCase& test, uint16_t path, size_t k, size_t i);
    TransceiverLimits LimitsOf(const TransceiverPowerTestCase& test, size_t i) const;

    uint8_t m_generation = 0;
    std::vector<TransceiverPowerTestCase> m_testCases;
    std::map<uint16_t, bool> m_bands;  // band -> RX only
    std::map<uint16_t, std::vector<uint16_t>> m_txRoutes;
    std::vector<uint16_t> m_txRouteBands;
    std::vector<uint8_t> m_writeBackBands;
    bool m_writeBackEnabled = false;
    bool m_forceWrite = false;
    std::map<uint16_t, uint16_t> m_vidToCid;
    std::map<uint16_t, uint16_t> m_cidToVid;
    std::map<uint16_t, RouteWriteBackRecord> m_routeWriteBack;
    std::map<uint16_t, std::vector<uint16_t>> m_writtenPaths;
    std::unique_ptr<CMmrfNsftRouteAgent> m_routeAgent;
    std::unique_ptr<CMmrfAdjustedTxPowerAgent> m_adjustedPower;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkits;
    std::set<uint16_t> m_bypassCarkits;
};

}  // namespace QUORCalibrationLibrary
