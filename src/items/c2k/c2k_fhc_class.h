#pragma once
// CC2kFhcClass: the fast-hopping calibration of legacy C2K phones of RF chip 3. It merges the
// Rx gain item and the Tx power item it is given into one plan per enabled band class: the Tx
// item fills the phone request's header and Tx steps, the Rx item its Rx steps, and the
// instrument band plan takes their channels and powers; each band class is one sweep of the
// phone (one command) and the instrument, with the ports and cable loss of that band class.
// The two items then evaluate the sweep, check their results and write them as after their
// stepwise runs. An item whose run switch (APC, AGC) is off only arranges its steps.
//
// The item of the Quassa transceiver builds on it: what the two share (the items'
// configuration, initial values, results and checks, the instrument's pre-setting, the steps
// and instrument band plan of one band plan, its evaluation) is here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/base/c2k/c2k_fhc_interface.h"
#include "platform/quor_core_c2k_fhc_records.h"

namespace QUORCalibrationLibrary {

class IC2kAgcInterface;
class IC2kApcInterface;
class CC2kApcClass;
class CC2kLegacyRxItem;

// The lines a legacy fast-hopping item logs, each under its class name.
struct C2kFhcLines {
    const char* parseCalibrationConfig;
    const char* populateInitialValues;
    const char* writeCalibrationData;
    const char* testerPreSetting;
    const char* arrangeTesterCalibrationPlan;
    const char* startCheck;
};

class CC2kFhcClass : public IC2kFhcInterface {
  public:
    // The items are borrowed: the caller keeps them alive for the item's life.
    CC2kFhcClass(IItemHandle* owner, uint32_t handleId, IC2kAgcInterface* rx, IC2kApcInterface* tx);
    ~CC2kFhcClass() override;

    const char* GetClassName() const override { return m_name; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;

    size_t BandPlanCount() const { return m_plans.size(); }
    const C2kFhcBandPlan& BandPlan(size_t index) const { return *m_plans.at(index); }

  protected:
    // What a derived item differs in: its name, its lines, and whether the instrument band
    // plan lists its Tx frequency steps before its Rx ones.
    CC2kFhcClass(IItemHandle* owner, uint32_t handleId, IC2kAgcInterface* rx, IC2kApcInterface* tx,
                 const char* name, const C2kFhcLines& lines, bool txFrequenciesFirst);

    bool IsBandEnabled(uint32_t bandClass);
    bool RxOn() const;
    bool TxOn() const;
    bool RxdCheckOn() const;
    bool TwoPortOn() const;
    uint32_t InstrumentType() const;
    std::string Qualified(const char* operation) const;
    // The items the flow gave, as the classes this item drives; 3000 for others.
    void RequireItems();
    // Whether the items are of the transceiver family the item drives.
    virtual bool ItemsFit() const;
    // Whether the Tx item evaluates a band plan's sweep.
    virtual bool TxEvaluates(const C2kFhcBandPlan& plan) const;
    void TesterPreSetting();
    // A plan with its band class (and receive-path mask) set: its F and P, the Tx item's and
    // then the Rx item's steps, the instrument band plan.
    void ArrangePlan(C2kFhcBandPlan& plan);
    void ArrangeTesterCalibrationPlan(C2kFhcBandPlan& plan);
    void EvaluateBandResult(C2kFhcBandPlan& plan);

    const char* m_name;
    const C2kFhcLines& m_lines;
    bool m_txFrequenciesFirst;
    CC2kLegacyRxItem* m_rx;
    CC2kApcClass* m_tx;
    // In list order, each on the heap (150 KB).
    std::vector<std::unique_ptr<C2kFhcBandPlan>> m_plans;
};

}  // namespace QUORCalibrationLibrary
