/*
 * Drives the instrument through one list-mode command: presetting, list configuration, start,
 * fetch of the Tx readings and stop. Free functions first reduce the test settings to one inputs
 * object, and gather the car kits and DUT handles a list needs. ConfigList turns those inputs and
 * the command into the list record kept in m_list, and FetchResults hands the same record back to
 * the instrument, so a fetch needs an earlier successful ConfigList for the same command. Methods
 * return 0, or 1 with the status filled, and the readings of the last fetch stay in m_saved.
 */
#include "nsft/nr_fr1/nr_fr1_inst_actions.h"

#include <algorithm>
#include <cmath>

#include "foundation/status/quor_status.h"
#include "nsft/framework/stage_bases.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "platform/checked_calls.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kInfoLevel = 2;
// This framework's lists run without the phone's synchronisation.
constexpr unsigned char kSyncFree = 1;
constexpr int32_t kFailLevel = 5;
constexpr int32_t kToolFlowError = 3000;
// Serves as a catch-all: when a failed call leaves this code in the status, it is replaced by the
// code of the stage that failed. Any other code is kept, since it says more.
constexpr int32_t kUndefinedInstrumentError = 5011;
constexpr int32_t kListStartFailed = 5003;
constexpr int32_t kListFetchFailed = 5004;
constexpr int32_t kPresettingFailed = 5009;
constexpr int32_t kListConfigFailed = 5014;
constexpr int32_t kPostsettingFailed = 5015;
constexpr const char* kPlanError = "Plan arrangement error";

// Decides which sub-actions own a result slot in FetchResults, the dummy synchronisation and the
// configuration update included. A type added here changes both the car kits collected and the
// number of slots asked of the instrument.
bool IsTxAction(uint32_t action) {
    return action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           action == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY ||
           action == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX ||
           action == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE;
}

// An action in neither this set nor the Tx one adds no car kit to the command's lists.
bool IsRxAction(uint32_t action) {
    return action == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ||
           action == DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX ||
           action == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE ||
           action == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
}

// Sorting comes first because unique only drops equal neighbours: {3, 1, 3} becomes {1, 3}. The
// result is in ascending order, so the order of the steps is lost.
void Distinct(std::vector<uint8_t>* carkits) {
    std::sort(carkits->begin(), carkits->end());
    carkits->erase(std::unique(carkits->begin(), carkits->end()), carkits->end());
}

bool Bypassed(const std::vector<uint8_t>& bypassed, uint8_t carkit) {
    return std::find(bypassed.begin(), bypassed.end(), carkit) != bypassed.end();
}

}  // namespace

// Returns false when the Tx list or the merged Rx list exceeds kMaxCarkitsPerList. The output is
// filled in full even then, so the caller has to look at the result before using the lists.
bool CollectNrFr1CommandCarkits(bool bift, const std::vector<uint8_t>& bypassedCarkits,
                                const ListModeCommand& command, NrFr1CommandCarkits* out) {
    *out = NrFr1CommandCarkits{};
    for (const ListModeStepInfo& step : command.listModeStepInfoVec) {
        if (IsTxAction(step.actionType)) {
            out->tx.push_back(step.fr1Param.txCarkit);
        } else if (IsRxAction(step.actionType)) {
            // Bit 0 of the mask selects the rxm car kit and bit 1 the rxd one. A mask of 3 adds
            // both, and a mask of 0 adds neither, which can leave an Rx step without any entry.
            if ((step.fr1Param.antennaMask & 1) != 0) {
                out->rxm.push_back(step.fr1Param.rxmCarkit);
            }
            if ((step.fr1Param.antennaMask & 2) != 0) {
                out->rxd.push_back(step.fr1Param.rxdCarkit);
            }
        }
    }
    Distinct(&out->tx);
    Distinct(&out->rxm);
    Distinct(&out->rxd);
    // BIFT runs carry no Rx car kits. The fallback sits in the else branch so that it cannot
    // refill the lists just cleared.
    if (bift) {
        out->rxm.clear();
        // A command that yielded no Rx car kit, such as one of Tx steps only, borrows those of its
        // first step, whatever that step's action or antenna mask. The bypass list is applied only
        // to these borrowed entries, so both lists may still end up empty.
        out->rxd.clear();
    } else if (out->rxm.empty() && out->rxd.empty() && !command.listModeStepInfoVec.empty()) {
        const Fr1StepParam& first = command.listModeStepInfoVec.front().fr1Param;
        if (!Bypassed(bypassedCarkits, first.rxmCarkit)) {
            out->rxm.push_back(first.rxmCarkit);
        }
        if (!Bypassed(bypassedCarkits, first.rxdCarkit)) {
            out->rxd.push_back(first.rxdCarkit);
        }
    }
    out->txList = out->tx;
    out->rxList = out->rxm;
    out->rxList.insert(out->rxList.end(), out->rxd.begin(), out->rxd.end());
    // One car kit can serve both sides: rxm {1, 2} and rxd {2, 3} join to {1, 2, 2, 3} and must
    // count as three, not four, against the limit below.
    Distinct(&out->rxList);
    return out->txList.size() <= kMaxCarkitsPerList && out->rxList.size() <= kMaxCarkitsPerList;
}

// The callbacks stored in the result keep pointers to the settings, the logger and the four-tone
// feature. All three must outlive the returned object and its copies.
NrFr1InstListInputs NrFr1InstListInputsOf(uint32_t handleId, TestFrameworkLogger& logger,
                                          const CommonTestInfo& info, TestSettings& settings,
                                          const NrFr1TestInfo& nr) {
    NrFr1InstListInputs in;
    in.handleId = handleId;
    in.bift = info.enableBift != 0;
    in.triggerByRx = info.enableTriggerByRx != 0;
    in.pseudoTRx = info.enableRxPseudoTRx != 0;
    in.pseudoTRxRoutes = settings.pseudoTRxRoutes;
    in.burstMode = info.enableBurstMode != 0;
    in.otfc = settings.enableOtfc != 0;
    in.switchPortInOneSeq =
        info.switchPortInSequence != 0 && nr.instSettings.portSwitchSupported != 0;
    in.sfftTxDownlinkSyncPower = static_cast<float>(info.sfftTxDownlinkSyncPower);
    in.downlinkSyncPower = static_cast<float>(info.downlinkSyncPower);
    in.triggerByRxSignalType = info.triggerByRxSignalType;
    in.rxTriggerPowerOffset = static_cast<float>(info.rxTriggerPowerOffset);
    // Clamped before narrowing to 8 bits: a count of 300 becomes 255, where a bare cast would wrap
    // it to 44.
    in.rssiMeasurementCount =
        static_cast<uint8_t>(std::min<uint16_t>(info.rxCheckCriteria.rssi.measurementCount, 255));
    in.ampr = info.enableAmpr != 0;
    in.closeLoop = info.enableCloseLoop != 0;
    in.sensitivityDump = info.enableSensitivityDump != 0;
    in.timing = info.timingInfo;
    // Without a feature manager or the four-tone feature, these fields keep their defaults and
    // toneOffsets is not assigned.
    if (settings.featureManager) {
        if (NsftFeatureRx4ToneSens* tones = settings.featureManager->Rx4ToneSens()) {
            in.fourToneInForce = tones->IsEnabled();
            in.fourToneCount = tones->GetToneCount();
            in.toneReports = tones->IsToneResultReportSupported();
            in.toneOffsets = [tones](int bandwidthKhz, std::vector<int>* offsets) {
                return tones->GetToneOffsets(bandwidthKhz, *offsets);
            };
        }
    }
    in.extraBandInfoSupported = nr.extraBandInfoSupported != 0;
    in.extraBands = nr.extraBandInfoBands;
    in.extraBandDuplexInfo = nr.extraBandDuplexInfo;
    // Starts with the caller's own handle only; NrFr1RxHandlesOf is what lists the handles of a
    // shared instrument.
    in.rxHandles = {handleId};
    TestSettings* s = &settings;
    TestFrameworkLogger* log = &logger;
    in.routeBand = [s](uint32_t route) {
        return lte_nr::GetTestPathBand(*s, static_cast<uint16_t>(route), 0);
    };
    in.routeMaxPower = [s, log](uint8_t bandwidth, uint32_t route, float* dbm) {
        // NaN marks "no maximum": if the lookup leaves it in place, the callback answers false and
        // the caller's dbm is not written.
        float power = std::nanf("");
        lte_nr::GetTxRouteMaxPower(*log, *s, bandwidth, static_cast<uint16_t>(route), &power);
        if (std::isnan(power)) {
            return false;
        }
        *dbm = power;
        return true;
    };
    in.rxSyncRoute = [s, log](uint32_t txRoute, uint16_t* rxRoute, uint8_t* rxm, uint8_t* rxd) {
        // No route is a failed answer: the request must not synchronise on route 0.
        constexpr uint16_t kNoRoute = 0xFFFF;
        *rxRoute = kNoRoute;
        return lte_nr::GetRxSyncRouteCarkit(*log, *s, static_cast<uint16_t>(txRoute), rxRoute, rxm,
                                            rxd) &&
               *rxRoute != kNoRoute;
    };
    in.rxRouteBand = [s](uint32_t route) {
        return lte_nr::GetTestPathBand(*s, static_cast<uint16_t>(route), 1);
    };
    in.bypassedCarkits = info.bypassedCarkits;
    return in;
}

// The list holds the caller's own handle from the start, so it is usable without a shared
// instrument, when no call is made, and is still just that handle when the query fails.
uint32_t NrFr1RxHandlesOf(uint32_t handleId, bool sharedInstrument, std::vector<uint32_t>* handles,
                          CQuorErrorStatus* status) {
    *handles = {handleId};
    if (!sharedInstrument) {
        return 0;
    }
    constexpr uint32_t kCapacity = 32;
    uint32_t listed[kCapacity] = {};
    uint32_t count = 0;
    const int result = ReturnedCalls().VANTIX_Common_GetMultiDutsContext_r(
        static_cast<int>(handleId), listed, kCapacity, &count);
    if (CheckInstrumentCommandResult(handleId, result, status) != 0) {
        return 1;
    }
    // The instrument may count more DUTs than the list holds; only those listed are sent.
    handles->assign(listed, listed + std::min(count, kCapacity));
    return 0;
}

// Gives the shared status check a stage-specific ending. If StartList fails and the status reads
// 5011, it becomes 5003 with the call's name; a more specific code passes through unchanged.
uint32_t NrFr1InstActions::Checked(const char* call, int result, int32_t ownCode,
                                   CQuorErrorStatus* status) {
    if (CheckInstrumentCommandResult(m_handleId, result, status) == 0) {
        return 0;
    }
    m_logger->Log(kFailLevel,
                  "Execute Inst Command -- Failed -- FunctionCall:(%s), ReturnStatus:(%d)", call,
                  result);
    if (status->GetCode() == kUndefinedInstrumentError) {
        status->SetError(ownCode, call);
    }
    return 1;
}

uint32_t NrFr1InstActions::PreSetting(bool triggerByRx, CQuorErrorStatus* status) {
    // Value-initialised so that fields not set below reach the instrument as zero rather than as
    // stale memory.
    NrSfftListPreSetting setting{};
    setting.bandwidth = 0;
    setting.triggerMode = triggerByRx ? 1 : 0;
    m_logger->Log(kInfoLevel,
                  "Execute Inst Command -- FunctionCall:(VANTIX_NR_NSFT_ListMode_PreSetting_r)");
    const int result = ReturnedCalls().VANTIX_NR_NSFT_ListMode_PreSetting_r(
        static_cast<int>(m_handleId), &setting);
    return Checked("VANTIX_NR_NSFT_ListMode_PreSetting_r", result, kPresettingFailed, status);
}

uint32_t NrFr1InstActions::ConfigList(const NrFr1InstListInputs& inputs,
                                      const ListModeCommand& command, CQuorErrorStatus* status) {
    if (command.listModeStepInfoVec.empty()) {
        status->SetError(kToolFlowError, kPlanError);
        m_logger->Log(kFailLevel, "[ExecuteInstActionConfigListMode] %s", status->GetStatusText());
        return 1;
    }
    m_logger->Log(kInfoLevel, "Generate Inst Command");
    std::string failure;
    // The generator's detailed reason goes to the log only; the status carries the general plan
    // error.
    if (!m_list.Generate(inputs, command, &failure, m_logger)) {
        m_logger->Log(kFailLevel, "%s", failure.c_str());
        m_logger->Log(kFailLevel, "Generate Inst Command Failed -- Failed");
        status->SetError(kToolFlowError, kPlanError);
        return 1;
    }
    m_list.Print(*m_logger);
    const char* call = "VANTIX_NRFR1_SFFT_List_Config_r";
    const int result = ReturnedCalls().VANTIX_NRFR1_SFFT_List_Config_r(static_cast<int>(m_handleId),
                                                                       &m_list.Record());
    // Same handling as Checked, written out here because the log line says "Config" instead of
    // "Execute".
    if (CheckInstrumentCommandResult(m_handleId, result, status) != 0) {
        m_logger->Log(kFailLevel,
                      "Config Inst Command -- Failed -- FunctionCall:(%s), ReturnStatus:(%d)", call,
                      result);
        if (status->GetCode() == kUndefinedInstrumentError) {
            status->SetError(kListConfigFailed, call);
        }
        return 1;
    }
    m_logger->Log(kInfoLevel, "Config Inst Command -- Done -- FunctionCall:(%s)", call);
    return 0;
}

uint32_t NrFr1InstActions::StartList(bool triggerByRx, bool bift, CQuorErrorStatus* status) {
    const char* call = "VANTIX_NRFR1_SFFT_List_Start_r";
    m_logger->Log(kInfoLevel, "Execute Inst Command -- FunctionCall:(%s)", call);
    const int result = ReturnedCalls().VANTIX_NRFR1_SFFT_List_Start_r(
        static_cast<int>(m_handleId), triggerByRx ? 1 : 0, bift ? 1 : 0);
    if (Checked(call, result, kListStartFailed, status) != 0) {
        return 1;
    }
    m_logger->Log(kInfoLevel, "Execute Inst Command -- Done -- FunctionCall:(%s)", call);
    return 0;
}

uint32_t NrFr1InstActions::FetchResults(const ListModeCommand& command, CQuorErrorStatus* status) {
    // Cleared before any check, so a failed fetch cannot leave the readings of an earlier command
    // behind.
    m_saved.clear();
    // An empty command or a record of zero steps ends as a plan error before the instrument is
    // called.
    if (command.listModeStepInfoVec.empty() || m_list.Record().stepCount == 0) {
        status->SetError(kToolFlowError, kPlanError);
        m_logger->Log(kFailLevel, "[ExecuteInstActionFetchResult] %s", status->GetStatusText());
        return 1;
    }
    const auto& steps = command.listModeStepInfoVec;
    // Slots are counted from the command's Tx sub-actions, and assign resets each one, so no value
    // of an earlier fetch survives.
    m_results.assign(
        static_cast<size_t>(std::count_if(steps.begin(), steps.end(),
                                          [](const auto& s) { return IsTxAction(s.actionType); })),
        NrSfftListTxResult{});
    NrSfftListResult result{};
    result.stepCount = static_cast<uint32_t>(m_results.size());
    // The instrument writes straight into m_results, so the vector must not be resized until the
    // call returns. An Rx-only command passes null with a count of 0; the call is still made and
    // m_saved stays empty.
    result.steps = m_results.empty() ? nullptr : m_results.data();
    const char* call = "VANTIX_NRFR1_SFFT_List_FetchResult_r";
    m_logger->Log(kInfoLevel, "Execute Inst Command -- FunctionCall:(%s)", call);
    const int answer = ReturnedCalls().VANTIX_NRFR1_SFFT_List_FetchResult_r(
        static_cast<int>(m_handleId), &m_list.Record(), &result);
    if (Checked(call, answer, kListFetchFailed, status) != 0) {
        return 1;
    }
    m_logger->Log(kInfoLevel, "Execute Inst Command -- Done -- FunctionCall:(%s)", call);
    // One slot per Tx sub-action in order; the dummy synchronisation's slot is passed over.
    size_t slot = 0;
    for (size_t i = 0; i < steps.size() && slot < m_results.size(); ++i) {
        const uint32_t action = steps[i].actionType;
        if (!IsTxAction(action)) {
            continue;
        }
        if (action != DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY) {
            // The saved index is the sub-action's place in the whole command, not its slot. For a
            // dummy Tx, an RSSI step and an unsynchronised Tx there are two slots: slot 0 is
            // passed over and slot 1 is saved with index 2.
            m_saved.push_back({i, m_results[slot]});
        }
        // Advances for the dummy as well; otherwise each later reading would be credited to the
        // wrong sub-action.
        ++slot;
    }
    return 0;
}

// Leaves m_list and m_saved untouched, so fetched readings remain available after the list is
// stopped.
uint32_t NrFr1InstActions::StopList(CQuorErrorStatus* status) {
    const char* call = "VANTIX_NR_NSFT_ListMode_Stop_r";
    m_logger->Log(kInfoLevel, "Execute Inst Command -- FunctionCall:(%s)", call);
    const int result =
        ReturnedCalls().VANTIX_NR_NSFT_ListMode_Stop_r(static_cast<int>(m_handleId), kSyncFree);
    return Checked(call, result, kPostsettingFailed, status);
}

}  // namespace QUORCalibrationLibrary
