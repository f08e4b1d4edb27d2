#pragma once
// A route table written as a configuration gives it, answering the NR list-mode rules'
// questions about routes: car kits, sync and trigger routes, frequency ranges.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_units.h"

namespace QUORCalibrationLibrary {

// One route of the configuration: its car kits (-1 none), its sync Rx route or Tx trigger
// (0 none) and its frequency range.
struct RouteRow {
    uint16_t route;
    int8_t tx, rxm, rxd;
    uint16_t link;  // Tx route: its sync Rx route; Rx route: its trigger Tx route
    uint32_t lowKhz = 0, highKhz = 10000000;
};

class NrListRouteTable : public INrListRouteFacts {
  public:
    void Add(const RouteRow& row) { m_rows[row.route] = row; }
    std::vector<int8_t> bypassed;
    std::vector<uint16_t> rxOnlyBands;

    bool GetCarkit(uint16_t route, NrListPort port, int8_t& carkit) const override {
        auto it = m_rows.find(route);
        if (it == m_rows.end()) {
            return false;
        }
        carkit = port == NrListPort::kTx    ? it->second.tx
                 : port == NrListPort::kRxm ? it->second.rxm
                                            : it->second.rxd;
        return carkit != kNrListNoCarkit;
    }
    bool IsCarkitBypassed(int8_t carkit) const override {
        return std::find(bypassed.begin(), bypassed.end(), carkit) != bypassed.end();
    }
    bool GetTxToRxSyncRoute(uint16_t txRoute, uint16_t& rxRoute) const override {
        return Link(txRoute, rxRoute);
    }
    bool FindTxTriggerRoute(uint16_t rxRoute, uint16_t& txRoute) const override {
        return Link(rxRoute, txRoute);
    }
    bool SupportsFrequency(uint32_t khz, uint16_t route, bool) const override {
        auto it = m_rows.find(route);
        return it != m_rows.end() && khz >= it->second.lowKhz && khz <= it->second.highKhz;
    }
    bool IsRxOnlyBand(uint16_t band) const override {
        return std::find(rxOnlyBands.begin(), rxOnlyBands.end(), band) != rxOnlyBands.end();
    }
    std::string PathString(uint16_t route, bool rx) const override {
        return (rx ? "RX" : "TX") + std::to_string(route);
    }

  private:
    bool Link(uint16_t route, uint16_t& other) const {
        auto it = m_rows.find(route);
        if (it == m_rows.end() || it->second.link == 0) {
            return false;
        }
        other = it->second.link;
        return true;
    }
    std::map<uint16_t, RouteRow> m_rows;
};

}  // namespace QUORCalibrationLibrary
