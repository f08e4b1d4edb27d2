#pragma once
// CGsmTXIQClass: the GSM baseband Tx I/Q calibration. It finds which NVRAM layout and which
// BB TX configuration commands the phone has, writes the initial trims, DC offsets and phase
// select to the phone, then measures the image (side-band suppression) and carrier leakage
// (origin offset suppression) at four trial settings of the low band, fits parabolas to the
// measured powers, checks the fitted settings against the band's limits (with a second,
// geometric shot at the offsets when the leakage fails) and keeps them in the BBTXParameters
// record, which the result INI and the phone's NVRAM get.

#include <cstdint>
#include <memory>
#include <string>

#include "items/base/gsm/gsm_calibration_interface.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kTxIqCfgSection[] = "TX IQ table";
inline constexpr const char kTxIqResultSection[] = "BB TX Parameters";
inline constexpr const char kTxIqNvramRecord[] = "NVRAM_EF_L1_TXIQ_LID";
inline constexpr uint8_t kTxIqCalibratedMark = 0xBF;
// The second-shot reference before one is chosen.
inline constexpr int32_t kTxIqReferenceNotSet = 12345;

class CGsmTXIQClass : public IGsmCalibrationInterface {
  public:
    // One trial setting of the phone.
    struct TestPoint {
        int32_t offsetI = 0;
        int32_t offsetQ = 0;
        int32_t trimI = 0;
        int32_t trimQ = 0;
        uint8_t phaseSelect = 0;
    };
    // A check's figures (dB) and what failed.
    struct CheckRecord {
        double oos = 0.0;
        double sbs = 0.0;
        uint8_t dcOffsetFailure = 0;
        uint8_t gainImbalanceFailure = 0;
    };
    struct BandSetting {
        std::string name;
        uint16_t arfcn = 0;
        uint16_t pcl = 0;
        double maxDcOffset = 0.0;
        double maxGainImbalance = 0.0;
    };
    // The leakage (dB) of: sample 1, sample 0, the calibrated point, the second-shot
    // reference.
    struct OffsetHistory {
        double oos[4] = {};
    };

    CGsmTXIQClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CGsmTXIQClass() override;

    const char* GetClassName() const override { return "CGsmTXIQClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // NVRAM layout version 0 to 3, from the fields the phone's NVRAM database knows.
    int32_t Get_BbTxCfgVer_FromNVDB();
    // BB TX configuration version 0, 1, 2, 3 or 5, from the commands the phone has.
    int32_t Query_BBTxCfgVer_Start();
    // Moves the configuration record between the item and the phone; a refused command throws
    // 4001.
    void GetBBTxCfg();
    void SetBBTxCfg();
    // Reads BBTXParameters from the phone's NVRAM; false with the error status filled.
    bool GetBBTxParamenters();
    // Record 1 of `record` into the item's buffer (allocated on the first read).
    void ReqQuorNvramRead(const char* record, uint32_t* length, uint8_t** buffer);
    void WriteNvram();
    // Splits a full DC offset into its fine part and a coarse step (-1 as 0xFF, 0 or 1), and
    // joins them again; without coarse steps (configuration below 3) nothing changes.
    void Compose_TxOffsetIQ(int8_t* offsetI, int8_t* offsetQ, int8_t* coarseI, int8_t* coarseQ);
    void Decompose_TxOffsetIQ(int8_t* offsetI, int8_t* offsetQ, int8_t coarseI, int8_t coarseQ);

    // The measuring and estimating operations; false with the error status filled.
    bool TXIqSample(bool lowBand, bool phaseFlag, TestPoint point, double* sbs, double* oos);
    bool TXIqCal(bool lowBand, bool phaseFlag, int32_t offsets[2], int32_t reference[2],
                 OffsetHistory* history, BBTXParameters* working, CheckRecord* check);
    bool TXIqCheck(bool lowBand, bool phaseFlag, TestPoint point, CheckRecord* check);
    bool TXIqSecondShot(bool lowBand, bool phaseFlag, int32_t offsetI, int32_t offsetQ,
                        int32_t referenceI, int32_t referenceQ, OffsetHistory* history,
                        BBTXParameters* working, CheckRecord* check);
    // Two candidate offset points (I, Q of 2a, then I, Q of 2b) from the leakage along the
    // line through the reference and the calibrated point; false when the three leakages
    // give no minimum (a flat or downward parabola).
    bool TXIqAssessment(int32_t offsetI, int32_t offsetQ, int32_t referenceI, int32_t referenceQ,
                        int32_t candidates[4], const OffsetHistory& history);

    // The trims of an image vertex at trim difference xt: trim I the rounded half of it,
    // trim Q what is left, both held to -8..7.
    static void TrimsFromVertex(double xt, int32_t* trimI, int32_t* trimQ);

    const BBTXParameters& Parameters() const { return m_parameters; }
    int32_t DatabaseVersion() const { return m_databaseVersion; }
    int32_t ConfigVersion() const { return m_configVersion; }
    uint32_t EpskFlag() const { return m_epskFlag; }
    uint32_t RfChipId() const { return m_rfChipId; }
    const BandSetting& Band(bool lowBand) const { return m_bands[lowBand ? 0 : 1]; }

  protected:
    bool IsHighBandChip() const;
    // The phase select is calibrated and sent: the flag is set and the chip has one.
    bool UsesPhaseSelect(bool phaseFlag) const;
    // The coarse step of the configuration version; 0 without coarse offsets.
    int32_t CoarseStep() const;
    // The DC offsets the configuration version can hold: -32..31 without coarse steps,
    // -64..63 with steps of 32 and -60..60 with steps of 30.
    int32_t OffsetLimit(bool upper) const;
    // Fills the error status with 4001 for the command and logs it; false.
    bool RecordCommandFailure(const char* command, QUOR_RESULT result);
    [[noreturn]] void ThrowCommandFailure(const char* command, QUOR_RESULT result);
    // Fills the error status with a code and detail; false.
    bool RecordFailure(int32_t code, const char* detail);
    void ReadInitialValues(TIniFile* ini);

    uint32_t m_nvramLength = 0;
    std::unique_ptr<uint8_t[]> m_nvramBuffer;
    BBTXParameters m_parameters{};
    BbTxConfigRecord m_config{};
    int32_t m_databaseVersion = 0;
    int32_t m_configVersion = 0;
    S_GGE_TXIQ_SETTING m_instrumentSetting{};
    uint32_t m_measurementCount = 0;
    BandSetting m_bands[2];
    uint32_t m_rfChipId = 0;
    uint32_t m_epskFlag = 0;
};

}  // namespace QUORCalibrationLibrary
