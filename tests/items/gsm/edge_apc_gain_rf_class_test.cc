// The gain-RF item on the bench's gain-RF model: each step's measured gain must be 32 times
// its true gain, and the phone's gain-RF record must take the table and keep its other bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edge_apc_gain_rf_test_support.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

TEST_F(GainRfItemTest, EveryStepRecoversItsTrueGainIntoTheGainRfRecord) {
    UseEdgeCfg("0x14", WideLimits());
    UseEdgeIni();
    handle_->SetCalibrationResult(std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
    auto item = MakeGainRfItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    ASSERT_EQ(item->GainRfCount(), 4);
    std::vector<uint8_t> record;
    const EdgeGainRfTable phone = PhoneGainRf(&record);
    EXPECT_EQ(phone.count, 4);
    for (uint32_t band : {2u, 4u}) {
        for (uint32_t i = 0; i < 4; ++i) {
            const double truth = 32.0 * StepGainDb(static_cast<int>(band), static_cast<int>(i));
            EXPECT_NEAR(item->GainRf(band, i), truth, 1.0) << band << " " << i;
            EXPECT_EQ(phone.gainRf[band][i], item->GainRf(band, i));
        }
    }
    // Bands the run leaves alone stay 0; the record's other bytes are the phone's.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(phone.gainRf[1][i], 0);
        EXPECT_EQ(phone.gainRf[3][i], 0);
    }
    for (size_t at = sizeof(EdgeGainRfTable); at < record.size(); ++at) {
        ASSERT_EQ(record[at], 0x5A) << at;
    }
    // Every burst carried the run's PA gain and the bias of the band's first level.
    size_t bursts = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_Rf_EPSK_GainRfTx_r") {
            ++bursts;
            EXPECT_NE(entry.fields.find("paGain=384 vbias=1 "), std::string::npos) << entry.fields;
        }
    }
    EXPECT_EQ(bursts, 8u);
    // The result file holds the step gains in dB.
    char first[32] = {};
    std::snprintf(first, sizeof first, "%.5lf,", item->GainRf(2, 0) / 32.0);
    const std::string written =
        handle_->GetCalibrationResult()->ReadString("TX Gain RF", "GSM900 band Gain RF(dB)", "");
    EXPECT_EQ(written.rfind(first, 0), 0u) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), ','), 3) << written;
    EXPECT_FALSE(
        handle_->GetCalibrationResult()->KeyExists("TX Gain RF", "GSM850 band Gain RF(dB)"));
}

TEST_F(GainRfItemTest, AStepOutsideItsLimitsOrAFailedBurstFailsTheRun) {
    struct Case {
        const char* limits;
        const char* failing;
        int32_t code;
        const char* detail;
    } const cases[] = {
        // The default limits admit only a gain of exactly 0.
        {"", nullptr, 4000, "PA gain"},
        {"GSM900_EPSK_GAIN_RF_MAX (dB)=30,30,30,30\nGSM900_EPSK_GAIN_RF_MIN (dB)=-30,-30,-30,-30\n",
         "QUOR_Rf_EPSK_GainRfTx_r", 4001, "QUOR_Rf_EPSK_GainRfTx_r"},
        {"GSM900_EPSK_GAIN_RF_MAX (dB)=30,30,30,30\nGSM900_EPSK_GAIN_RF_MIN (dB)=-30,-30,-30,-30\n",
         "VANTIX_GGE_EDGE_APC_FetchResult_r", 5011, ""},
    };
    for (const Case& c : cases) {
        UseEdgeCfg("0x04", c.limits);
        UseEdgeIni();
        if (c.failing != nullptr) {
            Fail(c.failing, 2);
        }
        auto item = MakeGainRfItem();
        EXPECT_EQ(item->RunCalibration(), 1u) << c.code;
        // An instrument failure carries the instrument's own error code.
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find(c.detail),
                  std::string::npos)
            << item->ErrorStatus().GetStatusText();
        quorsim::failures::Clear();
    }
}

TEST_F(GainRfItemTest, TheStepCountBoundsTheRun) {
    // No steps: nothing is sent, the check passes and the record still says so.
    UseSteps({});
    UseEdgeCfg("0x04");
    UseEdgeIni();
    auto none = MakeGainRfItem();
    ASSERT_EQ(none->RunCalibration(), 0u) << none->ErrorStatus().GetStatusText();
    EXPECT_EQ(Sent("QUOR_Rf_EPSK_GainRfTx_r"), 0u);
    std::vector<uint8_t> record;
    EXPECT_EQ(PhoneGainRf(&record).count, 0);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r") > 0, true);

    // A parse after the phone reports more steps holds all of them.
    auto item = MakeGainRfItem();
    UseSteps({-256, 0});
    item->ParseCalibrationConfig();
    UseSteps({-256, 0, 256, 512, 768});
    item->ParseCalibrationConfig();
    ASSERT_EQ(item->GainRfCount(), 5);
    EXPECT_EQ(item->BbPower(4), 768);

    // More steps than the limit rows hold are refused.
    UseSteps(std::vector<int16_t>(17, 0));
    try {
        item->ParseCalibrationConfig();
        ADD_FAILURE() << "17 steps";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
}

TEST_F(GainRfItemTest, AShortInitialListLeavesTheOtherStepsAtZero) {
    UseEdgeCfg("0x06");
    UseIni(
        "[PA Vbias]\nGSM850 band Vbias PCL=5\nGSM850 band Vbias=7\nGSM900 band Vbias PCL=5\n"
        "GSM900 band Vbias=8\n[TX Gain RF]\nGSM850 band Gain RF(dB)=1,2,3,4\n"
        "GSM900 band Gain RF(dB)=0.5\n");
    auto item = MakeGainRfItem();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    EXPECT_EQ(item->GainRf(1, 3), 128);
    EXPECT_EQ(item->GainRf(2, 0), 16);
    for (uint32_t i = 1; i < 4; ++i) {
        EXPECT_EQ(item->GainRf(2, i), 0) << i;
    }
    EXPECT_EQ(item->OctLevelTable().level[1][0].vbias, 8);
}

// The instrument is armed for trunc(G / 32 + gain / 32 + bb / 256) dBm, toward zero, with G the
// run's 12 dB of PA gain and the step's gain as the initial values give it.
TEST_F(GainRfItemTest, EachBurstArmsTheInstrumentForTheStepsExpectedPower) {
    struct Case {
        int16_t bb;
        const char* expected;
    } const cases[] = {
        {-2560, "expected=14.000"},  // 12 + 12.5 - 10
        {0, "expected=-8.000"},      // 12 - 20.5: -8.5 truncates toward zero
        {128, "expected=12.000"},    // 12 + 0.25 + 0.5
    };
    UseSteps({cases[0].bb, cases[1].bb, cases[2].bb});
    UseEdgeCfg("0x04", WideLimits());
    UseEdgeIni("[TX Gain RF]\nGSM900 band Gain RF(dB)=12.5,-20.5,0.25\n");
    auto item = MakeGainRfItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    std::vector<std::string> armed;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "VANTIX_GGE_EDGE_APC_Initiate_r") {
            armed.push_back(entry.fields);
        }
    }
    ASSERT_EQ(armed.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(armed[i].find(cases[i].expected), std::string::npos) << i << ": " << armed[i];
    }
}

// A step gain passes when it lies within its limits, either limit included; the default
// limits of 0.0 admit exactly 0.
TEST_F(GainRfItemTest, AStepGainOnALimitPassesAndOneStepPastFails) {
    struct Case {
        const char* limits;
        const char* gains;
        std::vector<const char*> results;
    } const cases[] = {
        {"GSM900_EPSK_GAIN_RF_MAX (dB)=13,-1,1,1\nGSM900_EPSK_GAIN_RF_MIN (dB)=12.5,-2,0.28125,0\n",
         "12.5,-1,0.25,1.03125",
         {"PASS", "PASS", "FAIL", "FAIL"}},
        {"", "0,0,0,0", {"PASS", "PASS", "PASS", "PASS"}},
        {"", "0,0,0.03125,0", {"PASS", "PASS", "FAIL", "PASS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gains);
        UseEdgeCfg("0x04", c.limits);
        UseEdgeIni(std::string("[TX Gain RF]\nGSM900 band Gain RF(dB)=") + c.gains + "\n");
        auto item = MakeGainRfItem();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        const bool fails =
            std::find(c.results.begin(), c.results.end(), std::string("FAIL")) != c.results.end();
        const size_t before = ReportLinesWith("    GSM900,").size();
        try {
            item->StartCheck();
            EXPECT_FALSE(fails);
        } catch (const CQuorErrorStatus& status) {
            EXPECT_TRUE(fails);
            EXPECT_EQ(status.GetCode(), 4000);
            EXPECT_STREQ(status.GetDetail(), "PA gain");
        }
        const std::vector<std::string> rows = ReportLinesWith("    GSM900,");
        ASSERT_EQ(rows.size(), before + c.results.size());
        for (size_t i = 0; i < c.results.size(); ++i) {
            EXPECT_NE(rows[before + i].find(c.results[i]), std::string::npos) << rows[before + i];
        }
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
