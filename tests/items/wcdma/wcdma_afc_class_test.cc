// The WCDMA AFC item on the simulated bench: the initial DAC and slope it finds against the
// crystal of the phone's truth record, where it stores them (its own record, the shared GSM
// record, the multi-mode setting), the RATs it shares them with by the share bits, and the
// failures of the measurement and of the checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "items/base/crystal_sharing.h"
#include "items/wcdma/wcdma_afc_class.h"
#include "items/wcdma/wcdma_afc_estimate.h"
#include "items/wcdma/wcdma_rx_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;

constexpr double kTrueDac = 4523.0;
constexpr double kSlopeAt900 = 7.0;  // Hz per DAC step referred to 900 MHz
constexpr uint32_t kMultiRatAfcBitmap = 2;

// The multi-mode part of the phone the test describes: the AFC setting support, the share
// word, and the setting the items write.
struct MmrfAfc {
    bool setting = false;
    uint32_t shareWord = 0;
    uint16_t dac = 0;
    uint32_t slopeInv = 0;
    int writes = 0;
};
MmrfAfc g_mmrf;

class AfcTargetInformation : public wcdma_testing::CWcdmaRecordTargetInformation {
  public:
    using CWcdmaRecordTargetInformation::CWcdmaRecordTargetInformation;
    void GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) override {
        CWcdmaRecordTargetInformation::GetMmrfUeCapability(capability);
        capability->items[kMmrfItemSupportMmrfAfcNvram] = g_mmrf.setting ? 1u : 0u;
        capability->items[kMmrfItemRatmapCalResultShareAfc] = g_mmrf.shareWord;
    }
    void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                           uint16_t* value5) override {
        for (uint32_t* value : {value3, value4}) {
            if (value != nullptr) {
                *value = 0;
            }
        }
        if (value1 != nullptr) {
            *value1 = g_mmrf.dac;
        }
        if (value2 != nullptr) {
            *value2 = g_mmrf.slopeInv;
        }
        if (value5 != nullptr) {
            *value5 = 0;
        }
    }
    void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2, const uint32_t*,
                           const uint32_t*, const uint16_t*) override {
        if (value1 != nullptr) {
            g_mmrf.dac = *value1;
        }
        if (value2 != nullptr) {
            g_mmrf.slopeInv = *value2;
        }
        ++g_mmrf.writes;
    }
};

std::unique_ptr<ITargetInformation> BuildAfcTarget(IItemHandle& handle) {
    return std::make_unique<AfcTargetInformation>(handle);
}

// What a sharing target received, and the UBIN mode switches the phone had seen by then.
struct Received {
    int calls = 0;
    uint16_t dac = 0;
    double slope = 0.0;
    size_t ubinSwitches = 0;
};

class WcdmaAfcClassTest : public wcdma_rx_testing::WcdmaRxItemTest {
  protected:
    void SetUp() override {
        WcdmaRxItemTest::SetUp();
        g_mmrf = MmrfAfc{};
        m_afcFactory = std::make_unique<ScopedTargetInformationFactory>(&BuildAfcTarget);
        handle_->ResetTargetInfo();
        UsePhone(wcdma_rx_testing::Band1Phone());
        // The crystal: zero error at 4523 and 7 Hz per step at 900 MHz, a straight line.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::CrystalTruth& crystal = truth.crystal;
        crystal.ppbPerDacStep = kSlopeAt900 / 0.9;
        crystal.offsetPpb = -(kTrueDac - crystal.centreDac) * crystal.ppbPerDacStep;
        crystal.cubicPpb = 0.0;
        crystal.tempC1PpbPerC = crystal.tempC2PpbPerC2 = crystal.tempC3PpbPerC3 = 0.0;
        crystal.defaultCapId = crystal.nominalCapId;
        quorsim::truth::Set(Id(), truth);
        UseCfg(std::string(kBand1Cfg) + "[WCDMA AFC table]\r\nWCDMA_AFC_MEASURE_COUNT = 2\r\n");
        UseIni(
            "[WCDMA AFC control]\r\nInitial value=4400\r\nSlope=6.5\r\n"
            "[AFC control]\r\nInitial value=4300\r\nSlope=6.0\r\n");
        for (E_RAT_INDEX_T rat : {RAT_INDEX_GSM, RAT_INDEX_TDSCDMA, RAT_INDEX_LTE, RAT_INDEX_C2K}) {
            m_writers.push_back(std::make_unique<ScopedAfcResultWriter>(
                rat, [this, rat](IItemHandle*, uint32_t, uint16_t dac, double slope) {
                    Received& received = m_received[rat];
                    ++received.calls;
                    received.dac = dac;
                    received.slope = slope;
                    received.ubinSwitches = FieldsOf("QUOR_3Grf_UbinModeSetup_r").size();
                }));
        }
    }
    void TearDown() override {
        m_writers.clear();
        m_afcFactory.reset();
        WcdmaRxItemTest::TearDown();
    }
    // The phone's WCDMA AFC bitmap (bit 0: own record, and the RATs' share bits).
    void UseBitmap(uint32_t bitmap, bool ubinSwitch = false) {
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.calibrationItems[kMultiRatAfcBitmap] = bitmap;
        phone.calibrationItems[kWcdmaCalItemUbinModeSwitchSupport] = ubinSwitch ? 1u : 0u;
        UsePhone(phone);
    }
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

    std::unique_ptr<ScopedTargetInformationFactory> m_afcFactory;
    std::vector<std::unique_ptr<ScopedAfcResultWriter>> m_writers;
    Received m_received[16];
};

// The slope inverse the phone gets: 4096 over the true slope, truncated.
int32_t TrueSlopeInverse() {
    return static_cast<int32_t>(4096.0 / kSlopeAt900);
}

struct AfcBenchCase {
    const char* name;
    wcdma_rx_testing::Link link;
    double noiseHz;
};

TEST_F(WcdmaAfcClassTest, FindsTheCrystalsZeroAndSlopeAndStoresThemInTheOwnRecord) {
    const AfcBenchCase cases[] = {
        {"short cable", {2.0, 2.0}, 0.0},
        {"lossy compensated cable", {12.0, 12.0}, 0.0},
        {"noise on", {2.0, 2.0}, 3.0},
    };
    UseBitmap(0x1);
    for (const AfcBenchCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseLink(c.link);
        quorsim::NoiseSigma sigma;
        sigma.frequencyHz = c.noiseHz;
        quorsim::rf::SetNoise(sigma);
        g_statuses.clear();
        CWcdmaAfcClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
        const double tolerance = c.noiseHz > 0.0 ? 2.0 : 1.0;
        EXPECT_NEAR(item.GetInitialAfcDac(), kTrueDac, tolerance);
        EXPECT_NEAR(item.GetSlopeInv(), TrueSlopeInverse(), c.noiseHz > 0.0 ? 1 : 0);
        // The phone's own record and the WCDMA section hold the result.
        EXPECT_EQ(RecordField("NVRAM_EF_UL1_AFCDAC_LID", 0, 2), item.GetInitialAfcDac());
        EXPECT_EQ(RecordField("NVRAM_EF_UL1_AFCDAC_LID", 4, 4), item.GetSlopeInv());
        TIniFile* result = handle_->GetCalibrationResult();
        EXPECT_NEAR(result->ReadInteger("WCDMA AFC control", "Initial value", -1), kTrueDac,
                    tolerance);
        EXPECT_NEAR(result->ReadFloat("WCDMA AFC control", "Slope", 0.0),
                    4096.0 / item.GetSlopeInv(), 1e-5);
        EXPECT_EQ(handle_->GetAfcDac(), item.GetInitialAfcDac()) << "later items start there";
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
    // The measurements sent the configured DACs at the level of the downlink power.
    const std::vector<std::string> requests = FieldsOf("QUOR_3Grf_AFC_r");
    ASSERT_GE(requests.size(), 4u);
    EXPECT_NE(requests[0].find("uarfcn=10700 afcDac=4200 level=140"), std::string::npos)
        << requests[0];
    EXPECT_NE(requests[3].find("afcDac=4800"), std::string::npos);
}

// The band is the number after the name's first four characters, whatever they spell.
TEST_F(WcdmaAfcClassTest, TheBandNumberFollowsTheNamesFirstFourCharacters) {
    UseBitmap(0x1);
    UseCfg(std::string(kBand1Cfg) +
           "[WCDMA AFC table]\r\nWCDMA_AFC_BAND = Band1\r\nWCDMA_AFC_MEASURE_COUNT = 2\r\n");
    CWcdmaAfcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    EXPECT_NEAR(item.GetInitialAfcDac(), kTrueDac, 1.0);
    EXPECT_EQ(item.GetSlopeInv(), TrueSlopeInverse());
}

// The band measured is the UARFCN's; a band name that names another band is warned about.
TEST_F(WcdmaAfcClassTest, ABandNameOtherThanTheUarfcnsBandIsWarnedAbout) {
    S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
    phone.bandSupport = 0x3;
    UsePhone(phone);
    struct Case {
        const char* cfg;
        bool warned;
    };
    // 9800 is a band 2 downlink UARFCN, 10700 a band 1 one.
    for (const Case c :
         {Case{"WCDMA_AFC_BAND = BAND1\r\nWCDMA_AFC_UARFCN_DL = 9800\r\n", true},
          Case{"WCDMA_AFC_BAND = BAND2\r\nWCDMA_AFC_UARFCN_DL = 9800\r\n", false},
          Case{"WCDMA_AFC_BAND = BAND1\r\nWCDMA_AFC_UARFCN_DL = 10700\r\n", false}}) {
        SCOPED_TRACE(c.cfg);
        UseCfg("[WCDMA Common]\r\nWCDMA_BAND = 0x03\r\n[WCDMA AFC table]\r\n" + std::string(c.cfg) +
               "WCDMA_AFC_MEASURE_COUNT = 2\r\n");
        driver_testing::g_lines.clear();
        CWcdmaAfcClass item(handle_, id_, true);
        item.RunCalibration();
        const auto warnings = driver_testing::LinesWith(
            "CWcdmaAfcClass::StartCalibration() AFC band BAND1, the UARFCN's band is 2");
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u);
        EXPECT_FALSE(driver_testing::LinesWith("CWcdmaAfcClass::StartCalibration()").empty());
    }
}

TEST_F(WcdmaAfcClassTest, WithoutItsOwnRecordTheResultGoesToTheSharedGsmRecordAndSection) {
    UseBitmap(0x0);
    CWcdmaAfcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    EXPECT_NEAR(RecordField("NVRAM_EF_L1_AFCDATA_LID", 0, 2), kTrueDac, 1.0);
    EXPECT_EQ(RecordField("NVRAM_EF_L1_AFCDATA_LID", 4, 4), TrueSlopeInverse());
    EXPECT_NEAR(handle_->GetCalibrationResult()->ReadInteger("AFC control", "Initial value", -1),
                kTrueDac, 1.0);
    for (const Received& received : m_received) {
        EXPECT_EQ(received.calls, 0) << "without the bitmap's valid bit nothing is shared";
    }
}

TEST_F(WcdmaAfcClassTest, SharesTheResultWithTheRatsTheShareBitsName) {
    struct Case {
        const char* name;
        uint32_t bitmap;
        MmrfAfc mmrf;
        std::vector<E_RAT_INDEX_T> shared;
    };
    const Case cases[] = {
        {"bitmap: GSM and LTE", 0x1 | 1u << 2 | 1u << 5, {}, {RAT_INDEX_GSM, RAT_INDEX_LTE}},
        {"bitmap: TD-SCDMA and C2K",
         0x1 | 1u << 4 | 1u << 7,
         {},
         {RAT_INDEX_TDSCDMA, RAT_INDEX_C2K}},
        {"bitmap without its valid bit", 1u << 2 | 1u << 4 | 1u << 5 | 1u << 7, {}, {}},
        {"valid multi-mode word over the bitmap",
         0x1 | 1u << 2,
         {false, 0x1 | 1u << 4 | 1u << 5, 0, 0, 0},
         {RAT_INDEX_TDSCDMA, RAT_INDEX_LTE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Received& received : m_received) {
            received = Received{};
        }
        g_mmrf = c.mmrf;
        UseBitmap(c.bitmap, true);
        quorsim::journal::Clear();
        CWcdmaAfcClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
        for (E_RAT_INDEX_T rat : {RAT_INDEX_GSM, RAT_INDEX_TDSCDMA, RAT_INDEX_LTE, RAT_INDEX_C2K}) {
            const bool expected =
                std::find(c.shared.begin(), c.shared.end(), rat) != c.shared.end();
            EXPECT_EQ(m_received[rat].calls, expected ? 1 : 0) << "RAT " << rat;
            if (expected) {
                EXPECT_NEAR(m_received[rat].dac, kTrueDac, 1.0);
                EXPECT_DOUBLE_EQ(m_received[rat].slope, 4096.0 / TrueSlopeInverse());
            }
        }
        EXPECT_EQ(m_received[RAT_INDEX_WCDMA].calls, 0);
        // TD-SCDMA takes its result with the phone out of WCDMA's UBIN mode, which comes back.
        const std::vector<std::string> ubin = FieldsOf("QUOR_3Grf_UbinModeSetup_r");
        if (m_received[RAT_INDEX_TDSCDMA].calls == 1) {
            EXPECT_EQ(m_received[RAT_INDEX_TDSCDMA].ubinSwitches, 1u);
            ASSERT_EQ(ubin.size(), 2u);
            EXPECT_NE(ubin[0].find("value=0"), std::string::npos) << ubin[0];
            EXPECT_NE(ubin[1].find("value=1"), std::string::npos) << ubin[1];
        } else {
            EXPECT_TRUE(ubin.empty());
        }
    }
}

TEST_F(WcdmaAfcClassTest, InMultiModeTheSettingServesEveryRatAndNothingIsShared) {
    g_mmrf.setting = true;
    g_mmrf.shareWord = 0x1 | 1u << 2 | 1u << 5;
    UseBitmap(0x1 | 1u << 2 | 1u << 5);
    CWcdmaAfcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    EXPECT_NEAR(g_mmrf.dac, kTrueDac, 1.0);
    EXPECT_EQ(g_mmrf.slopeInv, static_cast<uint32_t>(TrueSlopeInverse()));
    EXPECT_NEAR(
        handle_->GetCalibrationResult()->ReadInteger("MMRF AFC control", "Initial value", -1),
        kTrueDac, 1.0);
    for (const Received& received : m_received) {
        EXPECT_EQ(received.calls, 0);
    }
    EXPECT_FALSE(quorsim::phone::NvramRecord(Id(), "NVRAM_EF_UL1_AFCDAC_LID").has_value() &&
                 RecordField("NVRAM_EF_UL1_AFCDAC_LID", 0, 2) != 0)
        << "no WCDMA record is written";
}

TEST_F(WcdmaAfcClassTest, TheChecksAndTheMeasurementEndTheItemWithTheirOwnErrors) {
    struct Case {
        const char* name;
        const char* cfg;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"slope above its maximum", "WCDMA_MAX_AFC_SLOPE = 6.5\r\n", 4000, "AFC slope"},
        {"initial DAC above its maximum", "WCDMA_MAX_INIT_AFC_DAC = 4500\r\n", 4000, "AFC Dac"},
        {"no measurement", "WCDMA_AFC_MEASURE_COUNT = 0\r\n", 4000, "AFC slope"},
        {"equal DACs", "WCDMA_AFC_DAC2 = 4200\r\n", 4000, "AFC slope"},
        {"a band without a scale", "WCDMA_AFC_BAND = BAND15\r\n", 4000, "AFC slope"},
        // The number follows the name's first four characters; no number there, or one of no
        // band, gives no scale; a name too short to hold them is refused.
        {"a band name without its number", "WCDMA_AFC_BAND = BAND\r\n", 4000, "AFC slope"},
        {"a band name with letters for its number", "WCDMA_AFC_BAND = BANDA\r\n", 4000,
         "AFC slope"},
        {"band 0", "WCDMA_AFC_BAND = BAND0\r\n", 4000, "AFC slope"},
        {"a band name too short for its number", "WCDMA_AFC_BAND = BAN\r\n", 1002,
         "Section:[WCDMA AFC table], Keyword:WCDMA_AFC_BAND, value:BAN"},
        {"a UARFCN of no band", "WCDMA_AFC_UARFCN_DL = 100\r\n", 4005,
         "Can't convert from uarfcn to band index"},
        // Measured as configured: the UARFCN's own band (8, not one of this phone's) decides,
        // the band name only gives the scale.
        {"a UARFCN of band 8 under band 1", "WCDMA_AFC_UARFCN_DL = 3010\r\n", 4005,
         "Can't convert from uarfcn to band index"},
        {"a DAC beyond 13 bits", "WCDMA_AFC_DAC1 = 9000\r\n", 1002,
         "Section:[WCDMA AFC table], Keyword:WCDMA_AFC_DAC1, value:9000"},
    };
    UseBitmap(0x1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first definition of a key is the one that counts.
        UseCfg(std::string(kBand1Cfg) + "[WCDMA AFC table]\r\n" + c.cfg +
               "WCDMA_AFC_MEASURE_COUNT = 2\r\n");
        g_statuses.clear();
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        CWcdmaAfcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        handle_->RegisterReportCallback(nullptr, nullptr);
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(LastDetail().rfind(c.detail, 0), 0u) << LastDetail();
        if (std::string(c.detail) == "AFC Dac") {
            // The report row of a refused DAC fails with the item, showing the DAC it found.
            const std::vector<S_REPORT_ITEM_T> failed = driver_testing::FailedRows("AFC-InitDAC");
            ASSERT_EQ(failed.size(), 1u);
            EXPECT_GT(failed[0].value, 4500.0);
        }
    }
}

// A crystal or a downlink the bench makes no number: the phone finds no lock (its confirm is
// not ok), never a frequency error rounded to 0 Hz that reads as a perfect crystal. The run
// fails naming the command; no measured DAC or slope reaches the phone, the result file or
// another RAT.
TEST_F(WcdmaAfcClassTest, ACrystalOrDownlinkThatIsNoNumberIsNoLock) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    UseBitmap(0x1 | 1u << 2 | 1u << 5);  // the result would be shared with GSM and LTE
    const quorsim::PhoneTruth sound = quorsim::truth::Of(Id());
    for (const bool crystal : {true, false}) {
        SCOPED_TRACE(crystal ? "crystal" : "downlink");
        quorsim::PhoneTruth truth = sound;
        if (crystal) {
            truth.crystal.offsetPpb = kNaN;
            UseLink({});
        } else {
            UseLink({kNaN, 2.0});
        }
        quorsim::truth::Set(Id(), truth);
        g_statuses.clear();
        CWcdmaAfcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), 4001u);
        EXPECT_EQ(LastDetail().rfind("QUOR_3Grf_AFC_r() failed, cnf.ok = 0", 0), 0u)
            << LastDetail();
        // The record keeps the INI's initial value and slope (its inverse, 4096 / 6.5).
        EXPECT_EQ(RecordField("NVRAM_EF_UL1_AFCDAC_LID", 0, 2), 4400);
        EXPECT_NEAR(RecordField("NVRAM_EF_UL1_AFCDAC_LID", 4, 4), 4096.0 / 6.5, 1.0);
        EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists("WCDMA AFC control"));
        for (const Received& received : m_received) {
            EXPECT_EQ(received.calls, 0);
        }
    }
}

TEST_F(WcdmaAfcClassTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    UseBitmap(0x1);
    UseCfg(std::string(kBand1Cfg) + "[WCDMA AFC table]\r\nWCDMA_AFC_MEASURE_COUNT = 1\r\n");
    // The test-mode stop after each measurement only logs its failure.
    ExpectEveryCallFailing([this] { return CWcdmaAfcClass(handle_, id_, true).RunCalibration(); },
                           {"QUOR_3Grf_TestStop_r"});
}

TEST_F(WcdmaAfcClassTest, AFailedPhoneOrInstrumentCallEndsTheItem) {
    UseBitmap(0x1 | 1u << 5);
    const char* const calls[] = {"QUOR_3Grf_AFC_r", "VANTIX_WCDMA_AFC_PreSetting_r",
                                 "VANTIX_WCDMA_SwitchRfPort_r", "QUOR_NVRAM_4Bytes_LID_Write_Ex_r",
                                 "QUOR_NVRAM_SetRecFieldValue_r"};
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        g_statuses.clear();
        m_received[RAT_INDEX_LTE] = Received{};
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.times = 0;
        quorsim::failures::Inject(spec);
        CWcdmaAfcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_NE(LastCode(), 0u);
        EXPECT_EQ(m_received[RAT_INDEX_LTE].calls, 0) << "a failed item shares nothing";
        quorsim::failures::Clear();
    }
    // A crystal beyond the DAC's pull: the phone finds no lock.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.crystalOutOfRange = true;
    quorsim::truth::Set(Id(), truth);
    g_statuses.clear();
    CWcdmaAfcClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(LastCode(), 4001u);
    EXPECT_EQ(LastDetail(), "QUOR_3Grf_AFC_r() failed, cnf.ok = 0");
}

TEST_F(WcdmaAfcClassTest, AResultFromAnotherRatIsStoredAndNeverSharedOn) {
    UseBitmap(0x1 | 1u << 2 | 1u << 5);
    // The record's other bytes are the phone's own and stay as they are.
    std::vector<uint8_t> phoneBytes(16, 0x5A);
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), "NVRAM_EF_UL1_AFCDAC_LID", 1, phoneBytes));
    CWcdmaAfcClass item(handle_, id_, true);
    item.WriteCalibrationDataByInput(4321, 7.0);
    EXPECT_EQ(RecordField("NVRAM_EF_UL1_AFCDAC_LID", 8, 8), 0x5A5A5A5A5A5A5A5A);
    EXPECT_EQ(RecordField("NVRAM_EF_UL1_AFCDAC_LID", 2, 2), 0x5A5A);
    EXPECT_EQ(item.GetSlopeInv(), 585) << "4096 / 7 rounded";
    EXPECT_EQ(RecordField("NVRAM_EF_UL1_AFCDAC_LID", 0, 2), 4321);
    EXPECT_EQ(RecordField("NVRAM_EF_UL1_AFCDAC_LID", 4, 4), 585);
    EXPECT_NEAR(handle_->GetCalibrationResult()->ReadFloat("WCDMA AFC control", "Slope", 0.0),
                4096.0 / 585, 1e-6);
    item.SetAfcSlope(-7.0);
    EXPECT_EQ(item.GetSlopeInv(), -585);
    for (const Received& received : m_received) {
        EXPECT_EQ(received.calls, 0);
    }
}

// A record the phone answers but does not store (it now wants another length than the image
// holds) fails 4001 naming the confirm's status.
TEST_F(WcdmaAfcClassTest, ARecordThePhoneDoesNotStoreFailsWithTheConfirmsStatus) {
    UseBitmap(0x1);
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), "NVRAM_EF_UL1_AFCDAC_LID", 1,
                                               std::vector<uint8_t>(16, 0)));
    CWcdmaAfcClass item(handle_, id_, true);
    item.WriteCalibrationDataByInput(4321, 7.0);
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.nvramRecords["NVRAM_EF_UL1_AFCDAC_LID"] = {20, 1};
    quorsim::phone::SetProfile(Id(), profile);
    EXPECT_THROW(item.WriteCalibrationDataByInput(4322, 7.0), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(),
                 "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() failed, nv_write_cnf.status != 0");
}

TEST(WcdmaAfcEstimate, TruncatesTheInverseAndRefusesWhatGivesNoSlope) {
    const double f = GetWcdmaAfcFrequencyScale(0);
    EXPECT_DOUBLE_EQ(f, 900.0 / 2140.0);
    EXPECT_EQ(GetWcdmaAfcFrequencyScale(14), 0.0);
    // Errors of +-300 Hz per 100 DACs at 2140 MHz, two measurements each.
    const WcdmaAfcEstimate e = EstimateWcdmaAfc(2 * 300.0, 2 * -300.0, 4000, 4100, 2, f);
    ASSERT_TRUE(e.valid);
    EXPECT_NEAR(e.slope, f * 6.0, 1e-12);
    EXPECT_EQ(e.slopeInverse, static_cast<int32_t>(4096.0 / (f * 6.0)));
    EXPECT_DOUBLE_EQ(e.initialDac, 4050.0);
    EXPECT_FALSE(EstimateWcdmaAfc(0.0, 0.0, 4000, 4100, 0, f).valid);
    EXPECT_FALSE(EstimateWcdmaAfc(10.0, 10.0, 4000, 4100, 2, f).valid);
    EXPECT_FALSE(EstimateWcdmaAfc(10.0, -10.0, 4000, 4000, 2, f).valid);
    EXPECT_FALSE(EstimateWcdmaAfc(10.0, -10.0, 4000, 4100, 2, 0.0).valid);
    // A slope above 4096 has no inverse.
    EXPECT_EQ(EstimateWcdmaAfc(1e7, -1e7, 4000, 4001, 1, 1.0).slopeInverse, 0);
    // An estimate far outside the DAC's range stays unwrapped.
    EXPECT_LT(EstimateWcdmaAfc(-1e6, -1e6 - 1.0, 4000, 4001, 1, 1.0).initialDac, -60000.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
