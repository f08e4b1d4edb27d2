#pragma once
// CEDGEApc8PaClass: the EDGE (EPSK) Tx power item of phones whose PA is driven by a table of
// PA control levels: per GSM band up to 16 levels, each serving one PCL with a PA bias
// (Vbias) and a PA gain (1/32 dB). For every level of every enabled band the item corrects
// the PA gain until the phone's burst at the level's PCL meets that PCL's wanted power, then
// runs the second phase (open-loop sub-band weighting in 1/8 dB around 4096, or the
// closed-loop TXPC), checks gains and powers, and writes the level table to the phone and
// the result file.
//
// The level table reaches the phone as a run-time command per band (after every gain
// change), inside the TX data record (phones with TX data commands) or as the RF
// special-coefficient record. Bands the run does not calibrate keep the phone's levels.

#include <cstdint>
#include <memory>

#include "items/gsm/edge_apc_class.h"
#include "platform/quor_core_epsk_pa_records.h"

namespace QUORCalibrationLibrary {

class CEDGEApc8PaClass : public CEdgeApcClass {
  public:
    CEDGEApc8PaClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CEDGEApc8PaClass() override;

    const char* GetClassName() const override { return "CEDGEApc8PaClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    bool Internal_TXPCCL_Cal() override;
    bool TXPCCL_InternalSubbandCal(uint32_t band, int32_t subbandOfC0,
                                   const double* powers) override;
    bool CheckPclTxPower(uint32_t band, const double* powers) override;

    // Its part in the uplink fast-hopping calibration: one step per PA control level at C0,
    // each level's PA gain from its measured power in one pass; one step per sub-band and
    // calibration PCL, and each sub-band's weight from its power against C0's.
    void ArrangeCalibrationPlan(GgeUtsPlan& plan) override;
    void EvaluateCalibrationResult(const GgeUtsPlan& plan) override;
    void ArrangeSubbandCalibrationPlan(GgeUtsPlan& plan, uint16_t maxSteps) override;
    void EvaluateSubbandCalibrationResult(const GgeUtsPlan& plan) override;

    // The level table to the phone: the TX data record or the RF special-coefficient record,
    // after the phone's table was read for the bands this run does not calibrate. 4004
    // without the 8-level PA capability.
    virtual void WriteNvram();
    // The Tessil item's reduced run: levels that share level 0's bias take its gain, the
    // others are calibrated.
    virtual void StartGainRfMultiVbiasCalibration();
    // The initial values of the "PA Vbias" section and the base item's tables.
    virtual void ParsingInitialFile();
    // Every level starts from the PA gain of the gain-RF capability.
    virtual void SetPaGainForGainRfCal();
    virtual void MainCalibration();
    // The second phase; nothing without the handle's EDGE second-phase switch.
    virtual void SubbandCalibration();
    // Copies the bias of every level into the buffer's table; nothing else of it changes.
    virtual void GetInitialValues(EpskPaOctLevelTable* buffer);
    // The flatness check PCL (the band's lowest PCL number when unset) and, with the two-PCL
    // sub-band capability, the capability's second PCL.
    virtual void GetSubbandCalPcls(int32_t band, uint32_t* iterations, SubbandCalPcls* pcls,
                                   int32_t ignored);

    void StartPaControlLevelCalibration(uint32_t band);
    void StartPaControlLevelCalibrationByIndex(int32_t band, int32_t level);
    using CEdgeApcClass::SampleTxPower;
    // One EPSK burst at the PCL on the ARFCN and its measured power, dBm; a power that is no
    // number or past any transmitter fails the item with 5011 naming the call.
    double SampleTxPower(uint32_t band, uint16_t arfcn, int16_t pcl, int32_t ignored);
    bool PowerTrackingTerminated(uint32_t band, double wanted, double tolerance, double measured);
    bool CheckPaGainDac(uint32_t band, uint16_t gain, int32_t level);
    void SubbandCalibrationByBand(int32_t band);
    // The weight moved by the reference power less the measured one, 8 steps per dB; one past
    // the 16-bit field fails the item with 4000 "Weighting".
    int16_t CheckedMovedWeight(int16_t weight, double referenceDbm, double measuredDbm);

    // The table's ways to the phone.
    void SetOctLevelPaControlRuntimeToTarget(uint32_t band);
    void ComposeEpskPaDataParam(GsmTxDataSetRequest* record);
    void SetPaDataByTxData(uint8_t flag);
    void WritePaDataToNvram();
    void UpdatePaDataToTarget(uint8_t flag);
    void ReadNvramForPartialUpdate();
    void PartialUpdateByBandCalibrated();

    // Level accessors; a negative level throws 3000. The getters read the GSM850 block for a
    // band outside 1 to 4, the setter ignores it.
    int16_t GetOctLevelPcl(uint32_t band, int32_t level);
    uint16_t GetOctLevelPaGain(uint32_t band, int32_t level);
    void SetOctLevelPaGain(uint32_t band, int32_t level, uint16_t value);

    // What the tests and the Tessil item read.
    const EpskPaOctLevelTable& OctLevelTable() const { return m_paOctLevelTable; }
    const EpskPaOctLevelTable& OctLevelReadBack() const { return m_paOctLevelReadBack; }
    int32_t OctLevelCount(uint32_t band) const { return m_octLevelCount[band]; }
    uint16_t PaGainMin(uint32_t band, uint32_t level) const { return m_paGainMin[band][level]; }
    uint16_t PaGainMax(uint32_t band, uint32_t level) const { return m_paGainMax[band][level]; }
    double WeightingLimitMin(uint32_t band) const { return m_weightingLimitMin[band]; }
    double WeightingLimitMax(uint32_t band) const { return m_weightingLimitMax[band]; }

  protected:
    // The band's entries; the GSM850 block for a band outside 1 to 4.
    EpskPaOctLevel* BandLevels(uint32_t band);
    void CheckLevelIndex(int32_t level);
    bool HasGainRfPaGain() const;
    double GainRfPaGainDb() const;
    bool HasTwoPclSubband() const;
    bool HasTxDataPaPath() const;
    // The report's title and column header of a PA gain run, and the instrument's set-up.
    void BeginPaGainReport(const char* title);
    // The PA gain correction of one pass: toward the wanted power, by 32 per dB or along
    // the line through the last two points when they enclose it; never outside 0 to 1600.
    uint16_t NextPaGain(bool firstPass, double wanted, double measured, double previousPower,
                        uint16_t gain, uint16_t previousGain);
    // The phone's closed-loop PD reset of a band's TX ADC state (1 PCL sweep, 2 channel
    // sweep); false with the item's status 4001 when the phone refuses it.
    bool PdResetSupported();
    // The sub-bands a sub-band plan measures per calibration PCL: those before the first
    // unused one.
    uint32_t ArrangedSubbands(uint32_t band) const;
    // The ARFCN a sub-band is measured on: its maximum or its centre; 1002 when the sub-band
    // configuration gives no centre.
    uint16_t SubbandPlanArfcn(uint32_t band, uint32_t s);
    bool ResetPd(uint32_t band, uint8_t txAdcState);

    EpskPaOctLevelTable m_paOctLevelTable = {};
    EpskPaOctLevelTable m_paOctLevelReadBack = {};
    int32_t m_octLevelCount[kGsmBandCount] = {};
    uint16_t m_paGainMin[kGsmBandCount][kEpskPaOctLevelCount] = {};
    uint16_t m_paGainMax[kGsmBandCount][kEpskPaOctLevelCount] = {};
    double m_weightingLimitMin[kGsmBandCount] = {};
    double m_weightingLimitMax[kGsmBandCount] = {};
    NvramRecordBuffer m_paOctLevelRecord;
    // The phone's table was read into the read-back table and merged: a write may compose.
    bool m_phoneTableMerged = false;
};

}  // namespace QUORCalibrationLibrary
