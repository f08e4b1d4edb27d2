/*
 * Prepares the LTE NSFT test from the CFG file and later judges its Rx measurements.
 * ParseNsftConfig fills m_common, then m_testCases, then m_portGroups, and each stage uses what
 * the one before it stored. m_rxResults runs parallel to m_testCases by index, so the two must
 * change together. StartRxCheck walks both for each Rx path selected in m_common, writes the
 * report and answers true when something failed. Errors are set in m_errorStatus, and a copy of it
 * is thrown.
 */
#include "nsft/lte/lte_nsft_class.h"

#include <cstdio>
#include <exception>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_base_temperature.h"
#include "nsft/lte/lte_nsft_config_rows.h"
#include "target/item_modem_generation.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kParseNsftConfig[] = "QUORCalibrationLibrary::CLteNsftClass::ParseNsftConfig";
constexpr E_QUORCalibrationLibrary_STATUS_CODE kLteNsftStart =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2816);
constexpr E_QUORCalibrationLibrary_STATUS_CODE kLteNsftDone =
    static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2817);
constexpr unsigned int kTxPortType = 0;

}  // namespace

// The format must take exactly one int, and text beyond 127 characters is cut. The finished line
// is logged through "%s" so that a percent sign left in it is not read as a format again.
void LogLine(uint32_t handleId, const char* format, int value) {
    char line[128];
    std::snprintf(line, sizeof line, format, value);
    Log(handleId, "%s", line);
}

// Sets up the banners, status codes and report channels and creates the two helper agents; no
// configuration value is read in this body.
CLteNsftClass::CLteNsftClass(IItemHandle* owner, uint32_t handleId, bool twoPortNsft,
                             bool constructVirtualBases)
    : ILteNsftInterface(owner, handleId, constructVirtualBases), m_twoPortNsft(twoPortNsft) {
    m_startBanner = "-------------- LTE NSFT start --------------";
    m_endBanner = "--------------- LTE NSFT end ---------------";
    m_startStatusCode = kLteNsftStart;
    m_endStatusCode = kLteNsftDone;
    m_displayName = "[LTE NSFT]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_reportManager.SetReportSection("[LTE NSFT]");
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
    // Both agents receive the address of m_errorStatus, so a failure inside them is recorded in
    // the same status that this class throws.
    m_powerAgent = std::make_unique<CMmrfAdjustedTxPowerAgent>(owner, handleId, 0, &m_errorStatus);
    m_compatibility =
        std::make_unique<CLteNsftCfgCompatibilityAgent>(owner, handleId, &m_errorStatus);
    // Stands in until ParseCommonConfig replaces the whole of m_common. In the compatibility
    // agent's enumeration 2 is 5 MHz.
    m_common.txMeasurementBandwidths = {2};
}

CLteNsftClass::~CLteNsftClass() = default;

// The error is set first because the log line prints the status text. What is thrown is a copy, so
// m_errorStatus still holds the failure after the exception is caught.
void CLteNsftClass::Fail(int32_t code, const std::string& detail, const char* method) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CLteNsftClass::ParseNsftConfig() {
    Log(m_handleId, "CLteNsftClass::ParseNsftConfig()");
    try {
        // The order matters: the test cases are read against m_common, and the port groups are
        // built from the finished list of cases.
        ParseCommonConfig();
        ParseTestCaseConfig();
        BuildRfPortBandGroups();
    } catch (const CQuorErrorStatus&) {
        // A status exception already carries its code and detail, so it passes unchanged. Any
        // other exception is turned into code 3000 below, so callers have one type to catch.
        throw;
    } catch (...) {
        LogError(m_handleId, "%s: Parse LTE NSFT config failed, please check the config file",
                 kParseNsftConfig);
        Fail(3000, kParseNsftConfig, kParseNsftConfig);
    }
}

void CLteNsftClass::ParseCommonConfig() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    const LteNsftCommonSources from{m_owner->GetCfg(), m_compatibility.get(),
                                    [this](uint8_t index) { return GetBandNumberByIndex(index); },
                                    m_twoPortNsft, m_handleId};
    // Assigns the whole structure, so nothing set in m_common earlier survives unless the reader
    // returns it again.
    m_common = ReadLteNsftCommonConfig(reader, from, m_errorStatus);
    // Comes after the assignment because the timing query is handed this whole object and should
    // find m_common filled.
    ParseCommonSettings();
}

void CLteNsftClass::ParseCommonSettings() {
    GetInstrumentSpecificSetting();
}

void CLteNsftClass::GetInstrumentSpecificSetting() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    m_timing = QueryLteNsftInstrumentTiming(*this, reader);
}

// Rebuilds the list of test cases from the file, optionally sorts it, and sizes the Rx results to
// match. The reader drives the work and calls back through two hooks, one for a case's Tx
// bandwidths and one for each case it takes.
void CLteNsftClass::ParseTestCaseConfig() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    std::vector<uint32_t> filter;
    for (const int32_t number : reader.IntegerList(lte_nsft_rows::kTestCaseFilter, nullptr,
                                                   lte_nsft_rows::kMaxTestCases)) {
        filter.push_back(static_cast<uint32_t>(number));
    }
    if (!filter.empty()) {
        Log(m_handleId, "CLteNsftClass::ParseTestCaseConfig(), Only use test case %zu of them",
            filter.size());
    }
    // Holds plain pointers to the configuration, the agents and m_common, and callbacks into this
    // object. It is meant for this one read only.
    const LteNsftBaseCaseSources from{
        m_owner->GetCfg(),
        m_compatibility.get(),
        m_powerAgent.get(),
        [this](uint16_t band) { return GetBandIndexByNumber(band); },
        [this](uint8_t index) { return GetDuplexModeByBandIndex(index) == 1; },
        &m_common,
        m_handleId};
    // Reset together with the list, so a second parse does not keep a duplex mode or cases from
    // the first.
    m_fddPresent = m_tddPresent = false;
    m_testCases.clear();
    LteNsftBaseCaseHooks hooks;
    hooks.txBandwidths = [this](const std::string& section, LteNsftBaseTestCase& c) {
        ParseTxTestCaseBandwidth(section, c);
    };
    // The conditional selects which of the two flags is assigned; the other keeps its value, so
    // after the read each tells whether at least one case of its mode was taken.
    hooks.taken = [this](const LteNsftBaseTestCase& c) {
        (c.fdd ? m_fddPresent : m_tddPresent) = true;
        m_testCases.push_back(c);
        // A copy: the hook appends the case's extra cases right behind it, each of its own
        // route group, and the case in the list keeps its own.
        LteNsftBaseTestCase extra = c;
        ArrangeExtraTestcase(extra);
    };
    ReadLteNsftBaseTestCases(reader, from, filter, false, m_errorStatus, hooks);
    if (m_common.sortTestCases) {
        // The extra cases are sorted with the others; they share their case's band.
        std::vector<lte_nsft_base::CaseOrderKey> keys;
        // Keys are added in list order, so key i belongs to case i and the indices returned by the
        // sort can pick cases directly: an order of 2, 0, 1 puts the third case first.
        for (const LteNsftBaseTestCase& c : m_testCases) {
            keys.push_back({c.bandNumber, c.fdd});
        }
        std::vector<LteNsftBaseTestCase> sorted;
        for (size_t i : lte_nsft_base::SortedCaseOrder(keys)) {
            sorted.push_back(m_testCases[i]);
        }
        m_testCases = std::move(sorted);
    }
    // Done last, when the extra cases are in and the order is final, so that result i belongs to
    // case i. Results of an earlier run are dropped here.
    m_rxResults.assign(m_testCases.size(), {});
}

// Asks the phone library for the Tx port of each test case's band and groups the bands by port.
// Needs m_testCases to be complete.
void CLteNsftClass::BuildRfPortBandGroups() {
    // Cleared before the generation check, so a later phone ends with no groups and not with those
    // of an earlier parse.
    m_portGroups.clear();
    const E_MODEM_GEN_TYPE generation = ItemModemGenType(m_owner, MODEM_RAT_SELECTOR_LTE);
    if (generation > MODEM_GEN_TYPE_ARVO) {
        // The arrangement's port groups are the older phones' own; a later phone's list
        // mode is its generation's test class.
        Log(m_handleId, "CLteNsftClass::BuildRfPortBandGroups(): generation %d, no port groups",
            static_cast<int>(generation));
        return;
    }
    const int id = static_cast<int>(m_handleId);
    std::vector<lte_nsft_base::CasePort> cases;
    for (const LteNsftBaseTestCase& c : m_testCases) {
        // The port query counts bands from 0, so band 7 is asked for as 6.
        const unsigned int band = static_cast<uint8_t>(c.bandNumber & 0xFF) - 1u;
        // Handed back: the query answers a port number, not a result code.
        const int port = ReturnedCalls().VANTIX_LTE_GetRfPort_r(id, band, kTxPortType);
        // Only 1 to 255 counts as a port. One band without such a port ends the whole parse with
        // an error, and m_portGroups stays empty.
        if (port <= 0 || port > 255) {
            LogError(m_handleId, "VANTIX_LTE_GetRfPort_r (%d) band index %u", port, band);
            Fail(3000, ErrorDetailPortNotDefined(static_cast<uint16_t>(band), 14, false),
                 "QUORCalibrationLibrary::CLteNsftClass::BuildRfPortBandGroups");
        }
        // Stores the case's own bandIndex, not the number just sent to the query. There is one
        // entry per case, so a band used by several cases appears several times before grouping.
        cases.push_back({static_cast<uint32_t>(port), c.bandIndex});
    }
    m_portGroups = lte_nsft_base::GroupBandsByPort(cases);
}

bool CLteNsftClass::IsSignalPathSupported() const {
    // Only the lowest bit of the capability item is tested; other bits set in it do not count as
    // support.
    return (LteCapability().calibrationItems[kLteItemTxNsftSignalPath] & 1u) != 0;
}

bool CLteNsftClass::IsSawPathBand(uint8_t bandIndex) const {
    return LteBandMapBit(LteCapability(), kLteBandMapSawPath, bandIndex);
}

void CLteNsftClass::LogTemperature() {
    LogLteTemperature(m_owner, m_handleId, m_errorStatus);
}

// Answers true when a check failed, not when it passed. With no path selected nothing is judged
// and the answer is false.
bool CLteNsftClass::StartRxCheck() {
    using namespace lte_nsft_base;
    Log(m_handleId, "CLteNsftClass::StartRxCheck()");
    // The combined check replaces the single ones: main and diversity are not judged separately
    // when both is set.
    if (m_common.rxPaths.both) {
        Log(m_handleId, "CLteNsftClass::StartBothPathRxCheck()");
        return CheckRxPathResult(kBothPaths);
    }
    bool failed = false;
    if (m_common.rxPaths.main) {
        Log(m_handleId, "CLteNsftClass::StartMainPathRxCheck()");
        // The check stands left of the "||" so that it runs in any case. The other way round, a
        // failure on the main path would skip the diversity check and its report lines.
        failed = CheckRxPathResult(kMainPath) || failed;
    }
    if (m_common.rxPaths.diversity) {
        Log(m_handleId, "CLteNsftClass::StartDivPathRxCheck()");
        failed = CheckRxPathResult(kDiversityPath) || failed;
    }
    return failed;
}

// Judges every test case for one path mode and answers true if any row was out of its limits. It
// does not stop at the first failure, so the report is complete.
bool CLteNsftClass::CheckRxPathResult(lte_nsft_base::RxPathMode mode) {
    using namespace lte_nsft_base;
    static constexpr const char* kPowerLines[3] = {"Downlink Power(dBm), %.2f",
                                                   "Main Path Downlink Power(dBm), %.2f",
                                                   "Diversity PAth Downlink Power(dBm), %.2f"};
    static constexpr const char* kVelmarionLines[3] = {"LTE_Band%d_DLCH%d_Main_Path-RSRP = %f",
                                                       "LTE_Band%d_DLCH%d_Main_Path_RSRQ = %f",
                                                       "LTE_Band%d_DLCH%d_Main_Path_RSSI = %f"};
    // The mode indexes kPowerLines below, so the mode values must keep the order of that array.
    if (mode > kDiversityPath) {
        Log(m_handleId, "%s: Rx path Mode error(%d).",
            "QUORCalibrationLibrary::CLteNsftClass::CheckRxPathResult", mode);
        return false;
    }
    const char* section = GetDisplayName();
    bool failed = false;
    for (size_t i = 0; i < m_testCases.size(); ++i) {
        const LteNsftBaseTestCase& c = m_testCases[i];
        // The checked access throws if the results were not resized along with the test cases.
        const RxCaseResults& results = m_rxResults.at(i);
        const uint32_t steps = RxStepCount(c);
        // The stored frequency is in 100 kHz units and the report wants kHz: 18425 is printed as
        // 1842500.
        m_owner->ReportLine(section,
                            "[RX Test Case %u] Band: %u,  MCS: %u,  Downlink Frequency(KHz): %u",
                            c.number, c.bandNumber, c.mcs, c.downlinkFrequency * 100u);
        Log(m_handleId, "[RX Test Case %u] Band: %u,  MCS: %u,  Downlink Frequency(KHz): %u",
            c.number, c.bandNumber, c.mcs, c.downlinkFrequency * 100u);
        // Every stored step is judged: a sweep step past the fifth would otherwise pass unseen.
        for (uint32_t s = 0; s < steps; ++s) {
            // A step with no stored result is judged on an empty one and not skipped, so a short
            // result list does not shorten the check.
            const RxStepResult result = s < results.size() ? results[s] : RxStepResult{};
            m_owner->ReportLine(section, kPowerLines[mode], RxStepPower(c, mode, s));
            for (const RxCheckRow& row : RxCheckRows(c, result, m_common, mode, s)) {
                // The report call comes before "|| failed", so each row is written even after an
                // earlier one has failed. The upper limit is passed before the lower.
                failed = !m_reportManager.CheckAndReport(row.item, row.unit, row.value, row.upper,
                                                         row.lower) ||
                         failed;
            }
            // These lines are worded for the main path and take entry 0 of each value, so the
            // diversity pass leaves them out. They are informative only: a missing value is
            // printed as 0 and does not affect the outcome.
            if (mode != kDiversityPath) {
                const double values[3] = {result.rsrp[0].value_or(0.0),
                                          result.rsrq[0].value_or(0.0),
                                          result.rssi[0].value_or(0.0)};
                for (int v = 0; v < 3; ++v) {
                    char line[160];
                    // Here the frequency goes out in its stored 100 kHz units, unlike the kHz of
                    // the test case line above.
                    std::snprintf(line, sizeof line, kVelmarionLines[v], c.bandNumber,
                                  c.downlinkFrequency, values[v]);
                    m_owner->GetReportOwner()->AddVelmarionReportLine(section, line);
                }
            }
        }
    }
    return failed;
}

}  // namespace QUORCalibrationLibrary
