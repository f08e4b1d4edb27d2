// The WCDMA DCXO (crystal CAP ID) item on the simulated bench: the CAP ID it finds against the
// pulling curve of the phone's truth record (CAP ID 0 included), the AFC that follows at that
// CAP ID, where it stores the CAP ID (the record's other bytes kept), the RATs it shares it
// with, and the failures of the search, the checks and every call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/base/crystal_sharing.h"
#include "items/wcdma/wcdma_dcxo_afc_class.h"
#include "items/wcdma/wcdma_rx_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;

constexpr uint32_t kMultiRatAfcBitmap = 2;
constexpr uint32_t kDcxoCapability = 1u << 5;
constexpr int kSearchDac = 4500;  // CRYSTAL_AFC_CAL_DAC's default
constexpr double kSlopeAt900 = 7.0;
constexpr double kDownlinkMHz = 2140.0;  // UARFCN 10700
constexpr const char kOwnLid[] = "NVRAM_EF_UL1_AFCCAP_LID";
constexpr const char kTdscdmaLid[] = "NVRAM_EF_ZEB_TL1_CAP_DATA_LID";

// The crystal's error in ppb at an AFC DAC and CAP ID, as the control header writes it (no
// cubic, no temperature terms).
double ErrorPpb(const quorsim::CrystalTruth& crystal, int dac, int capId) {
    return crystal.offsetPpb + crystal.ppbPerDacStep * (dac - crystal.centreDac) +
           crystal.ppbPerCapIdStep * (capId - crystal.nominalCapId);
}

// The CAP ID of the smallest error at the search DAC among those the crystal takes.
int BestCapId(const quorsim::CrystalTruth& crystal) {
    int best = 0;
    for (int c = 1; c <= crystal.maxCapId; ++c) {
        if (std::fabs(ErrorPpb(crystal, kSearchDac, c)) <
            std::fabs(ErrorPpb(crystal, kSearchDac, best))) {
            best = c;
        }
    }
    return best;
}

// The AFC DAC of zero error with the crystal loaded at a CAP ID.
double ZeroDac(const quorsim::CrystalTruth& crystal, int capId) {
    return crystal.centreDac -
           (crystal.offsetPpb + crystal.ppbPerCapIdStep * (capId - crystal.nominalCapId)) /
               crystal.ppbPerDacStep;
}

class WcdmaDcxoAfcClassTest : public wcdma_rx_testing::WcdmaRxItemTest {
  protected:
    void SetUp() override {
        WcdmaRxItemTest::SetUp();
        UseBitmap(0x1);
        UseCrystalZeroAt(137.3);
        UseCfg(std::string(kBand1Cfg) + "[WCDMA AFC table]\r\nWCDMA_AFC_MEASURE_COUNT = 2\r\n");
        UseIni(
            "[WCDMA AFC control]\r\nInitial value=4400\r\nSlope=6.5\r\n"
            "[WCDMA Crystal AFC control]\r\ncap_id=150\r\n"
            "[Crystal AFC control]\r\ncap_id=120\r\n"
            "[TDSCDMA AFC control]\r\nCAP ID=99\r\n");
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kTdscdmaLid] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
        // The AFC result's pushes, counted: this item's own are the CAP ID's.
        for (E_RAT_INDEX_T rat : {RAT_INDEX_GSM, RAT_INDEX_TDSCDMA, RAT_INDEX_LTE, RAT_INDEX_C2K}) {
            m_writers.push_back(std::make_unique<ScopedAfcResultWriter>(
                rat, [this](IItemHandle*, uint32_t, uint16_t, double) { ++m_afcShares; }));
        }
    }
    void TearDown() override {
        m_writers.clear();
        WcdmaRxItemTest::TearDown();
    }
    // The phone's WCDMA AFC bitmap (bit 0: own record, and the RATs' share bits) and whether
    // its modem has a DCXO.
    void UseBitmap(uint32_t bitmap, bool dcxo = true) {
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.calibrationItems[kMultiRatAfcBitmap] = bitmap;
        if (dcxo) {
            phone.capability |= kDcxoCapability;
        }
        UsePhone(phone);
    }
    // A straight crystal, 7 Hz per DAC step at 900 MHz and -150 ppb per CAP ID step, whose
    // error at the search DAC is zero at `capId` (between CAP IDs).
    void UseCrystalZeroAt(double capId) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::CrystalTruth& crystal = truth.crystal;
        crystal.maxCapId = 255;
        crystal.nominalCapId = 128;
        crystal.defaultCapId = 128;
        crystal.ppbPerCapIdStep = -150.0;
        crystal.ppbPerCapIdStep3 = 0.0;
        crystal.ppbPerDacStep = kSlopeAt900 / 0.9;
        crystal.cubicPpb = 0.0;
        crystal.tempC1PpbPerC = crystal.tempC2PpbPerC2 = crystal.tempC3PpbPerC3 = 0.0;
        truth.faults.crystalOutOfRange = false;
        crystal.offsetPpb = -crystal.ppbPerDacStep * (kSearchDac - crystal.centreDac) -
                            crystal.ppbPerCapIdStep * (capId - crystal.nominalCapId);
        quorsim::truth::Set(Id(), truth);
    }
    quorsim::CrystalTruth Crystal() const { return quorsim::truth::Of(Id()).crystal; }
    int64_t RecordField(const char* lid, size_t offset, size_t size) {
        const auto bytes = quorsim::phone::NvramRecord(Id(), lid);
        if (!bytes || bytes->size() < offset + size) {
            return -1;
        }
        int64_t value = 0;
        std::memcpy(&value, bytes->data() + offset, size);
        return value;
    }
    uint32_t LastCode() const { return g_statuses.empty() ? 0 : g_statuses.back().code; }
    std::string LastDetail() const { return g_statuses.empty() ? "" : g_statuses.back().detail; }
    TIniFile& Result() { return *handle_->GetCalibrationResult(); }

    std::vector<std::unique_ptr<ScopedAfcResultWriter>> m_writers;
    int m_afcShares = 0;
};

TEST_F(WcdmaDcxoAfcClassTest, FindsTheBestCapIdOfTheCrystalAndRunsTheAfcThere) {
    struct Case {
        const char* name;
        wcdma_rx_testing::Link link;
        double noiseHz;
        double zeroCapId;
        const char* initialCapId;
    };
    const Case cases[] = {
        {"short cable", {2.0, 2.0}, 0.0, 137.3, "150"},
        {"lossy compensated cable", {12.0, 12.0}, 0.0, 137.3, "150"},
        {"noise on", {2.0, 2.0}, 3.0, 137.3, "150"},
        {"best at CAP ID 0", {2.0, 2.0}, 0.0, -1.4, "50"},
        {"best at CAP ID 0, noise on, lossy cable", {12.0, 12.0}, 3.0, -1.4, "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLink(c.link);
        quorsim::NoiseSigma sigma;
        sigma.frequencyHz = c.noiseHz;
        quorsim::rf::SetNoise(sigma);
        UseCrystalZeroAt(c.zeroCapId);
        UseIni(std::string("[WCDMA AFC control]\r\nInitial value=4400\r\nSlope=6.5\r\n"
                           "[WCDMA Crystal AFC control]\r\ncap_id=") +
               c.initialCapId + "\r\n");
        const int expected = BestCapId(Crystal());
        g_statuses.clear();
        CWcdmaDcxoAfcClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
        EXPECT_EQ(item.GetCapId(), expected);
        EXPECT_TRUE(item.IsCapIdCalibrated());
        EXPECT_EQ(quorsim::phone::CapId(Id()), expected) << "the CAP ID in force";
        EXPECT_EQ(RecordField(kOwnLid, 0, 4), expected);
        EXPECT_EQ(Result().ReadInteger("WCDMA Crystal AFC control", "cap_id", -1), expected);
        // The AFC ran with the crystal loaded at the new CAP ID.
        EXPECT_NEAR(item.GetInitialAfcDac(), ZeroDac(Crystal(), expected), 2.0);
        EXPECT_NEAR(RecordField("NVRAM_EF_UL1_AFCDAC_LID", 0, 2), ZeroDac(Crystal(), expected),
                    2.0);
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
    // The search held the configured DAC at the downlink's level.
    const std::vector<std::string> requests = FieldsOf("QUOR_3Grf_AFC_Ex_r");
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests[0].find("uarfcn=10700 afcDac=4500 level=140"), std::string::npos)
        << requests[0];
}

TEST_F(WcdmaDcxoAfcClassTest, TheCapIdRecordKeepsThePhonesOtherBytes) {
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kOwnLid, 1, std::vector<uint8_t>(8, 0x5A)));
    CWcdmaDcxoAfcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    EXPECT_EQ(RecordField(kOwnLid, 0, 4), BestCapId(Crystal()));
    EXPECT_EQ(RecordField(kOwnLid, 4, 4), 0x5A5A5A5A);
    // Without its own record the phone holds the CAP ID in the GSM record it shares.
    UseBitmap(0x0);
    const char* const shared = "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID";
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), shared, 1, std::vector<uint8_t>(8, 0xA5)));
    CWcdmaDcxoAfcClass sharedItem(handle_, id_, true);
    ASSERT_EQ(sharedItem.RunCalibration(), 0u) << LastDetail();
    EXPECT_EQ(RecordField(shared, 0, 4), BestCapId(Crystal()));
    EXPECT_EQ(RecordField(shared, 4, 4), 0xA5A5A5A5);
    EXPECT_EQ(Result().ReadInteger("Crystal AFC control", "cap_id", -1), BestCapId(Crystal()));
}

TEST_F(WcdmaDcxoAfcClassTest, SharesTheCalibratedCapIdWithTheRatsTheShareBitsName) {
    // GSM (bit 2) and TD-SCDMA (bit 4) share the crystal; LTE and C2K do not.
    UseBitmap(0x1 | 1u << 2 | 1u << 4);
    ASSERT_TRUE(
        quorsim::phone::SetNvramRecord(Id(), kTdscdmaLid, 1, std::vector<uint8_t>(8, 0x33)));
    CWcdmaDcxoAfcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    const int expected = BestCapId(Crystal());
    EXPECT_EQ(Result().ReadInteger("Crystal AFC control", "cap_id", -1), expected) << "GSM";
    EXPECT_EQ(RecordField("NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", 0, 4), expected);
    EXPECT_EQ(Result().ReadInteger("TDSCDMA AFC control", "CAP ID", -1), expected);
    EXPECT_EQ(RecordField(kTdscdmaLid, 0, 4), expected);
    EXPECT_EQ(RecordField(kTdscdmaLid, 4, 4), 0x33333333);
    EXPECT_EQ(Result().ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1), -1);
    EXPECT_EQ(m_afcShares, 2) << "the AFC result goes to the same two RATs";
}

TEST_F(WcdmaDcxoAfcClassTest, WithoutADcxoTheInitialCapIdStaysAndIsNotShared) {
    UseBitmap(0x1 | 1u << 2 | 1u << 4, false);
    CWcdmaDcxoAfcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    EXPECT_FALSE(item.IsCapIdCalibrated());
    EXPECT_EQ(item.GetCapId(), 150) << "the initial value";
    EXPECT_EQ(Sent("QUOR_3Grf_AFC_Ex_r"), 0u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetMaxCapId_r"), 0u);
    EXPECT_EQ(RecordField(kOwnLid, 0, 4), 150);
    // Not pushed over the other RATs' own CAP IDs; the AFC result still is.
    EXPECT_EQ(Result().ReadInteger("TDSCDMA AFC control", "CAP ID", -1), -1);
    EXPECT_EQ(Result().ReadInteger("Crystal AFC control", "cap_id", -1), -1);
    EXPECT_EQ(m_afcShares, 2);
}

// A CAP ID record the phone answers but does not store fails 4001 naming the confirm's status.
TEST_F(WcdmaDcxoAfcClassTest, ACapIdRecordThePhoneDoesNotStoreFailsWithTheConfirmsStatus) {
    UseBitmap(0x1 | 1u << 2 | 1u << 4, false);
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kOwnLid, 1, std::vector<uint8_t>(8, 0)));
    CWcdmaDcxoAfcClass item(handle_, id_, true);
    item.WriteNvram();
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.nvramRecords[kOwnLid] = {12, 1};
    quorsim::phone::SetProfile(Id(), profile);
    EXPECT_THROW(item.WriteNvram(), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(),
                 "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() failed, nv_write_cnf.status != 0");
}

TEST_F(WcdmaDcxoAfcClassTest, TheSearchAndTheChecksEndTheItemWithTheirOwnErrors) {
    struct Case {
        const char* name;
        const char* cfg;
        std::function<void(quorsim::PhoneTruth&)> bench;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"a crystal beyond the lock range", "",
         [](quorsim::PhoneTruth& t) { t.faults.crystalOutOfRange = true; }, 3000,
         "NULL pointer:result"},
        {"a largest CAP ID no crystal has", "",
         [](quorsim::PhoneTruth& t) { t.crystal.maxCapId = 5000; }, 4005,
         "Max CAP ID out of range"},
        {"the best CAP ID above its limit", "MAX_CAL_CAP_ID = 130\r\n", nullptr, 4000, "Cap Id"},
        {"the best CAP ID below its limit", "MIN_CAL_CAP_ID = 140\r\n", nullptr, 4000, "Cap Id"},
        // Limits the wrong way round are no refusal: no CAP ID passes them.
        {"a limit below the other", "MAX_CAL_CAP_ID = 10\r\nMIN_CAL_CAP_ID = 20\r\n", nullptr, 4000,
         "Cap Id"},
        {"a step of 0", "WCDMA_CAP_ID_INIT_STEP_SIZE = 0\r\n", nullptr, 1002,
         "Section:[WCDMA AFC table], Keyword:WCDMA_CAP_ID_INIT_STEP_SIZE, value:0"},
        {"a search DAC beyond 13 bits", "CRYSTAL_AFC_CAL_DAC = 9000\r\n", nullptr, 1002,
         "Section:[WCDMA AFC table], Keyword:CRYSTAL_AFC_CAL_DAC, value:9000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCrystalZeroAt(137.3);
        if (c.bench) {
            quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
            c.bench(truth);
            quorsim::truth::Set(Id(), truth);
        }
        UseCfg(std::string(kBand1Cfg) + "[WCDMA AFC table]\r\n" + c.cfg +
               "WCDMA_AFC_MEASURE_COUNT = 2\r\n");
        g_statuses.clear();
        CWcdmaDcxoAfcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(LastDetail().rfind(c.detail, 0), 0u) << LastDetail();
    }
    // An initial CAP ID beyond what the item takes.
    UseCrystalZeroAt(137.3);
    UseCfg(std::string(kBand1Cfg) + "[WCDMA AFC table]\r\nWCDMA_AFC_MEASURE_COUNT = 2\r\n");
    UseIni(
        "[WCDMA AFC control]\r\nInitial value=4400\r\nSlope=6.5\r\n"
        "[WCDMA Crystal AFC control]\r\ncap_id=2000\r\n");
    g_statuses.clear();
    EXPECT_EQ(CWcdmaDcxoAfcClass(handle_, id_, true).RunCalibration(), 1u);
    EXPECT_EQ(
        LastDetail().rfind("Section:[WCDMA Crystal AFC control], Keyword:cap_id, value:2000", 0),
        0u)
        << LastDetail();
}

TEST_F(WcdmaDcxoAfcClassTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    UseBitmap(0x1 | 1u << 2 | 1u << 4);
    UseCfg(std::string(kBand1Cfg) + "[WCDMA AFC table]\r\nWCDMA_AFC_MEASURE_COUNT = 1\r\n");
    // The test-mode stop after each AFC measurement only logs its failure, and the GSM
    // section's RF chip text is written as the phone names it, or not at all.
    ExpectEveryCallFailing(
        [this] { return CWcdmaDcxoAfcClass(handle_, id_, true).RunCalibration(); },
        {"QUOR_3Grf_TestStop_r", "QUOR_Rf_GetRfChipIdText"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
