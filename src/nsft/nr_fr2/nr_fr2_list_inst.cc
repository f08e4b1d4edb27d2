/*
 * Turns one list-mode command into what the instrument needs: a timed step list and the OTA loss
 * settings for the same ports. Both builders walk the command's entries in order and find the sync
 * cases by the instrument and switch port pair of the action, while measured entries carry their
 * own case. The step list points into set-ups held by the list object, so building again replaces
 * everything handed out before. A failure puts the tool-flow code in the status, adds a line to
 * the optional error list and leaves the result empty.
 */
#include "nsft/nr_fr2/nr_fr2_list_inst.h"

#include "foundation/status/error_detail.h"
#include "items/base/nr/nr_utility_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kToolFlow = 3000;
constexpr char kPlanError[] = "Plan arrangement error";
constexpr uint32_t kToneOffsetKhz = 9600;

// A null map means no IF conversion, so the RF frequency is used. Once a map is given, the RF
// value is no longer a fallback: with only case 7 in the map, case 7 gets its IF and case 8 gets
// 0.
uint32_t IfOr(const std::map<uint16_t, uint32_t>* ifKhz, uint16_t caseNo, uint32_t rfKhz) {
    if (ifKhz == nullptr) {
        return rfKhz;
    }
    const auto found = ifKhz->find(caseNo);
    return found == ifKhz->end() ? 0 : found->second;
}

}  // namespace

// Each entry that is accepted adds exactly one step, so step i belongs to entry i of the command.
// An empty command returns 0 with an empty list. Pointers taken from an earlier build are dead
// after the clears below.
int Fr2InstList::Build(const ListModeCommand& command, const TestAction& action,
                       const Fr2InstListInputs& in, CQuorErrorStatus& status,
                       std::vector<std::string>* errors) {
    m_steps.clear();
    m_tx.clear();
    m_rx.clear();
    m_frequencies.clear();
    m_txMeasurements.clear();
    const Fr2PortPair pair{action.instPortNo, action.switchPortNo};
    // The timing is read for every command, whatever its entries, so the caller must always supply
    // it.
    const ListModeTimingInfo& t = *in.timing;
    // The status gets the same short text for every cause, and the particular line goes only to
    // the error list. Dropping the steps keeps a half-built list from being run; the set-ups they
    // pointed to remain until the next build.
    const auto fail = [&](const std::string& line) {
        if (errors != nullptr) {
            errors->push_back(line);
        }
        status.SetError(kToolFlow, kPlanError);
        m_steps.clear();
        m_txMeasurements.clear();
        return 1;
    };
    // The TX set-up of a TX case's power step; `sync` sends the full allocation at MCS 1.
    const auto txConfig = [&](const Fr2ListTxCase& c, const TxTestStepCfg& s, uint8_t bandwidth,
                              bool sync, uint32_t ulKhz, uint32_t dlKhz) {
        NrFr2TradTxStepConfig x{};
        x.band = c.bandNo;
        x.ulFrequencyKhz = ulKhz;
        x.dlSyncFrequencyKhz = dlKhz;
        x.targetPowerDbm = s.targetPower;
        x.dlSyncPowerDbm = static_cast<float>(in.downlinkSyncPowerDbm);
        x.duplexMode = c.duplexMode;
        // Must be set before the sync branch, which looks up the largest allocation by this
        // converted value and not by the case's own scs.
        x.scs = static_cast<uint8_t>(CNrUtilityClass::ConvertScsToFr2EnumValue(in.handleId, c.scs));
        x.bandwidthMhz = bandwidth;
        // A sync step takes only the target power from the power step. Its allocation starts at
        // offset 0, and its tone and check flags stay 0 from the initialisation, so it asks for no
        // measurement result.
        if (sync) {
            x.mcsMode = 1;
            x.rbLength = static_cast<uint16_t>(
                CNrUtilityClass::GetFr2MaxRbByScsEnumAndBwMhz(in.handleId, x.scs, bandwidth));
            x.tddSlotConfig = 1;
            return x;
        }
        x.mcsMode = s.mcsMode;
        x.rbOffset = static_cast<uint16_t>(s.rbOffset);
        x.rbLength = s.rbLength;
        x.tddSlotConfig = c.slotConfig;
        x.tone = 1;  // the sync mode of a measured step
        // The position in this array is the position in the set-up's check list, so the order must
        // not change. A power step with only power and ACLR checks gives 1,0,1,0,0,0,0,0,0.
        const bool checks[9] = {s.txPowerCheck,  s.evmCheck,       s.aclrCheck,
                                s.semCheck,      s.flatnessCheck,  s.gainErrCheck,
                                s.phaseErrCheck, s.caLeakageCheck, s.iqImbalanceCheck};
        for (size_t i = 0; i < 9; ++i) {
            x.checks[i] = checks[i] ? 1 : 0;
        }
        return x;
    };
    // The downlink level comes from the power step here, unlike the TX set-up, which uses the
    // common sync power. Sync mode and tone offset go together: 1 with 9600 kHz, or 0 with 0.
    const auto rxConfig = [&](const Fr2ListRxCase& c, const RxTestStepCfg& s, uint8_t bandwidth,
                              uint8_t mcs, bool toned, uint32_t dlKhz) {
        NrFr2ListRxConfig x{};
        x.band = c.bandNo;
        x.duplexMode = c.duplexMode;
        x.scs = static_cast<uint8_t>(CNrUtilityClass::ConvertScsToFr2EnumValue(in.handleId, c.scs));
        x.mcsMode = mcs;
        x.bandwidthMhz = bandwidth;
        x.dlFrequencyKhz = dlKhz;
        x.dlSyncPowerDbm = s.dlPower;
        x.syncMode = toned ? 1 : 0;
        x.toneOffsetKhz = toned ? kToneOffsetKhz : 0;
        return x;
    };
    // The step keeps the address of the stored set-up. A deque does not move its elements when it
    // grows at the end, so earlier addresses stay valid; a vector could reallocate and leave them
    // dangling.
    const auto txStep = [&](uint32_t type, float width, const NrFr2TradTxStepConfig& x) {
        m_steps.push_back({type, width, &m_tx.emplace_back(x)});
    };
    const auto rxStep = [&](uint32_t type, float width, const NrFr2ListRxConfig& x) {
        m_steps.push_back({type, width, &m_rx.emplace_back(x)});
    };
    for (const ListModeStepInfo& e : command.listModeStepInfoVec) {
        switch (e.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX: {
                // The value-initialised iterator only stands in when there is no map. The null
                // test comes first in the condition below, so that iterator is never compared.
                const auto found = in.txSyncCases == nullptr ? decltype(in.txSyncCases->end()){}
                                                             : in.txSyncCases->find(pair);
                if (in.txSyncCases == nullptr || found == in.txSyncCases->end() ||
                    found->second.txTestStepCfg.empty()) {
                    return fail("no TX sync case with a power step for the command's ports");
                }
                const Fr2ListTxCase& c = found->second;
                const uint32_t ul = IfOr(in.uplinkIfKhz, c.testCaseNo, c.frequency);
                const uint32_t dl = IfOr(in.downlinkIfKhz, c.testCaseNo, c.frequency);
                // Sync uses the sync case's first power step whatever index the entry holds, which
                // is why a case with no power steps was refused above. The bandwidth still comes
                // from the entry.
                txStep(kFr2ListUplinkSync, t.uplinkSyncTime,
                       txConfig(c, c.txTestStepCfg[0], e.bandwidth, true, ul, dl));
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_RX: {
                const auto found = in.rxSyncCases == nullptr ? decltype(in.rxSyncCases->end()){}
                                                             : in.rxSyncCases->find(pair);
                if (in.rxSyncCases == nullptr || found == in.rxSyncCases->end() ||
                    found->second.rxTestStepCfg.empty()) {
                    return fail("no RX sync case with a power step for the command's ports");
                }
                const Fr2ListRxCase& c = found->second;
                // The RX sync is sent toned at mcs 0, with the downlink power of the sync case's
                // first power step.
                rxStep(kFr2ListDownlinkSync, t.downlinkSyncTime,
                       rxConfig(c, c.rxTestStepCfg[0], e.bandwidth, 0, true,
                                IfOr(in.downlinkIfKhz, c.testCaseNo, c.frequency)));
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX:
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
            case DUT_LIST_MODE_ACTION_TYPE_TX_START: {
                // The entry stores only the base pointer, and its action type decides the cast. It
                // must therefore point to a whole Fr2ListTxCase, not to a copy of its head.
                const auto* c = static_cast<const Fr2ListTxCase*>(e.testcase);
                if (c == nullptr || e.powerStepIndex >= c->txTestStepCfg.size()) {
                    return fail("a TX entry without its power step");
                }
                const bool start = e.actionType == DUT_LIST_MODE_ACTION_TYPE_TX_START;
                txStep(start ? kFr2ListTxStart : kFr2ListSfftTx,
                       start ? t.nsftTxStartTime : t.txStepWidth,
                       txConfig(*c, c->txTestStepCfg[e.powerStepIndex], e.bandwidth, false,
                                IfOr(in.uplinkIfKhz, c->testCaseNo, c->frequency),
                                IfOr(in.downlinkIfKhz, c->testCaseNo, c->frequency)));
                // A TX start has its own type and width and is not recorded as a measurement.
                // Start, PUSCH, configuration update thus gives three steps but two measurements,
                // and the fetched results must be matched against those two.
                if (!start) {
                    m_txMeasurements.push_back(e);
                }
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX: {
                const auto* c = static_cast<const Fr2ListRxCase*>(e.testcase);
                if (c == nullptr || e.powerStepIndex >= c->rxTestStepCfg.size()) {
                    return fail("an RX entry without its power step");
                }
                const RxTestStepCfg& s = c->rxTestStepCfg[e.powerStepIndex];
                // Sensitivity is received with the tone and its offset, RSSI without; both take
                // the mcs of their own power step.
                const bool sens = e.actionType == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
                rxStep(sens ? kFr2ListSfftRxSens : kFr2ListSfftRxRssi, t.downlinkSyncTime,
                       rxConfig(*c, s, e.bandwidth, s.mcsMode, sens,
                                IfOr(in.downlinkIfKhz, c->testCaseNo, c->frequency)));
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
                if (e.testcase == nullptr) {
                    return fail("a frequency change without its case");
                }
                m_steps.push_back(
                    {kFr2ListFreqChange, t.freqSwitchTime,
                     &m_frequencies.emplace_back(NrFr2ListFrequency{e.testcase->frequency})});
                break;
            // There is no set-up behind this step or the wait below, so a reader must check the
            // step type before following the pointer.
            case DUT_LIST_MODE_ACTION_TYPE_TX_STOP:
                m_steps.push_back({kFr2ListTxStop, t.nsftTxStopTime, nullptr});
                break;
            // Stops and ends become a wait of zero width, which takes no time but keeps steps and
            // entries aligned.
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
            case DUT_LIST_MODE_ACTION_TYPE_END:
                m_steps.push_back({kFr2ListWait, 0.0f, nullptr});
                break;
            default:
                return fail(
                    "QUORCalibrationLibrary::NrFr2CommandGenerator::ConstructInstListParam(): "
                    "Unknow List mode share info type(" +
                    std::to_string(e.actionType) + ")");
        }
    }
    return 0;
}

// Needs only the aim of a sync case, so unlike the step list it accepts one without power steps.
// Losses do not line up with entries by index, because entries of other actions are skipped.
int BuildFr2OtaLosses(const ListModeCommand& command, const TestAction& action,
                      const Fr2InstListInputs& in, CQuorErrorStatus& status,
                      std::vector<NrFr2OtaPortSetting>& losses, std::vector<std::string>* errors) {
    losses.clear();
    const Fr2PortPair pair{action.instPortNo, action.switchPortNo};
    // Throws away the losses already collected, so the caller gets a full set or none.
    const auto missing = [&](const char* what, const char* direction) {
        status.SetError(kToolFlow, ErrorDetailNullPointer(what).c_str());
        if (errors != nullptr) {
            errors->push_back(std::string("QUORCalibrationLibrary::NrFr2CommandGenerator::"
                                          "GenerateInstConfigOTALossCommand(): can't find ") +
                              direction + " sync case for instPortNo(" +
                              std::to_string(action.instPortNo) + "), switchPortNo(" +
                              std::to_string(action.switchPortNo) + ")");
        }
        losses.clear();
        return 1;
    };
    for (const ListModeStepInfo& e : command.listModeStepInfoVec) {
        const Fr2AimTestCfg* aim = nullptr;
        int32_t portType = 0;
        switch (e.actionType) {
            // For a sync entry the head comes from the sync case of the port pair, while band and
            // polarisation below come from the entry. The port type stays 0 for transmission and
            // becomes 1 for reception.
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX: {
                const auto found = in.txSyncCases == nullptr ? decltype(in.txSyncCases->end()){}
                                                             : in.txSyncCases->find(pair);
                if (in.txSyncCases == nullptr || found == in.txSyncCases->end()) {
                    return missing("txTestcase", "tx");
                }
                aim = &found->second.txAimCfg;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_RX: {
                const auto found = in.rxSyncCases == nullptr ? decltype(in.rxSyncCases->end()){}
                                                             : in.rxSyncCases->find(pair);
                if (in.rxSyncCases == nullptr || found == in.rxSyncCases->end()) {
                    return missing("rxTestcase", "rx");
                }
                aim = &found->second.rxAimCfg;
                portType = 1;
                break;
            }
            case DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX:
                aim = &static_cast<const Fr2ListTxCase*>(e.testcase)->txAimCfg;
                break;
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
                aim = &static_cast<const Fr2ListRxCase*>(e.testcase)->rxAimCfg;
                portType = 1;
                break;
            // Frequency changes, configuration updates, TX start and stops add no loss. A command
            // of TX sync, frequency change, PUSCH and end gives two.
            default:
                continue;
        }
        NrFr2OtaPortSetting loss{};
        // A sync entry may have no case of its own; its band is then written as 0.
        loss.rfBand = e.testcase != nullptr ? e.testcase->bandNo : 0;
        loss.headIdx = aim->headIdx;
        loss.polarIdx = static_cast<uint8_t>(e.fr2stepInfo.polar);
        loss.portType = portType;
        losses.push_back(loss);
    }
    return 0;
}

// The number is used directly as index, so the names must stay in the order of the step type
// values. The ten names cover 0 to 9, and 10 or more gives the fallback text.
const char* Fr2InstStepTypeName(uint32_t type) {
    static constexpr const char* kNames[] = {
        "E_INST_LIST_MODE_STEP_TYPE_WAIT",          "E_INST_LIST_MODE_STEP_TYPE_UPLINK_SYNC",
        "E_INST_LIST_MODE_STEP_TYPE_DOWNLINK_SYNC", "E_INST_LIST_MODE_STEP_TYPE_SFFT_TX",
        "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_RSSI",  "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_SENS",
        "E_INST_LIST_MODE_STEP_TYPE_FREQ_CHANGE",   "E_INST_LIST_MODE_STEP_TYPE_SWITCH_PORT",
        "E_INST_LIST_MODE_STEP_TYPE_TX_START",      "E_INST_LIST_MODE_STEP_TYPE_TX_STOP",
    };
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "UNKOWN";
}

}  // namespace QUORCalibrationLibrary
