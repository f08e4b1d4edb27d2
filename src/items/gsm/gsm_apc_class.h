#pragma once
// CGSMApcClass: the GMSK Tx power calibration of a GSM phone. For each band of the bank mask
// it steps the APC DAC of every power level until the phone transmits the level's wanted
// power, keeps the result in the band's working ramp table, sends the tables to the phone
// (NVRAM ramp records, or one TX data record on phones that take it), and can re-measure
// every level against its limits.
//
// The working ramp tables are the base's per-band TX blocks: the sub-band lookups of the base
// read the same tables the calibration writes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "items/base/gsm/gsm_apc_interface.h"
#include "items/gsm/gge_uts_plan.h"
#include "items/gsm/gge_uts_plan_evaluation.h"
#include "items/gsm/txpc_record_write.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The open-loop / closed-loop TXPC record of the phone: the same record as the EPSK one, in
// the GMSK record of the phone's NVRAM.
using GsmTxpcRecord = ClosedLoopTxpcTable;

// One normal-burst transmission: band 1 to 4, the channel and the level, the frame count
// (-99 continuous) and the burst mode (4 measured by the instrument, 1 otherwise).
struct GsmNormalBurst {
    uint32_t band = 0;
    uint16_t arfcn = 0;
    uint8_t tsc = 0;
    uint16_t afcDac = 0;
    int16_t frames = -99;
    int16_t pcl = 0;
    uint32_t burstMode = 4;
};

inline constexpr int16_t kGsmContinuousFrames = -99;
inline constexpr uint32_t kGsmBurstMeasured = 4;
inline constexpr uint32_t kGsmBurstUnmeasured = 1;

class CGSMApcClass : public IGsmApcInterface {
  public:
    CGSMApcClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CGSMApcClass() override;

    const char* GetClassName() const override { return "CGSMApcClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // Step-mode calibration of every level of every enabled band.
    virtual void GSMFULLCalibration();
    virtual void FivePointCalibration();
    // The band's table as the live ramp table of the GSM test mode.
    virtual void REQ_RfSetRampTable2(uint32_t band);

    // Bursts and sweeps. Both return false with the item's error status set, never throw for
    // a refused phone command.
    bool SendNormalBurst(const GsmNormalBurst& burst);
    // measured: 16 powers, the highest level first (as the sweep fills them).
    bool PCLSweep(bool measure, int16_t frames, uint32_t band, double* measured);
    bool CheckBandPower(uint32_t band, const double* measured);
    bool CheckPclPower(uint32_t band, uint32_t level, double measured);

    // Sub-band weightings (Q14, 16384 = 1.0) of the band's table. The calibration PCLs of a
    // sub-band: the band's flatness check PCL (its highest-power PCL when none is set), and
    // with the low-weighting calibration the sub-band's mid level as a second pass.
    void GetSubbandCalibrationPcls(uint32_t band, int32_t* passCount, int32_t pcls[2],
                                   uint32_t subband);
    using IGsmApcInterface::GetSubbandWeighting;
    double GetSubbandWeighting(uint32_t band, uint32_t subband, int32_t pcl) const;
    // A weighting outside what the 16-bit field holds is limited to it.
    void SetSubbandWeighting(uint32_t band, uint32_t subband, int32_t pcl, double weighting);
    // The closed-loop detector compensation of every sub-band against the one that holds C0
    // (subbandOfC0), from the powers measured on each sub-band: 4096 + the detector
    // difference in each sub-band's high-weight field. False with the item's error status
    // set when the phone refuses or a compensation is out of range.
    virtual bool TXPCCL_CalcSubbandCompensation(uint32_t band, int32_t subbandOfC0,
                                                const double* measured);
    // Detector codes per dB of the closed-loop detector between levels a and b.
    double GetTxpcDetectorSlope(uint32_t band, uint32_t a, uint32_t b, double powerDifference);

    // Step-mode sub-band weighting of every enabled band (phones without closed-loop TXPC):
    // each sub-band's weighting moves until the power on it lies within the band's sub-band
    // tolerance of the level's wanted power.
    virtual void GSMSubBandCalibration();
    // One burst on every sub-band of the band at the PCL; measured: one power per sub-band.
    // False with the item's error status set, never throws for a refused phone command.
    bool ChannelSweep(bool measure, int16_t frames, uint32_t band, int32_t pcl, double* measured);

    // The closed loop: the phone learns its detector over a PCL sweep, the detector table by
    // PCL (with its temperature curves where the phone compensates temperature) is read and
    // written, then every sub-band's detector compensation. Each returns false with the
    // item's error status set.
    bool Internal_TXPCCL_Cal();
    virtual bool TXPCCL_Cal();
    bool TXPCCL_Temperature_Compensation_Cal(GsmTxpcRecord& record);
    bool TXPCCL_SubbandCal();
    // The phone's TXPC record into the record image; a refused read throws 4001.
    void ReadTxpcNvramRecord();

    // Calibration data: the ramp sections (initial values or an imported file) and their
    // output (result file or export), the open-loop TXPC section, and the transfers of the
    // calibration-data operator. The mask of slots 11 to 15 travels in the pointer-sized
    // argument (1 ramp tables, 2 the TXPC record); slot 16 reads it through its pointer.
    void ReadRampSections(TIniFile* ini, bool import);
    void WriteRampSections(TIniFile* ini, bool exportMode);
    void ReadOpenLoopTxpcSection(TIniFile* ini);
    void WriteOpenLoopTxpcSection(TIniFile* ini);
    int32_t ReadFromTarget(void* mask) override;
    int32_t WriteToTarget(void* mask) override;
    int32_t ImportFromFile(void* ini, const char* mask) override;
    int32_t ExportToFile(void* ini, const char* mask) override;
    bool IsSectionExist(void* ini, const char* mask) override;
    int32_t GetCalDataItemInfo(const char** itemName, const char** ratName,
                               const char** description, uint32_t* mask) override;
    bool IsBandImported(uint32_t band) const { return m_bandImported[band]; }

    // The TXPC record: into the phone (the TX data record on phones that take it, else the
    // NVRAM record) and into the result file's TXPC section.
    void REQ_WriteTXPCCLToNVRAM();
    void WriteTxpcDataByNvramInterface();
    void TXPCCL_WriteCalibration();

    // Writing to the phone.
    void ComposeRampDataParam(GsmTxDataRecord* record);
    void FillOpenLoopTxpcTxData(GsmTxDataRecord* record);
    void WriteRampTablesToNvram();
    void WriteGPRSInterSlotRampToNvram();
    void WriteApcDataToTarget();
    void WriteAllApcDataToTarget();
    void WriteTxWantedPower();
    bool QueryTwoApcDcOffsetSupport();
    void ReadInterSlotRampProfiles();
    void WriteInterSlotRampProfiles();

    // The uplink fast-hopping plan of the band: a GMSK DAC sweep at C0 (two entries, with the
    // APC DC offset and with the low one, when the band's low-power split lies inside its
    // PCLs; the uplink item fills the DACs), or the DAC sweeps around the calibration PCL's
    // DAC over the sub-bands. After the plan ran, the band's level DACs from its entries. A
    // band, sample count or capacity the plan cannot take throws (3000, 1002).
    void ArrangeCalibrationPlan(GgeUtsPlan& plan) override;
    void EvaluateCalibrationResult(const GgeUtsPlan& plan) override;
    void ArrangeSubbandCalibrationPlan(GgeUtsPlan& plan, uint16_t capacity) override;

    // The lowest-power word of the band's ramp record (bits 0-7 lowest power, 8-17 APC DC
    // offset, 18-27 low APC DC offset).
    uint32_t PackLowestPowerWord(uint32_t band) const;

    GsmRampTable& RampTable(uint32_t band) { return m_txBlocks[band]; }
    const GsmTxpcRecord& TxpcRecord() const { return m_txpc; }
    bool IsTwoApcDcOffset() const { return m_twoApcDcOffset; }
    void SetTwoApcDcOffset(bool enabled) { m_twoApcDcOffset = enabled; }
    void SetApcDcOffsets(uint32_t band, uint16_t high, uint16_t low) {
        m_apcDcOffset[band] = high;
        m_lowApcDcOffset[band] = low;
    }
    double GetUpperLimit(uint32_t band, uint32_t level) const { return m_upperLimit[band][level]; }
    double GetLowerLimit(uint32_t band, uint32_t level) const { return m_lowerLimit[band][level]; }
    double GetCorrection(uint32_t band, uint32_t level) const { return m_correction[band][level]; }
    bool IsBandEnabled(uint32_t band) const;

  protected:
    // The shared guard of the configuration and result operations.
    void RunGuarded(const char* qualifiedName, const std::function<void()>& operation);
    // A failed phone command: error 4001 with the command's detail, logged, thrown.
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    // The same error recorded and logged, for the steps that answer false or 1 instead.
    void RecordCommandFailure(const char* command, QUOR_RESULT result);
    // A band's Tx port, the instrument's cell band and the phone's band selection before its
    // bursts are measured; failures throw.
    void BeginTxBand(uint32_t band);
    // The instrument's burst-power presetting with the TSC, before the first band.
    void BeginTxMeasurements();
    // Throws 4001 for a failed command; a confirm with a non-zero status is refused as well,
    // with the command's detail or, when given, the item's own refusal text as the detail.
    void WriteNvramRecord(const char* lid, const uint8_t* buffer, uint32_t length,
                          const char* refusedDetail = nullptr);
    // A fresh zeroed buffer of the record's length.
    std::unique_ptr<uint8_t[]> AllocRecord(const char* lid, uint32_t* length);
    // Bursts inside the calibration flows, whose failures throw.
    void TransmitOrThrow(uint32_t band, int16_t pcl);
    double MeasureBurst(uint32_t band, double expected, int16_t pcl);
    void SelectBand1900OrThrow(uint32_t band);
    // A copy of the band's table in the form the phone takes: level 15 of the 15-level bands
    // as level 14, the packed word, the sub-band mid levels as nominal powers.
    void PrepareRampTableForTarget(uint32_t band, GsmRampTable* table) const;
    // The band's table to the phone's live ramp table; a refused command throws 4001.
    void SendRampTable(uint32_t band);
    // The ramp-table records of the enabled bands, without the inter-slot profiles; a
    // refused record fails as WriteNvramRecord says.
    void WriteRampTableRecords(const char* refusedDetail = nullptr);
    void ResetTpo();
    // The three closed-loop steps under the detector reset guard; a failure throws.
    void RunClosedLoopTxpc();
    int16_t LevelCount(uint32_t band) const;
    // 3000 with the detail for a plan band outside 1 to 4, logged, thrown.
    void CheckPlanBand(int32_t band, const char* detail);
    // The level range a DAC-sweep entry of the band's plan calibrates: with two entries the
    // first covers the levels from the low-power split up, the second those below it.
    void PlanEntryLevels(uint32_t band, int32_t modulation, size_t entry, size_t entries,
                         int16_t* top, int16_t* bottom);
    // The report line, the plan's checks (a band outside 1 to 4, no entry or more than two:
    // 3000, logged with the operation's name) and the samples and levels of the band's
    // evaluation, from the first entry.
    void PrepareUtsEvaluation(const GgeUtsPlan& plan, const char* qualifiedName,
                              UtsEntrySamples* samples, UtsLevelRange* levels);
    // Sub-band entry j (0 to 11) of a table: the twelfth lies in the area's tail.
    static GsmSubbandEntry* SubbandEntryOf(GsmRampTable* table, size_t j);
    // A sub-band burst on an ARFCN whose failures throw, and its measurement.
    void TransmitOrThrowAt(uint16_t arfcn, int16_t pcl);
    double MeasureBurstAt(uint16_t arfcn, double expected, int16_t pcl);
    // One burst of a sweep under its RF stop, measured at expected when asked; false ("DUT_TX
    // failed") when the phone refuses it.
    bool SweepBurst(uint32_t band, uint16_t arfcn, int16_t pcl, int16_t frames, bool measure,
                    double expected, double* measured);
    // One sub-band's weighting passes in step mode.
    void CalibrateSubband(uint32_t band, uint32_t subband, int32_t subbandOfC0);
    // The detector reset and fast sweep that settle the phone's detector readings.
    bool SettleDetector(uint32_t band, uint8_t state, int16_t channelSweepPcl);
    // The ramp records of the supported bands into the tables; 0 or 1 (error recorded).
    int32_t ReadRampRecordsFromTarget();
    // Phones that keep their tables in wide-temperature TX data exchange that record instead
    // of the ramp records; 0 or 1 (error recorded).
    int32_t ReadWideTempTxData();
    int32_t WriteWideTempTxData();
    // The blocks of the phone's wide-temperature record into the supported bands' tables and
    // the DUT's battery tables.
    void ParseWideTempTxData(const GsmTxDataRecordWide& record);
    // The imported bands' blocks, composed, into the record that already holds the phone's.
    void ComposeWideTempTxData(GsmTxDataWideSetRequest* request);
    // Whether the file holds the level ramp section of a band the phone supports.
    bool HasAnyRampSection(TIniFile* ini) const;
    int32_t WriteRampRecordsToTarget();
    // The ramp records of a transfer, one per band taken, in band order.
    struct RampRecordSet {
        const char* lids[kGsmBandCount] = {};
        uint16_t numbers[kGsmBandCount] = {};
        uint32_t lengths[kGsmBandCount] = {};
        uint8_t* buffers[kGsmBandCount] = {};
        uint32_t bands[kGsmBandCount] = {};
        std::unique_ptr<uint8_t[]> owned[kGsmBandCount];
        int32_t count = 0;
    };
    // A buffer of its record's length for every supported band; false, with the failed length
    // query recorded, at the first refusal.
    bool PrepareRampRecordBuffers(RampRecordSet* records);
    // Every supported and imported band's table composed into the phone's record of it (read
    // first, so that what the file did not carry keeps the phone's values); false, with the
    // refused command recorded, at the first refusal.
    bool ComposeRampTablesForNvram(RampRecordSet* records);
    int32_t WriteTxpcRecordToTarget();
    // The band's table as read from the phone: DC offsets and lowest power out of its word,
    // mid levels back to PCLs, a blank battery table as unity.
    void RestoreRampTableFromTarget(uint32_t band);
    void ReadBatterySection(TIniFile* ini, const char* section, uint32_t band, bool import);
    // The band's record as the phone holds it, into its buffer and, decomposed, the table; the
    // phone's answer. A refused step is recorded on the error status under its command's name.
    QUOR_RESULT ReadRampRecord(uint32_t band, std::unique_ptr<uint8_t[]>* buffer, uint32_t* length,
                               GsmRampTable* table);
    // The values an import left without a key take the phone's (both tables in the form the
    // phone holds).
    void KeepPhoneValuesNotImported(uint32_t band, GsmRampTable phone, GsmRampTable* table) const;
    void WriteBatterySection(TIniFile* ini, const char* section, uint32_t band);

    double m_correction[kGsmBandCount][kGsmLevelCount] = {};
    int32_t m_fhcSamples[kGsmBandCount] = {};
    int32_t m_minFhcDac[kGsmBandCount] = {};
    int32_t m_maxFhcDac[kGsmBandCount] = {};
    double m_lowerLimit[kGsmBandCount][kGsmLevelCount] = {};
    double m_upperLimit[kGsmBandCount][kGsmLevelCount] = {};
    bool m_twoApcDcOffset = false;
    GsmTxpcRecord m_txpc{};
    TxpcRecordImage m_txpcImage;
    uint8_t m_interSlotProfile[kGsmBandCount][kGsmInterSlotProfileSize] = {};
    bool m_interSlotPresent[kGsmBandCount] = {};
    uint8_t m_bandSupport[kGsmBandCount] = {};
    bool m_imported = false;
    bool m_bandImported[kGsmBandCount] = {};
    // Per band, which keys of its section an import found: single keys by bit, lists by the
    // count of values given.
    struct ImportedRampKeys {
        uint64_t keys = 0;
        int levels = 0;
        int maxArfcn = 0;
        int midLevel = 0;
        int highWeight = 0;
        int lowWeight = 0;
    } m_importedKeys[kGsmBandCount];

  private:
};

}  // namespace QUORCalibrationLibrary
