/*
 * Runs GMSK and 8PSK checks as prepared lists of steps that the phone and the instrument work
 * through together. Parsing turns config sections into cases and groups them by instrument port
 * pair; each group becomes phone plans, and each phone plan yields a matching instrument plan. A
 * run leaves a phone confirm and an instrument result in its plan, which the Translate methods
 * turn into per-case results for the checks. m_plans holds the main-receiver plans first and the
 * diversity plans after them, with m_mainPlanCount as the border.
 */
#include "nsft/legacy/gsm/gge_list_mode_nsft_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "foundation/status/error_detail.h"
#include "nsft/legacy/gsm/gge_list_config_rows.h"
#include "nsft/legacy/gsm/gsm_nsft_config_rows.h"
#include "platform/checked_calls.h"
#include "platform/instrument_records.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CGgeListModeNsftClass";
constexpr const char kCaseSection[] = "NSFT List Mode Test Case %d";
constexpr const char kGsmSection[] = "[GSM NSFT]";
constexpr const char kEdgeSection[] = "[EDGE NSFT]";
constexpr int64_t kMinPhoneTimeoutMs = 2000;
// The instrument's default repeat count in its GSM/EDGE specific settings.
constexpr size_t kDefaultRepeatAt = 20;
// Receiver selection passed to GgeListV5Request. With two-port calibration the main plans ask for
// the main path and a second pass asks for diversity; otherwise one pass asks for both.
constexpr uint8_t kRxPathMain = 1;
constexpr uint8_t kRxPathDiversity = 2;
constexpr uint8_t kRxPathBoth = 3;
// Added to a downlink power in dBm to get the Rx level the phone is expected to report.
constexpr int kRxLevelOffset = 110;
constexpr int32_t kMissingSection = 1000;
constexpr int32_t kToolException = 3000;
constexpr int32_t kCheckFailed = 4000;
constexpr int32_t kListModeFailed = 4006;
constexpr int32_t kFetchFailed = 5004;
constexpr int32_t kPresettingFailed = 5009;
constexpr int32_t kPlanConfigFailed = 5014;

std::string Qualified(const char* method) {
    return std::string(kClass) + "::" + method;
}

// Section numbers count from 1 while m_cases is indexed from 0, so a caller holding an index
// passes index + 1.
std::string CaseSection(uint32_t number) {
    char section[128];
    std::snprintf(section, sizeof section, kCaseSection, static_cast<int>(number));
    return section;
}

// A list value as the file spells it, for a refusal's detail.
std::string ListText(const std::vector<int32_t>& values) {
    std::string text;
    for (int32_t v : values) {
        text += (text.empty() ? "" : ",") + std::to_string(v);
    }
    return text;
}

}  // namespace

// The GMSK and EDGE objects are built on the same owner and handle and supply the limits, step
// checks and report managers used below. m_cases and m_present get their full size here and keep
// it, so an index names the same case from parsing through to the checks.
CGgeListModeNsftClass::CGgeListModeNsftClass(IItemHandle* owner, uint32_t handleId,
                                             bool constructVirtualBases)
    : IGsmNsftInterface(owner, handleId, constructVirtualBases),
      m_gsm(std::make_unique<CGsmNsftClass>(owner, handleId, true)),
      m_edge(std::make_unique<CEdgeNsftClass>(owner, handleId, true)),
      m_cases(kGgeListMaxCases),
      m_present(kGgeListMaxCases, false) {
    m_startBanner = "-------------- GGE List mode NSFT start --------------";
    m_endBanner = "--------------- GGE List mode NSFT end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2944);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2945);
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_displayName = "[GGE NSFT]";
    m_reportManager.SetReportSection("[GGE NSFT]");
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    // Bit 0 selects the V5 phone command. Without it StartListModeTest_2port returns at once and
    // DiversityJudged is false, so no diversity level is measured in a second pass or judged.
    m_v5 = (GgeItem(kGgeItemEnhanceRxCmdSupport) & 0x01) != 0;
}

CGgeListModeNsftClass::~CGgeListModeNsftClass() = default;

bool CGgeListModeNsftClass::GmskOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_GGE_NSFT_GMSK);
}
bool CGgeListModeNsftClass::EpskOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_GGE_NSFT_EPSK);
}
bool CGgeListModeNsftClass::BerOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_GGE_NSFT_BER);
}
bool CGgeListModeNsftClass::TwoPortCal() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_GGE_TWO_PORT_CAL);
}

// Does not return: it records the code and detail in the shared error status, logs them and throws
// a copy. Callers depend on that and go on after the call as if the condition had been ruled out.
void CGgeListModeNsftClass::FailAs(int32_t code, const char* detail, const char* method) {
    ICommonInterface::m_errorStatus.SetError(code, detail);
    LogError(ICommonInterface::m_handleId, "%s() %s", Qualified(method).c_str(),
             ICommonInterface::m_errorStatus.GetStatusText());
    throw ICommonInterface::m_errorStatus;
}

// ---- Configuration ----

void CGgeListModeNsftClass::ParseNsftConfig() {
    Log(ICommonInterface::m_handleId, "CGgeListModeNsftClass::ParseNsftConfig()");
    // Both part objects need their own configuration before the checks: CheckCaseRxResult takes
    // its BER and level limits from m_gsm->Config(), and the step checks run on m_gsm and m_edge.
    m_gsm->ParseNsftConfig();
    m_edge->ParseNsftConfig();
    ParseListModeCommonConfig();
    ParseListModeTestCaseConfig();
}

void CGgeListModeNsftClass::ParseListModeCommonConfig() {
    const uint32_t id = ICommonInterface::m_handleId;
    try {
        ConfigReader reader(m_owner->GetCfg(), ICommonInterface::m_errorStatus);
        // The casts in this block keep the value only because each row's range fits its field, for
        // example -32768 to 32767 for an int16_t power or 0 to 255 for a slot offset. Widening a
        // row's range means widening the field as well.
        m_common.syncDbm = static_cast<int16_t>(reader.Integer(gge_list_rows::kSyncPower));
        m_common.syncSlotOffset =
            static_cast<uint8_t>(reader.Integer(gge_list_rows::kSyncSlotOffset));
        m_common.triggerTsc = static_cast<uint8_t>(reader.Integer(gge_list_rows::kTriggerTsc));
        m_common.triggerPcl = static_cast<uint16_t>(reader.Integer(gge_list_rows::kTriggerPcl));
        m_common.useRxLevel = reader.LowByte(gge_list_rows::kUseRxLevel) != 0;
        m_common.rxLevelDbm = static_cast<int16_t>(reader.Integer(gge_list_rows::kRxLevelPower));
        // The key names a bypass, so it is inverted here. When it is set, StartTest leaves out the
        // diversity pass and DiversityJudged leaves out the diversity verdict.
        m_rxdCheck = !reader.Flag(gsm_nsft_rows::kBypassRxdCheck);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
        m_reportManager.PrintReportTypeInformation();
    } catch (const CQuorErrorStatus&) {
        throw;  // a refused value names its key
    } catch (...) {
        LogError(id, "%s() Parse GGE NSFT List Mode config failed, please check the config file",
                 "QUORCalibrationLibrary::CGgeListModeNsftClass::ParseListModeCommonConfig");
        FailAs(kToolException, "ParseListModeCommonConfig", "ParseListModeCommonConfig");
    }
}

// Builds the case in a local and stores it only at the end, so a refused value leaves no half-read
// case marked as present. Refuse is relied on not to return: the band is dereferenced right after
// its check. The default repeat count is used only when the section has no repeat key.
void CGgeListModeNsftClass::ReadCase(ConfigReader& reader, const char* section, uint32_t index,
                                     bool ber, int32_t defaultRepeat) {
    using namespace gge_list_rows;
    // The case rows are declared with an empty section name, and this binds a row to the section
    // being read.
    const auto row = [&](const ConfigRow& r) { return InSection(r, section); };
    GgeListCase c;
    const std::string bandText = reader.Text(row(kBand));
    const std::optional<uint8_t> band = GgeListBandOfText(bandText.c_str());
    if (!band) {
        // Only the four band words name a band; any other would index past the band tables.
        reader.Refuse(row(kBand), nullptr, bandText, "not GSM850, GSM, DCS or PCS");
    }
    c.band = *band;
    c.arfcn = static_cast<uint16_t>(reader.Integer(row(kArfcn)));
    c.tsc = static_cast<uint8_t>(reader.Integer(row(kTsc)));
    c.downlinkDbm = static_cast<int16_t>(reader.Integer(row(kDownlinkPower)));
    c.slotOffset = static_cast<uint8_t>(reader.Integer(row(kSlotOffset)));
    const std::vector<int32_t> pcls = reader.IntegerList(row(kPcls), nullptr, kGsmListMaxPcls);
    // The whole table is set to the end marker first, so whatever follows the last PCL reads as
    // the end of the list. For PCLs 5 and 10 it holds 5, 10 and then kGsmListNoPcl in every
    // remaining place.
    std::memset(c.pcl, kGsmListNoPcl, sizeof c.pcl);
    for (size_t k = 0; k < pcls.size(); ++k) {
        if (GsmNsftPclIndex(c.band, pcls[k]) < 0) {
            reader.Refuse(row(kPcls), nullptr, ListText(pcls), "a PCL outside the band's steps");
        }
        c.pcl[k] = static_cast<uint8_t>(pcls[k]);
    }
    c.pclCount = static_cast<uint8_t>(pcls.size());
    const std::vector<int32_t> epsk =
        reader.IntegerListOver(row(kEpskEnable), nullptr, kGsmListMaxPcls, kEpskEnable.defaultText);
    // A step that the list does not reach counts as enabled, and so does any nonzero number,
    // negative ones included. Only an explicit 0 keeps CheckCaseSteps from judging the EPSK step.
    for (size_t k = 0; k < kGsmListMaxPcls; ++k) {
        c.epskEnabled[k] = k >= epsk.size() || epsk[k] != 0;
    }
    TIniFile* cfg = m_owner->GetCfg();
    if (cfg != nullptr && cfg->KeyExists(section, kRepeatCounts.key)) {
        // The limit leaves room for one value more than the PCL maximum, so that a list one too
        // long still shows up as a count mismatch below. Three PCLs with two or four counts are
        // refused; they are not padded or cut.
        const std::vector<int32_t> repeats =
            reader.IntegerList(row(kRepeatCounts), nullptr, kGsmListMaxPcls + 1);
        if (repeats.size() != pcls.size()) {
            LogError(ICommonInterface::m_handleId,
                     "[Test case %u] The count of PCL and repeat count does not match!", index + 1);
            reader.Refuse(row(kRepeatCounts), nullptr, ListText(repeats),
                          "not one repeat count per PCL");
        }
        // One count per PCL (a longer list was refused above), never past the case's table.
        for (size_t k = 0; k < repeats.size() && k < std::size(c.repeatCount); ++k) {
            c.repeatCount[k] = static_cast<uint8_t>(repeats[k]);
        }
        c.repeatGiven = true;
    } else {
        const std::vector<uint8_t> repeats = GgeListDefaultRepeats(pcls.size(), ber, defaultRepeat);
        std::copy(repeats.begin(), repeats.end(), c.repeatCount);
    }
    // The durations of all cases are summed here, and PhoneTimeoutMs uses this total for each
    // plan, so a plan that holds only some of the cases gets more time than its own entries need.
    m_estimatedMs += GgeListCaseDurationMs(c);
    m_cases[index] = c;
    m_present[index] = true;
}

void CGgeListModeNsftClass::ParseListModeTestCaseConfig() {
    const uint32_t id = ICommonInterface::m_handleId;
    try {
        // Everything gathered by an earlier parse is dropped first. The duration is built with +=
        // and the groups with push_back, so without this a second parse would count and run the
        // same cases twice.
        std::fill(m_cases.begin(), m_cases.end(), GgeListCase{});
        std::fill(m_present.begin(), m_present.end(), false);
        m_estimatedMs = 0;
        m_mainGroups.clear();
        m_diversityGroups.clear();
        S_GGE_SPECIFIC_SETTINGS settings{};
        Calls().VANTIX_GGE_GET_SpecificSettings_r(static_cast<int>(id), &settings);
        // The value is taken by byte offset from the settings record, and memcpy does so without
        // needing alignment or a typed pointer. It has to be read before the loop, because
        // ReadCase uses it for cases without a repeat key.
        std::memcpy(&m_defaultRepeat,
                    reinterpret_cast<const uint8_t*>(&settings) + kDefaultRepeatAt,
                    sizeof m_defaultRepeat);
        TIniFile* cfg = m_owner->GetCfg();
        ConfigReader reader(cfg, ICommonInterface::m_errorStatus);
        // Gaps in the numbering are allowed: with only sections 1 and 3, indexes 0 and 2 are
        // marked present and index 1 stays empty. A case therefore keeps the number of its section
        // in logs and reports.
        for (uint32_t index = 0; index < kGgeListMaxCases; ++index) {
            const std::string section = CaseSection(index + 1);
            if (cfg == nullptr || !cfg->SectionExists(section.c_str())) {
                continue;
            }
            Log(id,
                "CGgeListModeNsftClass::ParseListModeTestCaseConfig():NSFT List Mode Test "
                "Case %u",
                index + 1);
            ReadCase(reader, section.c_str(), index, BerOn(), m_defaultRepeat);
        }
        if (std::find(m_present.begin(), m_present.end(), true) == m_present.end()) {
            // A list of no case would measure nothing and pass the phone untested.
            LogError(id,
                     "%s() [Fail Cause] No [NSFT List Mode Test Case n] section (n = 1 to %u) in "
                     "the config file: the list-mode test has nothing to measure",
                     "QUORCalibrationLibrary::CGgeListModeNsftClass::ParseListModeTestCaseConfig",
                     static_cast<unsigned>(kGgeListMaxCases));
            FailAs(kMissingSection, ErrorDetailSection(CaseSection(1).c_str()).c_str(),
                   "ParseListModeTestCaseConfig");
        }
        // Comes after the loop because the grouping reads m_present and the band of each stored
        // case.
        GroupCases();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        LogError(id, "%s() Parse GGE NSFT List Mode config failed, please check the config file",
                 "QUORCalibrationLibrary::CGgeListModeNsftClass::ParseListModeTestCaseConfig");
        FailAs(kToolException, "ParseListModeTestCaseConfig", "ParseListModeTestCaseConfig");
    }
}

// Collects the cases under their pair of instrument Tx and Rx ports. InitiateTesterTestPlan
// switches ports once per plan, so cases that need different ports must not share a plan. The maps
// hold case indexes in rising order, since the loop walks them that way.
void CGgeListModeNsftClass::GroupCases() {
    const uint32_t id = ICommonInterface::m_handleId;
    const bool twoPort = TwoPortCal();
    std::pair<uint8_t, uint8_t> shared{0, 0};
    bool sharedTaken = false;
    for (uint32_t index = 0; index < kGgeListMaxCases; ++index) {
        if (!m_present[index]) {
            continue;
        }
        const uint8_t band = m_cases[index].band;
        const uint8_t bandIndex = static_cast<uint8_t>(band - 1);
        if (!twoPort) {
            // Without two-port calibration the ports of the first present case's band stand for
            // all cases. They all land in one group, and m_diversityGroups stays empty.
            if (!sharedTaken) {
                shared = {GetRfPort(id, bandIndex, kGsmPathTx),
                          GetRfPort(id, bandIndex, kGsmPathRx)};
                sharedTaken = true;
            }
            m_mainGroups[shared].push_back(index);
            continue;
        }
        const uint8_t tx = GetRfPort(id, bandIndex, kGsmPathTx);
        // A case left out here is in no main plan, and the Tx, BER and level checks walk main
        // plans only, so a band bypassed on its Tx or main Rx path is not judged at all.
        if (!IsCarkitBypassed(band, kGsmPathTx) && !IsCarkitBypassed(band, kGsmPathRx)) {
            m_mainGroups[{tx, GetRfPort(id, bandIndex, kGsmPathRx)}].push_back(index);
        } else {
            Log(id, "Bypass test case: %u, band: %u", index, band);
        }
        // Decided separately from the main group, so with two-port calibration a case can be in
        // both groups, in one or in neither. The diversity group also asks for IsBandSupported,
        // which the main group does not.
        if (!IsCarkitBypassed(band, kGsmPathTx) && !IsCarkitBypassed(band, kGsmPathRxDiversity) &&
            IsBandSupported(band)) {
            m_diversityGroups[{tx, GetRfPort(id, bandIndex, kGsmPathRxDiversity)}].push_back(index);
        } else {
            Log(id, "Bypass RXD test case: %u, band: %u", index, band);
        }
    }
    const auto logGroups = [&](const GgeListPortGroups& groups, const char* rxName) {
        for (const auto& [ports, members] : groups) {
            Log(id, "Instrument RF TX Port: %d, %s Port: %d", ports.first, rxName, ports.second);
            for (uint32_t index : members) {
                Log(id, "Test Case: %u, Band: %u", index + 1, m_cases[index].band);
            }
        }
    };
    logGroups(m_mainGroups, "PRX");
    logGroups(m_diversityGroups, "RXD");
}

// ---- Plans ----

uint32_t CGgeListModeNsftClass::GetNumberOfTestPlans() {
    Log(ICommonInterface::m_handleId, "CGgeListModeNsftClass::GetNumberOfTestPlans()");
    return static_cast<uint32_t>(m_plans.size());
}

// Appends one plan for each case list that GgeListPlanCases makes from the port groups. The plan's
// shape keeps the modulation and the order of its cases, which is what later maps entries of the
// confirm and of the instrument result back to case indexes.
void CGgeListModeNsftClass::BuildDutTestPlans(const GgeListPortGroups& groups, uint8_t modulation,
                                              bool diversity) {
    for (std::vector<uint32_t>& cases :
         GgeListPlanCases(groups, m_cases.data(), m_rxLevelEntries)) {
        Plan plan;
        plan.diversity = diversity;
        plan.shape.modulation = modulation;
        plan.shape.rxLevelEntries = m_rxLevelEntries;
        // The list is moved into the shape before the phone plan is built, because
        // BuildGgeListDutPlan reads the cases from there; cases is not to be used after this line.
        plan.shape.cases = std::move(cases);
        plan.dut = std::make_unique<GsmListDutPlan>(
            BuildGgeListDutPlan(plan.shape, m_cases.data(), m_common, m_defaultRepeat));
        m_plans.push_back(std::move(plan));
    }
}

void CGgeListModeNsftClass::ConstructDutTestPlan() {
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGgeListModeNsftClass::ConstructDutTestPlan()");
    m_plans.clear();
    std::vector<uint8_t> modulations;
    if (GmskOn() && EpskOn()) {
        modulations = {kGgeListGmsk, kGgeListEpsk};
    } else {
        // EPSK runs alone only if its flag is on and the GMSK flag is off. With neither flag set
        // the choice falls to GMSK, so at least one modulation is in the list.
        modulations = {EpskOn() && !GmskOn() ? kGgeListEpsk : kGgeListGmsk};
    }
    // Both modulations' plans judge the levels of their own entries.
    m_rxLevelEntries = m_common.useRxLevel && modulations.size() == 1;
    for (uint8_t modulation : modulations) {
        BuildDutTestPlans(m_mainGroups, modulation, false);
    }
    // Has to be taken between the main and the diversity plans, because later code tells them
    // apart only by comparing an index with this count. Two port groups that fit one plan each,
    // run in both modulations, give 4: plans 0 to 3 are main and diversity starts at 4.
    m_mainPlanCount = static_cast<uint32_t>(m_plans.size());
    Log(id, "PRX test plan number = %u", m_mainPlanCount);
    if (TwoPortCal()) {
        // The diversity plans use GMSK whatever the modulation flags say, since this pass only
        // needs the receive level.
        BuildDutTestPlans(m_diversityGroups, kGgeListGmsk, true);
        Log(id, "RXD test plan number = %u",
            static_cast<uint32_t>(m_plans.size()) - m_mainPlanCount);
    }
}

void CGgeListModeNsftClass::ConstructTesterTestPlan() {
    Log(ICommonInterface::m_handleId, "CGgeListModeNsftClass::ConstructTesterTestPlan()");
    for (Plan& plan : m_plans) {
        plan.tester = std::make_unique<GgeListTesterPlan>();
        // Works from the finished phone plan, so ConstructDutTestPlan must have run before. The
        // resets that follow clear the data of an earlier run; the later steps take a null confirm
        // or result, or an empty case table, to mean that the plan has not run.
        BuildGgeListTesterPlan(*plan.dut, plan.shape, m_cases.data(), plan.tester.get());
        plan.confirm.reset();
        plan.result.reset();
        plan.cases.clear();
    }
}

// Turns the summed case durations into the timeout of a phone call. A sum of 700 ms doubles to
// 1400 with Rx-level entries and is raised to the 2000 ms minimum, while 1500 gives 3000. The
// arithmetic is done in 64 bits and capped at the int32_t maximum, so the final cast loses
// nothing.
unsigned int CGgeListModeNsftClass::PhoneTimeoutMs() const {
    // Each case's Rx-level entry lasts as long as its own entry.
    const int64_t estimate = m_estimatedMs * (m_rxLevelEntries ? 2 : 1);
    return static_cast<unsigned int>(
        std::clamp<int64_t>(estimate, kMinPhoneTimeoutMs, std::numeric_limits<int32_t>::max()));
}

// ---- Execution ----

void CGgeListModeNsftClass::StartTest() {
    Log(ICommonInterface::m_handleId, "CGgeListModeNsftClass::StartTest()");
    // This member decides whether InitiateTesterTestPlan accepts diversity plans and which Rx port
    // it switches to. It must be false for the main pass, also when an earlier run left it true,
    // and true before the second pass starts.
    m_diversityPass = false;
    StartListModeTest();
    if (m_rxdCheck && TwoPortCal()) {
        m_diversityPass = true;
        StartListModeTest_2port();
    }
}

void CGgeListModeNsftClass::TesterPreSetting() {
    Log(ICommonInterface::m_handleId, "CGgeListModeNsftClass::TesterPreSetting()");
    try {
        Calls().VANTIX_GGE_LIST_MODE_NSFT_PreSetting_r(
            static_cast<int>(ICommonInterface::m_handleId));
    } catch (...) {
        // Whatever was thrown, a CQuorErrorStatus included, is reported under this method's own
        // code. InitiateTesterTestPlan and FetchTestResult do the same, whereas the phone-side
        // methods let an existing error status through.
        FailAs(kPresettingFailed, "VANTIX_GGE_LIST_MODE_NSFT_PreSetting_r", "TesterPreSetting");
    }
}

void CGgeListModeNsftClass::InitiateTesterTestPlan(uint32_t planIndex) {
    const uint32_t id = ICommonInterface::m_handleId;
    // GetNumberOfTestPlans counts the diversity plans too, so a loop over that number also arrives
    // here with them. Outside the diversity pass they are ignored without an error.
    if (planIndex >= m_plans.size() || (planIndex >= m_mainPlanCount && !m_diversityPass)) {
        return;
    }
    const Plan& plan = m_plans[planIndex];
    Log(id, "CGgeListModeNsftClass::InitiateTesterTestPlan() %u Start", planIndex);
    try {
        // The band of the first case entry sets the ports for the whole plan, which is enough
        // because GroupCases puts only cases with one common port pair together.
        const uint32_t band = plan.dut->entry[kGgeListFirstCaseEntry].band;
        SwitchAndConfigTxPort(band);
        SwitchAndConfigRxPort(m_diversityPass ? kGsmPathRxDiversity : kGsmPathRx, band);
        Calls().VANTIX_GGE_LIST_MODE_NSFT_InitiateTestPlan_r(static_cast<int>(id),
                                                             plan.tester.get());
    } catch (...) {
        LogError(id, "Start tester list mode test failed");
        FailAs(kPlanConfigFailed, "VANTIX_GGE_LIST_MODE_NSFT_InitiateTestPlan_r",
               "InitiateTesterTestPlan");
    }
    Log(id, "CGgeListModeNsftClass::InitiateTesterTestPlan() %u End", planIndex);
}

// Runs one plan on the phone and waits for its confirm. The confirm moves into the plan only after
// the result code and the entry count have both been accepted, so a failed run does not replace
// what the plan holds. Both failures are reported with code 4006 under the caller's method name.
void CGgeListModeNsftClass::RunPhonePlan(Plan& plan, bool v5, uint8_t rxPath, const char* method) {
    const uint32_t id = ICommonInterface::m_handleId;
    auto confirm = std::make_unique<GsmListConfirm>();
    std::memset(confirm.get(), 0, sizeof *confirm);
    const char* command =
        v5 ? "QUOR_Rf_List_Mode_NSFT_Start_V5_r" : "QUOR_Rf_List_Mode_NSFT_Start_r";
    QUOR_RESULT result = 0;
    if (v5) {
        // The V5 request is a separate plan made from the stored one and the receiver path. The
        // other command is sent the stored plan itself, and rxPath has no effect on it.
        const GsmListDutPlan request = GgeListV5Request(*plan.dut, rxPath);
        result = ReturnedCalls().QUOR_Rf_List_Mode_NSFT_Start_V5_r(
            static_cast<int>(id), PhoneTimeoutMs(), &request, confirm.get());
    } else {
        result = ReturnedCalls().QUOR_Rf_List_Mode_NSFT_Start_r(
            static_cast<int>(id), PhoneTimeoutMs(), plan.dut.get(), confirm.get());
    }
    if (result != 0) {
        LogError(id,
                 v5 ? "QUOR_Rf_List_Mode_NSFT_Start_V5_r fail quorResult = %d"
                    : "QUOR_Rf_List_Mode_NSFT_Start_r fail quorResult = %d",
                 static_cast<int>(result));
        FailAs(kListModeFailed, "", method);
    }
    // A confirm of another length than the plan's names other entries than the plan ran.
    if (confirm->entryCount != plan.dut->entryCount) {
        LogError(id, "%s confirms %u entries of a %u-entry plan", command, confirm->entryCount,
                 plan.dut->entryCount);
        FailAs(kListModeFailed, "", method);
    }
    plan.confirm = std::move(confirm);
}

void CGgeListModeNsftClass::InitiateDutTestPlan(uint32_t planIndex) {
    const uint32_t id = ICommonInterface::m_handleId;
    // Diversity plans are left alone here, because StartListModeTest_2port starts them itself
    // through RunPhonePlan.
    if (planIndex >= m_mainPlanCount) {
        return;
    }
    Log(id, "CGgeListModeNsftClass::InitiateDutTestPlan() %u Start", planIndex);
    try {
        // With two-port calibration only the main path is measured now, as the diversity path gets
        // its own pass on its own port. Otherwise this single run has to deliver both levels.
        RunPhonePlan(m_plans[planIndex], m_v5, TwoPortCal() ? kRxPathMain : kRxPathBoth,
                     "InitiateDutTestPlan");
    } catch (const CQuorErrorStatus&) {
        // A failure raised in RunPhonePlan already carries code 4006; without this rethrow the
        // handler below would replace it with 3000.
        throw;
    } catch (...) {
        LogError(id, "%s() Start dut list mode test failed",
                 "QUORCalibrationLibrary::CGgeListModeNsftClass::InitiateDutTestPlan");
        FailAs(kToolException, "InitiateDutTestPlan", "InitiateDutTestPlan");
    }
    Log(id, "CGgeListModeNsftClass::InitiateDutTestPlan() %u End", planIndex);
}

void CGgeListModeNsftClass::FetchTestResult(uint32_t planIndex) {
    const uint32_t id = ICommonInterface::m_handleId;
    if (planIndex >= m_mainPlanCount) {
        return;
    }
    Plan& plan = m_plans[planIndex];
    Log(id, "CGgeListModeNsftClass::FetchTestResult() %u Start", planIndex);
    try {
        auto result = std::make_unique<GgeListTesterResult>();
        std::memset(result.get(), 0, sizeof *result);
        Calls().VANTIX_GGE_LIST_MODE_NSFT_FetchTestPlanResult_r(static_cast<int>(id),
                                                                plan.tester.get(), result.get());
        // Handed over only once the fetch has returned, so a failed fetch does not leave a partly
        // filled record for the translation.
        plan.result = std::move(result);
    } catch (...) {
        LogError(id, "Fetch tester list mode result failed");
        FailAs(kFetchFailed, "VANTIX_GGE_LIST_MODE_NSFT_FetchTestPlanResult_r", "FetchTestResult");
    }
    Log(id, "CGgeListModeNsftClass::FetchTestResult() %u End", planIndex);
}

void CGgeListModeNsftClass::TranslateDutListModeResult() {
    for (Plan& plan : m_plans) {
        // A plan the phone has not run keeps an empty case table, which CheckTestResult and the
        // instrument translation both skip.
        if (!plan.confirm) {
            continue;
        }
        // The table has a place for every possible case and not just for those of this plan, so it
        // is indexed with the same case index as m_cases.
        plan.cases.assign(kGgeListMaxCases, GgeListCaseResult{});
        TranslateGgeListConfirm(plan.shape, *plan.confirm, m_v5, plan.cases.data());
    }
    Log(ICommonInterface::m_handleId, "CGgeListModeNsftClass::TranslateDutListModeResult()");
}

void CGgeListModeNsftClass::TranslateTesterListModeResult() {
    Log(ICommonInterface::m_handleId, "CGgeListModeNsftClass::TranslateTesterListModeResult()");
    for (Plan& plan : m_plans) {
        // Needs TranslateDutListModeResult to have run first, since that creates the table filled
        // here. In the reverse order the instrument's values would be dropped, as the table would
        // still be empty.
        if (plan.result && !plan.cases.empty()) {
            TranslateGgeListTesterResult(plan.shape, m_cases.data(), *plan.result,
                                         plan.cases.data());
        }
    }
}

// Second pass, for the diversity receiver. It runs each diversity plan and copies the levels the
// phone reports into the main plans' results for the same cases, so the checks find main and
// diversity levels together. The main results must already be translated: a main plan with an
// empty table gets no level, and translating it again afterwards would replace the table.
void CGgeListModeNsftClass::StartListModeTest_2port() {
    const uint32_t id = ICommonInterface::m_handleId;
    const char* method = "StartListModeTest_2port";
    if (!m_v5) {
        return;
    }
    bool anySupported = false;
    for (uint32_t p = m_mainPlanCount; p < m_plans.size(); ++p) {
        for (uint32_t index : m_plans[p].shape.cases) {
            anySupported = anySupported || IsBandSupported(m_cases[index].band);
        }
    }
    // Returns before any instrument call when there is no diversity plan or none of their cases
    // has a supported band.
    if (!anySupported) {
        return;
    }
    try {
        Log(id, "CGgeListModeNsftClass::StartListModeTest_2port()");
        Calls().VANTIX_GGE_LIST_MODE_NSFT_PreSetting_r(static_cast<int>(id));
        for (uint32_t p = m_mainPlanCount; p < m_plans.size(); ++p) {
            Log(id, "testPlanIndex %u", p);
            Plan& plan = m_plans[p];
            const uint8_t band = plan.dut->entry[kGgeListFirstCaseEntry].band;
            // Decided before either side is started, so a bypassed plan leaves no instrument plan
            // waiting for a phone that does not transmit.
            if (IsCarkitBypassed(band, kGsmPathRxDiversity) || !IsBandSupported(band)) {
                Log(id, "Bypass RXD of band: %u", band);
                continue;
            }
            // The instrument goes first, because the phone call below runs the plan through to its
            // confirm and leaves no chance to start the instrument in between.
            InitiateTesterTestPlan(p);
            RunPhonePlan(plan, true, kRxPathDiversity, method);
            for (size_t c = 0; c < plan.shape.cases.size(); ++c) {
                const uint32_t index = plan.shape.cases[c];
                // LevelEntry takes the position in this plan, not the case index. In a plan
                // holding cases 4 and 7, position 1 finds the entry of case 7, and index 7 then
                // selects the row in the main plans. The confirm cannot be null here, as
                // RunPhonePlan throws when it has none to store.
                const uint16_t level =
                    plan.confirm->entry[plan.shape.LevelEntry(c)].diversityRxLevel;
                // With both modulations on, a case belongs to a GMSK and an EPSK main plan, so the
                // search does not stop at the first match.
                for (uint32_t main = 0; main < m_mainPlanCount; ++main) {
                    Plan& owner = m_plans[main];
                    const auto& cases = owner.shape.cases;
                    if (!owner.cases.empty() &&
                        std::find(cases.begin(), cases.end(), index) != cases.end()) {
                        owner.cases[index].diversityRxLevel = level;
                    }
                }
                Log(id, "Case_%u RxD Level: %u", index, level);
            }
        }
        Calls().VANTIX_GGE_LIST_MODE_NSFT_RxD_Setting_r(static_cast<int>(id));
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        LogError(id, "%s() Start dut list mode test failed", Qualified(method).c_str());
        FailAs(kToolException, method, method);
    }
}

// ---- Checks ----

void CGgeListModeNsftClass::StartCheck() {
    Log(ICommonInterface::m_handleId, "CGgeListModeNsftClass::StartCheck()");
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(REPORT_PROPERTY_RAT, "GSM");
    if (!StartListModeCheck()) {
        ICommonInterface::m_errorStatus.SetError(kCheckFailed, "");
        throw ICommonInterface::m_errorStatus;
    }
}

// Returns true for a pass, the reverse of the CheckCase methods it calls, which return true for a
// failure. A diversity plan or a plan without translated results has nothing to judge here and
// counts as passed.
bool CGgeListModeNsftClass::CheckTestResult(uint32_t planIndex) {
    if (planIndex >= m_mainPlanCount || m_plans[planIndex].cases.empty()) {
        return true;
    }
    Log(ICommonInterface::m_handleId, "CGgeListModeNsftClass::CheckTestResult() %u", planIndex);
    bool failed = false;
    for (uint32_t index : m_plans[planIndex].shape.cases) {
        // The call stands to the left of || on purpose: with failed on the left, the first failure
        // would short-circuit the remaining checks and their report rows would be missing.
        failed = CheckCaseTxResult(planIndex, index) || failed;
        failed = CheckCaseRxResult(planIndex, index) || failed;
    }
    return !failed;
}

bool CGgeListModeNsftClass::CheckCaseTxResult(uint32_t planIndex, uint32_t index) {
    // The modulation comes from the translated result rather than from the start flags, so each
    // plan is judged by what it ran. A value that is neither of the two counts as no failure.
    switch (m_plans[planIndex].cases[index].modulation) {
        case kGgeListGmsk:
            return CheckGmskCaseResult(planIndex, index);
        case kGgeListEpsk:
            return CheckEpskCaseResult(planIndex, index);
        default:
            return false;
    }
}

// Clears all earlier properties of the given manager before setting the case's own, so anything
// specific to a step or a power has to be set after this call. The case number is reported from 1,
// matching its config section.
void CGgeListModeNsftClass::SetCaseProperties(ReportManager& reports, const char* rat,
                                              const char* modulation, uint32_t index) {
    const GgeListCase& c = m_cases[index];
    reports.ResetProperties();
    reports.SetProperty(REPORT_PROPERTY_RAT, rat);
    reports.SetProperty(REPORT_PROPERTY_MODULATION, modulation);
    reports.SetProperty(REPORT_PROPERTY_TEST_CASE, index + 1);
    reports.SetProperty(REPORT_PROPERTY_BAND, kGsmNsftBandReportNumbers[c.band]);
    reports.SetProperty(REPORT_PROPERTY_UL_CHANNEL, static_cast<unsigned int>(c.arfcn));
}

// The loop shared by both modulations; the style supplies the texts and says whether the EPSK
// switches apply. The heading line goes to this class's report manager, while the case properties
// go to the one passed in, which belongs to the part object that does the checking. Returns true
// if any judged step failed.
bool CGgeListModeNsftClass::CheckCaseSteps(uint32_t planIndex, uint32_t index,
                                           const StepStyle& style, ReportManager& reports,
                                           const StepCheck& check) {
    const GgeListCase& c = m_cases[index];
    const GgeListCaseResult& result = m_plans[planIndex].cases[index];
    bool failed = false;
    for (size_t k = 0; k < c.pclCount; ++k) {
        // Only the EPSK style looks at the switches; a GMSK run judges every PCL of the case, even
        // one whose EPSK step is turned off.
        if (style.epskEnables && !c.epskEnabled[k]) {
            continue;
        }
        const int band = c.band;
        const int arfcn = c.arfcn;
        const int pcl = c.pcl[k];
        Log(ICommonInterface::m_handleId, style.checkLine, band, arfcn, pcl);
        m_reportManager.SetReportSection(style.section);
        m_reportManager.WriteText("[%s Band %s], BCH Arfcn, %d, TCH Arfcn, %d, PCL, %d",
                                  style.textName, kGsmNsftBandNames[band], arfcn, arfcn, pcl);
        SetCaseProperties(reports, style.rat, style.modulation, index);
        failed = check(band, arfcn, pcl, result.step[k]) || failed;
        // The next step's SetCaseProperties would clear this anyway, but after the last step no
        // reset follows in this loop and the power would remain set in the part object's manager.
        reports.RemoveProperty(REPORT_PROPERTY_POWER);
    }
    return failed;
}

bool CGgeListModeNsftClass::CheckGmskCaseResult(uint32_t planIndex, uint32_t index) {
    static const StepStyle kGmsk{kGsmSection, "GSM NSFT",
                                 "GSM",       "GMSK",
                                 false,       "GMSK Check Band : %d, Arfcn : %d, PCL : %d"};
    return CheckCaseSteps(
        planIndex, index, kGmsk, m_gsm->Reports(),
        [&](int band, int arfcn, int pcl, const uint8_t* step) {
            GsmNsftPowerBlock power{};
            GsmNsftPhaseBlock phase{};
            GsmNsftOrfsBlock orfs{};
            // A step arrives as raw bytes, and memcpy moves each block into a properly aligned
            // local. For GMSK the power block starts at 0, phase and frequency at 16 and ORFS at
            // 96; these offsets must agree with what TranslateGgeListTesterResult writes.
            std::memcpy(&power, step, sizeof power);
            std::memcpy(&phase, step + 16, sizeof phase);
            std::memcpy(&orfs, step + 96, sizeof orfs);
            const bool powerFailed = m_gsm->CheckTxPower(band, arfcn, pcl, &power);
            const bool phaseFailed = m_gsm->CheckPhaseAndFrequencyError(band, arfcn, pcl, &phase);
            // The power and phase verdicts are already computed and CheckORFS comes first in the
            // expression, so all three checks run and report even when one of them fails.
            return m_gsm->CheckORFS(band, arfcn, pcl, &orfs) || powerFailed || phaseFailed;
        });
}

bool CGgeListModeNsftClass::CheckEpskCaseResult(uint32_t planIndex, uint32_t index) {
    static const StepStyle kEpsk{kEdgeSection, "EDGE NSFT",
                                 "EDGE",       "EPSK",
                                 true,         "EPSK Check Band : %d, Arfcn : %d, PCL : %d"};
    return CheckCaseSteps(
        planIndex, index, kEpsk, m_edge->Reports(),
        [&](int band, int arfcn, int pcl, const uint8_t* step) {
            GsmNsftPowerBlock power{};
            EdgeNsftModulationBlock modulation{};
            GsmNsftOrfsBlock orfs{};
            // Power and modulation start at 0 and 16 as in a GMSK step, but ORFS starts at 152
            // instead of 96. A step must therefore be read with the layout of the modulation its
            // plan ran.
            std::memcpy(&power, step, sizeof power);
            std::memcpy(&modulation, step + 16, sizeof modulation);
            std::memcpy(&orfs, step + 152, sizeof orfs);
            const bool powerFailed = m_edge->CheckTxPower(band, arfcn, pcl, &power);
            const bool evmFailed = m_edge->CheckEvm(band, arfcn, pcl, &modulation);
            return m_edge->CheckORFS(band, arfcn, pcl, &orfs) || powerFailed || evmFailed;
        });
}

// Keeps an unmeasured level from being judged: each condition is one that the second pass also
// needs. Two-port calibration is not among them, because without it the main run asks for both
// receiver paths and already brings the diversity level.
bool CGgeListModeNsftClass::DiversityJudged(uint8_t band) {
    return !IsCarkitBypassed(band, kGsmPathRxDiversity) && IsBandSupported(band) && m_rxdCheck &&
           m_v5;
}

bool CGgeListModeNsftClass::CheckCaseRxResult(uint32_t planIndex, uint32_t index) {
    const uint32_t id = ICommonInterface::m_handleId;
    const GgeListCaseResult& result = m_plans[planIndex].cases[index];
    // Returning false means no failure. With both modulations on, a case is thus judged for
    // reception once, through its GMSK plan.
    if (result.modulation == kGgeListEpsk || !BerOn()) {
        return false;
    }
    const GgeListCase& c = m_cases[index];
    const GsmNsftConfig& limits = m_gsm->Config();
    m_reportManager.SetReportSection(kGsmSection);
    SetCaseProperties(m_reportManager, "GSM", "GMSK", index);
    // BER is reported against the case's own downlink power; the property is set again below
    // because the levels may have been taken at another power.
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER, static_cast<int>(c.downlinkDbm));
    const double ber = GgeListBerPct(result.berErrors, result.berCount);
    GsmNsftRowWriter rows(m_reportManager, id);
    bool failed = rows.Upper("BER", "%", ber, limits.berLimitPct);
    Log(id, "%s : %f Spec:%f %s", "Single-End BER", ber, limits.berLimitPct,
        GsmNsftVerdict(failed));
    // Separate Rx-level entries are measured at the common power, otherwise the level comes from
    // the case's own entry. With the default settings that is -85 dBm and an expected level of 25,
    // or -100 dBm and an expected level of 10.
    const int power = m_rxLevelEntries ? m_common.rxLevelDbm : c.downlinkDbm;
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER, power);
    const int expected = power + kRxLevelOffset;
    failed =
        rows.Level("PRxLevel", "Rx Level", result.mainRxLevel, expected, limits.rxLevelTolerance) ||
        failed;
    if (DiversityJudged(c.band)) {
        failed = rows.Level("DRxLevel", "RxD Level", result.diversityRxLevel, expected,
                            limits.rxdLevelTolerance) ||
                 failed;
    }
    return failed;
}

}  // namespace QUORCalibrationLibrary
