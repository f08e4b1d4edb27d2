#pragma once
// CLteDpdV3Class: the LTE DPD item of the phone's third combined DPD-PA-and-DPD command
// generation, the V2 design (lte_dpd_v2_class.h) over four paths per route (plain, filter,
// CCA, CCA filter) from the phone's generation-3 route lists and groups, its own commands and
// records: the start names the DPD bands and carries each band's TPC wanted power offset, the
// results come back eleven routes a request with 240 Tx path values and DPD tables of bytes,
// and Cal done is one byte. Route ids stop below 50.

#include "items/lte/lte_dpd_v2_class.h"

namespace QUORCalibrationLibrary {

class CLteDpdV3Class : public CLteDpdV2Class {
  public:
    using CLteDpdV2Class::CLteDpdV2Class;
    const char* GetClassName() const override { return "CLteDpdV3Class"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;

  protected:
    uint8_t PathCount() const override { return 4; }
    size_t RouteFlagLimit() const override { return 50; }
    size_t MostRoutes() const override { return kLteDpdV2StartEntries; }
    size_t GetBatchSize() const override { return kLteDpdV3GetRoutes; }
    uint32_t CalDoneMax() const override { return 255; }
    const char* LogName() const override { return "CLteDpdV3Class"; }
    void PreInitCaRouteInformation() override;
    void SendRecords(const LteDpdPaControlRecordV2* records, uint16_t count) override;
    void SendStart(const std::vector<StartEntry>& entries) override;
    std::vector<RouteResult> FetchResults(const std::vector<LteDpdGetEntryV2>& entries) override;
    void ReadPaControlTableFromFile(const std::string& section, uint16_t band,
                                    LteDpdPaControlRecordV2* record, uint8_t type,
                                    uint16_t route) override;
    void WritePaControlTableToFile(const std::string& section, const RouteResult& result) override;
    void WriteDpdToFile(const std::string& section, const RouteResult& result) override;
    // Sends a start request that holds at least one route and judges its confirm.
    void SendStartRequest(const LteDpdV3StartRequest& request);
    virtual void CheckStartConfirm(const LteDpdV3StartConfirm& confirm);

  private:
    double m_wantedPowerOffset[kLteBandIndexLimit] = {};
};

}  // namespace QUORCalibrationLibrary
