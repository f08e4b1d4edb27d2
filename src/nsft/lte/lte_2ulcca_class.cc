/*
 * Tests LTE transmission on two uplink carriers (PCC and SCC): test cases are read from the CFG,
 * the phone transmits each step while the instrument measures it, and the figures are then judged
 * against limits. Parsing must come first and reads the route tables before the test cases,
 * because each case takes its transmit route and paths from them. StartTest leaves one record per
 * supported path in m_ccaResults, and StartCheck walks the cases in the same order to pair them
 * up. Failures found here are raised through Fail2Ul, which throws the shared m_errorStatus. The
 * generation 3 class differs in how it reads the route tables.
 */
#include "nsft/lte/lte_2ulcca_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_2ulcca_config_rows.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = lte_2ulcca_rows;

constexpr unsigned int kPuschTimeoutMs = 10000;
constexpr unsigned int kStopTimeoutMs = 5000;
constexpr unsigned int kToolUsageTimeoutMs = 120000;
constexpr uint16_t kToolUsageLteRat = 16;
constexpr uint16_t kToolUsageTesting = 5;
constexpr uint16_t kToolUsageDone = 6;
constexpr int8_t kQueryCarkit = 14;
constexpr int kFetchNothingMeasured = -1;
constexpr char kParseFailed[] = "Parse LTE NSFT config failed, please check the config file";

// The number after the first `skip` characters of a text such as "MODE 0" or "NS 1"; a text
// shorter than that reads as 0.
uint8_t NumberAfter(const std::string& text, size_t skip) {
    // substr throws when its start lies past the end, hence the cap on skip. "MODE 2" with a skip
    // of 5 leaves "2"; a tail without leading digits gives 0.
    const std::string tail = text.substr(std::min(skip, text.size()));
    return static_cast<uint8_t>(std::atoi(tail.c_str()));
}

// The match is exact and case-sensitive; any other text, an empty one included, gives 0.
uint8_t PaModeOf(const std::string& text) {
    if (text == "Middle") {
        return 1;
    }
    if (text == "Low") {
        return 2;
    }
    return 0;
}

const char* PathName(uint8_t path) {
    return path == kLte2UlCcaPathCca ? "CCA" : "Filter CCA";
}

}  // namespace

// The flag setToolUsage is kept in this class while the base is handed false; StartTest reads it
// to decide whether the phone is put into test usage and handed back afterwards.
CLteNsft2UlCCAClass::CLteNsft2UlCCAClass(IItemHandle* owner, uint32_t handleId, bool setToolUsage,
                                         bool constructVirtualBases)
    : CLteNsftClass(owner, handleId, false, constructVirtualBases), m_setToolUsage(setToolUsage) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
}

CLteNsft2UlCCAClass::~CLteNsft2UlCCAClass() = default;

// Does not return: the code and detail go into m_errorStatus, which is logged and thrown as a
// copy. The method name appears only in the log line, so the detail has to carry what the caller
// should see.
void CLteNsft2UlCCAClass::Fail2Ul(int32_t code, const std::string& detail, const char* method) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CLteNsft2UlCCAClass::ParseNsftConfig() {
    Log(m_handleId, "CLteNsft2UlCCAClass::ParseNsftConfig()");
    try {
        ParseCommonConfig();
        // This has to run before ParseTestCaseConfig: ParseTestCase ends by looking up the case's
        // band in the route table and the flags filled here. With empty tables no path would be
        // found and the case would measure nothing.
        ParseTrxCaInfoForTxRoute();
        ParseTestCaseConfig();
    } catch (const CQuorErrorStatus&) {
        // A status error already carries its own code and detail, so it passes unchanged; only
        // other exceptions are turned into 3000 below.
        throw;
    } catch (...) {
        LogError(m_handleId, "%s", kParseFailed);
        Fail2Ul(3000, std::string("QUORCalibrationLibrary::CLteNsft2UlCCAClass::ParseNsftConfig"),
                "QUORCalibrationLibrary::CLteNsft2UlCCAClass::ParseNsftConfig");
    }
}

void CLteNsft2UlCCAClass::ParseTrxCaInfoForTxRoute() {
    Log(m_handleId, "CLteNsft2UlCCAClass::ParseTrxCaInfoForTxRoute()");
    // Both tables are cleared before they are read, so parsing again cannot leave routes of an
    // earlier run behind.
    m_txPathTable = LteCompensationRouteTable{};
    const uint32_t tx = 0;
    if (!GetCompensationRouteList(m_handleId, &tx, &m_txPathTable)) {
        Fail2Ul(4005, "Get Tx test path table failed",
                "QUORCalibrationLibrary::CLteNsft2UlCCAClass::ParseTrxCaInfoForTxRoute");
    }
    // Routes beyond the flag table are skipped (with a line) by the route-group reader.
    m_routeFlags = LteRouteFlags{};
    GetDpdRouteTypeFlags(m_handleId, &m_routeFlags);
}

void CLteNsft2UlCCAClass::ParseTestCaseConfig() {
    Log(m_handleId, "CLteNsft2UlCCAClass::ParseTestCaseConfig()");
    m_ccaCases.clear();
    TIniFile* cfg = m_owner->GetCfg();
    try {
        // Each number up to the maximum is probed, so the sections may have gaps: with sections 1
        // and 3 present, two cases result. They are stored in ascending order, which the test and
        // the check both follow. A null CFG leaves the list empty.
        for (int n = 1; n <= kLte2UlCcaMaxTestCases && cfg != nullptr; ++n) {
            char section[64];
            std::snprintf(section, sizeof section, rows::kSection, n);
            if (cfg->SectionExists(section)) {
                m_ccaCases.push_back(ParseTestCase(n));
            }
        }
    } catch (...) {
        // Unlike ParseNsftConfig, this handler also takes status errors, so a 1002 raised in
        // ParseTestCase for an invalid band reaches the caller as 3000. What Fail2Ul reported
        // first stays in the log.
        LogError(m_handleId, "%s", kParseFailed);
        Fail2Ul(3000,
                std::string("QUORCalibrationLibrary::CLteNsft2UlCCAClass::ParseTestCaseConfig"),
                "QUORCalibrationLibrary::CLteNsft2UlCCAClass::ParseTestCaseConfig");
    }
}

// Builds one test case from its CFG section. The phone's settings go into c.dut and the steps into
// c.measure; the band index is settled early because the margins, the duplex mode and the route
// lookup all depend on it. Invalid input ends the parse by throwing, so a half-filled case is
// never returned.
Lte2UlCcaTestCase CLteNsft2UlCCAClass::ParseTestCase(int number) {
    char sectionText[64];
    std::snprintf(sectionText, sizeof sectionText, rows::kSection, number);
    const std::string section = sectionText;
    const auto row = [&](const ConfigRow& r) { return InSection(r, section.c_str()); };
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    const std::string parseDut = "QUORCalibrationLibrary::CLteNsft2UlCCAClass::ParseDutConfig";

    Lte2UlCcaTestCase c;
    c.number = static_cast<uint16_t>(number);
    Lte2UlCcaDutPart& dut = c.dut;
    Lte2UlCcaMeasurePart& part = c.measure;

    // The DUT part.
    dut.pccBandwidth = LteRbCountToBandwidthIndex(
        static_cast<uint16_t>(reader.Integer(row(rows::kMeasurementRb), "_PCC")));
    dut.sccBandwidth = LteRbCountToBandwidthIndex(
        static_cast<uint16_t>(reader.Integer(row(rows::kMeasurementRb), "_SCC")));
    dut.pccUlFrequency = static_cast<uint16_t>(reader.Integer(row(rows::kPccUplink)));
    // The SCC frequency is not read from the CFG: it follows from both bandwidths and the PCC
    // uplink, so moving the PCC moves the SCC too. When no frequency can be derived from them the
    // parse stops.
    const std::optional<uint16_t> scc =
        Lte2UlCcaSccFrequency(dut.pccBandwidth, dut.sccBandwidth, dut.pccUlFrequency);
    if (!scc) {
        Fail2Ul(3000, ErrorDetailInvalidEnum("pccUlBwEnum"),
                "QUORCalibrationLibrary::CLteNsft2UlCCAClass::GetScellFreq");
    }
    dut.sccUlFrequency = *scc;
    dut.mcsMode = lte_nsft_base::ConvertMcsModeToModulation(reader.Integer(row(rows::kMcsMode)));
    const int32_t band = reader.Integer(row(rows::kBand));
    c.bandIndex = GetBandIndexByNumber(static_cast<uint16_t>(band));
    // An index of 255 means the band number is unknown. It is refused here, before the index is
    // used for the margins and the route table.
    if (c.bandIndex == 255) {
        Log(m_handleId, "band %d of %s is invalid!", band, section.c_str());
        Fail2Ul(1002, ErrorDetailSectionKeywordValue(section.c_str(), "BAND Indicator", band),
                parseDut.c_str());
    }
    dut.band = static_cast<uint8_t>(band);
    Log(m_handleId, "LTE NSFT CCA Test Case[%d]: Band[%d]", number, band);

    // Legacy per-band margins in a test case are refused: they belong to the common settings.
    for (const char* format :
         {"BAND%d TX Power Delta High Range (dBm)", "BAND%d TX Power Delta Low Range (dBm)"}) {
        char key[100];
        std::snprintf(key, sizeof key, format, band);
        if (m_owner->GetCfg()->KeyExists(section.c_str(), key)) {
            LogError(m_handleId,
                     "Legacy by band TX power delta setting is used in test case (%d), please "
                     "move %s to [%s]",
                     number, key, "LTE NSFT Common Settings");
            Fail2Ul(1002, ErrorDetailSectionKeywordValue(section.c_str(), key, "deprecated"),
                    "QUORCalibrationLibrary::CLteNsft2UlCCAClass::CheckOldSetting");
        }
    }
    // Each side's margin comes from the first source that exists: the test case's own key, the
    // band's entry in the common settings, then the common range. With a range of 2.0, a band
    // entry of high 1.5 and low 3.0 and no key in the case, an expected power of 20 dBm gets the
    // window 17 to 21.5 dBm in CheckResult.
    for (const bool upper : {true, false}) {
        char key[100];
        double margin = m_common.txPowerDeltaRange;
        if (Compatibility().GetUplinkPowerMarginUpperLowerKey(section.c_str(), key, sizeof key,
                                                              upper)) {
            margin = reader.Real(WithKey(row(rows::kMargin), key));
        } else if (c.bandIndex < kLteNsftBandSlots && m_common.bandDeltaPresent[c.bandIndex]) {
            margin =
                upper ? m_common.bandDeltaHigh[c.bandIndex] : m_common.bandDeltaLow[c.bandIndex];
        }
        (upper ? c.upperMarginDb : c.lowerMarginDb) = margin;
    }

    dut.duplexMode = static_cast<uint8_t>(GetDuplexModeByBandIndex(c.bandIndex));
    (dut.duplexMode == 1 ? m_fddPresent : m_tddPresent) = true;
    // The phone syncs to the downlink of the uplink: a band without a known duplex distance
    // would be sent a downlink that is not there.
    if (!Lte2UlCcaDownlink(dut.band, dut.duplexMode == 0, dut.pccUlFrequency) ||
        !Lte2UlCcaDownlink(dut.band, dut.duplexMode == 0, dut.sccUlFrequency)) {
        Log(m_handleId, "band %d of %s has no known downlink!", band, section.c_str());
        Fail2Ul(1002, ErrorDetailSectionKeywordValue(section.c_str(), "BAND Indicator", band),
                parseDut.c_str());
    }

    dut.cellId = static_cast<uint16_t>(reader.Integer(row(rows::kCellId)));
    dut.txPowerMode = NumberAfter(reader.Text(row(rows::kTxPowerMode)), 5);
    dut.networkSelection = NumberAfter(reader.Text(row(rows::kNetworkSelection)), 3);
    dut.closeLoopDisable = static_cast<uint8_t>(reader.Integer(row(rows::kCloseLoopDisable)));
    dut.bypassMpr = static_cast<uint8_t>(reader.Integer(row(rows::kBypassMpr)));
    dut.carrierSearchEnable = static_cast<uint8_t>(reader.Integer(row(rows::kCarrierSearch)));
    // The backoff is stored in steps of 1/256, truncated toward zero: 1.5 becomes 384 and -0.01
    // (-2.56 steps) becomes -2. The signed 16-bit field holds values from -128 to just under 128.
    dut.bbBackoff = static_cast<int16_t>(std::trunc(reader.Real(row(rows::kBbBackoff)) * 256.0));
    dut.rfGain = static_cast<uint8_t>(reader.Integer(row(rows::kRfGain)));
    dut.paVcc = static_cast<uint8_t>(reader.Integer(row(rows::kPaVcc)));
    dut.vm0 = static_cast<uint8_t>(reader.Integer(row(rows::kVm0)));
    dut.vm1 = static_cast<uint8_t>(reader.Integer(row(rows::kVm1)));
    dut.paMode = PaModeOf(reader.Text(row(rows::kPaMode)));
    dut.multiClusterEnable = static_cast<uint8_t>(reader.Integer(row(rows::kMultiCluster)));
    dut.multiClusterVrbLength =
        static_cast<uint8_t>(reader.Integer(row(rows::kMultiClusterLength)));
    dut.multiClusterVrbStart = static_cast<uint8_t>(reader.Integer(row(rows::kMultiClusterStart)));

    // The steps: the shortest list gives the count, the RB lengths among them (a step past
    // them would send no resource blocks).
    size_t count = kLte2UlCcaMaxSteps;
    const struct {
        const char* key;
        Lte2UlCcaMeasurePart::Map* map;
    } maps[] = {{"Tx Power Test Bit Map", &part.txPowerMap},
                {"EVM Test Bit Map", &part.evmMap},
                {"ACLR Test Bit Map", &part.aclrMap},
                {"SEM Test Bit Map", &part.semMap},
                {"Gain Error Test Bit Map", &part.gainErrorMap},
                {"Phase Error Test Bit Map", &part.phaseErrorMap}};
    // Each list lowers the count to its own length if it is shorter. If the maps and powers have 8
    // entries but the SCC RB lengths only 5, stepCount ends at 5 and the entries past it are
    // stored but not used. An empty list gives no steps.
    for (const auto& m : maps) {
        const std::vector<int32_t> values =
            reader.IntegerList(WithKey(row(rows::kBitMap), m.key), nullptr, kLte2UlCcaMaxSteps);
        // The target arrays have a fixed size and the loop runs to the list's length, so it relies
        // on the kLte2UlCcaMaxSteps passed to the reader; the loops below do the same. Any nonzero
        // entry is stored as 1.
        for (size_t i = 0; i < values.size(); ++i) {
            (*m.map)[i] = values[i] != 0 ? 1 : 0;
        }
        count = std::min(count, values.size());
    }
    const std::vector<double> expected =
        reader.RealList(row(rows::kExpectedPower), nullptr, kLte2UlCcaMaxSteps);
    const std::vector<int32_t> offsets =
        reader.IntegerList(row(rows::kRbOffset), nullptr, kLte2UlCcaMaxSteps);
    count = std::min({count, expected.size(), offsets.size()});
    for (size_t i = 0; i < expected.size(); ++i) {
        part.expectedPowerDbm[i] = static_cast<float>(expected[i]);
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
        part.rbOffset[i] = static_cast<uint8_t>(offsets[i]);
    }
    for (const bool primary : {true, false}) {
        const char* suffix = primary ? "_PCC" : "_SCC";
        const std::vector<int32_t> lengths =
            reader.IntegerList(row(rows::kRbLength), suffix, kLte2UlCcaMaxSteps);
        const std::vector<double> powers =
            reader.RealList(row(rows::kUplinkPower), suffix, kLte2UlCcaMaxSteps);
        count = std::min({count, lengths.size(), powers.size()});
        for (size_t i = 0; i < lengths.size(); ++i) {
            (primary ? part.pccRbLength : part.sccRbLength)[i] = static_cast<uint8_t>(lengths[i]);
        }
        for (size_t i = 0; i < powers.size(); ++i) {
            (primary ? part.pccPowerDbm : part.sccPowerDbm)[i] = static_cast<float>(powers[i]);
        }
    }
    part.stepCount = static_cast<uint8_t>(count);
    // The instrument's commands are built from c.measure alone, while the phone's request also
    // uses c.dut. The copies must stay equal, or the two would work on different carriers.
    part.band = dut.band;
    part.pccUlFrequency = dut.pccUlFrequency;
    part.sccUlFrequency = dut.sccUlFrequency;
    part.pccBandwidth = dut.pccBandwidth;
    part.sccBandwidth = dut.sccBandwidth;

    ParseTxRouteAndPath(c);
    return c;
}

void CLteNsft2UlCCAClass::ParseTxRouteAndPath(Lte2UlCcaTestCase& c) const {
    Log(m_handleId, "CLteNsft2UlCCAClass::ParseTxRouteAndPath()");
    // A band without an entry keeps its path mask and route as they are; a path whose bit is not
    // set is skipped by both the test and the check.
    if (c.bandIndex >= m_txPathTable.size()) {
        return;
    }
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry = m_txPathTable[c.bandIndex];
    // The entry's own count is capped at the array's size, so a larger count cannot lead the loop
    // past the routes.
    const size_t count = std::min<size_t>(entry.routeCount, kLteCompensationRoutes);
    // The last matching route wins, for either path.
    for (size_t i = 0; i < count; ++i) {
        const uint16_t route = entry.routes[i];
        if (route >= m_routeFlags.size()) {
            continue;
        }
        // Flag 0x4 marks a route for the CCA path and 0x8 for the filter CCA path; a route may
        // carry both. The case holds a single txRoute: route 3 with 0x4 followed by route 7 with
        // 0x8 sets both path bits and leaves txRoute at 7, which then serves both paths.
        if ((m_routeFlags[route] & 0x4u) != 0) {
            c.dut.pathMask |= 1u << kLte2UlCcaPathCca;
            c.dut.txRoute = route;
        }
        if ((m_routeFlags[route] & 0x8u) != 0) {
            c.dut.pathMask |= 1u << kLte2UlCcaPathFilterCca;
            c.dut.txRoute = route;
        }
    }
}

void CLteNsft2UlCCAClass::StartTest() {
    Log(m_handleId, "========== 2UL CCA NSFT TX Test Start ==========");
    Log(m_handleId, "CLteNsft2UlCCAClass::StartTest()");
    m_owner->CheckIfUserTerminate();
    // A retry judges its own results only.
    m_ccaResults.clear();
    if (m_setToolUsage) {
        SetToolUsage(kToolUsageTesting);
    }
    try {
        for (const Lte2UlCcaTestCase& c : m_ccaCases) {
            ExecuteNsftPlan(c);
        }
    } catch (...) {
        // The phone is handed back for normal use whatever ended the test; the original
        // failure is what the caller sees.
        if (m_setToolUsage) {
            // The command is sent directly instead of through SetToolUsage, which would throw on
            // failure, overwrite m_errorStatus and hide the first failure. Here a failed hand-back
            // is only a warning.
            const QUOR_MMRF_TOOL_USAGE_REQ request{kToolUsageLteRat, kToolUsageDone};
            Log(m_handleId, "Set Tool Usage: %d", kToolUsageDone);
            const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_SetToolUsage_r(
                static_cast<int>(m_handleId), kToolUsageTimeoutMs, &request);
            if (result != 0) {
                LogWarning(m_handleId, "QUOR_MMRf_SetToolUsage_r (%d) %s after a failure",
                           static_cast<int>(result), TargetErrorText(result));
            }
        }
        throw;
    }
    if (m_setToolUsage) {
        // After a complete run a failed hand-back is an error of its own: SetToolUsage throws 4001
        // even though all measurements succeeded.
        SetToolUsage(kToolUsageDone);
    }
    m_owner->CheckIfUserTerminate();
    Log(m_handleId, "========== 2UL CCA NSFT TX Test End ==========");
}

// Runs one case: the phone is stopped, the instrument preset and the RF ports switched before the
// first step transmits. Each supported path then runs all its steps and adds one record.
// StartCheck depends on this order and on the same skip conditions, so a change to either must be
// made in both.
void CLteNsft2UlCCAClass::ExecuteNsftPlan(const Lte2UlCcaTestCase& c) {
    Log(m_handleId, "<<<<< TEST CASE %d Execute >>>>>", c.number);
    Log(m_handleId, "CLteNsft2UlCCAClass::ExecuteNsftPlan()");
    // Leaving here adds no record; StartCheck skips the same bands, which keeps cases and records
    // aligned.
    if (IsRxOnlyBand(c.bandIndex)) {
        Log(m_handleId, "Bypass test case %d due to Band %d is Rx only!", c.number, c.dut.band);
        return;
    }
    ResetTestMode();
    // The fallback of 0 is not expected to be used, since ParseTestCase refuses a case whose PCC
    // or SCC has no known downlink.
    const Lte2UlCcaPreSetting setting = MakeLte2UlCcaPreSetting(
        m_common.downlinkSyncPowerDbm, c.measure,
        Lte2UlCcaDownlink(c.dut.band, c.dut.duplexMode == 0, c.dut.pccUlFrequency).value_or(0));
    Calls().VANTIX_LTE_NSFT_2ULCCA_PreSetting_r(static_cast<int>(m_handleId), &setting);
    SwitchPortAndCableLoss(c);
    for (const uint8_t path : {kLte2UlCcaPathCca, kLte2UlCcaPathFilterCca}) {
        if ((c.dut.pathMask & (1u << path)) == 0) {
            Log(m_handleId, "[Tese Case %d] Path %s is not supported.", c.number, PathName(path));
            continue;
        }
        Lte2UlCcaTxResult result;
        result.number = c.number;
        result.band = c.dut.band;
        result.txRoute = c.dut.txRoute;
        result.path = path;
        for (uint8_t s = 0; s < c.measure.stepCount; ++s) {
            MeasureStep(c, path, s, result);
        }
        // The record is stored only once all steps of the path are done, so a step that throws
        // leaves no partly filled record behind.
        m_ccaResults.push_back(result);
    }
}

// Takes each enabled measurement of step s with its own transmission: the instrument is initiated,
// the phone starts to send, the result is fetched and the phone is stopped before the next one.
// Only entry s of the result's arrays is written.
void CLteNsft2UlCCAClass::MeasureStep(const Lte2UlCcaTestCase& c, uint8_t path, uint8_t s,
                                      Lte2UlCcaTxResult& result) {
    const int id = static_cast<int>(m_handleId);
    Lte2UlCcaInstResult measured{};
    measured.band = c.dut.band;
    for (uint8_t m = 0; m < kLte2UlCcaMeasurementCount; ++m) {
        // A measurement the step does not ask for costs no transmission, and its entry in the
        // result keeps its initial value.
        if (Lte2UlCcaMeasurementBypassed(c.measure, m, s)) {
            continue;
        }
        const Lte2UlCcaMeasureCmd cmd = MakeLte2UlCcaMeasureCmd(c.measure, m, s);
        Log(m_handleId, "CLteNsft2UlCCAClass::SetupNsftArrange2DutCmd()");
        const ErfTxPusch2UlRequest request =
            MakeLte2UlCcaPusch(c.dut, c.measure, s, m, path, DownlinkFill());
        // The instrument is initiated before the phone gets its command. This call sits outside
        // the try block because the phone has not been told to transmit yet, so a failure here
        // needs no stop.
        Calls().VANTIX_LTE_NSFT_2ULCCA_Initiate_r(id, &cmd);
        int fetched = 0;
        try {
            ExecuteNsftDutCmd(request);
            fetched = ReturnedCalls().VANTIX_LTE_NSFT_2ULCCA_FetchResult_r(id, &cmd, &measured);
        } catch (...) {
            // The phone may have started to send: it stops before the failure goes on.
            if (ReturnedCalls().QUOR_ERf_StopTestMode_r(id, kStopTimeoutMs) != 0) {
                LogWarning(m_handleId, "QUOR_ERf_StopTestMode_r failed after a failed measurement");
            }
            throw;
        }
        // This one code gets its own error, 5002; other nonzero codes go to CheckInstrumentResult.
        // In both cases the phone is stopped before the error is raised, and if that stop fails
        // its 4001 is what the caller gets.
        if (fetched == kFetchNothingMeasured) {
            StopTestMode();
            Fail2Ul(5002, "", "QUORCalibrationLibrary::CLteNsft2UlCCAClass::ExecuteNsftPlan");
        }
        if (fetched != 0) {
            // Any other failure leaves no figure to judge.
            StopTestMode();
            CheckInstrumentResult(fetched, "VANTIX_LTE_NSFT_2ULCCA_FetchResult_r");
        }
        switch (m) {
            case kLte2UlCcaTxPower:
                result.txPowerDbm[s] = measured.txPowerDbm;
                break;
            case kLte2UlCcaAclr:
                result.aclr[s] = measured.aclr;
                break;
            case kLte2UlCcaSem:
                result.sem[s] = measured.sem;
                break;
            // All remaining measurements share one modulation record per step, so when several
            // run, the last fetch decides what CheckResult sees. The variable measured is not
            // cleared between them, so fields a fetch leaves alone keep their earlier values.
            default:
                result.modulation[s] = measured.modulation;
                break;
        }
        StopTestMode();
    }
}

void CLteNsft2UlCCAClass::ResetTestMode() {
    StopTestMode();
}

void CLteNsft2UlCCAClass::SwitchPortAndCableLoss(const Lte2UlCcaTestCase& c) {
    // The port calls take the band number less one: band 7 is passed as 6.
    const uint16_t band = static_cast<uint16_t>(c.dut.band - 1);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, 0, 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, 0, 1, false);
}

void CLteNsft2UlCCAClass::ExecuteNsftDutCmd(const ErfTxPusch2UlRequest& request) {
    Log(m_handleId, "CLteNsft2UlCCAClass::ExecuteNsftDutCmd()");
    // The two-carrier request travels in the PUSCH V2 command, whose request type is a different
    // one, so its bytes are handed over under that type. The layouts of both structs must
    // therefore be changed together.
    const ErfTxPuschV2Req wire = SameBytesAs<ErfTxPuschV2Req>(request);
    unsigned int status = 0;
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_TxPusch_V2_r(
        static_cast<int>(m_handleId), kPuschTimeoutMs, &wire, &status);
    if (result == 0) {
        return;
    }
    LogError(m_handleId, "QUOR_ERf_TxPusch_V2_r (%d) %s", static_cast<int>(result),
             TargetErrorText(result));
    // The status starts at 0, so a call that fails without setting it gets the second message;
    // only a nonzero status is explained by the list of codes.
    Log(m_handleId, "%s",
        status != 0 ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                    : "Status Code = 0, please upgrade target sw version!");
    Fail2Ul(4001, ErrorDetailCommand("QUOR_ERf_TxPusch_V2_r", static_cast<int>(result)),
            "QUORCalibrationLibrary::CLteNsft2UlCCAClass::ExecuteNsftDutCmd");
}

// Throws 4001 when the phone refuses to stop, so it belongs on the normal path. ResetTestMode also
// uses it, which means a case does not start on a phone that could not be stopped.
void CLteNsft2UlCCAClass::StopTestMode() {
    Log(m_handleId, "CLteNsft2UlCCAClass::StopTestMode()");
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_ERf_StopTestMode_r(static_cast<int>(m_handleId), kStopTimeoutMs);
    if (result != 0) {
        Log(m_handleId, "QUOR_ERf_StopTestMode_r,QuorResult = %d", static_cast<int>(result));
        Fail2Ul(4001, ErrorDetailCommand("QUOR_ERf_StopTestMode_r", static_cast<int>(result)),
                "QUORCalibrationLibrary::CLteNsft2UlCCAClass::StopTestMode");
    }
}

void CLteNsft2UlCCAClass::SetToolUsage(uint16_t usage) {
    const QUOR_MMRF_TOOL_USAGE_REQ request{kToolUsageLteRat, usage};
    Log(m_handleId, "Set Tool Usage: %d", usage);
    // This call is given two minutes, far more than the transmit and stop commands, so the test
    // can appear to hang here before it fails.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_SetToolUsage_r(
        static_cast<int>(m_handleId), kToolUsageTimeoutMs, &request);
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_SetToolUsage_r (%d) %s", static_cast<int>(result),
                 TargetErrorText(result));
        Fail2Ul(4001, ErrorDetailCommand("QUOR_MMRf_SetToolUsage_r", static_cast<int>(result)),
                "QUORCalibrationLibrary::CLteNsft2UlCCAClass::SetToolUsage");
    }
}

void CLteNsft2UlCCAClass::StartCheck() {
    Log(m_handleId, "========== 2UL CCA NSFT TX Check Start ==========");
    Log(m_handleId, "CLteNsft2UlCCAClass::StartCheck()");
    m_owner->AddReportLine(m_ccaReportSection, "LTE NSFT Test Result");
    bool failed = false;
    // One iterator moves through the records while the loops go through cases and paths. If case 1
    // has both paths and case 2 only CCA, the records must come as 1 CCA, 1 filter CCA, 2 CCA.
    auto result = m_ccaResults.begin();
    for (const Lte2UlCcaTestCase& c : m_ccaCases) {
        if (IsRxOnlyBand(c.bandIndex)) {
            continue;
        }
        for (const uint8_t path : {kLte2UlCcaPathCca, kLte2UlCcaPathFilterCca}) {
            if ((c.dut.pathMask & (1u << path)) == 0) {
                continue;
            }
            // A missing or foreign record would leave the case unjudged.
            if (result == m_ccaResults.end() || result->number != c.number ||
                result->band != c.dut.band || result->txRoute != c.dut.txRoute ||
                result->path != path) {
                Fail2Ul(3000,
                        std::string("QUORCalibrationLibrary::CLteNsft2UlCCAClass::StartCheck"),
                        "QUORCalibrationLibrary::CLteNsft2UlCCAClass::StartCheck");
            }
            // A failed limit is only remembered, so the remaining cases are still judged and
            // reported; 4000 is raised once after the loop.
            failed |= !CheckResult(c, *result);
            ++result;
        }
    }
    if (failed) {
        Fail2Ul(4000, "", "QUORCalibrationLibrary::CLteNsft2UlCCAClass::StartCheck");
    }
    m_owner->CheckIfUserTerminate();
    Log(m_handleId, "========== 2UL CCA NSFT TX Check End ==========");
}

// Judges each step against the limits and returns whether all judged items passed. The results are
// joined with &=, which does not short-circuit, so every enabled item reaches the report even
// after an earlier one has failed.
bool CLteNsft2UlCCAClass::CheckResult(const Lte2UlCcaTestCase& c, const Lte2UlCcaTxResult& r) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "[TX Test Case %d], Band, %d, Route, %d, Path, %d,PCC Frequency, %d, SCC "
                  "Frequency, %d",
                  c.number, c.dut.band, c.dut.txRoute, r.path, c.dut.pccUlFrequency,
                  c.dut.sccUlFrequency);
    m_owner->AddReportLine(m_ccaReportSection, line);
    Log(m_handleId, "%s", line);
    ReportManager& report = m_reportManager;
    const LteNsftCommonConfig& limits = m_common;
    bool pass = true;
    const Lte2UlCcaMeasurePart& p = c.measure;
    for (uint8_t s = 0; s < p.stepCount; ++s) {
        const LteNsftModulation& mod = r.modulation[s];
        if (p.txPowerMap[s] != 0) {
            const double expected = p.expectedPowerDbm[s];
            // The upper limit is passed before the lower one, here and in the other two-sided
            // checks; swapping them would invert the window.
            pass &= report.CheckAndReport("TxPower", "dBm", r.txPowerDbm[s],
                                          expected + c.upperMarginDb, expected - c.lowerMarginDb);
        }
        m_owner->AddReportLine(m_ccaReportSection, "EVM");
        if (p.evmMap[s] != 0) {
            // The EVM limit depends on the modulation. The index is capped at 3, so a higher mode
            // uses entry 3 and does not read past it.
            pass &= report.CheckUpperAndReport("EVM-RMS", "%", mod.evmPct,
                                               limits.maxEvm[std::min<size_t>(c.dut.mcsMode, 3)]);
        }
        // The gain error bit enables two items, the magnitude error and the IQ offset.
        if (p.gainErrorMap[s] != 0) {
            pass &= report.CheckAndReport("MagnitudeError", "%", mod.magnitudeErrorPct,
                                          limits.magnitudeErrorMax, limits.magnitudeErrorMin);
            pass &= report.CheckAndReport("IQOffset", "dB", mod.iqOffsetDb, limits.iqOffsetMax,
                                          limits.iqOffsetMin);
        }
        // The frequency error has no bit map of its own and follows the EVM bit.
        if (p.evmMap[s] != 0) {
            pass &= report.CheckAndReport("FrequencyError", "ppm", mod.frequencyErrorPpm,
                                          limits.frequencyErrorMax, limits.frequencyErrorMin);
        }
        if (p.phaseErrorMap[s] != 0) {
            pass &= report.CheckAndReport("PhaseError", "degree", mod.phaseErrorDeg,
                                          limits.phaseErrorMax, limits.phaseErrorMin);
        }
        if (p.aclrMap[s] != 0) {
            // The names follow the order of aclrDb and of both limit arrays, since one index k
            // serves all of them; reordering one would judge values against the wrong limits.
            static constexpr const char* kAclr[6] = {"ACLRLowerEUtra", "ACLRUpperEUtra",
                                                     "ACLRLowerUtra1", "ACLRUpperUtra1",
                                                     "ACLRLowerUtra2", "ACLRUpperUtra2"};
            for (size_t k = 0; k < 6; ++k) {
                pass &= report.CheckAndReport(kAclr[k], "dB", r.aclr[s].aclrDb[k],
                                              limits.aclrMax[k], limits.aclrMin[k]);
            }
        }
        const LteNsftSem& sem = r.sem[s];
        if (p.semMap[s] != 0) {
            pass &= report.ReportFailFlag("SEM", static_cast<signed char>(sem.failed));
        }
        // These peaks and deltas are reported for information and do not affect the verdict, which
        // for SEM comes from the fail flag above. The names count from 1, so k = 0 gives
        // SEMLowerPeak1; the first two kinds are in dBm, the deltas in dB.
        for (size_t k = 0; k < 4; ++k) {
            char item[40];
            const double* values[4] = {sem.lowerPeakDbm, sem.upperPeakDbm, sem.lowerDeltaDb,
                                       sem.upperDeltaDb};
            static constexpr const char* kNames[4] = {"SEMLowerPeak", "SEMUpperPeak",
                                                      "SEMLowerDelta", "SEMUpperDelta"};
            for (size_t v = 0; v < 4; ++v) {
                std::snprintf(item, sizeof item, "%s%zu", kNames[v], k + 1);
                report.ReportValue(item, v < 2 ? "dBm" : "dB", values[v][k]);
            }
        }
    }
    return pass;
}

// ---- generation 3 ----

CLteNsft2UlCCAV3Class::CLteNsft2UlCCAV3Class(IItemHandle* owner, uint32_t handleId,
                                             bool setToolUsage, bool constructVirtualBases)
    : CLteNsft2UlCCAClass(owner, handleId, setToolUsage, constructVirtualBases) {}

// Fills the same two tables as the base class version, through the generation 3 readers, so
// ParseTxRouteAndPath can use them unchanged.
void CLteNsft2UlCCAV3Class::ParseTrxCaInfoForTxRoute() {
    Log(m_handleId, "CLteNsft2UlCCAV3Class::ParseTrxCaInfoForTxRoute()");
    m_txPathTable = LteCompensationRouteTable{};
    const uint32_t tx = 0;
    if (!GetCompensationRouteListV3(m_handleId, &tx, &m_txPathTable)) {
        Fail2Ul(4005, "Get Tx test path table failed",
                "QUORCalibrationLibrary::CLteNsft2UlCCAV3Class::ParseTrxCaInfoForTxRoute");
    }
    m_routeFlags = LteRouteFlags{};
    GetDpdRouteTypeFlagsV3(m_handleId, &m_routeFlags, m_routeFlags.size());
    // Only routes below 50 are both-group routes in this generation.
    constexpr size_t kBothGroupsBelow = 50;
    for (size_t route = kBothGroupsBelow; route < m_routeFlags.size(); ++route) {
        // Clearing 0x8 takes these routes off the filter CCA path and leaves other flags alone:
        // route 60 with 0xC keeps 0x4 and serves CCA only, while route 49 with 0xC serves both.
        // This has to happen before the test cases are parsed, since their path masks are built
        // from these flags.
        m_routeFlags[route] &= static_cast<uint8_t>(~0x8u);
    }
}

}  // namespace QUORCalibrationLibrary
