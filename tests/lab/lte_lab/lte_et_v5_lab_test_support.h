#pragma once
// The ET V5 lab items' bench: a phone with ET band 1 (route 10 on its normal and its CCA path)
// and band 3 (route 20), whose Tx routes of those bands the phone proposes its test points on
// (the route test information), the INI sections the test gives, and a PA model per route
// whose four sub-bands sit at the phone's proposed sub-bands 0, 2, 4 and 6, shaped by the
// test. Ports and carkits of both bands, the report files and the instrument are set up.

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dpd_delay_test_support.h"
#include "items/lte/lte_et_test_support.h"
#include "quorsim/etdpd.h"
#include "quorsim/lte_et.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace lte_et_v5_testing {

// The last run's part of the handle's first report file (a blank when it wrote none).
template <typename Handle, typename Folder>
std::string LastRunReport(Handle& handle, const Folder& folder) {
    handle->FlushReports(false);
    const std::string report = testing_support::ReadFile(folder.File("run.csv"));
    const size_t last = report.rfind("[Report Generation Time");
    return last == std::string::npos ? " " : report.substr(last);
}

// The comma-separated cells of a report line, each without its leading blanks.
inline std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) {
        const size_t first = cell.find_first_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first));
    }
    return cells;
}

class EtV5LabTest : public lte_testing::LteEtRouteTest {
  protected:
    static constexpr size_t kToolUsageItem = 9;

    void SetUp() override {
        LteEtRouteTest::SetUp();
        Phone().mmrf.items[kToolUsageItem] = mmrf_testing::Capable(0x30);
        LteEtV5RfCapability capability{};
        capability.etBandCount = 2;
        capability.etBands[0] = {1, 1, {10}, {1}};
        capability.etBands[1] = {3, 1, {20}, {1}};
        capability.ccaBandCount = 1;
        capability.ccaBands[0] = {1, 1, {10}, {1}};
        quorsim::lte_et::SetV5Capability(Id(), capability);
        quorsim::PhoneTruth phone = quorsim::truth::Of(Id());
        for (auto it = phone.mmrf.tx.begin(); it != phone.mmrf.tx.end();) {
            it = it->first.first == 0 ? phone.mmrf.tx.erase(it) : std::next(it);
        }
        phone.mmrf.tx[{0, 10}].band = 1;
        phone.mmrf.tx[{0, 10}].lowKhz = 1920000;
        phone.mmrf.tx[{0, 10}].highKhz = 1980000;
        phone.mmrf.tx[{0, 20}].band = 3;
        phone.mmrf.tx[{0, 20}].lowKhz = 1710000;
        phone.mmrf.tx[{0, 20}].highKhz = 1785000;
        quorsim::truth::Set(Id(), phone);
        UseIni(IniSection("LTE BAND1 ET", 10) + IniSection("LTE BAND3 ET", 20) +
               IniSection("LTE BAND1 CCA ET", 10));
        info_ = quorsim::lte_et::RouteTestInfo(Id());

        truth_ = quorsim::etdpd::PhoneTruth{};
        for (const auto& [band, route] : {std::pair<uint16_t, uint16_t>{1, 10}, {3, 20}}) {
            const int position = Position(band);
            ASSERT_GE(position, 0);
            quorsim::etdpd::RouteTruth r;
            r.rat = quorsim::etdpd::EtRat::kLte;
            r.band = band;
            r.compRoute = route;
            for (int k = 0; k < quorsim::etdpd::kSubBands; ++k) {
                r.subBandKhz[k] = info_.frequency[position][2 * k][5] * 100u;
            }
            Shape(r);
            truth_.routes.push_back(r);
        }
        quorsim::etdpd::SetTruth(Id(), truth_);
        for (const uint8_t bandIndex : {0, 2}) {
            for (const uint8_t direction : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
                quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, bandIndex, direction, 1);
                quorsim::ports::SetPort(quorsim::SimRat::kLte, bandIndex, 1, direction,
                                        3 + direction);
            }
        }
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        dpd_delay_testing::ConnectInstrument(Id());
        quorsim::journal::Clear();
    }
    // The INI section of a route.
    virtual std::string IniSection(const std::string& name, int route) const = 0;
    // The route's PA model beyond its band, route and sub-bands.
    virtual void Shape(quorsim::etdpd::RouteTruth& route) const = 0;

    int Position(uint16_t band) const {
        for (int b = 0; b < kLteEtV5RouteTestBands; ++b) {
            if (info_.band[b] == band) {
                return b;
            }
        }
        return -1;
    }
    const quorsim::etdpd::RouteTruth& TruthOf(int route) const {
        return truth_.routes[route == 10 ? 0 : 1];
    }

    LteEtV5RouteTestInfo info_{};
    quorsim::etdpd::PhoneTruth truth_;
};

}  // namespace lte_et_v5_testing
}  // namespace QUORCalibrationLibrary
