#pragma once
// CLteMmAfcClass: the LTE item of the phone's multi-mode AFC setting, the five crystal values
// the phone keeps once for all its RATs (AFC initial DAC, slope word, CAP ID, low-power-mode
// cload, AAC). It moves the setting between the phone and calibration-data files, and it
// calibrates it over LTE: the phone sends a tone at ten fixed CAP IDs (or, when it and the
// instrument can, sweeps the CAP IDs its capability asks for by itself), the instrument
// measures each tone's frequency error, a cubic fitted by least squares gives the CAP ID of the
// smallest error, and the same cubic gives the initial DAC and the cload. Phones of AFC
// version 3 with set/get calibrate the AAC on the phone too, in two rounds that each write
// the setting.

#include <array>
#include <cstdint>
#include <memory>

#include "items/base/lte/lte_afc_interface.h"
#include "items/base/lte/lte_interface.h"
#include "items/base/mmrf_afc_setting_data.h"
#include "target/call_failures.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

class CLteMmAfcClass : public ILteAfcInterface {
  public:
    CLteMmAfcClass(IItemHandle* owner, uint32_t handleId);
    ~CLteMmAfcClass() override;

    const char* GetClassName() const override { return "CLteMmAfcClass"; }
    using ICommonInterface::ErrorStatus;
    // The phone keeps a multi-mode AFC setting.
    static bool IsSupported(IItemHandle* owner);

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // The calibration-data operations: 0, or 1 when anything failed on the way.
    int32_t ReadFromTarget(void*) override;
    int32_t WriteToTarget(void*) override;
    int32_t ImportFromFile(void* file, const char*) override;
    int32_t ExportToFile(void* file, const char*) override;
    bool IsSectionExist(void* file, const char*) override;
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t*) override;

    void WriteNvram();
    void ParseTrxCaInfoForTxRoute();

    uint16_t GetInitDac() const { return m_initDac; }
    uint32_t GetSlopeWord() const { return m_slopeWord; }
    int32_t GetCapId() const { return m_capId; }
    int32_t GetCload() const { return m_cload; }
    uint16_t GetAac() const { return m_aac; }

  private:
    [[noreturn]] void Fail(int32_t code, const char* line, const char* detail);
    // Throws the item's status; the slots catch it.
    void Import(TIniFile& file);
    MmAfcSetting Setting() const;
    void TakeSetting(const MmAfcSetting& setting);
    void SwitchPorts(uint16_t bandNumber, uint16_t* txVerifyIndex);
    void LoadOptimalIniValues(uint16_t bandNumber, uint16_t txVerifyIndex);
    void FhcAfcTxCal();
    void AfcAacCal();
    // The item's phone commands fail with 4001, their name and code, after their own line
    // `failureLine` ("<command>: (%d)%s" of the code and its text).
    CheckedCalls CommandCalls(const char* failureLine);
    void SingleToneMeasurement();
    // The phone's own sweep of `count` CAP IDs, measured by the instrument.
    void FhcMeasurement(uint8_t count);
    void EvaluateResult(uint8_t count, const double capIds[], const double frequencyErrors[],
                        double frequencyMHz, uint16_t& initDac, int32_t& capId, int32_t& cload);
    uint16_t OriginDac();
    int16_t FreqDrift() const;

    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkitMappingAgent;
    uint16_t m_initDac = 0;
    uint32_t m_slopeWord = 0;
    int32_t m_capId = 0;
    int32_t m_cload = 0;
    uint16_t m_aac = 0;
    uint16_t m_maxInitDac = 0;
    uint16_t m_minInitDac = 0;
    int32_t m_maxCapId = 0;
    int32_t m_minCapId = 0;
    int32_t m_maxCloadFreq = 0;
    int32_t m_minCloadFreq = 0;
    bool m_cloadSupported;
    bool m_mmrfSupportSetGet;
    uint32_t m_mmrfAfcVersion;
    bool m_optimalIniUpdate;
    LteCompensationRouteTable m_txRouteTableV5{};
    MmrfCompensationRouteList m_txRouteListV7;
    CodeOnlyCallFailure m_commandFailure;
};

}  // namespace QUORCalibrationLibrary
