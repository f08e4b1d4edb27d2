#pragma once
// CLteEtLabBiasTuningClass: the LTE envelope-tracking PA-bias lab tuning of the ET V2
// generation. For every ET route the phone reports usable and the engineer listed, and every
// PA-bias register setting of the route's band, a coarse tuning finds per coarse GC trial, RB
// case and sub-band the ET path delay of the best ACLR and judges ACLR, SEM and current there;
// every coarse point that passes is refined at once over the fine GC trials and the supply
// voltages, one report line per fine point. Group-delay flags make a search run once and its
// delay be reused for the same RB case and sub-band. It writes no file of its own.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "lab/lte_lab/lte_apt_lab_bias_tuning_v2_rules.h"
#include "lab/lte_lab/lte_et_lab_v2_item.h"
#include "lab/lte_lab/lte_lab_v2_test_points.h"
#include "platform/quor_core_mmrf_apt_lab_records.h"

namespace QUORCalibrationLibrary {

class CLteEtLabBiasTuningClass : public LteEtLabV2Item {
  public:
    static constexpr int kSubBands = 8;
    static constexpr int kBandIndexes = 64;
    static constexpr int kManualRoutes = 522;
    static constexpr int kMaxSweepPoints = 255;

    // `extendedRoutes` asks the phone for its extended ET route table (522 positions).
    CLteEtLabBiasTuningClass(IItemHandle* owner, uint32_t handleId, uint8_t ratIndex,
                             bool extendedRoutes);
    ~CLteEtLabBiasTuningClass() override;

    const char* GetClassName() const override { return "CLteEtLabBiasTuningClass"; }

    // The lab run's power-supply setting: 0 when none is configured.
    void SetPowerSupplyType(int32_t type) { m_psuType = type; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // The four delay searches: coarse, fine, CCA coarse, CCA fine.
    enum DelayGroupIndex { kCoarse = 0, kFine = 1, kCcaCoarse = 2, kCcaFine = 3 };
    struct DelayGroup {
        bool reuse = false;
        int start = 0;
        int end = 0;
        int step = 0;
    };

  protected:
    const char* LogName() const override { return "CLteEtLabBiasTuningClass"; }

  private:
    // One band index's tables: the PA-bias settings (single-carrier and CCA), the GC trials
    // [sub-band][trial] in dB, the supply trials [sub-band][trial] in V and the centres.
    struct BandTables {
        std::array<std::vector<uint16_t>, apt_lab_bias_v2::kRegisters> registers;
        std::array<std::vector<uint16_t>, apt_lab_bias_v2::kRegisters> ccaRegisters;
        size_t count = 0;
        size_t ccaCount = 0;
        std::array<std::vector<double>, 3> gc;       // GC0 coarse, GC0 fine, GC1 fine
        std::array<std::vector<double>, 3> voltage;  // VPA max, VPA min, VAB min
        std::array<std::array<uint16_t, kSubBands>, lte_lab_v2::kAggregatedBandwidths> centres{};
    };
    enum GcTable { kGc0Coarse = 0, kGc0Fine = 1, kGc1Fine = 2 };
    enum Voltage { kVpaMax = 0, kVpaMin = 1, kVabMin = 2 };
    struct Settings {
        std::vector<uint16_t> bands;
        std::array<int, 3> gcTrials{};
        std::array<int, 3> voltageTrials{};
        std::array<DelayGroup, 4> delay{};
        lte_lab_v2::CasePowers txPower;
        std::vector<std::pair<uint16_t, uint16_t>> manualPairs;  // (route, path)
        std::array<bool, kSubBands> subbandOn{};
        std::array<bool, lte_lab_v2::kRbCases> rbCaseOn{};
        apt_lab_bias_v2::Limits limits;
        bool testCca = true;
        bool measureCurrent = true;
    };
    using DelayTable = std::array<std::array<int16_t, kSubBands>, lte_lab_v2::kRbCases>;
    struct BestDelay {
        int delay = 0;
        float aclr = 0.0f;
    };
    // The trial indices of one point; any non-zero one makes a flagged search reuse its delay.
    struct PointTrials {
        size_t k = 0;
        int gcCoarse = 0;
        int gc0 = 0;
        int gc1 = 0;
        int vpaMax = 0;
        int vpaMin = 0;
        int vabMin = 0;
        bool AllZero() const {
            return k == 0 && gcCoarse == 0 && gc0 == 0 && gc1 == 0 && vpaMax == 0 && vpaMin == 0 &&
                   vabMin == 0;
        }
    };

    void ReadRegisters(ConfigReader& reader, uint16_t band, bool cca, BandTables& tables);
    void ReadGcTables(ConfigReader& reader);
    void ReadVoltageTables(ConfigReader& reader);
    void ReadSweepSettings(ConfigReader& reader);
    void CheckDelayGroups(ConfigReader& reader);
    bool Selected(const RouteEntry& entry);
    void StartCoarseTuning();
    void StartFineTuning(const RouteEntry& entry, int subband, int rbCase, size_t k, int gcCoarse);
    void SetEtPaParameter(const EtPaParameterRecord& record);
    EtPaParameterRecord SupplyRecord(const RouteEntry& entry, uint8_t bandIndex, int subband,
                                     int vpaMax, int vpaMin, int vabMin) const;
    void StartEtCalibration(uint16_t route, uint16_t path);
    void ReadGainCompDbFromConfig(int trial, uint16_t route, uint16_t path, GcTable table);
    lte_lab_v2::TestPoint PointOf(const RouteEntry& entry, uint8_t bandIndex, int rbCase,
                                  uint16_t centre) const;
    S_LTE_ET_LAB_TUNING_SETUP MeasureSetup(const lte_lab_v2::TestPoint& point, uint8_t bandIndex,
                                           uint32_t kind) const;
    void SearchTheBestDelay(const lte_lab_v2::TestPoint& point, uint8_t bandIndex, bool fine,
                            BestDelay& best);
    apt_lab_bias_v2::PointReading MeasureTheBestDelayPerformenace(
        const lte_lab_v2::TestPoint& point, uint8_t bandIndex, BestDelay& best);
    // The delay a point is measured at: searched, or reused when the group's flag is set and
    // the point is not the first of its series.
    int16_t DelayOfPoint(const lte_lab_v2::TestPoint& point, uint8_t bandIndex, bool fine,
                         const PointTrials& trials, int subband);
    void WriteFineLine(const lte_lab_v2::TestPoint& point, uint8_t bandIndex, int subband,
                       const PointTrials& trials, const EtPaParameterRecord& supply, int delay,
                       const apt_lab_bias_v2::PointReading& reading,
                       const apt_lab_bias_v2::Judgement& judgement);
    apt_lab_bias_v2::Judgement Judge(const apt_lab_bias_v2::PointReading& reading, int carriers);
    const BandTables* Tables(uint8_t bandIndex) const;
    uint16_t Register(uint8_t bandIndex, bool cca, int r, size_t k) const;
    DelayTable& Table(bool fine, bool cca);

    int32_t m_psuType = 0;
    Settings m_settings;
    std::map<uint8_t, BandTables> m_tables;
    std::array<DelayTable, 4> m_delays{};  // by DelayGroupIndex
};

}  // namespace QUORCalibrationLibrary
