#pragma once
// CMmrfEtLabTuningPaBiasV7: tunes the PA bias of the ET transmit path of new hardware for one
// RAT. For every PA-bias code word, and every combination of the three ET supply voltages of
// the configured grids (VPA max, VPA min, VAB min), it runs a GC search: trial by trial the
// phone calibrates its ET at the trial's GC and every test case is delay-searched and
// measured. Each iteration ends with the optimum GC of every test case, the best voltage case
// of every code word and one report section; nothing is written back to the phone.
//
// The settings come from the item's own sections ("General ET Bias Parameter" and the "... ET
// Bias ..." ones); a GC item it owns reads the GC settings and supplies the RB lookup.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "lab/et_lab/lab_pa_bias_code_word_source.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "lab/et_lab/mmrf_et_lab_gc_tuning_v7.h"
#include "lab/et_lab/mmrf_et_lab_pa_bias_rules.h"

namespace QUORCalibrationLibrary {

struct PaBiasBestCase {
    uint16_t vpa_max_idx = 0;
    uint16_t vpa_min_idx = 0;
    uint16_t vab_min_idx = 0;
    int32_t test_idx = 0;
    double opt_gc = 0.0;
    bool found = false;  // the best case's test case found an optimum GC
};

// The measurements of one (route, sub-band, FE-BW, LUT, code word, voltage combination).
struct PaBiasSearchResult {
    uint8_t is_measured = 0;
    double opt_gc_test_case[et_lab_gc::kMostTestCases] = {};
    bool opt_found[et_lab_gc::kMostTestCases] = {};
    GCSearchSlot slots[et_lab_gc::kMostTrials * et_lab_gc::kMostTestCases];
};

class CMmrfEtLabTuningPaBiasV7 : public CMmrfEtLabCommonV7 {
  public:
    // `ratField` 16 (LTE) or 32 (NR), any other refused with 3000; `makeCodeWords` reads the
    // bias setting and makes the code words when the configuration is parsed.
    CMmrfEtLabTuningPaBiasV7(IItemHandle* owner, uint32_t handleId, uint16_t ratField,
                             LabPaBiasCodeWordsMaker makeCodeWords);
    ~CMmrfEtLabTuningPaBiasV7() override;

    const char* GetClassName() const override { return "CMmrfEtLabTuningPaBiasV7"; }
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void StartCalibration() override;
    // The reports are written while the item runs.
    void WriteCalibrationData() override {}
    bool IsCalTheBW(uint16_t band, uint16_t compRoute, uint32_t febwIdx) override;
    uint16_t GetEtCalibrationType() override;

    void RunPaBias(uint16_t iteration);
    void SetEtVoltage(uint16_t vpaMaxIdx, uint16_t vpaMinIdx, uint16_t vabMinIdx);
    void StartGCSearch(uint16_t cwIdx, uint16_t vpaMaxIdx, uint16_t vpaMinIdx, uint16_t vabMinIdx,
                       uint16_t iteration);
    void CalculateEtVoltage();
    void InitialPaBiasResults();
    void GenerateReport(uint16_t iteration);
    void DetermineOptResults();
    void DeterminePaBiasOptResults(uint16_t routeIdx, uint16_t subband, uint16_t lut,
                                   uint16_t febw);

    // ---- what the run holds ----
    const et_lab_pa_bias::EtVoltageGrids& Grids() const { return m_grids; }
    uint16_t TotalCodeWords() const { return m_totalPaBiasCw; }
    uint16_t Iterations() const { return m_paBiasIteration; }
    // nullptr for a record nothing was measured in (or after the iteration's report).
    const PaBiasSearchResult* Result(uint32_t routeIdx, uint32_t subband, uint32_t febw,
                                     uint32_t lut, uint32_t cw, uint32_t x, uint32_t n,
                                     uint32_t a) const;

  private:
    using RecordKey =
        std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
    using BestKey = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
    PaBiasSearchResult& Record(const RecordKey& key);
    PaBiasSearchResult* Find(const RecordKey& key);
    const EtLabGCSetting& Gc() const { return m_gcTuningItem.GcSetting(m_ratSel); }
    float GcOfTrial(uint32_t routeIdx, uint32_t febw, uint32_t subband, uint32_t trial) const;
    void ReadVoltageSetting();
    void AddReportRows(const std::string& section, uint32_t r, uint32_t s, uint32_t l, uint32_t b);

    uint16_t m_ratIdx = 0;
    bool m_isLabTuningParameterReady = false;
    CMmrfEtLabTuningGCV7 m_gcTuningItem;
    LabPaBiasCodeWordsMaker m_makeCodeWords;
    std::unique_ptr<ILabPaBiasCodeWords> m_paBiasProcessor;
    uint16_t m_paBiasIteration = 1;
    uint8_t m_delayFastSearchInit = 0;
    uint16_t m_totalPaBiasCw = 0;
    et_lab_pa_bias::EtVoltageSetting m_etVoltageSetting;
    et_lab_pa_bias::EtVoltageGrids m_grids;
    // Records made when first measured, cleared after each iteration's report.
    std::map<RecordKey, std::unique_ptr<PaBiasSearchResult>> m_paBiasResults;
    std::map<BestKey, PaBiasBestCase> m_best;
};

}  // namespace QUORCalibrationLibrary
