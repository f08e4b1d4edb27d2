#pragma once
// LteNsftSfftActionGenerator: stage 4 of the LTE sync-free list-mode framework. The shared walk
// packs the sorted steps into commands; this class gives it the LTE limits, the sub-actions
// that open a synchronisation and run an RSSI step per trigger mode, the centre frequencies of
// a band, and the cost of each sub-action in time, steps and sequencer bytes.

#include <cstdint>

#include "foundation/bands/band_tables.h"
#include "nsft/lte_nr/lte_nr_action_generator.h"
#include "nsft/lte_sfft/lte_sfft_rules.h"

namespace QUORCalibrationLibrary {

class LteNsftSfftActionGenerator : public LteNrFr1ActionGenerator {
  public:
    LteNsftSfftActionGenerator(TestFrameworkLogger* logger, const LteSfftRunInfo* run);

  protected:
    void InitCommandLimitInfo(CommonTestInfo& info, TestSettings& settings) override;
    // The band's centres in 100 kHz (whole MHz times 10); false for a band the table lacks.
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
    int AddSubActions(CommonTestInfo& info, TestSettings& settings, const TestStep& step,
                      ListModeCommand& command, const std::vector<uint32_t>& subActions);

    const LteSfftRunInfo* m_run;
    ILte3gppInterface m_bands;
    LteNrCommandSizeRow m_worstCase{};
    bool m_fourToneSens = false;
    bool m_perToneReport = false;
    uint16_t m_lastSensBand = 0;
};

}  // namespace QUORCalibrationLibrary
