#pragma once
// CWcdmaDpdV3Class and CWcdmaDpdV5Class: the WCDMA DPD items of the phone's DPD generations
// 2 and 3, the V2 design (wcdma_dpd_v2_class.h) over their own commands and records: Cal done
// one byte, DPD tables of bytes and 240 Tx path values; five bands (V3) or eight (V5). V5
// sends neither the start nor the get-all command without a band; its start confirm is V3's.

#include "items/wcdma/wcdma_dpd_v2_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaDpdV3Class : public CWcdmaDpdV2Class {
  public:
    using CWcdmaDpdV2Class::CWcdmaDpdV2Class;
    const char* GetClassName() const override { return "CWcdmaDpdV3Class"; }
    void StartCheck() override;
    void ParseCalibrationConfig() override;

  protected:
    void SendTables(const std::vector<WcdmaDpdPaControlTable>& tables) override;
    void SendStart(const std::vector<WcdmaDpdBandTriple>& triples) override;
    bool FetchResults(const std::vector<uint16_t>& bands,
                      std::vector<WcdmaDpdBandResult>* results) override;
    uint32_t CalDoneMax() const override { return 255; }
    const char* LogName() const override { return "CWcdmaDpdV3Class"; }
};

class CWcdmaDpdV5Class : public CWcdmaDpdV3Class {
  public:
    using CWcdmaDpdV3Class::CWcdmaDpdV3Class;
    const char* GetClassName() const override { return "CWcdmaDpdV5Class"; }
    uint32_t GetMaxDpdBandCount() const override { return 8; }

  protected:
    void SendTables(const std::vector<WcdmaDpdPaControlTable>& tables) override;
    void SendStart(const std::vector<WcdmaDpdBandTriple>& triples) override;
    bool FetchResults(const std::vector<uint16_t>& bands,
                      std::vector<WcdmaDpdBandResult>* results) override;
    const char* LogName() const override { return "CWcdmaDpdV5Class"; }
};

}  // namespace QUORCalibrationLibrary
