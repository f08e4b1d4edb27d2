/*
 * Plans, evaluates, checks and stores the Rx path losses of LTE or NR routes. Parsing builds one
 * path-loss record per route; the two plan makers pack route entries into rounds;
 * ArrangeCalibrationPlan turns a round into phone commands and the instrument's form; the
 * collectors sort the phone's results by route; the evaluators turn level minus RSSI into losses
 * in the records. Type-1 routes must be evaluated before the type-2 routes that copy their losses
 * from the cache. StartCheck then holds the records against the limits, and WriteCalibrationData
 * stores them.
 */
#include "items/mmrf/mmrf_agc_ca_v7_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_v7_item_reports.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfAgcCaV7Class::";
// Result bytes of one command of a round: the phone's per-round result holds 61,440.
constexpr uint32_t kScBlockCost = 1280;
// One GBG command costs as much as 9.6 SC commands, so a few GBG routes fill a round that would
// hold dozens of SC commands.
constexpr uint32_t kGbgBlockCost = 12288;
constexpr uint32_t kRoundResultBytes = 61440;
// 48 x 1280 is exactly 61,440: with a start load of 0 the count and the byte budget run out
// together, and with any greater start load the bytes run out first.
constexpr uint32_t kScBlocksPerPlan = 48;
// 4 x 12,288 is 49,152, which leaves 12,288 bytes free. For GBG commands from an empty start it is
// therefore this count that closes the plan, not the byte budget.
constexpr uint32_t kGbgBlocksPerPlan = 4;
// Bytes taken as already used when plans are made per car kit, where no Tx loads are looked at.
// 320 + 47 x 1280 = 60,480 fits, a 48th SC command would make 61,760 and does not.
constexpr uint32_t kCarkitStartLoad = 320;
// In the stored integer unit, not in dB. Checked losses from -32,766 to 32,766 are accepted, both
// ends included.
constexpr int32_t kPathLossLimit = 32766;
// Two less than the ten slots of the record, because slots 0 and 1 of the LPM half hold derived
// losses.
constexpr uint8_t kMaxLpmScSteps = 8;
constexpr uint8_t kElnaLimit = 7;  // without the gain-mode extension
// The eLNA index whose HPM and LPM losses serve as the reference when the missing LPM losses of a
// GBG route are derived.
constexpr uint8_t kGbgDerivationElna = 4;
constexpr const char kRxReportHelper[] = "CQUORCalLteFhcRxRptHelper";
const std::string kReportEndLine(115, '-');
constexpr const char kGbgHeader[] =
    "Power Step, Frequency, Path, DL Power,  RSSI_M,  RSSI_D, PathLoss_M, PathLoss_D, G_idx, "
    "g_p0_idx, g_p1_idx";

// Returns a temporary string, so a c_str() taken from it is good for the one statement in which it
// is used.
std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

using mmrf_v7_text::InDb;
using mmrf_v7_text::Printed;

// A report value in dB with three decimals; 127 dB is shown as "*".
std::string LossText(int16_t stored) {
    // Used for report rows; the log prints the plain number. The comparison is exact, so 126.996
    // still appears as a number.
    const double db = InDb(stored);
    return db == 127.0 ? std::string("*") : Printed("%.3f", db);
}

// Splits Rx plan entries into plans: a plan closes before an entry that would take its steps
// past the instrument's maximum, its result bytes past the round's budget, or its SC or GBG
// commands past what one instrument step holds. Every entry's own result bytes count in the
// plan it lands in.
class RxPlanSplitter {
  public:
    // Keeps `loads` by reference, so the caller's vector must outlive the splitter. Plans are
    // appended to `plans`, whose size also selects the next load: it has to be empty at the start.
    RxPlanSplitter(uint32_t maxRxStep, const std::vector<uint32_t>& loads, uint32_t startLoad,
                   std::vector<MmrfFhcV7RxPlan>* plans)
        : m_max(maxRxStep), m_loads(loads), m_load(startLoad), m_plans(plans) {}

    // Puts one whole entry into the current plan, or closes that plan first. `blocks` is the
    // number of phone commands the entry will need, which decides both its byte cost and its share
    // of the command limit.
    void Add(const MmrfFhcV7RxRouteEntry& entry, uint32_t blocks, bool gbg) {
        const uint32_t cost = (gbg ? kGbgBlockCost : kScBlockCost) * blocks;
        // A reference, so that the addition further down reaches the counter of the right kind.
        uint32_t& counter = gbg ? m_gbgBlocks : m_scBlocks;
        const uint32_t limit = gbg ? kGbgBlocksPerPlan : kScBlocksPerPlan;
        // Reaching a limit exactly is allowed. With a maximum of 1000 steps, entries of 600 and
        // 400 share a plan, while 600 and 401 do not. The test also runs on an empty plan, so a
        // first entry that does not fit beside the start load closes a plan without entries.
        if (m_steps + entry.stepCount > m_max || m_load + cost > kRoundResultBytes ||
            counter + blocks > limit) {
            // The fallback start load depends on the kind of entry that opens the new plan. It
            // applies once the Tx loads are used up.
            Close(gbg ? kGbgBlockCost : kScBlockCost, cost);
            // The entry that caused the close is the first of the new plan, so the counters start
            // at its own size and not at 0.
            m_steps = entry.stepCount;
            (gbg ? m_gbgBlocks : m_scBlocks) = blocks;
            (gbg ? m_scBlocks : m_gbgBlocks) = 0;
        } else {
            m_steps += entry.stepCount;
            counter += blocks;
        }
        // Also after a close: mends a plan whose closing entry's results ran past the budget.
        m_load += cost;
        // Copied into the plan. Its commandCount is still open at this point and is filled in by
        // ArrangeCalibrationPlan().
        m_current.push_back(entry);
    }
    // A new phase of entries: its block counters start from 0.
    void RestartBlocks() { m_scBlocks = m_gbgBlocks = 0; }
    // Ends the current plan, if any, with a fresh start for what follows.
    void Flush(uint32_t startLoad, bool useLoads) {
        // Unlike Close(), pushes nothing when no entry is waiting.
        if (!m_current.empty()) {
            m_plans->push_back(m_current);
            m_current.clear();
            // Read after the push, so NextLoad() already looks at the round the following entries
            // will go to.
            m_load = useLoads ? NextLoad(kGbgBlockCost) : startLoad;
        } else if (!useLoads) {
            // With Tx loads in use and nothing collected, the load is left alone: no plan was
            // pushed, so the load of the first round still applies.
            m_load = startLoad;
        }
        m_steps = 0;
        RestartBlocks();
    }
    // Has to be the last call, as the entries of the open plan are otherwise lost. The load and
    // the counters are left as they are.
    void Finish() {
        if (!m_current.empty()) {
            m_plans->push_back(m_current);
            m_current.clear();
        }
    }

  private:
    // Plan n goes out with Tx round n. With loads {500, 900} and one plan pushed, the next plan
    // starts at 900; with two pushed there is no load left and the fallback is used.
    uint32_t NextLoad(uint32_t fallback) const {
        const size_t n = m_plans->size();
        return n < m_loads.size() ? m_loads[n] : fallback;
    }
    void Close(uint32_t firstFallback, uint32_t cost) {
        // Pushed even when empty, so that the plans keep their pairing with the Tx rounds by
        // index.
        m_plans->push_back(m_current);
        m_current.clear();
        m_load = NextLoad(firstFallback);
        // A Tx round whose own result leaves no room gets an Rx part without entries. The
        // Tx loads are finite, and past them the fallback always leaves room.
        while (m_load + cost > kRoundResultBytes) {
            // m_current was cleared above, so this adds a plan without entries for the full Tx
            // round and moves on to the next load.
            m_plans->push_back(m_current);
            m_load = NextLoad(kScBlockCost);
        }
    }

    uint32_t m_max;
    // Not owned; see the constructor for how long it must live.
    const std::vector<uint32_t>& m_loads;
    // Result bytes the open plan has used so far, the Tx part of its round included.
    uint32_t m_load;
    std::vector<MmrfFhcV7RxPlan>* m_plans;
    MmrfFhcV7RxPlan m_current;
    // Instrument steps of the open plan. It goes on across RestartBlocks(), while the two block
    // counters do not.
    uint32_t m_steps = 0;
    uint32_t m_scBlocks = 0;
    uint32_t m_gbgBlocks = 0;
};

// The phone commands of one Rx entry, one per 16 of the route's DL frequencies, with the
// levels of every step of both power modes (0 past the counts); how many were made.
template <typename Entry, typename Level, typename Extra>
uint8_t AppendRxCommands(const RxRoutePathLossRecord& record, uint16_t band, uint8_t hpm,
                         uint8_t lpm, Level&& level, std::vector<Entry>* entries, Extra&& extra) {
    // Taken from the entry type, so the same code fills the shorter level arrays of an SC command
    // and the longer ones of a GBG command. sizeof looks at the member's type without an object.
    constexpr size_t kLevels = sizeof(Entry::hpmDlPower) / sizeof(int16_t);
    const size_t n = record.FrequencyCount();
    uint8_t commands = 0;
    // Walks the frequencies in groups of 16: 40 frequencies give commands of 16, 16 and 8. A route
    // without frequencies gives none, and 0 is returned.
    for (size_t first = 0; first < n; first += kMmrfRxBlockFrequencies) {
        // Zeroed, so the frequency places behind a short last group stay 0.
        Entry entry{};
        entry.band = band;
        entry.compensationRoute = record.route;
        entry.frequencyCount =
            static_cast<uint16_t>(std::min<size_t>(n - first, kMmrfRxBlockFrequencies));
        entry.hpmStepCount = hpm;
        entry.lpmStepCount = lpm;
        std::copy_n(record.dlFrequencyKhz + first, entry.frequencyCount, entry.dlFrequencyKhz);
        std::copy_n(record.temperatureOffset, kMmrfRxTemperatureOffsets, entry.temperatureOffset);
        // Writes the whole arrays. `level` is asked for the steps that exist and not beyond them,
        // since an index past the count has no gain step behind it.
        for (size_t k = 0; k < kLevels; ++k) {
            entry.hpmDlPower[k] = k < hpm ? level(RX_POWER_MODE_HPM, k) : 0;
            entry.lpmDlPower[k] = k < lpm ? level(RX_POWER_MODE_LPM, k) : 0;
        }
        // Lets the caller set fields that one entry type has and the other lacks: the SC command
        // needs its path, the GBG command needs nothing more.
        extra(entry);
        entries->push_back(entry);
        ++commands;
    }
    return commands;
}

// Division rounded up: 0 gives 0, 16 gives 1, 17 gives 2 and 40 gives 3. It must agree with the
// loop in AppendRxCommands(), because the splitter reserves room for as many commands as that loop
// makes.
uint32_t BlocksOf(size_t frequencies) {
    return static_cast<uint32_t>((frequencies + kMmrfRxBlockFrequencies - 1) /
                                 kMmrfRxBlockFrequencies);
}

}  // namespace

CMmrfAgcCaV7Class::CMmrfAgcCaV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat)
    : ICalibrationInterface(owner, handleId), IMmrfAgcInterface(owner, rat), m_rat(rat) {
    ICommonInterface::m_startBanner =
        "-------------- MMRF AGC CA V7 calibration start --------------";
    ICommonInterface::m_endBanner =
        "--------------- MMRF AGC CA V7 calibration end ---------------";
    // Sets up the two statuses and the report manager for the RAT and gives back the name to
    // display.
    ICommonInterface::m_displayName =
        SetUpMmrfV7ItemReports(rat, ICommonInterface::m_errorStatus, ICommonInterface::m_infoStatus,
                               ICommonInterface::m_reportManager);
}

CMmrfAgcCaV7Class::~CMmrfAgcCaV7Class() = default;

// The frame of the public steps: log the name, let the user stop, then run the body with its
// failures logged and put into the item's status. The termination check stands outside that guard,
// so what it throws is not logged as a failure of this step.
void CMmrfAgcCaV7Class::Run(const char* method, const std::function<void()>& body) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const std::string name = Qualified(method);
    Log(id, "%s()", name.c_str());
    Owner().CheckIfUserTerminate();
    RunLoggingFailures(id, name.c_str(), ICommonInterface::m_errorStatus, body);
}

// Stores the error in the item's status and throws a copy, so that the status remains readable
// after the exception is handled.
void CMmrfAgcCaV7Class::Fail(int32_t code, const std::string& detail) {
    ICommonInterface::m_errorStatus.SetError(code, detail.c_str());
    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
}

// Gives the TRx-setting commands an error text of their own and leaves the others to the base
// class. Fail() throws, so the base call is not reached for them.
void CMmrfAgcCaV7Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // Compares the first 28 characters, the prefix up to and including "_V", so the version number
    // behind it does not matter.
    if (std::strncmp(command, "QUOR_MMRf_EN_SetTRxSetting_V", 28) == 0) {
        LogError(ICalibrationInterface::GetHandleId(), "SetTRxSetting() failed!");
        Fail(4003, ErrorDetailCommand("SetTRxSetting", static_cast<int>(result)));
    }
    ICalibrationInterface::PhoneCommandFailed(command, result);
}

// The lookup for callers that can live without a record. They get a null pointer where
// MutableRecord() would fail.
const RxRoutePathLossRecord* CMmrfAgcCaV7Class::Record(uint16_t route) const {
    const auto found = m_records.find(route);
    return found != m_records.end() ? found->second.get() : nullptr;
}

// The lookup for steps that cannot go on without a record: an unknown route fails 3000 under the
// name of the calling method. The reference stays good until m_records is cleared.
RxRoutePathLossRecord& CMmrfAgcCaV7Class::MutableRecord(uint16_t route, const char* method) {
    const auto found = m_records.find(route);
    if (found == m_records.end()) {
        LogError(ICalibrationInterface::GetHandleId(), "%s() route %d has no path-loss record",
                 Qualified(method).c_str(), route);
        Fail(3000, Qualified(method));
    }
    return *found->second;
}

// Returns a copy of the band's route list. A band whose position lies beyond the list gets an
// empty one, so callers simply loop zero times. Any type other than type 1 is answered from the
// type-2 list.
std::vector<uint16_t> CMmrfAgcCaV7Class::BandRoutes(uint16_t band, uint32_t rxType) {
    const uint8_t position = IsRouteInCapability(band);
    const MmrfCompensationRouteList& list =
        rxType == FHC_V7_RX_TYPE1 ? RxType1CompensationRoutes() : RxType2CompensationRoutes();
    return position < list.size() ? list[position].routes : std::vector<uint16_t>();
}

// ---- configuration ----

void CMmrfAgcCaV7Class::ParseCalibrationConfig() {
    Run("ParseCalibrationConfig", [&] {
        ParseShareInformation();
        IMmrfAgcInterface::ResetParamMemory();
        // The route infos hold plain pointers into the records, so they are emptied before the
        // records are freed. The loss cache goes as well, or a new run could copy losses of an
        // earlier one.
        m_routeInfo.clear();
        m_records.clear();
        m_pathLossCache.clear();
        m_shareRoutes.clear();
        GetCalibrationBand();
        // The table is read when the share flag, the support test and bit 8 of the item value all
        // agree. In every other case m_shareRoutes stays empty, which NrShareSkip() takes to mean
        // that nothing is shared.
        if (ShareFlag() != 0 && IsShareRouteSupported(Owner()) &&
            (MmrfItem(kMmrfItemRatmapSupportWm) & (1u << 8)) != 0) {
            Owner().GetShareRouteTable(&m_shareRoutes, 0);
        }
        ParseRxCommonCfg();
        // Both route lists must be in place before GetRxPathLossRouteInfo(), which reads them
        // through BandRoutes().
        GetCompensationRouteListV7(MMRF_ROUTE_TYPE_RX_TYPE1, &RxType1CompensationRoutes());
        GetCompensationRouteListV7(MMRF_ROUTE_TYPE_RX_TYPE2, &RxType2CompensationRoutes());
        GetSupportedRxPartialOnPathByRoute();
        GetRxPathLossRouteInfo();
        ParsePathLossCheckRangeV7();
        ParseDownLinkFrequencyInfo();
        // Comes after the route infos are built, as its error text depends on the type of the
        // first one. Passing it is what lets later steps use gain indexes and slots without
        // testing them again.
        CheckGainStepCounts();
    });
}

// Creates the records and lists each use of a route. A route found in two bands gets two infos
// that share one record.
void CMmrfAgcCaV7Class::GetRxPathLossRouteInfo() {
    for (const uint16_t band : CalibrationBands()) {
        // SUL bands carry no downlink, so there is no Rx path to calibrate.
        if (IsSulBand(band)) {
            continue;
        }
        for (const uint32_t type : {FHC_V7_RX_TYPE1, FHC_V7_RX_TYPE2}) {
            const std::vector<uint16_t> routes = BandRoutes(band, type);
            for (size_t j = 0; j < routes.size(); ++j) {
                // The subscript adds an empty pointer for a new route. A record that already
                // exists is kept, since earlier infos point at it.
                auto& record = m_records[routes[j]];
                if (!record) {
                    record = std::make_unique<RxRoutePathLossRecord>();
                }
                RxPathLossRouteInfo info;
                info.band = band;
                info.route = routes[j];
                // The position within the band's list of this type, so it starts again at 0 for
                // each band and type.
                info.routeIndex = static_cast<uint8_t>(j);
                info.rxType = static_cast<uint8_t>(type);
                // Does not own the record. The map holds it by unique pointer, so adding further
                // routes does not move it.
                info.record = record.get();
                m_routeInfo.push_back(info);
            }
        }
    }
}

// Without the gain-mode extension the eLNA index must stay below 7. With the extension this check
// lets everything through, and the GBG loop tests its own bound.
void CMmrfAgcCaV7Class::CheckElna(uint8_t eLna, const char* overflowLine) const {
    if (!IsGainModeExtension() && eLna >= kElnaLimit) {
        LogError(ICalibrationInterface::GetHandleId(), "%s", overflowLine);
        // The method is const but a failure has to write the item's status, hence the cast before
        // Fail().
        const_cast<CMmrfAgcCaV7Class*>(this)->Fail(3000, Qualified("ParseCalibrationConfig"));
    }
}

// Refuses gain tables that would run past the fixed arrays of the records and commands. The counts
// are tested first and the single steps after that, so the loops below run over counts known to
// fit.
void CMmrfAgcCaV7Class::CheckGainStepCounts() {
    // The route record has ten SC slots (LPM steps from slot 2 on) and the phone's commands
    // ten SC and 48 GBG levels per power mode: a table with more cannot be calibrated.
    const uint8_t hpm = GetScGainStepCount(RX_POWER_MODE_HPM);
    const uint8_t lpm = GetScGainStepCount(RX_POWER_MODE_LPM);
    const uint8_t gbgHpm = GetGbgGainStepCount(RX_POWER_MODE_HPM);
    const uint8_t gbgLpm = GetGbgGainStepCount(RX_POWER_MODE_LPM);
    // Uses one text for the log and for the status, with code 4005.
    const auto refuse = [&](const std::string& text) {
        LogError(ICalibrationInterface::GetHandleId(), "%s", text.c_str());
        Fail(4005, text);
    };
    if (hpm > kMmrfRxScGainSteps || lpm > kMaxLpmScSteps) {
        // LPM steps start at slot 2, so both counts meet the same ten slots of the record.
        const uint32_t id = ICalibrationInterface::GetHandleId();
        LogError(id, "SC gain steps (HPM %d, LPM %d) are over (10, 8)", hpm, lpm);
        // The first route read from the file meets the limit first: its type names it.
        if (!m_routeInfo.empty() && m_routeInfo.front().rxType == FHC_V7_RX_TYPE2) {
            LogError(id, "Type2 partial-on max LAN(gain mode) count from L1 capability is over 8");
            Fail(4005, "Type2 partial-on max LAN count is over 8");
        }
        LogError(id, "Type1 max LAN(gain mode) count from L1 capability is over 10");
        Fail(4005, "Type1 max LAN count is over 10");
    }
    // The two modes have separate level arrays in the command, so each is held against the limit
    // alone and not their sum.
    if (gbgHpm > kMmrfRxGbgGainSteps || gbgLpm > kMmrfRxGbgGainSteps) {
        refuse(Printed("GBG gain steps (HPM %d, LPM %d) are over 48", gbgHpm, gbgLpm));
    }
    // The number of eLNA indexes the GBG part of a record is used for: the full size with the
    // extension, 7 without it.
    const uint8_t gbgElnas = IsGainModeExtension() ? kMmrfRxGbgElnas : kElnaLimit;
    for (const uint32_t mode : {RX_POWER_MODE_HPM, RX_POWER_MODE_LPM}) {
        const bool hpmMode = mode == RX_POWER_MODE_HPM;
        for (size_t k = 0; k < GetScGainStepCount(mode); ++k) {
            uint8_t e = 0;
            uint8_t i = 0;
            bool direct = false;
            // `direct` is filled because the call requires it; nothing here depends on it.
            GetScGainStepLnaIndex(mode, k, &e, &i, &direct);
            // Runs ahead of the range test, so an eLNA overflow fails 3000 with its own line,
            // while the index and slot errors below fail 4005.
            CheckElna(e, hpmMode ? "SC HPM eLna count overflow." : "SC LPM eLna count overflow.");
            const size_t slot = GetScGainStepSlot(mode, k);
            // The slot is later used directly as an index into record.type1, so a slot outside the
            // ten would write beyond the array.
            if (i >= kMmrfRxIlnas || slot >= kMmrfRxType1Slots) {
                refuse(Printed("SC step %d: iLNA %d or gain slot %d out of range",
                               static_cast<int>(k), i, static_cast<int>(slot)));
            }
        }
        for (size_t k = 0; k < GetGbgGainStepCount(mode); ++k) {
            uint8_t e = 0;
            uint8_t i0 = 0;
            uint8_t i1 = 0;
            GetGbgGainStepLnaIndex(mode, k, &e, &i0, &i1);
            CheckElna(e, hpmMode ? "Gbg HPM eLna count overflow." : "Gbg LPM eLna count overflow.");
            // The three values form the index of GbgPair(). Without the extension an eLNA of 7 or
            // more has already failed in CheckElna(), so the first test matters for the extended
            // table.
            if (e >= gbgElnas || i0 >= kMmrfRxIlnas || i1 >= kMmrfRxIlnas) {
                refuse(Printed("GBG step %d: gain indexes (%d, %d, %d) out of range",
                               static_cast<int>(k), e, i0, i1));
            }
        }
    }
}

// Adds nothing to the log line and the termination check in Run(). The work of this item lies in
// the plan and evaluation methods.
void CMmrfAgcCaV7Class::StartCalibration() {
    Run("StartCalibration", [] {});
}

// Looks for a table row that joins the route with a partner in the other RAT; 0xFFFF marks a row
// without one. For a row of NR route 5 and LTE route 12, asking for NR 5 returns true and leaves
// the outputs alone, while asking for LTE 12 also returns NR route 5 and its index.
bool CMmrfAgcCaV7Class::IsNrLteShareRoute(uint32_t rat, uint16_t route, uint16_t* sharedRoute,
                                          uint8_t* index) {
    Log(ICalibrationInterface::GetHandleId(), "%s(): rat:%d",
        Qualified("IsNrLteShareRoute").c_str(), rat);
    for (const MMRfShareRouteRow& row : m_shareRoutes) {
        if (rat == 1 && row.nrRxType1Route == route && row.lteRxType1Route < 0xFFFF) {
            return true;
        }
        if (rat == 0 && row.lteRxType1Route == route && row.nrRxType1Route < 0xFFFF) {
            *sharedRoute = row.nrRxType1Route;
            *index = static_cast<uint8_t>(row.nrIndex);
            return true;
        }
    }
    return false;
}

// True for an NR type-1 route that has an LTE partner; both planners leave such a route out. LTE
// does not skip, so the shared path is not dropped on both sides. The two output values are needed
// for the call and then ignored.
bool CMmrfAgcCaV7Class::NrShareSkip(uint16_t route) {
    uint16_t shared = 0;
    uint8_t index = 0;
    return m_rat == 1 && !m_shareRoutes.empty() && IsNrLteShareRoute(m_rat, route, &shared, &index);
}

// Finds the type by searching the lists of the calibrated bands, type 1 ahead of type 2 within a
// band. A route outside those lists gives 3, which ArrangeRxCalibraitonPlanByCarkit() uses to skip
// it.
uint32_t CMmrfAgcCaV7Class::GetRxRouteType(uint16_t route) {
    for (const uint16_t band : CalibrationBands()) {
        for (const uint32_t type : {FHC_V7_RX_TYPE1, FHC_V7_RX_TYPE2}) {
            const std::vector<uint16_t> routes = BandRoutes(band, type);
            if (std::find(routes.begin(), routes.end(), route) != routes.end()) {
                return type;
            }
        }
    }
    return 3;
}

// Tells from which route the losses of path 0 or 1 are copied, or that the path is measured on
// this route. A route beyond the table, or another path number, counts as measured here.
uint16_t CMmrfAgcCaV7Class::GetPartialOnPathSourceRoute(uint16_t route, uint32_t path) {
    const std::vector<MmrfPartialOnPath>& table = PartialOnPaths();
    if (route >= table.size() || path > 1) {
        return kFhcV7PathMeasuredHere;
    }
    return table[route].partialOnPath[path];
}

// The third field of the table row marks routes that both planners hold back until the others are
// placed. A route beyond the table is not held back.
bool CMmrfAgcCaV7Class::IsDeferredRxRoute(uint16_t route) {
    const std::vector<MmrfPartialOnPath>& table = PartialOnPaths();
    return route < table.size() && table[route].partialOnPath[2] != 0;
}

// ---- Rx plans ----

uint32_t CMmrfAgcCaV7Class::ScStepCount() const {
    return static_cast<uint32_t>(GetScGainStepCount(RX_POWER_MODE_HPM)) +
           GetScGainStepCount(RX_POWER_MODE_LPM);
}

// LPM counts each step, HPM each distinct level, in keeping with the instrument's form, where
// neighbouring equal HPM levels become one longer step.
uint32_t CMmrfAgcCaV7Class::GbgStepCount() const {
    return static_cast<uint32_t>(GetGbgGainStepCount(RX_POWER_MODE_LPM)) +
           GetGbgDistinctDlPowerCount(RX_POWER_MODE_HPM);
}

// Builds a plan entry with the steps it costs the instrument: 20 frequencies with 14 SC steps make
// 280. A route without a record gets 0 steps here and does not fail until its commands are
// arranged.
MmrfFhcV7RxRouteEntry CMmrfAgcCaV7Class::EntryOf(uint16_t route, uint32_t rxType, uint32_t path) {
    MmrfFhcV7RxRouteEntry entry;
    entry.route = route;
    entry.rxType = rxType;
    entry.path = path;
    const RxRoutePathLossRecord* record = Record(route);
    const size_t frequencies = record != nullptr ? record->FrequencyCount() : 0;
    // Type 2 with both paths together means the GBG measurement. Type 1 also uses the both-paths
    // value, so the path alone does not decide.
    const bool gbg = rxType == FHC_V7_RX_TYPE2 && path == kFhcV7BothPaths;
    entry.stepCount = static_cast<uint16_t>(frequencies * (gbg ? GbgStepCount() : ScStepCount()));
    return entry;
}

// Packs the band's Rx entries into plans that run along with the Tx rounds, whose loads take part
// of each round's bytes. The order is type 1, type-2 single paths, type-2 GBG, and after those the
// held-back routes in the same order of kinds.
void CMmrfAgcCaV7Class::ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(
    uint32_t maxRxStep, uint16_t band, std::vector<MmrfFhcV7RxPlan>* plans,
    const std::vector<uint32_t>& txCommandLoads) {
    Run("ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit", [&] {
        plans->clear();
        // An Rx measurement here is triggered by a Tx round, so a band without Tx rounds cannot be
        // measured this way and fails.
        if (txCommandLoads.empty()) {
            const std::string name = Qualified("ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit");
            Log(ICalibrationInterface::GetHandleId(),
                "%s(): band(%d) without TX routes to trigger RX calibration.", name.c_str(), band);
            Fail(3000, name);
        }
        // The first plan shares its round with the first Tx load and starts at that many bytes.
        RxPlanSplitter splitter(maxRxStep, txCommandLoads, txCommandLoads[0], plans);
        // Gives the number of commands AppendRxCommands() will make for the route; 0 without a
        // record.
        const auto blocksOf = [this](uint16_t route) {
            const RxRoutePathLossRecord* record = Record(route);
            return BlocksOf(record != nullptr ? record->FrequencyCount() : 0);
        };
        // Type 1 goes first, since type-2 evaluation may copy losses out of type-1 routes.
        for (const uint16_t route : BandRoutes(band, FHC_V7_RX_TYPE1)) {
            if (!NrShareSkip(route)) {
                splitter.Add(EntryOf(route, FHC_V7_RX_TYPE1, kFhcV7BothPaths), blocksOf(route),
                             false);
            }
        }
        std::vector<MmrfFhcV7RxRouteEntry> deferredPaths;
        std::vector<MmrfFhcV7RxRouteEntry> deferredGbg;
        const std::vector<uint16_t> type2 = BandRoutes(band, FHC_V7_RX_TYPE2);
        // Restarts just the command counters. Steps and bytes of the open plan run on, so type-1
        // and type-2 entries may share a plan as far as the byte budget allows.
        splitter.RestartBlocks();
        for (const uint16_t route : type2) {
            for (uint32_t path = 0; path < 2; ++path) {
                // A path copied from another route needs no measurement, and so no entry.
                if (GetPartialOnPathSourceRoute(route, path) != kFhcV7PathMeasuredHere) {
                    continue;
                }
                const MmrfFhcV7RxRouteEntry entry = EntryOf(route, FHC_V7_RX_TYPE2, path);
                // Set aside in the order found and placed after the flush below.
                if (IsDeferredRxRoute(route)) {
                    deferredPaths.push_back(entry);
                } else {
                    splitter.Add(entry, blocksOf(route), false);
                }
            }
        }
        splitter.RestartBlocks();
        // The GBG measurement is planned for every type-2 route, also for one whose two single
        // paths are both copied.
        for (const uint16_t route : type2) {
            const MmrfFhcV7RxRouteEntry entry = EntryOf(route, FHC_V7_RX_TYPE2, kFhcV7BothPaths);
            if (IsDeferredRxRoute(route)) {
                deferredGbg.push_back(entry);
            } else {
                splitter.Add(entry, blocksOf(route), true);
            }
        }
        // Ends the plan even if it has room left, so held-back entries do not share a plan with
        // the ones before them. The next plan takes the Tx load of its own round.
        splitter.Flush(0, true);
        for (const MmrfFhcV7RxRouteEntry& entry : deferredPaths) {
            splitter.Add(entry, blocksOf(entry.route), false);
        }
        // GBG entries may still join the plan opened by the held-back paths; just the counting of
        // commands starts anew.
        splitter.RestartBlocks();
        for (const MmrfFhcV7RxRouteEntry& entry : deferredGbg) {
            splitter.Add(entry, blocksOf(entry.route), true);
        }
        splitter.Finish();
    });
}

// The variant for routes given by the caller. The Tx loads are not used: the first plan starts at
// a fixed load, and a plan opened by a close starts at the cost of one command of the kind that
// opened it.
void CMmrfAgcCaV7Class::ArrangeRxCalibraitonPlanByCarkit(uint32_t maxRxStep,
                                                         const std::vector<MmrfCarkitPath>& routes,
                                                         std::vector<MmrfFhcV7RxPlan>* plans,
                                                         const std::vector<uint32_t>&) {
    Run("ArrangeRxCalibraitonPlanByCarkit", [&] {
        plans->clear();
        // A named vector because the splitter keeps a reference to it; a temporary would be gone
        // after the constructor.
        const std::vector<uint32_t> noLoads;
        RxPlanSplitter splitter(maxRxStep, noLoads, kCarkitStartLoad, plans);
        std::vector<MmrfFhcV7RxRouteEntry> deferredPaths;
        std::vector<MmrfFhcV7RxRouteEntry> deferredGbg;
        const auto blocksOf = [this](uint16_t route) {
            const RxRoutePathLossRecord* record = Record(route);
            return BlocksOf(record != nullptr ? record->FrequencyCount() : 0);
        };
        for (const MmrfCarkitPath& path : routes) {
            const uint16_t route = path.index;
            // Skipped when both antennas are bypassed. With one of them active the route is
            // measured as a whole, and the evaluation leaves the bypassed antenna's losses
            // unstored.
            if (m_rxmBypass.count(route) != 0 && m_rxdBypass.count(route) != 0) {
                continue;
            }
            const uint32_t type = GetRxRouteType(route);
            if (type == FHC_V7_RX_TYPE1) {
                if (!NrShareSkip(route)) {
                    splitter.Add(EntryOf(route, type, kFhcV7BothPaths), blocksOf(route), false);
                }
                continue;
            }
            // Drops routes that belong to none of the calibrated bands, for which the type is 3.
            if (type != FHC_V7_RX_TYPE2) {
                continue;
            }
            const bool deferred = IsDeferredRxRoute(route);
            // The entries of one route stay together here, paths 0 and 1 and then GBG, where the
            // other planner goes through the band once per kind.
            for (uint32_t p = 0; p < 2; ++p) {
                if (GetPartialOnPathSourceRoute(route, p) != kFhcV7PathMeasuredHere) {
                    continue;
                }
                const MmrfFhcV7RxRouteEntry entry = EntryOf(route, type, p);
                if (deferred) {
                    deferredPaths.push_back(entry);
                } else {
                    splitter.Add(entry, blocksOf(route), false);
                }
            }
            const MmrfFhcV7RxRouteEntry gbg = EntryOf(route, type, kFhcV7BothPaths);
            if (deferred) {
                deferredGbg.push_back(gbg);
            } else {
                splitter.Add(gbg, blocksOf(route), true);
            }
        }
        // Separates the held-back routes from the rest, as in the other planner, but returns to
        // the fixed start load even if nothing had been collected yet.
        splitter.Flush(kCarkitStartLoad, false);
        for (const MmrfFhcV7RxRouteEntry& entry : deferredPaths) {
            splitter.Add(entry, blocksOf(entry.route), false);
        }
        for (const MmrfFhcV7RxRouteEntry& entry : deferredGbg) {
            splitter.Add(entry, blocksOf(entry.route), true);
        }
        splitter.Finish();
    });
}

// Turns one plan into phone commands and then into the instrument's form. Each entry learns how
// many commands it was given, and the same counts are listed per kind in the phone plan, so that
// the results can be split by route again.
void CMmrfAgcCaV7Class::ArrangeCalibrationPlan(calPlan& plan) {
    Run("ArrangeCalibrationPlan", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        // Both targets belong to the caller and are checked before anything is written to either.
        if (!plan.pDutArrangedPlanV7) {
            LogError(id, "pDutArrangedPlanV7 is NULL.");
            Fail(3000, ErrorDetailNullPointer("pDutArrangedPlanV7"));
        }
        if (!plan.pInstArrangedPlanV7) {
            LogError(id, "pInstArrangedPlanV7 is NULL.");
            Fail(3000, ErrorDetailNullPointer("pInstArrangedPlanV7"));
        }
        MmrfFhcV7DutArrangedPlan& dut = *plan.pDutArrangedPlanV7;
        for (MmrfFhcV7RxRouteEntry& entry : plan.rx) {
            uint8_t commands = 0;
            // SC commands serve type 1, where both paths are on, and the single paths 0 and 1 of
            // type 2. Type 2 with both paths is the GBG case below. An entry of another kind gets
            // no command and adds no count.
            if (entry.rxType == FHC_V7_RX_TYPE1 ||
                (entry.rxType == FHC_V7_RX_TYPE2 && entry.path < 2)) {
                ArrangeDutRxScCalibrationPlan(plan, entry.route, entry.path, &commands);
                dut.rxScCounts.push_back(commands);
            } else if (entry.rxType == FHC_V7_RX_TYPE2 && entry.path == kFhcV7BothPaths) {
                ArrangeDutRxGbgCalibrationPlan(plan, entry.route, &commands);
                dut.rxGbgCounts.push_back(commands);
            }
            entry.commandCount = commands;
        }
        // Comes after the loop because it reads the finished phone commands of all entries.
        ArrangeInstCalibrationPlan(plan);
    });
}

// Appends the SC commands of one route to the phone plan; it clears nothing, so the routes of a
// plan add up in the order of the entries.
void CMmrfAgcCaV7Class::ArrangeDutRxScCalibrationPlan(calPlan& plan, uint16_t route, uint32_t path,
                                                      uint8_t* commands) {
    const RxRoutePathLossRecord& record = MutableRecord(route, "ArrangeDutRxScCalibrationPlan");
    Log(ICalibrationInterface::GetHandleId(), "%s() Comp route: %d, Route type: %s",
        Qualified("ArrangeDutRxScCalibrationPlan").c_str(), route,
        path == kFhcV7BothPaths ? "RX Type1" : "RX Type2");
    MmrfFhcV7DutArrangedPlan& dut = *plan.pDutArrangedPlanV7;
    *commands = AppendRxCommands(
        record, plan.band, GetScGainStepCount(RX_POWER_MODE_HPM),
        GetScGainStepCount(RX_POWER_MODE_LPM),
        [this](uint32_t mode, size_t k) { return GetScGainStepDlPower(mode, k); }, &dut.rxScEntries,
        [path](MmrfFhcV7RxScEntry& entry) { entry.path = path; });
    // Adds the same product of steps and frequencies that EntryOf() used when the plan was split.
    dut.currentRxStep += ScStepCount() * static_cast<uint32_t>(record.FrequencyCount());
}

// The phone command carries every HPM level, repeated ones too, while the step total below counts
// equal levels once through GbgStepCount().
void CMmrfAgcCaV7Class::ArrangeDutRxGbgCalibrationPlan(calPlan& plan, uint16_t route,
                                                       uint8_t* commands) {
    const RxRoutePathLossRecord& record = MutableRecord(route, "ArrangeDutRxGbgCalibrationPlan");
    Log(ICalibrationInterface::GetHandleId(), "%s() Comp route: %d",
        Qualified("ArrangeDutRxGbgCalibrationPlan").c_str(), route);
    MmrfFhcV7DutArrangedPlan& dut = *plan.pDutArrangedPlanV7;
    *commands = AppendRxCommands(
        record, plan.band, GetGbgGainStepCount(RX_POWER_MODE_HPM),
        GetGbgGainStepCount(RX_POWER_MODE_LPM),
        [this](uint32_t mode, size_t k) { return GetGbgGainStepDlPower(mode, k); },
        &dut.rxGbgEntries, [](MmrfFhcV7RxGbgEntry&) {});
    dut.currentRxStep += GbgStepCount() * static_cast<uint32_t>(record.FrequencyCount());
}

// Turns the commands round for the instrument. The phone has one command per route with up to 16
// frequencies; the form has one step per frequency position with a block from each command.
// Commands of 16 and 4 frequencies give two blocks in steps 0 to 3 and one block in steps 4 to 15.
void CMmrfAgcCaV7Class::ArrangeInstCalibrationPlan(calPlan& plan) {
    FhcTrxBandParam& band = *plan.pInstArrangedPlanV7;
    const MmrfFhcV7DutArrangedPlan& dut = *plan.pDutArrangedPlanV7;
    band.rfBand = plan.band;
    band.rxScFreqOffset = 150;
    band.rxGbgFreqOffset = 0;
    const uint8_t scHpm = GetScGainStepCount(RX_POWER_MODE_HPM);
    const uint8_t scLpm = GetScGainStepCount(RX_POWER_MODE_LPM);
    const uint8_t gbgHpm = GetGbgGainStepCount(RX_POWER_MODE_HPM);
    const uint8_t gbgLpm = GetGbgGainStepCount(RX_POWER_MODE_LPM);
    // Stops before a block beyond the arrays of the form is written; `what` names the kind in the
    // log.
    const auto full = [this](const char* what) {
        LogError(ICalibrationInterface::GetHandleId(),
                 "%s() more %s blocks in one frequency step than the instrument takes",
                 Qualified("ArrangeInstCalibrationPlan").c_str(), what);
        Fail(3000, Qualified("ArrangeInstCalibrationPlan"));
    };
    for (size_t s = 0; s < kFhcBandFormFrequencySteps; ++s) {
        FhcBandRxFrequencyStep& step = band.sRxFreqSteps[s];
        uint8_t scBlocks = 0;
        for (const MmrfFhcV7RxScEntry& entry : dut.rxScEntries) {
            // A command with fewer frequencies takes no part in the later steps, and the remaining
            // blocks move up without a gap.
            if (entry.frequencyCount <= s) {
                continue;
            }
            if (scBlocks >= kFhcBandFormRxScBlocks) {
                full("SC");
            }
            FhcBandRxScBlock& block = step.rxScBlk[scBlocks++];
            block.frequency = entry.dlFrequencyKhz[s];
            block.pwrStepNum = static_cast<uint8_t>(scHpm + scLpm);
            // HPM levels come first and LPM levels directly behind them. With 6 HPM steps, k = 5
            // is the last HPM level and k = 7 is LPM level 1.
            for (size_t k = 0; k < static_cast<size_t>(scHpm + scLpm); ++k) {
                block.pwrStepDuration[k] = 1;
                block.powerSteps[k] =
                    InDb(k < scHpm ? entry.hpmDlPower[k] : entry.lpmDlPower[k - scHpm]);
            }
        }
        step.totalRxScBlkCount = scBlocks;
        uint8_t gbgBlocks = 0;
        for (const MmrfFhcV7RxGbgEntry& entry : dut.rxGbgEntries) {
            if (entry.frequencyCount <= s) {
                continue;
            }
            if (gbgBlocks >= kFhcBandFormRxGbgBlocks) {
                full("GBG");
            }
            FhcBandRxGbgBlock& block = step.rxGbgBlk[gbgBlocks++];
            block.frequency = entry.dlFrequencyKhz[s];
            // HPM levels in runs of equal consecutive values: one group per run.
            uint8_t groups = 0;
            // Levels -60, -60, -50, -60 give three groups with durations 2, 1 and 1. Equal levels
            // that are not neighbours stay apart, because the instrument has to follow the order
            // in which the phone steps its gains.
            for (size_t k = 0; k < gbgHpm; ++k) {
                if (k == 0 || entry.hpmDlPower[k] != entry.hpmDlPower[k - 1]) {
                    block.hpmPowerSteps[groups] = InDb(entry.hpmDlPower[k]);
                    block.hpmPwrStepDuration[groups] = 0;
                    ++groups;
                }
                ++block.hpmPwrStepDuration[groups - 1];
            }
            block.hpmPwrStepNum = groups;
            block.lpmPwrStepNum = gbgLpm;
            // LPM levels are not grouped: each has a block step of duration 1, even if it equals
            // the one before. This matches the plain LPM count in GbgStepCount().
            for (size_t k = 0; k < gbgLpm; ++k) {
                block.lpmPwrStepDuration[k] = 1;
                block.lpmPowerSteps[k] = InDb(entry.lpmDlPower[k]);
            }
        }
        step.totalRxGbgBlkCount = gbgBlocks;
        // Each command fills its positions from 0 upward, so once a position has no block the
        // later ones have none either.
        if (scBlocks == 0 && gbgBlocks == 0) {
            break;
        }
        // Counts up from the value in the form, so the form must arrive with this count at 0.
        ++band.iNumberOfRxFrequencySteps;
    }
}

// ---- report collection ----

void CMmrfAgcCaV7Class::CollectDutRxScCalibrationRpt(uint8_t count, uint32_t* counter,
                                                     const MmrfFhcV7Request& request,
                                                     const MmrfFhcV7Confirm& confirm,
                                                     MmrfFhcV7RxReport* report) {
    Owner().CheckIfUserTerminate();
    // `c` counts the commands of this route and *counter those of the whole round. The caller
    // keeps *counter between routes, so each route continues in the phone's results where the one
    // before it stopped.
    for (uint8_t c = 0; c < count; ++c, ++*counter) {
        // Guards both arrays: the round's results in the confirm and the part of the report
        // reserved for one route.
        if (*counter >= kFhcV7RxScEntries || c >= kFhcV7DutEntriesPerRoute) {
            Fail(3000, Qualified("CollectDutRxScCalibrationRpt"));
        }
        const MmrfFhcV7RxScEntry& entry = request.rxScEntry[*counter];
        // The count comes from the request that was sent and is capped at the width of one result
        // group.
        const size_t n = std::min<size_t>(entry.frequencyCount, kFhcV7Channels);
        for (size_t k = 0; k < n; ++k) {
            // Groups keep their full width in source and target. Command 1 of a route therefore
            // starts at kFhcV7Channels in the report, wherever it stood in the round.
            report->singlePath[c * kFhcV7Channels + k] =
                confirm.rxScResult[*counter * kFhcV7Channels + k];
        }
    }
}

// Works like the SC collector, but with the GBG results and a counter of its own, as the phone
// numbers the two kinds of command separately.
void CMmrfAgcCaV7Class::CollectDutRxGbgCalibrationRpt(uint8_t count, uint32_t* counter,
                                                      const MmrfFhcV7Request& request,
                                                      const MmrfFhcV7Confirm& confirm,
                                                      MmrfFhcV7RxReport* report) {
    Owner().CheckIfUserTerminate();
    for (uint8_t c = 0; c < count; ++c, ++*counter) {
        if (*counter >= kFhcV7RxGbgEntries || c >= kFhcV7DutEntriesPerRoute) {
            Fail(3000, Qualified("CollectDutRxGbgCalibrationRpt"));
        }
        const MmrfFhcV7RxGbgEntry& entry = request.rxGbgEntry[*counter];
        const size_t n = std::min<size_t>(entry.frequencyCount, kFhcV7Channels);
        for (size_t k = 0; k < n; ++k) {
            report->gbg[c * kFhcV7Channels + k] =
                confirm.rxGbgResult[*counter * kFhcV7Channels + k];
        }
    }
}

// ---- evaluation ----

int16_t CMmrfAgcCaV7Class::PathLoss(int32_t level, int32_t rssi, uint32_t antenna, bool checked) {
    // In 32 bits: a reading far off the level must fail, not wrap into range.
    const int32_t loss = level - rssi;
    // With `checked` off an extreme reading is allowed through, as for an antenna that is not
    // being calibrated.
    if (checked && (loss < -kPathLossLimit || loss > kPathLossLimit)) {
        LogError(ICalibrationInterface::GetHandleId(),
                 antenna == 0 ? "CheckPathLossRXM failed, Path Loss (%d) is out of range (min: "
                                "%d, max: %d)"
                              : "CheckPathLossRXD failed, Path Loss (%d) is out of range (min: "
                                "%d, max: %d)",
                 loss, -32767, 32767);
        Fail(4000, antenna == 0 ? "pathlossMain" : "pathlossDiv");
    }
    // Matters for unchecked values: level -20000 and RSSI 20000 differ by -40000, which is stored
    // as -32768 and not as a wrapped positive number.
    return static_cast<int16_t>(std::clamp(loss, -32768, 32767));
}

// Works out the losses of one route's SC measurement for each frequency, mode and antenna, and
// writes a log line and a report row for each step. The result goes to `out`; storing it in the
// record is left to the caller, since a type-1 route and a type-2 path are stored in different
// places.
void CMmrfAgcCaV7Class::EvaluateRxScRouteCalibrationResult(uint16_t route,
                                                           const MmrfFhcV7RxScResult* rssi,
                                                           RxScPathLoss* out,
                                                           std::vector<std::string>* rows) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s() %s", Qualified("EvaluateRxScRouteCalibrationResult").c_str(), RatName());
    const std::string header =
        "Power Step, Frequency, DL Power,  RSSI_M,  RSSI_D, PathLoss_M, PathLoss_D";
    Log(id, "%s", header.c_str());
    rows->push_back(header);
    const RxRoutePathLossRecord& record =
        MutableRecord(route, "EvaluateRxScRouteCalibrationResult");
    const bool mainBypassed = m_rxmBypass.count(route) != 0;
    const bool divBypassed = m_rxdBypass.count(route) != 0;
    // The log's line and the report's row of the same thing.
    const auto line = [&](const std::string& logged, const std::string& reported) {
        Log(id, "%s", logged.c_str());
        rows->push_back(reported);
    };
    for (size_t f = 0; f < record.FrequencyCount(); ++f) {
        const uint32_t frequency = record.dlFrequencyKhz[f];
        // One unit holds both modes and both antennas of a frequency; ScUnitIndex() gives the
        // place of a value in it.
        RxScPathLossUnit& unit = (*out)[f];
        line(std::string(71, '-'), kReportEndLine);
        for (const uint32_t mode : {RX_POWER_MODE_HPM, RX_POWER_MODE_LPM}) {
            const bool hpm = mode == RX_POWER_MODE_HPM;
            const std::string title = Printed("%10s", hpm ? "[HPM]" : "[LPM]");
            line(title, title);
            for (size_t k = 0; k < GetScGainStepCount(mode); ++k) {
                const int16_t level = GetScGainStepDlPower(mode, k);
                const int16_t rssiMain = rssi[f].level[0][mode][k];
                const int16_t rssiDiv = rssi[f].level[1][mode][k];
                // HPM values of an antenna this item does not calibrate are not checked.
                const int16_t main = PathLoss(level, rssiMain, 0, !hpm || !mainBypassed);
                const int16_t div = PathLoss(level, rssiDiv, 1, !hpm || !divBypassed);
                // LPM step k goes to place k + 2. Places 0 and 1 are not measured in LPM and are
                // derived below.
                const size_t slot = hpm ? k : k + 2;
                unit[ScUnitIndex(mode, 0, slot)] = main;
                unit[ScUnitIndex(mode, 1, slot)] = div;
                const int step = static_cast<int>(slot);
                // Logged and reported rows have the same columns, but the report shows a 127 dB
                // value as "*".
                line(Printed("%10d,%10d,%9.3f,%8.3f,%8.3f,%11.3f,%11.3f", step, frequency,
                             InDb(level), InDb(rssiMain), InDb(rssiDiv), InDb(main), InDb(div)),
                     Printed("%10d,%10d,%9s,%8s,%8s,%11s,%11s", step, frequency,
                             LossText(level).c_str(), LossText(rssiMain).c_str(),
                             LossText(rssiDiv).c_str(), LossText(main).c_str(),
                             LossText(div).c_str()));
            }
        }
        line("[LPM Derived]", "[LPM Derived]");
        int16_t derived[2][2] = {};
        // Shifts the HPM loss by the difference between the modes at place 2, which is measured in
        // both. With H = 100, H2 = 80 and L2 = 70, the derived LPM loss is 100 - (80 - 70) = 90.
        // This has to follow the measured loop, which fills H2 and L2.
        for (uint32_t a = 0; a < 2; ++a) {
            const int32_t h2 = unit[ScUnitIndex(RX_POWER_MODE_HPM, a, 2)];
            const int32_t l2 = unit[ScUnitIndex(RX_POWER_MODE_LPM, a, 2)];
            for (size_t s = 0; s < 2; ++s) {
                const int32_t h = unit[ScUnitIndex(RX_POWER_MODE_HPM, a, s)];
                // Saturated, not wrapped: mends a derived loss that flips its sign.
                derived[a][s] = static_cast<int16_t>(std::clamp(h - (h2 - l2), -32768, 32767));
                // Derived for both antennas, bypassed or not; bypassing takes effect when the
                // caller stores the values.
                unit[ScUnitIndex(RX_POWER_MODE_LPM, a, s)] = derived[a][s];
            }
        }
        // Repeats the terms of the formula per antenna so that the log and the report can show how
        // each value came about. Nothing is computed from them.
        for (size_t s = 0; s < 2; ++s) {
            const int16_t terms[2][3] = {{unit[ScUnitIndex(RX_POWER_MODE_HPM, 0, s)],
                                          unit[ScUnitIndex(RX_POWER_MODE_HPM, 0, 2)],
                                          unit[ScUnitIndex(RX_POWER_MODE_LPM, 0, 2)]},
                                         {unit[ScUnitIndex(RX_POWER_MODE_HPM, 1, s)],
                                          unit[ScUnitIndex(RX_POWER_MODE_HPM, 1, 2)],
                                          unit[ScUnitIndex(RX_POWER_MODE_LPM, 1, 2)]}};
            const int step = static_cast<int>(s);
            line(Printed("%10d,%10d,%9s,%8s,%8s,%11.3f,%11.3f, PathLoss_M = H_M - (H2_M - L2_M) = "
                         "%.3f - (%.3f - %.3f), PathLoss_D = H_D - (H2_D - L2_D) = %.3f - (%.3f "
                         "- %.3f)",
                         step, frequency, "*", "*", "*", InDb(derived[0][s]), InDb(derived[1][s]),
                         InDb(terms[0][0]), InDb(terms[0][1]), InDb(terms[0][2]), InDb(terms[1][0]),
                         InDb(terms[1][1]), InDb(terms[1][2])),
                 Printed("%10d,%10d,%9s,%8s,%8s,%11s,%11s, PathLoss_M = H_M - (H2_M - L2_M) = "
                         "%5s - (%5s - %5s), PathLoss_D = H_D - (H2_D - L2_D) = %5s - (%5s - %5s)",
                         step, frequency, "*", "*", "*", LossText(derived[0][s]).c_str(),
                         LossText(derived[1][s]).c_str(), LossText(terms[0][0]).c_str(),
                         LossText(terms[0][1]).c_str(), LossText(terms[0][2]).c_str(),
                         LossText(terms[1][0]).c_str(), LossText(terms[1][1]).c_str(),
                         LossText(terms[1][2]).c_str()));
        }
    }
}

// Evaluates the type-1 entries of one plan and stores their losses in the records and in the
// cache. It must run before the type-2 evaluation of any route that copies from one of these.
void CMmrfAgcCaV7Class::EvaluateCalibrationResultType1Route(calPlan& plan) {
    Run("EvaluateCalibrationResultType1Route", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "%s - Rx Type1 start", RatName());
        if (IsSulBand(plan.band)) {
            return;
        }
        // Entry j and report j belong together, so the index runs over all entries and the other
        // kinds are passed over instead of being filtered out beforehand.
        for (size_t j = 0; j < plan.rx.size(); ++j) {
            const MmrfFhcV7RxRouteEntry& entry = plan.rx[j];
            if (entry.rxType != FHC_V7_RX_TYPE1) {
                continue;
            }
            // A plan with fewer reports than entries has not been collected completely and fails
            // instead of reading past the end.
            if (j >= plan.rxReports.size()) {
                Fail(3000, Qualified("EvaluateCalibrationResultType1Route"));
            }
            Log(id, "[ Evaluate %s RX SC calibration result of Band: %d, Comp Route: %d ]",
                RatName(), plan.band, entry.route);
            MmrfV7ReportRows report(Owner(), id, m_bIsEnableCormCsvLog, "[LTE AGC Calibration]",
                                    kRxReportHelper);
            report.Lines()->push_back(
                Printed("------ Evaluate %s RX SC calibration result of Band: %d, Comp Route: "
                        "%d ------ ",
                        RatName(), plan.band, entry.route));
            report.Add(
                Printed("CMmrfAgcCaV7Class::EvaluateRxScRouteCalibrationResult () %s ", RatName()));
            RxScPathLoss loss{};
            EvaluateRxScRouteCalibrationResult(entry.route, plan.rxReports[j].singlePath, &loss,
                                               report.Lines());
            report.Add(kReportEndLine);
            // Caches the full set, including an antenna bypassed on this route: a type-2 route
            // that copies it may have that antenna active.
            m_pathLossCache[entry.route] = loss;
            RxRoutePathLossRecord& record =
                MutableRecord(entry.route, "EvaluateCalibrationResultType1Route");
            // A bypassed antenna keeps what the record held before, for instance the initial
            // value.
            const bool storeMain = m_rxmBypass.count(entry.route) == 0;
            const bool storeDiv = m_rxdBypass.count(entry.route) == 0;
            const uint8_t lpmSteps = GetScGainStepCount(RX_POWER_MODE_LPM);
            for (size_t f = 0; f < record.FrequencyCount(); ++f) {
                // `from` is the place in the evaluated unit and `slot` the place in the record.
                // They differ because the record is ordered by gain slot and the unit by step.
                const auto store = [&](uint32_t mode, size_t from, size_t slot) {
                    if (storeMain) {
                        PairHalf(record.type1[f][0][slot], mode) =
                            loss[f][ScUnitIndex(mode, 0, from)];
                    }
                    if (storeDiv) {
                        PairHalf(record.type1[f][1][slot], mode) =
                            loss[f][ScUnitIndex(mode, 1, from)];
                    }
                };
                for (size_t k = 0; k < GetScGainStepCount(RX_POWER_MODE_HPM); ++k) {
                    store(RX_POWER_MODE_HPM, k, GetScGainStepSlot(RX_POWER_MODE_HPM, k));
                }
                // Places 0 and 1 hold the derived losses and go to the same slots. From place 2 on
                // the LPM step is s - 2: place 3 is LPM step 1, stored in the slot the gain table
                // gives for it.
                for (size_t s = 0; s < static_cast<size_t>(lpmSteps) + 2; ++s) {
                    store(RX_POWER_MODE_LPM, s,
                          s < 2 ? s : GetScGainStepSlot(RX_POWER_MODE_LPM, s - 2));
                }
            }
        }
        Log(id, "%s - Rx Type1 end", RatName());
    });
}

// Evaluates each type-2 route once, at its GBG entry. The report at that index is read for the
// single-path results as well as for the GBG ones.
void CMmrfAgcCaV7Class::EvaluateCalibrationResultType2Route(calPlan& plan) {
    Run("EvaluateCalibrationResultType2Route", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "%s - Rx Type2 start", RatName());
        if (IsSulBand(plan.band)) {
            return;
        }
        for (size_t j = 0; j < plan.rx.size(); ++j) {
            const MmrfFhcV7RxRouteEntry& entry = plan.rx[j];
            // Entries for a single path are passed over here; the partial-on evaluation of the GBG
            // entry covers both paths.
            if (entry.rxType != FHC_V7_RX_TYPE2 || entry.path != kFhcV7BothPaths) {
                continue;
            }
            if (j >= plan.rxReports.size()) {
                Fail(3000, Qualified("EvaluateCalibrationResultType2Route"));
            }
            Log(id, "[ Evaluate %s RX Type2 calibration result of Band: %d, Comp Route: %d ]",
                RatName(), plan.band, entry.route);
            EvaluateRxType2PartialOnPathCalibrationResult(entry.route, plan.rxReports[j]);
            EvaluateRxType2GbgPathCalibrationResult(entry.route, plan.rxReports[j]);
        }
        Log(id, "%s - Rx Type2 end", RatName());
    });
}

// Fills the partial-on losses of both paths. Each path is either evaluated from this route's own
// report or copied from the cached losses of its source route, then both are stored in the record
// in the same way.
void CMmrfAgcCaV7Class::EvaluateRxType2PartialOnPathCalibrationResult(
    uint16_t route, const MmrfFhcV7RxReport& report) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const std::string name = Qualified("EvaluateRxType2PartialOnPathCalibrationResult");
    Log(id, "%s() %s", name.c_str(), RatName());
    RxRoutePathLossRecord& record =
        MutableRecord(route, "EvaluateRxType2PartialOnPathCalibrationResult");
    // The report's head of the route and of each measured path.
    std::vector<std::string> head = {
        Printed("------ Evaluate %s RX Type2 calibration result of Band: %d, Comp Route: %d "
                "------ ",
                RatName(), record.band, route),
        Printed("CMmrfAgcCaV7Class::EvaluateRxType2PartialOnPathCalibrationResult () %s ",
                RatName())};
    // States for both paths where the losses come from before any value is shown; the same lines
    // head every report of the route.
    for (uint32_t p = 0; p < 2; ++p) {
        const uint16_t source = GetPartialOnPathSourceRoute(route, p);
        const std::string text =
            Printed("Path%d: %s %d", p,
                    source == kFhcV7PathMeasuredHere ? "Evaluated from route " : "Copy from route ",
                    source == kFhcV7PathMeasuredHere ? route : source);
        Log(id, "%s", text.c_str());
        head.push_back(text + " ");
    }
    MmrfV7ReportRows summary(Owner(), id, m_bIsEnableCormCsvLog,
                             "[LTE AGC Type2 Gbg Lpm Calibration]", kRxReportHelper);
    *summary.Lines() = head;
    summary.Add(kGbgHeader);
    summary.Add(kReportEndLine);
    // Zeroed, so places that no gain step fills are stored as 0 below.
    RxScPathLoss loss[2] = {};
    for (uint32_t p = 0; p < 2; ++p) {
        const uint16_t source = GetPartialOnPathSourceRoute(route, p);
        if (source == kFhcV7PathMeasuredHere) {
            static constexpr const char* kTitle[2] = {
                "------ Evaluate %s RX GBG partial-on calibration result of Band: %d, Comp Route: "
                "%d, Path: 0 ------ ",
                "------ Evaluate %s RX GBG partial-on calibration result of Band: %d, Comp Route: "
                "%d, Path: 1 ------ "};
            const std::string title = Printed(kTitle[p], RatName(), record.band, route);
            Log(id, "%s", title.c_str());
            MmrfV7ReportRows rows(Owner(), id, m_bIsEnableCormCsvLog,
                                  "[LTE AGC Type2 partial on Calibration]", kRxReportHelper);
            *rows.Lines() = head;
            rows.Add(title);
            // Path 0 is read from singlePath and path 1 from path1, two separate parts of the same
            // report.
            EvaluateRxScRouteCalibrationResult(route, p == 0 ? report.singlePath : report.path1,
                                               &loss[p], rows.Lines());
            rows.Add(kReportEndLine);
            continue;
        }
        // The cache is filled by the type-1 evaluation and lasts until the configuration is parsed
        // again, so the source may have been measured in an earlier round. A source not evaluated
        // by now fails 3000.
        const auto cached = m_pathLossCache.find(source);
        if (cached == m_pathLossCache.end()) {
            LogError(id,
                     p == 0 ? "%s() %s route %d path 0 is not found in pathloss cache"
                            : "%s() %s route %d path1 is not found in pathloss cache",
                     name.c_str(), RatName(), source);
            Fail(3000, name);
        }
        loss[p] = cached->second;
    }
    const bool storeMain = m_rxmBypass.count(route) == 0;
    const bool storeDiv = m_rxdBypass.count(route) == 0;
    for (size_t f = 0; f < record.FrequencyCount(); ++f) {
        for (const uint32_t mode : {RX_POWER_MODE_HPM, RX_POWER_MODE_LPM}) {
            // Goes through all ten slots, not just the steps of the mode, so each slot of a stored
            // antenna is overwritten.
            for (size_t s = 0; s < kMmrfRxType1Slots; ++s) {
                for (uint32_t p = 0; p < 2; ++p) {
                    if (storeMain) {
                        // Here the place in the unit and the slot are the same number, unlike type
                        // 1, where the gain table maps one to the other.
                        PairHalf(record.type2[f][0][PartialOnPair(p, s)], mode) =
                            loss[p][f][ScUnitIndex(mode, 0, s)];
                    }
                    if (storeDiv) {
                        PairHalf(record.type2[f][1][PartialOnPair(p, s)], mode) =
                            loss[p][f][ScUnitIndex(mode, 1, s)];
                    }
                }
            }
        }
    }
}

// Stores the measured GBG losses in a first pass and derives the missing LPM losses from them in a
// second. The passes cannot be joined: a derived value needs both losses at the reference eLNA,
// which may come later in the gain table.
void CMmrfAgcCaV7Class::EvaluateRxType2GbgPathCalibrationResult(uint16_t route,
                                                                const MmrfFhcV7RxReport& report) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "%s() %s", Qualified("EvaluateRxType2GbgPathCalibrationResult").c_str(), RatName());
    RxRoutePathLossRecord& record = MutableRecord(route, "EvaluateRxType2GbgPathCalibrationResult");
    MmrfV7ReportRows rows(Owner(), id, m_bIsEnableCormCsvLog, "[LTE AGC Type2 Gbg Lpm Calibration]",
                          kRxReportHelper);
    // The log's line and the report's row of the same thing.
    const auto line = [&](const std::string& logged, const std::string& reported) {
        Log(id, "%s", logged.c_str());
        rows.Add(reported);
    };
    // For lines that read the same in the log and in the report.
    const auto same = [&](const std::string& text) { line(text, text); };
    Log(id,
        "------ Evaluate %s RX GBG simultaneously calibration result of Band: %d, Comp Route: "
        "%d ------ ",
        RatName(), record.band, route);
    Log(id, "%s", kGbgHeader);
    const bool storeMain = m_rxmBypass.count(route) == 0;
    const bool storeDiv = m_rxdBypass.count(route) == 0;
    const size_t frequencies = record.FrequencyCount();
    for (size_t f = 0; f < frequencies; ++f) {
        line(std::string(77, '-'), kReportEndLine);
        for (const uint32_t mode : {RX_POWER_MODE_HPM, RX_POWER_MODE_LPM}) {
            same(mode == RX_POWER_MODE_HPM ? "[HPM]" : "[LPM]");
            for (uint32_t p = 0; p < 2; ++p) {
                same(Printed("         @ Path %d", p));
                // The step's position in the gain table gives the level and the reading, its gain
                // indexes the place in the record.
                for (size_t k = 0; k < GetGbgGainStepCount(mode); ++k) {
                    uint8_t e = 0;
                    uint8_t i0 = 0;
                    uint8_t i1 = 0;
                    GetGbgGainStepLnaIndex(mode, k, &e, &i0, &i1);
                    const int16_t level = GetGbgGainStepDlPower(mode, k);
                    const int16_t rssiMain = report.gbg[f].level[0][mode][p][k];
                    const int16_t rssiDiv = report.gbg[f].level[1][mode][p][k];
                    // The range is checked for antennas that are stored, in both modes. The SC
                    // evaluation differs: there LPM is checked for a bypassed antenna too.
                    const int16_t main = PathLoss(level, rssiMain, 0, storeMain);
                    const int16_t div = PathLoss(level, rssiDiv, 1, storeDiv);
                    if (storeMain) {
                        PairHalf(record.type2[f][0][GbgPair(e, p, i0, i1)], mode) = main;
                    }
                    if (storeDiv) {
                        PairHalf(record.type2[f][1][GbgPair(e, p, i0, i1)], mode) = div;
                    }
                    const int step = static_cast<int>(k);
                    line(Printed("%10d,%10d,   P%d,%9.3f,%8.3f,%8.3f,%11.3f,%11.3f,%6d,%9d,%9d",
                                 step, record.dlFrequencyKhz[f], p, InDb(level), InDb(rssiMain),
                                 InDb(rssiDiv), InDb(main), InDb(div), e, i0, i1),
                         Printed("%10d,%10d,    P%d,%9s,%8s,%8s,%11s,%11s,%6d,%9d,%9d", step,
                                 record.dlFrequencyKhz[f], p, LossText(level).c_str(),
                                 LossText(rssiMain).c_str(), LossText(rssiDiv).c_str(),
                                 LossText(main).c_str(), LossText(div).c_str(), e, i0, i1));
                }
            }
        }
    }
    line("============================== LPM Derived ==================================",
         "============================== LPM Derived ================================== ");
    same(kGbgHeader);
    // Read once, since it decides for every step below which LPM values are kept.
    const bool extension = IsGainModeExtension();
    for (size_t f = 0; f < frequencies; ++f) {
        line(std::string(77, '-'), kReportEndLine);
        for (uint32_t p = 0; p < 2; ++p) {
            same(Printed("         @ Path %d", p));
            // Runs over the HPM steps because each derived LPM loss starts from the HPM loss of
            // the same gains. Gains (5, 1, 2) are derived without the extension and keep their
            // measured value with it.
            for (size_t k = 0; k < GetGbgGainStepCount(RX_POWER_MODE_HPM); ++k) {
                uint8_t e = 0;
                uint8_t i0 = 0;
                uint8_t i1 = 0;
                GetGbgGainStepLnaIndex(RX_POWER_MODE_HPM, k, &e, &i0, &i1);
                // The reference gain and the modes the phone measures in LPM keep their values.
                if (e == 4 || e == 6 || (e == 5 && i0 == 2 && i1 == 2) ||
                    (extension &&
                     (e == 7 || (e == 5 && ((i0 == 1 && i1 == 2) || (i0 == 2 && i1 == 1)))))) {
                    continue;
                }
                int16_t values[2] = {};
                // The reference has the same path and iLNA indexes and differs in the eLNA alone.
                // With h = 500, h2 = 420 and l2 = 410 the LPM loss becomes 500 - 420 + 410 = 490.
                for (uint32_t a = 0; a < 2; ++a) {
                    const int32_t h = record.type2[f][a][GbgPair(e, p, i0, i1)].hpm;
                    const int32_t h2 =
                        record.type2[f][a][GbgPair(kGbgDerivationElna, p, i0, i1)].hpm;
                    const int32_t l2 =
                        record.type2[f][a][GbgPair(kGbgDerivationElna, p, i0, i1)].lpm;
                    // Saturated, not wrapped: mends a derived loss that flips its sign.
                    values[a] = static_cast<int16_t>(std::clamp(h - h2 + l2, -32768, 32767));
                    // For a bypassed antenna the value is worked out from the record's existing
                    // losses and shown, but not stored.
                    if ((a == 0 && storeMain) || (a == 1 && storeDiv)) {
                        record.type2[f][a][GbgPair(e, p, i0, i1)].lpm = values[a];
                    }
                }
                const int step = static_cast<int>(k);
                line(Printed("%10d,%10d,   P%d,%9s,%8s,%8s,%11.3f,%11.3f,%6d,%9d,%9d", step,
                             record.dlFrequencyKhz[f], p, "*", "*", "*", InDb(values[0]),
                             InDb(values[1]), e, i0, i1),
                     Printed("%10d,%10d,    P%d,%9s,%8s,%8s,%11s,%11s,%6d,%9d,%9d", step,
                             record.dlFrequencyKhz[f], p, "*", "*", "*",
                             LossText(values[0]).c_str(), LossText(values[1]).c_str(), e, i0, i1));
            }
        }
    }
    rows.Add(kReportEndLine);
}

// ---- value checks ----

struct CMmrfAgcCaV7Class::ValueCheck {
    CMmrfAgcCaV7Class& item;
    uint8_t position;
    // One flag per antenna, 0 for RXM and 1 for RXD, so that the result line can name the antenna
    // that failed.
    bool failed[2] = {false, false};
    // The header is logged ahead of the first failure, so a route that passes leaves no empty
    // table in the log.
    bool headerLogged = false;
    const char* header;

    // Unlike the class's own Fail() this does not throw. It notes the failure and sets status
    // 4000, and the remaining values are still checked and reported.
    void Fail(uint32_t antenna, const std::string& detail, const std::string& text) {
        const uint32_t id = item.ICalibrationInterface::GetHandleId();
        if (!headerLogged) {
            LogError(id, "%s", header);
            headerLogged = true;
        }
        LogError(id, "%s", text.c_str());
        failed[antenna] = true;
        item.ICommonInterface::m_errorStatus.SetError(4000, detail.c_str());
    }
};

// Both types share one routine, which finds out the type from the route itself.
bool CMmrfAgcCaV7Class::StartRxType1ValueCheck(uint16_t band, uint16_t route) {
    return StartRxType2ValueCheck(band, route);
}

// Checks every stored loss of a route against the limits and, where enabled, against its
// neighbours, and returns whether both antennas passed. For type 2 the SC losses come first and
// the GBG losses after them.
bool CMmrfAgcCaV7Class::StartRxType2ValueCheck(uint16_t band, uint16_t route) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const bool type2 = GetRxRouteType(route) == FHC_V7_RX_TYPE2;
    const std::string name = Qualified(type2 ? "StartRxType2ValueCheck" : "StartRxType1ValueCheck");
    Log(id, "%s", std::string(95, '=').c_str());
    // A route the mapping does not list shows 0 (so does an item run without the driver).
    const int rxmCarkit =
        m_carkitMapping != nullptr ? m_carkitMapping->GetRxmCarkitByIndex(route) : 0;
    const int rxdCarkit =
        m_carkitMapping != nullptr ? m_carkitMapping->GetRxdCarkitByIndex(route) : 0;
    Log(id, "%s() %s Band: %d, Comp Route: %d, RXM Carkit: %d, RXD Carkit: %d", name.c_str(),
        RatName(), band, route, rxmCarkit, rxdCarkit);
    // The position selects the band's rows in the limit tables, so a band without a valid one
    // cannot be checked. The route then counts as failed without an exception.
    const uint8_t position = IsRouteInCapability(band);
    if (position >= kMmrfBandPositions) {
        LogError(id, "Get Calibration Band Index.");
        ICommonInterface::m_errorStatus.SetError(3000, name.c_str());
        return false;
    }
    const RxRoutePathLossRecord* record = Record(route);
    if (record == nullptr) {
        return false;
    }
    ReportManager& reports = ICommonInterface::m_reportManager;
    // Band and route are given to the report manager before the first value is reported, the
    // frequency at the start of each frequency loop.
    reports.SetProperty(2, static_cast<unsigned int>(band));
    reports.SetProperty(10, static_cast<unsigned int>(route));
    ValueCheck check{*this,
                     position,
                     {false, false},
                     false,
                     type2
                         ? "Path, Power Mode, Power Step, Frequency, Antenna, PathLoss, Fail Reason"
                         : "Power Mode, Power Step, Frequency, Antenna, PathLoss, Fail Reason"};
    // A type-2 route's GBG values are checked after all its partial-on values, under their
    // own header.
    ValueCheck gbgCheck{
        *this,
        position,
        {false, false},
        false,
        "Path, Power Mode, eLna, iLna0, iLna1, Frequency, Antenna, PathLoss, Fail Reason"};
    const size_t frequencies = record->FrequencyCount();
    const bool stepCheck = IsLossStepCheckEnabled();
    const char* antennaName[2] = {"RXM", "RXD"};
    const char* antennaCode[2] = {"P", "D"};
    // The limit for the step from the previous frequency. Steps to index 1, index 63 and the last
    // frequency use the edge limit: with 20 frequencies those are the steps to 1 and 19. Index 0
    // has no previous frequency and does not get here.
    const auto edgeLimit = [&](size_t f) {
        const bool edge = f == 1 || f == 63 || f + 1 >= frequencies;
        return edge ? SubbandEdgeStep(position) : SubbandStep(position);
    };
    // One stored value: its report row and range, and the steps to its neighbours.
    const auto checkValue = [&](ValueCheck& into, const std::string& base,
                                const std::string& prefix, size_t f, uint32_t a, double value,
                                double previousSlot, bool hasPreviousSlot, double previousFrequency,
                                bool ncca, bool range) {
        // The tables lie in pairs per antenna, maximum and then minimum: antenna 0 uses offsets 0
        // and 1, antenna 1 uses 2 and 3. GBG values take the NCCA set.
        const size_t bandTable = ncca ? MMRF_LOSS_MAX_NCCA_RX : MMRF_LOSS_MAX_RX;
        const double upper =
            BandLosses(static_cast<E_MMRF_LOSS_TABLE>(bandTable + 2 * a), position)[f];
        const double lower =
            BandLosses(static_cast<E_MMRF_LOSS_TABLE>(bandTable + 2 * a + 1), position)[f];
        // Writes the report row with the band's limits. Its result is not used: whether the route
        // passes rests on the route's own limits below.
        reports.CheckAndReport((base + antennaCode[a] + "RXLoss").c_str(), "dB", value, upper,
                               lower);
        // The route's own limits at the frequency: maximum and minimum of the antenna.
        double high = 0.0;
        double low = 0.0;
        bool limited = false;
        if (!type2) {
            const auto found = Type1Ranges().find(route);
            if (found != Type1Ranges().end()) {
                // Rows 0 and 1 are the maxima of the two antennas, rows 2 and 3 the minima.
                high = found->second[a][f];
                low = found->second[2 + a][f];
                limited = true;
            }
        } else {
            const auto found = Type2Ranges().find(route);
            if (found != Type2Ranges().end()) {
                // A type-2 entry has eight rows, four for the SC values and then four for GBG. For
                // GBG on RXD the maximum is row 5 and the minimum row 7.
                const size_t offset = ncca ? 4 : 0;
                high = found->second[offset + a][f];
                low = found->second[offset + 2 + a][f];
                limited = true;
            }
        }
        // A route without limits of its own fails the range test too, so a missing configuration
        // cannot pass unnoticed. The line then shows 0.000 for both limits.
        if (range && (!limited || value < low || value > high)) {
            into.Fail(a, "Path Loss",
                      Printed("%s%8s,%9.3f, PassLoss Check (min: %.3f, max: %.3f)", prefix.c_str(),
                              antennaName[a], value, low, high));
        }
        // The range test above applies in any case; the step tests can be turned off.
        if (!stepCheck) {
            return;
        }
        // Compares with the next lower gain slot at the same frequency. Slot 0 has none, and GBG
        // values are not compared this way.
        if (hasPreviousSlot) {
            const double delta = std::fabs(value - previousSlot);
            if (!reports.CheckUpperAndReport(
                    (base + antennaCode[a] + (type2 ? "RXLoss_GM_Step" : "cRXLoss_GM_Step"))
                        .c_str(),
                    "dB", delta, GmStep(position))) {
                into.Fail(a, "Path Loss(Step Check)",
                          Printed("%s%8s,%9.3f, GM Step Check: LastLoss = %.3f, delta = %.3f",
                                  prefix.c_str(), antennaName[a], value, previousSlot, delta));
            }
        }
        // Compares with the same gain at the previous frequency. At index 0 `previousFrequency` is
        // just a filler and is not looked at.
        if (f > 0) {
            const double delta = std::fabs(value - previousFrequency);
            if (!reports.CheckUpperAndReport(
                    (base + antennaCode[a] + "RXLoss_Subband_Step").c_str(), "dB", delta,
                    edgeLimit(f))) {
                into.Fail(a, "Path Loss(Step Check)",
                          Printed("%s%8s,%9.3f, Subband Step Check: LastLoss = %.3f, delta = %.3f",
                                  prefix.c_str(), antennaName[a], value, previousFrequency, delta));
            }
        }
    };
    const uint32_t paths = type2 ? 2 : 1;
    if (type2) {
        Log(id, "[SC]");
    }
    for (size_t f = 0; f < frequencies; ++f) {
        reports.SetProperty(6, record->dlFrequencyKhz[f]);
        for (uint32_t p = 0; p < paths; ++p) {
            for (const uint32_t mode : {RX_POWER_MODE_HPM, RX_POWER_MODE_LPM}) {
                const char* modeName = mode == RX_POWER_MODE_HPM ? "HPM" : "LPM";
                // LPM has two slots more than measured steps, the derived slots 0 and 1. With 8
                // LPM steps that makes all ten slots.
                const size_t slots = mode == RX_POWER_MODE_HPM ? GetScGainStepCount(mode)
                                                               : GetScGainStepCount(mode) + 2u;
                for (size_t s = 0; s < std::min(slots, kMmrfRxType1Slots); ++s) {
                    for (uint32_t a = 0; a < 2; ++a) {
                        // Reads the value under test and its neighbours in the same way, from the
                        // type-1 or the partial-on part of the record.
                        const auto valueAt = [&](size_t ff, size_t ss) {
                            return InDb(
                                type2 ? PairHalf(record->type2[ff][a][PartialOnPair(p, ss)], mode)
                                      : PairHalf(record->type1[ff][a][ss], mode));
                        };
                        const std::string base =
                            std::string(modeName) + ".LNAMode" + std::to_string(s) +
                            (type2 ? "-SCPath" + std::to_string(p) + "-" : std::string("."));
                        const std::string prefix =
                            type2 ? Printed("%4d,%11s,%11d,%10d,", p, modeName, static_cast<int>(s),
                                            record->dlFrequencyKhz[f])
                                  : Printed("%10s,%11d,%10d,", modeName, static_cast<int>(s),
                                            record->dlFrequencyKhz[f]);
                        // The 0.0 given for a missing neighbour is not used: the flag covers the
                        // slot, and the test of f inside covers the frequency.
                        checkValue(check, base, prefix, f, a, valueAt(f, s),
                                   s > 0 ? valueAt(f, s - 1) : 0.0, s > 0,
                                   f > 0 ? valueAt(f - 1, s) : 0.0, false, true);
                    }
                }
            }
        }
    }
    if (type2) {
        Log(id, "[GBG]");
    }
    // The type test in the condition makes the loop end at once for a type-1 route, which has no
    // GBG losses.
    for (size_t f = 0; type2 && f < frequencies; ++f) {
        reports.SetProperty(6, record->dlFrequencyKhz[f]);
        const uint8_t elnas = IsGainModeExtension() ? kMmrfRxGbgElnas : kElnaLimit;
        for (uint32_t p = 0; p < 2; ++p) {
            for (const uint32_t mode : {RX_POWER_MODE_HPM, RX_POWER_MODE_LPM}) {
                const char* modeName = mode == RX_POWER_MODE_HPM ? "HPM" : "LPM";
                for (uint8_t e = 0; e < elnas; ++e) {
                    for (uint8_t i0 = 0; i0 < kMmrfRxIlnas; ++i0) {
                        for (uint8_t i1 = 0; i1 < kMmrfRxIlnas; ++i1) {
                            // Combinations the gain table does not use hold no calibrated loss and
                            // would fail the range test for no reason.
                            if (!IsGbgGainModeUsed(mode, e, i0, i1)) {
                                continue;
                            }
                            for (uint32_t a = 0; a < 2; ++a) {
                                const auto valueAt = [&](size_t ff) {
                                    return InDb(PairHalf(
                                        record->type2[ff][a][GbgPair(e, p, i0, i1)], mode));
                                };
                                const std::string base =
                                    Printed("%s.eLNA%d.P%d.S%d-GBGPath%d-", modeName, e, i0, i1, p);
                                const std::string prefix =
                                    Printed("%4d,%11s,%5d,%6d,%6d,%10d,", p, modeName, e, i0, i1,
                                            record->dlFrequencyKhz[f]);
                                // Passes no previous slot: GBG gains have three indexes and no
                                // single order in which one follows another.
                                checkValue(gbgCheck, base, prefix, f, a, valueAt(f), 0.0, false,
                                           f > 0 ? valueAt(f - 1) : 0.0, true, true);
                            }
                        }
                    }
                }
            }
        }
    }
    // A type-2 antenna fails if either its SC or its GBG values failed; for type 1 the GBG part
    // stays false.
    const bool failed[2] = {check.failed[0] || gbgCheck.failed[0],
                            check.failed[1] || gbgCheck.failed[1]};
    const char* result = failed[0] && failed[1] ? "FAIL (RXM,RXD)"
                         : failed[0]            ? "FAIL (RXM)"
                         : failed[1]            ? "FAIL (RXD)"
                                                : "PASS";
    Log(id, "%s() %s Band: %d, Comp Route: %d, RXM Carkit: %d, RXD Carkit: %d, Result: %s",
        name.c_str(), RatName(), band, route, rxmCarkit, rxdCarkit, result);
    return !failed[0] && !failed[1];
}

// Checks every type-1 and type-2 route of the calibrated bands and throws after the last one, so
// that the report is complete even when an early route fails.
void CMmrfAgcCaV7Class::StartCheck() {
    Run("StartCheck", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "%s() %s", Qualified("StartCheck").c_str(), RatName());
        ReportManager& reports = ICommonInterface::m_reportManager;
        // Clears what an earlier check left in the report manager before the RAT is set for all
        // rows of this one.
        reports.ResetProperties();
        reports.SetProperty(0, RatName());
        bool pass = true;
        for (const uint16_t band : CalibrationBands()) {
            if (IsSulBand(band)) {
                continue;
            }
            Log(id, "%s RX type1 start", RatName());
            for (const uint16_t route : BandRoutes(band, FHC_V7_RX_TYPE1)) {
                // The call stands to the left of `&& pass` on purpose: the other way round, the
                // first failure would skip the check and the report rows of every later route.
                pass = StartRxType1ValueCheck(band, route) && pass;
            }
            Log(id, "%s RX type1 end", RatName());
            Log(id, "%s RX type2 start", RatName());
            for (const uint16_t route : BandRoutes(band, FHC_V7_RX_TYPE2)) {
                pass = StartRxType2ValueCheck(band, route) && pass;
            }
            Log(id, "%s RX type2 end", RatName());
        }
        if (!pass) {
            // Throws a copy of the item's status, which the failed checks have filled in along the
            // way.
            throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
        }
    });
}

// Writes the phone's NVRAM before the path-loss dump. If the write throws, the dump is not made.
void CMmrfAgcCaV7Class::WriteCalibrationData() {
    Run("WriteCalibrationData", [&] {
        WriteNvramData();
        DumpPathLossDataCalibrationData();
    });
}

}  // namespace QUORCalibrationLibrary
