#pragma once
// CC2kApcClassQuassa: the Tx power item of legacy C2K phones of the Quassa transceiver (any RF
// chip but 3). It calibrates the PA gains and coupler losses as the chip-3 item does, in the
// sections "C2K BC%d TX EVDO" and the records 24 and 25, with the middle PA mode's coupler loss
// taken on its middle section. The phone keeps PA gain and power-detector compensations per PA
// mode, temperature point and sub-band, for EVDO (records 26, 27) and 1xRTT (records 28, 29):
// per PA mode the item measures one delta per sub-band against the mid channel and adds it to
// every temperature point of both air interfaces' tables. The Tx AGC set-up names the section
// in the PA mode byte ((7 - section) << 4 | PA mode).

#include <cstdint>
#include <memory>

#include "items/c2k/c2k_apc_class.h"

namespace QUORCalibrationLibrary {

class CC2kApcClassQuassa : public CC2kApcClass {
  public:
    struct CompensationTables {
        C2kTempSubbandTable evdoPa;
        C2kTempSubbandTable evdoDetector;
        C2kTempSubbandTable rttPa;
        C2kTempSubbandTable rttDetector;
    };

    CC2kApcClassQuassa(IItemHandle* owner, uint32_t handleId);
    ~CC2kApcClassQuassa() override;

    int32_t GetPaOctLevelControlForCouplerLossCal(uint32_t bandClass,
                                                  uint32_t paMode) const override;
    void EvaluateTxSubbandCalibrationResult(C2kFhcBandPlan& plan) override;

    // The EVDO tables' compensations (dB) of temperature point t, PA mode m and sub-band i.
    double GetPaSubbandCompensation(uint32_t bandClass, uint32_t t, uint32_t m, uint32_t i) const;
    void SetPaSubbandCompensation(uint32_t bandClass, uint32_t t, uint32_t m, uint32_t i,
                                  double db);
    double GetCouplerSubbandCompensation(uint32_t bandClass, uint32_t t, uint32_t m,
                                         uint32_t i) const;
    void SetCouplerSubbandCompensation(uint32_t bandClass, uint32_t t, uint32_t m, uint32_t i,
                                       double db);
    // Adds the deltas measured for the band class to every temperature point of the EVDO and
    // 1xRTT tables, then clears them for the next band class.
    void EvaluateSubbandCompensationResult(uint32_t bandClass);
    void WriteSubbandCompensationByBand(uint32_t bandClass);
    const CompensationTables& Compensations(uint32_t bandClass) const;
    uint32_t GetTxTemperatureIndex() const { return m_txTemperatureIndex; }

  protected:
    uint16_t SubbandChannel(uint32_t bandClass, uint32_t subband) const override;
    void ParseCompensationInitialValues(TIniFile& file, uint32_t bandClass) override;
    void WriteInitialSubbands(uint32_t bandClass) override;
    void CalInitNvram() override;
    void WriteNvramDataByBand(uint32_t bandClass) override;
    void DumpCompensationCalibrationData(TIniFile& file, uint32_t bandClass) override;
    void EndBandCalibration(uint32_t bandClass, uint32_t rfMode, bool subbands) override;
    void CheckSubbandCompensations(uint32_t bandClass) override;
    uint8_t PaModeByte(uint32_t section, uint32_t paMode) const override;
    void StartSubbandCalibration(uint32_t bandClass, uint32_t rfMode) override;
    void ReadOwnSettings(ConfigReader& reader) override;

  private:
    void ParseCompensationSection(TIniFile& file, uint32_t bandClass, const char* airInterface,
                                  C2kTempSubbandTable& pa, C2kTempSubbandTable& detector);
    void DumpCompensationSection(TIniFile& file, uint32_t bandClass, const char* airInterface,
                                 const C2kTempSubbandTable& pa,
                                 const C2kTempSubbandTable& detector);
    void CheckCouplerSubbabndCompensation(uint32_t bandClass, uint32_t paMode, double compensation);
    CompensationTables& CompensationsOf(uint32_t bandClass);
    void ClearDeltas();

    uint32_t m_txTemperatureIndex = 4;
    std::unique_ptr<CompensationTables[]> m_compensations;
    // The deltas of the band class being calibrated, per PA mode and sub-band.
    double m_paDeltaDb[kC2kTxPaModeCount][kC2kTxSubbandCount] = {};
    double m_detectorDeltaDb[kC2kTxPaModeCount][kC2kTxSubbandCount] = {};
};

}  // namespace QUORCalibrationLibrary
