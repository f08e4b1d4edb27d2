#pragma once
// The data units of a fast-hopping calibration: the route a unit calibrates and its tables.
// The result checks read a unit's result set (set 1) through its accessors; the Tx unit also
// checks, evaluates, interpolates and packs its own tables. An accessor answers false (or
// none) for an index outside its table.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fhc/basic_calibration_unit.h"
#include "fhc/cal_unit_route_key.h"
#include "fhc/route_report.h"
#include "fhc/rx_data_unit_sources.h"
#include "fhc/tx_cal_table_set.h"
#include "fhc/tx_data_unit_sources.h"
#include "fhc/tx_evaluation_support.h"
#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "platform/quor_core_mmrf_caldata_v8_records.h"
#include "platform/quor_core_mmrf_rx_record_forms.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"

namespace QUORCalibrationLibrary {

struct InterpolationTarget;

class InterpolationReferences;

// The dump option of a unit whose data LTE and NR share: its sections are written a second
// time, in the other RAT's form (the handler's option word, bit 0x2000).
inline constexpr uint32_t kDumpCrossRatShare = 0x2000;

class CBaseCalibrationDataUnit {
  public:
    virtual ~CBaseCalibrationDataUnit() = default;

    // RX_Type1_Anchor, RX_Type2_Anchor, RX_LMHB and RX_CB units calibrate offsets.
    bool IsRxOffsetCalData() const {
        return m_calDataType == CAL_DATA_RX_TYPE1_ANCHOR ||
               m_calDataType == CAL_DATA_RX_TYPE2_ANCHOR || m_calDataType == CAL_DATA_RX_LMHB ||
               m_calDataType == CAL_DATA_RX_CB;
    }
    bool IsTxCalData() const { return IsTxCalDataType(m_calDataType); }
    bool IsRxSxOffsetCalData() const {
        return m_calDataType == CAL_DATA_RX_LMHB || m_calDataType == CAL_DATA_RX_CB;
    }
    // The Rx kinds LTE and NR can share.
    bool IsCrossRatShareCalData() const {
        return m_calDataType == CAL_DATA_RX_TYPE1 || IsRxSxOffsetCalData() ||
               m_calDataType == CAL_DATA_TAS_RX;
    }
    // The name of a type 0 to 9; empty for any other.
    static const char* GetCalDataTypeName(uint32_t type);

    // The unit's NVRAM blocks and their done flags (one per block; one per unit for the kinds
    // that travel as one record). Every flag call checks its index first (3000 outside).
    uint32_t GetNvramBlockCount() const;
    size_t GetFrequencyCount() const { return m_freqKhzList.size(); }
    void ResetReadWriteNvramDoneFlag(bool value);
    void CheckNvramDoneFlagBlkIdx(size_t blkIdx) const;
    void SetNvramDoneFlag(size_t blkIdx);
    bool IsNvramDoneFlagSet(size_t blkIdx) const;
    // An empty flag list is complete only for a partial unit (a zero block count).
    bool IsAllReadWriteNvramDone() const;
    // The frequency list padded with 0 (or cut) to the unit's frequency slot count.
    void WriteFrequencyToFile(TIniFile* ini, const char* section, const char* key) const;

    // The unit's own initial-value read (0 when read), result dump and section test; a kind
    // without a calibration-data file form answers that it read, wrote and holds nothing.
    virtual int ReadInitialDataFromFile(TIniFile* ini, uint32_t option, uint8_t version);
    virtual bool DumpCalibrationData2File(TIniFile* ini, uint32_t option, uint8_t version);
    virtual bool IsSectionExist(TIniFile* ini, uint32_t option) const;
    virtual bool HasExtraCalData() const { return false; }
    void SetLogHandle(uint32_t logHandle) { m_logHandle = logHandle; }

    // Whose sections a dump writes: the unit's own RAT and calibration index, or with the
    // cross-RAT share option the NR form with the calibration index the shared route has
    // there (`sharedCid` of the unit's RAT and CID); a unit without one fails 4005, logged
    // under `method`, before the dump writes anything. Every Rx and Tx dump names its
    // sections and its "Calibration Idx" by it.
    struct SectionOwner {
        uint32_t ratIndex;
        uint16_t calIdx;
    };
    using SharedCidLookup =
        std::function<std::optional<uint16_t>(uint32_t ratIndex, uint16_t calIdx)>;
    SectionOwner DumpSectionOwner(uint32_t option, const SharedCidLookup& sharedCid,
                                  const std::string& method) const;
    // The same, the shared index asked of a kind's data-unit sources (none without them).
    template <typename Sources>
    SectionOwner DumpSectionOwner(uint32_t option, Sources* sources,
                                  const std::string& method) const {
        return DumpSectionOwner(
            option,
            [sources](uint32_t ratIndex, uint16_t calIdx) -> std::optional<uint16_t> {
                if (sources == nullptr) {
                    return std::nullopt;
                }
                return sources->GetCrossShareCalIdx(ratIndex, calIdx);
            },
            method);
    }

    uint32_t m_calDataType = CAL_DATA_TX;
    uint32_t m_ratIndex = 0;  // 0 LTE, 1 NR
    uint16_t m_band = 0;
    uint16_t m_unitIdx = 0;
    uint16_t m_calIdx = 0;
    uint16_t m_feIdx = 0;
    uint16_t m_verifyIdx = 0;
    uint16_t m_feLgpIdx = 0;
    std::vector<uint32_t> m_sxIdxList;
    std::vector<uint8_t> m_carkitList;
    std::vector<uint32_t> m_freqKhzList;
    // The route of the unit in the calibration unit's table; not owned.
    CBasicCalibrationUnit* m_pCalibrationUnit = nullptr;
    // The unit's record of its last failure, also of a step that changes no table.
    mutable CQuorErrorStatus m_status;

    std::vector<bool> isWriteNvramDoneFlagByIdx;
    bool m_isPartial = false;  // only part of the routes is updated; written once loaded
    bool m_isLoaded = false;   // read back from the phone or from the initial-value file
    bool m_useTuningData = false;
    bool m_keepsOwnTuningData = false;  // the phone keeps its tuning data (its temperature offsets)
    uint16_t m_fixedBlockCount = 0;  // the route's block count, for partial units
    uint32_t m_freqSlotCount = 64;   // frequency values the calibration-data file keeps
    uint32_t m_freqLimit[2] = {0, 0};

  protected:
    // Sets the failure on m_status and throws a copy; the logged form logs its line first.
    [[noreturn]] void Fail(int32_t code, const std::string& detail) const;
    [[noreturn]] void FailLogged(int32_t code, const std::string& detail, const char* format,
                                 ...) const __attribute__((format(printf, 4, 5)));
    const char* RatName() const;
    // A calibration-data file value in its stored unit: value times scale, truncated toward
    // zero, inside [low, high]; otherwise (not a number, or beyond the field) 2002 naming the
    // section, key and value is set and thrown rather than the value wrapped.
    int32_t FileValue(double value, double scale, int32_t low, int32_t high,
                      const std::string& section, const char* key) const;
    // A frequency of the file (kHz, truncated toward zero): `low` up to the largest u32,
    // otherwise 2002 as above.
    uint32_t FileFrequency(double value, uint32_t low, const std::string& section,
                           const char* key) const;
    // The frequency list of `section` (`key`) against the unit's limits: false when it is
    // empty, an entry outside them thrown; both 2002 naming section and key when the list came
    // from the file, else 4005 asking to check the phone's tuning data. `texts` name the list
    // in the lines.
    struct FrequencyListTexts {
        const char* emptyInFile;       // with the section and the key
        const char* emptyFromPhone;    // the whole status text
        const char* outOfRangeInFile;  // with the frequency, the lowest and the highest
        const char* path;              // "RX" or "TX", opening the phone's out-of-range text
    };
    bool CheckFrequencyListRange(const std::string& section, const char* key, bool fromFile,
                                 const FrequencyListTexts& texts) const;

    uint32_t m_logHandle = 0;
};

// A Tx route's data unit: its three table sets (tx_cal_table_set.h), the checks of its
// initial PA table, the evaluation of its measurements into the result set, the sub-band
// interpolation of the frequencies the plan skipped, and its V9 NVRAM blocks. Every failure
// is set on m_status, logged and thrown as a copy.
class CTxCalibrationDataUnit : public CBaseCalibrationDataUnit {
  public:
    CTxCalibrationDataUnit() = default;
    CTxCalibrationDataUnit(uint32_t logHandle, ITxDataUnitSources* sources) : m_sources(sources) {
        m_logHandle = logHandle;
    }

    // `set` selects the initial (0) or the result (1) tables, any other value set 0; values in
    // 1/32 dB (the subband compensations in 1 / m_subCompScale dB). False for an index outside
    // the table, the output untouched.
    virtual bool GetPaPwrLvResult(uint8_t set, uint8_t powerLevel, uint8_t* paMode,
                                  uint16_t* gain) const;
    virtual bool GetApt2PaPwrLvResult(uint8_t set, uint8_t powerLevel, uint8_t* paMode,
                                      uint16_t* table0Gain, uint16_t* table1Gain) const;
    virtual bool GetMidChannelCouplerLoss(uint8_t set, uint8_t paMode, int16_t* loss) const;
    virtual bool GetSubbandPaGainFreqCount(uint8_t set, uint8_t paMode, uint8_t* count) const;
    virtual bool GetSubbandCouplerLossFreqCount(uint8_t set, uint8_t pdIndex, uint8_t* count) const;
    virtual bool GetSubbandPaGainComp(uint8_t set, uint8_t freqIdx, uint8_t paMode,
                                      int16_t* value) const;
    virtual bool GetSubbandCouplerLossComp(uint8_t set, uint8_t freqIdx, uint8_t pdIndex,
                                           int16_t* value) const;

    // Set 0 for index 0, set 1 for 1, set 0 for any other index.
    const TxCalTableSet& Set(uint8_t set) const;
    // The result set starts as a copy of the initial one; the checks' counts follow it.
    void PrepareResultSet();
    // The limits (dB) of measured power minus Prf; false when none are configured.
    bool GetPowerDiffCriterion(uint16_t unitIndex, double* min, double* max) const;

    // The PA table's checks (false after logging every gap; throws on bad indexes).
    bool CheckPADataMRX();
    bool CheckPADataPCMax();

    // The Tx report of the unit's route into set 1: mid-channel PA gains and coupler losses,
    // sub-band offsets of the calibrated frequencies.
    virtual bool EvaluateCalibrationResult(const TxReport& report);
    // The sub-band offsets of the skipped frequencies, against the golden set 2.
    void CalcInterpolation();
    // Both with the PD gear extension: each frequency measures one power sequence (its route's
    // Prf table) in which every PA section, reference section and PD step is found by its
    // Prf; the coupler loss is one per middle-channel PD step, the detector rows one per
    // sub-band PD step. A sub-band PD step the middle channel does not measure, or more steps
    // than the set holds, fails with 3000 before any value is written.
    bool EvaluateCalibrationResultV9rPdExt1(const TxReport& report);
    void CalcInterpolationV9rPdExt1();

    // The unit's V9 and dynamic-VCC blocks from set 0 or set 1 (16 frequencies each); back
    // into set 0.
    std::vector<MmtstTxTpcV9Block> ComposeBaseCalDataListV9(uint8_t set) const;
    std::vector<MmtstTxTpcV9DymVccBlock> ComposeBaseCalDataListApt2(uint8_t set) const;
    void DecomposeCalDataV9(const MmtstTxTpcV9Block* blocks, uint32_t count);
    // The V9r (PD gear extension) blocks: up to ten coupler losses and one detector row per
    // PD gear (at most four); a set beyond the block's room fails 3000 before any block is
    // built. Back into set 0: the ten coupler losses, three PA rows and four PD gear rows, a
    // PA section or mode count beyond the block's room failing 3000.
    std::vector<MmtstTxTpcV9rBlock> ComposeBaseCalDataListV9r(uint8_t set) const;
    void DecomposeCalDataV9r(const MmtstTxTpcV9rBlock* blocks, uint32_t count);
    void DecomposeCalDataApt2(const MmtstTxTpcV9DymVccBlock* blocks, uint32_t count);
    // The reduced (WEXA1) blocks: PA gains, ten coupler losses, three PA and four detector
    // sub-band rows. Back into set 0 over what it holds: the PA gains overlay the sections'
    // other fields (tuning data the block does not carry), and the header counts, frequencies,
    // reference sections and temperature offsets stay.
    std::vector<MmtstTxTpcWexa1ForBlk> ComposeBaseCalDataListWexa(uint8_t set) const;
    void DecomposeCalDataWexa(const MmtstTxTpcWexa1ForBlk* blocks, uint32_t count);

    // The calibration-data file. The initial read fills set 0 from the unit's sections (0 read,
    // 1 a check failed, 2 a section is missing, 3 a value could not be read), tells the route
    // its frequencies, middle channel and Prf table, and starts set 1 from set 0. The dump
    // writes set 1, or set 0 in operator mode. `option` bit 0x1 asks for the calibration
    // data, 0x100 for the tuning data (frequencies and PA control table); with the cross-RAT
    // share bit every Tx dump writes the NR sections of the calibration index the shared
    // route has there (4005 before anything is written when it has none).
    int ReadInitialDataFromFile(TIniFile* ini, uint32_t option, uint8_t version) override;
    bool DumpCalibrationData2File(TIniFile* ini, uint32_t option, uint8_t version) override;
    bool IsSectionExist(TIniFile* ini, uint32_t option) const override;
    bool IsTxCalSection(uint32_t option) const;
    bool IsTxTuningSection(uint32_t option) const;
    // The tuning data's section: its own when the phone keeps the tuning data apart; of the
    // unit's own RAT and calibration index unless a dump names another owner.
    std::string TuningSection() const;
    std::string TuningSection(const SectionOwner& owner) const;

    bool ReadUlFrequencyFromFile(TIniFile* ini, const std::string& section, uint32_t option);
    // Both throw the unit's status on a value that cannot be read.
    void ReadPaControlTableFromFile(TIniFile* ini, const std::string& calSection,
                                    const std::string& tuningSection, uint32_t option,
                                    uint8_t version);
    void ReadTxCompTableFromFile(TIniFile* ini, const std::string& calSection,
                                 const std::string& tuningSection, uint32_t option);
    bool ReadTxCouplerLossFromFile(TIniFile* ini, const std::string& section);
    bool ReadTxSubCompTableFromFile(TIniFile* ini, const std::string& section);
    // A bypassed carkit is not measured: the file's PD sub-band values are its result.
    bool ReadTxSubCompTableAsCalDataFromFile(TIniFile* ini, const std::string& section);
    // Some configured frequency is skipped, so the golden set 2 is needed.
    bool HasUnselectedTxCalFreq() const;
    // Set 1's PD sub-band rows: one per PA mode (per PD gear with the extension), zeros.
    void InitPdSubCompRows();

    void WritePaControlTableToFile(TIniFile* ini, const std::string& calSection,
                                   const std::string& tuningSection, uint32_t option,
                                   uint8_t version) const;
    void WriteTxCouplerLossToFile(TIniFile* ini, const TxCalTableSet& set,
                                  const std::string& section) const;
    void WriteTxCompTableToFile(TIniFile* ini, const std::string& calSection,
                                const std::string& tuningSection, uint32_t option) const;

    uint8_t m_bwIdx = 0;
    uint32_t m_bwKhz = 0;
    uint8_t m_midChannelIdx = 0;  // into m_freqKhzList
    bool m_isDummyTx = false;
    bool m_isApt2 = false;
    uint8_t m_paPwrLvNum[2] = {};  // PA power levels of table 0 and table 1
    uint8_t m_paModeNum = 0;
    double m_subCompScale = 32.0;  // 16 for TAS Tx units
    uint8_t m_stateIdx = 0;        // multi-coupler units
    uint8_t m_mrxIdx = 0;

    TxCalTableSet m_txCalTable[3];
    // The route's wanted-power offset into the initial and the result record sets alike.
    void TakeWantedPowerOffset(float dB) {
        m_txCalTable[kTxSetInitial].m_wanted_power_offset = dB;
        m_txCalTable[kTxSetResult].m_wanted_power_offset = dB;
    }
    bool m_bypassTxCarkit = false;
    bool m_readPaSubCompFromIni = false;  // sub-band PA offsets start from set 0's
    bool m_checkMidChannel = true;        // the PA table checks apply
    bool m_operatorMode = false;          // reads and writes the initial set
    uint16_t m_nvramBlockCount = 0;       // 0: one per 16 frequencies
    // Row 0: PC2 and PC3 offsets in 1/8 dB, 127 skips the class.
    std::vector<std::vector<int8_t>> m_pcMaxOffset;
    float m_tpwoNew = 0.0f;     // dB, what the calibration computed
    float m_tpwoStored = 0.0f;  // dB, what the phone holds

  protected:
    // The two PA checks' bodies; the public forms turn any other fault into 3000.
    bool CoverMrxRanges();
    bool ReachPowerClasses();
    // The unit's file sections, of `owner`'s RAT and calibration index: the calibration data,
    // the tuning data, a TAS unit's (of its first carkit) and the second coupler's.
    enum class TxSectionKind { kCal, kTuning, kTas, kSecondCoupler };
    std::string CalSection() const;
    std::string TxSection(const SectionOwner& owner, TxSectionKind kind) const;
    SectionOwner OwnSections() const;
    // The dumps' owner of the unit's sections (DumpSectionOwner through the calibration).
    SectionOwner DumpOwner(uint32_t option, const std::string& method) const;
    // The configured flags resized to the frequency count, new entries calibrated.
    std::vector<int8_t> FrequencyFlags() const;
    // The set the dump and the blocks of an operator take: 0 in operator mode, else 1.
    const TxCalTableSet& DumpSet() const;
    // The Prf values every frequency measures: at the middle channel every section's, at the
    // others each mode's reference section's (with the PD gear extension's extra values);
    // false after logging a reference that names no section.
    bool BuildPrfByFreq(const std::string& tuningSection, uint32_t option,
                        std::vector<std::vector<int16_t>>* prf);
    // The initial read itself; ReadInitialDataFromFile restores the unit when it fails.
    virtual int ReadInitialTables(TIniFile* ini, uint32_t option, uint8_t version);
    // The header keys of set 0 from the tuning section.
    void ReadHeaderFromFile(TIniFile* ini, const std::string& section, bool wantedPowerOffset);
    // The blocks of the unit: its NVRAM block count, else one per 16 frequencies.
    size_t NvramBlockCount() const;
    // The decoders' first line; no block to decompose fails with 3000.
    void CheckBlocksToDecompose(const void* blocks, uint32_t count, const char* method) const;
    // A set's mode count must match its coupler losses and reference sections.
    void CheckModeCounts(const TxCalTableSet& set, const char* method) const;
    // What the evaluations share: the report's six fields must each hold `expected` entries;
    // the back-off of the measured powers (0 when the phone applies its own, logged with
    // `what` otherwise); the power-difference limits; the middle channel must be calibrated;
    // the title lines; the new PA gain within the limits (Tx units only) and the 16-bit
    // table; any other stored value within 16 bits.
    // The unit's carkit is bypassed (logged): it is not measured.
    bool IsBypassedTx(const char* method) const;
    void CheckTxReportSizes(const TxReport& report, size_t expected, const char* method) const;
    // `line` logs the back-off taken (method, back-off).
    float EvaluationBackoff(const char* method, const char* line) const;
    void PowerDiffLimits(double* min, double* max, const char* method) const;
    void CheckMidChannelCalibrated(const std::vector<int8_t>& flags, const char* method) const;
    void LogTxResultSummary() const;
    void LogTxEvaluationTitle(bool midChannel) const;
    void LogSubbandFormulas() const;
    // Frequency f is a calibrated one other than the middle channel (its table's first line
    // logged, or that it was not calibrated).
    bool IsSubbandToEvaluate(size_t f, const std::vector<int8_t>& flags) const;
    // The PA table measured: 0 the only one, 1 and 2 the dynamic-VCC tables 0 and 1.
    void CheckNewPaGain(float diff, double min, double max, double newGain, int form) const;
    int16_t Stored16(double value, const char* what, const char* method) const;
    // The PD gear extension's inputs: its counts, the route's Prf table (one sequence per
    // frequency) and the middle-channel and sub-band PD Prf lists, which must hold the counts
    // and of which every sub-band step must be a middle-channel one; 3000 naming `method`.
    // `beforeLists` runs between the Prf table and the lists.
    TxPdGearCounts PdGearSetup(const char* method, std::vector<std::vector<int16_t>>* prf,
                               std::vector<int16_t>* mid, std::vector<int16_t>* subband,
                               const std::function<void()>& beforeLists = {}) const;
    // The interpolations' title lines, and the calibrated references (A, B) of skipped
    // frequency n: A < n < B in index and frequency, else 3000 naming `method`. `header` logs
    // the frequency's column header once the references are chosen, before their
    // frequencies are tested.
    void LogInterpolationTitle() const;
    std::pair<size_t, size_t> InterpolationPair(
        InterpolationReferences& references, size_t n, const char* method,
        const std::function<void(size_t a, size_t b)>& header) const;
    // Entry n of row r of set 1 from the references a and b (`abn`) against the golden row,
    // in table steps of `stepDb`; a row too short or a value beyond 16 bits fails with 3000
    // naming `what`.
    TxInterpolatedEntry InterpolateRow(const std::vector<std::vector<int16_t>>& goldenRows,
                                       std::vector<std::vector<int16_t>>* resultRows, size_t r,
                                       const std::array<size_t, 3>& abn, double stepDb,
                                       const char* what) const;

    // The calibration the unit asks; 3000 when it was built without one.
    ITxDataUnitSources& Sources() const;

    ITxDataUnitSources* m_sources = nullptr;  // not owned
};

// One stored V9 path loss of an nv index: the gain it was measured at and the loss (1/32 dB).
struct ScPathLossEntryV9 {
    uint8_t eLna = 0;
    uint8_t iLna = 0;
    uint8_t aeLna = 0;
    uint8_t nvIdx = 0;
    int16_t pathLoss = 0;
};

// A copy of one antenna path's path-loss table, as the checks take it once per path.
struct RxPathLossTable {
    // (power mode, frequency index, eLNA, iLNA) -> 1/32 dB.
    std::map<std::array<uint8_t, 4>, int16_t> sc;
    // (power mode, frequency index, nv index, car kit or 0xFF for none) -> entry.
    std::map<std::array<uint8_t, 4>, ScPathLossEntryV9> v9;
    // Whether a path loss was stored through the setters: measured, read back or set as
    // calibration data. A table prepared for a file's frequencies holds zeros, none stored.
    bool stored = false;
};

// The path loss a table holds under a key; none when it holds none.
template <typename Table, typename Key>
std::optional<int16_t> FindPathLoss(const Table& table, const Key& key) {
    const auto it = table.find(key);
    return it == table.end() ? std::nullopt : std::optional<int16_t>(it->second);
}

// What the Rx data units of both types hold for the checks.
class CRxCalibrationDataUnit : public CBaseCalibrationDataUnit {
  public:
    // The RSSI of (frequency, antenna path, power mode, step) of a report; every index is
    // tested against its own list first (3000 naming the first one outside).
    int16_t GetScRssiValFromRpt(const RxScReport& report, size_t freqIdx, size_t antPath,
                                size_t powerModeIdx, size_t stepIdx) const;

    // Generation 6: the (eLNA, iLNA) combinations the attribute calibrates in a power mode
    // (anchor ones for offset units), in the blocks' slot order (eLNA outermost); an eleventh
    // has no slot and fails 3000 "lanModeIdx", logged under `method`.
    std::vector<std::pair<uint8_t, uint8_t>> ScSlotCombinations(uint8_t powerMode,
                                                                const char* method) const;
    // The calibration-data file, for both types. `option` bit 0x2 asks for the calibration
    // data, 0x200 for the tuning data, as far as the unit's data come from the phone
    // (m_nativeData); without the phone's own tuning data the tuning values are always read.
    bool IsReadCalSection(uint32_t option) const;
    bool IsWriteCalSection(uint32_t option) const;
    bool IsTuningSection(uint32_t option) const;
    // The unit's frequency list from a section (up to the first 0), checked against the
    // route's bounds unless the data come from the phone, reduced to an offset unit's
    // channels; false (2002 from the file, 4005 from the phone) for an empty list.
    bool ReadDlFrequencyFromFile(TIniFile* ini, const std::string& section, uint32_t option);
    bool ReadTemperatureOffsetFromFile(TIniFile* ini, const std::string& section);
    void WriteTemperatureOffsetToFile(TIniFile* ini, const std::string& section) const;
    // A base route's list holds every configured calibration frequency of its calibration
    // index (true for the other kinds and for an index without groups); a missing one is
    // logged and answers false.
    bool CheckCalFrequencyInFile(const std::vector<uint32_t>& frequencies) const;
    // An offset unit's list reduced to what it calibrates: an anchor route to the frequencies
    // of its index's groups in their order (each must be in the list), or without groups to
    // its first and last frequency; the SX-offset routes to their channels. False, the list
    // unchanged, when the reduction cannot be made; true for the other kinds.
    virtual bool CheckAnchorSplitBandInfo(TIniFile* ini, std::vector<uint32_t>* frequencies);
    // "Self-k Used Key": the RF route list, which must hold an entry (3000 otherwise).
    void WriteSelfKUsedKeyToFile(TIniFile* ini, const std::string& section,
                                 const char* method) const;

    // The RF route indexes of the generation-6 block headers (type 1 the first, type 2 two).
    std::vector<uint16_t> m_rfRouteList;
    // The unit's data come from the phone or an imported file (the calibration-data
    // operator) rather than from a calibration.
    bool m_nativeData = false;
    std::vector<uint8_t> m_subBandIdxList;      // SX-offset units: the channels' positions
    std::vector<int16_t> m_temperatureOffsets;  // 1/32 dB, eight in the blocks
    // A bypassed carkit's path is not calibrated: its results are neither tested nor stored.
    bool m_bypassRxmCal = false;
    bool m_bypassRxdCal = false;
    bool m_rxmAnchorCarkitBypass = false;
    bool m_rxdAnchorCarkitBypass = false;
    uint8_t m_scElnaCount = 0;
    uint8_t m_scIlnaCount = 0;

  protected:
    // How a generation-6 evaluation names itself and its gain errors; `t2Path` the type-2 SC
    // path its rows name, -1 for a type-1 unit.
    struct ScEvaluationForm {
        const char* method;
        const char* gainDetail;
        const char* derivedGainDetail;
        int t2Path;
    };
    using ScStore =
        std::function<void(uint8_t path, uint8_t mode, const ScGainStep& gain, int16_t value)>;
    using ScFind = std::function<std::optional<int16_t>(uint8_t path, uint8_t mode, uint8_t eLna,
                                                        uint8_t iLna)>;
    // A gain index outside eLNA 0..8 / iLNA 0..2 fails 3000 with the form's detail.
    void CheckScGain(const ScEvaluationForm& form, const ScGainStep& gain, bool derived,
                     int step) const;
    // Generation 6: the measured SC steps of one frequency and power mode into `store`, and the
    // derived LPM rows of a frequency from what `find` holds (the reference (2, 1) of a path
    // that is not bypassed must be there).
    void EvaluateScSteps(const ScEvaluationForm& form, const RxScReport& report, size_t freqIdx,
                         uint8_t mode, const ScStore& store) const;
    void DeriveScLpmRows(const ScEvaluationForm& form, size_t freqIdx, const ScFind& find,
                         const ScStore& store) const;
    // Both power modes' measured steps of a frequency, then (with `derive`) its derived rows.
    void EvaluateScFrequency(const ScEvaluationForm& form, const RxScReport& report, size_t freqIdx,
                             bool derive, const ScFind& find, const ScStore& store) const;
    // The calibration the unit asks; 3000 when it was built without one.
    IRxDataUnitSources& Sources() const;
    // The dumps' line naming the unit and the RAT and calibration index its section takes.
    void LogDumpUnitLine(const char* method, const SectionOwner& owner) const;
    // The unit's own list reduced (CheckAnchorSplitBandInfo); a refusal is logged and sets
    // 3000 naming the list's reader.
    bool ReduceToChannels(TIniFile* ini);
    // The anchor routes' reduction of a list (true, unchanged, for the other kinds).
    bool ReduceToAnchorFrequencies(std::vector<uint32_t>* frequencies) const;
    // Whether the list holds every frequency of the groups; the first one missing is logged.
    bool HoldsEveryGroupFrequency(const std::vector<std::vector<uint32_t>>& groups,
                                  const std::vector<uint32_t>& frequencies) const;
    // An anchor route reads the sections of the base route of its calibration index and
    // writes none: its reduced list and its gains' keys would overwrite the base route's.
    // True (logged under `method`) for an anchor unit, whose dump then writes nothing.
    bool LeavesSectionsToBaseRoute(const char* method) const;
    // The opening of every Rx unit's dump (`method` its qualified name): false for an anchor,
    // which writes nothing; a missing file fails 3000; a stop asked for between two units
    // ends the dump before this one.
    bool OpensDump(TIniFile* ini, const std::string& method);
    // The line of a bypassed carkit's path of an offset route, whose calibrated combinations
    // then hold the no-data mark 0x7FFF.
    void LogOffsetRouteBypass(const std::string& method, uint8_t path) const;
    // The line of a bypassed (or natively kept) carkit's path of a base route, whose path
    // losses then come from the file.
    void LogBaseRouteBypass(const std::string& method, uint8_t path) const;
    // The generation-6 (eLNA, iLNA) combinations the attribute calibrates in a power mode
    // (anchor ones for offset units), each with its key text "hpm G4HL,g1"; a naming index
    // without a name fails 3000.
    struct ScCombinationKey {
        uint8_t eLna;
        uint8_t iLna;
        std::string text;
    };
    std::vector<ScCombinationKey> ScCombinationKeys(uint8_t powerMode) const;
    // One path-loss key of a section as the first `count` values (1/32 dB, truncated toward
    // zero); none, with 2001 naming section and key, when the key is missing; a value beyond
    // the 16-bit table throws 2002.
    std::optional<std::vector<int16_t>> ReadPathLossKey(TIniFile* ini, const std::string& section,
                                                        const std::string& key, size_t count,
                                                        const char* method);
    // Values in 1/32 dB as `count` numbers of dB with five decimals (zeros beyond the list).
    void WritePathLossKey(TIniFile* ini, const std::string& section, const std::string& key,
                          const std::vector<int16_t>& values, const std::string& method,
                          size_t count) const;
    // The frequency list (and an offset unit's channel positions) told to the route; false,
    // logged with 3000 naming `method`, when the route refuses either.
    bool TellRouteFrequencies(const std::string& method);
    // A frequency selection leaves some frequency of the unit's list uncalibrated, so that the
    // golden tables are needed.
    bool IsFreqSelectionEnabled() const;

    IRxDataUnitSources* m_sources = nullptr;  // not owned

    // Generation 6: one zeroed block per NVRAM block, each filled by `compose`; a block that
    // cannot be composed fails the list (logged under `method`), since leaving it out would
    // shift every later block into its position.
    template <typename Block, typename Compose>
    std::vector<Block> ComposeBlockList(const Compose& compose, const char* method) const {
        std::vector<Block> blocks;
        const uint32_t count = GetNvramBlockCount();
        auto block = std::make_unique<Block>();
        for (uint32_t b = 0; b < count; ++b) {
            std::memset(block.get(), 0, sizeof(Block));
            try {
                compose(block.get(), b);
            } catch (const CQuorErrorStatus&) {
                LogBlockFailure(method, b);
                throw;
            }
            blocks.push_back(*block);
        }
        return blocks;
    }
    void LogBlockFailure(const char* method, uint32_t blkIdx) const;
    // An anchor record's frequencies: at most six, each one of the unit's (its position);
    // 3000 logged under `method` otherwise.
    void CheckAnchorFrequencyCount(size_t count, const char* method) const;
    uint8_t AnchorFrequencyPosition(uint32_t frequency, const char* method) const;
    // A generation-6 block's band, frequencies of positions 16 blkIdx on and temperature
    // offsets.
    template <typename Block>
    void FillBlockHeader(Block* block, uint32_t blkIdx) const {
        block->band = m_band;
        for (size_t f = 0; f < kMmrfRxBlockFrequencies; ++f) {
            const size_t i = blkIdx * kMmrfRxBlockFrequencies + f;
            if (i >= m_freqKhzList.size()) {
                break;
            }
            block->dlFrequencyKhz[f] = m_freqKhzList[i];
        }
        for (size_t t = 0; t < kMmrfRxTemperatureOffsets && t < m_temperatureOffsets.size(); ++t) {
            block->temperatureOffset[t] = m_temperatureOffsets[t];
        }
    }

    // A path loss inside the 16-bit table's range (4000 for the path otherwise).
    int16_t StoredPathLoss(double value, uint8_t path) const;
    // Downlink power less RSSI, computed wide; a saturated reading (either 16-bit end) measures
    // no level and fails 4000 for the path like a path loss outside the range.
    int16_t MeasuredPathLoss(int32_t dl, int32_t rssi, uint8_t path) const;
};

// The Tx route measured through a TAS carkit: sub-band compensations in 1/16 dB, never held to
// the power-difference limits, and one carkit record instead of blocks. Only LTE (0) and NR
// (1) have its section names; another RAT fails at construction with 3000 "Unexpected rat".
class CTasTxCalibrationDataUnit : public CTxCalibrationDataUnit {
  public:
    CTasTxCalibrationDataUnit(uint32_t logHandle, ITxDataUnitSources* sources, uint32_t ratIndex);

    // The record from set 0 in operator mode (its "Calibrated" flag), else from set 1 (flag
    // 1); a sub-band value beyond a signed byte is saturated. Back into set 0, keeping what
    // the record does not carry.
    void ComposeTasCalData(MmtstEnTxSrsLossCompensationCarkitParam* record) const;
    void DecomposeTasCalData(const MmtstEnTxSrsLossCompensationCarkitParam& record);
    // The PD-extension (ten coupler losses, four detector rows), dynamic-VCC (both tables'
    // gains, nine entries' VCC scales and slopes) and reduced (no band, no flag) forms, with
    // the same rules.
    void ComposeTasCalDataV9r(MmtstEnTxSrsLossCompensationCarkitParamPdExt1* record) const;
    void DecomposeTasCalDataV9r(const MmtstEnTxSrsLossCompensationCarkitParamPdExt1& record);
    void ComposeTasCalDataApt2(MmtstEnTxSrsDymVccLossCompensationCarkitParam* record) const;
    void DecomposeTasCalDataApt2(const MmtstEnTxSrsDymVccLossCompensationCarkitParam& record);
    void ComposeTasCalDataWexa(MmtstTxSrsLossCompensationCarkitParamWexa1* record) const;
    void DecomposeTasCalDataWexa(const MmtstTxSrsLossCompensationCarkitParamWexa1& record);

    // The carkit's section of the calibration-data file ("..., carkit%d"): a calibration reads
    // the route's tuning data from the base section and the carkit's values from it; an
    // operator's import reads the carkit section alone. The initial read never throws but for
    // a stop request: 0 read, 1 a check failed, 2 a section is missing, 3 a value could not be
    // read.
    // The carkit's gains, coupler losses, 16 sub-band values per mode and "Calibrated".
    bool DumpCalibrationData2File(TIniFile* ini, uint32_t option, uint8_t version) override;
    bool IsSectionExist(TIniFile* ini, uint32_t option) const override;
    std::string TasSection() const;
    std::string TasSection(const SectionOwner& owner) const;
    bool ReadPaGainTableFromFile(TIniFile* ini, const std::string& section, uint16_t count);
    bool ReadApt2PaControlInfoFromFile(TIniFile* ini, const std::string& section, uint16_t count);
    bool ReadGoldenTxSubCompTableFromFile(TIniFile* ini, const std::string& section);

  protected:
    int ReadInitialTables(TIniFile* ini, uint32_t option, uint8_t version) override;
    // The set a record is written from (set 0 in operator mode, else set 1), with the form's
    // count tests: sections against the PA table, modes against the coupler losses.
    const TxCalTableSet& RecordSet(const char* method, bool sections, bool modes) const;
};

// The second power-detector coupler of a Tx route (state index m_stateIdx, MRX index
// m_mrxIdx): every frequency is measured with one step per PA mode, and only the coupler is
// calibrated, in set 1, in 1/32 dB whatever the scale. Set 1 is what it evaluates, packs and
// writes; in operator mode it is a full copy of set 0 after every read, so that an imported
// or read-back table is what goes out again.
class CTxMultiCplCalibrationDataUnit : public CTxCalibrationDataUnit {
  public:
    CTxMultiCplCalibrationDataUnit(uint32_t logHandle, ITxDataUnitSources* sources)
        : CTxCalibrationDataUnit(logHandle, sources) {
        m_calDataType = CAL_DATA_TX_MULTI_COUPLER;
    }

    // The mid-channel coupler loss per PA mode and the sub-band offsets of every frequency; a
    // bypassed first carkit leaves set 1 as it is.
    bool EvaluateCalibrationResult(const TxReport& report) override;
    // The unit's blocks, one per 16 frequencies, from a set (set 1 is what is written, set 0
    // the setting the phone runs its calibration rounds with); each value logged as written.
    std::vector<MmtstTxMultiCplBlock> ComposeBaseCalDataList(uint8_t set = kTxSetResult) const;

    // The coupler losses, sub-band compensations and temperature offsets of set 1 into the
    // second-coupler section, whatever the options (but the cross-RAT share bit, which names
    // the other RAT's section).
    bool DumpCalibrationData2File(TIniFile* ini, uint32_t option, uint8_t version) override;
    bool IsSectionExist(TIniFile* ini, uint32_t option) const override;
    std::string MultiCplSection() const;
    std::string MultiCplSection(const SectionOwner& owner) const;
    // The second coupler's temperature offsets and sub-band compensations (1/32 dB) into set
    // 0 (false after logging a value that cannot be read), and both out of set 1.
    bool ReadMultiCplCompTableFromFile(TIniFile* ini, const std::string& section);
    bool ReadMultiCplSubCompTableFromFile(TIniFile* ini, const std::string& section);
    void WriteMultiCplCompTableToFile(TIniFile* ini, const std::string& section) const;

  protected:
    // The initial read: the Tx unit's sections, then the "... TPC 2nd coupler" section: its
    // coupler losses, temperature offsets and sub-band compensations into set 0, the per-mode
    // Prf list to the route, and set 1 prepared (0 read, 1 a check or the route failed, 2 a
    // section is missing, 3 a value could not be read; the Tx sections' own result when they
    // fail). A refused read leaves the unit as it was.
    int ReadInitialTables(TIniFile* ini, uint32_t option, uint8_t version) override;
};

// The gain step whose HPM/LPM difference gives the LPM rows of the HPM steps above it.
inline constexpr uint8_t kRxLpmDerivationStep = 6;

// An Rx type-1 route's data unit: per antenna path (0 main, 1 diversity) its V9 path losses by
// power mode, frequency position and LNA NV index, measured from the route's RSSI report,
// derived (LPM rows from HPM ones) or interpolated against the golden tables; and its V9 base
// blocks. Every failure is set on m_status, logged and thrown as a copy.
class CRxT1CalibrationDataUnit : public CRxCalibrationDataUnit {
  public:
    CRxT1CalibrationDataUnit() = default;
    CRxT1CalibrationDataUnit(uint32_t logHandle, IRxDataUnitSources* sources) {
        m_sources = sources;
        m_logHandle = logHandle;
        m_calDataType = CAL_DATA_RX_TYPE1;
    }

    virtual RxPathLossTable GetPathLossTableCopy(uint8_t path) const;
    // Throws a status of code 3000 when the table holds no such value.
    virtual int16_t GetScPathLoss(const RxPathLossTable& table, uint8_t powerMode, uint8_t freqIdx,
                                  uint8_t eLna, uint8_t iLna) const;
    // carkit -1: the unit's only entries.
    virtual std::optional<ScPathLossEntryV9> GetScPathLossDataPtrV9(const RxPathLossTable& table,
                                                                    uint8_t powerMode,
                                                                    uint8_t freqIdx, uint8_t nvIdx,
                                                                    int16_t carkit) const;

    // The V9 entry of an NV index (no carkit); throws 3000 "dataPtr" when there is none.
    int16_t GetScPathLossV9(const RxPathLossTable& table, uint8_t powerMode, uint8_t freqIdx,
                            uint8_t nvIdx) const;
    static void SetScPathLossV9(RxPathLossTable* table, uint8_t powerMode, uint8_t freqIdx,
                                const ScGainStep& gain, int16_t value);
    // A TAS value, keyed by its carkit as well.
    static void SetScPathLossV9(RxPathLossTable* table, uint8_t powerMode, uint8_t freqIdx,
                                const ScGainStep& gain, int16_t value, uint8_t carkit);

    // Generation 6: the V8 entry of (eLNA, iLNA), appended when absent; a gain index outside
    // eLNA 0..8, iLNA 0..2 fails 3000.
    void SetScPathLoss(RxPathLossTable* table, uint8_t powerMode, uint8_t freqIdx, uint8_t eLna,
                       uint8_t iLna, int16_t value) const;
    // Generation 6: every measured step of every frequency into the tables keyed by (eLNA,
    // iLNA), then (base units, unless the phone derives them itself) the LPM rows of the
    // derived combinations from the HPM/LPM difference of combination (2, 1).
    void EvaluateCalibrationResult(const RxScReport& report);
    // Generation 6: the unit's V8 base blocks, one per 16 frequencies (a partial unit's fixed
    // count); a block that cannot be composed fails the whole list, so that no shorter list
    // whose positions no longer match the block indexes is ever written.
    std::vector<MmrfRxType1BlockV8> ComposeBaseCalDataListV8() const;
    void ComposeBaseCalDataByBlkV8(MmrfRxType1BlockV8* block, uint32_t blkIdx) const;
    // The pairs of one antenna: per frequency slot and power mode, the calibrated combinations
    // in (eLNA, iLNA) order take slots 0 to 9.
    void FillBaseScPathLoss(MmrfRxType1BlockV8* block, uint32_t blkIdx, uint8_t rxAnt,
                            const RxPathLossTable& table) const;
    // Generation 6: the anchor record of the frequencies given (at most six, each in the
    // unit's list): per frequency and power mode the calibrated combinations as steps 0 to 11,
    // exactly as many as the attribute measures, with their gain-naming bytes.
    void ComposeAnchorCalData(MmrfRxType1AnchorRecordV8* record,
                              const std::vector<uint32_t>& anchorFreqs) const;
    void FillAnchorScPathLoss(MmrfRxType1AnchorItemV8* item, uint8_t freqArrIdx, uint8_t rxAnt,
                              const RxPathLossTable& table) const;

    // The RSSI report of the unit's route into the path-loss tables, then the frequencies the
    // plan skipped from the nearest calibrated ones and the golden tables.
    virtual void EvaluateCalibrationResultV9(const RxScReport& report);
    virtual void CalcInterpolation();

    // The unit's V9 base blocks (16 frequencies each, NV indexes 0 to 7); back into the
    // tables, keyed by the attribute's gain steps.
    std::vector<MmtstRxPlBsV9Block> ComposeBaseCalDataListV9() const;
    void DecomposeBaseCalDataV9(const MmtstRxPlBsV9Block* blocks, uint32_t count);
    // The reduced (WEXA1) blocks: the same pairs, no RF route, frequencies or temperature
    // offsets; the read-back leaves the frequency list and the offsets as they are.
    std::vector<MmtstRxPlBsWexa1Block> ComposeBaseCalDataListWexa() const;
    void DecomposeBaseCalDataWexa(const MmtstRxPlBsWexa1Block* blocks, uint32_t count);
    // An SX-offset unit's slot of its calibration index's group (RX_LMHB one channel, RX_CB
    // two): its channel positions, its first SX index and the path losses of NV indexes 0 to
    // 2. The read-back takes the slot of the unit's first SX index into the channel positions
    // and the tables, keyed by the attribute's anchor steps; false, the unit untouched, when
    // the group holds no slot of that route or the slot is free.
    void ComposeLmhbCalDataV9(MmtstRxPlSxOffsetLmhbSlotV9* slot) const;
    void ComposeCbCalDataV9(MmtstRxPlSxOffsetCbSlotV9* slot) const;
    bool DecomposeLmhbCalDataV9(const MmtstRxPlSxOffsetLmhbGroupV9& group);
    bool DecomposeCbCalDataV9(const MmtstRxPlSxOffsetCbGroupV9& group);

    // The calibration-data file (a base route of a generation-7 phone): the Cal sections hold
    // the temperature offsets and the path losses by gain ("RX Loss HPM HG(18)+G2+g1"), the
    // Tuning sections the frequency list. The initial read answers 0 read, 1 the route took
    // no frequency list, 2 a section is missing, 3 a value could not be read; a refused read
    // leaves the unit as it was. `option` bit 0x2 asks for the calibration data, 0x200 for the
    // tuning data, as far as the unit's data come from the phone (m_nativeData).
    int ReadInitialDataFromFile(TIniFile* ini, uint32_t option, uint8_t version) override;
    bool DumpCalibrationData2File(TIniFile* ini, uint32_t option, uint8_t version) override;
    bool IsSectionExist(TIniFile* ini, uint32_t option) const override;
    // Path 0 main ("RX loss"), 1 diversity ("RXD loss"); `tuning` the "Tuning Data" form; of
    // the unit's own RAT and calibration index unless a dump names another owner.
    std::string RxSection(uint8_t path, bool tuning) const;
    std::string RxSection(uint8_t path, bool tuning, const SectionOwner& owner) const;
    // The Tuning section of a path: its own when the phone keeps the tuning data apart.
    std::string TuningSection(uint8_t path) const;
    std::string TuningSection(uint8_t path, const SectionOwner& owner) const;

    // The other RAT's frequency list of a shared calibration index, appended to `out` from
    // that RAT's section of the unit's band (an offset unit's list reduced to its channels);
    // false, logged, when the section holds none.
    bool ReadDlFrequencyFromFileForCrossRatShare(TIniFile* ini, uint32_t ratIndex, uint16_t calIdx,
                                                 std::vector<uint32_t>* out);
    // Generation 6: per antenna path one section ("RX loss" main, "RXD loss" diversity) with
    // the path losses of every calibrated (eLNA, iLNA) combination ("RX loss hpm G4HL,g1"),
    // the main one also with the RF routes ("Self-k Used Key"), the frequency list and the
    // temperature offsets. A combination the table lacks fails the dump with 3000.
    void WritePathLossTableToFile(TIniFile* ini, const std::string& section,
                                  const RxPathLossTable& table) const;
    bool ReadPathLossTableFromFile(TIniFile* ini, const std::string& section,
                                   RxPathLossTable* table);
    void DumpRxmCalDataToFile(TIniFile* ini, uint32_t option) const;
    void DumpRxdCalDataToFile(TIniFile* ini, uint32_t option) const;
    // The tables emptied for the frequency list just read; generation 6 gives every frequency
    // and calibrated combination a zero entry, which the file and the evaluation overwrite.
    void PreparePathLossTables();
    // A missing key fails with 2001 naming section and key.
    bool ReadPathLossTableFromFileV9(TIniFile* ini, const std::string& section,
                                     RxPathLossTable* table, bool mainPath);
    void WritePathLossTableToFileV9(TIniFile* ini, const std::string& section,
                                    const RxPathLossTable& table, bool mainPath) const;
    void DumpRxmBaseCalDataToFile(TIniFile* ini, uint32_t option) const;
    void DumpRxdBaseCalDataToFile(TIniFile* ini, uint32_t option) const;
    // The SX-offset units (RX_LMHB one channel, RX_CB two): their "RF%d RX loss Offset"
    // sections, and the reduction of the file's frequency list to their channels.
    std::string SxOffsetSection(uint8_t path) const;
    std::string SxOffsetSection(uint8_t path, const SectionOwner& owner) const;
    bool CheckAnchorSplitBandInfo(TIniFile* ini, std::vector<uint32_t>* frequencies) override;
    // The reduction itself, into `subBands`, an imported unit's channels read from the
    // SX-offset section of `owner`.
    bool ReduceSplitBand(TIniFile* ini, std::vector<uint32_t>* frequencies,
                         std::vector<uint8_t>* subBands, const SectionOwner& owner) const;
    // 0 read, 2 the section is missing, 3 a key is missing or unreadable.
    int ReadSxOffsetPathLossTableFromFileV9(TIniFile* ini, const std::string& section,
                                            RxPathLossTable* table, bool mainPath);
    void DumpSxOffsetCalDataToFile(TIniFile* ini, uint8_t path, uint32_t option) const;

    RxPathLossTable m_pathLoss[2];        // main, diversity
    RxPathLossTable m_goldenPathLoss[2];  // the calibration-data file's reference
    uint32_t m_rfRoute = 0;
    // The other RAT's records take this unit's results (LTE/NR sharing of Rx routes).
    bool m_crossRatShared = false;

  protected:
    // The configured flags resized to the frequency count, new entries calibrated; every
    // frequency of an offset unit is calibrated.
    std::vector<int8_t> FrequencyFlags() const;
    uint16_t AttributeIndex(const char* method) const;
    // The base blocks' count (at most 4, 3000 beyond) and the pairs of block b's slots, each
    // lookup and each missing entry logged under `method`.
    size_t BaseBlockCount(const char* method) const;
    void FillBaseBlockSlots(RxBlockSlot* slots, size_t blkIdx, const char* method) const;
    // The read-back's first step: the block count checked (1 to 4, 3000 otherwise); then per
    // block its 16 slots into the tables at positions 16 blkIdx + f, keyed by the gain steps
    // the evaluation stores (the entries held at a position are updated, none removed).
    void StartBaseBlockReadBack(const void* blocks, uint32_t count, const char* method);
    void ReadBaseBlockSlots(const RxBlockSlot* slots, size_t blkIdx);
    // The LPM rows of the HPM steps above step 6, from the step-6 HPM/LPM difference.
    void DeriveLpmRows(uint8_t freqIdx, uint16_t attrIdx, const std::string& frequencyFields,
                       const char* valueField);
    // The generation-7 walks of the frequency list (`tas`: the TAS unit names itself in their
    // header lines): each calibrated frequency (flag 1, the only ones measured) with its
    // report entry, which advances over the calibrated ones alone; each skipped one (flag 0)
    // with its references, one that cannot be interpolated failing 3000 naming `method`.
    void ForEachCalibratedFrequency(const std::vector<int8_t>& flags, bool tas,
                                    const std::function<void(size_t i, size_t r)>& evaluate);
    void ForEachInterpolationTarget(
        const std::vector<int8_t>& flags, const char* method, bool tas,
        const std::function<void(size_t n, const InterpolationTarget& target,
                                 const std::string& columns)>& interpolate);
    // Per power mode the first gain step of each NV index 0..8 of the path, with its key.
    std::vector<std::pair<ScGainStep, std::string>> PathLossKeys(uint8_t powerMode,
                                                                 bool mainPath) const;
    // The initial read itself; ReadInitialDataFromFile restores the unit when it fails (but
    // for a TAS unit's partial read, which keeps the carkits it found).
    virtual int ReadInitialTables(TIniFile* ini, uint32_t option);
    // Generation 6: every calibrated combination of every frequency of a table set to `value`
    // (a bypassed anchor path's no-data mark).
    void SetDefaultDataInCal(RxPathLossTable* table, int16_t value) const;
    // An SX-offset unit's path losses: the bypassed path's 0x7FFF, the file's (bypassed or
    // native) from its sections.
    int ReadSxOffsetTables(TIniFile* ini);

    // The section whose frequency list a share check reads: the main Tuning section.
    virtual std::string CrossRatShareSection(const SectionOwner& owner) const;
    // The dumps' owner of the unit's sections (DumpSectionOwner through the calibration).
    SectionOwner DumpOwner(uint32_t option, const std::string& method) const;
};

// An Rx route measured through TAS carkits (generation 7): the type-1 tables hold one HPM-list
// value per frequency (at most 16), keyed by the TAS gain step's NV index and the carkit of the
// path (carkit list entry 0 main, 1 diversity). The default carkit of a path and the dummy
// carkit 254 are never written, to the file or the phone. A path without its carkit, a unit
// without a TAS gain step or a calibration without a carkit mapping fails 3000.
class CTasRxCalibrationDataUnit : public CRxT1CalibrationDataUnit {
  public:
    CTasRxCalibrationDataUnit(uint32_t logHandle, IRxDataUnitSources* sources)
        : CRxT1CalibrationDataUnit(logHandle, sources) {
        m_calDataType = CAL_DATA_TAS_RX;
        m_freqSlotCount = 16;
    }

    // The calibration-data file: per path a TAS section ("RX loss, TAS", "RXD loss, TAS")
    // with "Carkit support number" and the key "carkit%d" of the path's carkit, 16 values;
    // the main one also with the frequency list. A calibration reads its frequency list from
    // the type-1 main section too, which the TAS list must equal. The initial read answers 0
    // read, 1 the lists differ, exceed 16 or the route took none, 2 a section is missing, 3 a
    // value could not be read, 4 a carkit key is missing (what was found is kept).
    bool DumpCalibrationData2File(TIniFile* ini, uint32_t option, uint8_t version) override;
    bool IsSectionExist(TIniFile* ini, uint32_t option) const override;
    std::string TasSection(uint8_t path) const;
    std::string TasSection(uint8_t path, const SectionOwner& owner) const;
    void WriteTasPathLossToFile(TIniFile* ini, const std::string& section,
                                const RxPathLossTable& table, uint8_t path) const;
    void DumpTasRxmCalDataToFile(TIniFile* ini, uint32_t option) const;
    void DumpTasRxdCalDataToFile(TIniFile* ini, uint32_t option) const;

    // The phone's records: the unit's carkits into the first entry of each path that holds
    // the carkit or is free (none left fails 3000), over a record whose header and free
    // entries the caller wrote. Back: both paths' values and (but the reduced form) the
    // frequency list from `count` records; false, the unit untouched, when a carkit of the
    // unit is in no entry.
    void ComposeTasCalData(MmtstQuorRxCarkitCalData* record) const;
    void ComposeTasCalData(MmtstQuorRxCarkitCalDataV9r* record) const;
    void ComposeTasCalData(MmtstQuorRxCarkitCalDataWexa1* record) const;
    bool DecomposeTasCalData(const MmtstQuorRxCarkitCalData* records, uint32_t count);
    bool DecomposeTasCalData(const MmtstQuorRxCarkitCalDataV9r* records, uint32_t count);
    bool DecomposeTasCalDataWexa(const MmtstQuorRxCarkitCalDataWexa1* records, uint32_t count);

    // The RSSI report of the unit's route along the attribute's TAS steps (report step k at
    // power-mode index 0), every value stored under HPM and keyed by the path's carkit; then
    // the frequencies the plan skipped, from the references and the golden tables, for the
    // paths whose carkit is neither the verify index's default nor the dummy one (a golden or
    // calibrated value missing there fails 2002: the file holds no TAS golden data).
    void EvaluateCalibrationResultV9(const RxScReport& report) override;
    void CalcInterpolation() override;

    uint8_t m_carkitSupportNum = 0;

  protected:
    int ReadInitialTables(TIniFile* ini, uint32_t option) override;
    // The TAS main section.
    std::string CrossRatShareSection(const SectionOwner& owner) const override;
    // The carkit of a path (3000 when the list has none) and whether it is the path's
    // "default" or the "dummy" carkit, which are neither written nor read (none otherwise).
    uint8_t PathCarkit(uint8_t path, const char* method) const;
    const char* SkippedCarkit(uint8_t path, uint8_t carkit, const char* method) const;
    // The gain step of the attribute's first TAS step on a path (3000 without one).
    ScGainStep TasGain(uint8_t path, uint16_t attrIdx, const char* method) const;
    // Every record form: the entries of both paths; the read-back's frequency list with
    // `frequencies` (the forms with a header).
    template <typename Record>
    void ComposeRecord(Record* record, const char* method) const;
    template <typename Record>
    bool DecomposeRecords(const Record* records, uint32_t count, bool frequencies,
                          const char* method);
};

// A copy of one antenna path's type-2 tables: the SC gains per type-2 path and the GBG gains.
struct RxT2PathLossTable {
    // (power mode, frequency index, type-2 path, eLNA, iLNA) -> 1/32 dB.
    std::map<std::array<uint8_t, 5>, int16_t> sc;
    // (power mode, frequency index, type-2 path, eLNA, iLNA0, iLNA1) -> 1/32 dB.
    std::map<std::array<uint8_t, 6>, int16_t> gbg;
    // Whether a path loss was stored through the setters (as in `RxPathLossTable`).
    bool stored = false;
};

// An Rx type-2 route's data unit (generation 6): per antenna path (0 main, 1 diversity) the
// path losses of each of its two SC paths keyed by (eLNA, iLNA) and of its two GBG paths keyed
// by (eLNA, iLNA0, iLNA1), measured from the route's RSSI reports or derived (LPM rows from
// HPM ones), and its V8 base blocks. Every failure is set on m_status, logged and thrown as a
// copy.
class CRxT2CalibrationDataUnit : public CRxCalibrationDataUnit {
  public:
    CRxT2CalibrationDataUnit() = default;
    CRxT2CalibrationDataUnit(uint32_t logHandle, IRxDataUnitSources* sources) {
        m_sources = sources;
        m_logHandle = logHandle;
        m_calDataType = CAL_DATA_RX_TYPE2;
    }

    // A path other than 0 or 1 is the main path. The copies hold both the SC and GBG tables.
    virtual RxT2PathLossTable GetScPathLossTableCopy(uint8_t path) const;
    virtual RxT2PathLossTable GetGbgPathLossTableCopy(uint8_t path) const;
    // Both throw a status of code 3000 when the table holds no such value (a gain index
    // outside SC eLNA 0..8 / iLNA 0..2, GBG eLNA 0..7 / iLNA 0..2, too).
    virtual int16_t GetScPathLoss(const RxT2PathLossTable& table, uint8_t powerMode,
                                  uint8_t freqIdx, uint8_t t2Path, uint8_t eLna,
                                  uint8_t iLna) const;
    virtual int16_t GetGbgPathLoss(const RxT2PathLossTable& table, uint8_t powerMode,
                                   uint8_t freqIdx, uint8_t t2Path, uint8_t eLna, uint8_t iLna0,
                                   uint8_t iLna1) const;
    void SetScPathLoss(RxT2PathLossTable* table, uint8_t powerMode, uint8_t freqIdx, uint8_t t2Path,
                       uint8_t eLna, uint8_t iLna, int16_t value) const;
    void SetGbgPathLoss(RxT2PathLossTable* table, uint8_t powerMode, uint8_t freqIdx,
                        uint8_t t2Path, uint8_t eLna, uint8_t iLna0, uint8_t iLna1,
                        int16_t value) const;
    // The RSSI of (frequency, antenna path, GBG path, power mode, step) of a GBG report;
    // every index tested against its own list first (3000 naming the first one outside).
    int16_t GetGbgRssiValFromRpt(const RxType2Report& report, size_t freqIdx, size_t antPath,
                                 size_t gbgPath, size_t powerModeIdx, size_t stepIdx) const;

    // Both SC paths' reports, then the GBG report, into the tables; the LPM rows of the derived
    // combinations from the HPM/LPM difference of SC (2, 1) and GBG (4, iLNA0, iLNA1) for an
    // RX_Type2 unit whose phone does not derive them itself.
    void EvaluateCalibrationResult(const RxType2Report& report);
    void EvaluateRxScRouteCalibrationResult(const RxType2Report& report);
    void EvaluateRxType2GbgPathCalibrationResult(const RxType2Report& report);

    // The unit's V8 base blocks, one per 16 frequencies; a block that cannot be composed
    // fails the whole list. Per frequency slot and antenna: SC path p's calibrated
    // combinations in pairs 10p to 10p + 9 (LPM counting measured and derived steps, which
    // must end exactly at the expected count), and every GBG combination in pair
    // 20 + 18 eLNA + 9 g + 3 iLNA0 + iLNA1.
    std::vector<MmrfRxType2BlockV8> ComposeBaseCalDataListV8() const;
    void ComposeBaseCalDataByBlk(MmrfRxType2BlockV8* block, uint32_t blkIdx) const;
    void FillBaseScPathLoss(MmrfRxType2BlockV8* block, uint32_t blkIdx, uint8_t rxAnt,
                            const RxT2PathLossTable& table) const;
    void FillBaseGbgPathLoss(MmrfRxType2BlockV8* block, uint32_t blkIdx, uint8_t rxAnt,
                             const RxT2PathLossTable& table) const;

    // Generation 6: the anchor record of the frequencies given (at most six, each in the
    // unit's list): per frequency, power mode and type-2 path the calibrated SC combinations
    // and the calibrated GBG combinations as steps 0 to 11, exactly as many as the attribute
    // measures, the SC steps with their gain-naming bytes, the GBG ones with their indexes.
    void ComposeAnchorCalData(MmrfRxType2AnchorRecordV8* record,
                              const std::vector<uint32_t>& anchorFreqs) const;
    // The calibration-data file: per antenna path one section ("NCCA RX loss" main, "NCCA RXD
    // loss" diversity) with the GBG path losses of each GBG path ("RX srx path1 gbg loss for
    // lpm G5HL,g0,gHL"), then the SC ones of each SC path ("RX srx path0 partial on loss for
    // hpm G4HL,g1"), 64 values each; the main one also with the calibration index, the RF
    // routes, the frequency list and the temperature offsets. The initial read answers 0 read,
    // 1 the route took no frequency list, 2 a section is missing, 3 a value could not be read;
    // a refused read leaves the unit as it was.
    int ReadInitialDataFromFile(TIniFile* ini, uint32_t option, uint8_t version) override;
    bool DumpCalibrationData2File(TIniFile* ini, uint32_t option, uint8_t version) override;
    bool IsSectionExist(TIniFile* ini, uint32_t option) const override;
    std::string Type2Section(uint8_t path) const;
    void WriteScPathLossTableToFile(TIniFile* ini, const std::string& section,
                                    const RxT2PathLossTable& table) const;
    void WriteGbgPathLossTableToFile(TIniFile* ini, const std::string& section,
                                     const RxT2PathLossTable& table) const;
    bool ReadScPathLossTableToFile(TIniFile* ini, const std::string& section,
                                   RxT2PathLossTable* table);
    bool ReadGbgPathLossTableToFile(TIniFile* ini, const std::string& section,
                                    RxT2PathLossTable* table);
    void DumpRxmCalDataToFile(TIniFile* ini) const;
    void DumpRxdCalDataToFile(TIniFile* ini) const;
    // Every SC and GBG value of every frequency (at most 64) zero, as the file and the
    // evaluation overwrite them.
    void PreparePathLossTables();
    // Every calibrated SC, respectively GBG, combination of every frequency set to `value`.
    void SetScDefaultDataInCal(RxT2PathLossTable* table, int16_t value) const;
    void SetGbgDefaultDataInCal(RxT2PathLossTable* table, int16_t value) const;

    RxT2PathLossTable m_pathLoss[2];  // main, diversity
    uint8_t m_gbgElnaCount = 0;
    uint8_t m_gbgIlnaCount = 0;

  protected:
    // The GBG combinations the attribute calibrates in a power mode (anchor ones for offset
    // units), each with its key text "lpm G5HL,g0,gHL"; a naming index without a name fails
    // 3000.
    struct GbgCombinationKey {
        GbgGainStep gain;
        std::string text;
    };
    std::vector<GbgCombinationKey> GbgCombinationKeys(uint8_t powerMode) const;
    // The initial read itself; ReadInitialDataFromFile restores the unit when it fails.
    int ReadInitialTables(TIniFile* ini);
};

}  // namespace QUORCalibrationLibrary
