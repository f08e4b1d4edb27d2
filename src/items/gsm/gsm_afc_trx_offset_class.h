#pragma once
// CGsmAfcTrxOffsetClass: the GSM TRx frequency offset item of crystal phones. Band by band,
// with the phone's AFC tracking the tester's downlink, it measures the frequency error of the
// phone's GMSK transmission and searches the TX AFC DAC offset, the per-band correction the
// phone adds to its AFC DAC when it transmits, for the smallest error. The offset is the last
// field of the band's GMSK ramp table; nothing else of the tables changes.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_afc_interface.h"
#include "items/base/nvram_record_image.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_gsm_tx_records.h"

namespace QUORCalibrationLibrary {

// The TX AFC DAC offset: the last i16 of a band's GMSK ramp table.
int16_t GetTxAfcDacOffset(const GsmTxBandBlock& table);
void SetTxAfcDacOffset(GsmTxBandBlock* table, int16_t offset);

class CGsmAfcTrxOffsetClass : public IGsmAfcInterface {
  public:
    CGsmAfcTrxOffsetClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAfcTrxOffsetClass() override;

    const char* GetClassName() const override { return "CGsmAfcTrxOffsetClass"; }
    using ICommonInterface::ErrorStatus;

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    // Checks nothing: the search keeps the smallest error it found.
    void StartCheck() override;
    void WriteCalibrationData() override;

    // The DAC the phone's AFC settles on while tracking the band's downlink.
    uint16_t AFCSlopeCalibration(uint32_t band, uint32_t arfcn);
    void AFCTxOffsetcalibration(uint32_t band, uint32_t arfcn, int32_t pcl, uint16_t dac);
    void WriteNvram();

    bool TakesPart(uint32_t band) const;
    const GsmTxBandBlock& RampTable(uint32_t band) const { return m_rampTable[band]; }
    int32_t GetSlopeInv() const { return m_slopeInv; }

  private:
    NvramRecordImage& RampRecord(uint32_t band) { return m_rampRecords[band - 1]; }
    int32_t TrackFrequencyError(uint32_t arfcn, uint16_t dac);
    void SendRampTable(uint32_t band);
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    // A checked command fails the way FailCommand does.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        FailCommand(command, result);
    }

    bool m_firstBand = false;
    bool m_afcDacQuerySupported = false;
    std::vector<NvramRecordImage> m_rampRecords;  // bands 1 to 4
    std::string m_bandMaskText;
    int32_t m_slopeInv = 0;
    GsmTxBandBlock m_rampTable[kGsmBandCount] = {};
    int32_t m_bandPcl[kGsmBandCount] = {};
    int16_t m_trxOffsetAlignment[kGsmBandCount] = {};
    int16_t m_freqErrMeasureCount = 0;
    int16_t m_sCRYSTAL_AFC_RECURSIVE_TIMES = 0;
    double m_maxAfcTrackInitFreqErr = 0.0;
    TrxOffsetInstrumentRecord m_trxOffsetRecord{};
};

}  // namespace QUORCalibrationLibrary
