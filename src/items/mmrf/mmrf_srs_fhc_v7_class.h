#pragma once
// CMmrfFhcSrsV7Class: the fast-hopping SRS Tx compensation calibration of the V7 interface for
// LTE or NR. It drives one SRS item as the V7 list-mode driver drives its Tx and Rx items:
// it reads the instrument's list-mode limits, builds one plan record per SRS route (in
// multi-port mode one per route and carkit) that the item fills, groups the records into
// rounds of one SRS request to the phone each while the instrument measures, stores the
// measured powers back into the records, and lets the item evaluate, check and write. It never
// deletes its item.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/calibration_interface.h"
#include "items/base/mmrf_calibration_interface.h"
#include "items/mmrf/mmrf_fhc_instrument_settings.h"
#include "items/mmrf/mmrf_srs_apc_v7_class.h"
#include "items/mmrf/mmrf_srs_v7_plan.h"
#include "target/mmrf_carkit_mapping_handle_class.h"

namespace QUORCalibrationLibrary {

class CMmrfFhcSrsV7Class : public ICalibrationInterface, public IMmrfCalibrationInterface {
  public:
    // `rat` 0 LTE, 1 NR; the item may be null.
    CMmrfFhcSrsV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat,
                       CMmrfApcSrsV7Class* srsItem, bool mostDerived);
    ~CMmrfFhcSrsV7Class() override;

    using ICommonInterface::ErrorStatus;
    const char* GetClassName() const override { return "CMmrfFhcSrsV7Class"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    int32_t ReadFromTarget(void* data) override;
    int32_t WriteToTarget(void* data) override;
    int32_t ImportFromFile(void* file, const char* name) override;
    int32_t ExportToFile(void* file, const char* name) override;
    bool IsSectionExist(void* file, const char* name) override;
    // Item "SRS", RAT "LTE" or "NR", name "SRS".
    int32_t GetCalDataItemInfo(const char** item, const char** rat, const char** name,
                               uint32_t* data) override;

    void GetInstrumentSpecificSettings();
    void InstrumentPreSetting();
    void ArrangeCalibrationPlan();
    void ArrangeTxCalibrationPlan();
    void ArrangeTxCalibrationPlanByCarKit();
    // The last record of the round that starts at `first` (band combine on).
    size_t ExecuteBandCombineArrangement(size_t first);
    void ExecuteCalibrationPlan();
    void EvaluateCalibrationResult();

    bool IsMultiPortMode() const;
    const std::vector<SrsCalPlanV7>& Plans() const { return m_plans; }
    bool BandCombine() const { return m_bandCombine; }

  private:
    // Logs the step's entry line (the arrangement steps' without a space before "()"),
    // tests the stop flag and runs the body under the step's qualified name.
    template <typename Body>
    void Run(const char* method, const char* entryLine, Body&& body);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void SwitchPorts(const SrsCalPlanV7& last, bool firstRound, uint16_t* switchedBand,
                     int32_t* switchedCarkit, int32_t* carkitWord);
    uint32_t Steps(const SrsCalPlanV7& plan) const;

    uint32_t m_rat;
    CMmrfApcSrsV7Class* m_srsItem;
    bool m_bandCombine = false;
    MmrfFhcInstrumentSettings m_settings;
    std::unique_ptr<MmrfSrsTxCalRequest> m_request;
    std::unique_ptr<FhcSrsV7Plan> m_instrumentPlan;
    std::unique_ptr<FhcSrsV7Result> m_instrumentResult;
    std::vector<SrsCalPlanV7> m_plans;
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_carkitMapping;
    std::unique_ptr<CRfPortHandleClass> m_portHandle;
    std::set<uint16_t> m_bypassCarkits;
};

}  // namespace QUORCalibrationLibrary
