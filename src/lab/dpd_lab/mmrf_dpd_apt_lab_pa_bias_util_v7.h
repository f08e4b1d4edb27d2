#pragma once
// CMmrfDpdAptLabPaBiasUtilV7: the configuration of the DPD (or APT) lab PA-bias tuning and the
// PA-bias processor built from it. ParseCalibrationConfig reads the lab settings, the target
// powers, the decision limits, the PA-bias sweep of every route and FE bandwidth and the
// supply sweep of every power level from the CFG file, then builds the processor with its code
// words and the supply levels of every power level in use. The processor's operations are
// forwarded with the utility's RAT code.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "lab/dpd_lab/mmrf_lab_pa_bias_processor_v7.h"
#include "platform/instrument_et_tuning_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_nr_nsft_records.h"

namespace QUORCalibrationLibrary {

inline constexpr int kLabSubBands = 20;
inline constexpr int kLabBwCases = 6;
inline constexpr int kLabPatternCases = 8;
inline constexpr int kLabPowerLevels = 10;

struct LabCommonSetting {
    uint8_t instrumentAverage;
    uint16_t biasIteration;
    uint16_t manualCompRoute[kLabPaBiasRoutes];
    uint16_t manualCompRouteNum;
    uint8_t manualIsNeedSubbandIndex[kLabSubBands];
    uint8_t nrPattern;
    float manualBwCase[kLabFeBandwidths][kLabBwCases];
    uint8_t manualBwCaseNum[kLabFeBandwidths];
    uint8_t manualPatternCase[kLabPatternCases];
    uint8_t manualPatternCaseNum;
    uint8_t txIsManualMode;
    double lteTxFullRb[3];
    double lteTxPartialRb[3];
    double nrTxOuterRb[3];
    double nrTxEdgeRb[3];
    int8_t determineMode;
    double specACLR;
    double specEVM;
    double specSEM;
    double specCurrent;
    double specUTRA;
};

struct VccSetting {
    double vccStart[kLabPowerLevels];
    double vccStop[kLabPowerLevels];
    double vccStep[kLabPowerLevels];
};

struct PowerSetting {
    uint8_t flag = 0;
    uint16_t vccCount = 0;
    std::vector<double> vcc;
};

class CMmrfDpdAptLabPaBiasUtilV7 {
  public:
    // `ratCode` 16 is LTE, any other NR; `mode` 1 is DPD, any other APT.
    CMmrfDpdAptLabPaBiasUtilV7(IItemHandle* handle, uint32_t handleId, uint16_t ratCode,
                               uint16_t mode);
    virtual ~CMmrfDpdAptLabPaBiasUtilV7();

    CMmrfDpdAptLabPaBiasUtilV7(const CMmrfDpdAptLabPaBiasUtilV7&) = delete;
    CMmrfDpdAptLabPaBiasUtilV7& operator=(const CMmrfDpdAptLabPaBiasUtilV7&) = delete;

    void ParseCalibrationConfig();
    void CalculateVcc();
    // The target power of power level `pwrIdx` for a group-delay case: the manual powers of the
    // case's bandwidth class, else the level's "Pa control prf" of the INI section. LTE splits
    // a two-carrier case's power between its carriers (the target keeps the total); NR leaves
    // the SCC power as the caller set it.
    void GetTargetTxPower(uint16_t pwrIdx, uint16_t groupDelayCase, uint16_t band, uint16_t route,
                          const char* iniSection, double* pccPower, double* sccPower,
                          double* targetPower);
    void SplitCaTxPower(uint16_t pccClass, uint16_t sccBandwidthIndex, double* pcc,
                        double* scc) const;

    void GetPaBiasTuningFrequency();
    void SetPaBias(uint16_t cwIdx);
    void ResetPaBias();
    uint16_t GetTotalPaBiasCodeWordNum() const;
    uint16_t GetPaBiasCodeWordNum(uint32_t routeIdx, uint32_t febwIdx) const;
    const PaBiasFreqInfo* GetPaBiasFreqUse(uint32_t routeIdx, uint32_t febwIdx) const;
    const PaBiasCodeWord* GetPaBiasCodeWord(uint32_t routeIdx, uint32_t febwIdx,
                                            uint32_t cwIdx) const;

    // ---- the tests' PUSCH, instrument and frequency commands ----
    // The bandwidth index of an exact bandwidth in MHz; another value is 3000.
    uint8_t GetBandwidthIndex(float mhz) const;
    // The RB allocation of a bandwidth index and RB pattern (NR leaves the SCC outputs as they
    // are); a pair outside the RAT's table is 3000.
    void GetRbSetting(uint8_t bwIdx, uint8_t pattern, uint16_t* rbLength, uint16_t* rbStart,
                      uint16_t* sccRbLength, uint16_t* sccRbStart, int8_t* grpdlyIdx) const;
    int32_t GetMeasurementMode(uint8_t caseKind) const;
    static bool IsNrTddBand(uint16_t band);
    // The two carriers of a two-carrier case (17 or above) around `freq100Khz`; another case
    // leaves both outputs as they are.
    static void SplitCaFrequency(uint32_t freq100Khz, uint16_t groupDelayCase, uint16_t* pcc,
                                 uint16_t* scc);
    // The LTE downlink of an uplink, both in 100 kHz; a band without an offset is 3000.
    uint16_t GetDownlinkFreq(uint16_t band, uint16_t ulFreq100Khz);
    // The RB fields are the caller's (from GetRbSetting).
    void LTESetupInsCmd(uint16_t band, uint16_t groupDelayCase, uint16_t pccUlFreq100Khz,
                        double power, int32_t measureMode, S_LTE_ET_TUNING_SETUP& record);
    void SetupPuschTxCmd(EtLabLtePuschReq& record, uint16_t band, uint16_t route,
                         uint16_t groupDelayCase, uint16_t ulFreq100Khz, uint16_t pccPowerX256,
                         uint16_t sccPowerX256);
    void ExecuteLTEPuschTxCmd(const EtLabLtePuschReq& record);
    void NRSetupInsCmd(uint16_t band, uint16_t bwMhz, uint8_t wide, uint16_t rbLength,
                       uint16_t rbStart, uint32_t ulFreqKhz, uint32_t dlFreqKhz, float power,
                       S_NR_ET_TUNING_SETUP& record) const;
    void SetupNRPuschTxCmd(uint16_t band, uint16_t bwMhz, uint16_t route, uint8_t bwIdx,
                           double power, uint32_t ulFreqKhz, uint16_t rbLength, uint16_t rbStart,
                           EtLabNrPuschReq& record) const;
    void ExecuteDutTxCmd(const EtLabNrPuschReq& record);
    uint32_t QueryDownlinkFreq(const NrPuschDlFrequencyRequest& request);
    void StopTestMode();

    const LabCommonSetting& GetLabCommonSetting() const { return m_labCommonSetting; }
    const PowerSetting* GetPowerSetting() const { return m_powerSetting; }
    const uint8_t* GetFebwFlag() const { return m_febwFlag; }
    const PaBiasSetting& GetPaBiasSetting() const { return m_paBiasSetting; }
    uint16_t GetMaxVccCount() const { return m_maxVccCount; }
    uint16_t GetPowerLevelCount() const { return m_powerLevelCount; }
    bool IsLte() const { return m_ratCode == 16; }
    const char* RatName() const { return IsLte() ? "LTE" : "NR"; }
    const char* ModeName() const { return m_mode == 1 ? "DPD" : "APT"; }

  private:
    const CMmrfLabPaBiasProcessorV7& Processor() const;
    [[noreturn]] void FailUnknown(const char* detail) const;
    void ReadGeneral();
    void ReadTxPower();
    void ReadDetermination();
    void ReadBiasSetting();
    void ReadVoltageSetting();

    CQuorErrorStatus m_errorStatus;
    CQuorInfoStatus m_infoStatus;
    IItemHandle* m_handle;
    uint32_t m_handleId;
    uint16_t m_ratCode;
    uint16_t m_ratIdx;
    uint16_t m_mode;
    uint16_t m_powerLevelCount;
    uint16_t m_maxVccCount = 0;
    LabCommonSetting m_labCommonSetting{};
    uint8_t m_febwFlag[kLabFeBandwidths] = {};
    VccSetting m_vccSetting{};
    PowerSetting m_powerSetting[kLabPowerLevels];
    PaBiasSetting m_paBiasSetting{};
    std::unique_ptr<CMmrfLabPaBiasProcessorV7> m_processor;
};

}  // namespace QUORCalibrationLibrary
