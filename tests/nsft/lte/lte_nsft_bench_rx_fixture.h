#pragma once
// The Elva bench phone the Rx check tests measure on: band 3's Rx front end lossless, the CFG
// of the test, and band 3's cables wired against the compensation the library configures.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "lte_nsft_bench_route_reports.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_testing {

// A band 3 (FDD) case at 1842.5 MHz downlink with RSSI steps of both paths at these cells.
inline LteNsftTestCase Band3RxCase(uint16_t caseIndex, std::vector<float> rssiCellsDbm) {
    LteNsftTestCase c;
    c.testCaseIndex = caseIndex;
    c.band = 3;
    c.duplexMode = 1;
    c.rx.dlFrequency = 18425;
    c.rx.step.rssiBothCount = static_cast<uint8_t>(rssiCellsDbm.size());
    c.rx.step.rssiBothPower = std::move(rssiCellsDbm);
    return c;
}

class LteNsftBenchRxTest : public target_testing::DynamicPhoneTest {
  protected:
    LteNsftBenchRxTest(uint32_t id, const char* cfg) : DynamicPhoneTest(id), cfg_(cfg) {}
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        handle_->ResetTargetInfo();
        SetBand3RxTruth(Id());
        mmrf_testing::UseCfgText(handle_, folder_, cfg_);
    }

    // Band 3's main Rx cable (port 2) with its true loss against the compensation configured
    // for it, and its diversity cable (port 4) with a true loss nothing compensates.
    void WireBand3Cables(double mainTrueDb, double mainCompensationDb, double diversityTrueDb) {
        constexpr int kBand3Index = 2;
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand3Index, 1, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand3Index, 1, 1, 2);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 1,
                                    quorsim::ports::kEveryCarkit, {{18000, mainCompensationDb}});
        quorsim::rf::SetTrueLoss(Id(), 2, 1, {{18000, mainTrueDb}});
        quorsim::rf::SetTrueLoss(Id(), 4, 2, {{18000, diversityTrueDb}});
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(Id(), 1, 2), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(Id(), kBand3Index, 1, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(Id(), 2, 4), 0);
    }

    const char* cfg_;
    testing_support::TemporaryFolder folder_;
};

}  // namespace lte_nsft_testing
}  // namespace QUORCalibrationLibrary
