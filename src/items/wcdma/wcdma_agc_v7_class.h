#pragma once
// CWcdmaAgcV7Class: the WCDMA Rx path-loss item of phones with the V7 test interface, and the
// one WCDMA Rx item that takes part in the calibration-data operations ("RX Path Loss", item
// mask bit 4; "RX Diversity Path Loss", bit 8). It has three power modes (HPM, LPM and TKM)
// of eight gains each, in 768-byte blocks per band and path, and the phone's V7 calibration
// information: up to eight HPM points (gain = point), then LPM and TKM points that name the
// gain they measure. The stepped run is the V5 one with the V7 gain selection, which names the
// power mode; the LPM gains 0 and 1 and the TKM gains no point measures follow from the
// measured ones. The initial values come from the INI only where the band's carkit is
// bypassed (the losses are otherwise filled by the calibration) and are not sent to the phone.
//
// The calibration-data operations read the blocks of every band the phone supports back, in
// requests of eight bands a path, and move them to and from a calibration-data file; only the
// bands whose data arrived (a block the read returned, a section the imported file holds) are
// written or exported afterwards, in requests of eight blocks a path.

#include <cstdint>
#include <functional>
#include <string>

#include "items/wcdma/wcdma_agc_v5_class.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kWcdmaV7Gains = 8;
inline constexpr uint32_t kWcdmaV7PowerModes = 3;
inline constexpr uint32_t kWcdmaPowerModeTkm = 2;
// The calibration-data item mask bits of the two paths.
inline constexpr uint32_t kWcdmaRxmCalDataItem = 0x4;
inline constexpr uint32_t kWcdmaRxdCalDataItem = 0x8;

// The V7 calibration information of one band, as the phone reports it.
#pragma pack(push, 1)
struct WcdmaCalInfoEntryV7 {
    uint8_t band;
    uint8_t hpmPoints;
    uint8_t lpmPoints;
    uint8_t tkmPoints;
    uint8_t rxCalSequence[70];
    int16_t downlinkPower[21];  // 1/32 dBm
    uint8_t gainIndex[38];      // HPM points, then LPM points, then TKM points
};
struct WcdmaCalInfoConfirmV7 {
    uint16_t count;
    WcdmaCalInfoEntryV7 entries[kWcdmaCalInfoMaxBands];
};
#pragma pack(pop)
static_assert(sizeof(WcdmaCalInfoEntryV7) == 154, "V7 calibration entry");
static_assert(offsetof(WcdmaCalInfoEntryV7, downlinkPower) == 74, "V7 powers at 74");
static_assert(offsetof(WcdmaCalInfoEntryV7, gainIndex) == 116, "V7 gain indexes at 116");
static_assert(sizeof(WcdmaCalInfoConfirmV7) == kWcdmaCalInfoV7Size, "V7 confirm");

class CWcdmaAgcV7Class : public CWcdmaAgcV5Class {
  public:
    CWcdmaAgcV7Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcV7Class() override;

    const char* GetClassName() const override { return "CWcdmaAgcV7Class"; }
    const WcdmaAgcV3Lines& V3Lines() const override { return kWcdmaAgcV7Lines; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

    // The calibration-data operations; the item mask is the value of the pointer-sized
    // argument. 0 when done, 1 when the read failed or the file holds no section of the
    // first phone band; other failures throw the item's status.
    int32_t ReadFromTarget(void* mask) override;
    int32_t WriteToTarget(void* mask) override;
    int32_t ImportFromFile(void* file, const char* mask) override;
    int32_t ExportToFile(void* file, const char* mask) override;
    bool IsSectionExist(void* file, const char* mask) override;
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t* item) override;

    const WcdmaCalInfoEntryV7& CalInfoV7(uint32_t band);
    uint32_t GetTotalPointNum(uint32_t band) override;
    double GetCalModePower(uint32_t band, uint32_t mode) override;
    // 0 for a point below the HPM count, 1 below HPM + LPM, 2 below the total.
    uint32_t GetRxCalPwrMode(uint32_t band, uint32_t mode);
    // The gain a point measures: its own index for an HPM point, else the phone's gain index.
    uint32_t GetRxCalGain(uint32_t band, uint32_t mode);
    const char* GetCalModeString(uint32_t band, uint32_t mode);

    const WcdmaRxPathLossBlockV7& BlockV7(uint32_t band, uint32_t path);
    uint32_t GetRxChannelNum(uint32_t band) const override;
    uint16_t MaxUarfcn(uint32_t band, uint32_t segment) override;
    int16_t BlockLoss(uint32_t band, uint32_t path, uint32_t powerMode, uint32_t segment,
                      uint32_t gain) override;
    // Nothing is stored for a path whose carkit is bypassed.
    void SetBlockLoss(uint32_t band, uint32_t path, uint32_t powerMode, uint32_t segment,
                      uint32_t gain, int32_t loss) override;
    // The unmeasured gains of a segment: LPM 0 and 1 from LPM 2, TKM from TKM 4 (TKM 6 is
    // LPM 6; TKM 7 keeps its value).
    void EvaluateUnmeasuredLpmAndTkm(uint32_t band, uint32_t segment, uint16_t uarfcn);

    // ---- The fast-hopping plan of a band (V7 record) ----
    // The Rx part of a V7 plan's request entry: the points' power modes, sequences and
    // downlink powers, the Rx channels and the blocks' temperature offsets; 3000 before
    // anything is sent when the band's points do not fit the `powerSteps` or the entry's 14,
    // or when the last channel's second TKM point would report past the diversity answer.
    void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                   uint32_t powerSteps) override;
    // Every point of the band's sweep into its gain on each path whose carkit is not
    // bypassed (an LPM or TKM gain an earlier point measured is not taken again), then the
    // unmeasured LPM and TKM gains.
    void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) override;
    // Every supported band's blocks into the result file, and into the V7 fast-hopping
    // item's one write (3000 "agc_data_idx" past its eight blocks a path).
    void DumpCalibrationData();
    void ComposeAgcNvramData(WcdmaRxTxCalibrationDataV7& record);

  protected:
    void ModeOnPath(uint32_t band, uint32_t path, uint32_t mode, uint32_t* powerMode,
                    uint32_t* gain) override;
    std::string ModeName(uint32_t band, uint32_t mode, uint32_t path) override;
    void ReportModeLine(uint32_t band, uint32_t mode) override;
    void RunDutRssiCmd(uint32_t band, uint16_t uarfcn, uint32_t mode, int32_t* mainRssi,
                       int32_t* rxdRssi) override;
    void EvaluateUnmeasured(uint32_t band, uint32_t segments, bool rxd) override;
    void StartValueCheckByPath(uint32_t band, uint32_t path) override;

  private:
    void GetWcdmaMdCalInfoV7();
    // The paths of every supported band whose blocks a run writes.
    void UsedPaths(bool (&rxm)[kWcdmaBandCount], bool (&rxd)[kWcdmaBandCount]);
    bool IsPhoneBand(uint32_t band) const;
    // Fills a block from a section; false when the section is missing (an error, 2000, unless
    // the item is importing). The losses are read only with `withLosses`.
    bool ParseBlock(TIniFile* file, uint32_t band, uint32_t path, bool withLosses);
    void DumpBlock(TIniFile* file, uint32_t band, uint32_t path);
    // The bands that hold data for a path, composed and written in requests of eight.
    void WriteBlocks(uint8_t flag, const bool (&rxm)[kWcdmaBandCount],
                     const bool (&rxd)[kWcdmaBandCount]);
    void GetRxCalData(uint32_t path);
    bool WriteCalDataEntry(TIniFile* file, bool toFile);
    // Runs a step of an operation that ends by its result: false when it failed (logged with
    // the operation's qualified name, anything but the item's status made 3000).
    bool Succeeded(const char* operation, const std::function<void()>& step);
    WcdmaRxPathLossBlockV7& MutableBlockV7(uint32_t band, uint32_t path);

    WcdmaCalInfoEntryV7 m_calInfoV7[kWcdmaBandCount] = {};
    WcdmaRxPathLossBlockV7 m_rxmBlocksV7[kWcdmaBandCount] = {};
    WcdmaRxPathLossBlockV7 m_rxdBlocksV7[kWcdmaBandCount] = {};
    // Per band and path (0 main, 1 diversity): the block holds data read or imported.
    bool m_held[kWcdmaBandCount][2] = {};
    uint32_t m_itemMask = 0;
    TIniFile* m_calDataFile = nullptr;
};

}  // namespace QUORCalibrationLibrary
