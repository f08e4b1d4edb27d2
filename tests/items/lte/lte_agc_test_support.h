#pragma once
// The LTE Rx path-loss tests: a phone whose band 3 has one Rx route of known truth, reached by
// the instrument's LTE cell through a lossy Rx cable that the library compensates; the initial
// values list three DL frequencies. Expected losses come from the route's truth record.

#include <cmath>
#include <memory>
#include <string>

#include "items/lte/lte_agc_class.h"
#include "lte_item_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/lte_rx.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

inline constexpr uint8_t kBand3Index = 2;
inline constexpr uint16_t kBand3Frequencies[3] = {18100, 18425, 18750};
inline constexpr size_t kLteItemTemperatureInfo = 5;

class LteAgcTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetBandMap(kLteBandMapSupport, {kBand3Index});
        SetLteItem(kLteItemTemperatureInfo, 1);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        quorsim::MmrfRxRouteTruth route;
        route.band = 3;
        route.lowKhz = 1805000;
        route.highKhz = 1880000;
        route.lossDb[0] = 1.2;
        route.lossDb[1] = 1.9;
        route.lossSlopeDbPerMHz = 0.01;
        route.rippleDb = 0.2;
        const double gainErrors[6] = {0.5, 0.3, -0.2, 0.1, -0.4, 0.25};
        for (int m = 0; m < 6; ++m) {
            route.gainStepDb[m] = gainErrors[m];
        }
        route.lpmDeltaDb[0] = route.lpmDeltaDb[1] = 0.0;
        truth.mmrf.rx[{0, 7}] = route;
        quorsim::truth::Set(Id(), truth);
        // The main antenna's cable: 2.5 dB that the library compensates.
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand3Index, RF_PORT_TYPE_RX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand3Index, 1, RF_PORT_TYPE_RX, 2);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 1,
                                    quorsim::ports::kEveryCarkit, {{18000, 2.4}, {19000, 2.6}});
        quorsim::rf::SetTrueLoss(Id(), 2, 1, {{18000, 2.4}, {19000, 2.6}});
        UseCfg("[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n");
        UseIni(InitialValues());
    }

    // Band 3's three frequencies; main-path starting values of 0.5 dB, diversity 0.25 dB.
    static std::string InitialValues(bool withDiversity = true) {
        std::string text = "[LTE BAND3 RX loss]\nDL Frequency=18100,18425,18750\n";
        for (int m = 0; m < 6; ++m) {
            text += "Temperature 3 RX loss mode" + std::to_string(m) + "=0.5,0.5,0.5\n";
        }
        if (withDiversity) {
            text += "[LTE BAND3 RXD loss]\nDL Frequency=18100,18425,18750\n";
            for (int m = 0; m < 6; ++m) {
                text += "Temperature 3 RX loss mode" + std::to_string(m) + "=0.25,0.25,0.25\n";
            }
        }
        return text;
    }

    // The route's true loss of a path in LNA mode m at a DL frequency, 1/32 dB.
    double TruthLoss(int path, int mode, uint16_t dlFrequency) const {
        const quorsim::MmrfRxRouteTruth route = quorsim::truth::Of(9).mmrf.rx.at({0, 7});
        return 32.0 * quorsim::mmrf_truth::RxLossDb(route, path, 0, mode, dlFrequency * 100u);
    }

    std::unique_ptr<CLteAgcClass> MakeItem() {
        return std::make_unique<CLteAgcClass>(Handle(), id_, true);
    }
    LtePathLossBlock PhoneBlock() {
        const auto block = quorsim::lte_rx::StoredPathLoss(Id(), 3);
        EXPECT_TRUE(block.has_value());
        return block.value_or(LtePathLossBlock{});
    }
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
