#pragma once
// CGsmApcAd6546Class: the GSM Tx power item of phones with the AD6546 transceiver. Around the
// GMSK and EDGE Tx power calibrations of its two companion items it calibrates the
// transceiver's two Tx trims that the phone keeps in its special-coefficient record: the
// feedback DAC (one code for the low bands, one for the high bands, from one measurement
// each) and the slope/skew of every band (from two measurements at trial codes 0 and 7).
// The record is always read from the phone and merged: bands this item did not calibrate
// keep the phone's codes.
//
// The companions are not owned: the flow that creates this item creates and deletes them.

#include <cstdint>
#include <memory>
#include <string>

#include "items/base/gsm/gsm_apc_interface.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/gsm_apc_class.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The item's decoded view of the trims: per coefficient entry (GSM850, GSM900, DCS1800,
// PCS1900; GSM450 shares GSM850's) the slope/skew code (-4 to 7) and the feedback-DAC code
// (-7 to 7), and the phone's word of the entry (bits 7 to 11 the band's APC CAP value).
struct Ad6546SpecialCoef {
    struct Entry {
        int8_t slopeSkew;
        int8_t fbDac;
    } entry[kAd6546EntryCount];
    uint32_t word[kAd6546EntryCount];
};

class CGsmApcAd6546Class : public IGsmApcInterface {
  public:
    CGsmApcAd6546Class(IItemHandle* owner, uint32_t handleId, CEdgeApcClass* edgeItem,
                       CGSMApcClass* gmskItem, bool mostDerived);
    ~CGsmApcAd6546Class() override;

    const char* GetClassName() const override { return "CGsmApcAd6546Class"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // False with the item's error status set when the phone refuses the transmission.
    bool ReqAd6546RfStart(const RfMultiSlotTxExReq& request);
    // The item's trims into force on the phone; a refused command throws 4001.
    void SetAd6546RfSpecialCoef();
    // The phone's record into the item's buffer (allocated with the record's length on
    // first use); a refused command throws 4001.
    void ReqQuorNvramRead(const char* lid);
    Ad6546TxCoefEncoded Compose_Ad6546Tx(const Ad6546SpecialCoef& record);
    Ad6546SpecialCoef DeCompose_Ad6546Tx(const Ad6546TxCoefEncoded& encoded);
    // Reads the phone's record, keeps the item's codes of the bands it calibrated and the
    // phone's codes of the others, and writes the record back.
    void WriteNvram();

    void TxFbDacStartCalibration();
    void TxSlopeSkewStartCalibration();
    void TxFbDacParseCalibrationConfig();
    void TxSlopeSkewParseCalibrationConfig();
    void Ad6546PopulateInitialValues();
    void Ad6546WriteCalibrationData();

    const Ad6546SpecialCoef& SpecialCoef() const { return m_coef; }
    // group 0 low bands, 1 high bands.
    int8_t FbDacResult(int group) const { return m_fbDacResult[group]; }
    int8_t SlopeSkewResult(int entry) const { return m_slopeSkewResult[entry]; }
    bool FbDacDone(uint32_t band) const { return m_fbDacDone[band] != 0; }
    bool SlopeSkewDone(uint32_t band) const { return m_slopeSkewDone[band] != 0; }
    const std::string& FrequencyBankText() const { return m_frequencyBank; }

  private:
    struct FbDacGroup {
        std::string bandName;
        int16_t arfcn = 0;
        double targetPower = 0.0;
    };

    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    // A measured power; a reading without a number fails as the instrument's error would.
    double CheckMeasured(double measured);
    void SelectBand1900OrThrow(uint32_t band);
    RfMultiSlotTxExReq TrialBurst(uint16_t arfcn, uint16_t pcl, uint32_t codingScheme,
                                  uint32_t pattern) const;
    bool IsBandOn(uint32_t band) const;

    CEdgeApcClass* m_edgeItem;
    CGSMApcClass* m_gmskItem;
    uint32_t m_nvramLength = 0;
    std::unique_ptr<uint8_t[]> m_nvramBuffer;
    Ad6546SpecialCoef m_coef{};
    std::string m_frequencyBank;
    S_GGE_TX_FB_DAC_PRESETTING m_fbDacSetting{};
    int8_t m_fbDacResult[2] = {};
    uint8_t m_fbDacDone[kGsmBandCount] = {};
    S_GGE_TX_SLOPE_SKEW_PRESETTING m_slopeSkewSetting{};
    int8_t m_slopeSkewResult[kAd6546EntryCount] = {};
    uint8_t m_slopeSkewDone[kGsmBandCount] = {};
    FbDacGroup m_fbDacGroup[2];
    int16_t m_fbDacApcDac = 0;
    double m_fbDacC = 0.0;
    double m_slopeSkewTarget[kGsmBandCount] = {};
    double m_slopeSkewMinDiff = 0.0;
};

}  // namespace QUORCalibrationLibrary
