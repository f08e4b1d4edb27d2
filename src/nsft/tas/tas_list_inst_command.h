#pragma once
// The instrument's list command of one TAS list-mode command as the instrument takes it: the
// list steps (tas_list_inst.h) with the Tx and Rx step records they point at. The command owns
// its records, so it is built once in place and never copied (the steps hold their addresses).
// A value rule over the command and its test cases, tested without the bench.

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nsft/framework/framework_records.h"
#include "nsft/tas/tas_list_inst.h"
#include "nsft/tas/tas_list_plan.h"
#include "platform/instrument_lte_sfft_list_records.h"

namespace QUORCalibrationLibrary {

struct TasInstCommandContext {
    float dlSyncPowerDbm = 0;  // "Downlink Sync Power (dBm)"
    bool burstMode = false;    // "Enable Burst Mode" (NR TDD steps)
    // The power a Tx step is sent at: its target, or its route's maximum for the 999 marker;
    // none when the route's maximum is unknown.
    std::function<std::optional<double>(const ListModeStepInfo&, const TxTestStepCfg&)> targetDbm;
    // The band of the path a dummy uplink's route lies on, and that band's duplex mode
    // (0 TDD, 1 FDD).
    std::function<uint16_t(uint32_t route)> pathBand;
    std::function<uint8_t(uint16_t band)> duplexOfBand;
    // NR: the most RBs the channel of a dummy step holds.
    std::function<uint16_t(const ListModeStepInfo&)> maxRbCount;
};

class TasInstCommand {
  public:
    TasInstCommand() = default;
    TasInstCommand(const TasInstCommand&) = delete;
    TasInstCommand& operator=(const TasInstCommand&) = delete;

    const SfftListCmd& Command() const { return m_command; }
    const std::vector<SfftListStepCmd>& Steps() const { return m_steps; }
    const std::vector<TasInstListStep>& Plan() const { return m_plan; }
    // The record a list step points at, or null.
    const SfftListTxStepInfo* TxOf(size_t step) const;
    const SfftListRxStepInfo* RxOf(size_t step) const;

    uint32_t error = 0;  // 3000 when the command cannot be built
    std::string errorText;

  private:
    friend std::unique_ptr<TasInstCommand> BuildTasInstCommand(const TasListRatRow&,
                                                               const TasListTiming&,
                                                               const TasInstCommandContext&,
                                                               const ListModeCommand&, bool);
    SfftListCmd m_command{};
    std::vector<TasInstListStep> m_plan;
    std::vector<SfftListStepCmd> m_steps;
    std::vector<SfftListTxStepInfo> m_tx;
    std::vector<SfftListRxStepInfo> m_rx;
};

std::unique_ptr<TasInstCommand> BuildTasInstCommand(const TasListRatRow& rat,
                                                    const TasListTiming& timing,
                                                    const TasInstCommandContext& context,
                                                    const ListModeCommand& command, bool otfc);

}  // namespace QUORCalibrationLibrary
