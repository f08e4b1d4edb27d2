#pragma once
// CMmrfFuncCheck: the DPD/ET functionality check of one RAT. It asks the phone which bands,
// comp routes, front-end bandwidths, channel bandwidths and sub-band frequencies it
// characterises, and at each sub-band frequency runs every configured RF KPI test twice, with
// the phone's on-the-fly calibrated LUT (OTFC) and with its default LUT, over the configured
// temperatures. Per frequency it decides whether the OTFC LUT is acceptable ("OTFC"), the
// default one must be used ("Default") or the frequency fails ("Error"), and reports the
// measurements, the decisions and per channel bandwidth the sub-band range that needs the
// default LUT. The ET and the DPD check are two rows of this class (FuncCheckVariant); the
// RAT (LTE or NR) is the item's, and only the instrument set-up, the PUSCH request and the
// record layout of the measurement differ between the two.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "lab/et_lab/mmrf_et_lab_common_v7.h"
#include "lab/func_check/func_check_rules.h"

namespace QUORCalibrationLibrary {

struct FuncCheckVariant {
    const char* className;       // the prefix of the log texts
    const char* generalSection;  // "%s" the RAT name
    const char* routeKey;        // "%d" the FEBW index
    const char* commonSection;
    size_t limitEntries;  // the judgement uses the last one
    uint32_t otfcMode;    // the phone's LUT selection modes
    uint32_t defaultMode;
    bool rbPatternRefuses;       // invalid RB-pattern indices fail (else keep offset 0, length 1)
    const char* startBanner[2];  // LTE, NR
    const char* endBanner[2];
    uint16_t startCode;
    uint16_t endCode;
};

class CMmrfFuncCheck : public CMmrfEtLabCommonV7 {
  public:
    // `ratField` 0x10 builds the LTE item, any other the NR item.
    CMmrfFuncCheck(IItemHandle* owner, uint32_t handleId, uint16_t ratField,
                   const FuncCheckVariant& variant);
    ~CMmrfFuncCheck() override;

    const char* GetClassName() const override { return m_variant.className; }
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override {}

    // What the configuration built (read by the run and by tests).
    const std::vector<func_check::FuncCheckBand>& BandPlan() const { return m_bandPlan; }
    const std::vector<func_check::FuncCheckTestCase>& TestCases() const { return m_testCases; }
    const std::vector<int16_t>& Temperatures() const { return m_temperatures; }
    const func_check::Limits& Limits() const { return m_limits; }
    uint16_t CheckTimesMax() const { return m_checkTimesMax; }
    // The waits of the chamber loop (1,000 ms each); tests take them without sleeping.
    void SetWaitForTest(std::function<void(uint32_t ms)> wait) { m_wait = std::move(wait); }

  private:
    struct Cursor {
        uint16_t band = 0, compRoute = 0, commandRoute = 0, febw = 0;
        double cbwMhz = 0.0;
        uint32_t freqKhz = 0, freqIdx = 0;
        double wantedPowerOffset = 0.0;
        float power = 0.0f;
        uint8_t rbPattern = 0;
        uint16_t rbOffset = 0, rbLength = 1;
        uint8_t lut = 0;
        uint8_t txCarkit = 0;  // of the Tx route found by the presetting, 0 without car-kit mode
        uint32_t otfcCount = 0;
        int subbandStart = -1, subbandStop = -1;
        bool error = false;
    };

    bool Lte() const { return m_ratSel == 0; }
    [[noreturn]] void Throw(int32_t code, const std::string& detail = "");
    [[noreturn]] void CfgError(const std::string& line);

    // ---- configuration ----
    void ParseGeneralSettings();
    void QueryParameters();
    void TakeEntry(const DpdSmartCharParamEntry& entry, int entryIndex);
    void ParseCommonConfig();
    void ParseTestCaseConfig();
    void ParseTestCaseSection(TIniFile* cfg, const std::string& section, uint16_t number);
    void CheckBandTestCase();
    void ReadWantedPowerOffsets();
    void BuildRouteMap();
    void ReadMaxTxPowers();
    uint16_t CommandRouteOf(uint16_t compRoute);
    std::vector<double> LimitList(ConfigReader& reader, const std::string& section, const char* key,
                                  size_t count, const char* fixed = nullptr);

    // ---- run ----
    void CheckWaveform();
    void CheckFunctionality();
    void WaitForChamber(int16_t target);
    void OpenBandFiles(uint16_t band, size_t temperatureIndex, int16_t temperature);
    // The FEBW entry at these positions of the band plan.
    void CheckByCbwSubband(size_t bandIdx, size_t routeIdx, size_t febwIdx);
    void SelectLut(uint8_t lut);
    void LtePresettingInstrument(uint16_t band, uint8_t bwIdx);
    void NrPresettingInstrument(uint16_t band, uint8_t cbwMhz);
    // The ports of the command route in progress; the Rx route of car-kit mode as each RAT
    // finds it.
    void SwitchCheckPorts(uint16_t band);
    uint16_t GetRxSyncRoute(uint16_t txRoute);
    // The bandwidth index of the CBW in progress: LTE's six or the check's own NR thirteen.
    uint8_t CbwIndex() const;
    bool NrTestCaseApplies(uint16_t band, double cbwMhz, uint16_t scsKhz) const;
    void ConvertRbPattern(uint8_t scsIdx, uint8_t bwIdx, uint8_t mcsMode, uint8_t pattern);
    bool RfKpiTest(uint32_t testCaseIdx, float maxTxPower);
    void MeasureLteOnce(const func_check::FuncCheckTestCase& tc, uint8_t bwIdx,
                        const double semLimit[4], func_check::KpiResult* result);
    void SetupLteKpiConfig(const func_check::FuncCheckTestCase& tc, uint8_t bwIdx,
                           S_LTE_DPD_KPI_CONFIG* config);
    void SetupLtePuschTxCmd(const func_check::FuncCheckTestCase& tc, uint8_t bwIdx,
                            EtLabLtePuschReq* request, bool spurMode);
    void MeasureNrOnce(const func_check::FuncCheckTestCase& tc, const double semLimit[4],
                       func_check::KpiResult* result);
    void SetupNrKpiConfig(const func_check::FuncCheckTestCase& tc, S_NR_DPD_KPI_CONFIG* config);
    void SetupNrPuschTxCmd(const func_check::FuncCheckTestCase& tc, EtLabNrPuschReq* request);
    // The checks after the repeated measurement, the same for both RATs: the judgement of the
    // means, then current and spur as the test case asks; stops the test mode at the end.
    void JudgeAndFinish(const func_check::FuncCheckTestCase& tc, uint8_t bwIdx,
                        const double semLimit[4],
                        const std::vector<func_check::Measurement>& measurements,
                        func_check::KpiResult* result);
    void MeasureSpur(const func_check::FuncCheckTestCase& tc, uint8_t bwIdx,
                     func_check::KpiResult* result);
    void WriteDecisionRow();
    void StopTestModeQuietly();
    // A fetch that found no signal (or no measurement): the test mode stops, then 5002.
    [[noreturn]] void FetchFailed(const char* line);
    void AddLine(const std::string& section, const std::string& line);
    func_check::RowPlace Place() const;

    const FuncCheckVariant& m_variant;
    const char* m_ratName;
    uint16_t m_testAverageCount = 1;
    uint16_t m_spurAverageCount = 1;
    int16_t m_spurExpectedPower = 0;
    int16_t m_spurMixerLevelOffset = 0;
    uint16_t m_spurRbw = 0;
    uint16_t m_spurVbw = 0;
    double m_spurFlScale[2] = {};
    double m_spurFrScale[2] = {};
    double m_spurCbwFlOffset[6][2] = {};
    double m_spurCbwFrOffset[6][2] = {};
    uint16_t m_instrDelayMeasTime = 10;
    uint16_t m_instrMeasInterval = 10;
    uint16_t m_checkTimesMax = 10;
    func_check::Limits m_limits;
    // The SEM segment limits of the last RF KPI test.
    double m_semLimits[4] = {func_check::kInitialSemLimits[0], func_check::kInitialSemLimits[1],
                             func_check::kInitialSemLimits[2], func_check::kInitialSemLimits[3]};
    std::vector<func_check::KpiResult> m_results;
    std::vector<func_check::FuncCheckTestCase> m_testCases;
    std::vector<func_check::FuncCheckBand> m_bandPlan;
    std::vector<int16_t> m_temperatures;
    uint32_t m_retryCount = 0;
    Cursor m_cursor;
    uint8_t m_chamberEnable = 0;
    std::string m_rfKpiSection, m_decisionSection, m_defaultSection;
    uint8_t m_generation = 0;
    std::vector<uint16_t> m_configuredBands;
    std::vector<uint16_t> m_routeLists[4];
    std::map<uint16_t, uint16_t> m_routeMap;
    uint8_t m_unitTest = 0;
    uint8_t m_syncFree = 0;
    uint8_t m_pause = 0;
    std::function<void(uint32_t ms)> m_wait;
};

}  // namespace QUORCalibrationLibrary
