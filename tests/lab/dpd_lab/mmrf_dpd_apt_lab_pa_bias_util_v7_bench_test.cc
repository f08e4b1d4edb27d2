// The DPD lab PA-bias utility's LTE PUSCH and instrument records on the bench: the phone's
// route transmits what the request names, and the tester, set up by the utility's record,
// reads that power. (The port and its loss compensation are the item's presetting.)

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/lte/lte_item_test_support.h"
#include "lab/dpd_lab/mmrf_dpd_apt_lab_pa_bias_util_v7.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;

// Closes the loop between phone and tester for one LTE route. The fixture gives the simulated
// phone a single route and builds the utility from a small configuration; the helper then sends a
// PUSCH request, measures it with a record the same utility filled, and stops the transmission.
// Both records take band, bandwidth case, frequency and power from the same values, so a wrong
// unit or field in either one shows as a power error.
constexpr uint16_t kBand = 1;
constexpr uint16_t kRoute = 1;
// In units of 100 kHz, so 1950.0 MHz.
constexpr uint16_t kUl100Khz = 19500;
// The group-delay index that the 20 MHz full allocation has in the LTE table, "100/0 g16".
constexpr uint16_t k20MhzFull = 16;

class DpdLabPuschBenchTest : public lte_testing::LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand, 0, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand, 0, RF_PORT_TYPE_RX, 2);
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        etdpd::PhoneTruth pa;
        etdpd::RouteTruth route;
        route.rat = etdpd::EtRat::kLte;
        route.band = kBand;
        route.compRoute = kRoute;
        const uint32_t subBands[4] = {1922500, 1937500, 1952500, 1967500};
        std::copy(std::begin(subBands), std::end(subBands), route.subBandKhz);
        // Matches the 100 blocks that the full 20 MHz allocation sends.
        route.rbCaseRbs[0] = 100;
        route.bwBoundaryKhz = 20000;
        route.vpaDefault = 4.5;
        pa.routes = {route};
        etdpd::SetTruth(Id(), pa);
        // With manual target power the request does not tell the phone to take its own power, so
        // the reading can follow the value that each test names.
        UseCfg(
            "[General DPD Bias Parameter]\nInstrument_average = 4\nPower_level = 1,0,0,0,0,0\n"
            "[LTE DPD Bias Tuning TX power Settings]\nLTE_Target_Power_manual = 1\n");
        util_ = std::make_unique<CMmrfDpdAptLabPaBiasUtilV7>(Handle(), static_cast<uint32_t>(Id()),
                                                             16, 1);
        util_->ParseCalibrationConfig();
    }

    // Sends the 20 MHz full-allocation PUSCH at `dbm` and returns the tester's power reading.
    double TransmitAndRead(double dbm) {
        uint16_t len = 0, start = 0, sccLen = 0, sccStart = 0;
        int8_t g = 0;
        util_->GetRbSetting(util_->GetBandwidthIndex(20), 0, &len, &start, &sccLen, &sccStart, &g);
        EtLabLtePuschReq pusch{};
        // The request carries power in 1/256 dBm, so 15.5 becomes 3968. Going through int16_t
        // keeps negative powers valid, as converting a negative double straight to an unsigned
        // type is undefined.
        const auto bits = static_cast<uint16_t>(static_cast<int16_t>(dbm * 256));
        util_->SetupPuschTxCmd(pusch, kBand, kRoute, k20MhzFull, kUl100Khz, bits, 0);
        // The setup call is given no block allocation, so the caller adds it here and again in the
        // tester's record.
        pusch.carriers[0].rbStart = static_cast<uint8_t>(start);
        pusch.carriers[0].rbLength = static_cast<uint8_t>(len);
        util_->ExecuteLTEPuschTxCmd(pusch);
        S_LTE_ET_TUNING_SETUP setup{};
        util_->LTESetupInsCmd(kBand, k20MhzFull, kUl100Khz, dbm, util_->GetMeasurementMode(2),
                              setup);
        setup.rbStart[0] = static_cast<uint8_t>(start);
        setup.rbLength[0] = static_cast<uint8_t>(len);
        EXPECT_EQ(platform::VANTIX_LTE_ET_TUNING_V7_Initiate_r(Id(), &setup), 0);
        S_LTE_ET_TUNING_RESULT result{};
        EXPECT_NE(platform::VANTIX_LTE_ET_TUNING_V7_FetchResult_r(Id(), &setup, &result), -1);
        // Ends the transmission, so that the next call starts from a stopped phone.
        util_->StopTestMode();
        return result.txPowerDbm;
    }

    std::unique_ptr<CMmrfDpdAptLabPaBiasUtilV7> util_;
};

TEST_F(DpdLabPuschBenchTest, TheTesterReadsThePowerTheRequestNamed) {
    EXPECT_NEAR(TransmitAndRead(23.0), 23.0, 0.05);
    EXPECT_NEAR(TransmitAndRead(15.5), 15.5, 0.05);
}

TEST_F(DpdLabPuschBenchTest, ARouteThePhoneHasNotIsRefused) {
    EtLabLtePuschReq pusch{};
    // Route 7, while the fixture's phone has route 1 only.
    util_->SetupPuschTxCmd(pusch, kBand, kRoute + 6, k20MhzFull, kUl100Khz, 23 * 256, 0);
    pusch.carriers[0].rbLength = 100;
    try {
        util_->ExecuteLTEPuschTxCmd(pusch);
        // Reached only if nothing was thrown; without it an accepted route would pass unnoticed.
        ADD_FAILURE() << "the phone took a route it does not have";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
