#pragma once
// CMmrfDpdV8Class: the multi-mode RF DPD calibration of LTE or NR bands for phones of the
// eighth DPD command generation. The phone calibrates by itself with its own feedback
// receiver; the item measures nothing. It reads from the phone's dynamic configuration which
// bands, routes and bandwidths it calibrates and which data parts each direction carries,
// keeps those of the user's bands (and, where the phone calibrates by route, of the configured
// routes), hands the phone its waveform pattern when it asks for one, sends every bandwidth's
// initial values from the INI file in data commands of at most 61,440 bytes, starts one
// calibration of all bandwidths, reads the results back in commands of the same size and
// writes one section per bandwidth ("LTE BAND1 CID3 BW20000 DPD") into the calibration-data
// file.
//
// Results are filed only after the phone's answer holds up: the bandwidths it returns are
// the ones asked, in their order, and each part's records lie inside the data area with one
// record per block.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpd_pa_and_dpd_class.h"
#include "items/mmrf/mmrf_dpd_v8_parts.h"
#include "items/mmrf/mmrf_dpd_v8_rules.h"
#include "items/mmrf/mmrf_dpdet_v8v9_common.h"

namespace QUORCalibrationLibrary {

class CMmrfDpdV8Class : public CMmrfEtDpdCommonV8, public CMmrfDpdPaAndDpdClass {
  public:
    static constexpr size_t kMostBands = 64;

    // `rat` 16 is LTE, any other code NR.
    CMmrfDpdV8Class(IItemHandle* owner, uint32_t handleId, uint16_t rat, bool mostDerived = true);
    ~CMmrfDpdV8Class() override;

    const char* GetClassName() const override { return "CMmrfDpdV8Class"; }

    void StartCheck() override {}
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;

    const std::vector<DpdV8BwInfo>& BwInfos() const { return m_bwInfos; }
    const MmrfDpdV8CalDataInfo& SetCalDataInfo() const { return m_setCalDataInfo; }
    const MmrfDpdV8CalDataInfo& GetCalDataInfo() const { return m_getCalDataInfo; }
    bool SetsPatternData() const { return m_setPatternData; }
    uint32_t StartTimeoutMs() const { return m_startCalTimeoutMs; }
    std::string FormatDpdSectionName(const DpdV8BwInfo& info) const;

  private:
    template <typename Body>
    void Run(const char* method, Body&& body);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void GetBWInfo();
    void InitPartialCommandBlkInfo(const char* section, const DpdV8BwInfo& info);
    void SetDpdCalData(const DpdV8Command& command);
    void GetDpdCalData(const DpdV8Command& command);
    // Empty when the confirm and the data area answer the command's bandwidths; else the
    // code and text of the first mismatch.
    std::pair<int32_t, std::string> GetDpdMismatch(const DpdV8Command& command) const;
    void WriteSectionCalDataToFile(const char* section, const MmrfDpdV8BwInfo& bandwidth,
                                   uint32_t firstBlock);
    const char* CfgPart() const { return IsLteRat() ? "LTE" : "NR"; }

    std::vector<uint8_t> m_userBands;
    MmrfDpdV8CmdReq m_setDpdReq{};
    std::unique_ptr<MmrfDpdV8Payload> m_setDpdPayload;
    MmrfDpdV8CmdReq m_getDpdReq{};
    MmrfDpdV8GetCnf m_getDpdCnf{};
    std::unique_ptr<MmrfDpdV8Payload> m_getDpdPayload;
    // The records of the command being built, one list per part.
    std::vector<MmrfDpdV8BwInfo> m_bwPart;
    DpdV8BwRecords m_dpdParts;
    MmrfDpdV8CalDataInfo m_setCalDataInfo{};
    MmrfDpdV8CalDataInfo m_getCalDataInfo{};
    std::vector<DpdV8BwInfo> m_bwInfos;
    uint32_t m_startCalTimeoutMs = 90000;
    uint16_t m_performanceCheck = 0;
    bool m_setPatternData = false;
};

}  // namespace QUORCalibrationLibrary
