#pragma once
// The test units of the NR list-mode test: the smallest pieces of work one instrument sequence
// tests together (routes of one test-case segment on one band and frequency pair, one test
// type, the car kits involved, the step counts and the Rx step descriptors), the sequence
// timing and permissions they are packed under, and the decomposition of test cases into
// units. The routes list mode cannot test go to per-segment traditional route sets.
//
// Everything here is a value rule: the phone's and the configuration's facts about routes
// (car kits, sync and trigger routes, frequency ranges) come in through INrListRouteFacts, so
// a test drives the rules with a table. Failures are thrown as CQuorErrorStatus with the code
// and detail; the item adds its own name, logs and rethrows. What the decomposition logs is
// kept as lines the item writes to its log.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "nsft/nr/nr_nsft_delegator_records.h"
#include "nsft/nr/nr_rx_strategy.h"
#include "platform/instrument_nr_nsft_records.h"

namespace QUORCalibrationLibrary {

// A line for the item's log: an error line or a plain one.
struct NrListLogLine {
    bool error = false;
    std::string text;
    bool warning = false;
};
using NrListLogLines = std::vector<NrListLogLine>;

// printf into a string (lines up to 1,023 characters).
std::string NrListFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

enum NrListTestType : uint32_t {
    kNrListTx = 0,
    kNrListRxm,
    kNrListRxd,
    kNrListTxRxm,
    kNrListTxRxmRxd,
    kNrListRxmRxd,
    kNrListTestTypeCount
};
// "TEST_TYPE_TX" ... "TEST_TYPE_RXM_RXD"; "" outside the enumeration.
const char* NrListTestTypeName(uint32_t type);
bool NrListHasTx(uint32_t type);
bool NrListHasRxm(uint32_t type);
bool NrListHasRxd(uint32_t type);

// A car kit as a signed byte: the phone's "none" (255) is -1, which sorts before every kit.
inline constexpr int8_t kNrListNoCarkit = -1;
// The phone's and the instrument's route slots, and the phone's Rx step slots.
inline constexpr size_t kNrListRoutesPerUnit = 8;
inline constexpr size_t kNrListRxStepsPerUnit = 5;

struct NrListModeTestUnit {
    uint8_t arranged = 0;
    uint32_t stageIndex = 0;
    uint32_t stepIndex = 0;
    uint16_t testCaseIndex = 0;
    uint16_t testCaseSegmentIndex = 0;
    uint32_t testUnitIndex = 0;
    uint16_t bandNo = 0;
    uint32_t testType = kNrListTx;
    int8_t txCarkit = kNrListNoCarkit;
    int8_t rxmCarkit = kNrListNoCarkit;
    int8_t rxdCarkit = kNrListNoCarkit;
    uint8_t duplexMode = 0;
    uint8_t bandwidth = 0;  // MHz
    uint8_t scs = 0;        // code
    uint32_t txPowerStepCount = 0;
    uint32_t rxPowerStepCount = 0;
    uint16_t routeStepCounts = 0;
    std::vector<NsftNrRxTestStepInfo> testInfoVec;
    std::vector<uint16_t> txRoutes;
    std::vector<uint16_t> rxRoutes;
};
using NrListUnits = std::vector<NrListModeTestUnit>;

// The routes of one test-case segment left to the traditional test.
struct NrTradRouteSet {
    uint16_t testCaseNo = 0;
    uint16_t segmentIndex = 0;
    std::vector<uint16_t> routes;
};
using NrTradRouteSets = std::vector<NrTradRouteSet>;
// Adds `routes` to the segment's set: a new set keeps them as given (also when empty), a
// second list makes the set's routes distinct and ascending.
void CollectTRxRouteTestByTrad(uint16_t testCaseNo, uint16_t segmentIndex,
                               const std::vector<uint16_t>& routes, NrTradRouteSets& sets);

// The sequence times (ms) the commands and the stage costs use.
struct NrListModeTiming {
    uint16_t dlSyncTime = 350;
    uint16_t txStepWidth = 20;
    uint16_t rxStepWidth = 150;
    uint16_t freqSwitchTime = 5;
    uint16_t routeSwitchTime = 20;
};
// The Tx step width and the frequency switch time are the larger of the configured value and
// the instrument's minimum; a phone with the on-the-fly calibration capability adds the
// configured offset to the Tx step width, held at 65535 ms instead of wrapping.
NrListModeTiming MakeNrListTiming(const NrNsftCommonSettings& config,
                                  const NrNsftSpecificSettings& instrument, bool otfcCapable);
// What the item assumes before the instrument is asked: no limits, every change supported
// but broadcast.
NrNsftSpecificSettings NrListDefaultInstrumentSettings();

// Each permission is the configuration's switch and the instrument's support; Tx-Rx
// combining is the configuration's alone.
struct NrListPermissions {
    bool testCaseCombine = false;
    bool changeWaveform = false;
    bool switchPort = false;
    bool rxBroadcast = false;
    bool txRxCombine = false;
};
NrListPermissions MakeNrListPermissions(const NrNsftCommonSettings& config,
                                        const NrNsftSpecificSettings& instrument);
// "Test case combine=1, Change waveform in a sequence=1, ..., TX RX combine=1".
std::string NrListPlanDescription(const NrListPermissions& permissions);

enum class NrListPort : uint8_t { kTx = 0, kRxm = 1, kRxd = 2 };

// The route facts the decomposition asks; the item answers from the car-kit agent, the
// delegator's route tables and the RF capability.
class INrListRouteFacts {
  public:
    virtual ~INrListRouteFacts() = default;
    // The route's car kit on the port; false when it has none.
    virtual bool GetCarkit(uint16_t route, NrListPort port, int8_t& carkit) const = 0;
    virtual bool IsCarkitBypassed(int8_t carkit) const = 0;
    // The Rx route that synchronises a Tx route.
    virtual bool GetTxToRxSyncRoute(uint16_t txRoute, uint16_t& rxRoute) const = 0;
    // The Tx route that triggers an Rx route.
    virtual bool FindTxTriggerRoute(uint16_t rxRoute, uint16_t& txRoute) const = 0;
    virtual bool SupportsFrequency(uint32_t frequencyKhz, uint16_t route, bool downlink) const = 0;
    virtual bool IsRxOnlyBand(uint16_t band) const = 0;
    // The route's test-path text, for error details.
    virtual std::string PathString(uint16_t route, bool rx) const = 0;
};

struct NrListDecomposeSettings {
    bool txItem = true;                 // the NR NSFT TX item flag
    bool rxItem = true;                 // the NR NSFT RX item flag
    std::vector<uint8_t> txBandwidths;  // MHz the list mode tests
    std::vector<uint8_t> rxBandwidths;
    NrListPermissions permissions;
};

using NrListCarkitGroups = std::map<int8_t, std::vector<uint16_t>>;
using NrListCarkitPairGroups = std::map<std::pair<int8_t, int8_t>, std::vector<uint16_t>>;

// Turns test cases into test units. One decomposer serves one StartTest: its units start
// empty, so a try after a failed one never places the earlier try's units again. The
// traditional route sets merge over tries and are owned by the caller.
class NrListDecomposer {
  public:
    NrListDecomposer(const INrListRouteFacts& facts, const NrListDecomposeSettings& settings,
                     NrNsftRxTestStrategy& rxStrategy, NrTradRouteSets& tradTxRouteSets,
                     NrTradRouteSets& tradRxRouteSets)
        : m_facts(facts),
          m_settings(settings),
          m_rxStrategy(rxStrategy),
          m_tradTx(tradTxRouteSets),
          m_tradRx(tradRxRouteSets) {}

    // All units of the test cases, in list order, replacing earlier ones; units built before
    // a failure stay.
    void DecomposeTestCase(const NrNsftTestCaseList& testCases);
    const NrListUnits& Units() const { return m_units; }
    NrListUnits& Units() { return m_units; }
    // What the decomposition logs, in order (also when it failed).
    const NrListLogLines& Lines() const { return m_lines; }

    bool IsTxRxCombinable(const NrNsftTestCase& testCase) const;
    // A Tx step asking for the maximum power (999) gives every Tx route its own unit.
    static bool ExistMaxTxPowerInTestCase(const NrNsftTestCase& testCase);

    // A route without a car kit is 4005 naming the route number; a bypassed kit drops it.
    NrListCarkitGroups ClassifyRouteByCarkit(const std::vector<uint16_t>& routes,
                                             NrListPort port) const;
    // Both kits bypassed drop the route; one bypassed side becomes -1.
    NrListCarkitPairGroups ClassifyRouteByCarkitPair(const std::vector<uint16_t>& routes) const;

    // A Tx unit and an Rx unit tested in one step: same car kits (unless ports switch in the
    // sequence), same waveform, the Tx unit's sync route is the Rx unit's first route and the
    // Rx unit's trigger is the Tx unit's first route.
    bool CanCombineTxRxTestUnit(const NrListModeTestUnit& tx, const NrListModeTestUnit& rx) const;
    static NrListModeTestUnit MergeTxRxTestUnit(const NrListModeTestUnit& tx,
                                                const NrListModeTestUnit& rx);
    // A Tx unit takes at most one Rx unit, so its Tx steps are measured and reported once;
    // then the uncombined Tx units, then the uncombined Rx units.
    NrListUnits CombineTxRxTestUnit(const NrListUnits& txUnits, const NrListUnits& rxUnits) const;

  private:
    void DecomposeTestCaseTx(const NrNsftTestCase& testCase);
    void DecomposeTestCaseRx(const NrNsftTestCase& testCase);
    void DecomposeTestCaseTrx(const NrNsftTestCase& testCase);
    std::vector<uint16_t> ListTxRoutes(const NrNsftTestCase& testCase);
    std::vector<uint16_t> ListRxRoutes(const NrNsftTestCase& testCase);
    std::vector<uint16_t> FilterOutAndCollectRxOnlyRoute(const NrNsftTestCase& testCase);
    NrListCarkitGroups Groups(const std::vector<uint16_t>& routes, NrListPort port) const;
    NrListCarkitPairGroups PairGroups(const std::vector<uint16_t>& routes) const;
    void CreateTestUnit(const NrNsftTestCase& testCase, const NrListCarkitGroups& groups,
                        uint32_t type, NrListUnits& out);
    void CreateBroadcastTestUnits(const NrNsftTestCase& testCase,
                                  const NrListCarkitPairGroups& groups, NrListUnits& out);
    void CreateTxTestUnit(const NrNsftTestCase& testCase, int8_t carkit,
                          const std::vector<uint16_t>& chunk, NrListUnits& out);
    // `rxmCarkit`/`rxdCarkit` are the unit's kits; `type` its test type; `broadcast` for a unit
    // of both paths' groups.
    void CreateRxTestUnit(const NrNsftTestCase& testCase, uint32_t type, int8_t rxmCarkit,
                          int8_t rxdCarkit, const std::vector<uint16_t>& chunk, NrListUnits& out,
                          bool broadcast = false);
    int8_t RequireCarkit(uint16_t route, NrListPort port) const;
    void AppendTestUnits(NrListUnits units);
    // The routes that cover the frequency, in order; the others logged as bypassed.
    std::vector<uint16_t> FilterOutPartialFrequencyRoute(uint32_t frequencyKhz,
                                                         const std::vector<uint16_t>& routes,
                                                         bool downlink);
    // The other routes of the chunk that cover the frequency, after the carrier; the others
    // logged as bypassed by `method`.
    void AppendOtherRoutes(const std::vector<uint16_t>& chunk, uint16_t carrier,
                           uint32_t frequencyKhz, bool downlink, const char* method,
                           std::vector<uint16_t>& routes);
    void Line(bool error, std::string text) { m_lines.push_back({error, std::move(text)}); }
    void Warn(std::string text) { m_lines.push_back({false, std::move(text), true}); }
    void LogGroups(const char* title, const NrListCarkitGroups& groups);
    void LogGroups(const char* title, const NrListCarkitPairGroups& groups);

    const INrListRouteFacts& m_facts;
    const NrListDecomposeSettings& m_settings;
    NrNsftRxTestStrategy& m_rxStrategy;
    NrTradRouteSets& m_tradTx;
    NrTradRouteSets& m_tradRx;
    NrListUnits m_units;
    NrListLogLines m_lines;
};

}  // namespace QUORCalibrationLibrary
