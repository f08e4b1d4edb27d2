/*
 * Measures the Tx power and Rx levels of each NR test case on the verify entries of its band and
 * judges them against the CFG limits. ParseTasConfig() has to come first: it fills the bandwidth
 * lists and the cases and gives the strategy its request settings. StartTest() then walks
 * bandwidths, cases and entries and stores the results inside the cases, where StartCheck() finds
 * them. Failed strategy steps are turned into a throw by Check() and Fail(), which ends the run,
 * while a missed limit is thrown after all results are reported.
 */
#include "nsft/tas/nr_tas_v7_class.h"

#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/nr/nr_utility_class.h"
#include "items/base/nr/quor_cal_lib_target_nr_rf_stop_helper.h"
#include "items/base/target_mode_commands.h"
#include "nsft/framework/framework_records.h"
#include "nsft/tas/lte_tas_v7_class.h"
#include "nsft/tas/lte_tas_v7_rules.h"
#include "nsft/tas/nr_tas_v7_config_rows.h"
#include "nsft/tas/tas_strategy.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = nr_tas_v7_rows;
using nr_tas_v7::TestCase;

constexpr const char* kSection = "[NR TAS]";
constexpr int32_t kNrRouteRat = 7;
constexpr size_t kNrOtfcItem = 25;  // the NR capability word of the DPD OTFC bit
// The step codes of a failed phone command; 0 keeps the code the step gave (an instrument's).
constexpr int32_t kKeep = 0, kForceFailed = 4001, kSyncFailed = 4008, kResetFailed = 4010,
                  kReportFailed = 4011, kReportEmpty = 4012;

// These three read byte 2, the car kit, of the Tx, Rx-main and Rx-diversity groups. The LTE rules
// read the Tx one from the same byte to drop repeats, so the two places have to agree.
uint8_t TxCarkit(const MMTST_TAS_VERIFY_INFO_T& e) {
    return e.txGroup[2];
}
uint8_t RxmCarkit(const MMTST_TAS_VERIFY_INFO_T& e) {
    return e.rxGroup1[2];
}
uint8_t RxdCarkit(const MMTST_TAS_VERIFY_INFO_T& e) {
    return e.rxGroup2[2];
}

}  // namespace

CNrTasV7Class::CNrTasV7Class(IItemHandle* owner, uint32_t handleId, const TasRunFlags& flags)
    : CMmrfBasicTasClass(owner), m_flags(flags) {
    (void)handleId;
    const uint32_t id = m_handleId;
    m_startBanner = "-------------- NR TAS V7 Test start --------------";
    m_endBanner = "--------------- NR TAS V7 Test end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6300);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(6301);
    m_displayName = kSection;
    m_reportManager.SetReportSection(kSection);
    m_errorStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_TAS_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_TAS_NSFT, MODE_INDEX_TRADITIONAL);
    // ParseTestCase() takes each case's default frequencies from these tables, so they are filled
    // before the CFG is read.
    m_bands.InitBandTables();
    m_verifyList = CopyTasVerifyList(*owner, 1, nullptr);
    m_logger = std::make_unique<TestFrameworkLogger>(id, owner);
    // The strategy gets raw pointers to the logger and to m_errorStatus, so the logger is made
    // first and this object keeps owning both. Sharing the status is what lets Check() pass on the
    // code and detail a failed step left behind.
    m_strategy = std::make_unique<NrTasActionStrategy>(owner, m_logger.get(), &m_errorStatus, id);
}

// The strategy's forcer releases the phone's TAS state, also after a failed run.
CNrTasV7Class::~CNrTasV7Class() = default;

// Does not return: the error is stored and logged, then a copy of m_errorStatus is thrown. Callers
// rely on this and go on as if the failed condition could not hold. The new code and detail
// replace what a strategy step had left, so anything still needed from there has to be read before
// the call.
void CNrTasV7Class::Fail(int32_t code, const std::string& detail, const char* qualified) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", qualified, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// ---- configuration ------------------------------------------------------------------------

void CNrTasV7Class::ParseTasConfig() {
    Log(m_handleId, "CNrTasV7Class::ParseTasConfig()");
    ConfigReader cfg(m_owner->GetCfg(), m_errorStatus);
    m_phyCellId = cfg.LowByte(rows::kPhyCellId);
    m_checkResultPerTestCase = cfg.Flag(rows::kCheckPerCase);
    m_testMprMode = cfg.LowByte(rows::kTestMprMode);
    for (const bool tx : {true, false}) {
        std::vector<uint8_t>& list = tx ? m_txBandwidths : m_rxBandwidths;
        // Emptied so that a second parse does not add to the bandwidths of the first.
        list.clear();
        for (const int32_t bw : cfg.IntegerList(tx ? rows::kTxBandwidths : rows::kRxBandwidths,
                                                nullptr, rows::kMostBandwidths)) {
            list.push_back(static_cast<uint8_t>(bw));
        }
    }
    TasRequestSettings settings;
    settings.handleId = m_handleId;
    settings.testMprMode = m_testMprMode != 0;
    settings.phyCellId = m_phyCellId;
    // Starts zeroed, so the OTFC bit reads as off if the call leaves the record untouched.
    S_NR_UE_CAPABILITY_RECORD capability{};
    m_owner->GetNrUeCapability(&capability);
    settings.otfc = (capability.capability.calibrationItems[kNrOtfcItem] & 1u) != 0;
    // Has to happen before StartTest(), whose steps go through the strategy without passing these
    // values again.
    m_strategy->SetRequestSettings(settings);

    m_cases.clear();
    TIniFile* file = m_owner->GetCfg();
    // Tries each number up to the last, so gaps are allowed: sections 1 and 5 alone give two
    // cases, numbered 1 and 5. The case keeps its number in one byte, so the last number must not
    // go above 255.
    for (int n = 1; n <= rows::kLastCaseSection; ++n) {
        char section[64];
        std::snprintf(section, sizeof section, rows::kCaseSectionFormat, n);
        if (file != nullptr && file->SectionExists(section)) {
            ParseTestCase(section, n);
        }
    }
    PrintVerifyListInfo();
}

// Reads one case section and adds the case as the last step; an unknown band throws before that,
// so it leaves no half-read case in m_cases. The band is read first because the centres of its
// ranges are the default frequencies.
void CNrTasV7Class::ParseTestCase(const char* section, int number) {
    ConfigReader cfg(m_owner->GetCfg(), m_errorStatus);
    TestCase c;
    c.caseNumber = static_cast<uint8_t>(number);
    const std::string text = cfg.Text(InSection(rows::kBand, section));
    c.band = nr_tas_v7::BandOfText(text);
    double low = 0, high = 0, ulCentre = 0, dlCentre = 0;
    // A band the NR tables do not know has no frequencies to test at.
    if (c.band == 0 || !m_bands.GetUlFreqRange(c.band, &low, &high, &ulCentre) ||
        !m_bands.GetDlFreqRange(c.band, &low, &high, &dlCentre)) {
        Fail(2002, ErrorDetailSectionKeywordValue(section, "BAND Indicator", text.c_str()),
             "QUORCalibrationLibrary::CNrTasV7Class::ParseTestCase");
    }
    c.fdd = !CNrUtilityClass::IsTddBand(c.band);
    // The table's centre is the default for a missing key. It is cut to a whole number and then
    // scaled by 1000, so 1950.0 becomes 1950000 kHz.
    c.uplinkKhz = static_cast<uint32_t>(cfg.Integer(InSection(rows::kUplinkKhz, section), nullptr,
                                                    static_cast<int32_t>(ulCentre) * 1000));
    c.uplinkBandwidth = cfg.LowByte(InSection(rows::kUplinkBandwidth, section));
    c.uplinkMcs = cfg.LowByte(InSection(rows::kUplinkMcs, section));
    c.uplinkScs = cfg.LowByte(InSection(rows::kUplinkScs, section));
    c.uplinkPower = cfg.Real(InSection(rows::kUplinkPower, section));
    c.maxTxPower = cfg.Real(InSection(rows::kMaxTxPower, section));
    c.minTxPower = cfg.Real(InSection(rows::kMinTxPower, section));
    c.enableCarkitPower = cfg.Flag(InSection(rows::kEnableCarkitPower, section));
    ParseCarkitSlots(section, c);
    c.downlinkKhz = static_cast<uint32_t>(cfg.Integer(
        InSection(rows::kDownlinkKhz, section), nullptr, static_cast<int32_t>(dlCentre) * 1000));
    c.downlinkBandwidth = cfg.LowByte(InSection(rows::kDownlinkBandwidth, section));
    c.downlinkScs = cfg.LowByte(InSection(rows::kDownlinkScs, section));
    c.downlinkPower = cfg.Real(InSection(rows::kDownlinkPower, section));
    c.maxRxRssi = cfg.Real(InSection(rows::kMaxRxRssi, section));
    c.minRxRssi = cfg.Real(InSection(rows::kMinRxRssi, section));
    m_cases.push_back(c);
}

// Reads the car kit powers of TX0 and TX1 from parallel lists joined by position: the k-th power,
// car kit and offsets form slot k. It uses enableCarkitPower and may clear it, so the flag has to
// be read before this call.
void CNrTasV7Class::ParseCarkitSlots(const char* section, TestCase& c) {
    ConfigReader cfg(m_owner->GetCfg(), m_errorStatus);
    const auto row = [section](const ConfigRow& r) { return InSection(r, section); };
    // Without TX0's powers the case runs in the plain mode.
    if (cfg.Raw(row(rows::kSlotPowers), "0").empty()) {
        c.enableCarkitPower = false;
    }
    if (!c.enableCarkitPower) {
        return;
    }
    for (size_t i = 0; i < 2; ++i) {
        const std::string index = std::to_string(i);
        auto& slots = c.slots[i];
        // Marks the slots unused before the lists are read. They stay unused if this TX has no
        // powers, and so does a slot the car kit list does not reach: three powers with two car
        // kits leave slot 2 with a power but no car kit, and PrintPowerByCarkitInfo() passes over
        // it.
        for (nr_tas_v7::CarkitSlot& slot : slots) {
            slot.carkitIndex = nr_tas_v7::kNoCarkit;
        }
        if (cfg.Raw(row(rows::kSlotPowers), index.c_str()).empty()) {
            continue;
        }
        // The loops below index the slots by list position and rely on this limit to stay inside
        // the array.
        const size_t most = nr_tas_v7::kCarkitSlots;
        const auto powers = cfg.RealList(row(rows::kSlotPowers), index.c_str(), most);
        const auto kits = cfg.IntegerList(row(rows::kSlotCarkits), index.c_str(), most);
        const auto highs = cfg.RealList(row(rows::kSlotMaxOffsets), index.c_str(), most);
        const auto lows = cfg.RealList(row(rows::kSlotMinOffsets), index.c_str(), most);
        for (size_t k = 0; k < powers.size(); ++k) {
            slots[k].slotPower = powers[k];
        }
        for (size_t k = 0; k < kits.size(); ++k) {
            slots[k].carkitIndex = static_cast<uint8_t>(kits[k]);
        }
        for (size_t k = 0; k < highs.size(); ++k) {
            slots[k].maxOffset = highs[k];
        }
        for (size_t k = 0; k < lows.size(); ++k) {
            slots[k].minOffset = lows[k];
        }
    }
}

void CNrTasV7Class::PrintVerifyListInfo() const {
    Log(m_handleId, "CNrTasV7Class::PrintVerifyListInfo()");
    PrintTasVerifyList(m_handleId, m_verifyList, "");
}

// Logs the used slots with their configured powers, then warns of those no plan has measured. It
// has to run after the case's Tx test, because TasTxTestByState() sets the tested marks; before
// it, each used slot would be warned of. The marks are not cleared between bandwidth rounds, so a
// slot measured in an earlier round stays out of the warning.
void CNrTasV7Class::PrintPowerByCarkitInfo(const TestCase& c) const {
    if (!c.enableCarkitPower) {
        return;
    }
    Log(m_handleId, "CNrTasV7Class::PrintPowerByCarkitInfo()");
    for (const bool test : {false, true}) {
        Log(m_handleId, test ? "CNrTasV7Class::PrintPowerByCarkit Test Info"
                             : "CNrTasV7Class::PrintPowerByCarkit CFG Info");
        for (size_t i = 0; i < 2; ++i) {
            for (const nr_tas_v7::CarkitSlot& s : c.slots[i]) {
                if (s.carkitIndex == nr_tas_v7::kNoCarkit || (test && s.tested)) {
                    continue;
                }
                Log(m_handleId,
                    test ? "[Warning] Test Case:(%2u), TX(%2u) Carkit_Index(%2u) Power = %f No Test"
                         : "Test Case:(%2u), TX(%2u), Carkit_Index(%2u),  Power = %f",
                    c.caseNumber, static_cast<unsigned>(i), s.carkitIndex, s.slotPower);
            }
        }
    }
}

// ---- shared steps -------------------------------------------------------------------------

void CNrTasV7Class::Check(uint32_t answer, int32_t code, const TestCase& c, uint16_t route,
                          const MMTST_TAS_VERIFY_INFO_T& e, const char* method) {
    if (answer == kTasActionDone) {
        return;
    }
    // The step's own code and detail go out unchanged, and neither the route nor the entry is
    // read. That is why callers with kKeep may pass route 0 or an empty entry. With another code,
    // the step's detail gives way to one naming the case, band, route and car kits.
    if (code == kKeep) {
        Fail(m_errorStatus.GetCode(), m_errorStatus.GetDetail(), method);
    }
    const std::string path = std::to_string(route);
    Fail(code,
         ErrorDetailTestCase(c.caseNumber, c.band, path.c_str(), nullptr, TxCarkit(e), RxmCarkit(e),
                             RxdCarkit(e)),
         method);
}

void CNrTasV7Class::ForceAndConnect(const TestCase& c, const MMTST_TAS_VERIFY_INFO_T& e,
                                    const char* method) {
    // Results measured in a state the phone did not take would judge another antenna.
    if (m_strategy->SwitchTasState(e.tasState[0], e.tasState[1]) != kTasActionDone) {
        Fail(kForceFailed, ErrorDetailCommand("QUOR_MMRf_ForceTasState_V7_r", -1), method);
    }
    // With multiPort the entry's car kits choose the ports, so they are switched on each call.
    // Without it, TasTxTestByTestCase() or TasRxTestByTestCase() has already switched once for the
    // whole case.
    if (m_flags.multiPort) {
        Check(m_strategy->SwitchPort(c.band, TxCarkit(e), RxmCarkit(e), RxdCarkit(e)), kKeep, c, 0,
              e, method);
    }
}

// ---- the test -----------------------------------------------------------------------------

// Whether the strategy's presetting was done; its thrown failure becomes the test's own.
bool CNrTasV7Class::Preset(bool tx, uint8_t bandwidth) {
    // A status thrown by the strategy ends here as false, so StartTest() reports 5009 for a thrown
    // failure and for a failed answer alike. Exceptions of other types pass through.
    try {
        return (tx ? m_strategy->TxPresetting(bandwidth) : m_strategy->RxPresetting(bandwidth)) ==
               kTasActionDone;
    } catch (const CQuorErrorStatus&) {
        return false;
    }
}

// Tx is finished before Rx begins. With bandwidth as the outer loop, one presetting serves all
// cases of that bandwidth. A case whose bandwidth is not listed is not measured: with 20 and 100
// listed, a 40 MHz case is passed over here and in StartCheck().
void CNrTasV7Class::StartTest() {
    if (m_flags.tx) {
        Log(m_handleId, "========== TAS TX Test Start ==========");
        // Results are marked with the position in the list, not with the bandwidth, so
        // StartCheck() can tell repeated rounds apart: with 20, 100, 20 listed, a 20 MHz case gets
        // results with listing 0 and 2.
        for (size_t listing = 0; listing < m_txBandwidths.size(); ++listing) {
            const uint8_t bw = m_txBandwidths[listing];
            Log(m_handleId, "CNrTasV7Class::TesterTxPreSetting()");
            if (!Preset(/*tx=*/true, bw)) {
                Fail(5009, "VANTIX_NR_TRAD_NSFT_PreSetting_r",
                     "QUORCalibrationLibrary::CNrTasV7Class::TesterTxPreSetting");
            }
            for (TestCase& c : m_cases) {
                if (c.uplinkBandwidth == bw) {
                    TasTxTestByTestCase(listing, bw, c);
                    PrintPowerByCarkitInfo(c);
                }
            }
        }
        Log(m_handleId, "========== TAS TX Test End ==========");
    }
    if (m_flags.rx) {
        Log(m_handleId, "========== TAS RX Test Start ==========");
        for (size_t listing = 0; listing < m_rxBandwidths.size(); ++listing) {
            const uint8_t bw = m_rxBandwidths[listing];
            Log(m_handleId, "CNrTasV7Class::TesterRxPreSetting()");
            if (!Preset(/*tx=*/false, bw)) {
                Fail(5009, "VANTIX_NR_TRAD_NSFT_PreSetting_r",
                     "QUORCalibrationLibrary::CNrTasV7Class::TesterRxPreSetting");
            }
            for (TestCase& c : m_cases) {
                if (c.downlinkBandwidth == bw) {
                    TasRxTestByTestCase(listing, bw, c);
                }
            }
        }
        Log(m_handleId, "========== TAS RX Test End ==========");
    }
}

void CNrTasV7Class::TasTxTestByTestCase(size_t listing, uint8_t bw, TestCase& c) {
    Log(m_handleId,
        "CNrTasV7Class::TasTxTestByState() Test Case:(%2u), Band:(%2u), Uplink "
        "Frequency(KHz):(%5u), Bandwidth(MHz):(%3u)",
        c.caseNumber, c.band, c.uplinkKhz, bw);
    if (!m_flags.multiPort) {
        Check(m_strategy->SwitchPort(c.band, 0, 0, kNoCarkit), kKeep, c, 0, {},
              "QUORCalibrationLibrary::CNrTasV7Class::TasTxTestByTestCase");
    }
    // With path logic off, an entry of the band is left out just when its route and car kit were
    // already taken. The function's default would also drop entries by their Rx path logic.
    for (const size_t i : lte_tas_v7::TxEntriesOfCase(m_verifyList, c.band, false)) {
        TasTxTestByState(listing, bw, c, m_verifyList[i]);
    }
}

// Measures the entry once for each plan TxPlansOfEntry() gives. The channel, the route and the
// full block count are the same for all plans and set up once; the power and the limits come from
// the plan.
void CNrTasV7Class::TasTxTestByState(size_t listing, uint8_t bw, TestCase& c,
                                     const MMTST_TAS_VERIFY_INFO_T& e) {
    Log(m_handleId,
        "CNrTasV7Class::TasTxTestByState() TX TAS State:(%u), TX Route:(%2u), TX Carkit:(%u)",
        e.tasState[0], e.txVerifyIndex, TxCarkit(e));
    const uint32_t scsEnum = CNrUtilityClass::ConvertScsKhzToEnum(c.uplinkScs);
    TxTestcase testcase;
    testcase.bandNo = c.band;
    testcase.duplexMode = c.fdd ? 1 : 0;
    testcase.scs = c.uplinkScs;
    TxTestStepCfg power;
    power.rbOffset = 0;
    power.rbLength = static_cast<uint16_t>(
        CNrUtilityClass::GetMaxRbCount(m_handleId, bw, static_cast<uint8_t>(scsEnum)));
    power.mcsMode = c.uplinkMcs;
    ListModeStepInfo step;
    step.rat = kStepRatNrFr1;
    step.bandwidth = bw;
    step.fr1Param.ulFrequency = c.uplinkKhz;
    step.fr1Param.dlFrequency = static_cast<int32_t>(c.downlinkKhz);
    step.fr1Param.route = e.txVerifyIndex;
    for (const nr_tas_v7::TxPlan& plan : nr_tas_v7::TxPlansOfEntry(c, e)) {
        // The 0.0 is replaced by FetchTxResult(). The limits are stored with the result because
        // they belong to the plan, which CheckTx() no longer has.
        nr_tas_v7::TxResult result{listing,       e.txVerifyIndex, TxCarkit(e),
                                   e.tasState[0], e.tasState[1],   0.0,
                                   plan.max,      plan.min};
        ForceAndConnect(c, e, "QUORCalibrationLibrary::CNrTasV7Class::TasTxTestByState");
        {
            // The braces bound the helper's life: it is destroyed before the next plan forces a
            // state, and also when a step below throws.
            CQUORCalLibTargetNrRfStopHelper stop(m_handleId);
            m_owner->CheckIfUserTerminate();
            // Holds pointers to the locals above, so it must not be used after this function ends.
            // The tester is opened before the phone is told to send, and the power is read while
            // the helper still lives.
            const TasTxRequestStep request{&step, &testcase, &power, plan.power};
            Check(m_strategy->OpenTxGPRF(request), kKeep, c, e.txVerifyIndex, e,
                  "QUORCalibrationLibrary::CNrTasV7Class::TasTxTestByStep");
            Check(m_strategy->TxPUSCH(request), kSyncFailed, c, e.txVerifyIndex, e,
                  "QUORCalibrationLibrary::CNrTasV7Class::TasTxTestByStep");
            Check(m_strategy->FetchTxResult(&result.power), kKeep, c, e.txVerifyIndex, e,
                  "QUORCalibrationLibrary::CNrTasV7Class::TasTxTestByStep");
        }
        // A failed Check() throws, so this is reached with a finished measurement and a slot
        // without one stays unmarked. A negative txIndex means the plan has no car kit slot to
        // mark.
        if (plan.txIndex >= 0) {
            c.slots[static_cast<size_t>(plan.txIndex)][plan.slot].tested = true;
        }
        c.txResults.push_back(result);
    }
}

void CNrTasV7Class::TasRxTestByTestCase(size_t listing, uint8_t bw, TestCase& c) {
    Log(m_handleId,
        "CNrTasV7Class::TasRxTestByTestCase() Test Case:(%2u),  Band:(%2u), Downlink "
        "Frequency(KHz):(%5u), Bandwidth(MHz):(%3u)",
        c.caseNumber, c.band, c.downlinkKhz, bw);
    if (!m_flags.multiPort) {
        Check(m_strategy->SwitchPort(c.band, 0, 0, kNoCarkit), kKeep, c, 0, {},
              "QUORCalibrationLibrary::CNrTasV7Class::TasRxTestByTestCase");
    }
    for (const size_t i : lte_tas_v7::RxEntriesOfCase(m_verifyList, c.band)) {
        TasRxTestByState(listing, bw, c, m_verifyList[i]);
    }
}

// Measures both Rx paths of an entry together and stores one result. The order matters: force the
// state, open the tester's cell and set its level, start the phone, set the level again, reset the
// counter, then read.
void CNrTasV7Class::TasRxTestByState(size_t listing, uint8_t bw, TestCase& c,
                                     const MMTST_TAS_VERIFY_INFO_T& e) {
    Log(m_handleId,
        "CNrTasV7Class::TasRxTestByState() RX TAS State:(%u), RX Route:(%2u), RXM "
        "Carkit:(%u), RXD Carkit:(%u)",
        e.tasState[1], e.rxVerifyIndex, RxmCarkit(e), RxdCarkit(e));
    nr_tas_v7::RxResult result{listing,       e.rxVerifyIndex, RxmCarkit(e), RxdCarkit(e),
                               e.tasState[0], e.tasState[1],   0.0,          0.0};
    ForceAndConnect(c, e, "QUORCalibrationLibrary::CNrTasV7Class::TasRxTestByState");
    RxTestcase testcase;
    testcase.bandNo = c.band;
    testcase.duplexMode = c.fdd ? 1 : 0;
    testcase.scs = c.downlinkScs;
    ListModeStepInfo step;
    step.rat = kStepRatNrFr1;
    step.bandwidth = bw;
    step.fr1Param.dlFrequency = static_cast<int32_t>(c.downlinkKhz);
    step.fr1Param.route = e.rxVerifyIndex;
    const TasRxRequestStep request{&step, &testcase, nullptr};
    const uint16_t route = e.rxVerifyIndex;
    const char* method = "QUORCalibrationLibrary::CNrTasV7Class::TasRxTestByStep";
    Check(m_strategy->OpenRxGPRF(request), kKeep, c, route, e,
          "QUORCalibrationLibrary::CNrTasV7Class::TesterRxTestCaseSettingSyncTest");
    Check(m_strategy->ChangeCellPower(c.downlinkPower), kKeep, c, route, e,
          "QUORCalibrationLibrary::CNrTasV7Class::TesterRxTestCaseSettingSyncTest");
    {
        CQUORCalLibTargetNrRfStopHelper stop(m_handleId);
        Check(m_strategy->RxStartMix(request), kSyncFailed, c, route, e, method);
        Check(m_strategy->ChangeCellPower(c.downlinkPower), kKeep, c, route, e, method);
        const uint32_t reset = m_strategy->ResetCounter();
        if (reset != kTasActionDone) {
            // Copied first because SetError() overwrites the status it comes from. The strategy's
            // detail is thus logged under 4010 before Check() puts the case's detail in its place
            // and throws with the same code.
            const std::string command = m_errorStatus.GetDetail();
            m_errorStatus.SetError(kResetFailed, command.c_str());
            LogError(m_handleId, "%s() %s", "QUORCalibrationLibrary::CNrTasV7Class::ResetCounter",
                     m_errorStatus.GetStatusText());
        }
        Check(reset, kResetFailed, c, route, e, method);
        m_owner->CheckIfUserTerminate();
        // Five empty reports are no measurement; a refused read is the phone's failure.
        const uint32_t fetched = m_strategy->FetchRxRssi(&result.main, &result.diversity);
        // The answer is tested first, so an old 4011 in the shared status does not count after a
        // good read. After a failed read, a 4011 left by the strategy stands for empty reports and
        // is thrown as 4012; with another code left there, 4011 is thrown.
        const bool empty = fetched != kTasActionDone && m_errorStatus.GetCode() == 4011;
        if (empty) {
            LogError(m_handleId, "%s: wait timeout - measurement count also zero.",
                     "QUORCalibrationLibrary::CNrTasV7Class::StartGetRxTestReport");
        }
        Check(fetched, empty ? kReportEmpty : kReportFailed, c, route, e, method);
    }
    c.rxResults.push_back(result);
}

// ---- checks at the end --------------------------------------------------------------------

bool CNrTasV7Class::AddCheck(const std::string& header, const char* name, double value, double max,
                             double min) {
    const lte_tas_v7::CheckRow row = lte_tas_v7::CheckResultInRange(name, value, max, min);
    m_owner->AddReportLine(kSection, row.line);
    // The last field is true for a failed row, the reverse of the value returned.
    m_rows.push_back({header, name, value, max, min, !row.passed});
    return row.passed;
}

// Reports the tested path ahead of its check row. The limits come from the result and not from the
// case, as each plan brings its own.
bool CNrTasV7Class::CheckTx(const TestCase& /*c*/, const nr_tas_v7::TxResult& r,
                            const std::string& header) {
    char states[96];
    std::snprintf(states, sizeof states, "TX TAS State, %u, RX TAS State, %u, TX Carkit, %u",
                  r.txState, r.rxState, r.carkit);
    const std::string path = TasTestedPathRow(m_owner, m_handleId, GetClassName(), kNrRouteRat,
                                              m_routeAgent, true, r.route, states);
    m_owner->AddReportLine(kSection, path);
    return AddCheck(header + " " + path, "TX Power", r.power, r.max, r.min);
}

// Judges both paths against the same limits of the case. Each check is a statement of its own, so
// a failed main path does not keep the diversity row out of the report: with limits -60 and -110,
// main -70 and diversity -115 write a PASS and a FAIL row, and the answer is false.
bool CNrTasV7Class::CheckRx(const TestCase& c, const nr_tas_v7::RxResult& r,
                            const std::string& header) {
    char states[128];
    std::snprintf(states, sizeof states,
                  "TX TAS State, %u, RX TAS State, %u, RXM Carkit, %u, RXD Carkit, %u", r.txState,
                  r.rxState, r.rxmCarkit, r.rxdCarkit);
    const std::string path = TasTestedPathRow(m_owner, m_handleId, GetClassName(), kNrRouteRat,
                                              m_routeAgent, false, r.route, states);
    m_owner->AddReportLine(kSection, path);
    const bool main =
        AddCheck(header + " " + path, "Main RSSI(dBm/CBW)", r.main, c.maxRxRssi, c.minRxRssi);
    const bool diversity =
        AddCheck(header + " " + path, "Div RSSI(dBm/CBW)", r.diversity, c.maxRxRssi, c.minRxRssi);
    return main && diversity;
}

// Every result is judged, whatever "Check Result Per Test Case" says: no check runs during the
// test. Mends a run with the key off passing whatever was measured.
void CNrTasV7Class::StartCheck() {
    Log(m_handleId, "CNrTasV7Class::StartCheck()");
    m_owner->AddReportLine(kSection, "NR TAS Test Result");
    bool passed = true;
    // Holds the current case's heading, which is written to the report and also handed to the
    // checks as the start of each row's header in m_rows.
    char text[200];
    if (m_flags.tx) {
        for (size_t listing = 0; listing < m_txBandwidths.size(); ++listing) {
            const uint8_t bw = m_txBandwidths[listing];
            Log(m_handleId, "CNrTasV7Class::TasTxCheckByBandwidth() Bandwidth:(%3uMHz)", bw);
            for (const TestCase& c : m_cases) {
                if (c.uplinkBandwidth != bw) {
                    continue;
                }
                std::snprintf(text, sizeof text,
                              "[TX Test Case %u], Band, %u, Uplink Frequency(KHz), %u, "
                              "Bandwidth(MHz), %u",
                              c.caseNumber, c.band, c.uplinkKhz, bw);
                Log(m_handleId, "%s", text);
                m_owner->AddReportLine(kSection, text);
                for (const nr_tas_v7::TxResult& r : c.txResults) {
                    if (r.listing == listing) {
                        // The call stands to the left of && on purpose: the other way round, the
                        // first failure would skip the remaining checks and their report lines.
                        passed = CheckTx(c, r, text) && passed;
                    }
                }
            }
        }
    }
    if (m_flags.rx) {
        for (size_t listing = 0; listing < m_rxBandwidths.size(); ++listing) {
            const uint8_t bw = m_rxBandwidths[listing];
            Log(m_handleId, "CNrTasV7Class::TasRxCheckByBandwidth() Bandwidth:(%3uMHz)", bw);
            for (const TestCase& c : m_cases) {
                if (c.downlinkBandwidth != bw) {
                    continue;
                }
                std::snprintf(text, sizeof text,
                              "[RX Test Case %u], Band, %u, Downlink Frequency(KHz), %u, "
                              "Bandwidth(MHz), %u, Downlink Power(dBm), %.2f",
                              c.caseNumber, c.band, c.downlinkKhz, bw, c.downlinkPower);
                Log(m_handleId, "%s", text);
                m_owner->AddReportLine(kSection, text);
                for (const nr_tas_v7::RxResult& r : c.rxResults) {
                    if (r.listing == listing) {
                        passed = CheckRx(c, r, text) && passed;
                    }
                }
            }
        }
    }
    if (!passed) {
        // Thrown after the last row is written, so the report is complete even if a limit was
        // missed. The detail is empty; the rows show which value failed.
        Fail(4000, "", "QUORCalibrationLibrary::CNrTasV7Class::StartCheck");
    }
}

}  // namespace QUORCalibrationLibrary
