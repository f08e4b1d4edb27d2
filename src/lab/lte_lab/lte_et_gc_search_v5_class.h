#pragma once
// CLteEtGcSearchV5Class: the ET V5 lab search of the envelope-tracking gain compression (GC).
// Each trial writes its GC into the route records, lets the phone run its ET calibration in
// GC-search mode, reads back the RF gain indices the phone chose and measures every route's
// test points (every sub-band the phone proposes a frequency for, LUTs 0 and 2): the ACLR
// always, the supply current from determination mode 2, the emission-mask margins and the EVM
// in mode 3. After the trials the best GC of each point under the mode goes into the report
// with the whole sweep; nothing is written to the phone or a file.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/config/config_rows.h"
#include "lab/lte_lab/lte_et_gc_search_v5_rules.h"
#include "lab/lte_lab/lte_et_v5_lab_item.h"
#include "platform/instrument_lte_et_gc_records.h"

namespace QUORCalibrationLibrary {

class CLteEtGcSearchV5Class : public CLteEtV5LabItem {
  public:
    static constexpr size_t kGcBands = 25;
    static constexpr int kLuts = 3;

    CLteEtGcSearchV5Class(IItemHandle* owner, uint32_t handleId);
    ~CLteEtGcSearchV5Class() override;

    const char* GetClassName() const override { return "CLteEtGcSearchV5Class"; }
    // The handle's power supply of the lab start (0: none).
    void SetPowerSupplyType(int32_t type) { m_psuType = type; }

    void StartCheck() override {}
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    bool IsCalTheRoute(uint16_t band, uint16_t route, uint32_t path) override;
    uint32_t GetEtCalType() override;

  private:
    struct GcSetting {
        uint16_t band = 0;
        std::array<float, kLteEtSubbands> initialDb{};
        std::array<float, kLteEtSubbands> stepDb{};
    };
    struct Settings {
        ManualSelection manual;
        int trials = 0;
        std::vector<GcSetting> normalGc;
        std::vector<GcSetting> ccaGc;
        int mode = 0;
        et_gc_search_v5::Limits limits;
        bool rbEdgeIsLeft = false;
        bool ccaEnabled = true;
    };
    // A test point of a route record: its band position, RB configuration and frequency.
    struct Point {
        int position = 0;
        int rbConfig = 0;
        int bandwidthIndex = 0;
        uint16_t frequency = 0;
    };

    void ReadSettings();
    void ReadGcSettings(ConfigReader& reader, bool cca);
    void InitialResultsStorage();
    void StartGcEtK(int trial);
    void ReadGainComp(int trial);
    void GetEtCalRes(int trial);
    void WriteRfGainIndexToFile(const LteEtV5ExtendedResultConfirm& confirm, int trial);
    void SearchGC(int trial);
    void PresettingInstrument(uint16_t band);
    void MeasurePoint(size_t record, int subband, int lut, int trial, const Point& point);
    S_LTE_ET_LAB_TUNING_SETUP SetupInsCmd(const LteEtV5RouteParameters& record, const Point& point,
                                          int step, int16_t pccPower);
    void CollectInstrumentResult(size_t record, int subband, int trial, int lut,
                                 const S_LTE_ET_GC_RESULT& result, int step);
    // The point of (record, sub-band, LUT); an RB configuration outside the table is 4005.
    Point PointOf(const LteEtV5RouteParameters& record, int position, int subband, int lut);
    et_gc_search_v5::Trial& TrialAt(size_t record, int subband, int trial, int lut);

    Settings m_settings;
    int32_t m_psuType = 0;
    // Per route record, sub-band, trial and LUT.
    std::vector<et_gc_search_v5::Trial> m_results;
};

}  // namespace QUORCalibrationLibrary
