#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "../../target/mmrf_test_phone.h"
#include "items/base/mmrf_afc_interface.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

// An AFC item's interface on its own.
class CAfcProbe : public IMmrfAfcInterface {
  public:
    explicit CAfcProbe(IItemHandle* handle)
        : IMmrfCalibrationInterface(handle, 0), IMmrfAfcInterface(handle) {}
};

class MmrfAfcInterfaceTest : public mmrf_testing::MmrfPhoneTest {};

TEST_F(MmrfAfcInterfaceTest, SharingBitsAreReadOneByOne) {
    Phone().mmrf.items[kMmrfItemRatmapCalResultShareAfc] = 0x20;  // LTE without the valid bit
    const IMmrfAfcInterface lteOnly(Handle());
    EXPECT_FALSE(lteOnly.IsAfcCapabilityValid());
    EXPECT_TRUE(lteOnly.IsLteAfcShared());
    EXPECT_FALSE(lteOnly.IsAfcCapabilityValid() && lteOnly.IsLteAfcShared());

    Phone().mmrf.items[kMmrfItemRatmapCalResultShareAfc] = 0x1 | 0x4 | 0x10 | 0x40 | 0x80;
    const IMmrfAfcInterface shared(Handle());
    EXPECT_TRUE(shared.IsAfcCapabilityValid());
    EXPECT_TRUE(shared.IsGsmAfcShared());
    EXPECT_FALSE(shared.IsWcdmaAfcShared());
    EXPECT_TRUE(shared.IsTdscdmaAfcShared());
    EXPECT_FALSE(shared.IsLteAfcShared());  // bit 6 is not LTE's
    EXPECT_TRUE(shared.IsC2kAfcShared());

    Phone().mmrf.items[kMmrfItemSupportMmrfAfcNvram] = Capable(3);
    Phone().mmrf.items[kMmrfItemSupport32kLess] = Capable(6);
    const IMmrfAfcInterface features(Handle());
    EXPECT_TRUE(features.IsMmrfAfcNvramSupported());
    EXPECT_TRUE(features.Is32kLessSupported());
    EXPECT_EQ(features.Get32kLessValue(), 6u);
}

TEST_F(MmrfAfcInterfaceTest, AfcControlKeysHaveDefaultsAndRoundTrip) {
    const std::string path = folder_.File("calibration.ini");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("[Other]\nKey=1\n", file);
    std::fclose(file);
    TIniFile ini(path.c_str());
    ASSERT_EQ(ini.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_FALSE(IMmrfAfcInterface::HasAfcControlSection(ini));
    uint16_t initial = 0;
    double slope = 0.0;
    IMmrfAfcInterface::ReadAfcInitValueAndSlope(ini, &initial, &slope);
    EXPECT_EQ(initial, 4096);
    EXPECT_NEAR(slope, 3.1415926, 1e-6);
    uint32_t capId = 0;
    EXPECT_EQ(IMmrfAfcInterface::ReadCapId(ini, &capId), 128u);
    EXPECT_EQ(capId, 128u);

    EXPECT_TRUE(IMmrfAfcInterface::WriteAfcInitValueAndSlope(ini, 3900, -2.5));
    EXPECT_TRUE(IMmrfAfcInterface::WriteCapId(ini, 77));
    EXPECT_TRUE(IMmrfAfcInterface::HasAfcControlSection(ini));
    IMmrfAfcInterface::ReadAfcInitValueAndSlope(ini, &initial, &slope);
    EXPECT_EQ(initial, 3900);
    EXPECT_DOUBLE_EQ(slope, -2.5);
    EXPECT_EQ(IMmrfAfcInterface::ReadCapId(ini, &capId), 77u);
}

class MmrfAfcSettingTest : public MmrfAfcInterfaceTest {
  protected:
    using Setting = std::array<uint32_t, 5>;
    // A phone of AFC setting version 3, which keeps all five values.
    void SetUp() override {
        MmrfAfcInterfaceTest::SetUp();
        Phone().mmrf.items[kMmrfItemSupportMmrfAfcNvram] = Capable(3);
        quorsim::capability::DescribeAfcSetting(Id(), 3, {4100, 2900, 33, 44, 55});
    }
    Setting PhoneSetting() const { return quorsim::capability::Profile(Id()).afcSetting; }
};

TEST_F(MmrfAfcSettingTest, GettersReadThePhoneOnceThroughTheHandlesCache) {
    CAfcProbe afc(Handle());
    uint16_t dac = 0;
    uint32_t slope = 0;
    afc.GetTargetAfcDacAndSlope(&dac, &slope);
    EXPECT_EQ(dac, 4100);
    EXPECT_EQ(slope, 2900u);
    uint32_t value = 0;
    afc.GetTargetAfcValue3(&value);
    EXPECT_EQ(value, 33u);
    afc.GetTargetAfcValue4(&value);
    EXPECT_EQ(value, 44u);
    uint16_t value5 = 0;
    afc.GetTargetAfcValue5(&value5);
    EXPECT_EQ(value5, 55);
    EXPECT_EQ(Sent("QUOR_MMRf_GetAfcSettingV3_r"), 1u);
}

TEST_F(MmrfAfcSettingTest, PartialSettersWriteAllFiveKeepingTheOthers) {
    CAfcProbe afc(Handle());
    afc.SetTargetAfcDacAndSlope(4000, 3000);
    EXPECT_EQ(PhoneSetting(), (Setting{4000, 3000, 33, 44, 55}));
    afc.SetTargetAfcValue3(7);
    EXPECT_EQ(PhoneSetting(), (Setting{4000, 3000, 7, 44, 55}));
    afc.SetTargetAfcValue4(8);
    EXPECT_EQ(PhoneSetting(), (Setting{4000, 3000, 7, 8, 55}));
    afc.SetTargetAfcSetting(1, 2, 3, 4, 5);
    EXPECT_EQ(PhoneSetting(), (Setting{1, 2, 3, 4, 5}));
    EXPECT_EQ(Sent("QUOR_MMRf_SetAfcSettingV3_r"), 4u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetAfcSettingV3_r"), 1u);
}

TEST_F(MmrfAfcSettingTest, FailedWriteThrows4001AndLeavesThePhoneAsItWas) {
    CAfcProbe afc(Handle());
    quorsim::failures::Inject({"QUOR_MMRf_SetAfcSettingV3_r", 1, 1, Id(), 3, "nvram locked"});
    try {
        afc.SetTargetAfcValue3(7);
        ADD_FAILURE() << "no exception";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
    }
    EXPECT_EQ(PhoneSetting(), (Setting{4100, 2900, 33, 44, 55}));
    uint32_t value = 0;
    afc.GetTargetAfcValue3(&value);
    EXPECT_EQ(value, 33u);
}

TEST(MmrfAfcFit, InverseOfA4x4Matrix) {
    const double m[16] = {4, 7, 2, 3, 0, 5, 0, 1, 1, 0, 3, 0, 2, 1, 0, 6};
    double inverse[16] = {};
    ASSERT_TRUE(InvertMatrix4x4(m, inverse));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double product = 0.0;
            for (int k = 0; k < 4; ++k) {
                product += m[i * 4 + k] * inverse[k * 4 + j];
            }
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
    }
    // Two equal rows: singular, the output keeps what it held.
    const double singular[16] = {1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 1, 5, 0, 2, 1};
    double untouched[16];
    std::fill(std::begin(untouched), std::end(untouched), 9.0);
    EXPECT_FALSE(InvertMatrix4x4(singular, untouched));
    EXPECT_EQ(untouched[0], 9.0);
    EXPECT_EQ(untouched[15], 9.0);
}

TEST(MmrfAfcFit, ProductAccumulatesAndTheCubicUsesTheFirstColumn) {
    const std::vector<std::vector<double>> a = {{1, 2}, {3, 4}};
    const std::vector<std::vector<double>> b = {{5}, {6}};
    std::vector<std::vector<double>> c = {{1}, {1}};
    ASSERT_TRUE(MatrixMultiplyAccumulate(a, b, &c, 2, 1, 2));
    EXPECT_EQ(c, (std::vector<std::vector<double>>{{18}, {40}}));
    // Dimensions beyond the lists: nothing is touched.
    EXPECT_FALSE(MatrixMultiplyAccumulate(a, b, &c, 3, 1, 2));
    EXPECT_FALSE(MatrixMultiplyAccumulate(a, b, &c, 2, 2, 2));
    EXPECT_EQ(c, (std::vector<std::vector<double>>{{18}, {40}}));

    EXPECT_DOUBLE_EQ(EvaluateCubicPolynomial({{1}, {0}, {0}, {0}}, 2.0), 8.0);
    EXPECT_DOUBLE_EQ(EvaluateCubicPolynomial({{1, 9}, {-2}, {3}, {-4}}, 2.0), 8 - 8 + 6 - 4);
    EXPECT_TRUE(std::isnan(EvaluateCubicPolynomial({{1}, {0}, {0}}, 2.0)));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
