#pragma once
// CMmrfEtCalibrationV8: the multi-mode RF ET calibration of LTE or NR bands for phones of the
// eighth ET command generation. The phone calibrates by itself with its own feedback receiver;
// the item measures nothing. It reads from the phone's dynamic configuration which bands,
// routes and bandwidths it calibrates and which data kinds each direction carries, keeps those
// of the user's bands (and, where the phone calibrates by route, of the configured routes),
// hands the phone its waveform pattern when it asks for one, sends every bandwidth's initial
// data from the INI file in data commands of whole bandwidths of at most 61,440 bytes, starts
// one calibration of all bandwidths, prints the phone's calibration log, reads the calibrated
// data back in commands of the same size and writes one section per bandwidth
// ("LTE BAND1 CID3 BW0 ET") into the calibration-data file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpdet_v8v9_common.h"
#include "items/mmrf/mmrf_et_v8_rules.h"

namespace QUORCalibrationLibrary {

class CMmrfEtCalibrationV8 : public CMmrfEtDpdCommonV8 {
  public:
    static constexpr size_t kMostBands = 64;

    // `rat` 16 is LTE, any other code NR (32 takes the NR status codes).
    CMmrfEtCalibrationV8(IItemHandle* owner, uint32_t handleId, uint16_t rat);
    ~CMmrfEtCalibrationV8() override;

    const char* GetClassName() const override { return "CMmrfEtCalibrationV8"; }

    void StartCheck() override {}
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;

    const std::vector<EtV8BwInfo>& BwInfos() const { return m_bwInfo; }
    const MmrfEtV8CalDataInfo& SetCalDataInfo() const { return m_setCalDataInfo; }
    const MmrfEtV8CalDataInfo& GetCalDataInfo() const { return m_getCalDataInfo; }
    bool SetsPatternData() const { return m_setPatternData; }
    bool GetsEtCalibrationLog() const { return m_getEtCalLogSupported; }
    uint32_t StartTimeoutMs() const { return m_startCalTimeoutMs; }
    std::string FormatEtSectionName(const EtV8BwInfo& info) const;
    bool IsBandSelected(uint16_t band) const;

  private:
    template <typename Body>
    void Run(const char* method, Body&& body);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void GetBWInfo();
    void ReadEtSections(TIniFile* ini);
    void SetEtData();
    void GetEtData();
    void HandleStartFacCalCnf(const MmrfEtV8StartCnf& confirm);
    void GetEtCalibrationLog();
    void WriteToFile(TIniFile* calDataFile);

    std::vector<EtV8BwInfo> m_bwInfo;
    std::vector<uint8_t> m_bandList;
    uint32_t m_startCalTimeoutMs = 90000;
    uint16_t m_performanceCheckSwitch = 0;
    bool m_setPatternData = false;
    bool m_getEtCalLogSupported = false;
    bool m_startCmdSucceeded = false;
    std::unique_ptr<MmrfEtV8Payload> m_setPayload;
    std::unique_ptr<MmrfEtV8Payload> m_getPayload;
    EtV8KindLists m_data;
    MmrfEtV8CalDataInfo m_setCalDataInfo{};
    MmrfEtV8CalDataInfo m_getCalDataInfo{};
};

}  // namespace QUORCalibrationLibrary
