#pragma once
// NrFr1ActionGenerator: stage 4 of the NR FR1 list-mode framework, the NR half of the shared
// walk that packs the sorted steps into list-mode commands. It fixes the limits of one command
// and one synchronisation, the sub-actions that open a synchronisation and that run an RSSI
// step in each mode (trigger by Tx, trigger by Rx, BIFT), whether the phone's buffers still take
// the next step, and what each sub-action adds to the command's time, counts and bytes.

#include <cstdint>

#include "nsft/lte_nr/lte_nr_action_generator.h"
#include "nsft/nr_fr1/nr_fr1_test_info.h"

namespace QUORCalibrationLibrary {

// The most one step of each type can add to a command, request / confirm bytes: opening a new
// synchronisation (TEST_STOP, CHANGE_FREQ and the sync: 124 / 40; BIFT's NO_SYNC_TX and
// TX_FETCH 136 / 68), a waveform change and a sequencer restart before an Rx step, the
// four-tone sensitivity form, and the TEST_STOP that closes the command.
inline constexpr LteNrCommandSizeRow kNrFr1WorstCaseStepSizes = {144, 76, 240, 248, 236, 176};

// What one sub-action costs the phone's sequencer (time in ms before truncation).
struct NrFr1SubActionCost {
    double timeMs = 0;
    uint32_t requestBytes = 0, confirmBytes = 0;
    bool tx = false, rssi = false, sens = false;
    bool known = false;
};
// The NR row of a sub-action; `sameSensBand`: a four-tone sensitivity on the band of the last.
NrFr1SubActionCost NrFr1SubActionCostOf(uint32_t subAction, const CommonTestInfo& info,
                                        const TestStep& step, const LteNrLatestStep& latest,
                                        bool fourTone, bool toneReports, bool sameSensBand);

class NrFr1ActionGenerator : public LteNrFr1ActionGenerator {
  public:
    NrFr1ActionGenerator(TestFrameworkLogger* logger, const NrFr1TestInfo* nr)
        : LteNrFr1ActionGenerator(logger), m_nr(nr) {}

  protected:
    void InitCommandLimitInfo(CommonTestInfo& info, TestSettings& settings) override;
    bool GetStepFrequency(uint16_t band, uint32_t* ul, uint32_t* dl) override;
    int AddSubActionSync(CommonTestInfo& info, TestSettings& settings, const TestStep& step,
                         ListModeCommand& command) override;
    int AddRxRssiSubAction(const LteNrLatestStep& latest, CommonTestInfo& info,
                           TestSettings& settings, const TestStep& step,
                           ListModeCommand& command) override;
    bool IsMeetDutCmdSizeLimit(const LteNrCurrentCounts& current, const TestStep& step) override;
    bool UpdateCurrentLimitInfo(const LteNrLatestStep& latest, CommonTestInfo& info,
                                TestSettings& settings, const TestStep& step,
                                uint32_t subAction) override;

  private:
    const NrFr1TestInfo* m_nr;
    bool m_multiToneSens = false;
    bool m_toneReports = false;
    uint16_t m_lastSensBand = 0;
};

}  // namespace QUORCalibrationLibrary
