#pragma once
// CLteFhcClass: the LTE fast-hopping calibration. It calibrates nothing itself: it runs the
// run's LTE Rx gain item and Tx power item (which it does not own) as one sweep of phone and
// instrument. Each item fills its part of a band plan per calibration band; the driver packs
// the plans of up to ten bands into a round (while the instrument's step limits allow and it
// combines bands), sends the round to the phone as one request and to the instrument as one
// instruction set, copies both results back into the plans and has the items evaluate them.
// Calibration mode is on for the sweep and switched off however it ends.
//
// The check, configuration, initial values and output steps are the items' own, Rx first;
// the driver reads the instrument's settings and its own "LTE FHC" keys (switch times from
// the user, else the larger of the phone's and the instrument's). A sub-item whose switch is
// on must be there.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/base/lte/lte_fhc_interface.h"
#include "items/base/lte/lte_fhc_plan_records.h"
#include "items/base/lte/lte_set_cal_mode_interface.h"
#include "items/lte/on_demand_record.h"

namespace QUORCalibrationLibrary {

class CLteAgcClass;
class CLteApcClass;

class CLteFhcClass : public ILteFhcInterface, public ILteSetCalModeInterface {
  public:
    CLteFhcClass(IItemHandle* owner, uint32_t handleId, CLteAgcClass* rx, CLteApcClass* tx);
    ~CLteFhcClass() override;

    const char* GetClassName() const override { return "CLteFhcClass"; }
    using ICommonInterface::ErrorStatus;

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;
    virtual void EvaluateCalibrationResult();

    // The band plans of the last arrangement, in calibration band order.
    const std::vector<std::unique_ptr<LteFhcBandPlan>>& Plans() const { return m_plans; }

    // The switch times and settings the rounds carry.
    struct SwitchTimes {
        uint8_t fddToTdd = 2;
        uint8_t tddToFdd = 2;
        uint8_t tddTxToRx = 2;
        uint8_t fddTxToRx = 2;
        uint8_t frequency = 2;
        uint8_t band = 2;
        uint8_t txStepWidth = 1;
        uint8_t nccaSeparate = 0;
    };
    const SwitchTimes& Times() const { return m_times; }

  protected:
    // The steps the passes share, with the Rx item of the pass.
    void TesterPreSetting();
    void LogLteTemperature();
    // The sensor's temperature index, from a temporary temperature-sensor item.
    uint32_t SensorTemperatureIndex();
    void ReadDriverSettings();
    // The sweep of StartCalibration from the Tx item's preparation on: pre-setting,
    // calibration mode on, arrangement, execution and evaluation, calibration mode off.
    void RunSweep();
    // `askLargerAgain`: the stop flag is polled before the counts, and the item whose count is
    // the larger gives it once more for the record.
    void ArrangeBands(CLteAgcClass* rx, uint32_t arrangementWord, bool askLargerAgain = false);
    // The records a calibration band gets; a band of several rounds numbers them 0, 1, ... in
    // the record's arrangement word instead of `arrangementWord`.
    virtual uint32_t RoundsOfBand(uint8_t /*bandIndex*/) { return 1; }
    void ExecuteRounds(bool diversityPort);
    void EvaluateBands(CLteAgcClass* rx);
    // Switches the instrument's RXD port to the band's port of `portType` and configures the
    // RXD cable loss (by carkit in carkit mode); `band` is the port calls' band argument.
    void SwitchDiversityPort(uint16_t band, unsigned int portType, uint8_t multiBand);
    // The phone's time-out of a round.
    virtual uint32_t RoundTimeoutMs(uint32_t bands, uint32_t txSteps, uint32_t rxSteps) const;
    // Runs a step of the items under the qualified name `operation` of this class.
    void Forward(const char* operation, const std::function<void()>& step);
    // The same under a qualified name given whole.
    void ForwardAs(const char* qualifiedName, const std::function<void()>& step);
    // A sub-item whose run switch is on must be there: 3000 otherwise.
    void RequireItem(const void* item, const char* what);
    // Whether the driver calibrates Rx at all: a Tx-only driver (a special Tx signal path)
    // runs without an Rx gain item whatever the AGC flag says.
    virtual bool TakesRxGainItem() const { return true; }
    bool AgcOn() const;
    bool ApcOn() const;
    virtual std::string Qualified(const char* operation) const;

    CLteAgcClass* m_rx;
    CLteApcClass* m_tx;
    OnDemandRecord<LteFhcRequest> m_request;
    OnDemandRecord<LteFhcConfirm> m_confirm;
    OnDemandRecord<LteFhcInstrumentPlan> m_instrumentPlan;
    OnDemandRecord<LteFhcInstrumentResult> m_instrumentResult;
    std::vector<std::unique_ptr<LteFhcBandPlan>> m_plans;
    uint32_t m_maxTxSteps = 100;
    uint32_t m_maxRxSteps = 100;
    bool m_bandCombine = false;
    uint8_t m_phyCellId = 0;
    uint8_t m_separateRxd = 0;
    SwitchTimes m_times;
    bool m_useCalibratedTemperatureMeter = false;
};

}  // namespace QUORCalibrationLibrary
