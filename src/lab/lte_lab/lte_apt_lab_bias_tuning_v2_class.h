#pragma once
// The APT PA-bias lab tuning (CLteAptLabBiasTuningV2Class) and its DPD variant
// (CLteDpdLabBiasTuningV2Class, the same sweep under the DPD sections and key names). For every
// configured band, each of its Tx type-1 compensation routes and each path the route has (0
// plain, 1 filter, 2 CCA, 3 CCA filter) that the engineer listed, every switched-on power
// level, PA-bias candidate of that level, VPA trial, RB case of the path and sub-band, the
// item programs the phone's APT PA setting, transmits the point's PUSCH, has the instrument
// measure its emission-mask margins and its ACLR (and the supply its current), judges them
// against the limits and reports one line per point. It writes nothing to the phone.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "items/base/lte/lte_calibration_interface.h"
#include "lab/lte_lab/lte_apt_lab_bias_tuning_v2_config_rows.h"
#include "lab/lte_lab/lte_apt_lab_bias_tuning_v2_rules.h"
#include "lab/lte_lab/lte_lab_v2_test_points.h"
#include "platform/quor_core_lte_2ulcca_records.h"
#include "platform/quor_core_mmrf_apt_lab_records.h"

namespace QUORCalibrationLibrary {

class CLteAptLabBiasTuningV2Class : public ILteCalibrationInterface {
  public:
    // What a variant of the tuning names its own: its settings, its frame in the log and the
    // caller's status, its report section.
    struct Variant {
        const apt_lab_bias_v2_rows::Names* names;
        const char* className;
        const char* startBanner;
        const char* endBanner;
        uint32_t startCode;
        uint32_t endCode;
        const char* displayName;
        E_MODE_INDEX_T mode;
    };
    static constexpr int kBandIndexes = 64;
    static constexpr int kSubBands = 8;
    static constexpr size_t kManualPairs = 256;

    CLteAptLabBiasTuningV2Class(IItemHandle* owner, uint32_t handleId,
                                bool constructVirtualBases = true);
    ~CLteAptLabBiasTuningV2Class() override;

    using ICommonInterface::ErrorStatus;
    using ICommonInterface::InfoStatus;
    const char* GetClassName() const override { return "CLteAptLabBiasTuningV2Class"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // The power-supply type of the lab run (0: none), which current measurement needs.
    void SetPowerSupplyType(int32_t type) { m_psuType = type; }

  protected:
    CLteAptLabBiasTuningV2Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases,
                                const Variant& variant);

  protected:
    using ICommonInterface::m_errorStatus;
    using ICommonInterface::m_infoStatus;

  private:
    // The register values of one level: position k of the three lists is candidate k.
    struct Level {
        std::array<std::vector<uint16_t>, apt_lab_bias_v2::kRegisters> registers;
        size_t count = 0;
    };
    struct Band {
        std::array<Level, apt_lab_bias_v2::kLevels> levels;
        std::array<Level, apt_lab_bias_v2::kLevels> ccaLevels;
        std::array<std::vector<double>, apt_lab_bias_v2::kLevels> vpa;  // per trial, volts
        std::array<std::array<uint16_t, kSubBands>, lte_lab_v2::kAggregatedBandwidths> centres{};
    };
    struct Settings {
        std::vector<uint16_t> bands;
        int vpaTrials = 0;
        std::array<int, apt_lab_bias_v2::kLevels> txPowerLevel{};
        int level7FullRb = 17, level7PartialRb = 17, level7CcaFullRb = 17, level7CcaPartialRb = 17;
        std::vector<std::pair<uint16_t, uint16_t>> manualPairs;  // (route, path)
        std::array<bool, kSubBands> subbandOn{};
        std::array<bool, lte_lab_v2::kRbCases> rbCaseOn{};
        std::array<bool, apt_lab_bias_v2::kLevels> levelOn{};
        bool rbEdgeIsLeft = false;
        bool testCca = false;
        bool measureCurrent = false;
        apt_lab_bias_v2::Limits limits;
    };

    ConfigRow Row(const ConfigRow& row, const char* section, const char* key = nullptr) const;
    void ReadRegisters(ConfigReader& reader, uint16_t bandNumber, Band& band);
    void ReadLevelRegisters(ConfigReader& reader, const char* keyForm, uint16_t bandNumber,
                            int level, Level& into);
    void ReadVpa(ConfigReader& reader);
    void ReadSweepSettings(ConfigReader& reader);
    void ReadCentresAndLimits(ConfigReader& reader);

    void GetTxRouteInfo();
    bool Listed(uint16_t route, uint16_t path) const;
    void PresetInstrument(uint16_t band);
    void SetPaParameter(const AptPaSettingRequest& request);
    void ExecutePuschTxCmd(const ErfTxPusch2UlRequest& request);
    void StopTestMode();
    lte_lab_v2::TestPoint PointOf(uint16_t band, uint8_t bandIndex, uint16_t route, uint16_t path,
                                  int rbCase, uint16_t frequency, int level) const;
    int PowerOfPoint(int rbCase, int level) const;
    apt_lab_bias_v2::PointReading MeasureTheBestDelayPerformenace(
        const lte_lab_v2::TestPoint& point, int level);
    void MeasurePoint(uint16_t band, uint8_t bandIndex, uint16_t route, uint16_t path, int level,
                      const Level& candidates, size_t candidate, int trial, int rbCase,
                      uint16_t frequency);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

    const Variant& m_variant;
    const apt_lab_bias_v2_rows::Names& m_names;
    int32_t m_psuType = 0;
    Settings m_settings;
    std::map<uint8_t, Band> m_bandTables;  // by band index
    LteCompensationRouteTable m_routeTable{};
    LteRouteFlags m_routePathFlags{};
};

// The same tuning read from the DPD sections and keys, reported under its own section.
class CLteDpdLabBiasTuningV2Class : public CLteAptLabBiasTuningV2Class {
  public:
    CLteDpdLabBiasTuningV2Class(IItemHandle* owner, uint32_t handleId,
                                bool constructVirtualBases = true);
    ~CLteDpdLabBiasTuningV2Class() override;

    const char* GetClassName() const override { return "CLteDpdLabBiasTuningV2Class"; }
};

}  // namespace QUORCalibrationLibrary
