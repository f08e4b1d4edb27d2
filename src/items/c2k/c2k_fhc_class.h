#pragma once
// CC2kFhcClass: the fast-hopping calibration of legacy C2K phones of RF chip 3. It merges the
// Rx gain item and the Tx power item it is given into one plan per enabled band class: the Tx
// item fills the phone request's header and Tx steps, the Rx item its Rx steps, and the
// instrument band plan takes their channels and powers; each band class is one sweep of the
// phone (one command) and the instrument, with the ports and cable loss of that band class.
// The two items then evaluate the sweep, check their results and write them as after their
// stepwise runs. An item whose run switch (APC, AGC) is off only arranges its steps.

#include <cstdint>
#include <memory>
#include <vector>

#include "items/base/c2k/c2k_fhc_interface.h"
#include "platform/quor_core_c2k_fhc_records.h"

namespace QUORCalibrationLibrary {

class IC2kAgcInterface;
class IC2kApcInterface;
class CC2kAgcClass;
class CC2kApcClass;

class CC2kFhcClass : public IC2kFhcInterface {
  public:
    // The items are borrowed: the caller keeps them alive for the item's life.
    CC2kFhcClass(IItemHandle* owner, uint32_t handleId, IC2kAgcInterface* rx, IC2kApcInterface* tx);
    ~CC2kFhcClass() override;

    const char* GetClassName() const override { return "CC2kFhcClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;

    size_t BandPlanCount() const { return m_plans.size(); }
    const C2kFhcBandPlan& BandPlan(size_t index) const { return *m_plans.at(index); }

  private:
    bool IsBandEnabled(uint32_t bandClass);
    bool RxOn() const;
    bool TxOn() const;
    uint32_t InstrumentType() const;
    // The items the flow gave, as the classes this item drives; 3000 for others.
    void RequireItems();
    void TesterPreSetting();
    void ArrangeTesterCalibrationPlan(C2kFhcBandPlan& plan);
    void EvaluateBandResult(C2kFhcBandPlan& plan);

    CC2kAgcClass* m_rx;
    CC2kApcClass* m_tx;
    // In band-class order, each on the heap (150 KB).
    std::vector<std::unique_ptr<C2kFhcBandPlan>> m_plans;
};

}  // namespace QUORCalibrationLibrary
