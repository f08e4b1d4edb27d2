#pragma once
// CC2kAgcClassQuassa: the Rx gain item of legacy C2K phones of the Quassa transceiver (every RF
// chip but 3). Each enabled band class has a path-loss record per power mode (High, Low) and
// path (main and, with "RXD Check", diversity and SHDR), loaded from the initial values and
// written to the phone (records 18 to 23). Sub-band by sub-band and LNA mode by LNA mode the
// instrument sends the cell at the mode's calibration point, the phone reports its RSSI with
// the gain forced to the mode's gain state and the fixed input power the phone expects of it,
// and the cell power less the RSSI is added to all eight temperature columns of the loss. A
// loss must lie strictly inside the sub-band's limits when measured and inside them in the
// check. The fast-hopping item drives the same records through the plan operations instead
// of StartCalibration.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/c2k/c2k_legacy_rx_item.h"
#include "platform/quor_core_c2k_fhc_records.h"
#include "platform/quor_core_c2k_rx_records.h"

namespace QUORCalibrationLibrary {

class CC2kAgcClassQuassa : public CC2kLegacyRxItem {
  public:
    static constexpr uint32_t kMainPath = 0;
    static constexpr uint32_t kDiversityPath = 1;
    static constexpr uint32_t kShdrPath = 2;
    static constexpr uint32_t kHighPower = 0;
    static constexpr uint32_t kLowPower = 1;
    // The band plan's receive-path mask.
    static constexpr uint32_t kMaskMain = 1;
    static constexpr uint32_t kMaskDiversity = 2;
    static constexpr uint32_t kMaskShdr = 4;

    CC2kAgcClassQuassa(IItemHandle* owner, uint32_t handleId);
    ~CC2kAgcClassQuassa() override;

    void ParseCalibrationConfig() override;

    // The fast-hopping plan of one band class and receive-path mask: its F x P Rx steps (the
    // request's other fields untouched); the losses from the sweep's RSSI and the
    // instrument's downlink powers; the channel of a frequency step (-1 past F) and the
    // instrument's downlink power of a power step (-1.0 past P).
    void ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan) override;
    void EvaluateCalibrationResult(C2kFhcBandPlan& plan) override;
    int32_t GetRxChannelOfStep(const C2kFhcBandPlan& plan, uint32_t frequency) const override;
    double GetRxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const override;

    // The sub-bands of the band class's High Power main list before the first empty entry.
    uint32_t GetRxChannelCount(uint32_t bandClass) const override;
    uint16_t GetRxChannel(uint32_t bandClass, uint32_t subband) const;
    // High plus Low Power LNA modes: the band class's Rx power steps.
    uint32_t GetLnaModeCount(uint32_t bandClass) const override;
    uint32_t GetLnaModeCount(uint32_t bandClass, uint32_t powerMode) const;
    double GetPowerPoint(uint32_t bandClass, uint32_t powerMode, uint32_t lnaMode) const;
    const C2kQuassaRxLossRecord& Record(uint32_t bandClass, uint32_t powerMode,
                                        uint32_t path) const;

  protected:
    void ParsePathRecords(TIniFile& ini, uint32_t bandClass, uint32_t path) override;
    void WritePathRecords(uint32_t bandClass, uint32_t path) override;
    void DumpPathRecords(TIniFile& file, uint32_t bandClass, uint32_t path) override;
    void CalInitNvram() override;
    void CheckPathValues(uint32_t bandClass, uint32_t path) override;
    void MeasureMain(uint32_t bandClass) override;
    void MeasureMainWithRxd(uint32_t bandClass) override;
    void MeasureThroughRxdPort(uint32_t bandClass) override;

  private:
    // How a measurement pass reads the phone: the main path alone, a diversity or SHDR path
    // through the RxD instrument port, or the main path with one of them in one reading.
    enum class Pass { kMain, kRxdPort, kCombined };

    C2kQuassaRxLossRecord& RecordOf(uint32_t bandClass, uint32_t powerMode, uint32_t path);
    bool CheckSubbandCompensation(uint32_t bandClass, uint32_t path, uint32_t temperature,
                                  uint32_t subband, uint32_t lnaMode, double value);
    void MeasureSubbands(uint32_t bandClass, uint32_t path, Pass pass);
    // Adds the delta to every temperature column of (LNA mode, sub-band) with its report line
    // and the strict limit test of the sub-band.
    void UpdateLoss(uint32_t bandClass, uint32_t path, C2kQuassaRxLossRecord& record,
                    uint32_t lnaMode, uint32_t subband, double deltaDb, const char* detail);
    // Refuses, with 2002 on the band class's main section, channel lists the plan's steps
    // would key differently.
    void RequireIdenticalChannels(uint32_t bandClass, uint32_t mask, bool rxd);

    double m_pointsDbm[kC2kBandClassCount][kC2kQuassaPowerModeCount][kC2kRxLnaModeCount] = {};
    uint32_t m_lnaModes[kC2kBandClassCount][kC2kQuassaPowerModeCount] = {};
    double m_minLossDb[kC2kBandClassCount][kC2kRxSubbandCount] = {};
    double m_maxLossDb[kC2kBandClassCount][kC2kRxSubbandCount] = {};
    // [band class][power mode][path]: a record is allocated, zeroed, when a step first writes
    // it, so the item holds those of the phone's band classes (all of them would be 790 KB).
    static size_t SlotOf(uint32_t bandClass, uint32_t powerMode, uint32_t path);
    std::vector<std::unique_ptr<C2kQuassaRxLossRecord>> m_records;
};

}  // namespace QUORCalibrationLibrary
