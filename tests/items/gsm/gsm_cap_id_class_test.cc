#include "items/gsm/gsm_cap_id_class.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "crystal_test_support.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/base/c2k/c2k_crystal_share_table.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

using crystal_testing::CrystalItemTest;
using crystal_testing::ErrorPpb;
using crystal_testing::kCapIdLid;

using CapIdItem = crystal_testing::TestCapIdItem;

// A logged line from where its text starts (the log puts the time before it).
std::string From(const std::string& line, const std::string& text) {
    const size_t at = line.find(text);
    return at == std::string::npos ? std::string() : line.substr(at);
}

class GsmCapIdTest : public CrystalItemTest {
  protected:
    std::unique_ptr<CapIdItem> Run(const std::string& cfg = "") {
        UseCfg("[Crystal AFC Calibration]\n" + cfg);
        auto item = std::make_unique<CapIdItem>(handle_, id_);
        result_ = item->RunCalibration();
        return item;
    }
    uint32_t result_ = 0;
};

// The search ends on the CAP ID of least error whichever way the crystal turns and wherever
// its nominal point lies, and that CAP ID reaches the phone and the result INI.
TEST_F(GsmCapIdTest, FindsTheCrystalsBestCapId) {
    struct Case {
        int nominal;
        double ppbPerCapId;
    };
    for (const Case c :
         {Case{37, -150.0}, Case{37, 150.0}, Case{5, -120.0}, Case{58, 170.0}, Case{0, -150.0}}) {
        SCOPED_TRACE(c.nominal);
        crystal_.nominalCapId = c.nominal;
        crystal_.ppbPerCapIdStep = c.ppbPerCapId;
        crystal_.offsetPpb = 40.0;
        ApplyCrystal();
        auto item = Run();
        const int best = BestCapId(4100, 63);
        EXPECT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        EXPECT_EQ(quorsim::phone::CapId(Id()), best);
        EXPECT_EQ(RecordWord(kCapIdLid, 0), best);
        EXPECT_EQ(handle_->GetCalibrationResult()->ReadInteger("Crystal AFC control", "cap_id", -1),
                  best);
        EXPECT_EQ(item->m_increasing, c.ppbPerCapId > 0);
        // Slope from the two probes at 0 and 63, in Hz at the carrier per step.
        const double uplink = 890.0 + 0.2 * 65;
        EXPECT_NEAR(item->GetCapIdSlope(),
                    (ErrorPpb(crystal_, 4100, 0) - ErrorPpb(crystal_, 4100, 63)) * uplink / 1000.0 /
                        (0 - 63),
                    1e-6);
    }
}

// Both probes on one side of zero: the nearer probe is kept without a search; it still has to
// pass the accuracy check, so a crystal centred beyond the range fails.
TEST_F(GsmCapIdTest, ProbesOnOneSideSkipTheSearch) {
    crystal_.nominalCapId = 66;  // 3 steps beyond the top: 450 ppb at CAP ID 63
    ApplyCrystal();
    auto item = Run();
    EXPECT_TRUE(item->m_bypass);
    EXPECT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(quorsim::phone::CapId(Id()), 63);

    crystal_.nominalCapId = 90;  // 27 steps beyond: 4 ppm left at the best CAP ID
    ApplyCrystal();
    item = Run();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "Freq error PPM");
}

// A crystal the AFC DAC cannot pull past the dynamic-range limits fails, also after the
// CAP ID walk of the normal path; so does a crystal that is off beyond any CAP ID.
TEST_F(GsmCapIdTest, CrystalOutOfRangeFails) {
    crystal_.ppbPerDacStep = 2.5;  // about +-10 ppm at DAC 0 and 8000
    ApplyCrystal();
    auto item = Run();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "Freq error PPM");

    crystal_.ppbPerDacStep = 5.5;
    faults_.crystalOutOfRange = true;
    ApplyCrystal();
    item = Run();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "QUORCalibrationLibrary::CGsmCapIdClass::CrystalAFCCapIDCheck_BypassCapIDCal");
}

// A burst the instrument reads as no number, an infinity or a value beyond any crystal fails
// the search naming the fetch (before: a NaN compared as no error and the search went on);
// the phone keeps the first probe's CAP ID 0 that the failing burst was sent with, and no
// searched CAP ID reaches it or the result INI.
TEST_F(GsmCapIdTest, AbsurdFrequencyErrorsFailNamingTheFetchAndWriteNoCapId) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        UseAbsurdCoClock(absurd.value);
        auto item = Run();
        EXPECT_EQ(result_, 1u);
        ExpectAbsurdFrequencyErrorFailure(item->ErrorStatus(), "VANTIX_GGE_CrystalAFC_Iteration_r");
        EXPECT_EQ(RecordWord(kCapIdLid, 0), 0);
        EXPECT_EQ(quorsim::phone::CapId(Id()), 0);
        EXPECT_EQ(handle_->GetCalibrationResult()->ReadInteger("Crystal AFC control", "cap_id", -1),
                  -1);
        EXPECT_FALSE(quorsim::phone::Rf(Id()).transmitting);
    }
}

// A failing phone or instrument call ends the item with its error, never with a pass.
TEST_F(GsmCapIdTest, InjectedFailuresFailTheItem) {
    struct Case {
        const char* function;
        unsigned int nth;
        int code;
        std::string detail;
    };
    const Case cases[] = {
        {"QUOR_Rf_NB_TX_Ex_r", 3, 4001, "Command:QUOR_Rf_NB_TX_Ex_r, ReturnCode:1"},
        {"QUOR_Rf_SelectFrequencyBand1900_Ex_r", 1, 4001,
         "Command:QUOR_Rf_SelectFrequencyBand1900_Ex_r, ReturnCode:1"},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", 2, 4001,
         "Command:QUOR_NVRAM_4Bytes_LID_Write_Ex_r, ReturnCode:1"},
        {"QUOR_NVRAM_SetRecFieldValue_r", 1, 4001,
         "Command:QUOR_NVRAM_SetRecFieldValue_r, ReturnCode:1"},
        {"VANTIX_GGE_CrystalAFC_Iteration_r", 4, 5011, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        quorsim::failures::Clear();
        Fail(c.function, c.nth);
        auto item = Run();
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        if (!c.detail.empty()) {
            EXPECT_EQ(item->ErrorStatus().GetDetail(), c.detail);
        }
    }
}

// The bench wires each band's Tx port through a car kit. A car-kit lookup or car-kit mode
// query the instrument fails is no answer: the run ends with the port step's 5005 naming the
// query, before any burst; the phone keeps the INI's CAP ID and the result file gets none.
TEST_F(GsmCapIdTest, AFailedCarkitQueryEndsTheRunNamingIt) {
    const struct {
        const char* call;
        const char* detail;
    } kQueries[] = {
        {"VANTIX_GGE_GetRfCarkit_r", "Command:GetRfCarkit, ReturnCode:-1"},
        {"VANTIX_Common_IsCarkitMode_r", "Command:VANTIX_Common_IsCarkitMode_r, ReturnCode:-1"}};
    for (const auto& query : kQueries) {
        SCOPED_TRACE(query.call);
        quorsim::failures::Clear();
        quorsim::journal::Clear();
        quorsim::FailureSpec spec;
        spec.function = query.call;
        spec.handle = Id();
        spec.result = -1;
        quorsim::failures::Inject(spec);
        auto item = Run();
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the run makes the query";
        EXPECT_EQ(item->ErrorStatus().GetCode(), 5005);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), query.detail);
        EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_NB_TX_Ex_r"), 0u);
        EXPECT_EQ(RecordWord(kCapIdLid, 0), 20) << "the INI's cap_id, no searched one";
        EXPECT_FALSE(handle_->GetCalibrationResult()->KeyExists("Crystal AFC control", "cap_id"));
    }
}

// Outside the check range the CAP ID fails its check; an unknown band fails before any burst.
TEST_F(GsmCapIdTest, ConfigurationLimits) {
    auto item = Run("CRYSTAL_AFC_CAPID_CHECK_RANGE_MAX=30\n");
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "AFC-CapID");

    quorsim::journal::Clear();
    item = Run("CRYSTAL_AFC_BAND=EGSM\n");
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 1002);
    EXPECT_EQ(item->GetCrystalAfcPcl(), 5);
    EXPECT_EQ(item->GetCrystalAfcBand(), 5);
    EXPECT_EQ(Sent("QUOR_Rf_NB_TX_Ex_r"), 0u);
}

// The probes are the scan limits, "CRYSTAL_AFC_CAPID_SCAN_RANGE_*" falling back to
// "MIN/MAX_CRYSTAL_CAL_CAP_ID" and, unset (-1), to 0 and the phone's largest CAP ID; each
// probe's burst is logged with its CAP ID, the calibration DAC and the error the crystal has
// there, then the slope between them, and the search never leaves the probes' range.
TEST_F(GsmCapIdTest, TheProbesAreTheScanLimitsAndTheSearchStaysBetweenThem) {
    struct Case {
        const char* cfg;
        int low;
        int high;
    };
    const Case cases[] = {
        {"", 0, 127},
        {"MIN_CRYSTAL_CAL_CAP_ID=4\nMAX_CRYSTAL_CAL_CAP_ID=90\n", 4, 90},
        {"MIN_CRYSTAL_CAL_CAP_ID=4\nMAX_CRYSTAL_CAL_CAP_ID=90\n"
         "CRYSTAL_AFC_CAPID_SCAN_RANGE_MIN=6\nCRYSTAL_AFC_CAPID_SCAN_RANGE_MAX=80\n",
         6, 80},
    };
    SetMaxCapId(127);
    crystal_.maxCapId = 127;
    crystal_.nominalCapId = 51;
    crystal_.ppbPerCapIdStep = -90.0;
    ApplyCrystal();
    const double uplinkMHz = 890.0 + 0.2 * 65;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        driver_testing::g_lines.clear();
        auto item = Run(std::string(c.cfg) + "CRYSTAL_AFC_CAPID_CHECK_RANGE_MAX=127\n");
        EXPECT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
        const std::vector<std::string> bursts = driver_testing::LinesWith(" CAP ID = ");
        ASSERT_GE(bursts.size(), 3u);
        int capId = -1;
        int dac = -1;
        double errorHz = 0.0;
        const int probes[] = {c.low, c.high};
        double probeErrors[2] = {};
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(
                std::sscanf(From(bursts[i], " CAP ID = ").c_str(),
                            " CAP ID = %d, AFC DAC = %d, Freq error = %lf", &capId, &dac, &errorHz),
                3)
                << bursts[i];
            EXPECT_EQ(capId, probes[i]);
            EXPECT_EQ(dac, 4100);
            probeErrors[i] = ErrorPpb(crystal_, 4100, probes[i]) * uplinkMHz / 1000.0;
            EXPECT_NEAR(errorHz, probeErrors[i], 1e-3);
        }
        const std::vector<std::string> slope = driver_testing::LinesWith("CAP ID slope: ");
        ASSERT_EQ(slope.size(), 1u);
        double logged = 0.0;
        ASSERT_EQ(
            std::sscanf(From(slope[0], "CAP ID slope: ").c_str(), "CAP ID slope: %lf", &logged), 1)
            << slope[0];
        EXPECT_NEAR(logged, (probeErrors[0] - probeErrors[1]) / (c.low - c.high), 1e-5);
        EXPECT_EQ(driver_testing::LinesWith(
                      " --------------  Crystal AFC pre-check end ----------------- ")
                      .size(),
                  1u);
        EXPECT_EQ(driver_testing::LinesWith(
                      " ================= Crystal CAPID calibration end ================== ")
                      .size(),
                  1u);
        for (size_t i = 2; i < bursts.size(); ++i) {
            ASSERT_EQ(std::sscanf(From(bursts[i], " CAP ID = ").c_str(), " CAP ID = %d", &capId), 1)
                << bursts[i];
            EXPECT_GE(capId, c.low) << bursts[i];
            EXPECT_LE(capId, c.high) << bursts[i];
        }
        EXPECT_EQ(quorsim::phone::CapId(Id()), 51);
    }
}

// After the search, each check DAC pulls the crystal beyond the dynamic-range limits and the
// CAP ID lies in its check range: each pass is logged with its values, and the accuracy
// check's pass names the best CAP ID at the calibration DAC.
TEST_F(GsmCapIdTest, EachCheckThatPassesLogsItsValues) {
    auto item = Run();
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    const int best = BestCapId(4100, 63);
    const std::vector<std::string> range =
        driver_testing::LinesWith(" Pass: Crystal AFC dynamic range check: ");
    ASSERT_EQ(range.size(), 2u);
    const int dacs[] = {0, 8000};
    for (int i = 0; i < 2; ++i) {
        int capId = -1;
        int dac = -1;
        double ppm = 0.0;
        double minPpm = 0.0;
        double maxPpm = 0.0;
        ASSERT_EQ(std::sscanf(From(range[i], " Pass: ").c_str(),
                              " Pass: Crystal AFC dynamic range check: CAP ID = %d, AFC DAC = %d, "
                              "Freq error PPM = %lf, min Freq error PPM = %lf, max Freq error PPM "
                              "= %lf",
                              &capId, &dac, &ppm, &minPpm, &maxPpm),
                  5)
            << range[i];
        EXPECT_EQ(capId, best);
        EXPECT_EQ(dac, dacs[i]);
        EXPECT_NEAR(ppm, ErrorPpb(crystal_, dacs[i], best) / 1000.0, 1e-5);
        EXPECT_DOUBLE_EQ(minPpm, -17.0);
        EXPECT_DOUBLE_EQ(maxPpm, 17.0);
    }
    EXPECT_EQ(driver_testing::LinesWith(" CAP ID pass: CAP ID = " + std::to_string(best) +
                                        ", min CAP ID = 0, max CAP ID = 63")
                  .size(),
              2u)
        << "once after the search, once as the driver's check step";
    const std::vector<std::string> accuracy =
        driver_testing::LinesWith("Pass: Crystal AFC accuracy check: ");
    ASSERT_EQ(accuracy.size(), 1u);
    int capId = -1;
    int dac = -1;
    double ppm = 0.0;
    double minPpm = 0.0;
    double maxPpm = 0.0;
    ASSERT_EQ(std::sscanf(From(accuracy[0], "Pass: ").c_str(),
                          "Pass: Crystal AFC accuracy check: CAP ID = %d, AFC DAC = %d, Freq "
                          "error PPM = %lf, min Freq error PPM = %lf, max Freq error PPM = %lf",
                          &capId, &dac, &ppm, &minPpm, &maxPpm),
              5)
        << accuracy[0];
    EXPECT_EQ(capId, best);
    EXPECT_EQ(dac, 4100);
    EXPECT_NEAR(ppm, ErrorPpb(crystal_, 4100, best) / 1000.0, 1e-5);
    EXPECT_DOUBLE_EQ(minPpm, -2.0);
    EXPECT_DOUBLE_EQ(maxPpm, 2.0);
}

// The largest CAP ID: the GSM items answer when the phone has the query, otherwise (or when
// the query fails) the RF chip's table.
TEST_F(GsmCapIdTest, LargestCapId) {
    UseCfg("");
    {
        CGsmCapIdClass item(handle_, id_, true);
        EXPECT_EQ(item.QueryMaxCapId(), 63u);
    }
    struct Case {
        uint32_t chip;
        uint32_t expected;
    };
    quorsim::capability::SetSupportAnswer(Id(), "QUOR_Rf_QueryMSCapabilityEx3_r",
                                          quorsim::capability::kNotSupported);
    for (const Case c : {Case{0x10000001u, 511}, Case{0x10000008u, 127}, Case{0x00400000u, 127},
                         Case{0x10000003u, 63}, Case{0u, 255}, Case{0x20000000u, 255}}) {
        gsm_testing::g_gge.rfChipId = c.chip;
        handle_->ResetTargetInfo();
        CGsmCapIdClass item(handle_, id_, true);
        EXPECT_EQ(item.QueryMaxCapId(), c.expected) << std::hex << c.chip;
    }
    quorsim::capability::SetSupportAnswer(Id(), "QUOR_Rf_QueryMSCapabilityEx3_r",
                                          quorsim::capability::kSupported);
    gsm_testing::g_gge.rfChipId = 0x10000001u;
    handle_->ResetTargetInfo();
    Fail("QUOR_Rf_QueryMSCapabilityEx3_r");
    CGsmCapIdClass item(handle_, id_, true);
    EXPECT_EQ(item.QueryMaxCapId(), 511u);
    // The query's field holds the largest CAP ID above its two low bits; beyond 1020 there it
    // is 255.
    for (const Case c : {Case{200, 200}, Case{255, 255}, Case{256, 255}, Case{300, 255}}) {
        SetMaxCapId(c.chip);
        CGsmCapIdClass queried(handle_, id_, true);
        EXPECT_EQ(queried.QueryMaxCapId(), c.expected) << c.chip;
    }
}

// Which RATs receive the CAP ID: the GSM items bitmap (with co_crystal for TD-SCDMA) while the
// multi-mode AFC capability is not valid.
TEST_F(GsmCapIdTest, SharingFollowsTheGsmItems) {
    UseCfg("");
    struct Case {
        uint16_t bitmap;
        uint16_t coCrystal;
        bool wcdma, tdscdma, lte, c2k;
    };
    const Case cases[] = {
        {0x0029, 0, true, false, true, false},    // valid, bits 3 and 5
        {0x0028, 0, false, false, false, false},  // bits without the valid bit
        {0x0091, 0, false, true, false, true},
        {0x0000, 0x0003, false, true, false, false},  // co_crystal alone
        {0x0000, 0x0001, false, false, false, false},
    };
    for (const Case& c : cases) {
        gsm_testing::g_gge.calibrationItems[25] = c.bitmap;
        gsm_testing::g_gge.calibrationItems[13] = c.coCrystal;
        handle_->ResetTargetInfo();
        CGsmCapIdClass item(handle_, id_, true);
        SCOPED_TRACE(c.bitmap);
        EXPECT_FALSE(item.NeedSyncToGge());
        EXPECT_EQ(item.NeedSyncToWcdma(), c.wcdma);
        EXPECT_EQ(item.NeedSyncToTdscdma(), c.tdscdma);
        EXPECT_EQ(item.NeedSyncToLte(), c.lte);
        EXPECT_EQ(item.NeedSyncToC2k(), c.c2k);
    }
}

// A CAP ID handed in from another RAT is written to the result INI and the phone and not
// passed on, even when the phone shares its crystal with every RAT.
TEST_F(GsmCapIdTest, CapIdFromAnotherRatIsNotForwarded) {
    UseCfg("");
    gsm_testing::g_gge.calibrationItems[25] = 0x00B9;
    handle_->ResetTargetInfo();
    CGsmCapIdClass item(handle_, id_, true);
    item.WriteCalibrationDataByInput(41);
    EXPECT_EQ(quorsim::phone::CapId(Id()), 41);
    EXPECT_EQ(handle_->GetCalibrationResult()->ReadInteger("Crystal AFC control", "cap_id", -1),
              41);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 1u);
}

// The CAP ID found on GSM reaches the record of every RAT the GSM items select, and only
// those; a RAT that fails to take it fails the item, and the RATs after it are not reached.
TEST_F(GsmCapIdTest, SharedCapIdReachesTheSelectedRats) {
    constexpr char kWcdmaCapLid[] = "NVRAM_EF_UL1_AFCCAP_LID";
    constexpr char kTdscdmaCapLid[] = "NVRAM_EF_ZEB_TL1_CAP_DATA_LID";
    struct Case {
        const char* what;
        uint16_t bitmap;
        bool wcdmaOwnRecord;
        bool wcdma, tdscdma, lte, c2k;
        const char* failing;  // a phone call that fails, or null
    };
    const Case cases[] = {
        {"every RAT", 0x00B9, true, true, true, true, true, nullptr},
        {"WCDMA on the GSM record, LTE", 0x0029, false, true, false, true, false, nullptr},
        {"TD-SCDMA and C2K", 0x0091, true, false, true, false, true, nullptr},
        {"bits without the valid bit", 0x00B8, true, false, false, false, false, nullptr},
        {"LTE refuses", 0x00B9, true, true, true, false, false, "QUOR_ERf_SetAfcSetting_r"},
    };
    constexpr int64_t kUntouched = 0x5A5A5A5A;
    bool first = true;
    int caseIndex = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kWcdmaCapLid] = {8, 1};
        profile.nvramRecords[kTdscdmaCapLid] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
        // Bytes no item writes unless it takes the CAP ID.
        for (const char* lid : {kWcdmaCapLid, kTdscdmaCapLid}) {
            ASSERT_TRUE(
                quorsim::phone::SetNvramRecord(Id(), lid, 1, std::vector<uint8_t>(8, 0x5A)));
        }
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(
            folder_.File("shared" + std::to_string(caseIndex++) + ".ini").c_str()));
        crystal_testing::g_wcdmaOwnRecord = c.wcdmaOwnRecord;
        gsm_testing::g_gge.calibrationItems[25] = c.bitmap;
        handle_->ResetTargetInfo();
        *C2kCrystalShareEntry(id_) = C2kCrystalShareRecord{};
        if (c.failing != nullptr) {
            Fail(c.failing);
        }
        auto item = Run();
        const int best = BestCapId(4100, 63);
        EXPECT_EQ(result_, c.failing == nullptr ? 0u : 1u);
        EXPECT_EQ(RecordWord(kCapIdLid, 0), best);
        TIniFile& cal = *handle_->GetCalibrationResult();

        // The GSM record's writes after the last burst: the item's own, and the WCDMA item's
        // when the phone keeps no WCDMA record.
        size_t gsmRecordWrites = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_NB_TX_Ex_r") {
                gsmRecordWrites = 0;
            } else if (entry.function == "QUOR_NVRAM_4Bytes_LID_Write_Ex_r" &&
                       entry.fields.find(kCapIdLid) != std::string::npos) {
                ++gsmRecordWrites;
            }
        }
        const bool wcdmaOnGsmRecord = c.wcdma && !c.wcdmaOwnRecord;
        EXPECT_EQ(gsmRecordWrites, wcdmaOnGsmRecord ? 2u : 1u);
        EXPECT_EQ(RecordWord(kWcdmaCapLid, 0), c.wcdma && c.wcdmaOwnRecord ? best : kUntouched);
        if (c.wcdma && c.wcdmaOwnRecord) {
            EXPECT_EQ(cal.ReadInteger("WCDMA Crystal AFC control", "cap_id", -1), best);
        }

        EXPECT_EQ(RecordWord(kTdscdmaCapLid, 0), c.tdscdma ? best : kUntouched);
        EXPECT_EQ(cal.ReadInteger("TDSCDMA AFC control", "CAP ID", -1), c.tdscdma ? best : -1);

        if (c.lte) {
            ErfAfcSetting lte{};
            ASSERT_EQ(platform::QUOR_ERf_GetAfcSetting_r(Id(), 5000, &lte), 0);
            EXPECT_EQ(lte.capId, best);
            EXPECT_EQ(cal.ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1), best);
        } else if (c.failing == nullptr) {
            EXPECT_EQ(Sent("QUOR_ERf_SetAfcSetting_r"), 0u);
        }

        const C2kCrystalShareRecord& share = *C2kCrystalShareEntry(id_);
        EXPECT_EQ(share.capIdPresent, c.c2k ? 1 : 0);
        EXPECT_EQ(share.capId, c.c2k ? static_cast<uint32_t>(best) : 0u);
    }
}

// In a fast-hopping sequence the search range always goes to the phone; the extra frames of
// the search are added once, and only to a request that holds AFC steps.
TEST_F(GsmCapIdTest, FastHoppingPlanAndResult) {
    UseCfg("[Crystal AFC Calibration]\nCRYSTAL_AFC_CAPID_SCAN_RANGE_MIN=4\n");
    CGsmCapIdClass item(handle_, id_, true);
    item.ParseCalibrationConfig();
    struct Case {
        uint8_t afcCal;
        uint8_t capIdCal;
        uint32_t frames;
        uint8_t capIdCalAfter;
    };
    for (const Case c : {Case{1, 0, 25, 1}, Case{1, 1, 5, 1}, Case{0, 0, 5, 0}}) {
        DtsEqList plan{};
        plan.frame_cnt[1] = 5;
        RF_DTS_REQ request{};
        request.afc_cal = c.afcCal;
        request.AfcDSS.capid_cal = c.capIdCal;
        uint32_t steps = 3;
        item.ArrangeCalibrationPlan(2, &plan, &request, &steps, 40);
        EXPECT_EQ(plan.frame_cnt[1], c.frames);
        EXPECT_EQ(request.AfcDSS.capid_cal, c.capIdCalAfter);
        EXPECT_EQ(request.AfcDSS.capid_min, 4);
        EXPECT_EQ(request.AfcDSS.capid_max, 63);
        EXPECT_EQ(steps, 3u);
    }

    item.Set_CapId(12);
    RF_DTS_REQ request{};
    RF_DTS_CNF confirm{};
    confirm.AfcResult.capid = 44;
    item.EvaluateCalibrationResult(&request, &confirm);  // no CAP ID search in the sequence
    EXPECT_EQ(item.Get_CapId(), 12);
    request.AfcDSS.capid_cal = 1;
    item.EvaluateCalibrationResult(&request, &confirm);
    EXPECT_EQ(item.Get_CapId(), 44);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);  // nothing written here
}

// A phone that keeps its crystal values in the multi-mode AFC setting gets the CAP ID as its
// value 3: no NVRAM record is written and no other RAT is handed the CAP ID, even when the
// capability asks for sharing.
TEST_F(GsmCapIdTest, MultiModeAfcSettingTakesTheCapId) {
    gsm_testing::g_mmrf.items[kMmrfItemSupportMmrfAfcNvram] = quorsim::capability::Capable(3);
    gsm_testing::g_mmrf.items[kMmrfItemRatmapCalResultShareAfc] = 0xBD;
    handle_->ResetTargetInfo();
    quorsim::capability::DescribeAfcSetting(Id(), 3, {4100, 1638, 20, 0, 0});
    UseIni("[MMRF AFC control]\ncap_id=30\n");
    *C2kCrystalShareEntry(id_) = C2kCrystalShareRecord{};
    auto item = Run();
    const int best = BestCapId(4100, 63);
    EXPECT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(quorsim::capability::Profile(Id()).afcSetting[2], static_cast<uint32_t>(best));
    EXPECT_EQ(quorsim::phone::CapId(Id()), best);
    EXPECT_EQ(handle_->GetCalibrationResult()->ReadInteger("MMRF AFC control", "cap_id", -1), best);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_EQ(Sent("QUOR_NVRAM_SetRecFieldValue_r"), 0u);
    EXPECT_TRUE(item->NeedSyncToWcdma());
    // Nor do the LTE and C2K items hear of it.
    EXPECT_EQ(Sent("QUOR_ERf_SetAfcSetting_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMC2K_IsMultiModeTarget_r"), 0u);
    EXPECT_EQ(C2kCrystalShareEntry(id_)->capIdPresent, 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
