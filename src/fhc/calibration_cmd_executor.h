#pragma once
// CCalibrationCmdExecutor: runs one fast-hopping round against the instrument and the DUT: a
// generation-6 round on the instrument's band form or its step form, a multi-coupler round on
// the step form, or a generation-7 round. Per antenna iteration (two when the diversity path is
// measured on its own and the
// round has Rx carkits) it connects the instrument's ports to the round's carkits and applies
// the cable losses, configures the instrument's step form, has the DUT run its request, fetches
// the instrument's results and checks that the DUT's confirm answers the request; a second
// iteration's diversity reports are merged into the first confirm. The confirm and the results
// are left with the caller. Every failure fills the caller's status and throws a copy of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fhc/fhc_round_context.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "platform/instrument_fhc_records.h"
#include "platform/instrument_fhc_v7_records.h"
#include "platform/instrument_port_records.h"
#include "platform/quor_core_mmrf_fhc_v8_records.h"
#include "platform/quor_core_mmrf_fhc_v9_confirm_records.h"
#include "platform/quor_core_mmrf_fhc_v9_request_records.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

class CStepTimer;

class CCalibrationCmdExecutor {
  public:
    // ratIdx 0 LTE, 1 NR; the ports and losses are those of that RAT. `status` is the
    // owner's, filled by every failure (the port handler's too).
    CCalibrationCmdExecutor(IItemHandle& handle, uint32_t handleId, uint32_t ratIdx,
                            CQuorErrorStatus* status);
    virtual ~CCalibrationCmdExecutor();
    CCalibrationCmdExecutor(const CCalibrationCmdExecutor&) = delete;
    CCalibrationCmdExecutor& operator=(const CCalibrationCmdExecutor&) = delete;

    // The band-form round: the instrument was given the losses with the ports; `result` gets
    // the first iteration's measured powers.
    void StartExecution(const FhcRoundContext& context, const MmrfFhcV8StartRequest& request,
                        const FhcBandFormInstruction& instruction, MmrfFhcV8StartConfirm* confirm,
                        FhcBandFormResult* result);
    // The step-form round: `instruction` points at the round's steps (narrowed in place to
    // one Rx port per iteration in switch-port mode with a separate diversity iteration);
    // `results` gets one item per step.
    void StartExecution(const FhcRoundContext& context, const MmrfFhcV8StartRequest& request,
                        FhcInstruction* instruction, MmrfFhcV8StartConfirm* confirm,
                        std::vector<FhcResultItem>* results);

    // The multi-coupler round: one iteration on the Tx carkit with the averaged loss, the
    // confirm passed on unchecked.
    void StartExecution(const FhcRoundContext& context, const MmrfFhcMultiCplRequest& request,
                        const FhcInstruction& instruction, MmrfFhcMultiCplConfirm* confirm,
                        std::vector<FhcResultItem>* results);

    // Ports and losses of one antenna iteration (0 main, 1 diversity).
    void SwitchPortAndConfigLoss(const FhcRoundContext& context, uint32_t antIterIdx, uint16_t band,
                                 bool configureLosses);
    // One loss averaged over all carkits of the round per direction.
    void ConfigAllCarkitAveLoss(const FhcRoundContext& context, uint16_t band);
    // The carkits of a list that are not 254, at most 16.
    void GetValidCarkitIndex(const std::vector<uint8_t>& carkits, CarkitList* list);
    // The instrument's Rx port of each carkit of the list.
    void GetValidInstrumentRfPort(uint16_t band, const CarkitList& carkits, RfPortList* ports);
    // Narrows every Rx step to the port of the antenna iteration.
    void SeparatePortV8(uint32_t antIterIdx, FhcInstruction* instruction);

    // The generation-7 round: the ports and losses as a command shared by the DUTs on the
    // instrument; a normal round runs the step form against the phone's packed request and
    // fetches one result per step; in Rx-trigger mode the instrument's broadcast is configured
    // and started as shared commands around arming the phone and fetching its report.
    void StartExecution(const FhcRoundContext& context, const MmrfFhcV9StartRequest& request,
                        FhcInstruction* instruction, MmrfFhcV9StartConfirm* confirm,
                        std::vector<FhcResultItem>* results);

  private:
    // What one antenna iteration (0 main, 1 diversity) does besides the phone's run: connect
    // the ports and apply the losses, configure the instrument, fetch its results.
    struct IterationSteps {
        std::function<void(uint32_t)> connect;
        std::function<void()> configure;
        std::function<void(uint32_t)> fetch;
    };
    // The antenna iterations of a round and the merge of their confirms into `confirm`.
    void RunIterations(const FhcRoundContext& context, uint16_t band,
                       const MmrfFhcV8StartRequest& request, MmrfFhcV8StartConfirm* confirm,
                       const IterationSteps& steps);
    // One Tx carkit (any with `anyTxCarkits`) and no or two Rx carkits.
    void CheckRoundCarkits(const FhcRoundContext& context, bool anyTxCarkits);
    // Two antenna iterations when the diversity path of a round with Rx carkits is its own.
    static uint32_t IterationCount(const FhcRoundContext& context);
    // The instrument configured, the DUT's command and the fetch, each timed; a DUT or fetch
    // failure carries the round's band and carkits.
    void RunMeasuredSteps(const FhcRoundContext& context, uint16_t band, CStepTimer* timer,
                          const std::function<void()>& configure,
                          const std::function<void()>& dutCommand,
                          const std::function<void()>& fetch);
    void ConfigInstrumentV7(const FhcBandFormInstruction& instruction);
    void FetchInstrumentV7(const FhcBandFormInstruction& instruction, FhcBandFormResult* result);
    // The instrument's fetch: its own error passes on with the log naming it, anything else
    // fails 5002.
    void Fetch(const char* method, const char* failedLine, const std::function<void()>& call);
    void ConfigInstrumentV8(const FhcInstruction& instruction);
    void SendDutFhcCmd(const MmrfFhcV8StartRequest& request, MmrfFhcV8StartConfirm* confirm);
    void SendDutMultiCplFhcCmd(const MmrfFhcMultiCplRequest& request,
                               MmrfFhcMultiCplConfirm* confirm);
    // The lines one phone FHC command is logged with.
    struct DutCommandLines {
        const char* title;
        const char* start;
        const char* failed;
        const char* end;
    };
    // A phone FHC command with the CFG time-out, logged with its lines.
    void SendDutCommand(
        const DutCommandLines& lines,
        const std::function<void(const CheckedCalls&, unsigned int timeoutMs)>& call);
    void FetchInstrumentV8(const FhcInstruction& instruction, std::vector<FhcResultItem>* results);
    // Per carkit in carkit mode, else per band, for a direction (0 Tx, 1 Rx).
    void ConfigLossOfCarkit(uint16_t band, int8_t carkit, uint8_t direction);
    // A DUT command (4001) or fetch (5002) failure carries the round's band and carkits.
    void AddRoundDetail(CQuorErrorStatus& failure, const FhcRoundContext& context, uint16_t band);
    [[noreturn]] void Raise(int32_t code, const std::string& detail);

    // The round's entry line and carkit counts (the Tx count free with `anyTxCarkits`); the
    // results sized to the steps; the number of antenna iterations.
    uint32_t BeginRound(const FhcRoundContext& context, const FhcInstruction& instruction,
                        bool anyTxCarkits, std::vector<FhcResultItem>* results);
    // The ports and losses of antenna iteration i (1 first).
    void SetIterationPorts(const FhcRoundContext& context, uint32_t i, uint16_t band,
                           FhcInstruction* instruction);
    // The step form configured, the DUT's command and the fetch, each timed; a DUT or fetch
    // failure carries the round's band and carkits.
    void RunMeasuredIteration(const FhcRoundContext& context, uint16_t band, CStepTimer* timer,
                              FhcInstruction* instruction, std::vector<FhcResultItem>* results,
                              const std::function<void()>& dutCommand);

    // Generation 7.
    int32_t DutCommandTimeout();
    unsigned int SyncRatCode() const;
    void PhaseMark();
    // A step every DUT sharing the instrument meets and one of them performs, timed.
    void RunShared(const char* step, CStepTimer* timer, const std::function<void()>& command);
    void RunRxTriggerIteration(const FhcRoundContext& context, const MmrfFhcV9StartRequest& request,
                               const FhcInstruction& instruction, uint16_t band, CStepTimer* timer,
                               MmrfFhcV9StartConfirm* confirm);
    void SendDutFhcCmdV9(const MmrfFhcV9StartRequest& request, MmrfFhcV9StartConfirm* confirm);
    // The phone's answers sorted into the confirm; a type it cannot sort fails 3000 (`method`).
    void SaveAnswers(const MmrfFhcV9ConfirmHeader& header, const std::vector<uint8_t>& answers,
                     const MmrfFhcV9StartRequest& request, MmrfFhcV9StartConfirm* confirm,
                     const char* method);
    void SendRxTriggerDutFhcCmdV9r(const FhcRoundContext& context,
                                   const MmrfFhcV9StartRequest& request,
                                   MmrfFhcRxTriggerConfirm* armed);
    void GetRxTriggerDutFhcReportV9r(uint8_t parameter, const MmrfFhcV9StartRequest& request,
                                     MmrfFhcV9StartConfirm* confirm);
    void ConfigInstrumentV9r(const FhcInstruction& instruction);
    void StartInstrumentV9r();

    IItemHandle& m_handle;
    uint32_t m_handleId;
    uint32_t m_ratIdx;
    CQuorErrorStatus* m_pStatus;
    std::unique_ptr<CRfPortHandleClass> m_pRfPortHandle;
};

}  // namespace QUORCalibrationLibrary
