#pragma once
// CMmrfDpdLabTuningPaBiasV7: the lab tuning of the PA bias of a phone's DPD transmit path for
// LTE or NR. For every PA-bias code word and every PA supply (VCC) step it re-runs the phone's
// DPD calibration, then transmits a PUSCH at the configured power levels, bandwidths and RB
// patterns on every compensation route, FE bandwidth and sub-band, measures power, ACLR,
// UTRA1, SEM margins, EVM and (modes 2 and 3) the supply current, marks the best case of every
// code word and writes a summary section per iteration into the run's report. Nothing of the
// result is written to the phone; its PA bias is reset when the sweep ends or fails.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/mmrf/mmrf_dpd_v7_class.h"
#include "lab/dpd_lab/dpd_lab_pa_bias_decision.h"
#include "lab/dpd_lab/mmrf_dpd_apt_lab_pa_bias_util_v7.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

inline constexpr int kPaBiasTestSlots = kLabBwCases * kLabPatternCases;
inline constexpr int kPaBiasPowerLevels = 6;

// One (route, sub-band, FE bandwidth, power level, code word, VCC) cell: its test slots,
// indexed pattern count x bandwidth case + pattern.
struct PaBiasResult {
    uint8_t valid = 0;
    double targetPower[kPaBiasTestSlots] = {};
    double aclrWorst[kPaBiasTestSlots] = {};
    double utraWorst[kPaBiasTestSlots] = {};
    double evm[kPaBiasTestSlots] = {};
    double current[kPaBiasTestSlots] = {};  // mA
    uint8_t aclrPass[kPaBiasTestSlots] = {};
    uint8_t utraPass[kPaBiasTestSlots] = {};
    uint8_t evmPass[kPaBiasTestSlots] = {};
    uint8_t semPass[kPaBiasTestSlots] = {};
    uint8_t currentPass[kPaBiasTestSlots] = {};
    // The instrument's spectrum-emission block (eight margins from byte 72) and power block
    // (power, the ACLR pair, the UTRA1 pair, two more).
    uint8_t semResult[kPaBiasTestSlots][136] = {};
    double txResult[kPaBiasTestSlots][7] = {};
};

using PaBiasOptResult = dpd_lab::OptChoice;

// The results of one (route, sub-band, FE bandwidth): per power level, one choice per code
// word and one cell per code word and VCC of that level.
struct PaBiasResultSet {
    std::vector<PaBiasOptResult> opt[kPaBiasPowerLevels];
    std::vector<std::vector<PaBiasResult>> cells[kPaBiasPowerLevels];
};

class CMmrfDpdLabTuningPaBiasV7 : public CMmrfDpdV7Class {
  public:
    // `rat` 16 LTE, 32 NR.
    CMmrfDpdLabTuningPaBiasV7(IItemHandle* owner, uint32_t handleId, uint16_t rat,
                              bool mostDerived = true);
    ~CMmrfDpdLabTuningPaBiasV7() override;

    const char* GetClassName() const override { return "CMmrfDpdLabTuningPaBiasV7"; }
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override {}
    void StartCalibration() override;
    void WriteCalibrationData() override {}
    bool IsCalTheBW(uint16_t compRoute, uint32_t febwIdx) override;

    void InitialPaBiasResults();
    void ResetPaBiasResults();
    void SetDpdVcc(uint16_t vccIdx);
    // The INI's six DC-DC levels (V) of the route's DPD section at the FE bandwidth.
    void GetDc2dcLevel(double out[kPaBiasPowerLevels], uint16_t route, uint32_t febwIdx);
    // The DPD section of (route, FE bandwidth) into `out` (kSectionNameSize); nothing in
    // manual power mode.
    void GetIniSectionName(uint16_t band, uint16_t route, uint32_t febwIdx, char* out);
    void PresetInstrumentForLTE(uint16_t route, uint16_t band, uint16_t groupDelayCase);
    void PresetInstrumentForNR(uint16_t route, uint16_t band, uint8_t bwIdx);
    uint32_t ConvertPaBiasFreq(uint32_t khz, uint32_t unadjustedKhz);

    void RunPaBias(uint32_t iteration);
    void DetermineOptResults();
    void GenerateReport(uint32_t iteration);

    // ---- what a run holds ----
    uint16_t CodeWordCount() const { return m_totalCwNum; }
    uint16_t VccCount() const { return m_totalVccNum; }
    const CMmrfDpdAptLabPaBiasUtilV7& Util() const { return m_util; }
    // nullptr for a combination the table does not hold.
    const PaBiasResult* Cell(uint32_t routeIdx, uint32_t subband, uint32_t febw, uint32_t pwr,
                             uint32_t cw, uint32_t vcc) const;
    const PaBiasOptResult* Opt(uint32_t routeIdx, uint32_t subband, uint32_t febw, uint32_t pwr,
                               uint32_t cw) const;

  private:
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    PaBiasResultSet* Set(uint32_t routeIdx, uint32_t subband, uint32_t febw) const;
    // One measured test case of the sweep.
    struct TestCase {
        uint32_t routeIdx, pwr, febw, subband, cw, vcc, bwCase, patternIdx;
        uint16_t band, compRoute;
        float bwMhz;
        uint8_t bwIdx;
        uint32_t freqKhz;
    };
    void MeasureTestCase(const TestCase& tc);
    void SwitchPorts(uint16_t route, uint16_t band);
    void StopTestModeQuietly();
    void ResetPaBiasQuietly();
    bool PowerInUse(uint32_t p) const;
    void DeterminePaBiasOptResults(uint32_t r, uint32_t s, uint32_t p, uint32_t f);

    uint16_t m_ratCode;
    uint16_t m_ratIdx;
    uint16_t m_totalCwNum = 0;
    uint16_t m_totalVccNum = 0;
    CMmrfDpdAptLabPaBiasUtilV7 m_util;
    const LabCommonSetting* m_labCommonSetting = nullptr;
    const PowerSetting* m_powerSetting = nullptr;
    const uint8_t* m_febwFlag = nullptr;
    std::unique_ptr<CRfPortHandleClass> m_portHandle;
    std::unique_ptr<CMmrfRfV7CapClass> m_rfCap;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkit;
    // [route][sub-band][FE bandwidth]
    std::vector<std::unique_ptr<PaBiasResultSet>> m_paBiasResults;
};

}  // namespace QUORCalibrationLibrary
