#pragma once
// CLteEtPathDelaySearchV5Class: the ET V5 lab search of the envelope-tracking path delay. For
// every ET route the phone calibrates (in manual mode only the listed ones), every RB
// configuration of its kind and every sub-band the phone proposes a frequency for, it steps a
// delay offset over a range while the phone sends a PUSCH and the instrument measures the worse
// adjacent ACLR, and keeps the best and second-best offset. A coarse pre-search can centre a
// narrow fine search. The report gives, per test point, the INI's initial delay, the best
// offset and their sum; nothing is written to the phone or a file.

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "lab/lte_lab/lte_et_path_delay_search_v5_rules.h"
#include "lab/lte_lab/lte_et_v5_lab_item.h"

namespace QUORCalibrationLibrary {

class CLteEtPathDelaySearchV5Class : public CLteEtV5LabItem {
  public:
    CLteEtPathDelaySearchV5Class(IItemHandle* owner, uint32_t handleId);
    ~CLteEtPathDelaySearchV5Class() override;

    const char* GetClassName() const override { return "CLteEtPathDelaySearchV5Class"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    bool IsCalTheRoute(uint16_t band, uint16_t route, uint32_t path) override;
    uint32_t GetEtCalType() override;

  private:
    struct Settings {
        ManualSelection manual;
        std::array<bool, lte_et_v5::kRbConfigs> rbConfigEnabled{};
        bool fastSearch = false;
        et_path_delay_v5::DelayRange range;
        int fineLower = -3;
        int fineUpper = 3;
        bool ccaEnabled = true;
        bool rbEdgeIsLeft = false;
    };
    // (route record, sub-band, RB configuration)
    using PointKey = std::tuple<size_t, int, int>;

    void ReadSettings();
    void SearchStage(bool preSearch);
    // The (RB configuration, sub-band) pairs of a record in search order.
    std::vector<std::pair<int, int>> PointsOf(bool cca) const;
    void PresettingInstrument(uint16_t band);
    float MeasureOffset(const LteEtV5RouteParameters& record, int position, int rbConfig,
                        int subband, uint16_t centre, int offset);
    void SetEtPathDelay(const LteEtV5RouteParameters& record, uint16_t frequency, int rbConfig,
                        int offset);

    Settings m_settings;
    std::map<PointKey, et_path_delay_v5::Pick> m_preSearch;
    std::map<PointKey, et_path_delay_v5::Pick> m_results;
};

}  // namespace QUORCalibrationLibrary
