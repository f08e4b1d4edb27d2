#pragma once
// CMmrfEtLabTuningGCV7: searches the ET gain compression (GC) of a new hardware design for one
// RAT. Trial by trial it patches one GC per sub-band into the phone's ET calibration start,
// lets the phone calibrate, and then for every chosen route, LUT, front-end bandwidth,
// sub-band, channel bandwidth and RB pattern searches the ET path delay, transmits and
// measures ACLR, UTRA1, SEM, EVM and (modes 2 and 3) the supply current. The summary picks the
// optimum GC of every test case and record under the determine mode and reports every trial.
//
// The PA-bias lab item owns one of these for its settings reader and RB lookup, which work on
// an item that was constructed but never run.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "lab/et_lab/mmrf_et_lab_gc_rules.h"

namespace QUORCalibrationLibrary {

struct EtLabGCSetting {
    uint16_t trial_number;
    float initial_gc[et_lab::kMostRoutes][et_lab::kFrontEndBws][et_lab::kSubBands];
    float delta_gc[et_lab::kMostRoutes][et_lab::kFrontEndBws][et_lab::kSubBands];
    uint8_t gc_count[et_lab::kMostRoutes][et_lab::kFrontEndBws];
    float gc_search_bw[et_lab::kFrontEndBws][6];
    uint8_t gc_search_pattern[8];
    uint8_t gc_search_bw_count[et_lab::kFrontEndBws];
    uint8_t gc_search_pattern_count;
};

// One slot (trial x 48 + test case) of a record as the search measured it.
struct GCSearchSlot {
    uint8_t measured = 0;  // the slot holds a measurement (its test case ran at this trial)
    double target_pwp = 0.0;
    uint32_t rf_gain = 0;
    double vpa_max = 0.0, vpa_min = 0.0, vcc1 = 0.0;
    int8_t delay = 0;
    double aclr_worst = 0.0;
    uint8_t pass_aclr = 0;
    double utra1_worst = 0.0;
    uint8_t pass_utra1 = 0;
    double current = 0.0;
    uint8_t pass_current = 0;
    double evm_rms = 0.0;
    uint8_t pass_evm = 0;
    uint8_t pass_sem = 0;
    uint8_t sem_result[136] = {};
    double tx_result[7] = {};  // Tx power, ACLR left, right, UTRA1 left, right, two more
};

namespace et_lab_gc {
// The trials of test case `testCase` in a record's slots, each at the GC `gcOfTrial` gives.
std::vector<GcTrial> SlotTrials(const GCSearchSlot* slots, uint32_t testCase, uint32_t trials,
                                const std::function<double(uint32_t)>& gcOfTrial);
bool AnyMeasured(const std::vector<GcTrial>& trials);
// A slot's report columns from the measured power to the current's pass mark: "Measure_Pwp,
// UTRA1_L, UTRA1_R, ACLR_L, ACLR_R, UTRA1_Worst, ACLR_Worst, PASS_UTRA1, PASS_ACLR, , the eight
// SEM margins, PASS_SEM, , EVM_rms, PASS_EVM, , Current, PASS_Current".
std::string SlotMeasurementColumns(const GCSearchSlot& slot);
}  // namespace et_lab_gc

// The search's results of one (LUT, route index, sub-band, FE-BW).
struct GCSearchResult {
    uint8_t is_measured = 0;
    double opt_gc_final = 0.0;
    bool opt_final_found = false;
    double opt_gc_test_case[et_lab_gc::kMostTestCases] = {};
    bool opt_found[et_lab_gc::kMostTestCases] = {};
    GCSearchSlot slots[et_lab_gc::kMostTrials * et_lab_gc::kMostTestCases];
};

class CMmrfEtLabTuningGCV7 : public CMmrfEtLabCommonV7 {
  public:
    // `ratField` 16 (LTE) or 32 (NR); any other field is refused with 3000.
    CMmrfEtLabTuningGCV7(IItemHandle* owner, uint32_t handleId, uint16_t ratField);
    ~CMmrfEtLabTuningGCV7() override;

    const char* GetClassName() const override { return "CMmrfEtLabTuningGCV7"; }
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void StartCalibration() override;
    void WriteCalibrationData() override;
    // The manual route list and the GC search bandwidths decide; band 79's front-end
    // bandwidth counts one class higher.
    bool IsCalTheBW(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute) override;
    uint16_t GetEtCalibrationType() override { return 2; }

    // The lab settings and both RATs' GC settings; refuses what the search cannot run.
    void ParseGCSettingSection();
    // The GC settings sections of LTE and NR (the PA-bias item names its own).
    void SetGcSectionNames(const std::string& lte, const std::string& nr);
    void InitialGCResultsStorage();
    // VPA max, VPA min and VCC1 (V) of LUT `lut` from the ET section of the route and FE-BW.
    void GetEtVoltageSetting(uint32_t lut, uint32_t febwIdx, uint16_t band, uint16_t compRoute,
                             double* vpaMax, double* vpaMin, double* vcc1);
    // The RB allocation and group-delay index of a test case; false for a pattern or
    // bandwidth outside the tables.
    bool GetGCSearchRBSetting(uint32_t bwIdx, uint8_t pattern, uint32_t* grpIdx, uint16_t* rbLength,
                              uint16_t* rbStart, uint16_t* sccRbLength, uint16_t* sccRbStart) const;
    void DetermineOptGCResults();

    // ---- what the run holds ----
    const EtLabGCSetting& GcSetting(uint8_t ratSel) const { return *m_ETLabGCSetting[ratSel]; }
    bool FeBwSearched(uint32_t febw) const { return febw < 3 && m_FEBWFlag[febw] != 0; }
    // nullptr for a record nothing was measured in.
    const GCSearchResult* Result(uint32_t lut, uint32_t routeIdx, uint32_t subband,
                                 uint32_t febw) const;
    // The GC the search sets for trial `trial` of a sub-band.
    float GcOfTrial(uint32_t routeIdx, uint32_t febw, uint32_t subband, uint32_t trial) const;

  private:
    void ReadGcSection(uint8_t ratSel);
    GCSearchResult& Record(uint32_t lut, uint32_t routeIdx, uint32_t subband, uint32_t febw);
    // One test case of the search (Algorithms step 5 of the run).
    struct TestCase : GcTestCase {
        double vpaMax, vpaMin, vcc1;
    };
    void MeasureTestCase(const TestCase& tc, GcSettings* settings, std::vector<uint32_t>* seen);
    // The measured records in the summary's order: route, sub-band, LUT, FE-BW.
    void ForEachMeasuredRecord(
        const std::function<void(uint32_t lut, uint32_t routeIdx, uint32_t subband, uint32_t febw)>&
            visit) const;
    void AddSummaryRows(const std::string& section, uint32_t lut, uint32_t routeIdx,
                        uint32_t subband, uint32_t febw);

    std::array<std::unique_ptr<EtLabGCSetting>, 2> m_ETLabGCSetting;
    std::array<std::string, 2> m_gcSections;
    // [LUT][route index][sub-band][FE-BW], a record made when first measured
    std::array<std::vector<std::unique_ptr<GCSearchResult>>, et_lab::kLuts> m_GCResultsStorage;
    uint8_t m_etResultByte = 0;
};

}  // namespace QUORCalibrationLibrary
