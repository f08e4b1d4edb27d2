/*
 * Supplies the parts of the LTE test that depend on the phone's route tables. Parsing first fills
 * the Tx and Rx tables, the partial bands and the HPUE routes, then reads the test cases against
 * them. While a plan is built, BandInfo picks a case's routes and keeps those it left out for the
 * log line that follows. After measuring, Tx and Rx readings are corrected in place by the
 * cable-loss offset of the route's car kit. Parsing and list failures are raised with codes such
 * as 4005 and 3000, while the mixed Rx calls return theirs to the caller.
 */
#include "nsft/lte/lte_nsft_v5_class.h"

#include <algorithm>
#include <string>

#include "foundation/common/reading_range.h"
#include "foundation/log/quor_log.h"
#include "items/base/reading_judgement.h"
#include "nsft/lte/lte_nsft_base_common_config.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_cfg_compatibility_agent.h"
#include "nsft/lte/lte_nsft_config_rows.h"
#include "nsft/lte/lte_nsft_v2_list.h"
#include "nsft/lte/lte_trad_nsft_v5_rules.h"
#include "platform/checked_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kQualified[] = "QUORCalibrationLibrary::CLteNsftV5Class::";
constexpr uint32_t kRatLte = 6;
// Second argument of GetCarkit: one route can have a different car kit for each of these paths, so
// the path must match the reading being corrected.
constexpr uint32_t kTxPath = 0, kRxMainPath = 1, kRxDiversityPath = 2;
constexpr int8_t kOffsetSelector = -1;
// The band-information generation from which a phone lists its routes the V7 way.
constexpr uint8_t kFirstV7RouteGeneration = 5;
constexpr unsigned int kMixRxV5StartTimeoutMs = 10000;
constexpr unsigned int kMixRxV5ReportTimeoutMs = 5000;

}  // namespace

// The order of creation matters: the route agent must exist before the engine and the car-kit
// agent, which both receive a plain pointer to it. The header declares m_routeAgent ahead of the
// other two, so it is also destroyed after them; keep that order when adding members.
CLteNsftV5Class::CLteNsftV5Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft,
                                 bool constructVirtualBases)
    : CLteNsftV3Class(owner, handleId, twoPortNsft, constructVirtualBases) {
    m_startBanner = "-------------- LTE NSFT V5 start --------------";
    m_endBanner = "--------------- LTE NSFT V5 end ---------------";
    m_carkits = std::make_unique<CMmrfCarkitMappingAgent>(owner, kRatLte);
    m_routeAgent = std::make_unique<CMmrfNsftRouteAgent>(owner, static_cast<int32_t>(kRatLte));
    m_engine =
        std::make_unique<LteNsftV5Engine>(owner, handleId, &m_errorStatus, m_routeAgent.get());
    m_carkits->SetNsftRouteAgent(m_routeAgent.get());
}

CLteNsftV5Class::~CLteNsftV5Class() = default;

void CLteNsftV5Class::ParseNsftConfig() {
    Log(m_handleId, "CLteNsftV5Class::ParseNsftConfig()");
    const std::string qualified = "QUORCalibrationLibrary::CLteNsftV5Class::ParseNsftConfig";
    // Tells the two phases apart for the catch-all below. An unexpected exception while the route
    // tables are read becomes 3000 without the config-file message, because the file had no part
    // in it yet.
    bool parsingCases = false;
    try {
        ParseTrxCaInfo();
        parsingCases = true;
        // The call names CLteNsftClass rather than the direct base CLteNsftV3Class, so no override
        // of ParseNsftConfig between the two runs. The bandwidth read below has to come after it,
        // or the shorter list would be the one that stays.
        CLteNsftClass::ParseNsftConfig();
        // This generation measures every bandwidth of the list (the agent reads up to six);
        // the base keeps three.
        Compatibility().ParseMeasurementBandwidth(lte_nsft_rows::kCommonSection, true, true,
                                                  m_common.txMeasurementBandwidths, true);
        ReadListKeys();
    } catch (const CQuorErrorStatus&) {
        // Keeps the code of a failure already raised, such as the 4005 of an empty route table;
        // without this handler the catch-all would replace it with 3000.
        throw;
    } catch (...) {
        if (parsingCases) {
            LogError(m_handleId, "Parse LTE NSFT config failed, please check the config file");
        }
        FailV3(3000, qualified.c_str(), "ParseNsftConfig");
    }
}

// The two route tables are required and raise a failure when they cannot be read, while missing
// HPUE information costs only a log line. The Tx and Rx readers are virtual, so a derived class
// can fill the same tables another way and still use the rest of this sequence.
void CLteNsftV5Class::ParseTrxCaInfo() {
    Log(m_handleId, "CLteNsftV5Class::ParseTrxCaInfo()");
    ParseTrxCaInfoForTxRoute();
    ParseTrxCaInfoForRxRoute();
    m_engine->LoadPartialBands();
    // A phone without HPUE information has no HPUE route: every route is held to 23 dBm.
    if (!m_engine->LoadHpueRoutes(m_handleId)) {
        Log(m_handleId, "CLteNsftV5Class::ParseTrxCaInfo() no HPUE route information");
    }
}

// Type 0 reads the Tx table and 1 the Rx table. The table is cleared first, so nothing of an
// earlier read survives. A refused call and an unexpected exception both leave the try block and
// meet at the one FailV3 at the end, whereas a status raised by RequireRoutes passes through with
// its own details.
void CLteNsftV5Class::ReadV5Routes(uint32_t type, LteCompensationRouteTable& table,
                                   const char* failure, const char* method) {
    try {
        table = LteCompensationRouteTable{};
        if (GetCompensationRouteListV5(m_handleId, &type, &table)) {
            RequireRoutes(table, type != 0, failure, method);
            return;
        }
        LogError(m_handleId, "CLteNsftV5Class::%s() Get %s compensation route list V5 failed.",
                 method, type == 0 ? "TX" : "RX");
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        // Turned into the same failure below.
    }
    FailV3(4005, failure, method);
}

void CLteNsftV5Class::RequireRoutes(const LteCompensationRouteTable& table, bool rx,
                                    const char* failure, const char* method) {
    // One band with one route is enough to pass. A band without routes is not refused here; it
    // matters only when a test case uses that band, and CheckPartialBandFreq looks at it then.
    const bool any = std::any_of(
        table.begin(), table.end(),
        [](const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry) { return entry.routeCount > 0; });
    if (any) {
        return;
    }
    LogError(m_handleId, "%s%s() [Fail Cause] The phone's %s route table holds no route.",
             kQualified, method, rx ? "RX" : "TX");
    FailV3(4005, failure, method);
}

void CLteNsftV5Class::ParseTrxCaInfoForTxRoute() {
    ReadV5Routes(0, m_txRoutes, "Get Tx test path table failed", "ParseTrxCaInfoForTxRoute");
}

void CLteNsftV5Class::ParseTrxCaInfoForRxRoute() {
    ReadV5Routes(1, m_rxRoutes, "Get Rx test path table failed", "ParseTrxCaInfoForRxRoute");
}

void CLteNsftV5Class::ParseRoutesOfGeneration(bool rx) {
    const char* failure = rx ? "Get Rx test path table failed" : "Get Tx test path table failed";
    const char* method = rx ? "ParseTrxCaInfoForRxRoute" : "ParseTrxCaInfoForTxRoute";
    LteCompensationRouteTable& table = rx ? m_rxRoutes : m_txRoutes;
    // Generation 4, for example, takes the V5 route lists and returns here; generation 5 goes on
    // to the route agent. Both ways end in RequireRoutes and use the same failure texts, so
    // callers see no difference.
    if (CapableGeneration() < kFirstV7RouteGeneration) {
        ReadV5Routes(rx ? 1 : 0, table, failure, method);
        return;
    }
    const char* direction = rx ? "RX" : "TX";
    // GetClassName is virtual, so the log lines below name the derived class that is running.
    const std::string qualified = std::string("QUORCalibrationLibrary::") + GetClassName() + "::";
    table = LteCompensationRouteTable{};
    MmrfCompensationRouteList list;
    bool read = false;
    try {
        read = m_engine->ReadNsftRoutes(rx, &list);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        read = false;  // the same failure as a table the agent cannot give
    }
    if (!read) {
        LogError(m_handleId, "%s%s [Fail Cause] Get %s route table failed.", qualified.c_str(),
                 method, direction);
        FailV3(4005, failure, method);
    }
    // The agent's entries by band into the entries of the phone's band indexes, at most the
    // 40 routes an entry holds.
    for (const MmrfCompensationRouteEntry& from : list) {
        // Entries with band 0 or no routes are passed over before the band lookup, so an unused
        // entry cannot raise the unknown-band failure below.
        if (from.band == 0 || from.routes.empty()) {
            continue;
        }
        const uint8_t index = GetBandIndexByNumber(from.band);
        // Guards the table access that follows. A band the phone does not know fails the whole
        // read instead of being dropped, since its routes would otherwise vanish without notice.
        if (index >= kLteBandIndexLimit) {
            LogError(m_handleId,
                     "%s%s [Fail Cause] Band %u of the %s route table is no band of the phone.",
                     qualified.c_str(), method, from.band, direction);
            FailV3(4005, failure, method);
        }
        // Two list entries for the same band share one table entry. For example, band 3 with
        // routes 10 and 11 followed by band 3 with routes 11 and 12 leaves 10, 11, 12 and a
        // routeCount of 3.
        S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = table[index];
        entry.band = from.band;
        for (const uint16_t route : from.routes) {
            const uint16_t* end = entry.routes + entry.routeCount;
            // The count is tested before the write, so a full entry drops further routes without a
            // failure. The search covers only the routeCount routes filled so far, which keeps the
            // list free of duplicates and in the agent's order.
            if (entry.routeCount < kLteCompensationRoutes &&
                std::find(static_cast<const uint16_t*>(entry.routes), end, route) == end) {
                entry.routes[entry.routeCount++] = route;
            }
        }
    }
    // Needed here as well: the agent's read can succeed while every entry was skipped above, which
    // leaves the table empty.
    RequireRoutes(table, rx, failure, method);
}

bool CLteNsftV5Class::CheckTxPartialRouteFreq(const LteNsftBaseTestCase& testCase, uint16_t route) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CLteNsftV5Class::CheckTxPartialRouteFreq");
    return m_engine->Excludes(testCase.uplinkFrequency, route, false);
}

bool CLteNsftV5Class::CheckRxPartialRouteFreq(const LteNsftBaseTestCase& testCase, uint16_t route) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CLteNsftV5Class::CheckRxPartialRouteFreq");
    return m_engine->Excludes(testCase.downlinkFrequency, route, true);
}

bool CLteNsftV5Class::IsHpueRoute(uint16_t route) const {
    return m_engine->IsHpueRoute(route);
}

// The returned function holds testCase by reference, so it must not outlive the case. Its users
// pass it straight into a rules call, which asks it about single routes; true means the route is
// to be left out.
LteNsftV5Excludes CLteNsftV5Class::ExcludesOf(const LteNsftBaseTestCase& testCase) {
    return [this, &testCase](uint16_t route, bool rx) {
        return rx ? CheckRxPartialRouteFreq(testCase, route)
                  : CheckTxPartialRouteFreq(testCase, route);
    };
}

void CLteNsftV5Class::LogBypassed(const char* format, const std::vector<uint16_t>& routes,
                                  uint16_t frequency) {
    for (uint16_t route : routes) {
        Log(m_handleId, format, route, frequency);
    }
}

void CLteNsftV5Class::LogEntryBypassed(const LteNsftBaseTestCase& testCase, bool rx,
                                       const char* format, const std::vector<uint16_t>& routes,
                                       uint16_t frequency) {
    for (uint16_t route : routes) {
        if (LogsRouteBypass(testCase, rx, route)) {
            Log(m_handleId, format, PlacementOwner(), route, frequency);
        }
    }
}

// Tests the case's frequencies against both tables of its band before anything is planned. The
// routes left out are logged before the result is looked at, so the log explains a failure as well
// as a pass. Access through at() makes a band index outside the table throw instead of reading
// past it.
void CLteNsftV5Class::CheckPartialBandFreq(const LteNsftBaseTestCase& c) {
    const bool rxOnly = IsRxOnlyBand(c.bandIndex);
    const LteNsftV5RouteCheck check = LteNsftV5CheckRoutes(
        m_txRoutes.at(c.bandIndex), m_rxRoutes.at(c.bandIndex), rxOnly, ExcludesOf(c));
    LogBypassed(
        "CLteNsftV5Class::CheckPartialBandFreq() Route:(%3u) does not support the DL "
        "Freq:(%5u)",
        check.rxBypassed, c.downlinkFrequency);
    LogBypassed(
        "CLteNsftV5Class::CheckPartialBandFreq() Route:(%3u) does not support the UL "
        "Freq:(%5u)",
        check.txBypassed, c.uplinkFrequency);
    if (check.code == 0) {
        return;
    }
    // rxFailed decides which direction the message names, along with its matching downlink or
    // uplink frequency; the code and detail raised afterwards come from the check itself.
    if (check.rxFailed) {
        LogError(m_handleId,
                 "All RX routes in Band (%d) do not support DL Freq (%d) specified in Test Case "
                 "(%d)",
                 c.bandNumber, c.downlinkFrequency, c.number);
    } else {
        LogError(m_handleId,
                 "All TX routes in Band (%d) do not support UL Freq (%d) specified in Test Case "
                 "(%d)",
                 c.bandNumber, c.uplinkFrequency, c.number);
    }
    FailV3(check.code, check.detail, "CheckPartialBandFreq");
}

// Only the extra copies are added here, not the case itself. The caller's object is changed on the
// way: with two extra cases and a starting rxRouteGroup of 0, the copies carry groups 1 and 2 and
// the caller's case is left at 2. A case that fails the frequency check adds no copies.
void CLteNsftV5Class::ArrangeExtraTestcase(LteNsftBaseTestCase& testCase) {
    CheckPartialBandFreq(testCase);
    const uint8_t extra = LteNsftV5ExtraTestCases(testCase.downlinkFrequency,
                                                  m_rxRoutes.at(testCase.bandIndex).routeCount);
    for (uint8_t i = 0; i < extra; ++i) {
        Log(m_handleId, "CLteNsftV5Class::ArrangeExtraTestcase() Band %d", testCase.bandNumber);
        ++testCase.rxRouteGroup;
        m_testCases.push_back(testCase);
    }
}

// The case's rxRouteGroup chooses which block of the band's Rx routes this entry gets, so the
// copies made by ArrangeExtraTestcase differ here.
LteNsftV2BandInfo CLteNsftV5Class::BandInfo(const LteNsftBaseTestCase& c) {
    LteNsftV5Routes routes = LteNsftV5SelectRoutes(
        m_txRoutes.at(c.bandIndex), m_rxRoutes.at(c.bandIndex), c.rxRouteGroup, ExcludesOf(c));
    // Overwritten by each call, so LogPlacedFrequencyEntry must run for this case before BandInfo
    // is called for the next one, or it would log the wrong routes.
    m_entryTxBypassed = routes.txBypassed;
    m_entryRxBypassed = routes.rxBypassed;
    // The route selection is not given the centre uplink, so this one field is taken from the
    // generation-3 result and the rest of that result is dropped.
    routes.band.centreUlFrequency = CLteNsftV3Class::BandInfo(c).centreUlFrequency;
    return routes.band;
}

void CLteNsftV5Class::LogPlacedFrequencyEntry(const LteNsftBaseTestCase& c) {
    Log(m_handleId, "CLteNsftV5Class::SetupNsftArrange2FreqCmd Band(%d)", c.bandNumber);
    LogEntryBypassed(c, false,
                     "%s::SetupNsftArrange2FreqCmdForTxPart() Route:(%3u) does not support the UL "
                     "Freq:(%5u), bypass it",
                     m_entryTxBypassed, c.uplinkFrequency);
    LogEntryBypassed(c, true,
                     "%s::SetupNsftArrange2FreqCmdForRxPart() Route:(%3u) does not support the DL "
                     "Freq:(%5u), bypass it",
                     m_entryRxBypassed, c.downlinkFrequency);
}

// Walks the request and the results side by side: slot k, frequency j and route r of the plan must
// be the same positions in the results. Each loop is held to both the reported count and the array
// size, so a count that is too large cannot run past the arrays.
void CLteNsftV5Class::ApplyTxCableLossOffset(const LteNsftV2Plan& plan,
                                             LteNsftPlanTxResults& results) {
    const LteNsftPlanDutRequest& request = plan.Request();
    for (size_t k = 0; k < request.bandSlotCount && k < kLteNsftTrxBandSlots; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount && j < kLteNsftTrxFrequencies; ++j) {
            const LteNsftTrxFrequency& entry = slot.frequencies[j];
            // The entry's own route count: the band slot's field holds the last entry's.
            const size_t routes = std::min<size_t>(entry.txRouteCount, kLteNsftListRoutes);
            for (size_t r = 0; r < routes; ++r) {
                const uint16_t route = entry.txRoutes[r].route;
                // The offset depends on the band, the uplink frequency and the car kit, so it is
                // looked up again for each route; two routes on the same car kit get the same
                // correction.
                const uint8_t carkit = m_carkits->GetCarkit(route, kTxPath);
                const double offset = RfPortHandle().GetTxCableLossOffsetByCarkitIdx(
                    slot.band, entry.ulFrequency, static_cast<int8_t>(carkit), kOffsetSelector);
                Log(m_handleId,
                    "Get Band (%d), Frequency (%d), Route (%d), Carkit (%d) NSFT TX power cable "
                    "loss offset (%f)",
                    slot.band, entry.ulFrequency, route, carkit, offset);
                AddTxPowerOffset(LteNsftV2TxBlock(results, k, j, r), r, offset);
            }
        }
    }
}

// Shared by the list and step modes. The offsets are looked up once per route and then applied to
// the steps that `measured` accepts. With `diversity` false no diversity lookup is made and 0.0 is
// added, for readings that already contain their loss.
template <typename Measured>
void CLteNsftV5Class::AddRouteRxCableLoss(uint16_t band, uint16_t dlFrequency,
                                          LteNsftTrxRouteBlock& block, Measured measured,
                                          bool logSteps, bool diversity) {
    const uint8_t main = m_carkits->GetCarkit(block.route, kRxMainPath);
    const double mainDb = RfPortHandle().GetRxCableLossOffsetByCarkitIdx(
        band, dlFrequency, static_cast<int8_t>(main), kOffsetSelector);
    const double diversityDb =
        diversity ? RfPortHandle().GetRxCableLossOffsetByCarkitIdx(
                        band, dlFrequency,
                        static_cast<int8_t>(m_carkits->GetCarkit(block.route, kRxDiversityPath)),
                        kOffsetSelector)
                  : 0.0;
    for (size_t s = 0; s < block.stepCount && s < kLteNsftTrxRxSteps; ++s) {
        if (!measured(s)) {
            continue;
        }
        LteNsftRxStepResult& step = block.steps[s];
        LteNsftV5AddRxCableLoss(step, mainDb, diversityDb);
        if (!logSteps) {
            continue;
        }
        Log(m_handleId, "Band:(%3d), Freq:(%6d), RX Route:(%3d), RX Step Index:(%d)", band,
            dlFrequency, block.route, static_cast<int>(s));
        // Stored readings are in units of 1/128, so -12160 prints as -95.00. They are printed
        // after the correction. The last number is the total of good and bad CRC results, not an
        // error rate.
        Log(m_handleId, "RSRP: %.2f, %.2f  RSRQ: %.2f, %.2f  RSSI: %.2f, %.2f BER receivd: %3u",
            step.rsrp[0] / 128.0, step.rsrp[1] / 128.0, step.rsrq[0] / 128.0, step.rsrq[1] / 128.0,
            step.rssi[0] / 128.0, step.rssi[1] / 128.0,
            static_cast<unsigned>(step.crcOk + step.crcNg));
    }
}

// In a list plan every step counts as measured, hence the predicate that always accepts. Step
// logging is off because LogRxListFill prints the corrected records later.
void CLteNsftV5Class::AddRxCableLoss(LteNsftRxResult& record, uint16_t dlFrequency) {
    LteNsftTrxFrequencyBlock& f = record.frequency;
    for (size_t r = 0; r < f.rxRouteCount && r < kLteNsftTrxRoutes; ++r) {
        AddRouteRxCableLoss(
            record.band, dlFrequency, f.routes[r], [](size_t) { return true; }, false);
    }
}

bool CLteNsftV5Class::IsRxRouteBypassed(const LteNsftBaseTestCase& testCase, uint16_t route) {
    if (!CheckRxPartialRouteFreq(testCase, route)) {
        return false;
    }
    Log(m_handleId,
        "CLteNsftV5Class::TraditionalRxTestByRoute() Route:(%3u) is not supported DL "
        "Freq:(%5u), bypass it",
        route, testCase.downlinkFrequency);
    return true;
}

void CLteNsftV5Class::ChangeRxStepCellPower(double powerDbm) {
    ChangeRxStepCellPowerOr5006(powerDbm);
}

void CLteNsftV5Class::LogRxRouteStep(const LteNsftBaseTestCase& testCase, uint16_t route,
                                     uint32_t step, double powerDbm) {
    Log(m_handleId,
        "CLteNsftV5Class::TraditionalRxTestByRoute(): Test Case[%d]: Band %d, Route: %d, "
        "DownlinkFreq %d, Step %u, Power: %3.2f",
        testCase.number, testCase.bandNumber, route, testCase.downlinkFrequency, step, powerDbm);
}

// Leaves the main loss at zero on purpose: RxRouteMeasured raises the main readings once the route
// is done, and a value here as well would count the loss twice. Both outputs are set before the
// two-port return, so the caller never reads an unset value.
void CLteNsftV5Class::RxStepCableLoss(const LteNsftBaseTestCase& testCase, uint16_t route,
                                      double& mainDb, double& diversityDb) {
    mainDb = diversityDb = 0.0;
    if (TwoPortNsft()) {
        return;
    }
    // Checked and judged: a loss the instrument could not give would leave the diversity
    // readings uncorrected, or raised by a number no cable has.
    Calls().VANTIX_LTE_GetRxCableLoss_V2_r(
        static_cast<int>(m_handleId), testCase.bandNumber, testCase.downlinkFrequency,
        m_carkits->GetCarkit(route, kRxMainPath), m_carkits->GetCarkit(route, kRxDiversityPath),
        &diversityDb);
    JudgeInstrumentReading(m_handleId, m_errorStatus, "VANTIX_LTE_GetRxCableLoss_V2_r", diversityDb,
                           kCableLossReadingDb);
}

// Step logging is switched on and diversity off in this call, the reverse of the list-mode path in
// AddRxCableLoss.
void CLteNsftV5Class::RxRouteMeasured(const LteNsftBaseTestCase& testCase,
                                      LteNsftTrxRouteBlock& block) {
    // A step the checks skip was never read: it keeps its zeros. Its diversity readings took
    // their loss as they were read.
    AddRouteRxCableLoss(
        testCase.bandNumber, testCase.downlinkFrequency, block,
        [this, &testCase](size_t s) { return IsRxStepChecked(testCase, static_cast<uint32_t>(s)); },
        true, false);
}

void CLteNsftV5Class::FillInListModeResults(const LteNsftV2Plan& plan,
                                            const LteNsftPlanConfirm& confirm,
                                            const LteNsftPlanTxResults& results) {
    FillInTxListPart(plan, results);
    Log(m_handleId, "CLteNsftV5Class::FillInRxListModeResults() RX Report Status:(%d) ",
        static_cast<int>(confirm.status));
    // The result list may already hold records of earlier plans. Remembering its size keeps them
    // from being corrected a second time.
    const size_t first = m_v2RxResults.size();
    // A failure is held back instead of raised at once, so that the records filled before it are
    // still corrected and logged.
    const auto failed = FillLteNsftV2RxResults(plan, confirm, m_v2RxResults, true,
                                               "QUORCalibrationLibrary::CLteNsftV5Class::"
                                               "FillInRxListModeResults");
    // One record per frequency entry, in plan order, up to a refused one: each is raised by its
    // car kits' offsets before its readings are logged as stored.
    std::vector<uint16_t> downlinks;
    // Slots on the outside and frequencies on the inside is the order of the records; changing it
    // would pair a record with another entry's downlink.
    const LteNsftPlanDutRequest& request = plan.Request();
    for (size_t k = 0; k < request.bandSlotCount && k < kLteNsftTrxBandSlots; ++k) {
        for (size_t j = 0; j < request.slots[k].frequencyCount && j < kLteNsftTrxFrequencies; ++j) {
            downlinks.push_back(request.slots[k].frequencies[j].dlFrequency);
        }
    }
    // Fewer records than entries is accepted, since a refused entry ends the filling early; more
    // would index past `downlinks` below. If the list held 12 records and three are added for a
    // plan of five entries, 3 is within 5 and records 12 to 14 take downlinks 0 to 2.
    if (m_v2RxResults.size() - first > downlinks.size()) {
        FailV3(3000, "Rx results out of step with the plan", "FillInRxListModeResults");
    }
    for (size_t i = first; i < m_v2RxResults.size(); ++i) {
        AddRxCableLoss(m_v2RxResults[i], downlinks[i - first]);
    }
    LogRxListFill(plan, confirm, m_v2RxResults, first, ListFillLog::kV5);
    if (failed) {
        FailList(failed->code, failed->detail, "FillInRxListModeResults");
    }
}

// The V5 request starts zeroed, so a field not copied here is sent as zero. An error is logged and
// returned, not thrown, which leaves the decision to the caller.
QUOR_RESULT CLteNsftV5Class::StartMixRx(const LteMixRxCaV2Request& request) {
    LteMixRxCaV5Request v5{};
    v5.enable = request.one;
    v5.mode = request.mode;
    v5.measCount = request.measurementCount;
    v5.dlFrequency = request.dlFrequency;
    v5.band = request.band;
    v5.fdd = request.duplexMode;
    v5.tddConfig = request.tddConfig;
    v5.specialSubframe = request.tddSpecialSubframeConfig;
    v5.bandwidthIndex = request.bandwidth;
    v5.rxRoute = request.rxRoute;
    // Kept for GetMixRxReport, which needs it to convert the report. A later start replaces it, so
    // a report must be fetched before the next start with another bandwidth.
    m_mixRxV5Bandwidth = request.bandwidth;
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_StartMixRx_CaMode_V5_r(
        static_cast<int>(m_handleId), kMixRxV5StartTimeoutMs, &v5);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_StartMixRx_CaMode_V5_r error(%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
    }
    return result;
}

QUOR_RESULT CLteNsftV5Class::GetMixRxReport(LteMixRxCaV2Report& report) {
    LteMixRxCaV5Report v5{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_GetMixRxReport_CaMode_V5_r(
        static_cast<int>(m_handleId), kMixRxV5ReportTimeoutMs, &v5);
    if (result != 0) {
        LogError(m_handleId, "QUOR_ERf_GetMixRxReport_CaMode_V5_r (%d) %s",
                 static_cast<int>(result), TargetErrorText(result));
        // Clears the caller's report on failure, so readings of an earlier step cannot be taken
        // for this one's.
        report = LteMixRxCaV2Report{};
        return result;
    }
    report = lte_trad_nsft_v5::FromMixRxV5Report(v5, m_mixRxV5Bandwidth);
    return result;
}

// Here `route` is the route number itself. The label must be worked out exactly as in
// TxStepCheckRows, or the report would show another power than the one judged. A translated power
// of 26 dBm is labelled 23 on a route without HPUE support and stays 26 on an HPUE route.
void CLteNsftV5Class::LabelTxStepPower(const LteNsftBaseTestCase& testCase, uint16_t route,
                                       uint8_t bandwidth, uint8_t step) {
    const double translated = PowerAgent().TranslateTxPower(
        route, LteBandwidthIndexToMhz(bandwidth), testCase.tx.uplinkPower[step]);
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER,
                                LteNsftV5ExpectedTxPowerDbm(translated, IsHpueRoute(route)));
}

// Unlike in LabelTxStepPower, `route` is a position in result.routes, and the route number has to
// be read from there. The generation-3 rows are built first and then moved from the configured
// target to the power expected of this route.
std::vector<lte_nsft_v2::CheckEntry> CLteNsftV5Class::TxStepCheckRows(
    const LteNsftBaseTestCase& testCase, const LteNsftTxResult& result, size_t route,
    uint8_t bandwidth, uint8_t step) const {
    std::vector<lte_nsft_v2::CheckEntry> rows =
        CLteNsftV3Class::TxStepCheckRows(testCase, result, route, bandwidth, step);
    const uint16_t id = result.routes[route].route;
    const float target = testCase.tx.uplinkPower[step];
    const double translated =
        PowerAgent().TranslateTxPower(id, LteBandwidthIndexToMhz(bandwidth), target);
    const bool hpue = IsHpueRoute(id);
    const double expected = LteNsftV5ExpectedTxPowerDbm(translated, hpue);
    // The two values differ only when the limit for a route without HPUE support took effect, so
    // an unlimited step logs nothing.
    if (expected != translated) {
        Log(m_handleId,
            "CLteNsftV5Class::CheckTxPowerWithRoute() Tx Route:(%2u) not support HPUE, Check Power "
            "become (%2.3f) ",
            id, expected);
    }
    LteNsftV5JudgeTxPowerAround(rows, target, expected);
    return rows;
}

}  // namespace QUORCalibrationLibrary
