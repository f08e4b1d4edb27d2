// The list-mode run of CLteNsftV2Class: for each measured Tx bandwidth the instrument is
// preset, the test cases are arranged plan after plan, and each plan goes to the instrument
// and the phone at once; the two result sets become the item's Tx and Rx result lists.

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_base_temperature.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "nsft/lte/lte_nsft_v2_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int8_t kQueryCarkit = 14;
constexpr unsigned int kTimeoutPerSlotMs = 20000;
constexpr unsigned int kAntMaskTimeoutMs = 5000;

}  // namespace

void CLteNsftV2Class::FailList(int32_t code, const std::string& detail, const char* method,
                               const char* owner) {
    m_errorStatus.SetError(code, detail.empty() ? nullptr : detail.c_str());
    LogError(m_handleId, "QUORCalibrationLibrary::%s::%s() %s", owner, method,
             m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

bool CLteNsftV2Class::Combining() const {
    // The step-by-step road measures only the current test case: without list mode nothing is
    // combined, whoever asked for it.
    return m_v2.combine && m_timing.listModeSupport;
}

void CLteNsftV2Class::ClearNsftArrangement() {
    m_v2TxResults.clear();
    m_v2RxResults.clear();
    m_rxTraditionalResults.clear();
    m_plan.reset();
    m_rxOnlyBandSeen = false;
}

void CLteNsftV2Class::StartTest() {
    Log(m_handleId, "CLteNsftV2Class::StartTest()");
    RunTrxTests();
    m_owner->CheckIfUserTerminate();
}

void CLteNsftV2Class::RunTrxTests() {
    ClearNsftArrangement();
    if (!m_timing.listModeSupport && m_owner->GetStartConfig().LTE_NSFT_TX() != 0) {
        CheckTxStepDownlinks();
    }
    for (size_t b = 0; b < m_common.txMeasurementBandwidths.size(); ++b) {
        Log(m_handleId, "<<<<< Bandwidth(RB): %2d Test >>>>>",
            static_cast<int>(LteBandwidthIndexToRbCount(m_common.txMeasurementBandwidths[b])));
        TrxTestByBandWidth(b);
    }
    if (m_rxOnlyBandSeen) {
        StartRxOnlyBandTest();
    }
}

void CLteNsftV2Class::TrxTestByBandWidth(size_t bandwidthIndex) {
    Log(m_handleId, "CLteNsftV2Class::TrxTestByBandWidth()");
    m_owner->CheckIfUserTerminate();
    TesterPresettngSyncTest(m_common.txMeasurementBandwidths[bandwidthIndex]);
    m_currentTestCase = 0;
    while (m_currentTestCase < m_testCases.size()) {
        TrxTestByTestCase(bandwidthIndex);
        if (!Combining()) {
            ++m_currentTestCase;
        }
    }
}

LteNsftV2PlanSettings CLteNsftV2Class::PlanSettings(uint8_t bandwidthCode) const {
    LteNsftV2PlanSettings s;
    s.limits = m_instLimits;
    s.limits.maxTxSteps = m_v2.maxTxSteps;
    s.timing = m_timing;
    s.rxStepWidth = m_v2.rxStepWidth;
    s.disableCloseLoop = m_v2.disableCloseLoop;
    s.dlSyncPowerDbm = m_common.downlinkSyncPowerDbm;
    s.bandwidth = bandwidthCode;
    return s;
}

LteNsftV2BandInfo CLteNsftV2Class::BandInfo(const LteNsftBaseTestCase& c) {
    LteNsftV2BandInfo info;
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& tx = m_txRoutes[c.bandIndex];
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& rx = m_rxRoutes[c.bandIndex];
    const size_t txCount = std::min<size_t>(tx.routeCount, kLteCompensationRoutes);
    const size_t rxCount = std::min<size_t>(rx.routeCount, kLteCompensationRoutes);
    for (size_t i = 0; i < txCount; ++i) {
        const uint16_t route = tx.routes[i];
        const bool second = route < m_routeFlags.size() && (m_routeFlags[route] & 2) != 0;
        info.txRoutes.push_back({route, second});
    }
    info.rxRoutes.assign(rx.routes, rx.routes + rxCount);
    info.centreUlFrequency =
        static_cast<uint16_t>(GetBandCenterFrequency(c.bandIndex, false) + 0.5);
    return info;
}

void CLteNsftV2Class::TrxTestByTestCase(size_t bandwidthIndex) {
    Log(m_handleId, "%s::TrxTestByTestCase()", TrxWalkOwner());
    const uint8_t code = m_common.txMeasurementBandwidths[bandwidthIndex];
    auto plan = std::make_unique<LteNsftV2Plan>(PlanSettings(code));
    m_owner->CheckIfUserTerminate();
    while (m_currentTestCase < m_testCases.size()) {
        const LteNsftBaseTestCase& c = m_testCases[m_currentTestCase];
        if (IsTestCaseOutsideWalk(c)) {
            ++m_currentTestCase;
            continue;
        }
        const bool trial = LogsArrangeTrial();
        if (trial) {
            Log(m_handleId, "Trying to arrange test case %d...", c.number);
        }
        if (IsRxOnlyBand(c.bandIndex)) {
            Log(m_handleId, "Bypass test case %d due to Band %d is Rx only!", c.number,
                c.bandNumber);
            ++m_currentTestCase;
            m_rxOnlyBandSeen = true;
            continue;
        }
        if (!IsTestCaseBandwidth(c, static_cast<uint8_t>(bandwidthIndex))) {
            Log(m_handleId,
                "Bypass test case %d because user does not want to test bandwidth %2d !", c.number,
                static_cast<int>(LteBandwidthIndexToRbCount(code)));
            ++m_currentTestCase;
            continue;
        }
        if (c.tx.stepCount > kLteNsftTrxTxSteps || c.rx.stepCount > kLteNsftTrxRxSteps) {
            Log(m_handleId,
                "Test case %d: a list entry holds %u Tx and %u Rx steps, %u and %u kept", c.number,
                c.tx.stepCount, c.rx.stepCount, LteNsftV2TxStepCount(c), LteNsftV2RxStepCount(c));
        }
        if (!NeedArrangeTestCase(c)) {
            ++m_currentTestCase;
            continue;
        }
        const LteNsftV2BandInfo band = BandInfo(c);
        SetDutTxType1RouteNum(c.bandNumber, static_cast<uint16_t>(band.txRoutes.size()));
        SetDutRxType1CaV2RouteNum(c.bandNumber, static_cast<uint16_t>(band.rxRoutes.size()));
        if (!trial) {
            Log(m_handleId, "<<<<< TEST CASE %2d Execute >>>>>", c.number);
        }
        const bool wasEmpty = plan->Empty();
        const LteNsftV2PlaceResult placed = plan->Add(c, band, c.rxRouteGroup);
        const auto logPlacement = [&] {
            const int k = placed.slot;
            const int n = placed.entry;
            if (PlacementOwner() != nullptr) {
                Log(m_handleId, "%s::SetupNsftArrange2DutAndInstCmd(%d, %d, %d)", PlacementOwner(),
                    static_cast<int>(bandwidthIndex), k, n);
            } else {
                Log(m_handleId, "CLteNsftV2Class::SetupNsftArrange2DutAndInstCmd(%d, %d, %d)",
                    static_cast<int>(bandwidthIndex), k, n);
            }
            Log(m_handleId, "CLteNsftV2Class::SetupNsftArrange2BandCmd Band(%d) Freq(%d)",
                c.bandNumber, n + 1);
            LogPlacedFrequencyEntry(c);
        };
        // A trial the duplex or a limit refuses was set up first: its set-up lines come before
        // the refusal's.
        const bool setUp = placed.outcome == LteNsftV2Placement::kDuplexChanged ||
                           placed.outcome == LteNsftV2Placement::kOverLimit;
        if (trial && setUp) {
            logPlacement();
        }
        if (trial && placed.outcome == LteNsftV2Placement::kOverLimit) {
            LogPlanAccounting(placed.accounting);
        }
        if (ClosesPlan(placed, c, wasEmpty)) {
            break;
        }
        logPlacement();
        if (trial) {
            LogPlanAccounting(*plan);
            Log(m_handleId, "<<<<< TEST CASE %2d Execute >>>>>", c.number);
        }
        if (!Combining()) {
            break;
        }
        ++m_currentTestCase;
        const LteNsftPlanDutRequest& request = plan->Request();
        const uint8_t placedSlot = static_cast<uint8_t>(request.bandSlotCount - 1);
        uint8_t slot = placedSlot;
        uint8_t frequencies = request.slots[placedSlot].frequencyCount;
        const bool closed = IsPlanClosedAfterTestCase(c.rxRouteGroup, slot, frequencies);
        if (slot != placedSlot) {
            plan->CloseBandSlot();
        }
        if (closed) {
            break;
        }
    }
    if (!plan->Empty()) {
        CheckExcuteNsftPlanMcsModeSettingByBand(*plan);
        LogLteTemperature(m_owner, m_handleId, m_errorStatus);
        if (m_timing.listModeSupport) {
            ExecuteNsftPlan(*plan);
        } else {
            ExecuteNsftPlanByInstRestriction(*plan);
        }
        LogLteTemperature(m_owner, m_handleId, m_errorStatus);
    }
    m_plan = std::move(plan);
}

void CLteNsftV2Class::LogPlacedFrequencyEntry(const LteNsftBaseTestCase& c) {
    Log(m_handleId, "CLteNsftV2Class::SetupNsftArrange2FreqCmd Band(%d)", c.bandNumber);
}

bool CLteNsftV2Class::ClosesPlan(const LteNsftV2PlaceResult& placed, const LteNsftBaseTestCase& c,
                                 bool wasEmpty) {
    switch (placed.outcome) {
        case LteNsftV2Placement::kPlaced:
            return false;
        case LteNsftV2Placement::kNoRoom:
            return true;
        case LteNsftV2Placement::kDuplexChanged:
            Log(m_handleId, "Duplex has changed, run arranged test cases first.");
            return true;
        case LteNsftV2Placement::kTxPowerTooLarge:
            FailList(
                3000,
                "Test case " + std::to_string(c.number) + ": a Tx power beyond the plan's field",
                "TrxTestByTestCase", TrxWalkOwner());
        case LteNsftV2Placement::kOverLimit:
            break;
    }
    Log(m_handleId, "Exceed instrument limit, run arranged test cases first.");
    if (wasEmpty) {
        // Alone it never fits: arranging it again would loop for ever, skipping it would
        // leave it unmeasured.
        FailList(3000,
                 "Test case " + std::to_string(c.number) + " alone exceeds the instrument's " +
                     placed.limit + " limit",
                 "TrxTestByTestCase", TrxWalkOwner());
    }
    return true;
}

void CLteNsftV2Class::LogPlanAccounting(const LteNsftV2Plan& plan) const {
    LogPlanAccounting(plan.Accounting());
}

void CLteNsftV2Class::LogPlanAccounting(const LteNsftV2Accounting& a) const {
    const LteNsftV2InstLimits& l = m_instLimits;
    Log(m_handleId, "Total step %llu/%u, TX %llu/%u, RX %llu/%u",
        static_cast<unsigned long long>(a.totalSteps), l.maxTotalSteps,
        static_cast<unsigned long long>(a.txSteps), m_v2.maxTxSteps,
        static_cast<unsigned long long>(a.rxSteps), l.maxRxSteps);
    Log(m_handleId, "Total time %llu/%u, TX %llu, RX %llu",
        static_cast<unsigned long long>(a.totalTime), l.maxTotalTime,
        static_cast<unsigned long long>(a.txTime), static_cast<unsigned long long>(a.rxTime));
}

void CLteNsftV2Class::CheckExcuteNsftPlanMcsModeSettingByBand(const LteNsftV2Plan& plan) {
    if (m_instLimits.mcsCheckBypass) {
        return;
    }
    Log(m_handleId, "CLteNsftV2Class::CheckExcuteNsftPlanMcsModeSettingByBand()");
    if (plan.MixedMcsBand()) {
        const std::string name =
            "QUORCalibrationLibrary::CLteNsftV2Class::CheckExcuteNsftPlanMcsModeSettingByBand";
        LogError(m_handleId, "%s() MCS_MODE_INCONSISTENCY", name.c_str());
        FailList(3000, name, "CheckExcuteNsftPlanMcsModeSettingByBand");
    }
}

bool CLteNsftV2Class::SetRxDefaultAntMask_r() {
    uint8_t mask = 3;
    if (m_common.skipRxdCheck) {
        Log(m_handleId,
            "QUORCalibrationLibrary::CLteNsftV2Class::SetRxDefaultAntMask_r , skit rxd");
        mask = 1;
    }
    unsigned int confirm = 0;
    // Handed back: a refusal is only logged, and the confirmation must agree as well.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_SetRxDefaultAntMask_r(
        static_cast<int>(m_handleId), kAntMaskTimeoutMs, &mask, &confirm);
    if (result != 0 && confirm != 0) {
        return true;
    }
    LogError(m_handleId, " QUOR_ERf_SetRxDefaultAntMask_r Fail, cnf = %d",
             static_cast<int>(confirm));
    return false;
}

void CLteNsftV2Class::TesterPresettngSyncTest(uint8_t bandwidthCode) {
    Log(m_handleId, "CLteNsftV2Class::TesterPresettngSyncTest()");
    const LteNsftTrxPreSetting setting{1, 0, bandwidthCode,
                                       static_cast<uint8_t>(m_fddPresent ? 1 : 0),
                                       static_cast<uint8_t>(m_tddPresent ? 1 : 0)};
    try {
        Calls().VANTIX_LTE_NSFT_ListMode_PreSetting_r(static_cast<int>(m_handleId), &setting);
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        FailList(5009, "VANTIX_LTE_NSFT_ListMode_PreSetting_r", "TesterPreSettingSyncTest");
    }
}

void CLteNsftV2Class::SwitchPlanPorts(LteNsftV2Plan& plan) {
    const uint16_t band = static_cast<uint16_t>(plan.Instrument().bands[0].band - 1);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, 1, 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, 1, 1, false);
    if (!m_twoPort) {
        RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, 1, 1, true);
    }
}

void CLteNsftV2Class::ExecuteNsftPlan(LteNsftV2Plan& plan) {
    const int id = static_cast<int>(m_handleId);
    plan.SetupCommon();
    SwitchPlanPorts(plan);
    Calls().VANTIX_LTE_NSFT_ListMode_Initiate_r(id, &plan.Instrument());
    CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
    auto confirm = std::make_unique<LteNsftPlanConfirm>();
    ExecuteNsftDutCmd(plan.Request(), *confirm);
    auto results = std::make_unique<LteNsftPlanTxResults>();
    Calls().VANTIX_LTE_NSFT_ListMode_FetchResult_r(id, &plan.Instrument(), results.get());
    ApplyTxCableLossOffset(plan, *results);
    FillInListModeResults(plan, *confirm, *results);
}

void CLteNsftV2Class::FillInListModeResults(const LteNsftV2Plan& plan,
                                            const LteNsftPlanConfirm& confirm,
                                            const LteNsftPlanTxResults& results) {
    FillInTxListPart(plan, results);
    Log(m_handleId, "CLteNsftV2Class::FillInRxListModeResults() RX Report Status:(%d) ",
        static_cast<int>(confirm.status));
    const size_t from = m_v2RxResults.size();
    const auto failed = FillLteNsftV2RxResults(plan, confirm, m_v2RxResults);
    LogRxListFill(plan, confirm, m_v2RxResults, from, ListFillLog::kV2);
    if (failed) {
        FailList(failed->code, failed->detail, "FillInRxListModeResults");
    }
}

void CLteNsftV2Class::FillInTxListPart(const LteNsftV2Plan& plan,
                                       const LteNsftPlanTxResults& results) {
    Log(m_handleId, "CLteNsftV2Class::FillInTxListModeResults()");
    if (auto failed = FillLteNsftV2TxResults(plan, results, m_v2TxResults)) {
        FailList(failed->code, failed->detail, "FillInTxListModeResults");
    }
    LogTxListFill(plan, "CLteNsftV2Class");
}

void CLteNsftV2Class::LogTxListFill(const LteNsftV2Plan& plan, const char* className) const {
    const LteNsftPlanDutRequest& request = plan.Request();
    for (size_t k = 0; k < request.bandSlotCount && k < kLteNsftTrxBandSlots; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount && j < kLteNsftTrxFrequencies; ++j) {
            const LteNsftTrxFrequency& f = slot.frequencies[j];
            Log(m_handleId,
                "%s::FillInTxListModeResults() TX BandWidth(RB):(%2d) Test Case:(%2d) "
                "Band:(%2d) Freq:(%5d)",
                className, static_cast<int>(LteBandwidthIndexToRbCount(f.bandwidth)),
                static_cast<int>(plan.MapAt(k, j).testCase), static_cast<int>(slot.band),
                static_cast<int>(f.ulFrequency));
        }
    }
}

void CLteNsftV2Class::LogRxListFill(const LteNsftV2Plan& plan, const LteNsftPlanConfirm& confirm,
                                    const std::vector<LteNsftRxResult>& stored, size_t from,
                                    ListFillLog form) const {
    const char* className = form == ListFillLog::kV2   ? "CLteNsftV2Class"
                            : form == ListFillLog::kV5 ? "CLteNsftV5Class"
                                                       : "CLteNsftV2MultiPortClass";
    const LteNsftPlanDutRequest& request = plan.Request();
    const auto q = [](int16_t v) { return v / 128.0; };
    size_t next = from;
    for (size_t k = 0; k < request.bandSlotCount && k < kLteNsftTrxBandSlots; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount && j < kLteNsftTrxFrequencies; ++j, ++next) {
            // The fill stops at a refused entry: what it stored is what is printed.
            if (next >= stored.size()) {
                return;
            }
            const LteNsftTrxFrequency& f = slot.frequencies[j];
            const auto bandwidths = [&] {
                Log(m_handleId,
                    "%s::FillInRxListModeResults() Tx BandWidth(RB):(%2d) Rx BandWidth(RB):(%2d)",
                    className, static_cast<int>(LteBandwidthIndexToRbCount(f.bandwidth)),
                    static_cast<int>(LteBandwidthIndexToRbCount(m_common.rxMeasurementBandwidth)));
            };
            if (form != ListFillLog::kV5) {
                bandwidths();
            }
            Log(m_handleId, "%s::FillInRxListModeResults() Test Case:(%2d) Band:(%2d) Freq:(%5d)",
                className, static_cast<int>(stored[next].testCaseIndex),
                static_cast<int>(stored[next].band), static_cast<int>(f.dlFrequency));
            if (form == ListFillLog::kV5) {
                bandwidths();
            }
            const LteNsftTrxFrequencyBlock& raw = confirm.bands[k].frequencies[j];
            const LteNsftTrxFrequencyBlock& kept = stored[next].frequency;
            for (size_t r = 0; r < kept.rxRouteCount && r < kLteNsftTrxRoutes; ++r) {
                for (size_t s = 0; s < kept.routes[r].stepCount && s < kLteNsftTrxRxSteps; ++s) {
                    const LteNsftRxStepResult& a = raw.routes[r].steps[s];
                    const LteNsftRxStepResult& b = kept.routes[r].steps[s];
                    const unsigned counted = unsigned{a.crcOk} + a.crcNg;
                    Log(m_handleId, "Band:(%3d), Freq:(%6d), RX Route:(%3d), RX Step Index:(%d)",
                        static_cast<int>(stored[next].band), static_cast<int>(f.dlFrequency),
                        static_cast<int>(raw.routes[r].route), static_cast<int>(s));
                    if (form == ListFillLog::kV2 || form == ListFillLog::kV5) {
                        Log(m_handleId,
                            "Original RSRP: %3.2f, %3.2f  RSRQ: %3.2f, %3.2f  RSSI: %3.2f, %3.2f "
                            "BER receivd: %3u",
                            q(a.rsrp[0]), q(a.rsrp[1]), q(a.rsrq[0]), q(a.rsrq[1]), q(a.rssi[0]),
                            q(a.rssi[1]), counted);
                        Log(m_handleId,
                            "RSRP: %3.2f, %3.2f  RSRQ: %3.2f, %3.2f  RSSI: %3.2f, %3.2f BER "
                            "receivd: %3u",
                            q(b.rsrp[0]), q(b.rsrp[1]), q(b.rsrq[0]), q(b.rsrq[1]), q(b.rssi[0]),
                            q(b.rssi[1]), counted);
                        continue;
                    }
                    Log(m_handleId,
                        "Original Main RSRP: %3.2f,  Main RSRQ: %3.2f,  Main RSSI: %3.2f, BER "
                        "receivd: %3u, OK CRC(%d), NG CRC(%d)",
                        q(a.rsrp[0]), q(a.rsrq[0]), q(a.rssi[0]), counted, a.crcOk, a.crcNg);
                    Log(m_handleId,
                        "Main RSRP: %3.2f,  Main RSRQ: %3.2f,  Main RSSI: %3.2f, BER receivd: "
                        "%3u, OK CRC(%d), NG CRC(%d)",
                        q(b.rsrp[0]), q(b.rsrq[0]), q(b.rssi[0]), counted, b.crcOk, b.crcNg);
                }
            }
        }
    }
}

void CLteNsftV2Class::ExecuteNsftDutCmd(const LteNsftPlanDutRequest& request,
                                        LteNsftPlanConfirm& confirm) {
    Log(m_handleId, "CLteNsftV2Class::ExecuteNsftDutCmd()");
    const unsigned int timeout = TrxNsftTimeoutMs(request);
    // Handed back: the confirmation's status fails the command as well as its result.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_Start_TrxNsft_r(
        static_cast<int>(m_handleId), &request, timeout, &confirm);
    if (result == 0 && confirm.status == 0) {
        return;
    }
    FailTrxCommand("QUOR_ERf_Start_TrxNsft_r", result, confirm,
                   "QUORCalibrationLibrary::CLteNsftV2Class::ExecuteNsftDutCmd");
}

unsigned int CLteNsftV2Class::TrxNsftTimeoutMs(const LteNsftPlanDutRequest& request) {
    return request.bandSlotCount * kTimeoutPerSlotMs;
}

void CLteNsftV2Class::FailTrxCommand(const char* call, QUOR_RESULT result,
                                     const LteNsftPlanConfirm& confirm, const char* method) {
    LogError(m_handleId, "%s QuorResult:(%d) %s", call, static_cast<int>(result),
             TargetErrorText(result));
    char where[160];
    std::snprintf(where, sizeof where, "%s @Band%2d, UL Freq:(%5d), DL Freq:(%5d)",
                  LteNsftL1cStatusText(confirm.status), confirm.failedBand,
                  confirm.failedUlFrequency, confirm.failedDlFrequency);
    LogError(m_handleId, "QUOR_ERf_Start_TrxNsft_r L1cStatus :(%d) %s",
             static_cast<int>(confirm.status), where);
    if (confirm.status == 1) {
        LogError(m_handleId, "E_ERF_NSFT_CELL_NOT_EXIST");
    } else if (confirm.status == 3) {
        LogError(m_handleId, "E_ERF_NSFT_MB_MIB_DECODE_ERROR");
    } else if (confirm.status == 15) {
        LogError(m_handleId, "E_ERF_NSFT_NRML_MIB_DECODE_ERROR");
    }
    m_errorStatus.SetError(4006, nullptr);
    LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CLteNsftV2Class::ApplyTxCableLossOffset(const LteNsftV2Plan& plan,
                                             LteNsftPlanTxResults& results) {
    const int id = static_cast<int>(m_handleId);
    const LteNsftPlanInstRecord& inst = plan.Instrument();
    const bool carkit = RfPortHandle().IsCarkitMode();
    for (size_t k = 0; k < inst.bandCount; ++k) {
        const LteNsftListBand& band = inst.bands[k];
        for (size_t j = 0; j < band.frequencyCount; ++j) {
            const uint16_t f = band.frequencies[j].ulFrequency;
            // Asked for each Tx route entry of the frequency.
            for (size_t r = 0; r < band.txRouteCount && r < kLteNsftListRoutes; ++r) {
                double offset = 0.0;
                if (carkit) {
                    offset = RfPortHandle().GetTxCableLossOffsetByCarkitIdx(
                        band.band, f, RfPortHandle().GetRfCarkit(band.band, 0, kQueryCarkit), -1);
                } else if (inst.bandCount > 1) {
                    // Checked: an offset the instrument could not give would leave the powers
                    // of the other bands uncorrected.
                    Calls().VANTIX_LTE_GetCableLossOffset_r(id, band.band, 0, f, &offset);
                }
                Log(m_handleId,
                    "Get Band (%d), Frequency (%d) NSFT TX power cable loss offset (%f)", band.band,
                    f, offset);
                AddTxPowerOffset(LteNsftV2TxBlock(results, k, j, r), r, offset);
            }
        }
    }
}

void CLteNsftV2Class::AddTxPowerOffset(LteNsftTxResultBlock& block, size_t route, double offset) {
    for (size_t s = 0; s < block.stepCount && s < kLteNsftPlanSteps; ++s) {
        const double measured = block.powerDbm[s];
        block.powerDbm[s] = measured + offset;
        Log(m_handleId, "Route(%d) Step(%d) Tx power = %2.4f ( %2.4f + %2.4f)",
            static_cast<int>(route), static_cast<int>(s), block.powerDbm[s], measured, offset);
    }
}

}  // namespace QUORCalibrationLibrary
