#pragma once
// CGsmAgcV5Class: the Rx path-loss item of the phones that calibrate a main and a diversity
// path per LNA mode along their own calibration sequence. Each band's sequence names up to six
// steps (downlink power, LNA mode and receiver gain of each path, the paths measured); the
// item keeps its table in the layout of the phone's Rx data record, with 8-bit or 16-bit
// values as the phone's capability says, and sends it whole with the apply flag 0 (initial
// values) or 1 (calibrated values). It also moves that table between the phone and a
// calibration-data file for the calibration-data operator.
//
// The same table serves the traditional measurement, the steps of the 512-point V5 downlink
// fast-hopping sequence and the check: the result list records which (band, modes, entry)
// each step measured.

#include <cstdint>
#include <string>

#include "items/gsm/gsm_agc_v3_class.h"

namespace QUORCalibrationLibrary {

// LNA modes as the phone's calibration sequence numbers them.
inline constexpr uint32_t kGsmLnaV5UtraHigh = 1;
inline constexpr uint32_t kGsmLnaV5High = 2;
inline constexpr uint32_t kGsmLnaV5Middle = 3;
inline constexpr uint32_t kGsmLnaV5MiddleSawless = 4;
inline constexpr uint32_t kGsmLnaV5Low = 5;
inline constexpr uint32_t kGsmLnaV5BypassLow = 6;
inline constexpr uint32_t kGsmLnaV5ModeCount = 7;
extern const char* const kGsmLnaModeNamesV5[kGsmLnaV5ModeCount];
extern const char* const kGsmLnaKeySuffixesV5[kGsmLnaV5ModeCount];
extern const char* const kGsmRxdLossSections[5];
extern const char* const kGsmRxLossSectionsV5[5];

inline constexpr uint32_t kGsmRxPathMain = 0;
inline constexpr uint32_t kGsmRxPathDiversity = 1;

inline constexpr size_t kGsmAgcResultListV5Size = 510;
// Columns of the caller's step table: per band one per sequence step (six), one spare.
inline constexpr size_t kGsmAgcV5StepColumns = 7;

// What one measurement step covered; both modes 0: a step of another companion.
struct GsmAgcResultV5 {
    uint32_t band;
    uint32_t mainLnaMode;
    uint32_t divLnaMode;
    uint16_t entry;
    int16_t cellPower;  // 1/8 dBm, set by the fast-hopping arrangement
    uint8_t mainMeasured;
    uint8_t divMeasured;
    uint8_t reserved[2];
};
static_assert(sizeof(GsmAgcResultV5) == 20, "a result-list entry is 20 bytes");

class CGsmAgcV5Class : public CGsmAgcV3Class {
  public:
    CGsmAgcV5Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAgcV5Class() override;

    const char* GetClassName() const override { return "CGsmAgcV5Class"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // The calibration-data operations. The file arguments are TIniFile objects.
    int32_t ReadFromTarget(void*) override;
    int32_t WriteToTarget(void*) override;
    int32_t ImportFromFile(void* file, const char*) override;
    int32_t ExportToFile(void* file, const char*) override;
    bool IsSectionExist(void* file, const char*) override;
    int32_t GetCalDataItemInfo(const char** item, const char** rat, const char** name,
                               uint32_t*) override;

    // The table in its current layout. Other modes than 1 to 6 read 0 and are not written.
    virtual void SetMaxArfcnV5(uint32_t band, uint32_t path, uint32_t entry, uint16_t value);
    virtual uint16_t GetMaxArfcnV5(uint32_t band, uint32_t path, uint32_t entry);
    virtual void SetPathLossV5(uint32_t band, uint32_t path, uint32_t entry, uint32_t mode,
                               uint16_t value);
    virtual int16_t GetPathLossV5(uint32_t band, uint32_t path, uint32_t entry, uint32_t mode);

    // Copies the blocks this item sends into the body and sets their bits of the mask.
    void ComposeRxData(RfTestCmdSetRxDataReqPeerV5* body, uint16_t* mask);
    void ComposeRxData(RfTestCmdSetRxDataReqPeerV9* body, uint16_t* mask);
    // Sends the whole table with the apply flag in the form the phone takes.
    void SetRunTimeData(uint8_t flag);

    // Measures both paths of the band's sequence step at the entry's ARFCN; dBm.
    void MeasureRssiV5(int32_t band, int32_t step, int32_t entry, double rssi[2]);
    // The band's path-loss steps appended to the sequence being built; stepsBySeq[band][s]
    // receives the phone steps of sequence step s. The counts must leave room in the records
    // and the result list, or the arrangement fails with 3000.
    void ArrangeCalibrationPlan(int32_t band, DtsEqList512* eqList, RF_DTS_512P_V5_REQ* req,
                                uint32_t stepsBySeq[5][kGsmAgcV5StepColumns], int32_t* eqCount,
                                int32_t* targetCount);
    // The path losses of the first totalSteps phone steps of the confirm.
    void EvaluateCalibrationResultEx(const RF_DTS_512P_V5_CNF* cnf, uint32_t totalSteps);

    // What the tests and the fast-hopping items look at.
    bool Uses16BitValues() const;
    bool IsRxdCheck() const { return m_rxdCheck; }
    bool IsCalDataMode() const { return m_calDataMode; }
    uint32_t ResultCount() const { return m_resultCount; }
    const GsmAgcResultV5& Result(uint32_t i) const {
        return m_resultList[i % kGsmAgcResultListV5Size];
    }
    double GetMaxLossRxd(uint32_t band, uint32_t mode, uint32_t entry) const;
    double GetMinLossRxd(uint32_t band, uint32_t mode, uint32_t entry) const;
    // The band's sequence record (bands 1 to 4); a zero record for other bands.
    GsmCalSeqInfoV5 SequenceOf(uint32_t band) const;

  protected:
    // The steps of a band's sequence the item walks: its count, at most six.
    uint32_t StepCount(const GsmCalSeqInfoV5& record) const;
    bool MainSupported(uint32_t band) const;
    // Diversity support as the calibration (capability rule) or the calibration-data mode
    // (the band bits of the diversity bitmap) sees it.
    bool DiversitySupported(uint32_t band) const;
    bool PathSupported(uint32_t path, uint32_t band) const;
    bool HasMlnaTypeV7() const;
    bool HasMiddleSawlessKey() const;
    // Both paths at the ARFCN with the gains and LNA modes of the sequence step: the request
    // logged, then (when asked) the instrument's channel, then the measurement under the GSM
    // RF stop; a failed command or an `ok` other than 1 (with `okFailure`) fails the item.
    RfPmV5Cnf MeasureStep(uint32_t band, uint16_t arfcn, const GsmCalSeqInfoV5& record,
                            size_t step, bool changeChannel, const char* okFailure);
    // The block (path, band) goes into the record.
    bool BlockIsSent(uint32_t path, uint32_t band) const;
    // The limit lists of one path from the CFG file.
    void ReadLossLimits(TIniFile& cfg, uint32_t path);
    void ReadInitialPair(TIniFile& ini, uint32_t path, uint32_t band);
    void WritePair(TIniFile* file, uint32_t path, uint32_t band);
    [[noreturn]] void FailIndex(const char* what, const char* format, int value);
    void AppendResult(const GsmAgcResultV5& result, uint32_t index);
    template <typename Body>
    void Compose(Body* body, uint16_t* mask, const Body& table, const char* typeName);
    template <typename Request>
    void Send(Request& request);

    RfTestCmdSetRxDataReqPeerV5 m_rxDataV5{};
    RfTestCmdSetRxDataReqPeerV9 m_rxDataV9{};
    double m_maxLossRxd[5][kGsmLnaModeCount][kGsmAgcEntryCount] = {};
    double m_minLossRxd[5][kGsmLnaModeCount][kGsmAgcEntryCount] = {};
    GsmAgcResultV5 m_resultList[kGsmAgcResultListV5Size] = {};
    uint32_t m_resultCount = 0;
    bool m_rxdCheck = true;
    bool m_calDataMode = false;
    bool m_writeToTarget = false;
    TIniFile* m_importFile = nullptr;
    bool m_sectionImported[2][5] = {};
};

}  // namespace QUORCalibrationLibrary
