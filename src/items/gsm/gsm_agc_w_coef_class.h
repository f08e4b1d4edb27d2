#pragma once
// CGsmAgcWCoefClass: the GSM receive W-coefficient calibration. The phone computes the
// coefficients itself while it measures a downlink cell on the ARFCNs the item chooses; the
// item sets up the instrument and the phone, measures each calibration point, reads the
// coefficients back, re-measures invalid points on neighbouring channels, and writes the
// result into the phone (NVRAM record or layer-1 command), the result INI and the log. In
// fast-hopping mode it measures two bands at a time in one downlink sequence, and it lends its
// steps to the sequences of the combined downlink fast-hopping items (the plan slots).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_agc_interface.h"
#include "items/gsm/gsm_w_coef_plan_steps.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kWCoefCfgSection[] = "W coefficient calibration";
inline constexpr const char kWCoefResultSection[] = "W Coefficients";
inline constexpr const char kWCoefRxdResultSection[] = "W Coefficients RXD";
inline constexpr const char kWCoefNvramLid[] = "NVRAM_EF_L1_RFSPECIALCOEF_LID";
inline constexpr const char kWCoefDefaultList[] = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// The mode index of the legacy layout (one mid channel per band, chip-dependent indexes).
inline constexpr int32_t kWCoefLegacyMode = 5;
inline constexpr size_t kWCoefMeasuredPoints = 16;
inline constexpr size_t kWCoefNegativeIfPoint = 17;

// The ARFCN of each measured point (W index 0 to 15), the first and last W index of bands 1 to
// 4, and each band's negative-IF channel in the normal layout (39 for a band outside 1 to 4).
inline constexpr uint16_t kWCoefPointArfcn[kWCoefMeasuredPoints] = {
    204, 40, 536, 586, 636, 685, 736, 786, 836, 874, 536, 586, 645, 686, 736, 786};
inline constexpr size_t kWCoefBandFirst[kGsmBandCount] = {0, 0, 1, 2, 10};
inline constexpr size_t kWCoefBandLast[kGsmBandCount] = {0, 0, 1, 9, 15};
inline constexpr uint16_t kWCoefNegativeIfArfcn[kGsmBandCount] = {39, 203, 39, 684, 644};
inline constexpr const char* kWCoefBandNames[kGsmBandCount] = {"GSM450", "GSM850", "GSM900",
                                                               "DCS1800", "PCS1900"};

inline bool IsWCoefBand(uint32_t band) {
    return band >= kGsmBand850 && band <= kGsmBandPcs1900;
}

// An ARFCN to measure again and whether it is a normal (1) or the negative-IF (2) point.
struct WCoefRetryEntry {
    int32_t arfcn;
    int32_t ifFlag;
};

// The W-coefficient steps of one band in the 512-point tables of the combined items: a row
// per band, counts per LNA mode; the W steps take their own column.
using GsmDtsStepsByBand = uint32_t[8];
using GsmDtsStepsByBandV5 = uint32_t[7];

class CGsmAgcWCoefClass : public IGsmAgcInterface {
  public:
    CGsmAgcWCoefClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CGsmAgcWCoefClass() override;

    const char* GetClassName() const override { return "CGsmAgcWCoefClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // Plan slots of the combined downlink fast-hopping items: append this item's W steps of a
    // band to the caller's tester list and phone request, raising the caller's counts. A list
    // without room for the steps throws 3000 and leaves the records as they were.
    virtual void ArrangeCalibrationPlan(int32_t band, DtsEqList* list, RF_DTS_REQ* request,
                                        int32_t* eqCount, int32_t* plCount);
    virtual void EvaluateCalibrationResult(const RF_DTS_CNF* confirm, int32_t resultCount);
    virtual void ArrangeCalibrationPlanEx(int32_t band, DtsEqList512* list,
                                          RF_DTS_512P_REQ* request, GsmDtsStepsByBand* steps,
                                          int32_t* eqCount, int32_t* plCount);
    virtual void EvaluateCalibrationResultEx(const RF_DTS_512P_CNF* confirm, int32_t resultCount);

    double GetCellPower(uint32_t band) const;
    int32_t GetSetPoint(uint32_t band);
    // The ARFCNs to measure for the band, in the item's mode; empty for another band.
    void Get_AverageW_MidChannel(uint32_t band, uint32_t rfChipId,
                                 std::vector<int16_t>* channels) const;
    uint16_t Get_NegativeIFChannel(uint32_t band, uint32_t rfChipId) const;
    void Trad_WCoef();
    // The invalid points of the band, from a fresh read of the phone; false when there is
    // nothing to retry for this band or mode. A failed read throws 4001.
    bool Get_AverageW_RetryEntry(uint32_t band, uint32_t negativeIfBand, uint32_t rfChipId,
                                 std::vector<WCoefRetryEntry>* entries);
    void Retry_WCoef();
    void FHC_WCoef();

    void WriteWCoefToTarget(uint8_t flag);
    void SetWCoefByGl1Interface(const Gl1WCoefRecord& record);
    void WriteNvramByNvramInterface();
    void ReqQuorNvramRead(const char* lid, uint32_t* length, uint8_t** buffer);

    // "0" 0, "1" 1, "4" 2, "8" 3, "16" 4, any other text 0.
    static int32_t ParseWCalibrationMode(const std::string& text);
    // Whether the phone takes W calibration in the mode; a level of 0 switches the mode index
    // to the legacy layout.
    static bool CheckWCoefCapability(int32_t* modeIndex, int16_t level, uint16_t supported);

    const RfSpecialCoefRecord& Coefficients() const { return m_coefficients; }
    int32_t ModeIndex() const { return m_modeIndex; }
    bool CalibrationEnabled() const { return m_calibrationEnabled; }
    const char* BankMaskText() const { return m_bankMaskText; }

  protected:
    // A failed phone command: 4001 with the command's detail, logged, thrown.
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    // 3000 with the detail, logged, thrown.
    [[noreturn]] void FailFlow(const char* detail);
    // StartCalibration's own guard around its body.
    void GuardCalibration(const char* qualifiedName, const std::function<void()>& body);

    bool IsFhcMode() const;
    bool IsBandEnabled(uint32_t band) const;
    int16_t GainOf(uint32_t band);
    // A band's cell power, set point and the measurement gain from the two.
    struct BandLevels {
        double cellPower;
        int32_t setPoint;
        int16_t gain;
    };
    BandLevels LevelsOf(uint32_t band);
    // The steps of a band in another item's sequence: its sequence channels at its cell power.
    std::vector<WPlanStep> PlanSteps(uint32_t band) const;
    // The generation's two plan lines: the W steps added for a band (band name, count) and the
    // counts left (phone steps, instrument steps).
    struct PlanStepLines {
        const char* added;
        const char* counts;
    };
    // Logs the W steps a plan step added for a band and the counts it leaves.
    void LogPlanSteps(const PlanStepLines& lines, uint32_t band, int32_t added, int32_t plCount,
                      int32_t eqCount) const;
    // Selects the 1900 band for PCS1900, else the 1800 band.
    void SelectBand1900(uint32_t band);
    // The downlink carrier of (band, ARFCN) in MHz; 0 outside the band.
    double DownlinkMHz(uint32_t band, uint32_t arfcn) const;
    // The ARFCNs of a band's steps in a sequence: its channels, the negative-IF channel last
    // when it is the negative-IF band.
    std::vector<uint16_t> SequenceChannels(uint32_t band) const;
    void ReadSpecialCoef(GsmWCoefArrays* arrays);
    // One measurement of a point inside a GSM RF stop scope; a retry gives its IF flag.
    void MeasurePoint(uint32_t arfcn, int16_t gain, int32_t setPoint, double cellPower,
                      int32_t ifFlag);
    void LogAndWriteArrays(TIniFile* file, const char* section, const GsmWCoefArrays& arrays,
                           const char* title);

    uint8_t m_samplesPerFrame = 0;
    int16_t m_frames = 0;
    char m_bankMaskText[4] = {};
    int32_t m_retryCount = 0;
    std::string m_negativeIfBandText;
    int32_t m_negativeIfBand = 0;
    uint32_t m_nvramRecordLength = 0;
    uint8_t* m_nvramBuffer = nullptr;  // owned
    std::string m_modeText = "0";
    int32_t m_modeIndex = 0;
    bool m_calibrationEnabled = false;
    double m_cellPowerElna = 0.0;
    double m_cellPower = 0.0;
    RfSpecialCoefRecord m_coefficients{};
};

}  // namespace QUORCalibrationLibrary
