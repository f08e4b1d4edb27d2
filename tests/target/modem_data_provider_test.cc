/*
 * Drives a real ModemDataProvider over simulated phones and checks its attribute getters. Callers
 * pass a map from attribute number to output address, and the getter writes through those
 * addresses. The map's value type picks the 16-bit or 32-bit overload, while the last argument
 * picks Tx (false) or Rx (true). The phone is put in place under Id() before a provider is built
 * on that id.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "dynamic_test_support.h"
#include "quorsim/dynamic.h"
#include "target/modem_data_provider.h"

namespace QUORCalibrationLibrary {
namespace {

class ModemDataProviderRouteAgentTest : public target_testing::DynamicPhoneTest {
  protected:
    CQuorErrorStatus status_;
};

// The provider's two getters answer from the RAT's route agent: attribute 0 is a path's band,
// attribute 1 its verify index; a path the phone lacks answers false and writes nothing.
TEST_F(ModemDataProviderRouteAgentTest, TestPathAttributesComeFromTheRouteAgent) {
    const struct {
        const char* name;
        std::function<void(int)> phone;
        uint16_t txPath;
        uint16_t txBand;
        uint16_t rxPath;
        uint32_t rxBand;
    } cases[] = {
        {"Dorn", &quorsim::dynamic::UseDornPhone, 2, 3, 5, 1},
        {"Elva", &quorsim::dynamic::UseElvaPhone, 11, 3, 21, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once for this test, so the row tears down first; the pairs
        // stay balanced and no row inherits the previous phone.
        TearDown();
        SetUp();
        c.phone(Id());
        ModemDataProvider lte(static_cast<uint32_t>(Id()), &status_, nullptr, nullptr, 6, nullptr,
                              &Handle());

        uint16_t txBand = 0;
        uint16_t txVerify = 0;
        std::map<uint32_t, uint16_t*> tx = {{0, &txBand}, {1, &txVerify}};
        EXPECT_TRUE(lte.GetTestPathAttribute(c.txPath, tx, false));
        EXPECT_EQ(txBand, c.txBand);
        // The verify index equals the path number asked for: Dorn's Tx path 2 gives band 3 and
        // index 2.
        EXPECT_EQ(txVerify, c.txPath);

        uint32_t rxBand = 0;
        uint32_t rxVerify = 0;
        std::map<uint32_t, uint32_t*> rx = {{0, &rxBand}, {1, &rxVerify}};
        EXPECT_TRUE(lte.GetTestPathAttribute(c.rxPath, rx, true));
        EXPECT_EQ(rxBand, c.rxBand);
        EXPECT_EQ(rxVerify, c.rxPath);

        uint16_t untouched = 77;
        std::map<uint32_t, uint16_t*> missing = {{0, &untouched}};
        EXPECT_FALSE(lte.GetTestPathAttribute(99, missing, false)) << "no such Tx path";
        EXPECT_FALSE(lte.GetTestPathAttribute(c.txPath, missing, true)) << "a Tx path as Rx";
        EXPECT_EQ(untouched, 77);

        uint32_t beyond = 5;
        // 0x80000000 is 2147483648, one above the largest signed 32-bit value. The Rx path is
        // valid here, so the refusal comes from the attribute number.
        std::map<uint32_t, uint32_t*> huge = {{0x80000000u, &beyond}};
        EXPECT_FALSE(lte.GetTestPathAttribute(c.rxPath, huge, true))
            << "an attribute number no key can name";
        EXPECT_EQ(beyond, 5u);
    }
}

TEST_F(ModemDataProviderRouteAgentTest, OnlyLteAndNrProvidersHaveARouteAgent) {
    quorsim::dynamic::UseElvaPhone(Id());
    uint16_t band = 0;
    std::map<uint32_t, uint16_t*> request = {{0, &band}};
    // RAT 5 against RAT 6 below, with the same phone, path and map.
    ModemDataProvider other(static_cast<uint32_t>(Id()), &status_, nullptr, nullptr, 5, nullptr,
                            &Handle());
    EXPECT_FALSE(other.GetTestPathAttribute(11, request, false));
    EXPECT_EQ(band, 0);
    ModemDataProvider lte(static_cast<uint32_t>(Id()), &status_, nullptr, nullptr, 6, nullptr,
                          &Handle());
    EXPECT_TRUE(lte.GetTestPathAttribute(11, request, false));
    EXPECT_EQ(band, 3);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
