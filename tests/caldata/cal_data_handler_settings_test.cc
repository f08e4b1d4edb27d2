// What the handler takes from the calibration's configuration: the bypassed carkits' flags of
// the Tx, multi-coupler, TAS Tx and Rx units (a TAS unit bypassing any carkit but the dummy one
// refused), and each Tx unit's power back-off from its route, in both of its TPC records, with
// the three ways the route list can fail it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cal_data_handler_test_support.h"

namespace QUORCalibrationLibrary {
namespace caldata_testing {
namespace {

using fhc_testing::CodeOf;

constexpr uint8_t kDummyCarkit = 254;

class HandlerSettingsTest : public CalDataHandlerTest {
  protected:
    // Unit 0's Tx route spanning every frequency of the golden file, with `backOff` dB of
    // wanted power offset, the middle frequency central.
    CTxCalibrationUnit* TxRouteWithBackOff(double backOff) {
        CTxCalibrationUnit* route = TxRoute(0, m_txCalIndex);
        route->MutableRouteKey().lowerFrequency = kFrequenciesKhz.front();
        route->MutableRouteKey().upperFrequency = kFrequenciesKhz.back();
        route->SetWantedPowerOffset(backOff);
        txSources.centralKhz = kFrequenciesKhz[kMid];
        return route;
    }
};

// Each unit kind against the bypass list: the flags it takes and the line it logs, or the
// refusal of a TAS unit on a carkit other than the dummy one.
TEST_F(HandlerSettingsTest, BypassedCarkitsMarkTheirUnits) {
    struct Case {
        const char* name;
        uint32_t type;
        std::vector<uint8_t> carkits;
        std::vector<uint8_t> bypassed;
        int code;  // 0: assigned
        bool tx, rxm, rxd;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"Tx",
         CAL_DATA_TX,
         {3},
         {3},
         0,
         true,
         false,
         false,
         "Bypass TX: cal calUnit7, txCarkit: 3"},
        {"Tx kept", CAL_DATA_TX, {3}, {4}, 0, false, false, false, nullptr},
        {"coupler",
         CAL_DATA_TX_MULTI_COUPLER,
         {3},
         {3},
         0,
         true,
         false,
         false,
         "Bypass TX: cal calUnit7, txCarkit: 3"},
        {"TAS dummy",
         CAL_DATA_TAS_TX,
         {kDummyCarkit},
         {kDummyCarkit},
         0,
         true,
         false,
         false,
         "Bypass TX: cal calUnit7, txCarkit: 254"},
        {"TAS refused",
         CAL_DATA_TAS_TX,
         {3},
         {3},
         3000,
         false,
         false,
         false,
         "Bypass carkit for TAS calibration is not supported yet"},
        {"Rx main",
         CAL_DATA_RX_TYPE1,
         {5, 6},
         {5},
         0,
         false,
         true,
         false,
         "Bypass RXM: cal calUnit7, rxmCarkit: 5"},
        {"Rx diversity",
         CAL_DATA_RX_TYPE1,
         {5, 6},
         {6},
         0,
         false,
         false,
         true,
         "Bypass RXD: cal calUnit7, rxdCarkit: 6"},
        {"LMHB both",
         CAL_DATA_RX_LMHB,
         {5, 6},
         {5, 6},
         0,
         false,
         true,
         true,
         "Bypass RXD: cal calUnit7, rxdCarkit: 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_routes.clear();
        CBasicCalibrationUnit* route = c.type == CAL_DATA_RX_TYPE1 || c.type == CAL_DATA_RX_LMHB
                                           ? static_cast<CBasicCalibrationUnit*>(RxRoute(0, 7, 5))
                                           : static_cast<CBasicCalibrationUnit*>(TxRoute(0, 7));
        route->MutableRouteKey().type = c.type;
        route->MutableRouteKey().carkits = c.carkits;
        txSources.bypassCarkits = c.bypassed;
        auto handler = MakeHandler(Routes());
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(CodeOf([&] { handler->ApplyDelegatorSettings(); }), c.code);
        if (c.code != 0) {
            EXPECT_STREQ(status.GetDetail(),
                         "QUORCalibrationLibrary::CCalBaseDataHandler::AssignBypassCarkit");
        }
        if (c.line != nullptr) {
            EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u);
        }
        const CBaseCalibrationDataUnit* unit = handler->Units()[0].get();
        if (const auto* tx = dynamic_cast<const CTxCalibrationDataUnit*>(unit)) {
            EXPECT_EQ(tx->m_bypassTxCarkit, c.tx);
        } else {
            const auto& rx = dynamic_cast<const CRxCalibrationDataUnit&>(*unit);
            EXPECT_EQ(rx.m_bypassRxmCal, c.rxm);
            EXPECT_EQ(rx.m_bypassRxdCal, c.rxd);
        }
    }
}

// The route's back-off reaches both TPC records of its unit after the file's values; a route
// list emptied, holding a null route or no route of the unit's bandwidth fails 3000 with its
// own line.
TEST_F(HandlerSettingsTest, TxUnitsTakeTheirRoutesPowerBackOff) {
    const std::string path = GoldenTxFile();
    TIniFile golden(path.c_str());
    CTxCalibrationUnit* route = TxRouteWithBackOff(1.25);
    auto handler = MakeHandler(Routes());
    ASSERT_EQ(CodeOf([&] { EXPECT_TRUE(handler->ReadInitialDataFromFile(&golden, kNvramTxBase)); }),
              0)
        << status.GetStatusText();
    const auto& unit = static_cast<const CTxCalibrationDataUnit&>(*handler->Units()[0]);
    EXPECT_FLOAT_EQ(unit.m_txCalTable[kTxSetInitial].m_wanted_power_offset, 1.25f);
    EXPECT_FLOAT_EQ(unit.m_txCalTable[kTxSetResult].m_wanted_power_offset, 1.25f);

    struct Case {
        const char* name;
        std::vector<CBasicCalibrationUnit*> routes;  // none: the unit's own, on another bandwidth
        const char* line;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "ReadInitialDataFromFile() Empty route list."},
        {"null", {nullptr}, "ReadInitialDataFromFile() route list pointer is NULL."},
        {"no match", Routes(), "ReadInitialDataFromFile() No matched Backoff Power param."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto failing = MakeHandler(Routes());
        if (c.routes.empty() || c.routes[0] == nullptr) {
            // A later route list replaces the routes but keeps the units already built.
            failing->InitialRouteList(c.routes);
        } else {
            route->m_bwIdx = static_cast<uint8_t>(m_bwIdx + 1);
        }
        ASSERT_EQ(failing->Units().size(), 1u);
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(CodeOf([&] { failing->ReadInitialDataFromFile(&golden, kNvramTxBase); }), 3000);
        EXPECT_STREQ(status.GetDetail(), "NULL pointer");
        EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u);
        route->m_bwIdx = m_bwIdx;
    }
}

// Only a route of the unit's own type gives its back-off: a route of type 10 listed before
// the Tx route makes no unit and carries no Tx data, so the Tx unit still takes its own
// route's back-off.
TEST_F(HandlerSettingsTest, ARouteOfAnotherTypeGivesNoBackOff) {
    const std::string path = GoldenTxFile();
    TIniFile golden(path.c_str());
    RxRoute(1, 0, 4)->MutableRouteKey().type = 10;
    TxRouteWithBackOff(1.25);
    auto handler = MakeHandler(Routes());
    ASSERT_EQ(handler->Units().size(), 1u);
    ASSERT_EQ(CodeOf([&] { EXPECT_TRUE(handler->ReadInitialDataFromFile(&golden, kNvramTxBase)); }),
              0)
        << status.GetStatusText();
    const auto& unit = static_cast<const CTxCalibrationDataUnit&>(*handler->Units()[0]);
    EXPECT_FLOAT_EQ(unit.m_txCalTable[kTxSetInitial].m_wanted_power_offset, 1.25f);
    EXPECT_FLOAT_EQ(unit.m_txCalTable[kTxSetResult].m_wanted_power_offset, 1.25f);
}

}  // namespace
}  // namespace caldata_testing
}  // namespace QUORCalibrationLibrary
