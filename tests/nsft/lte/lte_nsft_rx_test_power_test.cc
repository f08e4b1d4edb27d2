#include <gtest/gtest.h>

#include <string>

#include "nsft/lte/lte_nsft_rx_test_power.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kNoLog = 99;  // a handle id that logs nowhere

LteNsftTestCase PowerLists() {
    LteNsftTestCase c;
    LteNsftRxStepCommand& s = c.rx.step;
    s.rssiBothPower = {-50, -51};
    s.rssiRxmPower = {-60, -61, -62, -63, -64, -65};
    s.rssiRxdPower = {-70};
    s.berBothPower = {-80};
    s.berRxmPower = {-90, -91};
    s.berRxdPower = {-100, -101};
    s.bothBothPower = {-40};
    s.bothRxmPower = {-30};
    s.bothRxdPower = {-20, -21};
    c.rx.sensitivity = {-95, -96, -110, -111, -99.5};
    return c;
}

TEST(LteNsftRxTestPower, TypeAndPathsPickTheList) {
    struct Case {
        uint32_t type, step, kind;
        float expected;
    };
    const Case cases[] = {
        {kLteRxRssi, 1, 3, -51},       {kLteRxRssi, 2, 1, -62},
        {kLteRxRssi, 0, 2, -70},       {kLteRxRssi, 0, 7, -50},
        {kLteRxRssi, 3, 0, -63},       {kLteRxBer, 0, 3, -80},
        {kLteRxBer, 1, 1, -91},        {kLteRxBer, 1, 2, -101},
        {kLteRxBerAndRssi, 0, 3, -40}, {kLteRxBerAndRssi, 0, 1, -30},
        {kLteRxBerAndRssi, 1, 2, -21}, {kLteRxSnrSensitivity, 7, 3, -99.5f},
    };
    const LteNsftTestCase c = PowerLists();
    for (const LteNsftRxPowerForm* form : {&kLteRxPowerListMode, &kLteRxPowerTraditional}) {
        for (const Case& k : cases) {
            CQuorErrorStatus status;
            EXPECT_FLOAT_EQ(GetRxTestPower(kNoLog, c, {k.type, k.step, 0, k.kind}, *form, status),
                            k.expected)
                << form->typeName << " type " << k.type << " step " << k.step;
        }
    }
}

TEST(LteNsftRxTestPower, UnknownTypeOrStepOutsideTheListThrows3000) {
    struct Case {
        const LteNsftRxPowerForm* form;
        LteNsftRxStepKey key;
        const char* detail;
    };
    const Case cases[] = {
        {&kLteRxPowerListMode, {4, 0, 0, 3}, "Invalid ENUM:LteRxTestKpiType"},
        {&kLteRxPowerTraditional, {4, 0, 0, 3}, "Invalid ENUM:E_LTE_RX_KPI_V7"},
        {&kLteRxPowerTraditional, {kLteRxRssi, 1, 0, 2}, "Index out of range:powerStep"},
        // The list-mode tables hold one segment's five steps.
        {&kLteRxPowerListMode, {kLteRxRssi, 5, 0, 1}, "Index out of range:powerStep"},
    };
    const LteNsftTestCase c = PowerLists();
    for (const Case& k : cases) {
        CQuorErrorStatus status;
        try {
            GetRxTestPower(kNoLog, c, k.key, *k.form, status);
            ADD_FAILURE() << k.detail << " not thrown";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 3000);
            EXPECT_NE(std::string(e.GetStatusText()).find(k.detail), std::string::npos)
                << e.GetStatusText();
            EXPECT_EQ(status.GetCode(), 3000);
        }
    }
    CQuorErrorStatus status;
    EXPECT_FLOAT_EQ(
        GetRxTestPower(kNoLog, c, {kLteRxRssi, 5, 0, 1}, kLteRxPowerTraditional, status), -65);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
