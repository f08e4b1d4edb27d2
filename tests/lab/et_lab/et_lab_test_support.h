#pragma once
// What the ET lab items' tests share: a seventh-generation ET phone on the bench with the
// instrument up, the INI file's ET section of a single-block bandwidth and the fields of a
// report row.

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "items/lte/lte_item_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace et_lab_testing {

class EtLabItemTest : public lte_testing::LteItemTest {
  protected:
    // The report files open, the instrument initialised, carkit 0 of each band with Tx on
    // instrument port 1 and Rx on port 2, and the phone's ET of the seventh generation (no
    // route map) on LTE and NR.
    void SetUpEtLab(int lteBand, int nrBand) {
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        for (const auto& [rat, band] :
             {std::pair{quorsim::SimRat::kLte, lteBand}, std::pair{quorsim::SimRat::kNr, nrBand}}) {
            quorsim::ports::SetPort(rat, band, 0, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(rat, band, 0, RF_PORT_TYPE_RX, 2);
        }
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        Phone().lte.capability.calibrationItems[48] = 0x01;
        Phone().nr.capability.calibrationItems[11] = 0x01;
    }
    void SetKnobs(const std::function<void(quorsim::etdpd::Knobs&)>& change) {
        quorsim::etdpd::Knobs knobs = quorsim::etdpd::KnobsOf(Id());
        change(knobs);
        quorsim::etdpd::SetKnobs(Id(), knobs);
    }
    // Changes every route of the PA truth `pa_` and hands it to the bench.
    void EditTruth(const std::function<void(quorsim::etdpd::RouteTruth&)>& change) {
        for (quorsim::etdpd::RouteTruth& route : pa_.routes) {
            change(route);
        }
        quorsim::etdpd::SetTruth(Id(), pa_);
    }

    quorsim::etdpd::PhoneTruth pa_;
};

// One single-block bandwidth's ET section of the INI file, with the initial delays of RB case
// `rbCase` (one per sub-band) for both LUTs.
inline std::string EtSection(const std::string& name, int rbCase, const std::string& lut0Delays,
                             const std::string& lut1Delays) {
    const auto series = [](int count, int value) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += (i > 0 ? "," : "") + std::to_string(value);
        }
        return text;
    };
    std::string s = "[" + name + "]\nPA section number = 2\nET mode threshold = 7\n";
    s += "vpa_max = 4.5V,4.5V\nvpa_min = 1.0V,1.1V\netm_ldo_pavcc1 = 3.0,3.0\n";
    s += "vset_max = 3.3V\nvset_min = 3.3V\nvab_max = 3.3V\nvab_min = 1.2V\n";
    s += "Pa control prf = 23,15\nPa control pa gain = 20,18.5\n";
    s += "Tx compensation pa gain pa 0 temperature = " + series(8, 0) + "\n";
    s += "Tx compensation pa gain = " + series(16, 0) + "\n";
    s += "LUT0 Tx compensation pa gain = " + series(16, 0) + "\n";
    s += "LUT1 Tx compensation pa gain = " + series(16, 0) + "\n";
    s += "rg_la_zero_bw = " + series(8, 1) + "\n";
    s += "Algorithm Parameter0 = " + series(8, 0) + "\n";
    s += "Algorithm Parameter1 = " + series(8, 0) + "\n";
    for (int u = 0; u < 2; ++u) {
        const std::string lut = "LUT" + std::to_string(u);
        s += lut + "_GainComp_dB = " + series(8, 0) + "\n";
        for (int c = 0; c < 34; ++c) {
            const std::string delays =
                c != rbCase ? series(8, 0) : (u == 0 ? lut0Delays : lut1Delays);
            s += lut + "_Groupdelay_case" + std::to_string(c) + " = " + delays + "\n";
        }
        s += lut + "_Txrf_gain_idx = " + series(8, 40) + "\n";
    }
    s += "Tr Value = " + series(8, 0) + "\nTr Value Edge0 = 7,8,9\nTr Value Edge1 = -7,-8,-9\n";
    return s;
}

// The comma-separated fields of a row, leading blanks dropped.
inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t first = item.find_first_not_of(' ');
        out.push_back(first == std::string::npos ? "" : item.substr(first));
    }
    return out;
}

}  // namespace et_lab_testing
}  // namespace QUORCalibrationLibrary
