/*
 * Runs the LTE test cases in list mode over several instrument ports and files the readings per
 * test case and segment. ParseNsftConfig fills the case list and the parallel tables indexed like
 * it, and must come first. StartTest then walks phase, bandwidth, car kit and test case; each
 * innermost call builds one plan, switches the ports, executes it and files its results in
 * m_reportList. The two cursors m_txNext and m_rxNext and the member m_currentTestCase carry the
 * position from one plan to the next. Cases that list mode cannot serve go to the step-mode object
 * m_traditional, whose readings join the same report list. StartRetry measures failed steps again
 * through that object, and StartCheck judges the list.
 */
#include "nsft/lte/lte_nsft_mp_v7_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_base_temperature.h"
#include "nsft/lte/lte_nsft_config_rows.h"
#include "nsft/lte/lte_nsft_rx_test_power.h"
#include "nsft/lte/lte_nsft_v2_check.h"
#include "nsft/lte/lte_nsft_v2_list.h"
#include "nsft/lte/lte_nsft_v7_class.h"
#include "nsft/lte/lte_nsft_v7_rows.h"
#include "nsft/lte/lte_rx_strategies.h"
#include "nsft/lte/lte_trad_nsft_v7_class.h"
#include "nsft/lte/lte_trad_nsft_v7_rules.h"
#include "platform/instrument_port_records.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteNsftV7MultiPortClass::";
constexpr char kParse[] = "QUORCalibrationLibrary::CLteNsftV7MultiPortClass::ParseNsftConfig";
constexpr char kExecute[] = "QUORCalibrationLibrary::CLteNsftV7MultiPortClass::ExecuteNsftPlan";
// RoutesOn takes this value as a wildcard that switches its car-kit filter off. A route whose car
// kit is itself 0xFF therefore cannot be asked for on its own through that filter.
constexpr uint8_t kAnyCarkit = 0xFF;
constexpr int8_t kOffsetSelector = -1;
// The step-mode test's mark of a Tx step it did not measure.
constexpr double kTxNotMeasured = 999.0;
// The test-case keys list mode cannot honour: an Rx power per path.
constexpr const char* kSeparatePowerKeys[] = {
    "Main Path Downlink Power (dBm)",      "Div Path Downlink Power (dBm)",
    "Main Path Downlink RSSI Power (dBm)", "Div Path Downlink RSSI Power (dBm)",
    "Main Path Downlink BER Power (dBm)",  "Div Path Downlink BER Power (dBm)",
};

// Builds the config section name of a case from its plain decimal number, so case 12 reads "LTE
// NSFT Test Case_12". The power and MCS checks and the error details use it, so a change here must
// match the section headings in the config file.
std::string CaseSection(uint16_t number) {
    return "LTE NSFT Test Case_" + std::to_string(number);
}

// Clamps a corrected level to the signed 16-bit range of the report fields. A sum of 40000 is held
// at 32767; a bare cast would turn it into -25536, and a very strong reading would be judged as a
// very weak one.
int16_t Saturated(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

}  // namespace

// The step-mode object gets the same owner, handle and port mode as this class, and it is built
// with the class and owned by it. The methods below use m_traditional without a null check and
// rely on that.
CLteNsftV7MultiPortClass::CLteNsftV7MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                   bool twoPortNsft, bool constructVirtualBases)
    : CLteNsftV5MultiPortClass(owner, handleId, twoPortNsft, constructVirtualBases),
      m_traditional(std::make_unique<CLteTradNsftV7Class>(owner, handleId, twoPortNsft)) {
    m_startBanner = "-------------- LTE Multi-Port NSFT V7 start --------------";
    m_endBanner = "--------------- LTE Multi-Port NSFT V7 end ---------------";
}

// Defined here, where CLteTradNsftV7Class is a complete type. The unique_ptr that holds the
// step-mode object needs the complete type to delete it.
CLteNsftV7MultiPortClass::~CLteNsftV7MultiPortClass() = default;

// Does not return: it records the code and detail in m_errorStatus, logs the status and throws a
// copy of it. Callers depend on this, for they go on to use a pointer straight after the branch
// that calls Fail for null. An empty detail is handed to SetError as a null pointer, not as an
// empty string.
void CLteNsftV7MultiPortClass::Fail(int32_t code, const std::string& detail, const char* method) {
    m_errorStatus.SetError(code, detail.empty() ? nullptr : detail.c_str());
    LogError(m_handleId, "%s%s() %s", kClass, method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CLteNsftV7MultiPortClass::ParseNsftConfig() {
    Log(m_handleId, "%s()", kParse);
    // The base class fills m_testCases, which the checks below walk. It is called outside the try
    // block, so whatever it throws leaves this method as it is and is not turned into the 3000
    // error at the end.
    CLteNsftV5MultiPortClass::ParseNsftConfig();
    try {
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
        const uint8_t evm = reader.LowByte(lte_nsft_rows::kEvmMeasurementType);
        if (evm != 0) {
            LogError(m_handleId, "%s(): EVM test mode(0x%x) error", kParse, evm);
            reader.Refuse(lte_nsft_rows::kEvmMeasurementType, nullptr, std::to_string(evm),
                          "list mode measures the RMS EVM only");
        }
        for (const LteNsftBaseTestCase& tc : m_testCases) {
            // The plans and their step tables name a test case in one byte: a larger number
            // would file its results under another case.
            if (tc.number > kLteNsftMpV7MaxCaseNumber) {
                LogError(m_handleId, "%s() testcase index out of limit 255(%d)", kParse, tc.number);
                const std::string section = CaseSection(tc.number);
                m_errorStatus.SetError(1002, ErrorDetailSection(section.c_str()).c_str());
                LogError(m_handleId, "%s() %s", kParse, m_errorStatus.GetStatusText());
                throw m_errorStatus;
            }
        }
        CheckListModeSupportPowerStep();
        // Each Rx bandwidth is measured and judged on its own, up to six of them.
        std::vector<uint8_t> rxBandwidths;
        Compatibility().ParseMeasurementBandwidth(lte_nsft_rows::kCommonSection, false, true,
                                                  rxBandwidths);
        // The codes are cut to the first six before they are shared, so the Rx engine and this
        // class work from the same list. PhaseBandwidthCode later indexes m_rxBandwidths by
        // position, so both the order and the length matter.
        m_rxBandwidths = FirstSix(rxBandwidths);
        m_rx.SetRxBandwidths(m_rxBandwidths);
        const LteNsftV7RouteSwitchTimes times =
            SetLteNsftV7RouteSwitchTimes(m_owner, m_handleId, m_errorStatus, kParse);
        m_fddRouteSwitchTimeMs = times.fddMs;
        m_tddRouteSwitchTimeMs = times.tddMs;
        // The user's instrument settings name the broadcast and the OTFC offsets themselves.
        if (reader.Flag(lte_nsft_base_rows::kUseUserInstrumentConfig)) {
            m_rx.SetMergedRx(reader.Integer(lte_nsft_v7_rows::kBroadcastSupport) != 0,
                             m_rx.BroadcastDisabled());
            m_otfcFddTxStepOffsetMs =
                static_cast<uint32_t>(reader.Integer(lte_nsft_v7_rows::kOtfcFddTxStepOffset));
            m_otfcTddTxStepOffsetMs =
                static_cast<uint32_t>(reader.Integer(lte_nsft_v7_rows::kOtfcTddTxStepOffset));
        }
        // The list plans have no sync-free Rx: the switch is refused and the test runs
        // synchronised.
        const bool syncFreeRefused = reader.Flag(lte_nsft_rows::kEnableSyncFreeRx);
        if (syncFreeRefused) {
            LogError(m_handleId, "Corm LTE NSFT not support Sync Free.");
        }
        // The step-mode test reads the same CFG for the test cases it may take over.
        m_traditional->ParseNsftConfig();
        // Its criteria judge this test's results too: the Rx checks a sync-free set-up leaves
        // out are judged again.
        if (syncFreeRefused) {
            m_traditional->Engine().RestoreSynchronisedRxChecks();
        }
        // The order of these three calls matters. TakeLaterSegments appends cases to m_testCases,
        // and the other two size their tables by that vector and look up each case by number and
        // segment. If they ran first, the appended cases would have no step list by kind and no
        // report record.
        TakeLaterSegments();
        LayOutRxStepsByKind();
        BuildReportList();
    } catch (const CQuorErrorStatus&) {
        // An error status thrown in the block already carries its code and detail, so it passes
        // through unchanged. Any other exception, such as an out-of-range index from an at() call,
        // becomes the general 3000 error below.
        throw;
    } catch (...) {
        LogError(m_handleId, "Parse LTE NSFT config failed, please check the config file");
        Fail(3000, kParse, "ParseNsftConfig");
    }
}

// Mends a run passing while a case's steps past its first segment are never measured or judged.
void CLteNsftV7MultiPortClass::TakeLaterSegments() {
    // The cases the base class read count as segment 0. m_caseSegments runs parallel to
    // m_testCases from here on: entry i holds the segment of case i, and both vectors have to grow
    // together.
    m_caseSegments.assign(m_testCases.size(), 0);
    for (const LteNsftTestCase& c : m_traditional->TestCaseList()) {
        if (c.segment == 0) {
            continue;
        }
        // A later segment has no entry of its own in m_testCases yet, so the segment 0 case with
        // the same number serves as its template. Without such a case there is nothing to copy
        // band, frequency and mode from, and the segment is left out.
        const LteNsftBaseTestCase* first = SegmentCaseOf(c.testCaseIndex, 0);
        if (first == nullptr) {
            continue;
        }
        // This is a copy and not a reference, because the push_back at the end of the loop may
        // move the elements of m_testCases and leave the pointer from SegmentCaseOf dangling.
        LteNsftBaseTestCase later = *first;
        // The segment's own uplink steps, with their checks.
        const LteNsftTxStepCommand& tx = c.tx.step;
        // The count is limited before it is narrowed to a byte, and the limit also keeps the loop
        // below inside the fixed step arrays of the base test case.
        later.tx.stepCount =
            static_cast<uint8_t>(std::min<size_t>(tx.stepCount, lte_nsft_base::kMaxTxSteps));
        later.tx.maps = {};
        // The position in this table is the row of tx.maps that the list fills: power first, then
        // EVM, ACLR, SEM, flatness, gain error and phase error. The inner loop indexes it by row
        // number, so the table needs an entry for each row and the two orders must stay the same.
        const std::vector<bool>* const checks[] = {
            &tx.txPowerCheck,  &tx.evmCheck,       &tx.aclrCheck,      &tx.semCheck,
            &tx.flatnessCheck, &tx.gainErrorCheck, &tx.phaseErrorCheck};
        // Reads a step's value, or the given default when the list is shorter than the step count.
        // With four steps and a check list of two entries, steps 2 and 3 come out unchecked and
        // nothing is read past the end of the list.
        const auto at = [](const auto& list, size_t s, auto none) {
            return s < list.size() ? list[s] : none;
        };
        for (size_t s = 0; s < later.tx.stepCount; ++s) {
            for (size_t m = 0; m < later.tx.maps.size(); ++m) {
                later.tx.maps[m][s] = at(*checks[m], s, false) ? 1 : 0;
            }
            later.tx.rbOffset[s] = static_cast<uint8_t>(at(tx.rbOffset, s, int8_t{0}));
            later.tx.rbLength[s] = at(tx.rbLength, s, uint8_t{0});
            later.tx.uplinkPower[s] = at(tx.power, s, 0.0f);
        }
        // And its own downlink steps.
        const LteNsftRxStepCommand& steps = c.rx.step;
        // The downlink loop is bounded by the power list and by the size of the target array. Rows
        // 0 to 3 of rx.maps are the BER, RSRP, RSRQ and RSSI checks, and a check list that is too
        // short counts as unchecked. The one combined power goes into the downlink, main and
        // diversity fields alike, since a list step has no separate power per path.
        later.rx.stepCount = steps.stepCount;
        later.rx.maps = {};
        for (size_t s = 0; s < steps.bothBothPower.size() && s < later.rx.downlinkPower.size();
             ++s) {
            later.rx.maps[0][s] = s < steps.berCheck.size() && steps.berCheck[s] ? 1 : 0;
            later.rx.maps[1][s] = s < steps.rsrpCheck.size() && steps.rsrpCheck[s] ? 1 : 0;
            later.rx.maps[2][s] = s < steps.rsrqCheck.size() && steps.rsrqCheck[s] ? 1 : 0;
            later.rx.maps[3][s] = s < steps.rssiCheck.size() && steps.rssiCheck[s] ? 1 : 0;
            later.rx.downlinkPower[s] = steps.bothBothPower[s];
            later.rx.mainPower[s] = steps.bothBothPower[s];
            later.rx.divPower[s] = steps.bothBothPower[s];
        }
        // The two pushes belong together. If one were missing, the segment of this and of later
        // cases would be looked up at the wrong index.
        m_testCases.push_back(later);
        m_caseSegments.push_back(c.segment);
    }
}

// Finds a case by number and segment with a linear search, or returns null. An index that
// m_caseSegments does not reach counts as segment 0. The pointer refers into m_testCases and stops
// being valid as soon as that vector grows, so use it before adding a case.
const LteNsftBaseTestCase* CLteNsftV7MultiPortClass::SegmentCaseOf(uint16_t number,
                                                                   uint16_t segment) const {
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        const uint16_t held = i < m_caseSegments.size() ? m_caseSegments[i] : 0;
        if (m_testCases[i].number == number && held == segment) {
            return &m_testCases[i];
        }
    }
    return nullptr;
}

// Starts the report list as a copy of the step-mode cases without their route reports, then links
// each entry of m_testCases to its record by number and segment. The link is an index, and the
// list's size stands for no record: with three records, a case that matches none keeps the value
// 3, which RecordOf turns into null.
void CLteNsftV7MultiPortClass::BuildReportList() {
    m_reportList = m_traditional->TestCaseList();
    for (LteNsftTestCase& c : m_reportList) {
        c.txRouteReports.clear();
        c.rxRouteReports.clear();
    }
    m_caseRecords.assign(m_testCases.size(), m_reportList.size());
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        const uint16_t segment = i < m_caseSegments.size() ? m_caseSegments[i] : 0;
        for (size_t r = 0; r < m_reportList.size(); ++r) {
            if (m_reportList[r].testCaseIndex == m_testCases[i].number &&
                m_reportList[r].segment == segment) {
                m_caseRecords[i] = r;
                break;
            }
        }
    }
}

// Returns null both for an index outside the table and for a case without a matching record. The
// fill methods treat null as an error, whereas CheckEveryTxCaseMeasured passes over such a case.
LteNsftTestCase* CLteNsftV7MultiPortClass::RecordOf(size_t caseIndex) {
    if (caseIndex >= m_caseRecords.size() || m_caseRecords[caseIndex] >= m_reportList.size()) {
        return nullptr;
    }
    return &m_reportList[m_caseRecords[caseIndex]];
}

// Ends in Fail and so throws. The fill methods rely on that when they dereference the record or
// the step right after the check that leads here.
void CLteNsftV7MultiPortClass::FailNoRecord(uint16_t number, const char* method) {
    LogError(m_handleId, "%s%s: testcase id error(%u)!", kClass, method,
             static_cast<unsigned>(number));
    Fail(3000, ErrorDetailNullPointer("testcasePtr"), method);
}

// Rebuilds the Rx power steps of cases whose config lists them by kind of test. The mix strategy
// expands the lists into one sequence, and the resulting count and powers replace the ones the
// base reader left in the case. The sequence is also kept in m_rxStepsByKind, where
// FillInRxListModeResults finds each step's type and its place in its own list. Other cases keep
// an empty entry there and their steps are numbered straight through.
void CLteNsftV7MultiPortClass::LayOutRxStepsByKind() {
    m_rxStepsByKind.assign(m_testCases.size(), {});
    const std::vector<LteNsftTestCase>& read = m_traditional->TestCaseList();
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        LteNsftBaseTestCase& tc = m_testCases[i];
        const uint16_t segment = i < m_caseSegments.size() ? m_caseSegments[i] : 0;
        const auto first = std::find_if(read.begin(), read.end(), [&](const LteNsftTestCase& c) {
            return c.testCaseIndex == tc.number && c.segment == segment;
        });
        if (tc.operation != 0 || first == read.end() ||
            RxStepLayoutOf(first->rx.step) == LteNsftRxStepLayout::kOldVersionBitMap) {
            continue;
        }
        LteNsftListModeRxMix mix(nullptr, m_handleId, &m_errorStatus);
        LteRxStrategyTestCase strategyCase;
        strategyCase.steps = first->rx.step;
        std::vector<LteNsftRxStep> steps;
        mix.GetPowerStep(strategyCase, steps, 0);
        // A route entry in the plan has room for a fixed number of power steps, so steps past it
        // are dropped before the count is stored. The case, its powers and the kept list then all
        // agree on the same length.
        if (steps.size() > kLteNsftTrxRxSteps) {
            steps.resize(kLteNsftTrxRxSteps);
        }
        tc.rx.stepCount = static_cast<uint8_t>(steps.size());
        for (size_t s = 0; s < steps.size(); ++s) {
            const float power = GetRxTestPower(m_handleId, first->rx.step, 0.0f, steps[s],
                                               kLteRxPowerListMode, m_errorStatus);
            tc.rx.downlinkPower.at(s) = power;
            tc.rx.mainPower.at(s) = power;
            tc.rx.divPower.at(s) = power;
        }
        m_rxStepsByKind[i] = steps;
    }
}

void CLteNsftV7MultiPortClass::ParseTrxCaInfoForTxRoute() {
    ParseRoutesOfGeneration(false);
}

void CLteNsftV7MultiPortClass::ParseTrxCaInfoForRxRoute() {
    ParseRoutesOfGeneration(true);
}

// Refuses config settings that a list step cannot carry: separate powers for the two Rx paths, and
// an MCS that changes within a case. It runs before the later segments are appended, so each
// section is read for the cases the base class found. It returns normally when no case uses either
// setting.
void CLteNsftV7MultiPortClass::CheckListModeSupportPowerStep() {
    const std::string method = std::string(kClass) + "CheckListModeSupportPowerStep";
    TIniFile* cfg = m_owner->GetCfg();
    ConfigReader reader(cfg, m_errorStatus, 1002);
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        const std::string section = CaseSection(tc.number);
        for (const char* key : kSeparatePowerKeys) {
            const ConfigRow row =
                InSection(WithKey(lte_nsft_rows::kRxPowerList, key), section.c_str());
            // The order of these tests matters. A missing config object or key ends the expression
            // before RealList is asked to read the row. A key that is present but gives an empty
            // list counts as unused and is accepted.
            if (cfg == nullptr || !cfg->KeyExists(section.c_str(), key) ||
                reader.RealList(row, nullptr, lte_nsft_base::kMaxRxSteps, "").empty()) {
                continue;
            }
            // The case's Rx reader refuses it as the case is read, before this check would.
            LogError(m_handleId,
                     "%s() : List Mode not support Rxm/ Rxd separate power, Will bypass Rxm/ Rxd "
                     "separate steps.",
                     (std::string(kClass) + "ParseRxTestCaseConfigMode0").c_str());
            Fail(4004, "test RxM/RxD separately", "ParseRxTestCaseConfigMode0");
        }
        if (cfg == nullptr || !cfg->KeyExists(section.c_str(), lte_nsft_rows::kUplinkMcs.key)) {
            continue;
        }
        const std::vector<int32_t> mcs =
            reader.IntegerList(InSection(lte_nsft_rows::kUplinkMcs, section.c_str()), nullptr,
                               lte_nsft_base::kMaxTxSteps);
        // Each listed value has to equal the MCS mode of the case itself. With a case mode of 0,
        // the list 0, 0, 1 is refused at step 2, while 0, 0, 0 passes although the key is present.
        for (size_t s = 0; s < mcs.size(); ++s) {
            if (mcs[s] == tc.mcs) {
                continue;
            }
            LogError(m_handleId,
                     "%s [Failed Cause] TestCase:(%u) step(%u) List Mode not support per-cmd mcs "
                     "mode setting, please modify config file",
                     method.c_str(), tc.number, static_cast<unsigned>(s));
            reader.Refuse(InSection(lte_nsft_rows::kUplinkMcs, section.c_str()), nullptr,
                          std::to_string(mcs[s]), "a list step runs the case's MCS mode");
        }
    }
}

// Lists the band's routes for one path, kept to one car kit unless kAnyCarkit is given. Tx has its
// own table; the main and the diversity path share the Rx table and differ in the car kit looked
// up for the same route. The entry's count is capped by the table's size before the loop, and a
// band index outside the table throws from at().
std::vector<uint16_t> CLteNsftV7MultiPortClass::RoutesOn(uint16_t band, uint8_t path,
                                                         uint8_t carkit) const {
    const bool tx = path == kLteNsftMpPathTx;
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry =
        (tx ? m_txRoutes : m_rxRoutes).at(GetBandIndexByNumber(band));
    const size_t count = std::min<size_t>(
        entry.routeCount, tx ? kLteNsftMpV7TxTableRoutes : kLteNsftMpV7RxTableRoutes);
    std::vector<uint16_t> routes;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t route = entry.routes[i];
        if (carkit == kAnyCarkit || Carkits().GetCarkit(route, path) == carkit) {
            LteNsftMpAddRoute(routes, route);
        }
    }
    return routes;
}

bool CLteNsftV7MultiPortClass::CarkitUsable(uint8_t carkit) const {
    return LteNsftMpV7CarkitUsable(carkit, Carkits().Mapping().GetMappingTable());
}

// The method is const, so it fills in and throws a copy of the error status and leaves
// m_errorStatus as it was. The two sync searches call it first, because RoutesOn would otherwise
// end in a plain out-of-range exception that names no error code.
void CLteNsftV7MultiPortClass::CheckSyncBand(uint16_t band, const char* method) const {
    // A band the phone's band table does not hold has no route table entry to search.
    if (GetBandIndexByNumber(band) >= kLteNsftMpV7BandIndexLimit) {
        CQuorErrorStatus status = m_errorStatus;
        status.SetError(3000, "testBandIndex");
        LogError(m_handleId, "%s%s() %s", kClass, method, status.GetStatusText());
        throw status;
    }
}

// The placeholder Tx keeps the phone transmitting through a port: its car kit must name one.
bool CLteNsftV7MultiPortClass::FindTxSyncRoute(uint16_t band, uint16_t& route) const {
    // The first route with a usable car kit wins, in the order RoutesOn returns them. On false the
    // output argument is left untouched, so a caller that goes on to use it needs to have set it
    // beforehand.
    CheckSyncBand(band, "FindTxSyncRoute");
    for (const uint16_t r : RoutesOn(band, kLteNsftMpPathTx, kAnyCarkit)) {
        if (CarkitUsable(Carkits().GetCarkit(r, kLteNsftMpPathTx))) {
            route = r;
            return true;
        }
    }
    return false;
}

// Gives a route a readable name for the log. When there is no feature manager, no path-string
// table, or no text for the route, the name falls back to the number, so route 12 reads "Route12".
// The result is never empty.
std::string CLteNsftV7MultiPortClass::RoutePathText(bool isRx, uint16_t route) {
    std::string text;
    NsftFeatureManager* features = m_traditional->GetNsftFeatureManager();
    NsftFeatureTestPathString* paths = features != nullptr ? features->TestPathString() : nullptr;
    if (paths == nullptr || !paths->GetPathString(text, isRx ? 1 : 0, route, true) ||
        text.empty()) {
        text = "Route" + std::to_string(route);
    }
    return text;
}

// Finds an Rx main route that can keep the phone synchronised. Unlike the Tx search, it only
// rejects car kits in the bypass table and does not ask whether the car kit names a port.
// TrxTestByTestCase therefore checks the car kit of the route it gets against kLteNsftMpV7Carkits
// as well.
bool CLteNsftV7MultiPortClass::FindRxmSyncRoute(uint16_t band, uint16_t& route) const {
    CheckSyncBand(band, "FindRxmSyncRoute");
    const std::set<uint16_t> bypassed = Carkits().Mapping().GetMappingTable();
    for (const uint16_t r : RoutesOn(band, kLteNsftMpPathRxm, kAnyCarkit)) {
        if (bypassed.count(Carkits().GetCarkit(r, kLteNsftMpPathRxm)) == 0) {
            route = r;
            return true;
        }
    }
    return false;
}

// Rebuilds m_routeMaps from the cases' bands, listing each band's Tx and Rx routes on any car kit
// and letting the helper sort them by car kit. m_broadcast is one of its inputs, so StartTest
// settles that flag first. The bandwidth, car-kit and test-case loops below it all choose their
// routes from these maps.
void CLteNsftV7MultiPortClass::RemapTestRouteByCarkit() {
    Log(m_handleId, "%sRemapTestRouteByCarkit()", kClass);
    std::vector<LteNsftMpV7BandRoutes> bands;
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        bands.push_back({tc.bandNumber, RoutesOn(tc.bandNumber, kLteNsftMpPathTx, kAnyCarkit),
                         RoutesOn(tc.bandNumber, kLteNsftMpPathRxm, kAnyCarkit)});
    }
    m_routeMaps = LteNsftMpV7RemapRoutes(
        bands, [this](uint16_t route, uint8_t path) { return Carkits().GetCarkit(route, path); },
        Carkits().Mapping().GetMappingTable(), m_broadcast);
    for (uint8_t c = 0; c < kLteNsftMpV7Carkits; ++c) {
        Log(m_handleId, "[Carkit %d]", c);
        Log(m_handleId, "TX route: %s", LteNsftMpV7FormatCarkitRoutes(m_routeMaps.tx, c).c_str());
        Log(m_handleId, "RXM route: %s", LteNsftMpV7FormatCarkitRoutes(m_routeMaps.rxm, c).c_str());
        Log(m_handleId, "RXD route: %s", LteNsftMpV7FormatCarkitRoutes(m_routeMaps.rxd, c).c_str());
    }
}

// Applies to broadcast runs only. It looks at the routes from the cursors onward and asks whether
// all that remains misses the partial band. If so, it moves both cursors to the end, which gives
// the routes up, and returns true.
bool CLteNsftV7MultiPortClass::IsTestCaseSkipByPartialFrequency(const LteNsftBaseTestCase& tc) {
    if (!m_broadcast) {
        return false;
    }
    // Cuts off the routes that earlier steps have already used: with five routes and a cursor of
    // 2, the last three remain. The limit on the start keeps the iterator valid when the map's
    // entry is shorter than the cursor.
    const auto tail = [](const std::vector<uint16_t>& routes, size_t from) {
        return std::vector<uint16_t>(
            routes.begin() + static_cast<std::ptrdiff_t>(std::min(from, routes.size())),
            routes.end());
    };
    std::optional<std::vector<uint16_t>> tx, rx;
    const auto txEntry = m_routeMaps.tx.find({m_current.tx, tc.bandNumber});
    if (txEntry != m_routeMaps.tx.end()) {
        tx = tail(txEntry->second, m_txNext);
    }
    const auto mixed = m_routeMaps.mixed.find(tc.bandNumber);
    if (m_rxNext < m_caseRx.size() && mixed != m_routeMaps.mixed.end()) {
        rx = tail(mixed->second, m_rxNext);
    }
    // The frequency checks answer true when a route cannot be used, while the helper asks whether
    // it can, hence the negation in both lambdas. An unset optional tells the helper that there is
    // no route list for that direction, which is different from a list that is empty.
    const bool skip = LteNsftMpV7SkipByPartialFrequency(
        m_broadcast, tx, rx, [&](uint16_t route) { return !CheckTxPartialRouteFreq(tc, route); },
        [&](uint16_t route) { return !CheckRxPartialRouteFreq(tc, route); });
    if (!skip) {
        return false;
    }
    m_txNext = m_caseTx.size();
    m_rxNext = m_caseRx.size();
    Log(m_handleId,
        "%sIsTestCaseSkipByPartialFrequency() Bypass the cmd due to route is out of "
        "partial frequency range.",
        kClass);
    return true;
}

// The index b counts along the Tx list in the Tx phase and in broadcast runs, and along the Rx
// list otherwise. The same b can thus mean different bandwidths in different phases. An index past
// the list throws instead of reading outside it.
uint8_t CLteNsftV7MultiPortClass::PhaseBandwidthCode(size_t b) const {
    if (m_testState == kLteNsftMpV7StateTx || m_broadcast) {
        return m_common.txMeasurementBandwidths.at(b);
    }
    return m_rxBandwidths.at(b);
}

// Keeps the order and any duplicates, and returns a shorter list whole. Two codes give two and
// eight codes give the first six.
std::vector<uint8_t> CLteNsftV7MultiPortClass::FirstSix(const std::vector<uint8_t>& codes) {
    return std::vector<uint8_t>(
        codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(
                                           std::min(codes.size(), kLteNsftMpV7Bandwidths)));
}

// Compares against the same first six Tx bandwidths that StartTest loops over. A code further down
// the Tx list counts as not measured there, so the Rx phases still take it up.
bool CLteNsftV7MultiPortClass::RxMeasuredWithTx(uint8_t code) const {
    const std::vector<uint8_t> tx = FirstSix(m_common.txMeasurementBandwidths);
    return std::find(tx.begin(), tx.end(), code) != tx.end();
}

// Runs a whole test. With broadcast, a single pass per Tx bandwidth measures both directions.
// Without it, a Tx pass comes first, then an Rx main pass and an Rx diversity pass, each over its
// own bandwidths. Results of an earlier run are cleared at the start, as the fill methods append
// to or reuse the reports they find.
void CLteNsftV7MultiPortClass::StartTest() {
    Log(m_handleId, "%sStartTest()", kClass);
    ClearNsftArrangement();
    m_traditionalCases.clear();
    m_traditionalRecords.clear();
    m_broadcastPending.clear();
    // Mends a former try's reports being judged with this one's (a failed try failing the next).
    for (LteNsftTestCase& c : m_reportList) {
        c.txRouteReports.clear();
        c.rxRouteReports.clear();
    }
    // The list plans broadcast as the instrument (or the user's settings of it) offers; the
    // step-mode Rx flows keep their own switch.
    m_broadcast = m_rx.MergedRxSupported();
    Log(m_handleId, "m_bTestCaseCombine: %s", Combining() ? "true" : "false");
    Log(m_handleId, "m_bSupportBroadcast: %s", m_broadcast ? "true" : "false");
    // Broadcast hears the Rx routes during the Tx passes, which step through Tx bandwidths only.
    // If the helper finds that the two lists do not fit together, broadcast is switched off for
    // this run and the Rx bandwidths get passes of their own. This has to be settled before the
    // routes are remapped in the next step.
    m_rxWithTx =
        LteNsftMpV7BandwidthsContained(FirstSix(m_common.txMeasurementBandwidths), m_rxBandwidths);
    if (m_broadcast && !m_rxWithTx) {
        LogWarning(m_handleId, "Disable broadcast due to tx/ rx bandwidth difference.");
        m_broadcast = false;
    }
    RemapTestRouteByCarkit();
    const size_t txCount =
        std::min(m_common.txMeasurementBandwidths.size(), kLteNsftMpV7Bandwidths);
    const auto rb = [this](size_t b) {
        return static_cast<int>(LteBandwidthIndexToRbCount(m_common.txMeasurementBandwidths[b]));
    };
    m_testState = kLteNsftMpV7StateTx;
    if (m_broadcast) {
        for (size_t b = 0; b < txCount; ++b) {
            Log(m_handleId, "<<<<< Bandwidth(RB): %2d Test TX/RX >>>>>", rb(b));
            // Each band's Rx routes ride once on the plans of each bandwidth.
            for (const LteNsftBaseTestCase& tc : m_testCases) {
                m_broadcastPending[tc.bandNumber] = true;
            }
            TrxTestByBandWidth(b);
        }
    } else {
        // These passes run even when Tx testing is switched off in the start settings. They also
        // carry the Rx main paths that share the Tx car kit, and the Rx main phase leaves those
        // out when the bandwidth is among the Tx ones.
        for (size_t b = 0; b < txCount; ++b) {
            Log(m_handleId, "<<<<< Bandwidth(RB): %2d Test TX >>>>>", rb(b));
            TrxTestByBandWidth(b);
        }
        if (m_owner->GetStartConfig().LTE_NSFT_RX() != 0) {
            const auto rxRb = [this](size_t b) {
                return static_cast<int>(LteBandwidthIndexToRbCount(m_rxBandwidths[b]));
            };
            // m_testState is the phase that the methods below read to pick the route map, the
            // bandwidth list, the path mask and the ports. It has to be set before the first
            // TrxTestByBandWidth call of a phase.
            m_testState = kLteNsftMpV7StateRxm;
            for (size_t b = 0; b < m_rxBandwidths.size(); ++b) {
                Log(m_handleId, "<<<<< Bandwidth(RB): %2d Test RX >>>>>", rxRb(b));
                TrxTestByBandWidth(b);
            }
            m_testState = kLteNsftMpV7StateRxd;
            for (size_t b = 0; b < m_rxBandwidths.size(); ++b) {
                Log(m_handleId, "<<<<< Bandwidth(RB): %2d Test RXD >>>>>", rxRb(b));
                TrxTestByBandWidth(b);
            }
        }
    }
    // The instrument leaves list mode before the step-mode test takes over the same handle. The
    // step-mode run comes last because the list passes are what fill m_traditionalRecords with the
    // cases it has to take.
    StopListMode();
    StartTRxTradTest();
    m_owner->CheckIfUserTerminate();
}

void CLteNsftV7MultiPortClass::StopListMode() {
    Calls().VANTIX_LTE_NSFT_ListMode_Stop_r(static_cast<int>(m_handleId), 0);
}

// Prepares one bandwidth and then visits each car kit of the phase's route map. m_phaseCode is set
// before any case is arranged, since PhaseRxRoutes and IsTestCaseTestableOnCarkit use it to decide
// whether the Tx phase has already covered an Rx path at this bandwidth.
void CLteNsftV7MultiPortClass::TrxTestByBandWidth(size_t b) {
    Log(m_handleId, "%sTrxTestByBandWidth(), m_testState(%d)", kClass,
        static_cast<int>(m_testState));
    m_owner->CheckIfUserTerminate();
    m_phaseCode = PhaseBandwidthCode(b);
    TesterPresettngSyncTest(m_phaseCode);
    m_combinations.clear();
    const LteNsftMpV7RouteMap& map = m_testState == kLteNsftMpV7StateTx    ? m_routeMaps.tx
                                     : m_testState == kLteNsftMpV7StateRxm ? m_routeMaps.rxm
                                                                           : m_routeMaps.rxd;
    // A combination names the car kit of the current phase's direction and leaves the other two at
    // 0. Those zeros are fillers and not a choice of car kit 0, so code that reads m_current has
    // to pick the field that belongs to m_testState.
    for (const uint8_t c : LteNsftMpV7CarkitsOf(map, Carkits().Mapping().GetMappingTable())) {
        if (m_testState == kLteNsftMpV7StateTx) {
            m_combinations.push_back({c, 0, 0});
        } else if (m_testState == kLteNsftMpV7StateRxm) {
            m_combinations.push_back({0, c, 0});
        } else {
            m_combinations.push_back({0, 0, c});
        }
    }
    for (const LteNsftMpCarkitCombination& combination : m_combinations) {
        TrxTestByCarkit(b, combination);
        // Broadcast hears the mixed Rx routes of a band together with its first Tx car kit. If
        // band 3 has Tx routes on car kits 1 and 2, the pass on 1 carries the Rx routes and clears
        // the band's flag, and the pass on 2 then measures Tx with no Rx routes of its own.
        if (!m_broadcast) {
            continue;
        }
        // The bands served from this Tx car kit have had their broadcast pass.
        for (const LteNsftBaseTestCase& tc : m_testCases) {
            if (!RoutesOn(tc.bandNumber, kLteNsftMpPathTx, combination.tx).empty()) {
                m_broadcastPending[tc.bandNumber] = false;
            }
        }
    }
}

// Calls TrxTestByTestCase until the cases run out, with one plan at most per call. The loop ends
// only because each call moves on the case or a route cursor, or throws; a new early return in
// that method has to keep this true. The remainders of the first case are loaded here, those of
// later cases by NextTestCase.
void CLteNsftV7MultiPortClass::TrxTestByCarkit(size_t b,
                                               const LteNsftMpCarkitCombination& combination) {
    Log(m_handleId, "%sTrxTestByCarkit() TX carkit:(%u), RX/RXD carkit:(%u/%u)", kClass,
        combination.tx, combination.rx, combination.rxd);
    m_current = combination;
    m_currentTestCase = 0;
    if (!m_testCases.empty()) {
        UpdateRouteRemainders(m_testCases.front());
    }
    while (m_currentTestCase < m_testCases.size()) {
        TrxTestByTestCase(b);
    }
}

// Loads the routes the current case still has to measure on this car kit and sets both cursors
// back to 0. A direction switched off in the start settings gets an empty list. With broadcast,
// the band's mixed Rx routes are loaded while its pending flag is set and are heard on both paths;
// otherwise the phase decides between the main and the diversity mask.
void CLteNsftV7MultiPortClass::UpdateRouteRemainders(const LteNsftBaseTestCase& tc) {
    m_caseTx.clear();
    m_caseRx.clear();
    m_txNext = m_rxNext = 0;
    m_caseRxMask = 0;
    const StartConfigImage& start = m_owner->GetStartConfig();
    const uint16_t band = tc.bandNumber;
    // A case without power steps of a direction still counts its routes here; the step gives
    // them up and sends or hears on a placeholder instead.
    if (start.LTE_NSFT_TX() != 0 && (m_testState == kLteNsftMpV7StateTx || m_broadcast)) {
        m_caseTx = RoutesOn(band, kLteNsftMpPathTx, m_current.tx);
    }
    if (start.LTE_NSFT_RX() == 0) {
        return;
    }
    if (m_broadcast) {
        const auto mixed = m_routeMaps.mixed.find(band);
        if (m_broadcastPending[band] && mixed != m_routeMaps.mixed.end()) {
            m_caseRx = mixed->second;
            m_caseRxMask = kLteNsftMpMaskRxm | kLteNsftMpMaskRxd;
        }
    } else {
        m_caseRx = PhaseRxRoutes(band);
        m_caseRxMask = m_testState == kLteNsftMpV7StateRxd ? kLteNsftMpMaskRxd : kLteNsftMpMaskRxm;
    }
}

// Chooses the Rx routes so that the Tx and the Rx main phase do not both hear the same one. Say a
// band has Tx routes on car kit 1 and main paths on 1 and 2: at a shared bandwidth, the Tx phase
// hears those on 1 and the Rx main phase those on 2. At a bandwidth that is not tested for Tx, the
// Rx main phase hears both. The diversity phase takes its routes without this test.
std::vector<uint16_t> CLteNsftV7MultiPortClass::PhaseRxRoutes(uint16_t band) const {
    if (m_owner->GetStartConfig().LTE_NSFT_RX() == 0) {
        return {};
    }
    if (m_testState == kLteNsftMpV7StateTx) {
        // The Rx main paths that share the Tx car kit's port go with the Tx routes.
        return RoutesOn(band, kLteNsftMpPathRxm, m_current.tx);
    }
    if (m_testState == kLteNsftMpV7StateRxm) {
        // A car kit that carries Tx routes of the band had its Rx main paths in phase 0 at
        // this bandwidth when it is a Tx one too; otherwise they are heard here, or never.
        return !RxMeasuredWithTx(m_phaseCode) ||
                       RoutesOn(band, kLteNsftMpPathTx, m_current.rx).empty()
                   ? RoutesOn(band, kLteNsftMpPathRxm, m_current.rx)
                   : std::vector<uint16_t>{};
    }
    return RoutesOn(band, kLteNsftMpPathRxd, m_current.rxd);
}

void CLteNsftV7MultiPortClass::LogRxArrangement(uint16_t band, bool routesLeft) const {
    // The Rx phases name their car kit's routes even when none is left for this step.
    if (m_testState == kLteNsftMpV7StateTx && !routesLeft) {
        return;
    }
    if (m_broadcast) {
        Log(m_handleId, "Arrange RX routes by bandNo(%d), carkits are mixed", band);
    } else if (m_testState == kLteNsftMpV7StateTx) {
        Log(m_handleId, "Arrange RX routes by rxmCarkit(%d), bandNo(%d)", m_current.tx, band);
    } else if (m_testState == kLteNsftMpV7StateRxm) {
        Log(m_handleId, "Arrange RX routes by rxmCarkit(%d), bandNo(%d)", m_current.rx, band);
    } else {
        Log(m_handleId, "Arrange RX routes by rxdCarkit(%d), bandNo(%d)", m_current.rxd, band);
    }
}

// Moves on to the next case and reloads its routes, which must happen together, because the
// cursors index the lists of the current case. After the last case the old lists stay in place,
// and the loops stop on m_currentTestCase instead.
void CLteNsftV7MultiPortClass::NextTestCase() {
    ++m_currentTestCase;
    if (m_currentTestCase < m_testCases.size()) {
        UpdateRouteRemainders(m_testCases[m_currentTestCase]);
    }
}

// Answers whether the case has routes to measure on the present car kit and a sync route for the
// opposite direction. The Rx main branch repeats the rule of PhaseRxRoutes about paths already
// heard in the Tx phase, so a change to one has to be made in the other. The sync route found here
// is thrown away; the placeholder steps look theirs up again.
bool CLteNsftV7MultiPortClass::IsTestCaseTestableOnCarkit(const LteNsftBaseTestCase& tc) const {
    uint16_t sync = 0;
    switch (m_testState) {
        case kLteNsftMpV7StateTx:
            if (RoutesOn(tc.bandNumber, kLteNsftMpPathTx, m_current.tx).empty()) {
                return false;
            }
            if (m_broadcast) {
                const auto mixed = m_routeMaps.mixed.find(tc.bandNumber);
                return mixed != m_routeMaps.mixed.end() && !mixed->second.empty();
            }
            return FindRxmSyncRoute(tc.bandNumber, sync);
        case kLteNsftMpV7StateRxm:
            if (RoutesOn(tc.bandNumber, kLteNsftMpPathRxm, m_current.rx).empty() ||
                (RxMeasuredWithTx(m_phaseCode) &&
                 !RoutesOn(tc.bandNumber, kLteNsftMpPathTx, m_current.rx).empty())) {
                return false;
            }
            return FindTxSyncRoute(tc.bandNumber, sync);
        default:
            return !RoutesOn(tc.bandNumber, kLteNsftMpPathRxd, m_current.rxd).empty() &&
                   FindTxSyncRoute(tc.bandNumber, sync);
    }
}

// Builds and executes at most one plan, starting from m_currentTestCase and the two route cursors,
// and leaves them where the next call has to resume. Cases that cannot be measured in this pass
// are stepped over on the way. Everything is arranged on a trial copy first, so a refusal never
// leaves half a slot in the plan.
void CLteNsftV7MultiPortClass::TrxTestByTestCase(size_t b) {
    Log(m_handleId, "%sTrxTestByTestCase()", kClass);
    const uint8_t code = PhaseBandwidthCode(b);
    LteNsftV2PlanSettings settings = PlanSettings(code);
    settings.secondDuplexChangeCloses = true;
    settings.stepRouteCounts = true;
    settings.sweepStepCount = true;
    settings.callerJudgesLimits = true;
    settings.routeSwitchMs =
        LteNsftV2PlanSettings::RouteSwitchMs{m_fddRouteSwitchTimeMs, m_tddRouteSwitchTimeMs};
    const bool otfc = GetRatCapabilityFlag();
    // The code indexes the table of step widths, so it is checked against the table's size first.
    // A code past the end leaves the configured widths as they are. For the limit itself, a width
    // of 250 ms with an offset of 10 gives 255, whereas a plain byte cast would give 4.
    if (otfc && code < settings.timing.fddTxStepWidth.size()) {
        // A phone with OTFC steps longer by the offsets. The plan holds the width in a byte: a
        // sum past it is held at 255 ms rather than wrapped to a step shorter than configured.
        const auto widened = [](uint8_t width, uint32_t offset) {
            return static_cast<uint8_t>(std::min<uint32_t>(width + offset, 255u));
        };
        settings.timing.fddTxStepWidth[code] =
            widened(settings.timing.fddTxStepWidth[code], m_otfcFddTxStepOffsetMs);
        settings.timing.tddTxStepWidth[code] =
            widened(settings.timing.tddTxStepWidth[code], m_otfcTddTxStepOffsetMs);
    }
    auto plan = std::make_unique<LteNsftV2Plan>(settings);
    plan->SetRatCapability(otfc);
    // m_steps describes the plan now being built and is matched with its results after execution.
    // Steps left over from the previous plan would be filed a second time against the wrong slots.
    m_steps.clear();
    m_owner->CheckIfUserTerminate();
    // The slot being arranged: up to eight steps of one test case, tried on a copy of the plan
    // and taken or refused as a whole, whatever their route counts.
    struct Slot {
        LteNsftV2Plan trial;
        std::vector<LteNsftMpV7Step> steps;
        size_t txStart = 0, rxStart = 0;
    };
    std::optional<Slot> slot;
    // Takes the slot into the plan when the plan's totals with it are within the instrument's
    // limits; true when the plan is to be executed now. A full plan carries a case's further
    // routes into the next plan, and so does a refused slot, from its first routes.
    const auto takeSlot = [&](const LteNsftBaseTestCase& tc, bool moreRoutes) {
        LogPlanAccounting(slot->trial);
        // On a refusal the cursors go back to where the slot began, so the routes it had taken are
        // tried again in the next plan. The plan itself is untouched, as the trial was a copy.
        // ClosesPlan is also told whether the plan is still empty, the situation in which waiting
        // for another plan would not help.
        if (const char* limit = slot->trial.ExceededLimit()) {
            m_txNext = slot->txStart;
            m_rxNext = slot->rxStart;
            slot.reset();
            ClosesPlan({LteNsftV2Placement::kOverLimit, limit}, tc, plan->Empty());
            return true;
        }
        *plan = slot->trial;
        m_steps.insert(m_steps.end(), slot->steps.begin(), slot->steps.end());
        slot.reset();
        Log(m_handleId, "<<<<< TEST CASE %2d Segment %2u Execute >>>>>", tc.number,
            tc.rxRouteGroup);
        // A plan is full when its band slots are used up. If the case has more routes, only a full
        // plan ends the loop, and the rest of the case goes into the next slot or the next plan.
        // If the case is finished, the run moves on to the next one, and without combining the
        // plan is executed at this point even when there is room.
        const bool full = plan->Request().bandSlotCount >= kLteNsftTrxBandSlots;
        if (moreRoutes) {
            return full;
        }
        NextTestCase();
        return full || !Combining();
    };
    while (m_currentTestCase < m_testCases.size()) {
        const size_t index = m_currentTestCase;
        const LteNsftBaseTestCase& tc = m_testCases[index];
        if (!slot) {
            Log(m_handleId, "Trying to arrange test case %d segment %d...", tc.number,
                tc.rxRouteGroup);
        }
        // A band without an uplink cannot hold the phone's connection in a list plan. Its cases
        // are passed over here in each phase, and StartTRxTradTest later picks them up by the same
        // test for the step-mode run.
        if (IsRxOnlyBand(tc.bandIndex)) {
            Log(m_handleId, "[Bypass] Test case:(%d) Segment:(%u) due to Band:(%d) is Rx only!",
                tc.number, tc.rxRouteGroup, tc.bandNumber);
            m_rxOnlyBandSeen = true;
            NextTestCase();
            continue;
        }
        // The Tx phase asks about its Tx bandwidth, the Rx phases about the Rx bandwidth they
        // measure at: the Tx phase carries the Rx main paths of the Tx car kit at that same
        // bandwidth, so a case left out there is left out of every phase's Rx.
        if (!TestsBandwidthCode(tc, code)) {
            Log(m_handleId,
                "[Bypass] Test case:(%d) Segment:(%u) because user does not want to test "
                "bandwidth:(%2d) !",
                tc.number, tc.rxRouteGroup, static_cast<int>(LteBandwidthIndexToRbCount(code)));
            NextTestCase();
            continue;
        }
        uint16_t sync = 0;
        // A Tx plan needs an Rx main route to keep the phone synchronised. When the band offers
        // none, or the one found sits on a car kit outside the table, the case is recorded with
        // the Tx and Rx main routes of this car kit. StartTRxTradTest later builds a step-mode
        // case from that record.
        if (m_testState == kLteNsftMpV7StateTx) {
            const bool found = FindRxmSyncRoute(tc.bandNumber, sync);
            if (!found || Carkits().GetCarkit(sync, kLteNsftMpPathRxm) >= kLteNsftMpV7Carkits) {
                if (!found) {
                    Log(m_handleId,
                        "%sTrxTestByTestCase() testCase(%d) segment(%u) Can not find RX sync "
                        "route. Will try those on traditional flow instead.",
                        kClass, tc.number, tc.rxRouteGroup);
                } else {
                    Log(m_handleId,
                        "%sTrxTestByTestCase() The RX sync route of testCase(%d) Segment(%u) is "
                        "bypassed. Will try those on traditional flow instead.",
                        kClass, tc.number, tc.rxRouteGroup);
                }
                const LteNsftMpV7TraditionalRecord record{
                    index, tc.number, tc.rxRouteGroup,
                    LteNsftMpV7RoutesOf(m_routeMaps.tx, m_current.tx, tc.bandNumber),
                    LteNsftMpV7RoutesOf(m_routeMaps.rxm, m_current.tx, tc.bandNumber)};
                // Each bandwidth's pass meets the case again on the same car kit.
                const bool known = std::any_of(
                    m_traditionalRecords.begin(), m_traditionalRecords.end(),
                    [&](const LteNsftMpV7TraditionalRecord& r) {
                        return r.caseIndex == record.caseIndex && r.txRoutes == record.txRoutes &&
                               r.rxRoutes == record.rxRoutes;
                    });
                if (!known) {
                    m_traditionalRecords.push_back(record);
                }
                NextTestCase();
                continue;
            }
        }
        if (!IsTestCaseTestableOnCarkit(tc)) {
            Log(m_handleId, "Bypass test case due to carkit is bypass!");
            NextTestCase();
            continue;
        }
        // The lists can both be empty although the case passed the car-kit test, for instance when
        // the direction of this phase is switched off in the start settings. Moving on here keeps
        // a slot without steps from being opened.
        if (m_caseTx.empty() && m_caseRx.empty()) {
            // Testable here but nothing to place: its slot would hold no step.
            Log(m_handleId, "m_txRouteRemainder = %d, m_rxRouteRemainder = %d", 0, 0);
            Log(m_handleId, "%sSetupNsftArrange2DutAndInstCmd(%d, %d, %d)", kClass,
                static_cast<int>(b), static_cast<int>(plan->Request().bandSlotCount), 0);
            Log(m_handleId,
                "%sTrxTestByTestCase() Bypass testCase(%d) segment(%d) due to frequency is "
                "not in partial frequency range.",
                kClass, tc.number, tc.rxRouteGroup);
            NextTestCase();
            continue;
        }
        // A slot is opened once and then kept while the same case adds further steps to it. The
        // present cursors are stored with it as the place to return to if the slot is refused
        // later.
        if (!slot) {
            Log(m_handleId, "m_txRouteRemainder = %d, m_rxRouteRemainder = %d",
                static_cast<int>(m_caseTx.size() - m_txNext),
                static_cast<int>(m_caseRx.size() - m_rxNext));
            Log(m_handleId, "%sSetupNsftArrange2DutAndInstCmd(%d, %d, %d)", kClass,
                static_cast<int>(b), static_cast<int>(plan->Request().bandSlotCount), 0);
            slot = Slot{*plan, {}, m_txNext, m_rxNext};
            slot->trial.CloseBandSlot();
        }
        // This has to come before the routes of the step are picked. When it answers true it has
        // moved both cursors to the end, and the picking below then finds nothing left to take.
        const bool skipped = IsTestCaseSkipByPartialFrequency(tc);
        Log(m_handleId, "%sSetupNsftArrange2FreqCmdForTxPart() bandNo(%d), m_testState(%d)", kClass,
            tc.bandNumber, static_cast<int>(m_testState));
        if (m_testState == kLteNsftMpV7StateTx && tc.tx.stepCount == 0) {
            // Nothing of the case's own to send: its Tx routes are given up to a placeholder.
            m_txNext = m_caseTx.size();
        }
        // Keeps the cursor as it was before this step's routes are picked, to tell two kinds of
        // empty step apart. With three routes and a cursor of 0, if all three miss the uplink,
        // routes were left and the step simply sends on none. With a cursor of 3 none were left,
        // and the step gets a placeholder.
        const size_t txNext = m_txNext;
        const std::vector<uint16_t> txRoutes =
            LteNsftMpV7NextStepRoutes(m_caseTx, m_txNext, [&](uint16_t route) {
                const std::string path = RoutePathText(false, route);
                Log(m_handleId, "%s", path.c_str());
                if (!CheckTxPartialRouteFreq(tc, route)) {
                    return true;
                }
                Log(m_handleId,
                    "%sSetupNsftArrange2FreqCmdForTxPart [Bypass] %s does not support the UL "
                    "Freq:(%5u)",
                    kClass, path.c_str(), tc.uplinkFrequency);
                return false;
            });
        Log(m_handleId, "%sSetupNsftArrange2FreqCmdForRxPart() bandNo(%d), m_testState(%d)", kClass,
            tc.bandNumber, static_cast<int>(m_testState));
        LogRxArrangement(tc.bandNumber, m_rxNext < m_caseRx.size());
        if (tc.rx.stepCount == 0) {
            // No Rx power step to hear: the case's Rx routes are given up to a placeholder.
            m_rxNext = m_caseRx.size();
        }
        // The same snapshot for the downlink. It decides below whether an empty Rx list means that
        // the routes were rejected by frequency or that none were left, and only the second case
        // brings in a placeholder Rx.
        const size_t rxNext = m_rxNext;
        const std::vector<uint16_t> rxRoutes =
            LteNsftMpV7NextStepRoutes(m_caseRx, m_rxNext, [&](uint16_t route) {
                const std::string path = RoutePathText(true, route);
                Log(m_handleId, "%s", path.c_str());
                if (!CheckRxPartialRouteFreq(tc, route)) {
                    return true;
                }
                Log(m_handleId,
                    "%sSetupNsftArrange2FreqCmdForRxPart [Bypass] %s does not support the DL "
                    "Freq:(%5u)",
                    kClass, path.c_str(), tc.downlinkFrequency);
                return false;
            });
        // Read after both cursors have moved on. Tx and Rx routes are taken side by side, so a
        // case with many routes of one direction goes on after the other has run out, and the
        // direction that is finished gets placeholders in the remaining steps.
        const bool moreRoutes = m_txNext < m_caseTx.size() || m_rxNext < m_caseRx.size();
        // With broadcast, routes that all miss their partial band were consumed before the step
        // and it is not used. Without, the step keeps its place, measuring none of them.
        if (skipped) {
            // No step: the slot goes on with the case's further routes, if any.
            if (moreRoutes) {
                continue;
            }
            // If nothing was placed for this case, the slot is dropped and the case counts as
            // bypassed. If earlier steps of the case are already in it, they are still worth
            // measuring and the slot is offered to the plan.
            if (slot->steps.empty()) {
                Log(m_handleId,
                    "%sTrxTestByTestCase() Bypass testCase(%d) segment(%d) due to frequency is "
                    "not in partial frequency range.",
                    kClass, tc.number, tc.rxRouteGroup);
                slot.reset();
                NextTestCase();
                continue;
            }
            if (takeSlot(tc, moreRoutes)) {
                break;
            }
            continue;
        }
        LteNsftV2BandInfo info;
        info.rxRoutesOfGroup = true;
        info.centreUlFrequency = LteNsftMpV7SlotCentre(GetBandCenterFrequency(tc.bandIndex, false));
        LteNsftMpV7Step step;
        step.caseIndex = index;
        step.rxPathMask = m_caseRxMask;
        step.rxRoutes = rxRoutes;
        // One mask per route, in the order of rxRoutes, as FillInRxListModeResults finds them by
        // the same index. If a route's main car kit is usable and its diversity car kit is
        // bypassed, the mask holds the main bit alone. Without broadcast the vector stays empty
        // and rxPathMask applies to all routes of the step.
        if (m_broadcast) {
            // Only the paths whose car kit names a port are heard.
            for (const uint16_t route : rxRoutes) {
                step.rxRouteMasks.push_back(static_cast<uint8_t>(
                    (CarkitUsable(Carkits().GetCarkit(route, kLteNsftMpPathRxm)) ? kLteNsftMpMaskRxm
                                                                                 : 0) |
                    (CarkitUsable(Carkits().GetCarkit(route, kLteNsftMpPathRxd)) ? kLteNsftMpMaskRxd
                                                                                 : 0)));
            }
        }
        // A case whose Tx routes remain but miss the uplink here sends on none in this step;
        // a placeholder is for a step with no Tx route left to measure.
        step.dummyTx =
            txRoutes.empty() && (m_testState != kLteNsftMpV7StateTx || txNext >= m_caseTx.size());
        // Likewise a placeholder Rx is for a step with no Rx route left.
        step.dummyRx = rxRoutes.empty() && rxNext >= m_caseRx.size();
        uint16_t dummy = 0;
        if (step.dummyTx) {
            // The Tx phase keeps the phone sending on its car kit's first route, through the port
            // its plan opens; an Rx phase measures no Tx and takes the band's Tx sync route.
            const std::vector<uint16_t> entry =
                LteNsftMpV7RoutesOf(m_routeMaps.tx, m_current.tx, tc.bandNumber);
            // If the phase's car kit has no entry for the band, or this is an Rx phase, the band's
            // general Tx sync route is used. IsTestCaseTestableOnCarkit has made sure for the Rx
            // phases that such a route exists before a step gets this far.
            if (m_testState == kLteNsftMpV7StateTx && !entry.empty()) {
                dummy = entry.front();
            } else {
                FindTxSyncRoute(tc.bandNumber, dummy);
            }
            Log(m_handleId, "Dummy %s", RoutePathText(false, dummy).c_str());
            info.txRoutes.push_back({dummy, false});
            info.placeholderTx = true;
        } else {
            for (uint16_t route : txRoutes) {
                info.txRoutes.push_back({route, false});
            }
        }
        if (tc.operation == 0) {
            // The phone is told, and the instrument expects, per Tx step the most the step's
            // routes make of the case's power; a step without a Tx route expects -100 dBm.
            std::vector<uint16_t> routes;
            for (const LteNsftV2TxRoute& r : info.txRoutes) {
                routes.push_back(r.route);
            }
            const std::vector<float> configured(
                tc.tx.uplinkPower.begin(), tc.tx.uplinkPower.begin() + LteNsftV2TxStepCount(tc));
            const double mhz = LteBandwidthIndexToMhz(code);
            // The helper combines the configured power of each Tx step over all routes of the
            // step, after TranslateTxPower has converted it for the route and bandwidth. A
            // placeholder gets a single step, since it stands in for sending and none of the
            // case's Tx steps are measured on it.
            info.expectedTxDbm = LteNsftMpV7ExpectedTxPowers(
                routes, step.dummyTx ? 1 : LteNsftV2TxStepCount(tc), configured,
                [&](uint16_t route, float dbm) {
                    return PowerAgent().TranslateTxPower(route, mhz, dbm);
                });
        }
        if (step.dummyRx) {
            // A case without Rx power steps keeps the cell heard on its phase's first Rx route,
            // on the plan's car kit; otherwise the band's Rx sync route.
            const std::optional<uint16_t> listed = LteNsftMpV7PlaceholderRxRoute(
                m_broadcast, tc.rx.stepCount > 0, PhaseRxRoutes(tc.bandNumber));
            if (listed) {
                dummy = *listed;
            } else {
                FindRxmSyncRoute(tc.bandNumber, dummy);
            }
            Log(m_handleId, "Dummy %s", RoutePathText(true, dummy).c_str());
            info.rxRoutes.push_back(dummy);
            info.placeholderRx = true;
        } else {
            info.rxRoutes = rxRoutes;
        }
        // A Tx-phase step without an Rx route would have heard the Rx main paths of its Tx
        // car kit.
        step.portCarkit = m_testState != kLteNsftMpV7StateTx
                              ? Carkits().GetCarkit(info.txRoutes.front().route, kLteNsftMpPathTx)
                          : info.rxRoutes.empty()
                              ? m_current.tx
                              : Carkits().GetCarkit(info.rxRoutes.front(), kLteNsftMpPathRxm);
        // The step goes into the trial, not the plan. portCarkit was worked out above for the side
        // that the phase does not fix: the Rx car kit in the Tx phase and the Tx car kit in the Rx
        // phases. If the plan's first step is on car kit 2 and a new slot would begin on 3, the
        // slot has to wait, since the ports are switched once per plan.
        const LteNsftV2PlaceResult placed = slot->trial.Add(tc, info);
        // The plan's ports follow its first slot: a slot whose first step is on another car kit
        // waits for a plan of its own.
        const bool carkitChanged = slot->steps.empty() && !m_broadcast && Combining() &&
                                   !m_steps.empty() &&
                                   step.portCarkit != m_steps.front().portCarkit;
        // Leaving the loop here drops the slot with its trial and executes what the plan already
        // holds. A car-kit change is found only when m_steps has entries, so in that case there is
        // a plan to run and the next call starts with this slot.
        if (placed.outcome != LteNsftV2Placement::kPlaced || carkitChanged) {
            // The slot waits for the next plan, from its first routes.
            m_txNext = slot->txStart;
            m_rxNext = slot->rxStart;
            if (placed.outcome == LteNsftV2Placement::kDuplexChanged) {
                Log(m_handleId, "Duplex mode has changed, run arranged test cases first.");
            } else if (carkitChanged) {
                Log(m_handleId, m_testState == kLteNsftMpV7StateTx
                                    ? "RX carkit has changed, run arranged test cases first."
                                    : "TX carkit has changed, run arranged test cases first.");
            } else {
                ClosesPlan(placed, tc, plan->Empty());
            }
            break;
        }
        Log(m_handleId, "Setup Nsft Arrange Command Done");
        const LteNsftPlanDutRequest& request = slot->trial.Request();
        // Add has just put the step at the end, so its place is the last index of each level: with
        // three band slots and two entries in the last, the step is slot 2, entry 1. The fill
        // methods use this pair to find the phone's and the instrument's results for the step.
        step.slot = request.bandSlotCount - 1u;
        step.entry = request.slots[step.slot].frequencyCount - 1u;
        slot->steps.push_back(step);
        // A case may use all frequency entries of a band slot before the slot is offered to the
        // plan. When the entries are used up, the remaining routes go into a slot of their own.
        if (moreRoutes && slot->steps.size() < kLteNsftTrxFrequencies) {
            // The case's further routes take the slot's next step.
            continue;
        }
        if (takeSlot(tc, moreRoutes)) {
            break;
        }
    }
    // All cases from the starting point onward were passed over, or the first slot was refused.
    // There is nothing to execute, and m_plan keeps the previous plan.
    if (plan->Empty()) {
        return;
    }
    CheckExcuteNsftPlanMcsModeSettingByBand(*plan);
    LogLteTemperature(m_owner, m_handleId, m_errorStatus);
    // Instruments without list-mode support get the same plan through a separate execution method.
    // The temperature is logged before and after, so a drift during the plan can be seen in the
    // log.
    m_timing.listModeSupport ? ExecuteNsftPlan(*plan) : ExecuteNsftPlanByInstRestriction(*plan);
    LogLteTemperature(m_owner, m_handleId, m_errorStatus);
    // The executed plan is handed to the member after the run. If execution throws, m_plan still
    // holds the earlier plan.
    m_plan = std::move(plan);
}

// Sets the instrument's Tx and Rx ports for the whole plan from its very first frequency entry, so
// the plan must not be empty and its slots have to agree on the car kit, which TrxTestByTestCase
// sees to. The port functions take the band counted from zero: band 7 is passed as 6.
void CLteNsftV7MultiPortClass::SwitchPlanPorts(LteNsftV2Plan& plan) {
    const uint16_t bandNumber = plan.Request().slots[0].band;
    const auto band = static_cast<uint16_t>(bandNumber - 1);
    const LteNsftTrxFrequency& first = plan.Request().slots[0].frequencies[0];
    // A first step without a Tx route sends through the Tx car kit of its phase.
    const uint8_t tx = first.txRouteCount == 0
                           ? m_current.tx
                           : m_rx.CarkitOf(first.txRoutes[0].route, kLteNsftMpPathTx,
                                           "ExecuteNsftPlan", "Tx Route");
    // The Tx port is set in every phase, since the Rx phases transmit on a sync route too. With
    // broadcast, the single Rx port below is replaced by a list of ports.
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(tx), 1, 1);
    if (m_broadcast) {
        SwitchBroadcastRxPorts(band, plan);
        return;
    }
    // A first step without an Rx route hears through the Rx car kit of its phase.
    const uint8_t phaseRx = m_testState == kLteNsftMpV7StateRxd   ? m_current.rxd
                            : m_testState == kLteNsftMpV7StateRxm ? m_current.rx
                                                                  : m_current.tx;
    const uint8_t rx =
        first.rxRouteCount == 0 ? phaseRx
        : m_testState == kLteNsftMpV7StateRxd
            ? m_rx.CarkitOf(first.rxRoutes[0], kLteNsftMpPathRxd, "ExecuteNsftPlan", "Rx Route")
            : m_rx.CarkitOf(first.rxRoutes[0], kLteNsftMpPathRxm, "ExecuteNsftPlan", "Rx Route");
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(rx), 1, 1, false);
}

void CLteNsftV7MultiPortClass::SwitchBroadcastRxPorts(uint16_t band, const LteNsftV2Plan& plan) {
    // Each car kit of the plan's Rx routes once, with the path it was first met on.
    std::map<uint8_t, uint8_t> paths;
    // Walks through all Rx routes of the plan, not just the first entry, because the ports for a
    // broadcast plan are opened together and are not switched between steps. The fixed limits in
    // the loops keep a wrong count from reading past the arrays.
    const LteNsftPlanDutRequest& request = plan.Request();
    for (size_t k = 0; k < request.bandSlotCount && k < kLteNsftTrxBandSlots; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount && j < kLteNsftTrxFrequencies; ++j) {
            const LteNsftTrxFrequency& f = slot.frequencies[j];
            for (size_t r = 0; r < f.rxRouteCount && r < kLteNsftTrxRoutes; ++r) {
                // emplace leaves an existing key alone, so the first path a car kit was met on is
                // the one kept. If car kit 3 is first seen as a main path and later as a diversity
                // one, it stays listed once, as main.
                paths.emplace(Carkits().GetCarkit(f.rxRoutes[r], kLteNsftMpPathRxm),
                              kLteNsftMpPathRxm);
                paths.emplace(Carkits().GetCarkit(f.rxRoutes[r], kLteNsftMpPathRxd),
                              kLteNsftMpPathRxd);
            }
        }
    }
    S_CalibrationLibraryCarkitCallBackParamArray_T callbacks{};
    RfPortList ports{};
    CarkitList carkits{};
    // The three lists are filled in step, so the same index names the same car kit in the callback
    // data, the port list and the car-kit list. The capacity test stops further car kits from
    // being added once the lists are full, and the map's order makes the sequence ascend by car
    // kit.
    for (const auto& [carkit, path] : paths) {
        if (!CarkitUsable(carkit) || ports.enablePortCount >= kCarkitListCapacity) {
            continue;
        }
        const uint8_t port =
            RfPortHandle().GetRfPort(m_handleId, band, 1, static_cast<int8_t>(carkit));
        callbacks.callBackParamArray[callbacks.callBackParamArraySize++] = {
            static_cast<int8_t>(carkit), path, port};
        ports.rfPort[ports.enablePortCount++] = port;
        carkits.carkit[carkits.enableCarkitCount++] = carkit;
        Log(m_handleId, "%s() %s carkit(%u) -> port(%u)", kExecute,
            path == kLteNsftMpPathRxm ? "RXM" : "RXD", carkit, port);
    }
    Log(m_handleId, "%s() rxCarkitList/rxPort count: %u", kExecute,
        static_cast<unsigned>(ports.enablePortCount));
    // The callback is raised before the instrument's ports are opened, so external switching is
    // told about all of the ports at once. The cable losses follow when the port list is in place.
    RfPortHandle().RaiseRfSwitchMultiPortsCallback(m_handleId, &callbacks);
    RfPortHandle().SwitchMultiRxPorts(ports);
    // Each port keeps its own car kit's loss: one loss averaged over the ports would level
    // every path wrong by half the difference of their cables, and an empty Tx list would
    // drop the Tx port's compensation set for the plan.
    RfPortHandle().ConfigRxBroadcastCableLoss(band, carkits);
}

// The order is fixed by the equipment: common settings, ports, then the instrument's list is
// started, and only then is the phone told to run the plan, so the instrument is ready when the
// first step is sent. Results are fetched after the phone's command has returned.
void CLteNsftV7MultiPortClass::ExecuteNsftPlan(LteNsftV2Plan& plan) {
    const int id = static_cast<int>(m_handleId);
    plan.SetupCommon();
    SwitchPlanPorts(plan);
    Calls().VANTIX_LTE_NSFT_ListMode_Initiate_r(id, &plan.Instrument());
    // This object lives until the method is left, so its clean-up also runs when the phone's
    // command, the fetch or one of the fill methods throws.
    CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
    auto confirm = std::make_unique<LteNsftPlanConfirm>();
    ExecuteNsftDutCmd(plan.Request(), *confirm);
    if (m_testState == kLteNsftMpV7StateTx || m_broadcast) {
        auto results = std::make_unique<LteNsftPlanTxResults>();
        Calls().VANTIX_LTE_NSFT_ListMode_FetchResult_r(id, &plan.Instrument(), results.get());
        // The car-kit offsets go into the fetched results before these are filed, because
        // FillInTxListModeResults copies the powers into the reports. Applied afterwards, they
        // would not reach the values that are judged.
        ApplyTxCableLossOffset(plan, *results);
        FillInTxListModeResults(plan, *results);
    }
    // Runs in every phase, since Tx-phase plans carry Rx main paths as well. Steps with a
    // placeholder Rx are passed over inside.
    FillInRxListModeResults(plan, *confirm);
}

// Turns the instrument's results into one Tx report per route and appends them to the records of
// the cases. The results come as a flat list in plan order, so they are matched by walking the
// band slots and their entries in that same order.
void CLteNsftV7MultiPortClass::FillInTxListModeResults(const LteNsftV2Plan& plan,
                                                       const LteNsftPlanTxResults& results) {
    Log(m_handleId, "%sFillInTxListModeResults()", kClass);
    std::vector<LteNsftTxResult> filled;
    if (auto failed = FillLteNsftV2TxResults(plan, results, filled)) {
        FailList(failed->code, failed->detail, "FillInTxListModeResults");
    }
    // One result per frequency entry, in plan order; a placeholder Tx is not the case's.
    const LteNsftPlanDutRequest& request = plan.Request();
    // Counts the entries across all slots. If the first slot has two entries, the first entry of
    // the second slot is result 2. It is advanced in the loop header, so that an entry skipped
    // with continue still uses up its result and the later ones do not shift.
    size_t next = 0;
    for (size_t k = 0; k < request.bandSlotCount && k < kLteNsftTrxBandSlots; ++k) {
        for (size_t j = 0; j < request.slots[k].frequencyCount && j < kLteNsftTrxFrequencies;
             ++j, ++next) {
            const auto step = std::find_if(m_steps.begin(), m_steps.end(), [&](const auto& s) {
                return s.slot == k && s.entry == j;
            });
            // Each entry needs both a result and a step that says which case it belongs to. If
            // either is missing, the plan and its bookkeeping no longer agree, and the run stops
            // rather than file a reading under a guessed case.
            if (next >= filled.size() || step == m_steps.end()) {
                FailNoRecord(plan.MapAt(k, j).testCase, "FillInTxListModeResults");
            }
            if (step->dummyTx || request.slots[k].frequencies[j].txRouteCount == 0) {
                continue;
            }
            LteNsftTestCase* record = RecordOf(step->caseIndex);
            if (record == nullptr) {
                FailNoRecord(plan.MapAt(k, j).testCase, "FillInTxListModeResults");
            }
            const LteNsftTxResult& result = filled[next];
            for (size_t r = 0; r < result.routeCount && r < kLteNsftListRoutes; ++r) {
                LteNsftTxRouteReport report;
                report.txRoute = result.routes[r].route;
                report.carkit = Carkits().GetCarkit(report.txRoute, kLteNsftMpPathTx);
                report.bandwidth = request.slots[k].frequencies[j].bandwidth;
                const LteNsftTxResultBlock& block = result.blocks[r];
                // The step count comes from the result block, so it is limited to the length of
                // the block's power array before it is used as an index.
                const size_t steps = std::min<size_t>(block.stepCount, std::size(block.powerDbm));
                for (size_t t = 0; t < steps; ++t) {
                    report.stepReports.push_back(
                        lte_trad_nsft_v7::TxStepReportOf(block, static_cast<uint8_t>(t)));
                }
                report.Resize(report.stepReports.size());
                // Tx reports are always appended, so a route measured at three bandwidths ends up
                // with three reports, told apart by their bandwidth code. CheckEveryTxCaseMeasured
                // looks for these codes.
                record->txRouteReports.push_back(report);
            }
        }
    }
}

// Files the phone's Rx readings for each step of the plan that has real Rx routes. The readings
// are corrected for the car kits' own cable offsets before they are stored. A route's main and
// diversity readings can come from different phases, so an existing report for the same route and
// bandwidth is filled further instead of being added again.
void CLteNsftV7MultiPortClass::FillInRxListModeResults(const LteNsftV2Plan& plan,
                                                       const LteNsftPlanConfirm& confirm) {
    Log(m_handleId, "%sFillInRxListModeResults()", kClass);
    for (const LteNsftMpV7Step& step : m_steps) {
        if (step.dummyRx) {
            continue;
        }
        const LteNsftBaseTestCase& tc = m_testCases.at(step.caseIndex);
        LteNsftTestCase* const filed = RecordOf(step.caseIndex);
        if (filed == nullptr) {
            FailNoRecord(tc.number, "FillInRxListModeResults");
        }
        const LteNsftTrxFrequency& asked = plan.Request().slots[step.slot].frequencies[step.entry];
        const LteNsftTrxFrequencyBlock& block = confirm.bands[step.slot].frequencies[step.entry];
        const uint8_t code = asked.bandwidth;
        const size_t steps = std::min<size_t>(lte_nsft_v2::RxStepCount(tc), kLteNsftTrxRxSteps);
        for (size_t r = 0; r < step.rxRoutes.size() && r < kLteNsftTrxRoutes; ++r) {
            const uint16_t route = step.rxRoutes[r];
            const LteNsftTrxRouteBlock& entry = block.routes[r];
            // The two paths of one route may run through different car kits, so each gets its own
            // offset. A car kit without an offset entry gives 0 dB here and leaves the level to
            // the correction with no loss.
            const double mainDb = RxCarkitOffsetDb(tc, route, kLteNsftMpPathRxm);
            const double divDb = RxCarkitOffsetDb(tc, route, kLteNsftMpPathRxd);
            // Looks for the report by route and bandwidth. The Rx diversity phase comes after the
            // main one and finds the report that the main phase made. The insert returns a fresh
            // iterator, which matters because growing the vector invalidates the earlier ones.
            auto own = std::find_if(filed->rxRouteReports.begin(), filed->rxRouteReports.end(),
                                    [&](const LteNsftRxRouteReport& r) {
                                        return r.rxRoute == route && r.bandwidth == code;
                                    });
            if (own == filed->rxRouteReports.end()) {
                LteNsftRxRouteReport fresh;
                fresh.bandwidth = code;
                fresh.rxRoute = route;
                // A report heard again by a later plan keeps its one pair: its rows name each
                // car kit once.
                fresh.carkits = {Carkits().GetCarkit(route, kLteNsftMpPathRxm),
                                 Carkits().GetCarkit(route, kLteNsftMpPathRxd)};
                own = filed->rxRouteReports.insert(filed->rxRouteReports.end(), fresh);
            }
            LteNsftRxRouteReport& report = *own;
            // The report only grows. A later plan with fewer steps leaves the steps that are
            // already stored in place.
            if (report.stepReports.size() < steps) {
                report.stepReports.resize(steps);
                report.Resize(steps);
            }
            // The phone's count is a byte; a route entry holds five power steps.
            const size_t count = std::min<size_t>(entry.stepCount, steps);
            for (size_t i = 0; i < count; ++i) {
                const LteNsftRxStepResult& raw = entry.steps[i];
                Log(m_handleId, "Band:(%3d), Freq:(%6d), %s, RX Step Index:(%d)", tc.bandNumber,
                    tc.downlinkFrequency, RoutePathText(true, route).c_str(), static_cast<int>(i));
                // The phone reports levels in steps of 1/128 dB, hence the division: a raw value
                // of -12800 is printed as -100.00. The stored values stay in the raw unit.
                Log(m_handleId,
                    "Original RSRP: %.2f, %.2f  RSRQ: %.2f, %.2f  RSSI: %.2f, %.2f BER receivd: "
                    "%3u",
                    raw.rsrp[0] / 128.0, raw.rsrp[1] / 128.0, raw.rsrq[0] / 128.0,
                    raw.rsrq[1] / 128.0, raw.rssi[0] / 128.0, raw.rssi[1] / 128.0,
                    static_cast<unsigned>(raw.crcOk + raw.crcNg));
                // Works on a copy, so that the CRC test at the end of the loop still sees what the
                // phone sent. The RSRQ and CRC fields are passed on unchanged, as the lines below
                // replace only RSSI and RSRP.
                LteNsftRxStepResult corrected = raw;
                const LteNsftMpV7Levels m =
                    LteNsftMpV7CorrectLevels(raw.rssi[0], raw.rsrp[0], mainDb, code);
                const LteNsftMpV7Levels d =
                    LteNsftMpV7CorrectLevels(raw.rssi[1], raw.rsrp[1], divDb, code);
                corrected.rssi[0] = Saturated(m.rssi);
                corrected.rsrp[0] = Saturated(m.rsrp);
                corrected.rssi[1] = Saturated(d.rssi);
                corrected.rsrp[1] = Saturated(d.rsrp);
                // A broadcast step has a mask for each route, while other steps share the one of
                // their phase. The mask goes along with the reading to say which of the two paths
                // was actually heard; the value of the other path in the same block is not a
                // measurement of this step.
                const uint8_t mask =
                    r < step.rxRouteMasks.size() ? step.rxRouteMasks[r] : step.rxPathMask;
                LteNsftRxStepReport& kpi = report.stepReports.at(i);
                LteNsftMpStoreReading(kpi, corrected, mask);
                // The step's position in the plan is the default number. For a case with lists by
                // kind it is replaced below by the place within its own list: if two
                // sensitivity-type steps come before a level step, that step is index 2 in the
                // plan but may be step 0 of its kind.
                kpi.powerStep = static_cast<uint32_t>(i);
                if (step.caseIndex < m_rxStepsByKind.size() &&
                    i < m_rxStepsByKind[step.caseIndex].size()) {
                    // A case of lists by kind: the step's type and its place in its kind's list.
                    const LteNsftRxStepKey& kind = m_rxStepsByKind[step.caseIndex][i];
                    kpi.rxTestType = static_cast<uint16_t>(kind.rxTestType);
                    kpi.powerStep = kind.powerStep;
                }
                Log(m_handleId, "rxTestType : %d", static_cast<int>(kpi.rxTestType));
                Log(m_handleId,
                    "RSRP: %.2f, %.2f  RSRQ: %.2f, %.2f  RSSI: %.2f, %.2f BER receivd: %3u",
                    corrected.rsrp[0] / 128.0, corrected.rsrp[1] / 128.0, corrected.rsrq[0] / 128.0,
                    corrected.rsrq[1] / 128.0, corrected.rssi[0] / 128.0, corrected.rssi[1] / 128.0,
                    static_cast<unsigned>(corrected.crcOk + corrected.crcNg));
                // The step is stored and logged first: the report shows what the phone counted.
                if (raw.crcOk + raw.crcNg == 0) {
                    char detail[151];
                    std::snprintf(detail, sizeof detail,
                                  "%sFillInRxListModeResults: total CRC count is zero. "
                                  "crcOK_cnt(%d), crcNG_cnt(%d)!",
                                  kClass, raw.crcOk, raw.crcNg);
                    Fail(3000, detail, "FillInRxListModeResults");
                }
            }
        }
    }
}

// Sorts the reports, merges them into a separate list and judges that list, so m_reportList keeps
// the single reports. With skipAllChecks set it ends after the merge. CheckEveryTxCaseMeasured
// comes before the limits are applied, as a case with no reading at all would have nothing to
// compare.
void CLteNsftV7MultiPortClass::StartCheck() {
    Log(m_handleId, "%sStartCheck()", kClass);
    SortTestCaseRouteReport();
    LteTradNsftV7Engine& engine = m_traditional->Engine();
    std::vector<LteNsftTestCase> merged;
    engine.Merge(m_reportList, merged);
    engine.SetLogType(3);
    if (m_common.skipAllChecks) {
        return;
    }
    CheckEveryTxCaseMeasured();
    if (CheckList(merged, nullptr)) {
        Fail(4000, "", "StartCheck");
    }
}

// Returns true when something failed, not when the list passed. The list is passed by non-const
// reference, and CheckAndRetry relies on the verdicts this call leaves for CollectFailSteps. A
// null text is replaced by an empty one.
bool CLteNsftV7MultiPortClass::CheckList(std::vector<LteNsftTestCase>& list, const char* when) {
    return m_traditional->CheckList(list, when == nullptr ? "" : when, m_rxBandwidths,
                                    FirstSix(m_common.txMeasurementBandwidths));
}

// Mends a case that no plan and no step-mode run measured passing unjudged.
void CLteNsftV7MultiPortClass::CheckEveryTxCaseMeasured() {
    if (m_owner->GetStartConfig().LTE_NSFT_TX() == 0) {
        return;
    }
    const std::vector<uint8_t> codes = FirstSix(m_common.txMeasurementBandwidths);
    for (size_t b = 0; b < codes.size(); ++b) {
        for (size_t i = 0; i < m_testCases.size(); ++i) {
            const LteNsftBaseTestCase& tc = m_testCases[i];
            const LteNsftTestCase* record = RecordOf(i);
            // The bandwidth test takes the index b, while the reports are compared by the code
            // found at that index. Cases without Tx steps, on Rx-only bands or without a record
            // are not expected to have a Tx report.
            if (record == nullptr || IsRxOnlyBand(tc.bandIndex) || tc.tx.stepCount == 0 ||
                !IsTestCaseBandwidth(tc, static_cast<uint8_t>(b))) {
                continue;
            }
            const bool heard =
                std::any_of(record->txRouteReports.begin(), record->txRouteReports.end(),
                            [&](const LteNsftTxRouteReport& r) { return r.bandwidth == codes[b]; });
            if (heard) {
                continue;
            }
            // The two excuses are tested only after no report was found, so a case that was
            // measured is not looked into further. A case that is covered by neither of them ends
            // in the error below, which stops the check at the first such case.
            if (TxCarkitsBypassed(tc)) {
                // The user took every car kit of the case's Tx routes out of the run.
                Log(m_handleId,
                    "%sStartCheck() [Bypass] Test case:(%d) Band:(%d) at Tx bandwidth %d RB: "
                    "every TX route's carkit is bypassed",
                    kClass, tc.number, tc.bandNumber,
                    static_cast<int>(LteBandwidthIndexToRbCount(codes[b])));
                continue;
            }
            if (TxRoutesMissUplink(tc)) {
                // No Tx route of the band can send at the case's uplink: each was passed over
                // with its line, as the step-mode test passes them over.
                Log(m_handleId,
                    "%sStartCheck() [Bypass] Test case:(%d) Band:(%d) at Tx bandwidth %d RB: "
                    "every TX route misses the UL Freq:(%5u)",
                    kClass, tc.number, tc.bandNumber,
                    static_cast<int>(LteBandwidthIndexToRbCount(codes[b])), tc.uplinkFrequency);
                continue;
            }
            LogError(m_handleId, "sLteTxResult: no result for test case %d at Tx bandwidth %d RB",
                     tc.number, static_cast<int>(LteBandwidthIndexToRbCount(codes[b])));
            Fail(3000, ErrorDetailInvalidEnum("sLteTxResult.ucTestCaseIndex"), "StartCheck");
        }
    }
}

void CLteNsftV7MultiPortClass::SortTestCaseRouteReport() {
    Log(m_handleId, "%sSortTestCaseRouteReport()", kClass);
    // Route order; a route's reports of several bandwidths keep theirs.
    for (LteNsftTestCase& c : m_reportList) {
        std::stable_sort(c.txRouteReports.begin(), c.txRouteReports.end(),
                         [](const LteNsftTxRouteReport& a, const LteNsftTxRouteReport& b) {
                             return a.txRoute < b.txRoute;
                         });
        std::stable_sort(c.rxRouteReports.begin(), c.rxRouteReports.end(),
                         [](const LteNsftRxRouteReport& a, const LteNsftRxRouteReport& b) {
                             return a.rxRoute < b.rxRoute;
                         });
    }
}

bool CLteNsftV7MultiPortClass::TxRoutesMissUplink(const LteNsftBaseTestCase& tc) {
    // all_of answers true for an empty range, so the test for an empty list is needed: a band
    // without any Tx route must not count as excused, and its case then ends in the error for a
    // missing result.
    const std::vector<uint16_t> routes = RoutesOn(tc.bandNumber, kLteNsftMpPathTx, kAnyCarkit);
    // The check answers true for a route whose partial band leaves the frequency out.
    return !routes.empty() && std::all_of(routes.begin(), routes.end(), [&](uint16_t route) {
        return CheckTxPartialRouteFreq(tc, route);
    });
}

bool CLteNsftV7MultiPortClass::TxCarkitsBypassed(const LteNsftBaseTestCase& tc) const {
    // The same rule for bypassed car kits. A single Tx route on a car kit that is not bypassed is
    // enough for the case to be expected in the results.
    const std::set<uint16_t> bypassed = Carkits().Mapping().GetMappingTable();
    const std::vector<uint16_t> routes = RoutesOn(tc.bandNumber, kLteNsftMpPathTx, kAnyCarkit);
    return !routes.empty() && std::all_of(routes.begin(), routes.end(), [&](uint16_t route) {
        return bypassed.count(Carkits().GetCarkit(route, kLteNsftMpPathTx)) != 0;
    });
}

// Collects what the list plans could not measure, runs it with the step-mode test and adds the
// readings to the report list. Two sources feed it: cases on Rx-only bands, and the records that
// the Tx phase made for cases without a usable Rx sync route.
void CLteNsftV7MultiPortClass::StartTRxTradTest() {
    m_owner->CheckIfUserTerminate();
    Log(m_handleId, "%sStartTRxTradTest()", kClass);
    // The test cases as the step-mode test read them from the same CFG, all their segments.
    const std::vector<LteNsftTestCase>& reports = m_traditional->TestCaseList();
    // Returns pointers into the step-mode object's own case list, one for each segment with this
    // number. They are good as long as that list is not changed, and the cases are copied into the
    // local list before the run starts.
    const auto segmentsOf = [&](uint16_t number) {
        std::vector<const LteNsftTestCase*> found;
        for (const LteNsftTestCase& c : reports) {
            if (c.testCaseIndex == number) {
                found.push_back(&c);
            }
        }
        return found;
    };
    std::vector<LteNsftTestCase> list;
    // The downlink-only test cases that an Rx bandwidth measures. Each is listed once: the
    // step-mode test measures a case at every Rx bandwidth, so a copy per bandwidth would
    // measure it again and again.
    std::vector<uint16_t> rxOnly;
    for (size_t b = 0; b < m_rxBandwidths.size(); ++b) {
        TesterPresettngSyncTest(m_rxBandwidths[b]);
        for (const LteNsftBaseTestCase& tc : m_testCases) {
            m_owner->CheckIfUserTerminate();
            // The search by number is needed beyond the bandwidth loop too: m_testCases has one
            // entry per segment, and segmentsOf already delivers all segments at the first of
            // them. A case with two segments would otherwise be put on the list four times.
            if (!IsRxOnlyBand(tc.bandIndex) || !TestsBandwidthCode(tc, m_rxBandwidths[b]) ||
                std::find(rxOnly.begin(), rxOnly.end(), tc.number) != rxOnly.end()) {
                continue;
            }
            rxOnly.push_back(tc.number);
            for (const LteNsftTestCase* c : segmentsOf(tc.number)) {
                list.push_back(*c);
            }
        }
    }
    // The cases no phase-0 plan could synchronise: the routes of their records.
    const auto addSorted = [](std::vector<uint16_t>& to, const std::vector<uint16_t>& from) {
        to.insert(to.end(), from.begin(), from.end());
        std::sort(to.begin(), to.end());
        to.erase(std::unique(to.begin(), to.end()), to.end());
    };
    for (const LteNsftMpV7TraditionalRecord& record : m_traditionalRecords) {
        for (const LteNsftTestCase* c : segmentsOf(record.testCaseNumber)) {
            const auto same = std::find_if(list.begin(), list.end(), [&](const LteNsftTestCase& t) {
                return t.testCaseIndex == c->testCaseIndex && t.segment == c->segment;
            });
            if (same == list.end()) {
                // The copy's route lists are narrowed to those of the record, so routes already
                // measured in list mode on other car kits are not run again. Its reports are
                // cleared, because whatever is in them after the run is added to the final list.
                LteNsftTestCase copy = *c;
                copy.txRouteList = record.txRoutes;
                copy.rxRouteList = record.rxRoutes;
                copy.txRouteReports.clear();
                copy.rxRouteReports.clear();
                list.push_back(copy);
            } else {
                addSorted(same->txRouteList, record.txRoutes);
                addSorted(same->rxRouteList, record.rxRoutes);
            }
        }
    }
    m_traditionalCases.clear();
    // Notes the positions in m_testCases of the cases that go to the step-mode run. One number can
    // match several positions, as each segment has its own entry.
    for (const LteNsftTestCase& c : list) {
        for (size_t i = 0; i < m_testCases.size(); ++i) {
            if (m_testCases[i].number == c.testCaseIndex) {
                LteNsftMpAddRoute(m_traditionalCases, static_cast<uint16_t>(i));
            }
        }
    }
    if (list.empty()) {
        Log(m_handleId,
            "%sStartTRxTradTest(): no tx/ rx need to run on traitional mode. Skip Traditional "
            "phase.",
            kClass);
        return;
    }
    // The run writes its reports into the list it is given, and CopyRxReport then takes them from
    // there. With an empty list the method has already returned, so the step-mode flow is not
    // started for nothing.
    RunTraditionalPhase(list);
    CopyRxReport(list);
}

void CLteNsftV7MultiPortClass::RunTraditionalPhase(std::vector<LteNsftTestCase>& list) {
    // The step-mode object's own flags are read just for its broadcast choice. The others are set
    // explicitly, so its config cannot switch one of them on for this run.
    CLteTradNsftV7Class::FlowFlags own;
    m_traditional->GetFlowFlags(own);
    // Car-kit mode, one BER of both paths, the step-mode test's own broadcast choice; none of
    // its shortcuts.
    CLteTradNsftV7Class::FlowFlags flags;
    flags.isDivideFlow = 0;
    flags.isMergeRxmRxdBer = 1;
    flags.isRxBroadcastFlow = own.isRxBroadcastFlow;
    flags.isUpateRx = 0;
    flags.txReuse = 0;
    flags.isPseudoTRx = 0;
    flags.isSyncFreeTx = 0;
    flags.isSyncFreeRx = 0;
    m_traditional->StartTest(flags, list);
}

// Adds the car kits' cable offsets to readings from a step-mode run, in place. It must be applied
// exactly once to a set of readings, as a second call would add the offsets again. CopyRxReport
// calls it on a copy, CheckAndRetry on the fresh retry list.
void CLteNsftV7MultiPortClass::AddCarkitOffsets(LteNsftTestCase& c) {
    const LteNsftBaseTestCase* tc = SegmentCaseOf(c.testCaseIndex, c.segment);
    if (tc == nullptr) {
        return;
    }
    // The instrument compensated the car kits' ports; their own cables take the offsets the
    // list plans' readings take.
    for (LteNsftRxRouteReport& report : c.rxRouteReports) {
        // The offset is brought to the unit of the stored levels, which has seven fractional bits:
        // 1.5 dB becomes 192. The sum is formed in 32 bits and then limited, so it cannot wrap in
        // the 16-bit field.
        const int32_t main =
            LteNsftMpV7LossQ7(RxCarkitOffsetDb(*tc, report.rxRoute, kLteNsftMpPathRxm));
        const int32_t div =
            LteNsftMpV7LossQ7(RxCarkitOffsetDb(*tc, report.rxRoute, kLteNsftMpPathRxd));
        for (LteNsftRxStepReport& step : report.stepReports) {
            // The mask tells which paths the step measured. A path that was not heard keeps its
            // stored value, as an offset added to it would make it look like a reading.
            if ((step.checkAntennaMask & kLteNsftMpMaskRxm) != 0) {
                step.rssiMain = Saturated(static_cast<int32_t>(step.rssiMain) + main);
                step.rsrpMain = Saturated(static_cast<int32_t>(step.rsrpMain) + main);
            }
            if ((step.checkAntennaMask & kLteNsftMpMaskRxd) != 0) {
                step.rssiDiv = Saturated(static_cast<int32_t>(step.rssiDiv) + div);
                step.rsrpDiv = Saturated(static_cast<int32_t>(step.rsrpDiv) + div);
            }
        }
    }
    for (LteNsftTxRouteReport& report : c.txRouteReports) {
        const uint8_t carkit = Carkits().GetCarkit(report.txRoute, kLteNsftMpPathTx);
        // A car kit outside the table has no offset to look up, so the powers of this route stay
        // as the step-mode test measured them.
        if (carkit >= kLteNsftMpCarkits) {
            continue;
        }
        const double offset = RfPortHandle().GetTxCableLossOffsetByCarkitIdx(
            tc->bandNumber, tc->uplinkFrequency, static_cast<int8_t>(carkit), kOffsetSelector);
        for (LteNsftTxStepReport& step : report.stepReports) {
            // A step not measured keeps its mark.
            if (step.txPower != kTxNotMeasured) {
                step.txPower += offset;
            }
        }
    }
}

// Adds the reports of both directions, Rx and Tx, to the record with the same number and segment.
// The offsets are added on a copy, so the source list is left as it was measured. A case without a
// record is logged and passed over, and the others are still copied.
void CLteNsftV7MultiPortClass::CopyRxReport(const std::vector<LteNsftTestCase>& source) {
    for (const LteNsftTestCase& from : source) {
        const auto to = std::find_if(m_reportList.begin(), m_reportList.end(), [&](const auto& r) {
            return r.testCaseIndex == from.testCaseIndex && r.segment == from.segment;
        });
        if (to == m_reportList.end()) {
            LogError(m_handleId,
                     "CLteNsftV7MultiPortClass::CopyRxReport(): can't find testcase id(%d)",
                     from.testCaseIndex);
            continue;
        }
        LteNsftTestCase c = from;
        AddCarkitOffsets(c);
        to->rxRouteReports.insert(to->rxRouteReports.end(), c.rxRouteReports.begin(),
                                  c.rxRouteReports.end());
        to->txRouteReports.insert(to->txRouteReports.end(), c.txRouteReports.begin(),
                                  c.txRouteReports.end());
    }
}

// Reads the retry count from the config at the time of the call. With a count of 0 the failed
// steps stay as they are, and StartCheck judges them without a second measurement.
void CLteNsftV7MultiPortClass::StartRetry() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    const auto count = static_cast<uint32_t>(reader.Integer(lte_nsft_rows::kRetryCountByStep));
    Log(m_handleId, "%sStartRetry()", kClass);
    Log(m_handleId, "Check result and retry by traditional NSFT when fail, retry count = %d",
        static_cast<int>(count));
    if (count > 0) {
        CheckAndRetry(count);
    }
}

void CLteNsftV7MultiPortClass::CheckAndRetry(uint32_t retryCount) {
    if (retryCount == 0) {
        return;
    }
    Log(m_handleId, "CLteNsftV7MultiPortClass::CheckAndRetry()");
    LteTradNsftV7Engine& engine = m_traditional->Engine();
    // The log type is changed for the checks within the retry and set to 3 again on both normal
    // ways out, so that later checks log in the same way as StartCheck does.
    engine.SetLogType(0);
    bool failed = CheckList(m_reportList, "For Retry");
    if (!failed) {
        engine.SetLogType(3);
        Log(m_handleId, "All steps pass, no further retry is needed.");
        return;
    }
    for (uint32_t n = 1; n <= retryCount; ++n) {
        Log(m_handleId, "====== Check And Retry Start : retryNo(%d) ======", static_cast<int>(n));
        m_owner->CheckIfUserTerminate();
        std::vector<LteNsftFailTestCase> fails;
        // Picks out the failed steps from the verdicts that the checks left in m_reportList. When
        // none remain, the loop ends before a further measurement is started, even if retries are
        // left.
        if (engine.CollectFailSteps(m_reportList, fails) == 0) {
            Log(m_handleId, "All steps pass, no further retry is needed.");
            failed = false;
            break;
        }
        std::vector<LteNsftTestCase> retry;
        engine.CreateRetryTestCaseList(fails, m_reportList, retry);
        // The step-mode test's own car-kit and broadcast choices, one BER of both paths, none
        // of its shortcuts.
        CLteTradNsftV7Class::FlowFlags own;
        m_traditional->GetFlowFlags(own);
        CLteTradNsftV7Class::FlowFlags flags;
        flags.isDivideFlow = own.isDivideFlow;
        flags.isMergeRxmRxdBer = 1;
        flags.isRxBroadcastFlow = own.isRxBroadcastFlow;
        // Measures just the steps that failed, through the step-mode test, and puts the reports
        // into the retry list. List plans are not used again for this.
        m_traditional->StartTest(flags, retry);
        // The offsets have to be in before the check below, because the limits apply to levels
        // that include the car kits' cables. Judged without them, a step could fail here although
        // it had passed with the same signal in list mode.
        for (LteNsftTestCase& c : retry) {
            AddCarkitOffsets(c);
        }
        failed = CheckList(retry, "For Retry");
        // Comes after the check, which gives the retry's steps their verdicts. The next round
        // collects its failures from m_reportList again, so a step replaced here is not measured
        // another time.
        engine.ReplacePassStepResult(fails, m_reportList, retry, n);
    }
    // The flag holds the outcome of the last round, which covered just the steps that were still
    // failing then. After the early exit above it is false.
    Log(m_handleId, failed ? "Sorry ! Failed steps stil exist after retry"
                           : "Good ! Already no failed steps after retry");
    engine.SetLogType(3);
}

// Gives the offset of one route on one path at the case's downlink frequency. A car kit outside
// the table yields 0.0, so list-mode and step-mode readings of such a route are both left without
// a correction.
double CLteNsftV7MultiPortClass::RxCarkitOffsetDb(const LteNsftBaseTestCase& tc, uint16_t route,
                                                  uint8_t path) {
    const uint8_t carkit = Carkits().GetCarkit(route, path);
    if (carkit >= kLteNsftMpCarkits) {
        return 0.0;
    }
    return RfPortHandle().GetRxCableLossOffsetByCarkitIdx(
        tc.bandNumber, tc.downlinkFrequency, static_cast<int8_t>(carkit), kOffsetSelector);
}

}  // namespace QUORCalibrationLibrary
