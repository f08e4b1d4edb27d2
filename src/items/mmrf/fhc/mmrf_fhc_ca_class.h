#pragma once
// CMmrfFhcCaClass: the fast-hopping calibration of the V8, V9 and V9r multi-mode RF interfaces
// for LTE or NR (in TAS mode the antenna-switching routes instead). It measures nothing itself:
// it owns the calibration-data handler (V8 on a generation-6 phone, else V9r with the phone's
// PD gear extension, else V9), the delegator, the route table, the arrangement, the
// translator's composers of the phone's generation over the production sources and the plan,
// wires them, reads the instrument's settings, and runs parse, initial values, arrangement,
// execution and evaluation, the check with retries of the failed units by calibration index,
// and the write.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "caldata/cal_base_data_handler.h"
#include "caldata/fhc_arrangement_data_handler.h"
#include "caldata/fhc_translator_sources.h"
#include "fhc/arrangement_sources.h"
#include "fhc/band_form_composer.h"
#include "fhc/calibration_delegator.h"
#include "fhc/calibration_plan.h"
#include "fhc/calibration_plan_arrangement.h"
#include "fhc/calibration_unit.h"
#include "fhc/fhc_round_translator.h"
#include "fhc/phone_request_composer.h"
#include "fhc/step_form_composer.h"
#include "fhc/step_timer.h"
#include "items/base/calibration_interface.h"
#include "items/mmrf/mmrf_fhc_instrument_settings.h"

namespace QUORCalibrationLibrary {

class CMmrfFhcCaClass : public ICalibrationInterface {
  public:
    // `rat` 0 LTE, 1 NR.
    CMmrfFhcCaClass(IItemHandle* owner, uint32_t handleId, uint32_t rat);
    ~CMmrfFhcCaClass() override;

    const char* GetClassName() const override { return "CMmrfFhcCaClass"; }
    // Holds the shared instrument per command, not for its whole run.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kPerCommand;
    }
    using ICommonInterface::ErrorStatus;

    // The TAS run flows' form: only the TAS Tx and TAS Rx kinds can be selected.
    void SetTasCalibrationMode();

    void StartCheck() override;
    void PostCalibration() override;
    void StartCalibration() override;
    void StartRetry() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // The calibration-data functions: no instrument, no calibration; the masks are the
    // handler's option words (0x1 Tx, 0x2 Rx, 0x40 TAS Tx, 0x80 TAS Rx, 0x100 Tx tuning,
    // 0x200 Rx tuning) passed as the pointer values, the files as TIniFile objects.
    int32_t ReadFromTarget(void* mask) override;
    int32_t WriteToTarget(void* mask) override;
    int32_t ImportFromFile(void* file, const char* mask) override;
    int32_t ExportToFile(void* file, const char* mask) override;
    bool IsSectionExist(void* file, const char* mask) override;
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t* mask) override;
    // Builds the units the mask's kinds need, once per kind: a later mask with kinds not yet
    // built prepares them all again. False, and false from then on, when a preparation failed.
    bool InitNativeData(uint32_t mask);

    void GetInstrumentSpecificSettings();
    void InstrumentPreSetting();
    bool IsSeparateRxd();
    ArrangementSettings FillArrangeSetting() const;
    void CheckAndRetryByCid();

    uint8_t ModemGeneration() const { return m_generation; }
    CCalBaseDataHandler* Handler() { return m_handler.get(); }
    CCalibrationDelegator& Delegator() { return m_delegator; }
    CCalibrationUnit& CalibrationUnit() { return m_calibrationUnit; }
    CCalibrationPlan& Plan() { return m_plan; }
    bool AllUnitsShared() const { return m_allUnitsShared; }

  private:
    const char* RatName() const { return m_rat == 0 ? "LTE" : "NR"; }
    void Enter(const std::string& qualifiedName, bool withRat);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    // 0 when the units of the mask are prepared and `body` succeeds, else 1.
    int32_t OnNativeData(uint32_t mask, const std::function<bool()>& body);
    // A calibration kind: its RAT's start flag, while its mode (normal or TAS) is on.
    bool Selected(bool enabled, E_START_CONFIG_FLAG lte, E_START_CONFIG_FLAG nr) const;
    bool TxSelected() const;
    bool RxSelected() const;
    bool TasTxSelected() const;
    bool TasRxSelected() const;
    // The route list handed to the delegator and the arrangement.
    void AssignRouteList();
    // The composers of the phone's generation over the production sources with the
    // instrument's timing, the TRX ratio and the Rx-trigger settings: on generation 6 the V8
    // request with the band form (and the step form the arrangement counts), else the V9
    // request with the V9 step form.
    void MakeTranslator();
    // The arranged plan executed, the shared reports copied, checked complete and evaluated.
    // A retry round (`retryNo` above 0) logs where its execution ends and its evaluation starts.
    void ExecuteAndEvaluate(CStepTimer& timer, int retryNo = 0);
    // The delegator's check over the data units; 0 passes.
    uint32_t CheckUnits(const std::vector<CBaseCalibrationDataUnit*>& units, CStepTimer& timer);

    uint32_t m_rat;
    uint8_t m_generation;
    CCalibrationDelegator m_delegator;
    CCalibrationUnit m_calibrationUnit;
    std::unique_ptr<CCalBaseDataHandler> m_handler;
    CCalibrationPlanArrangement m_arrangement;
    DelegatorArrangementView m_arrangementView;
    DelegatorRoundConfig m_roundConfig;
    std::unique_ptr<FhcArrangementDataHandler> m_arrangementHandler;
    std::unique_ptr<FhcTranslatorSources> m_sources;
    std::unique_ptr<CFhcStepFormComposer> m_steps;
    std::unique_ptr<CFhcPhoneRequestComposer> m_request;
    std::unique_ptr<FhcRoundTranslatorV9> m_translator;
    std::unique_ptr<CFhcBandFormComposer> m_bandForm;  // generation 6
    std::unique_ptr<FhcRoundTranslatorV8> m_translatorV8;
    CCalibrationPlan m_plan;

    MmrfFhcInstrumentSettings m_instrument;
    // Never set by this driver: its rounds combine neither bands nor carkits.
    bool m_bandCombine = false;
    bool m_carkitCombine = false;
    bool m_t1RouteShare = false;
    bool m_normalCalibration = true;
    bool m_tasCalibration = false;
    bool m_allUnitsShared = false;
    // The calibration-data functions' preparation: 0 not prepared, 1 prepared, 2 failed.
    uint32_t m_calDataState = 0;
    uint32_t m_preparedKinds = 0;  // the kind bits (0x1, 0x2, 0x40, 0x80) prepared
};

}  // namespace QUORCalibrationLibrary
