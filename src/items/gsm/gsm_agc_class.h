#pragma once
// CGsmAgcClass: the GSM Rx path-loss ("AGC") calibration item. For every enabled band, every
// sub-band entry of the band's table and every LNA mode the phone needs, it finds the gain
// offset that makes the RSSI the phone reports equal the downlink power the instrument sends,
// checks the offsets against limits and writes them to the phone and to the calibration-data
// file. This class keeps the offsets in the two NVRAM record images of the oldest phones;
// the later generations replace the table, its accessors and its exchange with the phone
// and keep everything else.
//
// The table accessors are the one way every step reaches the offsets, so a generation that
// changes the table changes nothing else.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_agc_interface.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// LNA modes of the path-loss items up to the eight-byte table.
inline constexpr uint32_t kGsmLnaHigh = 1;
inline constexpr uint32_t kGsmLnaMiddle = 2;
inline constexpr uint32_t kGsmLnaLow = 3;
inline constexpr uint32_t kGsmLnaMiddleSawless = 4;
inline constexpr uint32_t kGsmLnaWCoef = 5;
inline constexpr uint32_t kGsmLnaElnaHighSensitivity = 6;
inline constexpr uint32_t kGsmLnaElnaBypassLowMaxpin = 7;
inline constexpr uint32_t kGsmLnaModeCount = 8;
extern const char* const kGsmLnaModeNames[kGsmLnaModeCount];
// Sections of the initial-value and calibration-data files, by band.
extern const char* const kGsmRxLossSections[5];

inline constexpr uint32_t kGsmAgcEntryCount = 13;
// The calibration-data file keeps the first twelve entries of a band.
inline constexpr uint32_t kGsmAgcFileEntryCount = 12;
inline constexpr uint16_t kGsmAgcEndOfBand = 0xFFFF;

inline constexpr const char kAgcPathLossLid[] = "NVRAM_EF_L1_AGCPATHLOSS_LID";
inline constexpr const char kLnaPathLossLid[] = "NVRAM_EF_L1_LNAPATHLOSS_LID";

class CGsmAgcClass : public IGsmAgcInterface {
  public:
    CGsmAgcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAgcClass() override;

    const char* GetClassName() const override { return "CGsmAgcClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // Bands outside the mask take the phone's values, read by ReadNvramForPartialUpdate.
    virtual void PartialUpdateByBandCalibrated();
    virtual void ReadNvramForPartialUpdate();
    virtual uint32_t GetMaxLnaModeNum();
    // Flag 0 after the initial values, 1 after the calibration.
    virtual void WriteNvram(uint8_t flag);
    virtual uint16_t GetMaxArfcn(uint32_t band, uint32_t entry);
    virtual void SetMaxArfcn(uint32_t band, uint32_t entry, uint16_t value);
    // 0 for a mode the table has no field for; setting such a mode does nothing.
    virtual int8_t GetPathLoss(uint32_t band, uint32_t mode, uint32_t entry);
    virtual void SetPathLoss(uint32_t band, uint32_t mode, uint32_t entry, int8_t value);
    // The mode's set point (dBm) on the band; -35 without a valid capability word.
    virtual int GetDspSetPoint(uint32_t band, uint32_t mode);

    // The downlink power (dBm) of the mode on the band; 0.0 for a mode without one.
    double GetCellPower(uint32_t band, uint32_t mode) const;
    bool GsmLnaModeCalibrationIsNeed(uint32_t mode);
    bool GsmElnaModeCalibrationIsNeedByBand(uint32_t mode, uint32_t band);
    // The RSSI (dBm) the phone reports at the entry's maximum ARFCN.
    double MeasureRssiByChannel(uint32_t band, uint32_t mode, uint32_t entry);
    // The phone's RSSI (dBm) at the ARFCN in the mode's set-up with these sample and frame
    // counts; `okFailure` names a measurement the phone does not confirm (the command's own
    // text when null).
    double MeasureRssiAt(uint32_t band, uint32_t mode, uint16_t arfcn, uint8_t samples,
                         uint16_t frames, const char* okFailure);
    // The instrument's downlink at the cell power on the band and the phone's receiver on it.
    void PrepareRxBand(uint32_t band, double cellPower);
    void RefillPathlossByCapabilitySetting();

    // Steps of the downlink fast-hopping plan. The FHC item owns the records and the counters
    // (`eqCount` instrument steps, `phoneIndex` the next phone step); these add the path-loss
    // steps of a band and turn the measured powers into absolute offsets. A band outside 1
    // to 4 or a record without room for the band's steps fails with 3000.
    virtual void ArrangeCalibrationPlan(int32_t band, DtsEqList* list, RF_DTS_REQ* request,
                                        uint32_t* eqCount, uint32_t* phoneIndex);
    // Middle, then Low, after the High steps of the same band and records.
    void ArrangeLNACalibrationPlan(int32_t band, DtsEqList* list, RF_DTS_REQ* request,
                                   uint32_t* eqCount, uint32_t* phoneIndex);
    // Every needed mode; steps[band][mode] receives the mode's step count.
    void ArrangeCalibrationPlanEx(int32_t band, DtsEqList512* list, RF_DTS_512P_REQ* request,
                                  uint32_t steps[5][8], uint32_t* eqCount, uint32_t* phoneIndex);
    void ResetPlanStepsEx();
    virtual void EvaluateCalibrationResult(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm);
    void EvaluateLNACalibrationResult(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm);
    // Runs whenever any mode is calibrated: the steps of every mode are in the sequence.
    void EvaluateCalibrationResultEx(const RF_DTS_512P_CNF* confirm, uint32_t totalSteps);

    double GetMaxLoss(uint32_t band, uint32_t mode, uint32_t entry) const;
    double GetMinLoss(uint32_t band, uint32_t mode, uint32_t entry) const;

  protected:
    // The INI key of the initial offsets of one mode, or the file key of its results.
    struct ModeKey {
        uint32_t mode;
        const char* key;
    };

    // Whether the working table has a field for the mode. A mode without one is neither
    // measured, checked nor written: its result would be lost and reported as 0.
    virtual bool HoldsLnaMode(uint32_t mode) const;
    // The mode is calibrated on the band. The external-LNA modes are judged by band always:
    // measured elsewhere they would run at a downlink power of 0 dBm.
    bool ModeAppliesToBand(uint32_t mode, uint32_t band);
    bool IsBandEnabled(uint32_t band) const;
    bool HasMiddleLowLnaCalibration() const;
    // The rx_pathloss word is valid with bit 7 or 8: the eLNA band rules apply.
    bool ElnaBandRulesApply() const;

    // Reads "Max ARFCN" and the modes' offsets of bands 1 to 4 from the initial values.
    void ReadInitialPathLoss(const ModeKey* keys, size_t count, const char* method);
    // Writes the result sections of the enabled bands with the offsets in dB.
    void WriteResultSections(const ModeKey* keys, size_t count, int decimals);
    // The limit check of modes 1 to lastMode. With the eLNA rules every band is also judged
    // by GsmElnaModeCalibrationIsNeedByBand and every entry becomes a report row.
    // The lines of a generation's check: its heading, the line of a mode no band needs (with
    // the mode's name) and the step's qualified name.
    struct CheckLines {
        const char* heading;
        const char* bypassedMode;
        const char* step;
    };
    void CheckModes(uint32_t lastMode, bool elnaRules, const CheckLines& lines);
    // Fills the status with 4001 and the command's detail, logs it and throws it.
    // Bands 1 to 4 outside the mask take all entries of the phone's table.
    template <typename Table>
    void CopyBandsOutsideMask(Table& working, const Table& phone) {
        for (uint32_t band = 1; band <= 4; ++band) {
            if (!IsBandEnabled(band)) {
                LogPartialUpdate(band);
                std::memcpy(working.entry[band], phone.entry[band], sizeof working.entry[band]);
            }
        }
    }
    void LogPartialUpdate(uint32_t band) const;
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    // A checked command fails the way FailCommand does.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        FailCommand(command, result);
    }
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void AddReportLine(const std::string& line);
    // "%s<suffix>" with each band name into the limits of the mode, for bands 1 to 4.
    void ReadLimitLists(TIniFile& cfg, uint32_t mode, const char* maxSuffix, const char* minSuffix,
                        const char* maxDefault, const char* minDefault);
    uint32_t Id() const { return ICalibrationInterface::GetHandleId(); }

    // What each phone step of a plan measures.
    struct PlanStep {
        uint8_t used;
        uint32_t lnaMode;
        uint16_t entry;
    };
    struct PlanStepEx {
        uint32_t band;
        uint32_t lnaMode;
        uint16_t entry;
    };

    // The band as a table index; 3000 "band = <band>, invalid" outside 1 to 4.
    uint32_t CheckPlanBand(int32_t band);
    // The downlink frequency of the band's ARFCN; 3000 when the ARFCN is not in the band.
    double DownlinkMHz(uint32_t band, uint16_t arfcn);
    // The lines each plan logs for a step: the High mode plan names band and gains, the LNA
    // plan only the gains, the 512-step plan the target setting and how its gain is made.
    enum class PlanStepLines { kBandAndGain, kGainOnly, kTargetSetting };
    // The entries of one mode as steps n and k of a plan; the records hold `eqCapacity` and
    // `phoneCapacity` steps.
    template <typename List, typename Request>
    void AddPlanSteps(uint32_t band, uint32_t mode, List* list, Request* request, uint32_t* n,
                      uint32_t* k, size_t eqCapacity, size_t phoneCapacity, PlanStepLines lines);
    template <typename List, typename Request>
    void InitialisePlanHeader(uint32_t band, List* list, Request* request, uint32_t n);
    // The measured offset X = 8 (P - R) into the table; false when X is outside -128 to 127
    // (the entry then holds X limited to that range).
    bool StoreMeasuredOffset(uint32_t band, uint32_t mode, uint32_t entry, int32_t power8,
                             float* x);
    void LogSequenceInfo(const DtsMeasurementInfo& info, const char* syncHeading);
    // The 50-point evaluation: High, or Middle and Low in the LNA form.
    void EvaluatePlanSteps(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm, bool lnaForm);

    GsmAgcPathLossTable m_agcPathLoss{};
    GsmLnaPathLossTable m_lnaPathLoss{};
    GsmAgcPathLossTable m_nvAgcPathLoss{};
    GsmLnaPathLossTable m_nvLnaPathLoss{};
    double m_cellPower[4] = {};
    double m_elnaCellPower[6] = {};
    double m_maxLoss[5][kGsmLnaModeCount][kGsmAgcEntryCount] = {};
    double m_minLoss[5][kGsmLnaModeCount][kGsmAgcEntryCount] = {};
    uint8_t m_mPm = 0;
    uint16_t m_nPm = 0;
    bool m_useCapabilityForLnaModes = false;
    bool m_csvLog = false;
    PlanStep m_planSteps[5][kDtsReqSteps] = {};
    PlanStepEx m_planStepsEx[kDts512ReqSteps] = {};

  private:
    // The record's length as the phone reports it; throws on a failed query.
    uint32_t RecordLength(const char* lid);
    // Reads record 1 of the LID whole into `image`; throws on a failed command.
    void ReadRecordImage(const char* lid, std::vector<uint8_t>& image);
    void WriteRecordImage(const char* lid, const std::vector<uint8_t>& image);
    // The record images as last read, so that a write keeps the phone's bytes beyond the
    // tables.
    std::vector<uint8_t> m_agcRecord;
    std::vector<uint8_t> m_lnaRecord;
    bool m_lnaRecordRead = false;
};

// The offset of a decimal dB value, value x 8 truncated toward zero; false when it does not
// fit a signed byte.
bool GsmAgcOffsetFromDb(double db, int8_t* offset);
// The "Max ARFCN" list of a band (1 to 4) when the initial values have none; nullptr otherwise.
const char* GsmAgcDefaultMaxArfcnList(uint32_t band);

}  // namespace QUORCalibrationLibrary
