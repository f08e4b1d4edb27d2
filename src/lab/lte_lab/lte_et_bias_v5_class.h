#pragma once
// CLteEtBiasV5Class: the ET V5 lab tuning of the PA-bias registers of an LTE ET front end. The
// phone says which FE routes each band has, the comp routes they serve and the modes (normal,
// CCA) their PA bias can be set in; the CFG lists numbered register settings per FE route. For
// each setting number the item programs that setting into every FE route that has it, runs the
// phone's ET calibration with the CFG's fixed gain compression and measures every comp route's
// test points (every sub-band the phone proposes a frequency for, LUTs 0 and 2): the ACLR
// always, the supply current from determination mode 2, the emission-mask margins and the EVM
// in mode 3. After the sweep the best settings per (LUT, FE route, mode) go into the report
// with every point measured; nothing is written to the phone's NVRAM or a file.

#include <array>
#include <cstdint>
#include <vector>

#include "lab/lte_lab/lte_et_bias_v5_results.h"
#include "lab/lte_lab/lte_et_bias_v5_rules.h"
#include "lab/lte_lab/lte_et_v5_lab_item.h"

namespace QUORCalibrationLibrary {

class CLteEtBiasV5Class : public CLteEtV5LabItem {
  public:
    CLteEtBiasV5Class(IItemHandle* owner, uint32_t handleId);
    ~CLteEtBiasV5Class() override;

    const char* GetClassName() const override { return "CLteEtBiasV5Class"; }
    // The handle's power supply of the lab start (0 or -1: none).
    void SetPowerSupplyType(int32_t type) { m_psuType = type; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    bool IsCalTheRoute(uint16_t band, uint16_t route, uint32_t path) override;
    uint32_t GetEtCalType() override;

    // What the sweep measured and chose (the report's source).
    const et_bias_v5::ResultStore& Results() const { return m_results; }
    const et_bias_v5::BestStore& Best() const { return m_best; }

  private:
    struct Settings {
        bool manual = false;
        et_bias_v5::ManualChoice manualChoice;
        std::array<bool, et_bias_v5::kSubbands> subbands{};
        bool ccaInUse = false;
        bool rbEdgeIsLeft = false;
        uint32_t settingCount = 0;
        et_bias_v5::SettingTables tables;
        int mode = -1;
        et_bias_v5::Limits limits;
    };

    void UpdateCompFeRouteMappingTable();
    void ReadSettings();
    // A refusal of the rules: logged, then raised with its code.
    void Refuse(const et_bias_v5::Refusal& refusal);

    void BuildCandidates(uint32_t setting);
    void SetEtPaBias(uint32_t setting);
    bool UpdateGainCompUseGcValue();
    void StartPaBiasEtK();
    void StartPaBiasTesting(uint32_t setting);
    std::vector<et_bias_v5::CompRouteBand> GetCompRouteList(uint16_t feRoute, uint8_t mode);
    int GetTestInfoBandIndex(uint16_t band);
    void PresettingInstrument(uint16_t band);
    void MeasureSubband(uint16_t band, uint16_t compRoute, uint8_t mode, int position, int lut,
                        int subband, et_bias_v5::SettingResult* result);

    // The phone's two PA-bias commands.
    std::vector<uint8_t> GetPaBiasBandInfo();
    void SendPaBiasRequest(const std::vector<uint8_t>& request);

    Settings m_settings;
    int32_t m_psuType = 0;
    et_bias_v5::BandInfo m_bandInfo;
    et_bias_v5::RouteMaps m_maps;
    std::vector<et_bias_v5::Candidate> m_candidates;
    et_bias_v5::ResultStore m_results;
    et_bias_v5::BestStore m_best;
};

}  // namespace QUORCalibrationLibrary
