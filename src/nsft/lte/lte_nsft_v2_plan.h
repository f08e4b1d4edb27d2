#pragma once
// LteNsftV2Plan: one list-mode plan of the LTE NSFT V2 test, for one measured Tx bandwidth. Test
// cases are placed one after the other into a trial copy: the phone's request (band slots of
// frequency entries, each with its Tx route entries, Rx routes and steps), the instrument's plan
// (band entries of the same frequency entries, with the figures each step asks for) and the map
// of which test case sits where. A trial that no longer fits the instrument's step and time
// limits, or that would mix FDD and TDD on an instrument that cannot, is dropped and the plan
// closes. A plain value: the plan knows nothing of the phone or the instrument.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "nsft/lte/lte_nsft_base_test_case.h"
#include "nsft/lte/lte_nsft_v2_config.h"
#include "platform/instrument_lte_nsft_list_plan_records.h"
#include "platform/quor_core_lte_nsft_trx_records.h"

namespace QUORCalibrationLibrary {

// Route changes on the instrument, by duplex kind; fixed in this generation.
inline constexpr uint8_t kLteNsftV2FddRouteGap = 5;
inline constexpr uint8_t kLteNsftV2TddRouteGap = 10;

struct LteNsftV2TxRoute {
    uint16_t route = 0;
    bool secondPath = false;  // the route is sent again on path 1
};

// What the plan reads of a test case's band: its type-1 routes and where it sits.
struct LteNsftV2BandInfo {
    std::vector<LteNsftV2TxRoute> txRoutes;
    std::vector<uint16_t> rxRoutes;
    uint16_t centreUlFrequency = 0;  // 100 kHz
    // The Rx routes are already those of the case's route group (at most eight), not the
    // band's whole table.
    bool rxRoutesOfGroup = false;
    // The single Tx (Rx) route only keeps the phone sending (the cell heard) for a step that
    // measures none: the phone is told so by the no-route word after it. A placeholder Tx sends
    // one Tx step; a placeholder Rx hears one step of 10 ms at the sync power.
    bool placeholderTx = false;
    bool placeholderRx = false;
    // When given, the power each Tx step of the list form expects, told to the phone and the
    // instrument in place of the case's configured powers.
    std::vector<float> expectedTxDbm;
};

struct LteNsftV2PlanSettings {
    LteNsftV2InstLimits limits;
    LteNsftInstrumentTiming timing;  // the timing in force (the user's over the instrument's)
    std::array<uint16_t, kLteNsftV2RxStepWidths> rxStepWidth{};
    uint8_t disableCloseLoop = 0;
    double dlSyncPowerDbm = -50.0;
    uint8_t bandwidth = 0;  // the measured Tx bandwidth code, 0-5
    // With the instrument's duplex-change byte 0 a plan still ends at its second change of
    // duplex mode (the multi-port V7 form); otherwise a plan never ends on one.
    bool secondDuplexChangeCloses = false;
    // The multi-port V7 form: each frequency entry carries its own Tx and Rx route counts (the
    // band entry's say 0xFFFF), so a band slot holds one test case's entries whatever their
    // route counts, and a slot ends only where the caller closes it.
    bool stepRouteCounts = false;
    // The multi-port V7 form of a sweep: after its start and step the phone is told the sweep's
    // step count and its two RB allocations; otherwise the check flags follow them.
    bool sweepStepCount = false;
    // The caller judges the limits once a whole slot is arranged (the multi-port V7 form): Add
    // only adds each entry to the accounting, and ExceededLimit gives the verdict.
    bool callerJudgesLimits = false;
    // The multi-port V7 estimate, when given: each route of an entry costs the phone's list-mode
    // route switch time of its duplex mode (ms), in place of the fixed route gaps and the
    // instrument's per-route step overheads.
    struct RouteSwitchMs {
        uint8_t fdd = 10;
        uint8_t tdd = 10;
    };
    std::optional<RouteSwitchMs> routeSwitchMs;
};

struct LteNsftV2MapEntry {
    uint16_t testCase = 0;  // the section number, never cut to a byte
    uint8_t bandwidth = 0;
};

// The step and time accounting of the cases placed; never wrapping.
struct LteNsftV2Accounting {
    uint64_t totalSteps = 0;
    uint64_t txSteps = 0;
    uint64_t rxSteps = 0;
    uint64_t totalTime = 0;
    uint64_t txTime = 0;
    uint64_t rxTime = 0;
};

enum class LteNsftV2Placement : uint8_t {
    kPlaced,
    kNoRoom,         // all eight band slots are taken
    kDuplexChanged,  // the instrument runs one duplex kind per plan
    kOverLimit,      // `limit` names the limit the trial exceeded
    kTxPowerTooLarge,
};

struct LteNsftV2PlaceResult {
    LteNsftV2Placement outcome = LteNsftV2Placement::kPlaced;
    const char* limit = nullptr;  // "total time", "total steps", "Tx steps" or "Rx steps"
    LteNsftV2Accounting accounting{};  // over a limit: the totals of the refused trial
    // Where the trial put the case (also when a limit or the duplex then refused it).
    uint8_t slot = 0;
    uint8_t entry = 0;
};

// The steps a test case gives one frequency entry: the list's or the sweep's count, held to
// what an entry and its result blocks have room for (8 Tx, 5 Rx).
uint8_t LteNsftV2TxStepCount(const LteNsftBaseTestCase& testCase);
uint8_t LteNsftV2RxStepCount(const LteNsftBaseTestCase& testCase);
// The downlink level of Rx step `step`: the list's, or the sweep's point from its start.
float LteNsftV2RxPower(const LteNsftBaseTestCase& testCase, uint32_t step);

class LteNsftV2Plan {
  public:
    explicit LteNsftV2Plan(const LteNsftV2PlanSettings& settings);

    // Places the test case (of Rx route group `rxRouteGroup`, each group the band's next eight
    // Rx routes) when the trial fits; otherwise the plan is left as it was.
    LteNsftV2PlaceResult Add(const LteNsftBaseTestCase& testCase, const LteNsftV2BandInfo& band,
                             uint8_t rxRouteGroup = 0);

    // The next case starts the following band slot, whatever its band (an empty plan's first
    // case starts slot 0).
    void CloseBandSlot() {
        if (!Empty()) {
            m_frequencies = kLteNsftTrxFrequencies;
        }
    }

    bool Empty() const { return m_request.bandSlotCount == 0; }
    size_t CaseCount() const { return m_cases; }
    // The first band entry whose frequency entries do not all share its first entry's MCS mode.
    std::optional<size_t> MixedMcsBand() const;
    // The headers of both records: the request's timing, the instrument's timing, route gaps,
    // sync power and bandwidth.
    void SetupCommon();
    // Marks the plan as one that measures the diversity path on its own port.
    void SetDiversity(bool diversity) { m_plan.diversity = diversity ? 1 : 0; }
    // Tells the instrument the phone's Tx steps carry the OTFC offsets.
    void SetRatCapability(bool capable) { m_plan.ratCapability = capable ? 1 : 0; }

    const LteNsftPlanDutRequest& Request() const { return m_request; }
    const LteNsftPlanInstRecord& Instrument() const { return m_plan; }
    const LteNsftV2MapEntry& MapAt(size_t slot, size_t frequency) const {
        return m_map[slot][frequency];
    }
    const LteNsftV2Accounting& Accounting() const { return m_accounting; }
    // The first limit the accounting exceeds ("total time", "total steps", "Tx steps", "Rx
    // steps"), or none.
    const char* ExceededLimit() const;

  private:
    bool Place(const LteNsftBaseTestCase& testCase, const LteNsftV2BandInfo& band,
               uint8_t rxRouteGroup);
    bool FillTxSteps(const LteNsftBaseTestCase& testCase, const LteNsftV2BandInfo& band,
                     LteNsftTrxFrequency& entry, LteNsftListFrequency& planned) const;
    const char* Account();
    const char* AccountRouteSwitches(bool fdd, uint64_t t, uint64_t r, uint64_t txSteps,
                                     uint64_t rxSteps);
    void UpdateDuplexRange(bool fdd, uint8_t slot);

    LteNsftV2PlanSettings m_settings;
    LteNsftPlanDutRequest m_request;
    LteNsftPlanInstRecord m_plan;
    std::array<std::array<LteNsftV2MapEntry, kLteNsftTrxFrequencies>, kLteNsftTrxBandSlots> m_map{};
    LteNsftV2Accounting m_accounting;
    uint8_t m_slot = 0;
    uint8_t m_frequencies = 0;
    std::optional<bool> m_fdd;
    std::optional<bool> m_lastFdd;
    uint32_t m_duplexChanges = 0;
    size_t m_cases = 0;
};

}  // namespace QUORCalibrationLibrary
