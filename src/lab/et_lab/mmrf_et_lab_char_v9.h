#pragma once
// CMmrfEtLabCharV9: the lab's run of the phone's own ET factory calibration of one RAT on a
// ninth-generation modem. From the phone's ET route records it picks the bandwidth segments of
// the configured bands (and routes), loads their ET blocks from the calibration-data file into
// the phone (after refreshing that file from the phone when asked), starts the calibration with
// the expanded log when the phone keeps one, prints the phone's calibration log and writes one
// gain-dispersion row per segment and sub-band into the lab run's gain-dispersion report.
//
// The block kinds, their section keys and the PDU plans are the ninth-generation ET rules
// (items/mmrf/mmrf_et_v9_rules.h), shared with the production ET item.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpdet_v8v9_common.h"
#include "items/mmrf/mmrf_et_v9_rules.h"

namespace QUORCalibrationLibrary {

class CMmrfSmartCharReportGenerator;
class CMmrfSmartCharUtil;

// What the lab run tells the item: the handle's per-RAT gain-dispersion calculation flags.
struct EtLabCharRunSettings {
    bool lteGainDispersion = false;
    bool nrGainDispersion = false;
};

class CMmrfEtLabCharV9 : public CMmrfEtDpdCommonV9 {
  public:
    static constexpr size_t kMostBands = 64;

    // `ratCode` 16 is LTE, 32 NR (any other code keeps the LTE status codes).
    CMmrfEtLabCharV9(IItemHandle* owner, uint32_t handleId, uint8_t ratCode);
    ~CMmrfEtLabCharV9() override;

    const char* GetClassName() const override { return "CMmrfEtLabCharV9"; }

    void SetRunSettings(const EtLabCharRunSettings& settings) { m_run = settings; }
    // Opens the gain-dispersion report for appending; 3002 (thrown) when it cannot be opened.
    void OpenGainDispersionReport(const std::wstring& path);

    void StartCheck() override {}
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override {}

    // The stores of the block kinds (0 to 15) and of the expanded log (0 bandwidth entries,
    // 1 gain-dispersion records): null past the store.
    uint32_t GetBlockCount(uint32_t kind) const;
    const std::vector<uint8_t>* GetBlockData(uint32_t kind, uint32_t index) const;
    void AddBlockData(uint32_t kind, const std::vector<uint8_t>& record);
    const std::vector<uint8_t>* GetExpendLogBlockData(uint32_t kind, uint32_t index) const;

    const std::vector<EtV9BwInfo>& BwInfos() const { return m_bwInfos; }
    bool CalibratesWithLog() const { return m_calWithLog; }
    uint32_t ExpendLogType() const { return m_expendLogType; }
    uint32_t StartTimeoutMs() const { return m_startCalTimeoutMs; }
    uint16_t PerformanceCheckSwitch() const { return m_performanceCheckSwitch; }
    std::string SectionName(const EtV9BwInfo& info) const;

  private:
    template <typename Body>
    void Run(const char* method, Body&& body);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    CMmrfSmartCharUtil& Util();
    bool GainDispersionFlag(bool lte) const {
        return lte ? m_run.lteGainDispersion : m_run.nrGainDispersion;
    }
    uint32_t MmrfItem(size_t index) const;

    // The item (mmrf_et_lab_char_v9.cc).
    void CheckEtSpecialFunctions();
    void ParseEnabledRoutes();
    void GetBWInfo();
    void GetExpendLogInfo();
    void LogBitmapCheckSeq();

    // The blocks, the transfers and the file sections (mmrf_et_lab_char_v9_blocks.cc).
    void ClearBlockStores();
    void ReadEtSectionsFromFile(TIniFile* file);
    void ReadSectionCalDataFromFile(const std::string& section, TIniFile* file, uint32_t segment);
    void WriteToFile(TIniFile* file);
    void WriteSectionCalDataToFile(const std::string& section, TIniFile* file, uint32_t segment,
                                   uint32_t firstRecord);
    void SetEtDataToTarget();
    void ProcessSetETCommand(uint32_t segments, uint32_t firstSegment, uint32_t records,
                             uint32_t firstRecord, bool last);
    void GetEtDataFromTarget();
    void ProcessGetETCommand(uint32_t firstSegment, uint32_t segments, bool last);
    // The PDU plan of the segments `taking` of `bitmap`; 3000 when one segment alone passes
    // the data area.
    std::vector<DpdV8Command> PlanPdus(const std::vector<size_t>& taking, uint32_t bitmap);

    // The logs and the gain-dispersion report (mmrf_et_lab_char_v9_logs.cc).
    void GetEtCalibrationLog();
    void GetEtExpendCalLog();
    void GetEtExpendCalLogCommand(uint32_t startSegment, uint32_t segments, bool last);
    void WriteGainDispersionReport();

    EtLabCharRunSettings m_run;
    std::vector<EtV9BwInfo> m_bwInfos;
    std::vector<uint16_t> m_bands;
    std::string m_generalSection;
    uint32_t m_startCalTimeoutMs = 90000;
    uint16_t m_performanceCheckSwitch = 0;
    uint16_t m_dispersionCheckSwitch = 0;
    bool m_setPatternData = false;
    bool m_getCalLogSupported = false;
    bool m_facCalOk = false;
    bool m_useTuningDataSection = false;
    bool m_calWithLog = false;
    bool m_expendLogBitmapOk = false;
    uint32_t m_expendLogType = 0;
    std::unique_ptr<MmrfEtV9Pdu> m_pdu;
    EtV9BlockLists m_etBlocks;
    std::vector<std::vector<uint8_t>> m_expendLogBwInfos;
    std::vector<std::vector<uint8_t>> m_gainDispersionRecords;
    MmrfEtV9CalDataAccess m_readSelector{};
    MmrfEtV9CalDataAccess m_writeSelector{};
    EtV9AccessTable m_allDataInfo{};
    size_t m_dataInfoCount = 0;
    MmrfEtV9ExpendLogInfo m_expendLogInfo{};
    std::unique_ptr<CMmrfSmartCharUtil> m_util;
    std::unique_ptr<CMmrfSmartCharReportGenerator> m_report;
};

}  // namespace QUORCalibrationLibrary
