/*
 * Runs a plan's stages one after another between a single preset and a single stop of the
 * instrument. Within a stage, the filled command records go to the instrument first and then to
 * the phone. The phone's return code is kept in a local until the instrument's results have been
 * fetched. Both result records live only for that stage, so whatever must outlast it has to pass
 * through the save calls. An exception from any stage ends the loop and leaves the times already
 * appended in place.
 */
#include "nsft/nr/nr_list_v7_execution.h"

#include <memory>

#include "foundation/status/error_detail.h"
#include "nsft/nr/nr_list_v7_print.h"

namespace QUORCalibrationLibrary {

namespace {

// 24 * 60 * 60 * 1000, the point at which the millisecond clock starts again from 0.
constexpr uint32_t kDayMs = 86400000;

// Timing starts at construction, so where a Span is declared decides what it measures. The log
// line written right after the declaration is therefore counted too.
class Span {
  public:
    explicit Span(INrListStageCalls& calls) : m_calls(calls), m_start(calls.NowMs()) {}
    uint32_t Ms() { return NrListElapsedMs(m_start, m_calls.NowMs()); }

  private:
    INrListStageCalls& m_calls;
    uint32_t m_start;
};

// Logged twice for one failure: when the phone returns, and again just before the throw, so that
// the cause also stands next to the end of the run.
std::string DutFailureLine(INrListStageCalls& calls, int stage, QUOR_RESULT result) {
    return NrListFormat("Stage(%d) : QUOR_NRf_Start_TrxNsftV7_r fail quorResult = %d : %s", stage,
                        static_cast<int>(result), calls.DutErrorText(result).c_str());
}

void RunStage(const NrListPlanStage& stage, int index, INrListStageCalls& calls,
              std::vector<NrListModeStageTime>& times) {
    calls.Line(false, NrListFormat("CNrNsftV7ListModeClass::ExecuteStage() stage(%d)", index));
    // Tested before any record is allocated or the ports are touched, so an empty stage sends
    // nothing.
    if (stage.steps.empty()) {
        calls.Line(true, NrListFormat("Stage(%d) : Stage has no step", index));
        throw CQuorErrorStatus(3000, "Plan arrangement error");
    }
    // Zero-filled per stage and freed when it ends, also on a failure.
    auto dut = std::make_unique<NrTrxNsftV7DutCommand>();
    auto instrument = std::make_unique<NrNsftTrxConfig>();
    auto dutResult = std::make_unique<NrTrxNsftV7DutResult>();
    auto instResult = std::make_unique<NrListModeInstResult>();

    calls.Line(false, NrListFormat("Stage(%d) : Fill DUT command", index));
    calls.Line(false, NrListFormat("Stage(%d) : Fill instrument command", index));
    calls.FillCommands(stage, *dut, *instrument);

    NrListModeStageTime time;
    Span ports(calls);
    calls.Line(false, NrListFormat("Stage(%d) : Switch ports and config cableloss", index));
    calls.SwitchPorts(stage);
    time.instPortConfigTimeMs = ports.Ms();
    calls.Line(false, NrListFormat("[Time] Switch ports and config cableloss: %d ms",
                                   static_cast<int>(time.instPortConfigTimeMs)));

    Span command(calls);
    calls.Line(false, NrListFormat("Stage(%d) : Send instrument command", index));
    calls.Initiate(*instrument);
    time.instCmdTimeMs = command.Ms();
    calls.Line(false, NrListFormat("[Time] Send instrument command: %d ms",
                                   static_cast<int>(time.instCmdTimeMs)));

    Span phone(calls);
    calls.Line(false, NrListFormat("Stage(%d) : Send DUT command and fetch DUT result", index));
    // The timeout grows with the band slots because one call runs the whole stage: 3 slots allow 3
    // * 50000 = 150000 ms.
    const QUOR_RESULT result =
        calls.StartDut(*dut, stage.bandCount * kNrListDutTimeoutPerBandMs, *dutResult);
    // Only logged here, and the code is tested again after the fetch. If the fetch itself throws,
    // that exception is the one passed on and the 4006 below is never reached.
    if (result != 0) {
        calls.Line(true, DutFailureLine(calls, index, result));
        calls.Line(true,
                   "Postpone stopping the list mode flow until the instrument result is fetched");
    }
    time.dutTimeMs = phone.Ms();
    calls.Line(false, NrListFormat("[Time] Send DUT command and fetch DUT result: %d ms",
                                   static_cast<int>(time.dutTimeMs)));

    Span fetch(calls);
    calls.Line(false, NrListFormat("Stage(%d) : Fetch instrument result", index));
    calls.Fetch(*instrument, *instResult);
    time.instFetchTimeMs = fetch.Ms();
    calls.Line(false, NrListFormat("[Time] Fetch instrument result time: %d ms",
                                   static_cast<int>(time.instFetchTimeMs)));

    if (result != 0) {
        calls.Line(true, DutFailureLine(calls, index, result));
        throw CQuorErrorStatus(4006, "");  // the failure lines above name the call and its code
    }
    // One band slot outside car-kit mode is compensated by the instrument itself.
    if (calls.IsCarkitMode() || stage.bandCount > 1) {
        calls.Line(false,
                   NrListFormat("Stage(%d) : Add cableloss offset to instrument result", index));
        // Changes instResult in place, so it must come before SaveInstResult or the saved values
        // would lack the offset.
        calls.AddTxOffsets(stage, *instResult);
    }
    calls.Line(false, NrListFormat("Stage(%d) : Save instrument result", index));
    calls.SaveInstResult(stage, static_cast<uint32_t>(index), *instResult);
    // Appended once the instrument result is saved. A throw from SaveDutResult or AddRxOffsets
    // still leaves this stage's times in the list.
    times.push_back(time);
    calls.Line(false, NrListFormat("Stage(%d) : Save DUT result", index));
    calls.SaveDutResult(stage, static_cast<uint32_t>(index), *dutResult);
    if (calls.IsCarkitMode() || stage.bandCount > 1) {
        calls.Line(false, NrListFormat("Stage(%d) : Add cableloss offset to DUT result", index));
        // Takes no result record, unlike AddTxOffsets, so it follows SaveDutResult instead of
        // preceding it.
        calls.AddRxOffsets(stage);
    }
}

}  // namespace

// An end below start is read as one pass over midnight: 86399000 to 500 gives 500 + 86400000 -
// 86399000 = 1500 ms. Adding the day first keeps the unsigned arithmetic from going below zero.
// Equal times give 0, and a span of a day or more cannot be told from a shorter one.
uint32_t NrListElapsedMs(uint32_t start, uint32_t end) {
    return end >= start ? end - start : end + kDayMs - start;
}

void RunNrListPlan(const NrListPlan& plan, INrListStageCalls& calls,
                   std::vector<NrListModeStageTime>& times) {
    calls.Line(false, "CNrNsftV7ListModeClass::ExecutePlan()");
    if (plan.stages.empty()) {
        calls.Line(false, "Plan has no stage");
        return;
    }
    calls.Line(false, "Instrument presetting");
    calls.PresetInstrument();
    try {
        for (size_t i = 0; i < plan.stages.size(); ++i) {
            const int index = static_cast<int>(i);
            calls.Line(false,
                       NrListFormat("------------ Start to execute stage %d ------------", index));
            // Inside the try, so an exception thrown here to end the run also stops the
            // instrument.
            calls.CheckIfUserTerminate();
            RunStage(plan.stages[i], index, calls, times);
            calls.Line(false,
                       NrListFormat("------------ Finish executing stage %d ------------", index));
        }
    } catch (...) {
        // The failure that ended the run is the one reported; a failed stop is only logged.
        try {
            calls.StopInstrument();
        } catch (...) {
            calls.Line(true, "Stopping the instrument's list after a failure failed");
        }
        throw;
    }
    calls.Line(false, "Instrument postsetting");
    // Outside the try, so a failing stop after a good run reaches the caller.
    calls.StopInstrument();
}

}  // namespace QUORCalibrationLibrary
