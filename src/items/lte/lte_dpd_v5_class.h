#pragma once
// CLteDpdV5Class: the LTE DPD item of the phone's fifth combined DPD-PA-and-DPD command
// generation. It starts as V3 does (lte_dpd_v3_class.h) but takes its routes from the DPD RF
// capability the phone answers, kept to the configured LTE bands: main route groups (plain
// path) and CCA route groups (CCA path), each route calibrated when its flag says so. Its
// records are smaller: a 500-byte PA control table per route and path sent 120 a request,
// and a result of the table, the DPD norm and the DPD LUT gains, fetched eleven a request.
// The PA levels beyond a band's count (four, or six for the capability's six-level bands)
// must be 0 in the initial values while the capability's check switch is 0.

#include <vector>

#include "items/lte/lte_dpd_v3_class.h"

namespace QUORCalibrationLibrary {

class CLteDpdV5Class : public CLteDpdV3Class {
  public:
    using CLteDpdV3Class::CLteDpdV3Class;
    const char* GetClassName() const override { return "CLteDpdV5Class"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;

  protected:
    const char* LogName() const override { return "CLteDpdV5Class"; }
    void CheckStartConfirm(const LteDpdV3StartConfirm& confirm) override;

  private:
    static constexpr size_t kRoutes = 150;
    struct RouteEntry {
        uint16_t band = 0;
        uint16_t caPosition = 0;
        uint16_t pathMask = 0;
        bool enabled = false;
    };
    struct Pair {
        uint16_t band;
        uint16_t position;
        uint16_t route;
        uint16_t path;
    };
    // Every (route, path) to calibrate, route ids ascending, paths ascending.
    std::vector<Pair> Pairs() const;
    bool IsCalTheRoute(uint16_t band, uint16_t route, uint16_t path) const;
    void InitRouteTable();
    LteDpdV5PaControlTable ReadIniDataFromFile(const std::string& section, uint16_t band,
                                               uint16_t path, uint16_t route);
    void WritePaAndDpdDataToFile(const LteDpdV5ResultRecord& result, const std::string& section);

    LteDpdV5RfCapability m_capability{};
    std::vector<uint8_t> m_lteBands;
    RouteEntry m_routeTable[kRoutes] = {};
    std::vector<uint16_t> m_sixLevelBands;
};

}  // namespace QUORCalibrationLibrary
