#pragma once
// CLteEtLabCalV2Class: the older LTE envelope-tracking lab calibration. For every ET route the
// phone reports usable, every RB case of its paths and every configured sub-band, it sweeps the
// ET path delay while the phone sends a PUSCH and the instrument measures the worse adjacent
// ACLR, and keeps the delay of the best ACLR; it repeats the sweep for a series of GC trials
// that the phone's own ET calibration (the base) applies. A coarse pre-search can centre a
// narrow fine search, and a power supply can read the current at each best delay. The report
// gives every swept point and, per route and sub-band, the GC trial a configured rule picks.
// It writes no file of its own.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "lab/lte_lab/lte_et_lab_cal_v2_rules.h"
#include "lab/lte_lab/lte_et_lab_v2_item.h"
#include "lab/lte_lab/lte_lab_v2_test_points.h"

namespace QUORCalibrationLibrary {

class CLteEtLabCalV2Class : public LteEtLabV2Item {
  public:
    static constexpr int kSubBands = 8;
    static constexpr int kBandIndexes = 64;
    static constexpr int kManualRoutes = 522;

    // `extendedRoutes` asks the phone for its extended ET route table (522 positions).
    CLteEtLabCalV2Class(IItemHandle* owner, uint32_t handleId, uint8_t ratIndex,
                        bool extendedRoutes);
    ~CLteEtLabCalV2Class() override;

    const char* GetClassName() const override { return "CLteEtLabCalV2Class"; }

    // The lab run's power-supply setting: 0 when none is configured.
    void SetPowerSupplyType(int32_t type) { m_psuType = type; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    uint32_t GetCalMode() override;

  protected:
    const char* LogName() const override { return "CLteEtLabCalV2Class"; }

  private:
    struct Settings {
        int gcTrials = 0;
        bool manualMode = false;
        std::vector<std::pair<uint16_t, uint16_t>> manualRoutes;  // (route, path)
        std::array<bool, kSubBands> subbandEnabled{};
        std::array<bool, lte_lab_v2::kRbCases> rbCaseEnabled{};
        et_lab_cal_v2::DelayRange range;
        lte_lab_v2::CasePowers txPower;
        bool ccaEnabled = true;
        std::array<int, kBandIndexes> rbCaseChosen{};
        std::array<int, kBandIndexes> ccaRbCaseChosen{};
        int determineMode = 0;
        float justPassSpec = -10.0f;
        bool rbEdgeIsLeft = false;
    };
    using Centres = std::array<std::array<uint16_t, kSubBands>, lte_lab_v2::kAggregatedBandwidths>;

    void ReadSweepSettings();
    void ReadGainCompDbFromConfig(int trial);
    void CheckManualRoutes();
    void PreSearch();
    // Whether an entry is tuned (manual pair, check state 1, CCA enabled for a CCA path).
    bool Tuned(const RouteEntry& entry);
    // The RB cases and sub-bands of an entry the sweep measures: (RB case, sub-band) pairs.
    std::vector<std::pair<int, int>> SweptPoints(const RouteEntry& entry, uint8_t bandIndex);
    lte_lab_v2::TestPoint PointOf(const RouteEntry& entry, uint8_t bandIndex, int rbCase,
                                  int subband) const;
    uint16_t Centre(uint8_t bandIndex, int rbCase, int subband) const;
    float MeasurePoint(const RouteEntry& entry, uint8_t bandIndex, int rbCase, int subband,
                       int delay);
    void MeasureCurrent(int trial, size_t entry, int rbCase, int subband);
    // Stops the test mode after a failure of the point begun: logged, never thrown.
    void StopAfterFailure();
    void DetermineGcResults();
    void WritePointResults(const RouteEntry& entry, size_t entryIndex, uint8_t bandIndex,
                           int subband);
    double GcValue(uint8_t bandIndex, int subband, int trial) const;
    // The sweep result of (entry, sub-band, trial, RB case): zero when never measured.
    et_lab_cal_v2::TrialRecord Record(size_t entry, int subband, int trial, int rbCase) const;
    static uint64_t Key(size_t entry, int subband, int trial, int rbCase);
    [[noreturn]] void Throw(int32_t code, const std::string& detail);
    void AddLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int32_t m_psuType = 0;
    Settings m_settings;
    // GC values in dB per band index, [sub-band][trial] within it.
    std::map<uint8_t, std::vector<double>> m_gcValues;
    std::map<uint8_t, Centres> m_centres;
    // Only what was measured is held; a record never measured reads as zeros.
    std::map<uint64_t, et_lab_cal_v2::TrialRecord> m_results;
    std::map<uint64_t, std::pair<int, int>> m_preSearch;  // (entry, sub-band, RB case)
};

}  // namespace QUORCalibrationLibrary
