/*
 * Turns the steps of one list mode command into the entries sent to the phone, and notes which of
 * those steps will be answered by a confirm. BuildFr2ListRequest feeds the steps in order to
 * RequestBuilder::Add, which picks the entry type and has a filler write the matching record into
 * the entry's info bytes. Sync steps take their settings from a sync case found by the action's
 * port pair, the others from the test case of the step. Building is all or nothing: the first step
 * that cannot be filled clears the request and leaves the reason in the status.
 */
#include "nsft/nr_fr2/nr_fr2_list_request.h"

#include <cmath>
#include <cstring>

#include "foundation/status/error_detail.h"
#include "items/base/nr/nr_utility_class.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"
#include "platform/quor_core_nr_fr2_records.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kToolFlow = 3000;
constexpr char kPlanError[] = "Plan arrangement error";
constexpr int32_t kSyncToneOffset = 1000;
constexpr int32_t kRxToneOffsetKhz = 9600;

// Converts dB to 1/256 dB steps, cutting towards zero: 1.5 gives 384, 0.3 gives 76 and -0.3 gives
// -76. The value has to lie from -128 to just under 128 dB to fit 16 bits.
int16_t Backoff256(float db) {
    return static_cast<int16_t>(std::trunc(static_cast<double>(db) * 256.0));
}

// Holds references to the inputs and the status, so both must outlive the builder;
// BuildFr2ListRequest keeps it only for the length of one call.
class RequestBuilder {
  public:
    RequestBuilder(const TestAction& action, const Fr2ListRequestInputs& inputs,
                   CQuorErrorStatus& status, std::vector<std::string>* errors)
        : m_pair{action.instPortNo, action.switchPortNo},
          m_in(inputs),
          m_status(status),
          m_errors(errors) {}

    // Appends at most one entry per step, and only after its filler has succeeded. For SYNC_TX,
    // PUSCH_TX, CHANGE_FREQ, TX_STOP, END the result is four entries, of which the first two are
    // reporting. The reporting list keeps step order, which CheckDutListModeStartConfirm relies on
    // when it matches confirms by index.
    bool Add(const ListModeStepInfo& info, Fr2ListRequest& request) {
        Fr2SfftListEntry entry{};
        bool reporting = true;
        switch (info.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
                // Sync and measured uplink steps share one entry type; the mode field set in Pusch
                // tells them apart.
                entry.type = kFr2SfftPuschTx;
                if (!FillSfftSyncTxReq(info, entry)) {
                    return false;
                }
                break;
            case DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX:
                entry.type = kFr2SfftPuschTx;
                if (!FillSfftPuschTxReq(info, entry)) {
                    return false;
                }
                break;
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_RX:
                entry.type = kFr2SfftMixRx;
                if (!FillSfftSyncRxReq(info, entry)) {
                    return false;
                }
                break;
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
            case DUT_LIST_MODE_ACTION_TYPE_SEN_RX:
                entry.type = kFr2SfftMixRx;
                if (!FillSfftRxReq(info, entry)) {
                    return false;
                }
                break;
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
                entry.type = kFr2SfftTxCfgUpdate;
                // This entry gets no place in the reporting list, because
                // CheckDutListModeStartConfirm would reject its kind with 3000.
                reporting = false;
                if (!FillSfftTxCfgUpdateReq(info, entry)) {
                    return false;
                }
                break;
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
                // This entry and the end entry carry no record; their info bytes stay as
                // value-initialised above.
                entry.type = kFr2SfftFreqChange;
                reporting = false;
                break;
            case DUT_LIST_MODE_ACTION_TYPE_END:
                entry.type = kFr2SfftEnd;
                reporting = false;
                break;
            case DUT_LIST_MODE_ACTION_TYPE_TX_START:
            case DUT_LIST_MODE_ACTION_TYPE_TX_STOP:
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
                // These steps succeed without producing an entry, so they are not counted in the
                // header's stepCount.
                return true;
            default:
                Error("Unkown step action type(" + std::to_string(info.actionType) + ").");
                return Plan();
        }
        request.entries.push_back(entry);
        if (reporting) {
            request.reporting.push_back(info);
        }
        return true;
    }

  private:
    bool FillSfftPuschTxReq(const ListModeStepInfo& info, Fr2SfftListEntry& entry) {
        return Pusch(info, false, entry);
    }
    // The command's uplink sync, from the TX sync case of its ports.
    bool FillSfftSyncTxReq(const ListModeStepInfo& info, Fr2SfftListEntry& entry) {
        return Pusch(info, true, entry);
    }
    bool FillSfftRxReq(const ListModeStepInfo& info, Fr2SfftListEntry& entry) {
        return MixRx(info, false, entry);
    }
    // The command's downlink sync, from the RX sync case of its ports.
    bool FillSfftSyncRxReq(const ListModeStepInfo& info, Fr2SfftListEntry& entry) {
        return MixRx(info, true, entry);
    }

    // Fills the uplink record for both kinds of step. A sync step uses step 0 of the sync case in
    // place of the entry's own case and power step, but still takes the polarisation and bandwidth
    // from the entry.
    bool Pusch(const ListModeStepInfo& info, bool sync, Fr2SfftListEntry& entry) {
        // The cast is unchecked, so a PUSCH step must carry an Fr2ListTxCase. A null test case
        // stays null through the cast and is caught below.
        const Fr2ListTxCase* c =
            sync ? Sync(m_in.txSyncCases) : static_cast<const Fr2ListTxCase*>(info.testcase);
        const size_t stepIndex = sync ? 0 : info.powerStepIndex;
        if (c == nullptr || stepIndex >= c->txTestStepCfg.size()) {
            return Plan();
        }
        const TxTestStepCfg& s = c->txTestStepCfg[stepIndex];
        QUOR_NR_FR2_PUSCH_TX_REQ r{};
        r.one0 = 1;
        r.mode = sync ? kFr2SfftSignalSync : kFr2SfftSignalMeasured;
        r.headIdx = c->txAimCfg.headIdx;
        r.bankIdx = c->txAimCfg.bankIdx;
        r.one12 = 1;
        // Only the beam of the entry's polarisation is sent, cut to its low byte: index 300 would
        // go out as 44. For a polarisation other than 0 or 1 the field stays 0.
        if (info.fr2stepInfo.polar == 0) {
            r.txBeamIdx = static_cast<uint8_t>(c->txAimCfg.awvV_Idx & 0xFF);
        } else if (info.fr2stepInfo.polar == 1) {
            r.txBeamIdx = static_cast<uint8_t>(c->txAimCfg.awvH_Idx & 0xFF);
        }
        r.one36 = 1;
        r.toneValue = sync ? kSyncToneOffset : 0;
        r.one44 = 1;
        r.slotConfig = sync ? 1 : c->slotConfig;
        r.bandNo = c->bandNo;
        r.backoffV256 = Backoff256(s.backoffPowerPolarV);
        r.backoffH256 = Backoff256(s.backoffPowerPolarH);
        // Has to be set before the resource block length and the bandwidth below, since both
        // lookups take r.scs as input.
        r.scs = CNrUtilityClass::ConvertScsToFr2EnumValue(m_in.handleId, c->scs);
        // Sync starts at block 0 and takes the largest block count for the spacing and bandwidth;
        // a measured step uses its configured allocation.
        r.rbOffset = sync ? 0 : static_cast<uint16_t>(s.rbOffset);
        r.rbLength = sync ? static_cast<uint16_t>(CNrUtilityClass::GetFr2MaxRbByScsEnumAndBwMhz(
                                m_in.handleId, r.scs, info.bandwidth))
                          : s.rbLength;
        r.mcsMode = sync ? 1 : s.mcsMode;
        r.ulFrequencyKhz = c->frequency;
        CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz(m_in.handleId, &r.bandwidth, r.scs,
                                                         info.bandwidth);
        r.zero80 = 1;  // the cell identity
        // The info bytes are a raw area whose layout follows from entry.type, so the record copied
        // here has to match the type chosen in Add.
        std::memcpy(entry.info, &r, sizeof r);
        return true;
    }

    // Fills the downlink record for sync, RSSI and sensitivity steps. Sync again means step 0 of
    // the port pair's sync case, with the bandwidth still taken from the entry.
    bool MixRx(const ListModeStepInfo& info, bool sync, Fr2SfftListEntry& entry) {
        const Fr2ListRxCase* c =
            sync ? Sync(m_in.rxSyncCases) : static_cast<const Fr2ListRxCase*>(info.testcase);
        const size_t stepIndex = sync ? 0 : info.powerStepIndex;
        if (c == nullptr || stepIndex >= c->rxTestStepCfg.size()) {
            return Plan();
        }
        const RxTestStepCfg& s = c->rxTestStepCfg[stepIndex];
        // Used only in the error line, so that it names the filler through which this shared
        // routine was entered.
        const char* filler = sync ? "FillSfftSyncRxReq" : "FillSfftRxReq";
        QUOR_NR_FR2_MIX_RX_REQ r{};
        // Only an RSSI step gets its own value; sync and sensitivity steps share the other one.
        r.one0 = info.actionType == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ? kFr2SfftRxRssi
                                                                      : kFr2SfftRxSyncOrSensitivity;
        r.toneOffsetKhz = kRxToneOffsetKhz;
        // Power in 1/32 dB steps, cut towards zero: -70.5 becomes -2256, and -70.01 becomes -2240.
        r.dlPower32 = static_cast<int16_t>(std::trunc(static_cast<double>(s.dlPower) * 32.0));
        r.headIdx = c->rxAimCfg.headIdx;
        r.bankIdx = c->rxAimCfg.bankIdx;
        r.one320 = 1;
        r.one13 = 1;
        // Training is not run in a list: the configured phases are sent, unless the case asks
        // for training, which fails below.
        const bool copyPhases = sync || c->enableRxAwvTrain == 0;
        // One row per polarisation, so that V and H go through the same loop. The mask and phase
        // pointers lead into r, so writing through them fills the record directly.
        const struct {
            uint8_t enabled;
            uint16_t index;
            const char* name;
            const char* detail;
            uint16_t* mask;
            uint8_t* phases;
        } sides[2] = {
            {c->rxAimCfg.enablePolarV, c->rxAimCfg.awvV_Idx, "awvV_Idx", "verAwvSettingPtr",
             &r.awvMaskV, r.awvV},
            {c->rxAimCfg.enablePolarH, c->rxAimCfg.awvH_Idx, "awvH_Idx", "horAwvSettingPtr",
             &r.awvMaskH, r.awvH},
        };
        for (const auto& side : sides) {
            // A disabled side is not looked up, and its mask and phases stay zero in the record.
            if (side.enabled == 0) {
                continue;
            }
            // A null table is treated like an index that is not found, so both end in the same
            // error.
            const Fr2AwvSetting* awv =
                m_in.awvs == nullptr
                    ? nullptr
                    : CNrFr2NsftDelegatorClass::FindAwvByIndex(*m_in.awvs, side.index);
            if (awv == nullptr) {
                Error("RX testcase(" + std::to_string(c->testCaseNo) + ") " + side.name + "(" +
                      std::to_string(side.index) + ") find failed");
                // The status is set before the next line reads its text, so the logged line
                // describes this error.
                m_status.SetError(kToolFlow, ErrorDetailNullPointer(side.detail).c_str());
                Error(std::string("QUORCalibrationLibrary::NrFr2CommandGenerator::") + filler +
                      "() " + m_status.GetStatusText());
                return false;
            }
            *side.mask = awv->antMask;
            // The mask is written in either case; only the phases depend on the training setting.
            if (copyPhases) {
                std::memcpy(side.phases, awv->awvPhaseShift, sizeof awv->awvPhaseShift);
            }
        }
        // Tested after the lookup, so when a case both asks for training and has an unknown index,
        // the index error is the one reported. A sync case is exempt, and its enableRxAwvTrain
        // value has no effect.
        if (!sync && c->enableRxAwvTrain != 0) {
            Error("RX testcase(" + std::to_string(c->testCaseNo) +
                  ") : not support Rx Training for list mode.");
            return Plan();
        }
        r.bandNo = c->bandNo;
        r.mcsMode = s.mcsMode;
        r.scs = CNrUtilityClass::ConvertScsToFr2EnumValue(m_in.handleId, c->scs);
        r.dlFrequencyKhz = c->frequency;
        CNrUtilityClass::GetFr2RbBwEnumByScsEnumAndBwMhz(m_in.handleId, &r.bandwidth, r.scs,
                                                         info.bandwidth);
        r.measurementCount = m_in.rxMeasurementCount;
        std::memcpy(entry.info, &r, sizeof r);
        return true;
    }

    // Sends the settings of the entry's own case and power step, with no sync form. Slot
    // configuration, backoffs, block range and mcsMode come from the same fields as for a measured
    // PUSCH step, so a change to their scaling in Pusch has to be repeated here.
    bool FillSfftTxCfgUpdateReq(const ListModeStepInfo& info, Fr2SfftListEntry& entry) {
        const auto* c = static_cast<const Fr2ListTxCase*>(info.testcase);
        if (c == nullptr || info.powerStepIndex >= c->txTestStepCfg.size()) {
            return Plan();
        }
        const TxTestStepCfg& s = c->txTestStepCfg[info.powerStepIndex];
        Fr2SfftTxCfgUpdate u{};
        u.tddSlotConfig = c->slotConfig;
        // Index 0 is the V polarisation and index 1 the H polarisation.
        u.backoff256[0] = Backoff256(s.backoffPowerPolarV);
        u.backoff256[1] = Backoff256(s.backoffPowerPolarH);
        u.vrbStart = static_cast<uint16_t>(s.rbOffset);
        u.vrbLength = s.rbLength;
        u.mcsMode = s.mcsMode;
        u.scs =
            static_cast<int32_t>(CNrUtilityClass::ConvertScsToFr2EnumValue(m_in.handleId, c->scs));
        std::memcpy(entry.info, &u, sizeof u);
        return true;
    }

    // Returns null both without a table and for a port pair that has no sync case; the callers
    // turn either into the plan error. The pointer leads into the caller's map, which must stay
    // unchanged while it is used.
    template <class Case>
    const Case* Sync(const std::map<Fr2PortPair, Case>* cases) const {
        if (cases == nullptr) {
            return nullptr;
        }
        const auto found = cases->find(m_pair);
        return found == cases->end() ? nullptr : &found->second;
    }
    // Returns false so that a filler can set the status and leave in one statement. It logs
    // nothing itself; callers with more to say call Error first.
    bool Plan() {
        m_status.SetError(kToolFlow, kPlanError);
        return false;
    }
    void Error(const std::string& line) {
        if (m_errors != nullptr) {
            m_errors->push_back(line);
        }
    }

    Fr2PortPair m_pair;
    const Fr2ListRequestInputs& m_in;
    CQuorErrorStatus& m_status;
    std::vector<std::string>* m_errors;
};

}  // namespace

// The request is emptied at the start and again on failure, so a caller sees either the whole list
// or nothing. Lines already added to errors remain. A command without steps succeeds with a
// stepCount of 0.
int BuildFr2ListRequest(const ListModeCommand& command, const TestAction& action,
                        const Fr2ListRequestInputs& inputs, CQuorErrorStatus& status,
                        Fr2ListRequest& request, std::vector<std::string>* errors) {
    request = Fr2ListRequest{};
    RequestBuilder builder(action, inputs, status, errors);
    for (const ListModeStepInfo& info : command.listModeStepInfoVec) {
        if (!builder.Add(info, request)) {
            request = Fr2ListRequest{};
            return 1;
        }
    }
    // Counts the entries and not the command's steps, since start and stop steps produce none.
    request.header.stepCount = static_cast<int32_t>(request.entries.size());
    return 0;
}

Fr2SfftListTiming MakeFr2ListTiming(const ListModeTimingInfo& timing) {
    // The loader keeps these within 0 to 65,535 ms; a value outside reads as 0 or the top.
    const auto whole = [](float ms) {
        // Clamps to the 16-bit range, so 70000 ms is sent as 65535 and a negative time as 0.
        return static_cast<uint32_t>(WholeMillisecondsWithin16Bits(static_cast<double>(ms)));
    };
    // The values are matched by position, so the frequency switch time has to stay ahead of the TX
    // step width, as in the struct.
    return {whole(timing.freqSwitchTime), whole(timing.txStepWidth)};
}

}  // namespace QUORCalibrationLibrary
