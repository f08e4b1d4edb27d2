// The multi-port V7 test on an instrument without list mode: each arranged plan is measured in
// step mode, step by step as the plan lists them. Per step, every Rx route of the step is heard
// on the paths the step names for it, at the powers the instrument plan would have played, and
// every Tx route of the step's slot sends its steps as the phone plan would have told it. The
// readings are laid out as a list plan's confirm and fetch, then filed and judged as a list
// plan's.

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_temperature.h"
#include "nsft/lte/lte_nsft_mp_v7_class.h"
#include "nsft/lte/lte_nsft_v2_list.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kMethod[] = "ExecuteNsftPlanByInstRestriction";
// The name the method logs itself and a step-mode read failure under.
constexpr char kQualifiedMethod[] =
    "QUORCalibrationLibrary::CLteNsftV7MultiPortClass::ExecuteNsftPlanByInstRestriction";
constexpr uint8_t kCarkitNone = 255;

std::string RouteDetail(const LteNsftBaseTestCase& tc, uint16_t route) {
    return ErrorDetailTestCase(tc.number, tc.bandNumber, ("Route" + std::to_string(route)).c_str(),
                               nullptr, kCarkitNone, kCarkitNone, kCarkitNone);
}

}  // namespace

// Mends the V2 step road here: its Tx missed the car kits' offsets and its Rx went unjudged.
void CLteNsftV7MultiPortClass::ExecuteNsftPlanByInstRestriction(LteNsftV2Plan& plan) {
    Log(m_handleId, "%s()", kQualifiedMethod);
    m_rxTraditionalResults.clear();
    m_txTraditionalResults.clear();
    plan.SetupCommon();
    SwitchPlanPorts(plan);
    auto confirm = std::make_unique<LteNsftPlanConfirm>();
    Log(m_handleId, "RX test begin");
    m_owner->CheckIfUserTerminate();
    MeasurePlanRxInStepMode(plan, *confirm);
    if (m_testState == kLteNsftMpV7StateTx || m_broadcast) {
        Log(m_handleId, "TX test begin");
        m_owner->CheckIfUserTerminate();
        auto results = std::make_unique<LteNsftPlanTxResults>();
        MeasurePlanTxInStepMode(plan, *results);
        ApplyTxCableLossOffset(plan, *results);
        FillInTxListModeResults(plan, *results);
    }
    FillInRxListModeResults(plan, *confirm);
}

void CLteNsftV7MultiPortClass::MeasurePlanRxInStepMode(const LteNsftV2Plan& plan,
                                                       LteNsftPlanConfirm& confirm) {
    const int id = static_cast<int>(m_handleId);
    for (const LteNsftMpV7Step& step : m_steps) {
        // A placeholder Rx only keeps the phone synchronised: nothing of it is filed.
        if (step.dummyRx) {
            continue;
        }
        const LteNsftTrxFrequency& asked = plan.Request().slots[step.slot].frequencies[step.entry];
        const LteNsftListFrequency& played =
            plan.Instrument().bands[step.slot].frequencies[step.entry];
        LteNsftTrxFrequencyBlock& block = confirm.bands[step.slot].frequencies[step.entry];
        confirm.bands[step.slot].band = static_cast<uint8_t>(plan.Request().slots[step.slot].band);
        // The downlink as the plan plays it: the case's cell over the step's bandwidth.
        LteNsftBaseTestCase heard = m_testCases.at(step.caseIndex);
        heard.rxMeasurementBandwidth = asked.bandwidth;
        const size_t routes = std::min(step.rxRoutes.size(), kLteNsftTrxRoutes);
        const size_t powers = std::min<size_t>(played.rxStepCount, kLteNsftTrxRxSteps);
        block.rxRouteCount = static_cast<uint8_t>(routes);
        for (size_t r = 0; r < routes; ++r) {
            const uint16_t route = step.rxRoutes[r];
            // The phone's step-mode request names a route in a byte: a wider one would be
            // heard on another route and filed as this one.
            if (route > 255) {
                Fail(3000, "Rx route " + std::to_string(route) + " beyond the step-mode request",
                     kMethod);
            }
            const uint8_t mask =
                r < step.rxRouteMasks.size() ? step.rxRouteMasks[r] : step.rxPathMask;
            LteNsftTrxRouteBlock& entry = block.routes[r];
            entry.route = static_cast<uint8_t>(route);
            entry.stepCount = static_cast<uint8_t>(powers);
            TesterRxTestCaseSettingSyncTest(heard);
            Calls().VANTIX_LTE_NSFT_ChangeCellPower_r(id, m_common.downlinkSyncPowerDbm);
            // Stops the phone's test mode when the route ends, by an exception too.
            CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
            LogLteTemperature(m_owner, m_handleId, m_errorStatus);
            DutRxTestCaseSyncTest(heard, (mask & 1u) != 0, (mask & 2u) != 0, route);
            for (size_t s = 0; s < powers; ++s) {
                m_owner->CheckIfUserTerminate();
                ReadRxStepInStepMode(heard, route, mask, played.rxPowerDbm[s], entry.steps[s]);
            }
        }
    }
}

void CLteNsftV7MultiPortClass::ReadRxStepInStepMode(const LteNsftBaseTestCase& tc, uint16_t route,
                                                    uint8_t paths, double powerDbm,
                                                    LteNsftRxStepResult& result) {
    ChangeRxStepCellPower(powerDbm);
    ResetRxCounters(RouteDetail(tc, route), kQualifiedMethod);
    // Kept as the phone reports it, as a list plan's confirm holds it (RSSI per resource block,
    // no cable offset): the list fill adds both.
    ReadSberReports(
        [&](const LteMixRxCaV2Report& report) {
            return StoreMixRxReport(report, 0.0, 0.0, tc.rxMeasurementBandwidth, result, paths,
                                    "Step reading RSRP %.2f, %.2f  RSRQ %.2f, %.2f  RSSI %.2f, "
                                    "%.2f blocks %u",
                                    "CLteNsftV7MultiPortClass", false);
        },
        RouteDetail(tc, route), kQualifiedMethod);
}

void CLteNsftV7MultiPortClass::MeasurePlanTxInStepMode(const LteNsftV2Plan& plan,
                                                       LteNsftPlanTxResults& results) {
    TesterPreSettingTraditionalTxTest(plan.Request().slots[0].frequencies[0].bandwidth);
    StartTxTraditionalTest(plan);
    // Laid out as the list fetch: entry ((slot x 8) + step) x 8 + route.
    const LteNsftPlanDutRequest& request = plan.Request();
    size_t next = 0;
    for (size_t k = 0; k < request.bandSlotCount && k < kLteNsftTrxBandSlots; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount && j < kLteNsftTrxFrequencies; ++j) {
            const LteNsftTrxFrequency& entry = slot.frequencies[j];
            for (size_t r = 0; r < entry.txRouteCount && r < kLteNsftListRoutes; ++r) {
                if (next >= m_txTraditionalResults.size()) {
                    Fail(3000,
                         "the Tx step results end before test case " +
                             std::to_string(plan.MapAt(k, j).testCase),
                         kMethod);
                }
                LteNsftV2TxBlock(results, k, j, r) = m_txTraditionalResults[next++];
            }
        }
    }
    m_txTraditionalResults.clear();
}

}  // namespace QUORCalibrationLibrary
