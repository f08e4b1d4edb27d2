#pragma once
// CC2kFhcClassQuassa: the fast-hopping calibration of legacy C2K phones of the Quassa
// transceiver (any RF chip but 3), on the chip-3 item's division of work with the Quassa Rx
// gain and Tx power items. It calibrates the receive paths in up to two passes, each band plan
// carrying its receive-path mask: a main pass (main, or main and diversity together when the
// diversity is checked on one port), and with the phone's diversity and "RXD Check" a
// diversity pass (diversity then SHDR plans through the instrument's second port, or SHDR
// alone). With the instrument's (or the CFG's) multi-band switch several band plans share a
// sweep, one combined phone request and one instruction set, within the instrument's Tx and Rx
// step limits and its ports: every sweep has the ports and cable loss of its first band plan,
// and a plan through other ports starts a sweep of its own. Only plans with the main path are
// evaluated by the Tx item. The sweep durations are the instrument's unless the CFG asks for
// its own.

#include <cstdint>
#include <memory>

#include "items/c2k/c2k_fhc_class.h"

namespace QUORCalibrationLibrary {

class CC2kFhcClassQuassa : public CC2kFhcClass {
  public:
    CC2kFhcClassQuassa(IItemHandle* owner, uint32_t handleId, IC2kAgcInterface* rx,
                       IC2kApcInterface* tx);
    ~CC2kFhcClassQuassa() override;

    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;

    uint32_t MaxTxSteps() const { return m_maxTxSteps; }
    uint32_t MaxRxSteps() const { return m_maxRxSteps; }
    uint32_t MultiBand() const { return m_multiBand; }
    // The combined phone request of the last sweep.
    const C2kFhcRequest& SweepRequest() const { return *m_request; }

  protected:
    bool ItemsFit() const override;
    bool TxEvaluates(const C2kFhcBandPlan& plan) const override;

  private:
    void StartCalibrationMain();
    void StartCalibrationDiv();
    void StartCalibrationDiv2Port();
    void AddPlan(uint32_t bandClass, uint32_t mask);
    // The instrument's Tx and Rx ports of the pass for a band class.
    struct Ports {
        int32_t tx;
        int32_t rx;
        bool operator==(const Ports& other) const { return tx == other.tx && rx == other.rx; }
        bool Named() const { return tx > 0 && rx > 0; }
    };
    Ports PortsOf(uint32_t bandClass);
    void SwitchPorts(uint32_t bandClass);
    // Refuses, with 1002, a plan no sweep can hold.
    void RequirePlansFitASweep();
    // Collects the plans of one sweep from `first` into the combined request and the
    // instruction set; answers the end of the collected plans.
    size_t CollectSweep(size_t first);
    void DistributeResults(size_t first, size_t end);

    std::unique_ptr<C2kFhcRequest> m_request;
    std::unique_ptr<C2kFhcConfirm> m_confirm;
    std::unique_ptr<S_VANTIX_C2K_FHC_PLAN_T> m_instructions;
    std::unique_ptr<S_VANTIX_C2K_FHC_RESULT_T[]> m_results;
    uint32_t m_maxTxSteps = 0;
    uint32_t m_maxRxSteps = 0;
    uint32_t m_multiBand = 0;
    uint32_t m_diversityPass = 0;
    // How the pass's Rx port is switched: by the Rx path (main or diversity) or, in the
    // two-port pass, by the instrument's diversity port of the band class.
    bool m_twoPortPass = false;
};

}  // namespace QUORCalibrationLibrary
