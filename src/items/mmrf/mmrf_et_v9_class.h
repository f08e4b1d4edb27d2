#pragma once
// CMmrfEtCalibrationV9: the multi-mode RF ET calibration of LTE or NR bands for phones of the
// ninth ET command generation. The phone calibrates by itself with its own feedback receiver;
// the item measures nothing. It reads from the phone's dynamic configuration the bandwidths
// it calibrates and which block types each data operation carries, sends every bandwidth's
// initial blocks from the INI file in PDUs of whole bandwidths of at most 61,440 bytes, starts
// one calibration of all bandwidths (with the expend log when the phone keeps one), prints the
// calibration log, reports the gain dispersion, reads the calibrated blocks back and writes one
// section per bandwidth ("LTE BAND1 CID0 BW0 ET"). The calibration-data operator uses the same
// item through the slots that read, write, import and export one data kind.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpdet_v8v9_common.h"
#include "items/mmrf/mmrf_et_v9_rules.h"

namespace QUORCalibrationLibrary {

class CMmrfEtCalibrationV9 : public CMmrfEtDpdCommonV9 {
  public:
    static constexpr size_t kMostBands = 64;
    static constexpr uint32_t kKindCalibration = 2048;
    static constexpr uint32_t kKindTuning = 1024;

    // `rat` 16 is LTE, any other code NR (32 takes the NR status codes).
    CMmrfEtCalibrationV9(IItemHandle* owner, uint32_t handleId, uint16_t rat);
    ~CMmrfEtCalibrationV9() override;

    const char* GetClassName() const override { return "CMmrfEtCalibrationV9"; }
    // Holds the shared instrument per command, not for its whole run.
    InstrumentLockScope GetInstrumentLockScope() const override {
        return InstrumentLockScope::kPerCommand;
    }

    void StartCheck() override {}
    // A phone command that fails is told by its name and code alone: no error text is fetched.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void PhoneCommandRecorded(const char* command, QUOR_RESULT result) override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;

    // The operator's slots: the data kind is passed as the mask argument (2048 calibration
    // data, 1024 tuning data, any other the parameters). A failure throws the item's error
    // status; IsSectionExist can throw from the phone query too.
    int32_t ReadFromTarget(void* kind) override;
    int32_t WriteToTarget(void* kind) override;
    int32_t ImportFromFile(void* file, const char* kind) override;
    int32_t ExportToFile(void* file, const char* kind) override;
    bool IsSectionExist(void* file, const char* kind) override;
    int32_t GetCalDataItemInfo(const char** name, const char** rat, const char** description,
                               uint32_t* kind) override;

    const std::vector<EtV9BwInfo>& BwInfos() const { return m_bwInfoList; }
    const EtV9AccessTable& AccessTable() const { return m_calDataAccess; }
    bool CalibratesWithLog() const { return m_calWithLog; }
    uint32_t ExpendLogSupport() const { return m_expendLogSupport; }
    uint32_t StartTimeoutMs() const { return m_startCalTimeout; }
    uint16_t EtControl() const { return m_etControl; }
    std::string SectionName(const EtV9BwInfo& info) const;

  private:
    template <typename Body>
    void Run(const char* method, Body&& body);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void ReadEtFeatureSupport(bool allRoutes);
    void GetBWInfo(bool allRoutes);
    void GetExpendLogInfo();
    void ClearAllBlocks();
    void ReadAllSections(TIniFile* file, bool lenient);
    void WriteToFile(TIniFile* file);
    void WriteAllEtData();
    void SetEtPdu(size_t firstBw, size_t numBw, size_t firstBlock, size_t numBlocks, bool last);
    void GetAllEtData();
    void ProcessGetETCommand(size_t firstBw, size_t numBw, bool last);
    void GetEtCalibrationLog();
    void GetEtExpendCalLog();
    void GetEtExpendCalLogCommand(size_t firstBw, size_t numBw, bool last);
    void ExportGainDispersion();
    void ExportToCsvAndCB(const std::string& keyPrefix, size_t bwIndex, size_t firstBlock);
    void PrepareOperatorAccess(uint32_t kind);
    bool PurifiesTuningData() const;
    uint32_t MmrfItem(size_t index) const;

    std::vector<EtV9BwInfo> m_bwInfoList;
    std::vector<uint16_t> m_userBands;
    uint32_t m_startCalTimeout = 90000;
    uint16_t m_etControl = 0;
    uint16_t m_dispersionCheck = 0;
    bool m_setPatternData = false;
    bool m_getCalLog = false;
    bool m_facCalOk = false;
    bool m_operatorReady = false;
    bool m_tuningDataMode = false;
    bool m_calDataMode = false;
    bool m_initialValueMode = false;
    bool m_exportCalData = false;
    bool m_calWithLog = false;
    bool m_expendLogBitmapOk = false;
    uint32_t m_expendLogSupport = 0;
    std::unique_ptr<MmrfEtV9Pdu> m_setPdu;
    std::unique_ptr<MmrfEtV9Pdu> m_getPdu;
    EtV9BlockLists m_blocks;
    std::vector<std::vector<uint8_t>> m_expendLogBlocks[kEtV9ExpendLogKinds];
    MmrfEtV9CalDataAccess m_setAccess{};
    MmrfEtV9CalDataAccess m_getAccess{};
    EtV9AccessTable m_calDataAccess{};
    MmrfEtV9ExpendLogInfo m_expendLogInfo{};
};

}  // namespace QUORCalibrationLibrary
