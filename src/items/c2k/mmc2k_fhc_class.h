#pragma once
// CMMC2kFhcClass: the C2K fast-hopping item of phones with the multi-mode C2K command set. It
// borrows the run's multi-mode Rx gain and Tx power items: they parse their configuration,
// write their initial values, arrange the Rx and Tx steps of each band plan, evaluate the
// sweep's readings, check and write their results. The item lists the band plans (per band
// class, RF mode and receive path, with a Tx and an Rx evaluation switch), fills the
// instrument's band plan of each, and sweeps them with one phone command and one instrument
// instruction set per sweep: plans share a sweep only within the instrument's step limits,
// with one RF mode and the same instrument ports (the multi-band switch on), and the ports are
// switched per sweep for its first plan. A main pass plans every band class's main path (EVDO
// and, unless the diversity pass will, 1xRTT Tx-only plans); with the phone's diversity and
// "RXD Check" a diversity pass plans 1xRTT with the diversity path (and the second path's
// Rx-only plans when the phone has two diversity paths).
//
// A disabled Rx gain or Tx power item arranges its steps only: its results are not evaluated,
// checked or written.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "items/base/c2k/c2k_fhc_interface.h"
#include "platform/quor_core_mmc2k_fhc_records.h"

namespace QUORCalibrationLibrary {

class IC2kAgcInterface;
class IC2kApcInterface;
class CMMC2kAgcClass;
class CMMC2kApcClass;

class CMMC2kFhcClass : public IC2kFhcInterface {
  public:
    // The items are the run's multi-mode ones; the fast-hopping item does not own them.
    CMMC2kFhcClass(IItemHandle* owner, uint32_t handleId, IC2kAgcInterface* rx,
                   IC2kApcInterface* tx);
    ~CMMC2kFhcClass() override;

    const char* GetClassName() const override { return "CMMC2kFhcClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;

    // The band plans of the last arrangement, in list order.
    const std::vector<std::unique_ptr<MmC2kFhcBandPlan>>& Plans() const { return m_plans; }

  private:
    void TesterPreSetting();
    void StartCalibrationMain();
    void StartCalibrationDiv();
    void StartCalibrationDiv2Port();
    void AddPlan(uint32_t bandClass, uint32_t rfMode, uint32_t path, bool tx, bool rx);
    void ArrangeTesterCalibrationPlan(MmC2kFhcBandPlan& plan);
    void EvaluateBandResult(MmC2kFhcBandPlan& plan);
    bool AgcOn() const;
    bool ApcOn() const;
    bool RxdCheckOn() const;
    void RequireItems();
    // Runs a step under the qualified name; its failure first marks the report with `mark`.
    void Guarded(const char* operation, const char* mark, const std::function<void()>& step);

    CMMC2kAgcClass* m_rx;
    CMMC2kApcClass* m_tx;
    std::unique_ptr<MmC2kFhcRequest> m_request;
    std::unique_ptr<MmC2kFhcConfirm> m_confirm;
    std::unique_ptr<S_VANTIX_C2K_FHC_PLAN_T> m_instructions;
    std::unique_ptr<S_VANTIX_C2K_FHC_RESULT_T[]> m_results;
    uint32_t m_maxTxSteps = 0;
    uint32_t m_maxRxSteps = 0;
    uint32_t m_multiBand = 0;
    uint32_t m_diversityPass = 0;
    std::vector<std::unique_ptr<MmC2kFhcBandPlan>> m_plans;
};

}  // namespace QUORCalibrationLibrary
