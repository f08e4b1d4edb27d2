#pragma once
// What the ET lab items' tests share: a seventh-generation ET phone on the bench with the
// instrument up, the INI file's ET section of a single-block bandwidth and the fields of a
// report row.

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "items/lte/lte_item_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/et_v7.h"
#include "quorsim/etdpd.h"
#include "support/each_call_fails.h"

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

    // The power supply initialised and the phone's ET V7 routes: one bandwidth of 20 MHz each.
    void SetUpGcBench(
        const std::vector<std::pair<quorsim::etdpd::EtRat, std::pair<int, int>>>& bandRoutes) {
        S_PSU_START_RECORD psu{};
        psu.psuDeviceType = 1;
        ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(Id(), &psu, sizeof psu), 0);
        quorsim::etdpd::EtV7Truth calibration;
        for (const auto& [rat, at] : bandRoutes) {
            calibration.routes.push_back({rat,
                                          static_cast<uint16_t>(at.first),
                                          static_cast<uint16_t>(at.second),
                                          {{1, 20000, true}}});
        }
        quorsim::etdpd::SetEtV7Truth(Id(), calibration);
    }

    // Runs the item once (`run` answers its result) to journal its calls, then once per call
    // with that call failing (a fetch answers -1): every run must fail with a code. The
    // driver's own sync-phase mark and its unlock after the item are not the item's calls.
    void ExpectEveryFailedCallFailsTheRun(const std::function<void()>& configure,
                                          const std::function<uint32_t()>& run,
                                          const int32_t& code) {
        configure();
        quorsim::journal::Clear();
        ASSERT_EQ(run(), 0u) << code;
        const auto calls = testing_support::JournalCalls(
            Id(), {"VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r"});
        ASSERT_GE(calls.size(), 20u);
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [&] {
            TearDown();
            SetUp();
            configure();
        };
        sweep.resultOf = [](const testing_support::JournalCall& call) {
            return call.function.find("Fetch") != std::string::npos ? -1 : 1;
        };
        sweep.expectFailed = [&](const testing_support::JournalCall&) {
            EXPECT_EQ(run(), 1u);
            EXPECT_NE(code, 0);
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }

    quorsim::etdpd::PhoneTruth pa_;
};

// The GC searches' PA: its GC optimum at code 19 (19/16 dB), 1.5 dB/dB^2 around it, so the
// left E-UTRA ACLR is -45 + 0.02 (d - d*)^2 + 1.5/256 (code - 19)^2 dBc; EVM 2 % + 0.5 %/dB
// above the optimum; current 360 mA + 80 mA/V x VPA - 20 mA/dB x GC; SEM margins -8 dB.
inline constexpr int kGcStarCode = 19;
inline constexpr double kDbPerCode2 = 1.5 / 256.0;
inline quorsim::etdpd::RouteTruth GcSearchRoute(quorsim::etdpd::EtRat rat, uint16_t band,
                                                uint16_t route, const uint32_t (&subBands)[4]) {
    quorsim::etdpd::RouteTruth truth;
    truth.rat = rat;
    truth.band = band;
    truth.compRoute = route;
    std::copy(std::begin(subBands), std::end(subBands), truth.subBandKhz);
    truth.bwBoundaryKhz = 20000;
    truth.aclrFloorDbc = -45.0;
    truth.dbPerDelay2 = 0.02;
    truth.gcBase = kGcStarCode;
    truth.dbPerGc2 = kDbPerCode2;
    truth.evmFloorPct = 2.0;
    truth.evmPerGcAbove = 0.5 / 16;
    truth.defaultI0mA = 360.0;
    truth.gammaAPerV = 0.080;
    truth.deltaAPerMw = 0.0;
    truth.currentAPerGcDb = -0.020;
    truth.semMarginDb = -8.0;
    truth.vpaDefault = 4.5;
    return truth;
}

// The LTE delay optimum: -5 on LUT 0. Both 5 MHz allocations of group-delay case 3 (12 RBs
// searched, 8 measured) hold the delay the case is given.
inline void UseLteFiveMhzDelayCases(quorsim::etdpd::RouteTruth* truth) {
    truth->rbCaseRbs[0] = 25;
    truth->rbCaseRbs[1] = 12;
    truth->rbCaseRbs[2] = 8;
    truth->delayCaseIds[0] = 4;
    truth->delayCaseIds[1] = 3;
    truth->delayCaseIds[2] = 3;
    truth->delayBase = -5;
}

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
