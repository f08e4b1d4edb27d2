#pragma once
// CMmrfFhcMultiCplV8Class: the Tx multi-coupler calibration of LTE or NR on a generation-6
// (V8) phone. The routes the phone flags for multi-coupler calibration are measured through
// their second (MRX) coupler on the car kit each names: the driver builds their units from the
// unit agent's Tx attributes, reads the instrument's settings, arranges every unit into rounds
// of their own (bands and car kits combined), runs its own round loop on the multi-coupler
// request and the step form, lets the V8 handler evaluate, checks the coupler losses and
// writes them to the phone's multi-coupler records and the calibration-data file. No retry.
// Every framework object it owns fails into the item's error status.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "caldata/cal_base_data_handler.h"
#include "caldata/fhc_arrangement_data_handler.h"
#include "caldata/fhc_translator_sources.h"
#include "fhc/arrangement_sources.h"
#include "fhc/calibration_delegator.h"
#include "fhc/calibration_plan.h"
#include "fhc/calibration_plan_arrangement.h"
#include "fhc/calibration_unit.h"
#include "fhc/phone_request_composer.h"
#include "fhc/step_form_composer.h"
#include "items/base/calibration_interface.h"
#include "target/mmrf_cal_unit_agent.h"

namespace QUORCalibrationLibrary {

class CMmrfFhcMultiCplV8Class : public ICalibrationInterface {
  public:
    // `rat` 0 LTE, 1 NR.
    CMmrfFhcMultiCplV8Class(IItemHandle* owner, uint32_t handleId, uint32_t rat);
    ~CMmrfFhcMultiCplV8Class() override;

    const char* GetClassName() const override { return "CMmrfFhcMultiCplV8Class"; }
    using ICommonInterface::ErrorStatus;

    // A failed check is thrown as the status code the check returned.
    void StartCheck() override;
    void PostCalibration() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    void GetInstrumentSpecificSettings();
    void InitRouteTable();
    // A car kit 255 (not mapped) in any unit's list fails 4005 naming the first such unit.
    void CheckIfCarkitValid();
    void InstrumentPreSetting();
    void ExecuteCalibrationPlanExt();
    // The distinct car kits of the round's multi-coupler units, in ascending order.
    void CollectAllCarkitInARound(const ArrangementRound& round, std::vector<uint8_t>* carkits);
    ArrangementSettings FillArrangeSetting() const;

    CCalBaseDataHandler& Handler() { return *m_handler; }
    CCalibrationDelegator& Delegator() { return m_delegator; }
    CCalibrationUnit& CalibrationUnit() { return m_calibrationUnit; }
    CCalibrationPlan& Plan() { return m_plan; }

  private:
    const char* RatName() const { return m_rat == 0 ? "LTE" : "NR"; }
    void Enter(const std::string& qualifiedName, bool withRat);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    // A Tx attribute of unit `index`; false when the agent has none (or none of that key).
    template <typename T>
    bool TxAttribute(uint16_t index, int32_t key, T* value);
    // The multi-coupler unit of Tx base unit `index`, its key and attributes read; every
    // read is tried, a failed one fails 4004 after all of them.
    std::unique_ptr<CTxMultiCplCalibrationUnit> ReadMultiCplUnit(uint16_t index, uint16_t band);
    // The composers over the production sources with the instrument's timing.
    void MakeTranslator();

    uint32_t m_rat;
    CCalibrationDelegator m_delegator;
    CCalibrationUnit m_calibrationUnit;
    std::unique_ptr<CCalBaseDataHandler> m_handler;
    HandleMultiCplRouteSource m_routeSource;
    std::unique_ptr<CMMRfCalUnitAgent> m_unitAgent;
    CCalibrationPlanArrangement m_arrangement;
    DelegatorArrangementView m_arrangementView;
    std::unique_ptr<FhcArrangementDataHandler> m_arrangementHandler;
    std::unique_ptr<FhcTranslatorSources> m_sources;
    std::unique_ptr<CFhcStepFormComposer> m_steps;
    std::unique_ptr<CFhcPhoneRequestComposer> m_request;
    CCalibrationPlan m_plan;

    uint8_t m_switchTime = 0;
    uint8_t m_txToRxSwitchTime = 0;
    uint32_t m_maxTxStep = 0;
    uint8_t m_txStepWidth = 0;
    bool m_switchPortInSequence = false;
    // Never set: the multi-coupler rounds combine bands and car kits in the arrangement, but
    // the instrument switches no port within a round.
    bool m_bandCombine = false;
    bool m_carkitCombine = false;
};

}  // namespace QUORCalibrationLibrary
