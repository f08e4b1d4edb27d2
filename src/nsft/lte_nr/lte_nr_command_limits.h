#pragma once
// When a list-mode command is full. Steps are packed, in their sorted order, into commands
// (one phone sequencer run and one instrument list each) and, inside a command, into
// synchronisations (one frequency). A step opens a new command when its ports or waveform
// differ, when the instrument's list would hold too many steps, or when the phone's request
// or confirm would outgrow its peer buffer; it opens a new synchronisation when the phone's
// step or time budget of one synchronisation is spent or its frequency differs. These are
// rules over value records, tested without the bench; the frameworks fill the records.

#include <cstdint>
#include <functional>

#include "nsft/framework/framework_records.h"

class CQuorErrorStatus;

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;
struct NrNsftSpecificSettings;

// The phone's peer buffer: no request or confirm of one command may pass it.
inline constexpr uint32_t kListModePeerBufferBytes = 61440;

// The last step turned into actions.
struct LteNrLatestStep {
    uint16_t band = 0, txCarkit = 0, rxmCarkit = 0, rxdCarkit = 0, scs = 0;
    uint8_t bandwidth = 0, duplexMode = 0, antennaMask = 0;
    uint32_t ulFrequency = 0, dlFrequency = 0, route = 0;
    uint8_t txState = 0, rxState = 0;
    uint32_t testType = TEST_TYPE_INVALID;

    static LteNrLatestStep Of(const TestStep& step);
};

// The waveform the phone's receiver was last synchronised to (trigger by Rx); test type 0
// means none is recorded.
struct LteNrSyncWaveform {
    uint16_t scs = 0;
    uint8_t bandwidth = 0, duplexMode = 0;
    uint32_t testType = TEST_TYPE_INVALID;

    static LteNrSyncWaveform Of(const TestStep& step);
};

// The running counts of the current command and synchronisation.
struct LteNrCurrentCounts {
    uint32_t commandTxSteps = 0;
    uint32_t commandRxSteps[2] = {0, 0};  // summed for the limits
    uint16_t subActionsSinceRestart = 0;
    uint32_t restartSequencerStep = 0;
    uint32_t currentSequencerStep = 0;
    uint32_t commandTimeMs = 0;
    uint32_t requestBytes = 0, confirmBytes = 0;
    uint32_t syncTxSteps = 0, syncRxSteps = 0, syncTimeMs = 0;

    void ResetSync() { syncTxSteps = syncRxSteps = syncTimeMs = 0; }
};

// The limits of one run.
struct LteNrCommandLimits {
    uint8_t rxBroadcast = 0;
    uint8_t portCheck = 0;      // the port grouping of the step order
    uint8_t waveformCheck = 0;  // the waveform grouping of the step order
    uint8_t rssiToSensBreak = 0;
    // The instrument's list, per command.
    uint32_t maxInstSteps = 0, maxInstTxSteps = 0, maxInstRxSteps = 0, maxInstTimeMs = 0;
    // The phone's sequencer, per synchronisation.
    uint32_t maxDutSyncTxSteps = 0, maxDutSyncRxSteps = 0, maxDutSyncTimeMs = 0;
    uint32_t maxDutRequestBytes = kListModePeerBufferBytes;
    uint32_t maxDutConfirmBytes = kListModePeerBufferBytes;
    // Step times, ms.
    uint32_t txStepTimeMs = 0, rssiStepTimeMs = 0, sensStepTimeMs = 0, sensSameBandStepTimeMs = 0,
             txStepOverheadMs = 0;
};

// The instrument's list limits as its NR list-mode settings answer them; a phone measuring
// itself without the instrument has no instrument limit at all.
void SetInstrumentListLimits(const NrNsftSpecificSettings& settings, LteNrCommandLimits* limits);
void SetNoInstrumentListLimits(LteNrCommandLimits* limits);
// Asks the instrument for its NR list limits: 0, or 1 with the status filled from the
// instrument's error and the limits left as they were.
uint32_t ReadNrInstrumentListLimits(uint32_t handleId, CQuorErrorStatus* status,
                                    LteNrCommandLimits* limits);

// What a step of each test type adds to the phone's request and confirm. A row per RAT.
struct LteNrCommandSizeRow {
    uint32_t txRequest, txConfirm, mixRxRequest, mixRxConfirm, sensRequest, sensConfirm;
};
inline constexpr LteNrCommandSizeRow kLteCommandSizes = {28, 16, 40, 284, 36, 36};
inline constexpr LteNrCommandSizeRow kNrFr1CommandSizes = {36, 16, 96, 192, 60, 36};

class LteNrCommandLimitRules {
  public:
    explicit LteNrCommandLimitRules(TestFrameworkLogger& logger) : m_logger(logger) {}

    bool IsValidTestType(int index, const TestStep& step) const;

    // True when the step must open a new command; the phone's buffers are asked last, through
    // the framework's own size rule.
    bool IsNeedNewCommand(const LteNrCommandLimits& limits, const LteNrLatestStep& latest,
                          const LteNrCurrentCounts& current, const TestStep& step,
                          const std::function<bool()>& dutCmdSizeFits) const;
    bool IsMeetInstPortLimit(const LteNrCommandLimits& limits, const LteNrLatestStep& latest,
                             const TestStep& step) const;
    bool IsMeetInstWaveformLimit(const LteNrCommandLimits& limits, const LteNrLatestStep& latest,
                                 const TestStep& step) const;
    bool IsMeetInstStepCountLimit(const LteNrCommandLimits& limits,
                                  const LteNrCurrentCounts& current, const TestStep& step) const;
    bool IsMeetDutCmdSizeLimit(const LteNrCommandLimits& limits, const LteNrCurrentCounts& current,
                               const TestStep& step, const LteNrCommandSizeRow& sizes) const;

    // True when the step must open a new synchronisation inside the command; never when the
    // received signal triggers the list.
    bool IsNeedNewSync(bool triggerByRx, bool fourToneSens, const LteNrCommandLimits& limits,
                       const LteNrLatestStep& latest, const LteNrCurrentCounts& current,
                       const TestStep& step) const;
    bool IsMeetDutStepCountLimit(const LteNrCommandLimits& limits,
                                 const LteNrCurrentCounts& current, const TestStep& step) const;
    // fourToneSens: the four-tone sensitivity feature is enabled and the target supports it.
    bool IsMeetDutTimeLimit(bool fourToneSens, const LteNrCommandLimits& limits,
                            const LteNrCurrentCounts& current, const LteNrLatestStep& latest,
                            const TestStep& step) const;

    // Trigger by Rx only: true when the sequencer must restart before a sensitivity step.
    bool IsNeedSequencerRestart(bool triggerByRx, const LteNrCommandLimits& limits,
                                const LteNrCurrentCounts& current) const;

    static bool IsWaveformChanged(const LteNrSyncWaveform& latest, const TestStep& step,
                                  bool triggerByRx);

  private:
    TestFrameworkLogger& m_logger;
};

}  // namespace QUORCalibrationLibrary
