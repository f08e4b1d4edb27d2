#pragma once
// CMmrfFhcCaV7Class: the fast-hopping calibration of the V7 multi-mode RF interface for LTE or
// NR. It measures nothing by itself: it reads the instrument's list-mode limits, pairs the Tx
// plans of the Tx power item and the Rx plans of the Rx gain item of each band into band plans
// (in multi-port mode per carkit), runs the band plans in rounds of one phone request and one
// instrument instruction each, hands the measurements back to the items and lets them
// evaluate, check and write. It never deletes its items.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/calibration_interface.h"
#include "items/base/mmrf_calibration_interface.h"
#include "items/mmrf/mmrf_fhc_v7_parts.h"
#include "target/mmrf_carkit_mapping_handle_class.h"

namespace QUORCalibrationLibrary {

class CMmrfFhcCaV7Class : public ICalibrationInterface, public IMmrfCalibrationInterface {
  public:
    // `rat` 0 LTE, 1 NR; either item may be null.
    CMmrfFhcCaV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat, IMmrfFhcV7RxPart* rxItem,
                      IMmrfFhcV7TxPart* txItem);
    ~CMmrfFhcCaV7Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CMmrfFhcCaV7Class"; }

    void StartCheck() override;
    void PostCalibration() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    void GetInstrumentSpecificSettings();
    void InstrumentPreSetting();
    void ArrangeCalibrationPlan();
    void ArrangeTrxCalibrationPlan();
    void ArrangeTxCalibrationPlanByCarKit();
    void ArrangeRxCalibrationPlanByCarKit();
    // Multi-port mode routes every path through the phone's carkit map: a calibration band the
    // map leaves out would get no plan and the run would pass without calibrating it, so it
    // fails 3000 instead.
    void CheckCarkitMapCoversBands();
    // The last band plan of the round that starts at `first` (band combine on).
    size_t ExecuteBandCombineArrangement(size_t first);
    void ExecuteCalibrationPlan();
    void EvaluateCalibrationResult();
    bool IsSeparateRxd();
    bool IsFhcInstCmdValid(const FhcBandFormInstruction& instruction);

    bool IsMultiPortMode() const;
    std::vector<calPlan>& BandPlans() { return m_plans; }
    uint8_t SwitchTime() const { return m_switchTime; }
    uint8_t TxToRxSwitchTime() const { return m_txToRxSwitchTime; }
    uint32_t MaxTxStep() const { return m_maxTxStep; }
    uint32_t MaxRxStep() const { return m_maxRxStep; }
    bool BandCombine() const { return m_bandCombine; }
    int32_t TxTriggerCarkit() const { return m_txTriggerCarkit; }

  private:
    struct PartialOnResult {
        bool recorded = false;
        size_t plan = 0;
        size_t report = 0;
    };
    struct RoundCounters;

    const char* RatName() const { return m_rat == 0 ? "LTE" : "NR"; }
    void Enter(const char* qualifiedName);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void InitDutInstCalibrationPlan(calPlan& plan);
    void FreePlanBuffers(calPlan& plan);
    void AppendPlan(calPlan& plan, size_t position, MmrfFhcV7Request& request,
                    FhcBandFormInstruction& instruction);
    void LogPlan(const calPlan& plan) const;
    void SwitchPort(const calPlan& plan, bool separateRxd, int pass);
    // True when the phone refused the request (the item's status holds 4001).
    bool SendDutFhcCmdV7(uint32_t timeoutMs, const MmrfFhcV7Request& request,
                         MmrfFhcV7Confirm* confirm);
    void ReadTemperatureCompensation(size_t first, size_t last, uint32_t timeoutMs);
    void DistributeResults(size_t first, size_t last, int pass, const MmrfFhcV7Request& request,
                           const MmrfFhcV7Confirm& confirm);
    void DistributeTx(calPlan& plan, RoundCounters& counters, const MmrfFhcV7Request& request,
                      const MmrfFhcV7Confirm& confirm);
    void DistributeRx(size_t planIndex, int pass, RoundCounters& counters,
                      const MmrfFhcV7Request& request, const MmrfFhcV7Confirm& confirm);
    // The band of the first Tx route record of the route; 0 when none.
    uint16_t TxRouteBand(uint16_t route) const;
    bool TxEnabled() const;
    bool RxEnabled() const;

    uint32_t m_rat;
    IMmrfFhcV7RxPart* m_rxItem;
    IMmrfFhcV7TxPart* m_txItem;
    uint8_t m_switchTime = 0;
    uint8_t m_txToRxSwitchTime = 0;
    uint32_t m_maxTxStep = 0;
    uint32_t m_maxRxStep = 0;
    bool m_bandCombine = false;
    bool m_disableRxPortBroadcast = false;
    int32_t m_txTriggerCarkit = -1;
    uint8_t m_txStepWidth = 0;
    uint16_t m_rxMeasurementOffset = 0;
    bool m_signalBroadcast = false;
    std::unique_ptr<FhcBandFormInstruction> m_instruction;
    std::unique_ptr<FhcBandFormResult> m_result;
    std::unique_ptr<CRfPortHandleClass> m_portHandle;
    std::vector<calPlan> m_plans;
    std::vector<PartialOnResult> m_partialOn[2];  // per path, indexed by Rx route
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_carkitMapping;
};

}  // namespace QUORCalibrationLibrary
