#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "../../target/mmrf_test_phone.h"
#include "items/base/mmrf_afc_interface.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

// The occupied handle, with an AFC setting cache of the test's own in front of it: reads
// count, writes are kept.
class AfcSettingHandle final : public IItemHandle {
  public:
    explicit AfcSettingHandle(QUORCalibrationLibrary_HANDLE* inner) : m_inner(inner) {}

    std::array<uint32_t, 5> cache{};  // values 1 to 5
    std::vector<std::array<uint32_t, 5>> writes;
    unsigned int reads = 0;

    void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                           uint16_t* value5) override {
        ++reads;
        *value1 = static_cast<uint16_t>(cache[0]);
        *value2 = cache[1];
        *value3 = cache[2];
        *value4 = cache[3];
        *value5 = static_cast<uint16_t>(cache[4]);
    }
    void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2, const uint32_t* value3,
                           const uint32_t* value4, const uint16_t* value5) override {
        cache = {*value1, *value2, *value3, *value4, *value5};
        writes.push_back(cache);
    }

    uint32_t GetHandleId() const override { return m_inner->GetHandleId(); }
    TIniFile* GetCfg() const override { return m_inner->GetCfg(); }
    TIniFile* GetIni() const override { return m_inner->GetIni(); }
    TIniFile* GetCalibrationResult() const override { return m_inner->GetCalibrationResult(); }
    TIniFile* GetGolden() const override { return m_inner->GetGolden(); }
    const StartConfigImage& GetStartConfig() const override { return m_inner->GetStartConfig(); }
    void CheckIfUserTerminate() override { m_inner->CheckIfUserTerminate(); }
    void ReportStatusCode(E_QUORCalibrationLibrary_STATUS_CODE code) override {
        m_inner->ReportStatusCode(code);
    }
    void ReportErrorStatus(const CQuorStatus& status) override {
        m_inner->ReportErrorStatus(status);
    }
    void AddReportLine(const std::string& section, const std::string& line) override {
        m_inner->AddReportLine(section, line);
    }
    void AddErrorReport(E_QUORCalibrationLibrary_STATUS_CODE code) override {
        m_inner->AddErrorReport(code);
    }
    void AddErrorStatusReport(const CQuorStatus& status) override {
        m_inner->AddErrorStatusReport(status);
    }
    IReportOwner* GetReportOwner() override { return m_inner->GetReportOwner(); }
    ConnectivityOutcome& GetConnectivityOutcome() override {
        return m_inner->GetConnectivityOutcome();
    }
    float GetTemperatureValue(uint8_t index) override {
        return m_inner->GetTemperatureValue(index);
    }
    void SetTemperatureValue(uint8_t index, float value) override {
        m_inner->SetTemperatureValue(index, value);
    }
    float GetFrequencyValue(uint8_t index) override { return m_inner->GetFrequencyValue(index); }
    void SetFrequencyValue(uint8_t index, float value) override {
        m_inner->SetFrequencyValue(index, value);
    }
    uint8_t GetModemGenerationByCapability() override {
        return m_inner->GetModemGenerationByCapability();
    }
    uint8_t GetModemGenerationByLteCapability() override {
        return m_inner->GetModemGenerationByLteCapability();
    }
    uint8_t GetModemGenerationByNrCapability() override {
        return m_inner->GetModemGenerationByNrCapability();
    }
    bool IsRatSupported(E_RAT_INDEX_T rat) override { return m_inner->IsRatSupported(rat); }
    S_MMRF_UE_CAPABILITY* GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) override {
        return m_inner->GetMmrfUeCapability(capability);
    }
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override {
        return m_inner->GetLteUeCapability();
    }
    S_NR_UE_CAPABILITY_RECORD* GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) override {
        return m_inner->GetNrUeCapability(record);
    }
    S_GGE_UE_CAPABILITY* GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) override {
        return m_inner->GetGgeUeCapability(capability);
    }
    S_WCDMA_UE_CAPABILITY* GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) override {
        return m_inner->GetWcdmaUeCapability(capability);
    }
    CarkitMapRecord* GetCarkitMapInfo(CarkitMapRecord* record) override {
        return m_inner->GetCarkitMapInfo(record);
    }
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t rat,
                                             const std::vector<uint16_t>* bands) override {
        return m_inner->GetTasVerifyList(rat, bands);
    }
    TargetHelperStore& GetTargetHelpers() override { return m_inner->GetTargetHelpers(); }
    bool CheckInstrumentStateForItem(InstrumentLockScope itemLock) override {
        return m_inner->CheckInstrumentStateForItem(itemLock);
    }

  private:
    void AppendItemReportLine(bool summary, const char* section, const char* fmt,
                              va_list args) override {
        char text[1024];
        std::vsnprintf(text, sizeof text, fmt, args);
        if (summary) {
            m_inner->SummaryLine("%s", text);
        } else {
            m_inner->ReportLine(section, "%s", text);
        }
    }

    QUORCalibrationLibrary_HANDLE* m_inner;
};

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

TEST_F(MmrfAfcInterfaceTest, PartialSettersKeepTheOtherCachedValues) {
    AfcSettingHandle handle(handle_);
    handle.cache = {4100, 2900, 33, 44, 55};
    CAfcProbe afc(&handle);
    uint16_t dac = 0;
    uint32_t slope = 0;
    afc.GetTargetAfcDacAndSlope(&dac, &slope);
    EXPECT_EQ(dac, 4100);
    EXPECT_EQ(slope, 2900u);
    uint32_t value = 0;
    afc.GetTargetAfcValue4(&value);
    EXPECT_EQ(value, 44u);
    uint16_t value5 = 0;
    afc.GetTargetAfcValue5(&value5);
    EXPECT_EQ(value5, 55);

    afc.SetTargetAfcDacAndSlope(4000, 3000);
    afc.SetTargetAfcValue3(7);
    afc.SetTargetAfcValue4(8);
    afc.SetTargetAfcSetting(1, 2, 3, 4, 5);
    using Setting = std::array<uint32_t, 5>;
    EXPECT_EQ(handle.writes, (std::vector<Setting>{{4000, 3000, 33, 44, 55},
                                                   {4000, 3000, 7, 44, 55},
                                                   {4000, 3000, 7, 8, 55},
                                                   {1, 2, 3, 4, 5}}));
}

TEST_F(MmrfAfcInterfaceTest, HandleWithoutAnAfcCacheRefusesTheSetting) {
    CAfcProbe afc(Handle());
    uint16_t dac = 0;
    uint32_t slope = 0;
    try {
        afc.GetTargetAfcDacAndSlope(&dac, &slope);
        ADD_FAILURE() << "no exception";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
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
