/*
 * Builds the complete instrument command for one sequencer command. BuildTasInstCommand rejects
 * unusable commands, gets the timed list from BuildTasInstList, and has FillTx or FillRx write the
 * record of each step that carries one. The steps, records and plan are parallel arrays in the
 * returned TasInstCommand, and the steps point into its record arrays. TxOf and RxOf later read a
 * record back by list index, using the plan to know its type.
 */
#include "nsft/tas/tas_list_inst_command.h"

#include <algorithm>
#include <cstring>

#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_requests.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kPlanError = 3000;
constexpr float kDummyPowerDbm = 20.0f;
constexpr uint16_t kLteDummyRbLength = 25;
// The instrument's Tx record names its downlink 600 kHz above the step's (LTE in 100 kHz).
constexpr uint32_t kLteDownlinkOffset = 6;
constexpr uint32_t kNrDownlinkOffsetKhz = 600;
constexpr uint8_t kNrBurstTddMark = 15;
constexpr uint16_t kScs30Khz = 30;

// The cast is unchecked, so this may only be called for a step whose test case is a Tx one. A
// missing test case or a power step index past the end gives null.
const TxTestStepCfg* PowerOf(const ListModeStepInfo& step) {
    const auto* testcase = static_cast<const TxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->txTestStepCfg.size()) {
        return nullptr;
    }
    return &testcase->txTestStepCfg[step.powerStepIndex];
}

// The Rx counterpart, with the same unchecked cast: the step's test case must be an Rx one.
const RxTestStepCfg* RxPowerOf(const ListModeStepInfo& step) {
    const auto* testcase = static_cast<const RxTestcase*>(step.testcase);
    if (testcase == nullptr || step.powerStepIndex >= testcase->rxTestStepCfg.size()) {
        return nullptr;
    }
    return &testcase->rxTestStepCfg[step.powerStepIndex];
}

uint8_t ScsEnum(const TestcaseHead& head) {
    return head.scs == kScs30Khz ? 1 : 0;
}

// Results are in kHz for both RATs. LTE frequencies come in units of 100 kHz, so a downlink of
// 18500 becomes 1850000, or 1850600 when shifted; NR values are already in kHz and the shift adds
// 600 directly.
void Frequencies(bool lte, const ListModeStepInfo& step, uint32_t* ul, uint32_t* dl, bool shifted) {
    const auto down = static_cast<uint32_t>(step.fr1Param.dlFrequency);
    if (lte) {
        *ul = step.fr1Param.ulFrequency * 100;
        *dl = (down + (shifted ? kLteDownlinkOffset : 0)) * 100;
    } else {
        *ul = step.fr1Param.ulFrequency;
        *dl = down + (shifted ? kNrDownlinkOffsetKhz : 0);
    }
}

// false when the step's power step or its target is missing.
bool FillTx(const TasListRatRow& rat, const TasInstCommandContext& context,
            const ListModeStepInfo& step, bool dummy, SfftListTxStepInfo* r) {
    *r = SfftListTxStepInfo{};
    // The dummy branch never calls PowerOf, so this is its only guard against a missing test case.
    if (step.testcase == nullptr) {
        return false;
    }
    const TestcaseHead& head = *step.testcase;
    r->band = head.bandNo;
    r->duplexMode = head.duplexMode;
    Frequencies(rat.lte, step, &r->ulFrequencyKhz, &r->dlFrequencyKhz, true);
    r->bandwidth = rat.lte ? LteTasBandwidthEnum(step.bandwidth) : step.bandwidth;
    r->reserved25[0] = rat.lte ? 0 : ScsEnum(head);
    // On LTE the step's bandwidth serves directly as the resource block limit. On NR the limit
    // comes from the context, and without that callback it is 0, which also forces the block
    // length to 0.
    const uint16_t maxRbs =
        rat.lte ? step.bandwidth : (context.maxRbCount ? context.maxRbCount(step) : 0);
    if (dummy) {
        if (context.pathBand) {
            r->band = context.pathBand(step.fr1Param.route);
        }
        // Must follow the band assignment above, since the duplex mode is looked up for the
        // trigger path's band and not for the case's band.
        r->duplexMode = context.duplexOfBand ? context.duplexOfBand(r->band) : head.duplexMode;
        r->txPowerDbm = kDummyPowerDbm;
        r->mcsMode = rat.lte ? 0 : 1;
        r->rbLength = rat.lte ? kLteDummyRbLength : maxRbs;
    } else {
        const TxTestStepCfg* power = PowerOf(step);
        if (power == nullptr) {
            return false;
        }
        const std::optional<double> dbm =
            context.targetDbm ? context.targetDbm(step, *power) : std::nullopt;
        // No callback and no target are treated alike: the record cannot be filled, and the whole
        // command is given up.
        if (!dbm) {
            return false;
        }
        const bool checks[8] = {power->txPowerCheck, power->evmCheck,     power->aclrCheck,
                                power->semCheck,     power->obwCheck,     power->flatnessCheck,
                                power->gainErrCheck, power->phaseErrCheck};
        for (size_t k = 0; k < 8; ++k) {
            r->checks[k] = checks[k] ? 1 : 0;
        }
        // On NR the power check is switched on whatever the test step asks for.
        if (!rat.lte) {
            r->checks[0] = 1;
        }
        r->txPowerDbm = static_cast<float>(*dbm);
        r->mcsMode = power->mcsMode;
        r->rbOffset = power->rbOffset;
        // Clips the allocation to the channel: 100 blocks asked for with a limit of 50 become 50.
        // The offset is passed on unchanged.
        r->rbLength = std::min<uint16_t>(power->rbLength, maxRbs);
    }
    if (!rat.lte) {
        // From the case's duplex mode; a dummy whose trigger path lies on a TDD band works it
        // out again from that band.
        const bool tdd = head.duplexMode == 0 || (dummy && r->duplexMode == 0);
        r->reserved38[0] = tdd && context.burstMode ? kNrBurstTddMark : 1;
    }
    r->txCarkit = static_cast<int8_t>(step.fr1Param.txCarkit);
    r->rxmCarkit = static_cast<int8_t>(step.fr1Param.rxmCarkit);
    r->rxdCarkit = static_cast<int8_t>(step.fr1Param.rxdCarkit);
    return true;
}

bool FillRx(const TasListRatRow& rat, const ListModeStepInfo& step, SfftListRxStepInfo* r) {
    *r = SfftListRxStepInfo{};
    const RxTestStepCfg* power = RxPowerOf(step);
    // A null result also covers a missing test case, so the dereference below needs no check of
    // its own.
    if (power == nullptr) {
        return false;
    }
    const TestcaseHead& head = *step.testcase;
    r->band = head.bandNo;
    r->duplexMode = head.duplexMode;
    // Unlike the Tx record, the Rx record names the step's own downlink, without the 600 kHz
    // shift.
    Frequencies(rat.lte, step, &r->ulFrequencyKhz, &r->dlFrequencyKhz, false);
    r->bandwidth = rat.lte ? LteTasBandwidthEnum(step.bandwidth) : step.bandwidth;
    r->scs = rat.lte ? 0 : ScsEnum(head);
    r->rxPowerDbm = power->dlPower;
    const uint8_t mask = step.fr1Param.antennaMask;
    r->txCarkit = static_cast<int8_t>(step.fr1Param.txCarkit);
    // A path the mask leaves out gets 255, which becomes -1 in the signed field. Mask 1 keeps the
    // main car kit and sets diversity to -1.
    r->rxmCarkit = static_cast<int8_t>((mask & 1u) != 0 ? step.fr1Param.rxmCarkit : 255);
    r->rxdCarkit = static_cast<int8_t>((mask & 2u) != 0 ? step.fr1Param.rxdCarkit : 255);
    return true;
}

}  // namespace

// Gives null for an index past the end, for a step without a Tx record, and for every index of a
// failed command. The bound is taken from m_steps because a failure clears that array but not
// m_plan.
const SfftListTxStepInfo* TasInstCommand::TxOf(size_t step) const {
    return step < m_steps.size() ? static_cast<const SfftListTxStepInfo*>(
                                       m_plan[step].record == TasInstRecord::kTx ||
                                               m_plan[step].record == TasInstRecord::kTxDummy
                                           ? m_steps[step].stepInfo
                                           : nullptr)
                                 : nullptr;
}

const SfftListRxStepInfo* TasInstCommand::RxOf(size_t step) const {
    return step < m_steps.size() && m_plan[step].record == TasInstRecord::kRx
               ? static_cast<const SfftListRxStepInfo*>(m_steps[step].stepInfo)
               : nullptr;
}

// Never returns null; a failure shows in error and errorText, which the caller must look at before
// using the command. The otfc argument only sets the command's enable flag, while the offset
// widths follow timing.otfc, so the two have to agree.
std::unique_ptr<TasInstCommand> BuildTasInstCommand(const TasListRatRow& rat,
                                                    const TasListTiming& timing,
                                                    const TasInstCommandContext& context,
                                                    const ListModeCommand& command, bool otfc) {
    auto out = std::make_unique<TasInstCommand>();
    const auto& steps = command.listModeStepInfoVec;
    // Empties the command so that a half-filled list cannot be run. It moves the result out, so
    // each use must return at once.
    auto fail = [&out](const char* text) {
        out->error = kPlanError;
        out->errorText = text;
        out->m_steps.clear();
        out->m_command.stepCount = 0;
        out->m_command.stepCmd = nullptr;
        return std::move(out);
    };
    if (steps.empty()) {
        return fail("Plan arrangement error");
    }
    if (steps.front().actionType == DUT_LIST_MODE_ACTION_TYPE_TEST_STOP) {
        return fail(
            "[GenerateInstCommand] Fail to generate instrument command, invalid stop at "
            "first step");
    }
    out->m_plan = BuildTasInstList(rat, timing, context.dlSyncPowerDbm, command);
    // The count comes from the plan, which can be shorter than the command. Index k is therefore
    // the list step, and the sequencer step is reached only through plan.recordEntry.
    const size_t count = out->m_plan.size();
    // Reserved once: the list steps keep the addresses of their records.
    out->m_steps.assign(count, SfftListStepCmd{});
    out->m_tx.assign(count, SfftListTxStepInfo{});
    out->m_rx.assign(count, SfftListRxStepInfo{});
    for (size_t k = 0; k < count; ++k) {
        const TasInstListStep& plan = out->m_plan[k];
        SfftListStepCmd& cmd = out->m_steps[k];
        cmd.stepType = plan.stepType;
        cmd.stepWidthMs = plan.widthMs;
        if (plan.record == TasInstRecord::kTx || plan.record == TasInstRecord::kTxDummy) {
            const ListModeStepInfo& source = steps[plan.recordEntry];
            // A record source that is itself a frequency change means BuildTasInstList found no
            // step two places on to tune to.
            if (plan.stepType == kTasInstFreqChange &&
                source.actionType == DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ) {
                return fail(
                    "[GenerateInstCommand] Fail to generate instrument command, change "
                    "frequency with no next Tx sync step");
            }
            SfftListTxStepInfo& r = out->m_tx[k];
            if (!FillTx(rat, context, source, plan.record == TasInstRecord::kTxDummy, &r)) {
                return fail("[GenerateInstCommand] Fail to generate instrument command Tx Step.");
            }
            r.dlSyncPowerDbm = plan.dlSyncPowerDbm;
            r.offsetWidthMs = plan.stepType == kTasInstFreqChange ? 0 : plan.offsetWidthMs;
            cmd.stepInfo = &r;
        } else if (plan.record == TasInstRecord::kRx) {
            if (!FillRx(rat, steps[plan.recordEntry], &out->m_rx[k])) {
                return fail("[GenerateInstCommand] Fail to generate instrument command Rx Step.");
            }
            cmd.stepInfo = &out->m_rx[k];
        }
    }
    out->m_command.isEnableOtfc = otfc ? 1 : 0;
    out->m_command.stepCount = static_cast<uint32_t>(count);
    // The command points into m_steps, whose entries point into m_tx and m_rx. The object must
    // stay alive, and its arrays must not be resized, while the instrument uses the command.
    out->m_command.stepCmd = out->m_steps.data();
    return out;
}

}  // namespace QUORCalibrationLibrary
