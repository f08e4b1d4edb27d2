// The LTE NSFT V2 test's configuration read on a bench phone: the instrument's list limits
// from the bench (the query checked), the V2 keys over them, the route-type flags of the
// phone's route groups and the per-band route counts.

#include <gtest/gtest.h>

#include <string>

#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_v2_class.h"
#include "quorsim/control.h"
#include "quorsim/nsft.h"

namespace QUORCalibrationLibrary {
namespace {

class V2Test : public CLteNsftV2Class {
  public:
    using CLteNsftV2Class::CLteNsftV2Class;
    void StartTest() override {}
    void StartCheck() override {}
};

// Bands 1, 3 and 40 at the phone's band indexes 0, 2 and 39.
constexpr uint16_t kBands[][2] = {{0, 1}, {2, 3}, {39, 40}};

// The phone's route rows: a row holds its count, its band at byte 2 and its routes from byte
// 36. The Tx and Rx type-1 tables have 35 rows each; the route groups follow.
constexpr size_t kTxType1Rows = 704, kTxRowSize = 132;
constexpr size_t kRxType1Rows = 5324, kRxRowSize = 180;
constexpr size_t kFirstGroupRows = 15124, kSecondGroupRows = 19744;
constexpr size_t kTableRows = 35;

class LteNsftV2ClassBenchTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        SetGeneration(3);
        for (const auto& b : kBands) {
            PutU16(2u * b[0], b[1]);
            for (int direction = 0; direction < 3; ++direction) {
                quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, b[0], direction, 1);
                quorsim::ports::SetPort(quorsim::SimRat::kLte, b[0], 1, direction, 2 + direction);
            }
        }
        limits_.maxTotalSteps = 200;
        limits_.maxRxSteps = 100;
        limits_.maxTxSteps = 300;
        quorsim::nsft::SetInstrumentLimits(Id(), limits_);
        // Every table row names a band the phone lists; band 1 unless a test says otherwise.
        for (size_t row = 0; row < kTableRows; ++row) {
            PutU16(kTxType1Rows + row * kTxRowSize + 2, 1);
            PutU16(kRxType1Rows + row * kRxRowSize + 2, 1);
        }
    }
    void PutRoutes(size_t row, std::initializer_list<uint16_t> routes, uint16_t band = 0) {
        Area()[row] = static_cast<uint8_t>(routes.size());
        if (band != 0) {
            PutU16(row + 2, band);
        }
        size_t at = row + 36;
        for (uint16_t route : routes) {
            PutU16(at, route);
            at += 2;
        }
    }
    std::string Cfg(const std::string& common) {
        return "[LTE NSFT Common Settings]\nTX Measurement Bandwidth(MHz)=10\n" + common +
               "[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\nUplink Frequency(100Khz)=19500\n"
               "Downlink Frequency(100Khz)=21400\nUplink Power (dBm)=20\nRB Length=12\n"
               "RB offset=0\nDownlink Power (dBm)=-60\n";
    }
    quorsim::NsftInstrumentLimits limits_;
};

TEST_F(LteNsftV2ClassBenchTest, TheInstrumentsLimitsStandUnlessTheUserConfiguresThem) {
    const std::string keys = "LTE_NSFT_TX MAX STEP COUNT=7\nLTE_NSFT_RX_STEP2_WIDTH=40\n";
    UseCfg(Cfg(keys));
    V2Test fromInstrument(handle_, id_);
    fromInstrument.ParseNsftConfig();
    EXPECT_EQ(fromInstrument.InstLimits().maxTotalSteps, limits_.maxTotalSteps);
    EXPECT_EQ(fromInstrument.InstLimits().maxRxSteps, limits_.maxRxSteps);
    EXPECT_EQ(fromInstrument.V2Config().maxTxSteps, limits_.maxTxSteps);
    EXPECT_EQ(fromInstrument.V2Config().rxStepWidth[1], 40);

    UseCfg(Cfg("USE_USER_INSTRUMENT_CONFIG=1\n" + keys));
    V2Test fromUser(handle_, id_);
    fromUser.ParseNsftConfig();
    EXPECT_EQ(fromUser.V2Config().maxTxSteps, 7u);
    EXPECT_EQ(fromUser.InstLimits().maxTotalSteps, limits_.maxTotalSteps);
}

// Limits of 0 would let no case into a plan and the check pass on nothing measured.
TEST_F(LteNsftV2ClassBenchTest, AFailedLimitsQueryFailsTheConfiguration) {
    UseCfg(Cfg(""));
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_LTE_NSFT_GET_SpecificSettings_r";
    spec.handle = Id();
    spec.errorText = "limits lost";
    quorsim::failures::Inject(spec);
    V2Test test(handle_, id_);
    try {
        test.ParseNsftConfig();
        ADD_FAILURE() << "parsed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 5011);
        EXPECT_NE(std::string(e.GetStatusText()).find("limits lost"), std::string::npos)
            << e.GetStatusText();
    }
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    quorsim::failures::Clear();
}

TEST_F(LteNsftV2ClassBenchTest, RouteTablesAndFlagsFollowThePhonesRows) {
    PutRoutes(kTxType1Rows + kTxRowSize, {11, 12}, 3);
    PutRoutes(kRxType1Rows + 2 * kRxRowSize, {30, 31, 32}, 40);
    PutRoutes(kFirstGroupRows, {20, 21});
    PutRoutes(kSecondGroupRows, {12, 20});
    UseCfg(Cfg(""));
    V2Test test(handle_, id_);
    test.ParseNsftConfig();
    const LteRouteFlags& flags = test.RouteFlags();
    EXPECT_EQ(flags[11], 1);
    EXPECT_EQ(flags[12], 1 | 2);
    EXPECT_EQ(flags[20], 2 | 4 | 8);
    EXPECT_EQ(flags[21], 4);
    size_t marked = 0;
    for (uint8_t flag : flags)
        marked += flag != 0;
    EXPECT_EQ(marked, 4u);

    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& tx = test.TxType1Routes()[2];  // band 3
    EXPECT_EQ(tx.band, 3);
    ASSERT_EQ(tx.routeCount, 2);
    EXPECT_EQ(tx.routes[0], 11);
    EXPECT_EQ(tx.routes[1], 12);
    const S_LTE_COMPENSATION_ROUTE_ENTRY_T& rx = test.RxType1Routes()[39];  // band 40
    EXPECT_EQ(rx.band, 40);
    ASSERT_EQ(rx.routeCount, 3);
    EXPECT_EQ(rx.routes[2], 32);
    EXPECT_EQ(test.RxType1Routes()[2].routeCount, 0);
}

// A row naming a band the phone does not list: the table cannot be read, and the run fails.
TEST_F(LteNsftV2ClassBenchTest, AnUnreadableRouteTableFails4005) {
    const std::pair<size_t, const char*> cases[] = {
        {kTxType1Rows + 4 * kTxRowSize, "Get Tx test path table failed"},
        {kRxType1Rows + 4 * kRxRowSize, "Get Rx test path table failed"},
    };
    UseCfg(Cfg(""));
    for (const auto& [row, text] : cases) {
        PutU16(row + 2, 7);
        V2Test test(handle_, id_);
        try {
            test.ParseNsftConfig();
            ADD_FAILURE() << "parsed with band 7 in a row";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 4005);
            EXPECT_NE(std::string(e.GetStatusText()).find(text), std::string::npos)
                << e.GetStatusText();
        }
        PutU16(row + 2, 1);
    }
}

TEST_F(LteNsftV2ClassBenchTest, RouteCountsByBandAndAnUnlistedBandFails3000) {
    UseCfg(Cfg(""));
    V2Test test(handle_, id_);
    test.SetDutTxType1RouteNum(3, 2);
    test.SetDutRxType1CaV2RouteNum(40, 4);
    EXPECT_EQ(test.GetDutTxType1RouteNum(3), 2);
    EXPECT_EQ(test.GetDutRxType1CaV2RouteNum(3), 0);
    EXPECT_EQ(test.GetDutRxType1CaV2RouteNum(40), 4);
    EXPECT_EQ(test.GetDutTxType1RouteNum(1), 0);
    const auto fails = [](auto call) {
        try {
            call();
            ADD_FAILURE() << "band 7 passed";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 3000);
            EXPECT_NE(std::string(e.GetStatusText()).find("bandIndex"), std::string::npos);
        }
    };
    fails([&] { test.GetDutTxType1RouteNum(7); });
    fails([&] { test.SetDutTxType1RouteNum(7, 1); });
    fails([&] { test.GetDutRxType1CaV2RouteNum(7); });
    fails([&] { test.SetDutRxType1CaV2RouteNum(7, 1); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
