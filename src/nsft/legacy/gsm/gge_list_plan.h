#pragma once
// The rules of the GSM/GPRS/EDGE list-mode test as values: a test case's settings, the repeat
// counts of a case that gives none, the cut of a port group into plans, the phone's and the
// instrument's plan of one list, and where in the phone's confirm each case's figures lie.
// None of them talks to the phone or the instrument.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/instrument_gge_list_records.h"
#include "platform/quor_core_gsm_list_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kGgeListMaxCases = 50;
inline constexpr uint8_t kGgeListGmsk = 0;
inline constexpr uint8_t kGgeListEpsk = 1;
// The bursts a BER measurement counts, shared by a case's PCLs.
inline constexpr uint32_t kGgeListBerBursts = 22;
// A plan opens with its sync and trigger entries.
inline constexpr size_t kGgeListFirstCaseEntry = 2;

struct GgeListCase {
    uint8_t band = 0;  // 1 GSM850, 2 GSM900, 3 DCS1800, 4 PCS1900
    uint16_t arfcn = 0;
    uint8_t tsc = 0;
    uint8_t pclCount = 0;
    uint8_t pcl[kGsmListMaxPcls] = {};  // kGsmListNoPcl after the last
    uint8_t repeatCount[kGsmListMaxPcls] = {};
    bool epskEnabled[kGsmListMaxPcls] = {};
    int16_t downlinkDbm = 0;
    uint8_t slotOffset = 0;
    bool repeatGiven = false;  // the section gave its own repeat counts
};

struct GgeListCommon {
    int16_t syncDbm = -50;
    uint8_t syncSlotOffset = 3;
    uint8_t triggerTsc = 5;
    uint16_t triggerPcl = 5;
    bool useRxLevel = false;
    int16_t rxLevelDbm = -85;
};

// The band of a band text: "GSM850" 1, "GSM" 2, "DCS" 3, "PCS" 4, exactly; nothing else.
std::optional<uint8_t> GgeListBandOfText(const char* text);

// The repeat counts of a case that gives none: with BER on the 22 bursts shared over the
// PCLs (the remainder on the last), else each PCL the instrument's default, cut to a byte.
std::vector<uint8_t> GgeListDefaultRepeats(size_t pclCount, bool ber, int32_t defaultCount);

// The time a case adds to the phone's wait: 10 s plus 20 ms per repeated burst.
int64_t GgeListCaseDurationMs(const GgeListCase& c);

// Test-case indexes by (instrument Tx port, Rx port), ordered by Tx port, then Rx port.
using GgeListPortGroups = std::map<std::pair<uint8_t, uint8_t>, std::vector<uint32_t>>;

// The cases of each plan of the groups, in map order: a group is cut where the band changes
// (a plan's ports and losses are those of its first case's band) and where the plan is full
// (60 entries: 58 cases, 29 when each case adds its Rx-level entry).
std::vector<std::vector<uint32_t>> GgeListPlanCases(const GgeListPortGroups& groups,
                                                    const GgeListCase* cases, bool rxLevelEntries);
size_t GgeListCasesPerPlan(bool rxLevelEntries);

// A list of the plans: its modulation, whether each case adds an Rx-level entry, and its
// cases in entry order (the Rx-level entries follow in the same order).
struct GgeListPlanShape {
    uint8_t modulation = kGgeListGmsk;
    bool rxLevelEntries = false;
    std::vector<uint32_t> cases;

    size_t EntryCount() const {
        return kGgeListFirstCaseEntry + cases.size() * (rxLevelEntries ? 2 : 1);
    }
    // The case of test-case entry e (at least 2, below EntryCount()).
    uint32_t CaseOfEntry(size_t e) const {
        return cases[(e - kGgeListFirstCaseEntry) % cases.size()];
    }
    // The entry whose Rx level is judged for the case at position c: its Rx-level entry when
    // the plan holds them.
    size_t LevelEntry(size_t c) const {
        return kGgeListFirstCaseEntry + c + (rxLevelEntries ? cases.size() : 0);
    }
};

// The phone's plan (plain form; the V5 form sets the Rx path and the sync entry's byte 7).
// In an EPSK plan a case without its own repeat counts takes the instrument's default for
// each PCL it repeats.
GsmListDutPlan BuildGgeListDutPlan(const GgeListPlanShape& shape, const GgeListCase* cases,
                                   const GgeListCommon& common, int32_t defaultRepeat);
// The V5 request of a plan for the Rx path (1 main, 2 diversity, 3 both).
GsmListDutPlan GgeListV5Request(const GsmListDutPlan& plan, uint8_t rxPath);
// The instrument's plan: one entry per phone entry, in the same order.
void BuildGgeListTesterPlan(const GsmListDutPlan& dut, const GgeListPlanShape& shape,
                            const GgeListCase* cases, GgeListTesterPlan* tester);

// One case's figures in one plan: the plan's modulation, what the phone confirmed of it and
// the instrument's step record of each PCL position.
struct GgeListCaseResult {
    bool translated = false;
    uint8_t modulation = kGgeListGmsk;
    uint16_t mainRxLevel = 0;
    uint16_t diversityRxLevel = 0;
    uint32_t berErrors = 0;
    uint16_t berCount = 0;
    uint8_t step[kGsmListMaxPcls][kGgeListStepBytes] = {};
};

// The phone's figures of every case of the plan: BER of its own entry, the levels of its
// level entry (the diversity level only from a V5 confirm). The confirm must name the plan's
// entries; the caller refuses one that does not.
void TranslateGgeListConfirm(const GgeListPlanShape& shape, const GsmListConfirm& confirm, bool v5,
                             GgeListCaseResult* results);
// The instrument's step records of every case of the plan.
void TranslateGgeListTesterResult(const GgeListPlanShape& shape, const GgeListCase* cases,
                                  const GgeListTesterResult& result, GgeListCaseResult* results);

// BER in percent of a case's counters (errors / count / 1000); no counted burst reads as
// every bit lost (100 %), never as a pass.
double GgeListBerPct(uint32_t errors, uint16_t count);

}  // namespace QUORCalibrationLibrary
