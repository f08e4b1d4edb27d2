#pragma once
// CEdgeApcClass: the EDGE (EPSK) Tx power calibration item. For every enabled GSM band it
// finds, PCL by PCL, the APC DAC at which the phone's EPSK burst reaches the wanted power
// (the full-PCL calibration); on phones with closed-loop TX power control it then calibrates
// the phone's power detector per PCL, its temperature curve and its sub-band compensation,
// and writes the closed-loop TXPC record. Its check measures every PCL of every enabled band
// against its limits.
//
// Bands are numbered 0 (GSM450, present in every per-band array, never used) to 4; a band's
// level index 0 is its lowest-power PCL (index = the band's last PCL - PCL). The tables keep
// the layouts the phone's commands take (platform/quor_core_epsk_records.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "items/base/gsm/edge_apc_interface.h"
#include "items/gsm/gge_uts_plan.h"
#include "items/gsm/txpc_record_write.h"
#include "platform/quor_core_epsk_records.h"

namespace QUORCalibrationLibrary {

// The internal request of one EPSK burst.
struct EdgeTxRequest {
    uint32_t band;
    uint16_t arfcn;
    uint16_t afcDac;
    uint8_t tsc;
    int32_t frames;
    uint16_t pcl;
};

// The two PCLs of a sub-band calibration pass.
struct SubbandCalPcls {
    int16_t first;
    int16_t second;
};

class CEdgeApcClass : public IEDGEApcInterface {
  public:
    CEdgeApcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CEdgeApcClass() override;

    const char* GetClassName() const override { return "CEdgeApcClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    // The closed-loop TXPC sections when the second phase ran.
    void WriteCalibrationData() override;

    virtual bool IsGainRfCal();
    // The centre ARFCN of sub-band s of the band's ramp table. False for a band outside 1 to
    // 4, and for a GSM900 first sub-band whose maximum lies between 125 and 974 (no centre).
    virtual bool GetSubbandCenterArfcn(uint32_t band, uint32_t s, uint16_t* arfcn);
    virtual void REQ_WriteTXPCCLToNVRAM();
    virtual void WriteClosedLoopTxpcSections();
    virtual void EDGEFULLCalibration();
    virtual void Set_TXPCCLTable_PrtialUpdate(const ClosedLoopTxpcTable& source, uint8_t parts);
    virtual bool Internal_TXPCCL_Cal();
    virtual bool TXPCCL_InternalSubbandCal(uint32_t band, int32_t subbandOfC0,
                                           const double* powers);
    virtual bool CheckPclTxPower(uint32_t band, const double* powers);

    // Burst and measurement primitives. The sweeps and DutTx return false with the item's
    // error status set; SampleTxPower and the instrument checks throw.
    bool DutTx(const EdgeTxRequest& request);
    bool PCLSweep(bool measure, int16_t frames, uint32_t band, double* powers);
    bool ChannelSweep(bool measure, int16_t frames, uint32_t band, uint32_t ignored, int16_t pcl,
                      double* powers);
    void SampleTxPower(uint16_t arfcn, double targetPower, int16_t pcl, int32_t frames,
                       double* measured);
    // Sub-band lookups on the band's ramp table; lists are in ascending ARFCN order.
    bool IsArfcnInSubband(int32_t band, int32_t s, int16_t arfcn);
    int32_t FindSubband(int32_t band, int16_t arfcn);
    void GetSubbandCalPcls(int32_t band, uint32_t* iterations, SubbandCalPcls* pcls, int32_t s);

    bool CheckPclPower(int32_t band, int32_t pclIndex, double measured);
    bool TXPCCL_Cal();
    bool TXPCCL_Temperature_Compensation_Cal(ClosedLoopTxpcTable& table);
    bool TXPCCL_SubbandCal();
    // The detector steps per dB between two level indexes of the band. 0 when the chip takes
    // the slope from the detector table and the two wanted powers are equal (no slope).
    double GetPdSlope(uint32_t band, uint32_t a, uint32_t b, double powerDifference);

    // What the tests and the other steps of the item read.
    const EpskRampTable& RampTable(uint32_t band) const { return m_epskRampTable[band]; }
    EpskRampTable& MutableRampTable(uint32_t band) { return m_epskRampTable[band]; }
    const ClosedLoopTxpcTable& TxpcTable() const { return m_TXPC_CL_Table; }
    const ClosedLoopTxpcTable& InitialTxpcTable() const { return m_initialTxpcTable; }
    const PaVbiasTable& PaVbias() const { return m_paVbias; }
    uint32_t SubbandCount(uint32_t band) const { return m_subbandCount[band]; }
    uint8_t InterslotLowestDac(uint32_t band) const { return m_interslotLowestDac[band]; }
    int32_t EpskPcl(uint32_t band, uint32_t i) const { return m_epskPcl[band][i]; }
    double EpskWantedPower(uint32_t band, uint32_t i) const { return m_epskWantedPower[band][i]; }
    double EpskMinPower(uint32_t band, uint32_t i) const { return m_epskMinPower[band][i]; }
    double EpskMaxPower(uint32_t band, uint32_t i) const { return m_epskMaxPower[band][i]; }
    int32_t EpskCorrection(uint32_t band, uint32_t i) const { return m_epskCorrection[band][i]; }
    double EpskPowerCorrection(uint32_t band, uint32_t i) const {
        return m_epskPowerCorrection[band][i];
    }
    int32_t MinEpskApcDac(uint32_t band) const { return m_minEpskApcDac[band]; }
    int32_t MaxEpskApcDac(uint32_t band) const { return m_maxEpskApcDac[band]; }
    int32_t FhcMeasureSamples(uint32_t band) const { return m_fhcMeasureSamples[band]; }
    uint16_t EpskFlatnessCheckPcl(uint32_t band) const { return m_epskFlatnessCheckPcl[band]; }
    bool IsBandEnabled(uint32_t band) const;
    // Cal-data mode reads the given calibration-data file instead of the handle's INI.
    void SetCalDataMode(bool calDataMode, TIniFile* calDataIni) {
        m_calDataMode = calDataMode;
        m_calDataIni = calDataIni;
    }
    bool BandDataRead(uint32_t band) const { return m_bandDataRead[band]; }

    // The tables on their way to the phone: the combined TX data record (write flag 0 from
    // SendTxData, 1 from StoreTxData) on phones with TX data commands, the NVRAM records on
    // others. The compose steps fill the item's EPSK part of a zeroed record and never change
    // the item's tables.
    void SendTxData();
    void StoreTxData();
    void ComposeEpskRampDataParam(GsmTxDataSetRequest* record);
    void ComposeEpskTxpcDataParam(GsmTxDataSetRequest* record);
    void ComposeEpskInterSlotDataParam(GsmTxDataSetRequest* record);
    // The NVRAM write sequence: PA Vbias and ramp-table records, inter-slot ramp records, and
    // with the second phase the closed-loop TXPC record. Throws on the first failure.
    void WriteTablesToNvram();
    void WriteRampTablesToNvram();
    // The inter-slot ramps of every band from an INI file (all four bands), into one (enabled
    // bands), and to and from the phone's records (enabled bands). Nothing without EPSK Tx.
    void LoadInterSlotRamp(TIniFile* file);
    void ExportInterSlotRamp(TIniFile* file);
    void WriteInterSlotRampToNvram();
    void ReadInterSlotRampFromNvram();
    const EpskInterSlotRamp& InterSlotRamp(uint32_t band) const {
        return m_epskInterSlotRamp[band];
    }

    // The calibration-data operations. Kind bit 0 selects the EPSK level and ramp tables, bit 1
    // the inter-slot ramps; with both bits the inter-slot part runs first. 0 done, non-zero
    // failed or nothing to do.
    int32_t ReadFromTarget(uint32_t kindMask);
    int32_t WriteToTarget(uint32_t kindMask);
    int32_t ImportFromFile(TIniFile* file, uint32_t kindMask);
    int32_t ExportToFile(TIniFile* file, uint32_t kindMask);
    bool IsSectionExist(TIniFile* file, uint32_t kindMask);
    // The interface's slots carry the kind mask as the value of their pointer-sized argument.
    int32_t ReadFromTarget(void* kindMask) override;
    int32_t WriteToTarget(void* kindMask) override;
    int32_t ImportFromFile(void* file, const char* kindMask) override;
    int32_t ExportToFile(void* file, const char* kindMask) override;
    bool IsSectionExist(void* file, const char* kindMask) override;
    // Kinds 1 (EPSK level and ramp) and 2 (inter-slot ramp), read through the pointer; 1 and
    // the texts untouched for another kind.
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t* kind) override;

    // The record exchange behind the calibration-data read and write. The record buffers are
    // allocated once with the phone's lengths; 0 or the failing command's code.
    int32_t PrepareCalDataRecords();
    int32_t ReadWideTempTxData();
    // Decomposes what was read into the tables (read direction) or merges the phone's values
    // into the keys the import did not supply, then composes and writes (write direction).
    bool ProcessCalDataRecords();
    int32_t WriteCalDataToTarget();
    bool WriteToTargetMode() const { return m_writeToTargetMode; }
    uint16_t TargetApcDcOffset(uint32_t band) const { return m_targetApcDcOffset[band]; }

    // Sub-band weighting on phones without closed-loop TXPC: each sub-band's Q14 weight moves
    // until its power lies within the flatness range of the power at C0.
    void SubBandCalibration();
    void GetSubbandWeighting(int32_t band, int16_t s, uint16_t pcl, double* weight);
    void SetSubbandWeighting(int32_t band, int16_t s, uint16_t pcl, double weight);
    void REQ_RfEPSKSetRampTable(int32_t band);
    // The open-loop weightings of the band's sub-bands from one burst per sub-band at the
    // PCL (powers in sub-band order) against the target power; the C0 sub-band keeps its
    // weights. Stores the TX data record after.
    void Evaluate_Sulmek_EPSKOpenLoopWeighting(uint32_t band, uint16_t c0, double target,
                                               const double* powers, int32_t pcl);
    bool AnyBandDataRead() const { return m_anyBandDataRead; }

    // The uplink fast-hopping plan of the band: one EPSK DAC sweep at C0 (the uplink item
    // fills its DACs), or the DAC sweeps around each PCL's DAC over the sub-bands; after the
    // plan ran, the band's PCL DACs from the first entry's measurements. A band, index or
    // sample count the plan cannot take throws (3000, 1002) and leaves the plan empty.
    void ArrangeCalibrationPlan(GgeUtsPlan& plan) override;
    void EvaluateCalibrationResult(const GgeUtsPlan& plan) override;
    void ArrangeSubbandCalibrationPlan(GgeUtsPlan& plan, uint16_t maxSteps) override;
    // The phone's ITC PCLs: out[0] DCS1800/PCS1900, out[1] GSM850/GSM900. False with 4001 in
    // the item's status when the query fails (nothing thrown).
    bool Get_ITCPCL(uint16_t out[2]);
    // The PA Vbias of entry `level` of the band's eight-entry form; 0 for another band or a
    // level beyond the eight entries.
    uint8_t GetPaVbiasByLevel(uint32_t band, uint32_t level);

  protected:
    static constexpr unsigned int kSelectBandTimeoutMs = 1000;
    static constexpr unsigned int kBurstTimeoutMs = 5000;
    static constexpr int16_t kContinuousFrames = -99;
    // Fallback codes of the instrument checks.
    static constexpr int32_t kPreSettingsFallback = 5009;
    static constexpr int32_t kChangeCellBandFallback = 5011;
    static constexpr int32_t kIterationFallback = 5002;

    // The EPSK PCL count of the configuration: 15 for GSM850 and GSM900, 16 otherwise.
    static int32_t PclCount(uint32_t band);
    bool SecondPhaseEnabled() const;
    // The closed-loop TXPC phase: the internal calibration, the detector per PCL and its
    // sub-band compensation; the first failing step throws the item's status.
    void RunClosedLoopTxpcPhase();
    // After the DACs of every PCL are found: with the second phase, the TX data to the phone,
    // then the sub-band weighting or, on closed-loop phones, the closed-loop TXPC phase.
    void RunSecondPhase();
    bool EpskPowerCheckEnabled() const;
    // The checked calls whose instrument failures, without a last error, are `fallbackCode`
    // with the call's name for the GSM FHC item.
    CheckedCalls EdgeInstrumentCalls(int32_t fallbackCode) {
        return Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, fallbackCode});
    }
    // Selects the 1900 band for PCS1900, else the 1800 band; false with 4001 on failure.
    bool SelectBand1900(uint32_t band);
    // One step of a sweep: the burst in a GSM RF stop scope, then the measurement when one is
    // given; false with the item's error status set when the burst fails.
    bool SweepStep(const EdgeTxRequest& request, const std::function<void()>& measure);
    // Switches the instrument to the band's Tx port.
    void SwitchBandTxPort(uint32_t band);
    // The multi-slot request of one EPSK burst at the PCL on the ARFCN.
    RfMultiSlotTxExReq BurstRequest(uint16_t arfcn, uint16_t pcl, int32_t frames) const;
    // Fails the item's status with 4001 and the command's detail, logged as an error.
    void SetCommandError(const char* command, int32_t result);
    // The ramp-table half of the initial values, per band.
    void PopulateBand(TIniFile* source, uint32_t band);
    void PopulateSubbands(TIniFile* source, uint32_t band);
    void PopulateBatteryCompensation(TIniFile* source, uint32_t band);
    void PopulatePaVbiasNormal(TIniFile* source);
    void PopulatePaVbiasCalData(TIniFile* source, uint32_t band);
    // One full-PCL step: a burst at the PCL on the band's C0 and its measured power.
    double MeasurePclBurst(uint32_t band, const RfMultiSlotTxExReq& request, double wanted,
                           unsigned int timeoutMs);

    EpskRampTable m_epskRampTable[kGsmBandCount] = {};
    PaVbiasTable m_paVbias = {};
    ClosedLoopTxpcTable m_TXPC_CL_Table = {};
    ClosedLoopTxpcTable m_initialTxpcTable = {};
    struct NvramRecordBuffer {
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> buffer;
    };
    TxpcRecordImage m_txpcRecord;
    NvramRecordBuffer m_interSlotRecord;
    NvramRecordBuffer m_rampTableRecord;
    NvramRecordBuffer m_rfSpecialCoefRecord;
    EpskInterSlotRamp m_epskInterSlotRamp[kGsmBandCount] = {};

    // The band's ramp table in compose form (header word, mid levels as nominal powers, TX
    // AFC DAC offset in the twelfth mid level), from a copy: the item's table stays as it is.
    EpskRampTable ComposedRampTable(uint32_t band, uint16_t apcDcOffset) const;
    bool HasEpskTx() const;
    bool TxDataCommandsSupported() const;
    bool GgeFhcEnabled() const;
    void SendOrStoreTxData(uint8_t writeFlag);
    // Fails with 4001 and the command detail, logged, thrown.
    [[noreturn]] void ThrowCommandError(const char* command, int32_t result);
    // Frees the record's buffer and allocates one of the length the phone reports; 4001 thrown.
    void RenewRecordBuffer(const char* recordId, NvramRecordBuffer* record);
    // 3000 for a negative band or sub-band.
    void CheckSubbandIndex(int32_t band, int16_t s);
    // The band's sections of the result (or calibration-data) file.
    void WriteBandResults(TIniFile* file, uint32_t band);
    void WriteBatteryResults(TIniFile* file, uint32_t band);
    // Writes one whole record; a refused write or one the phone did not store throws 4001.
    void WriteWholeRecord(const char* recordId, const NvramRecordBuffer& record);
    // The plan entry of an EPSK DAC sweep of the plan's steps at the band's C0, without DACs:
    // every step's slots carry the PA Vbias and ITC flag given, the entry the DC offset.
    GgeUtsPlanEntry MiddleChannelEntry(const GgeUtsPlan& plan, uint8_t paVbias, uint8_t itcFlag,
                                       uint16_t apcDcOffset);
    // The PCL DACs of the levels `start` down to `end` from one executed entry: fitted first
    // in math mode 1. Throws the item's status when the fit fails.
    void EvaluateEntry(const GgeUtsPlan& plan, const GgeUtsPlanEntry& entry, int16_t start,
                       int16_t end);
    // The phone's ITC PCL of the band; 21 when the phone does not answer.
    uint16_t ItcPclOfBand(uint32_t band);
    // 3000 "Undefined FrequencyBand" for a band outside 1 to 4, logged, thrown.
    void CheckPlanBand(int32_t band);
    // The executed entry of a plan; 3000 for an undefined band or a plan without entries.
    const GgeUtsPlanEntry& MeasuredEntry(const GgeUtsPlan& plan);
    // The record's length from the phone and, on first use, a zeroed buffer of it; 4001 thrown.
    void EnsureRecordBuffer(const char* recordId, NvramRecordBuffer* record);
    // Writes one whole record; a refused write throws 4001 with the command's detail, one the
    // phone did not store 4001 with `unstoredDetail`, logged as `unstoredLog`.
    void WriteRecordOrThrow(const char* recordId, const NvramRecordBuffer& record,
                            const char* unstoredDetail, const char* unstoredLog);
    // A band's Tx port with its cable loss, then the instrument's cell band.
    void StartEdgeBand(uint32_t band);
    [[noreturn]] void ThrowUndefinedBand();

    int32_t m_epskCorrection[kGsmBandCount][kGsmLevelCount] = {};
    int32_t m_epskPcl[kGsmBandCount][kGsmLevelCount] = {};
    double m_epskWantedPower[kGsmBandCount][kGsmLevelCount] = {};
    double m_epskMinPower[kGsmBandCount][kGsmLevelCount] = {};
    double m_epskMaxPower[kGsmBandCount][kGsmLevelCount] = {};
    double m_epskPowerCorrection[kGsmBandCount][kGsmLevelCount] = {};
    int32_t m_fhcMeasureSamples[kGsmBandCount] = {};
    int32_t m_minEpskApcDac[kGsmBandCount] = {};
    int32_t m_maxEpskApcDac[kGsmBandCount] = {};
    uint16_t m_epskFlatnessCheckPcl[kGsmBandCount] = {};
    uint8_t m_txSubbandCalibratedOnMaxArfcn = 0;
    uint8_t m_configurationParsed = 0;
    std::string m_bandMaskText;

    uint8_t m_capabilityBits[kGsmBandCount] = {};
    uint8_t m_interslotLowestDac[kGsmBandCount] = {};
    TIniFile* m_ini = nullptr;

    bool m_calDataMode = false;
    TIniFile* m_calDataIni = nullptr;
    bool m_bandDataRead[kGsmBandCount] = {};
    bool m_anyBandDataRead = false;
    bool m_paVbiasSectionRead = false;
    bool m_vbiasPclKeyRead[kGsmBandCount] = {};
    bool m_gainKeyRead[kGsmBandCount] = {};
    bool m_vbiasKeyRead[kGsmBandCount] = {};

    // Which keys of a band's section the last import supplied; the others keep the phone's
    // values when the tables are written back.
    struct ImportedRampKeys {
        bool powerLevel = false;
        bool rampUp[16] = {};
        bool rampDown[16] = {};
        bool maxArfcn = false;
        bool midLevel = false;
        bool highWeight = false;
        bool lowWeight = false;
        bool battery[25] = {};
        bool txAfcDacOffset = false;
        bool interslotLowestDac = false;
    };
    struct CalDataRecords {
        NvramRecordBuffer rampTable[kGsmBandCount];
        NvramRecordBuffer rfSpecialCoef;
    };
    bool m_writeToTargetMode = false;
    CalDataRecords m_calDataRecords;
    std::unique_ptr<GsmTxDataRecordWide> m_wideTempTxData = std::make_unique<GsmTxDataRecordWide>();
    PaVbiasTable m_targetPaVbias = {};
    uint16_t m_targetApcDcOffset[kGsmBandCount] = {};
    ImportedRampKeys m_importedRampKeys[kGsmBandCount] = {};
    // The phone's own tables as last read back before a calibration-data write.
    EpskRampTable m_targetRampTable[kGsmBandCount] = {};
    uint8_t m_targetInterslotLowestDac[kGsmBandCount] = {};
    // Last, and 16 bits wide: the members of derived classes start on an even offset.
    uint16_t m_targetWideBattery[kGsmBandCount][25] = {};

    // A ramp table just taken from the phone: the header's APC DC offset and interslot lowest
    // DAC split off, the TX AFC DAC offset out of the twelfth mid level, mid levels as PCLs,
    // unused sub-bands as -1, and an all-zero battery compensation made neutral.
    void FinishRampTable(uint32_t band, EpskRampTable& table, uint16_t* wideBattery,
                         uint8_t* interslotLowestDac);
    void FinishDecomposedRampTable(uint32_t band);
    // The band's EPSK block of the wide TX data read last: the table's first 644 bytes and
    // the 5 x 5 battery table.
    void TakeWideTempBlock(uint32_t band, EpskRampTable& table, uint16_t* battery);
    bool DecomposeRampRecord(uint32_t band, EpskRampTable& table);
    // The PA record into the table's 8-entry form, or its 16-entry form with an 8-level PA.
    bool DecomposePaVbiasRecord(PaVbiasTable& table);
    bool DecomposeEightLevelPaVbias(PaVbiasTable& table);
    bool ComposeEightLevelPaVbias();
    // The records of the exchange in order: each supported band's ramp-table record (not on
    // wide-temperature phones), then the PA record; filledOnly keeps those a read or an import
    // filled.
    void ForEachCalDataRecord(bool filledOnly,
                              const std::function<void(const char*, NvramRecordBuffer&)>& visit);
    void ClearCalDataReadFlags();
    bool ComposeAndWriteCalDataRecords();
    bool WriteWideTempTxData();
    bool ComposeCalDataRecords();
    void KeepTargetValuesNotImported();
    void NoteImportedKeys(TIniFile* file);
    int32_t ReadLevelRampFromTarget();
    // Fails with 4001 and the command detail, logged; the command's code.
    int32_t CalDataCommandFailed(const char* command, int32_t result);
};

}  // namespace QUORCalibrationLibrary
