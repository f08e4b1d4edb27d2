#pragma once
// CWcdmaAgcV5Class: the WCDMA Rx path-loss item of phones with the V5 test interface. It runs
// as the V3 item does (the same blocks, INI sections, limits and check drivers) with the
// phone's V5 side: up to seven HPM and seven LPM points a band, each LPM point naming per
// path the low-power gain index it measures; the V5 gain selection and received power; one
// V5 RxTx calibration-data write for all bands. The low-power gains no point measures follow
// from the measured ones by the rule of the path's eLNA mode. For the V5 fast-hopping item it
// fills the Rx part of a band's V5 plan and evaluates the sweep's points per path.

#include <cstdint>
#include <string>

#include "items/wcdma/wcdma_agc_v3_class.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kWcdmaV5CalModes = 14;

// The V5 calibration information of one band, as the phone reports it.
#pragma pack(push, 1)
struct WcdmaCalInfoEntryV5 {
    uint8_t band;
    uint8_t rxmElnaMode;
    uint8_t rxdElnaMode;
    uint8_t hpmPoints;
    uint8_t lpmPoints;
    uint8_t rxCalSequence[kWcdmaV5CalModes];
    uint8_t rxmElnaBypass[kWcdmaV5CalModes];
    uint8_t rxdElnaBypass[kWcdmaV5CalModes];
    uint8_t unused47[57];
    int16_t downlinkPower[kWcdmaV5CalModes];  // 1/32 dBm
    uint8_t unused132[28];
    uint8_t rxmLpmGain[kWcdmaV5CalModes];  // the low-power gain index of an LPM point
    uint8_t rxdLpmGain[kWcdmaV5CalModes];
    uint8_t rxmGainTable;
    uint8_t rxdGainTable;
};
#pragma pack(pop)
static_assert(sizeof(WcdmaCalInfoEntryV5) == kWcdmaCalInfoV5EntrySize, "V5 calibration entry");
static_assert(offsetof(WcdmaCalInfoEntryV5, downlinkPower) == 104, "V5 powers at 104");
static_assert(offsetof(WcdmaCalInfoEntryV5, rxmLpmGain) == 160, "V5 LPM gains at 160");

class CWcdmaAgcV5Class : public CWcdmaAgcV3Class {
  public:
    CWcdmaAgcV5Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcV5Class() override;

    const char* GetClassName() const override { return "CWcdmaAgcV5Class"; }
    const WcdmaAgcV3Lines& V3Lines() const override { return kWcdmaAgcV5Lines; }

    void ParseCalibrationConfig() override;
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

    const WcdmaCalInfoEntryV5& CalInfoV5(uint32_t band);
    uint32_t GetTotalPointNum(uint32_t band) override;
    double GetCalModePower(uint32_t band, uint32_t mode) override;
    // Mode i below the HPM count is HPM gain i; a later one LPM with the path's gain index.
    void GetPwrModInfoFromCalModeIdx(uint32_t band, uint32_t path, uint32_t mode,
                                     uint32_t* powerMode, uint32_t* gain);
    const char* GetCalModeStringByPath(uint32_t band, uint32_t mode, uint32_t path);
    // ---- The fast-hopping plan of a band (V5 record) ----
    // The Rx part of a V5 plan's request entry; 3000 before anything is sent when the band's
    // points do not fit the Tx item's `powerSteps` or the entry's 14.
    void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                   uint32_t powerSteps) override;
    // Every point of the band's sweep into its gain on each path (a low-power gain an
    // earlier point measured is not taken again), then the unmeasured low-power gains.
    void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) override;
    // Every supported band's main block, and its diversity block where it has that path.
    void ComposeAgcNvramData(WcdmaRxTxCalibrationDataV5& record);
    using CWcdmaAgcV3Class::ComposeAgcNvramData;

    // The low-power gains of a segment that no point measured, by the path's eLNA mode.
    void EvaluateUnmeasuredLpmByElnaMode(uint32_t band, uint32_t segment, uint16_t uarfcn);
    // One row of an estimation's log: `lead` (the UARFCN column and any before the modes), then
    // per path the estimated gain's name, its high-power loss (dB and raw), the distance
    // between the modes (dB) and the result, "*" on the path not estimated.
    void LogEstimateRow(const char* lead, bool main, const std::string& gainName, int32_t high,
                        int32_t delta);

  protected:
    // The V5 and V7 steps log such a failure with the 3000 status text.
    OtherFailureLine OtherFailureLineOfSteps() const override {
        return OtherFailureLine::kStatusText;
    }
    void ModeOnPath(uint32_t band, uint32_t path, uint32_t mode, uint32_t* powerMode,
                    uint32_t* gain) override;
    std::string ModeName(uint32_t band, uint32_t mode, uint32_t path) override;
    void ReportModeLine(uint32_t band, uint32_t mode) override;
    void RunDutRssiCmd(uint32_t band, uint16_t uarfcn, uint32_t mode, int32_t* mainRssi,
                       int32_t* rxdRssi) override;
    // The V5 received power with the gains a selection gave, both paths; the request carries
    // the point's eLNA settings, power mode and channel.
    void MeasureBothPaths(WcdmaRssiRequestV5 request, double power,
                          const WcdmaGainSelectConfirm& gains, int32_t* mainRssi, int32_t* rxdRssi);
    const char* RxdGainOffsetDetail() const override { return "gain offset"; }
    void LogGainOffsetOutOfRange(uint32_t path, uint16_t uarfcn, double power,
                                 int32_t loss) override;
    bool ReportsDiversityUarfcns() const override { return true; }
    void EvaluateUnmeasured(uint32_t band, uint32_t segments, bool rxd) override;
    void WriteAgcNvramDataToTarget(const WcdmaRxTxCompositionV3& record) override;
    bool WritesCheckRows() const override { return false; }
    std::string CheckFailureDetail(uint32_t powerMode) const override;

    // The fast-hopping evaluation's rows: per path the mode label, the report (dB and raw),
    // the reference loss and the new loss of a point, "*" where the path is not evaluated.
    struct EvaluationCell {
        std::string name = "*";
        std::string rssi = "*";
        std::string report = "*";
        std::string old = "*";
        std::string loss = "*";
    };
    // What every generation from V5 on does first in a band's evaluation: logs the band's eLNA
    // modes, sets whether its diversity path is evaluated, and gives the number of the
    // sweep's frequency steps to evaluate: all `frequencySteps` of them.
    uint32_t OpenEvaluation(uint32_t band, uint32_t frequencySteps, bool* rxd);
    void LogEvaluationHeader();
    void LogEvaluationRow(int id, uint16_t uarfcn, double power, const EvaluationCell (&cells)[2]);
    // A point's new loss on a path from its report at the downlink power (dBm): checked
    // before it is stored (4000 `detail`, so a bogus report never wraps into range), stored,
    // and put into the path's cell.
    void EvaluatePoint(const std::string& operation, uint32_t band, uint32_t path,
                       uint32_t powerMode, uint32_t segment, uint32_t gain, double power,
                       int32_t report, const char* detail, const std::string& label,
                       EvaluationCell& cell);

  private:
    void GetWcdmaMdCalInfoV5();

    WcdmaCalInfoEntryV5 m_calInfoV5[kWcdmaBandCount] = {};
};

}  // namespace QUORCalibrationLibrary
