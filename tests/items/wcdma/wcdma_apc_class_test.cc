// The WCDMA Tx power item on a handle of the bench: every active level meets the wanted power
// of the CFG text on the phone's true PA, each PA mode's coupler loss is the true one, the
// sub-band compensations cancel what each channel lacks, the results reach the phone's NVRAM
// and come back from their dump, gains are clamped to their limits, and a failing command,
// measurement or setting ends the run with a failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/wcdma_tx.h"

namespace QUORCalibrationLibrary {
namespace wcdma_apc_testing {
namespace {

struct RunCase {
    const char* name;
    uint32_t bandMask;
    double noiseDb;
    double cableLossDb;
};

TEST_F(WcdmaApcTest, EveryLevelMeetsItsTargetAndEachModesCouplerLossIsTheTrueOne) {
    const RunCase cases[] = {
        {"clean band 1", 0x01, 0.0, 0.0},
        {"noisy band 1", 0x01, 0.04, 0.0},
        {"bands 1 and 8 through a lossy compensated cable", 0x81, 0.0, 6.5},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        quorsim::rf::SetNoise({c.noiseDb, 0.0, 0.0, 0.0});
        if (c.cableLossDb > 0.0) {
            UseLossyCable(c.cableLossDb, 0);
            UseLossyCable(c.cableLossDb, 7);
        }
        ApcCfg setup;
        setup.bandMask = c.bandMask;
        UseSetup(setup);
        UseIni(BandSection(1, kEightLevels, 3.0) + BandSection(8, kEightLevels, -3.0));
        auto item = Make();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
        const double margin = 4.0 * c.noiseDb;
        for (int band : {1, 8}) {
            if ((c.bandMask & (1u << (band - 1))) == 0) {
                continue;
            }
            ExpectLevelsOnTarget(*item, band, 0.25 + margin);
            ExpectTrueCouplerLosses(*item, band, 1.0 + 16.0 * margin);
            // The phone's NVRAM holds the tables the item ends with (capability level 0).
            const std::string number = std::to_string(band);
            const auto levels =
                NvramRecord<WcdmaPaOctLevelData>("NVRAM_EF_UL1_TXPAOCTLEV_BAND" + number + "_LID");
            EXPECT_EQ(std::memcmp(&levels, &item->Levels(band - 1), sizeof levels), 0);
            const auto dac =
                NvramRecord<WcdmaTxDacRecord>("NVRAM_EF_UL1_TXDAC_BAND" + number + "_LID");
            EXPECT_EQ(std::memcmp(&dac, &item->TxDac(band - 1), sizeof dac), 0);
            // and the phone transmits by them.
            const WcdmaPaOctLevelData inForce = quorsim::wcdma_tx::HeldPaLevels(Id(), band);
            EXPECT_EQ(std::memcmp(&inForce, &item->Levels(band - 1), sizeof inForce), 0);
        }
    }
}

TEST_F(WcdmaApcTest, SubbandCompensationsCancelWhatEachChannelLacks) {
    // A tilted band, so every channel lacks something against the mid one.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.tx[{quorsim::SimRat::kWcdma, 1}].tiltDbPer100MHz = 1.5;
    quorsim::truth::Set(Id(), truth);
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_APC_OPTION, 1);
    UseSetup(ApcCfg{});
    UseIni(BandSection(1, kEightLevels, 2.0));
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    const std::vector<double> subbands = testing_support::NumberList(kBand1Subbands);
    const double mid = UplinkMHz(1, 9750);
    for (int mode = 0; mode < 3; ++mode) {
        // The sub-band step runs on the mode's first level.
        size_t entry = kEightLevels.size();
        while (ModeOfLetter(kEightLevels[entry - 1].mode) != mode) {
            --entry;
        }
        const int code = item->Levels(0).levels[LevelOfListEntry(entry - 1)].paGain;
        for (size_t f = 0; f < subbands.size(); ++f) {
            const double at = UplinkMHz(1, static_cast<int>(subbands[f]));
            const double lacking = TrueOutput(1, mode, code, mid) - TrueOutput(1, mode, code, at);
            EXPECT_NEAR(item->TxDac(0).modes[mode].subbands[f].compensation, 32.0 * lacking, 1.0)
                << "mode " << mode << " sub-band " << f;
        }
    }
    for (size_t f = 0; f < subbands.size(); ++f) {
        const double ripple =
            DetectorRipple(1, UplinkMHz(1, static_cast<int>(subbands[f]))) - DetectorRipple(1, mid);
        // The coupler loss was taken at the mid channel; what is left is the ripple's change
        // plus the coupler loss's truncation (at most 1/8 dB).
        EXPECT_NEAR(item->TxDac(0).detectorSubbands[f].compensation, -32.0 * ripple, 5.0) << f;
    }

    // Written to the phone, the compensations make every channel give what the truth gives at
    // the mid channel for the top level's gain.
    const int level = LevelOfListEntry(0);
    const WcdmaPaOctLevelEntry& top = item->Levels(0).levels[level];
    const double midTruth = TrueOutput(1, ModeOfLetter(kEightLevels[0].mode), top.paGain, mid);
    for (const int uarfcn : {9750, 9620, 9888}) {
        ASSERT_EQ(platform::VANTIX_WCDMA_APC_ChangeChannel_r(Id(), static_cast<uint16_t>(uarfcn)),
                  0);
        WcdmaTxDpchRequest request{};
        request.uarfcn = static_cast<uint16_t>(uarfcn);
        request.one = 1;
        request.paMode = top.paMode;
        request.tpcIndex = static_cast<uint16_t>(24 - top.prf);
        request.eight = 8;
        request.fifteen = 15;
        request.band = 1;
        WcdmaTxDpchConfirm confirm{};
        ASSERT_EQ(platform::QUOR_3Grf_TxDpch_r(Id(), 5000, &request, &confirm), 0);
        ASSERT_EQ(platform::VANTIX_WCDMA_APC_Initiate(Id()), 0);
        double power = NAN;
        ASSERT_EQ(platform::VANTIX_WCDMA_APC_FetchResult(Id(), &power), 0);
        EXPECT_NEAR(power, midTruth, 2.0 / 32.0) << uarfcn;
        const WcdmaPwrDtRequest detector{request.tpcIndex};
        WcdmaPwrDtConfirm reading{};
        ASSERT_EQ(platform::QUOR_3Grf_GetPwrDtMeasureResult_r(Id(), 3000, &detector, &reading), 0);
        EXPECT_NEAR(reading.report / 32.0, midTruth - CfgReal("BAND1_TPC_WANTED_P_OFFSET", 0.0),
                    0.2)
            << "the detector reads the output on " << uarfcn;
    }
}

TEST_F(WcdmaApcTest, AGainThePaCannotReachIsHeldAtItsLimitNeverWrapped) {
    // A weak PA: even code 0 gives less than the top level's target, so the search heads
    // below 0. The gain must stop at the CFG minimum, not wrap to a huge code.
    ApcCfg setup;
    setup.gainMin = 60;
    UseSetup(setup);
    UseIni(BandSection(1, kEightLevels, 0.0));
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.tx[{quorsim::SimRat::kWcdma, 1}].p0Dbm -= 36.0;
    quorsim::truth::Set(Id(), truth);
    auto item = Make();
    driver_testing::g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    EXPECT_EQ(item->RunCalibration(), 1u);
    handle_->RegisterReportCallback(nullptr, nullptr);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "PA Gain calibraion unable to converge after (10) attempts");
    // The top level's FAIL row names band 1 and level 7, its last reading short of the target.
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::FailedRows("Tx-PA0-Power");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].band, 1u);
    EXPECT_EQ(rows[0].powerStep, 7);
    EXPECT_NEAR(rows[0].lowerLimit, Target(1, 0, kEightLevels[0].prf) - 0.25, 1e-9);
    EXPECT_LT(rows[0].value, rows[0].lowerLimit);
    EXPECT_EQ(driver_testing::LinesWith("WCDMA band 1 level 7: aiming at").size(), 1u);
    // Packed fields are read by value.
    const uint16_t gain = item->Levels(0).levels[7].paGain;
    const uint16_t sent = quorsim::wcdma_tx::HeldPaLevels(Id(), 1).levels[7].paGain;
    EXPECT_EQ(gain, 60) << "held at the minimum";
    EXPECT_EQ(sent, 60) << "and the phone was never sent a wrapped code";
}

TEST_F(WcdmaApcTest, AGainOutsideItsLimitsFailsTheCheckWithAFailRow) {
    // The initial gains are already right, so nothing moves them; the CFG limit lies below
    // the gain of the high mode's lowest level (about 1216 on this PA).
    ApcCfg setup;
    setup.gainMax = 1150;
    UseSetup(setup);
    UseIni(BandSection(1, kEightLevels, 0.0));
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    item->StartCalibration();
    try {
        item->StartCheck();
        FAIL() << "the check passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
        EXPECT_STREQ(status.GetDetail(), "Pa Gain Dac");
    }
}

// A band of five active levels searches those five; the other three keep their initial gains.
TEST_F(WcdmaApcTest, ABandWithFewerLevelsCalibratesItsOwn) {
    UseSetup(ApcCfg{});
    UseIni(BandSection(1, kEightLevels, 3.0, "PA OCTLEVEL Sections=5\n"));
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    // Without the I/Q bit the phase words take the plain form.
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaApcClass::GetPhaseComp() mode: 0").size(), 3u);
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaApcClass::GetPhaseCompInAngle() mode: 0").size(),
              3u);
    const double mid = UplinkMHz(1, 9750);
    for (int level = 0; level < 8; ++level) {
        const LevelText& text = kEightLevels[7 - static_cast<size_t>(level)];
        const int mode = ModeOfLetter(text.mode);
        const int gain = item->Levels(0).levels[level].paGain;
        const double power = TrueOutput(1, mode, gain, mid);
        if (level < 5) {
            EXPECT_NEAR(power, Target(1, mode, text.prf), 0.25) << level;
        } else {
            EXPECT_EQ(gain, TrueCode(1, mode, Target(1, mode, text.prf), mid) + 96)
                << level << " keeps its initial gain";
        }
    }
}

// A CFG minimum above every level's true code on this PA: the search is held at the minimum,
// sent to the phone as it is, and the top level, too strong there, never reaches its target.
TEST_F(WcdmaApcTest, AGainBelowTheMinimumIsHeldThereAndTheLevelFailsItsSearch) {
    ApcCfg setup;
    setup.gainMax = 4000;
    setup.gainMin = 3000;
    UseSetup(setup);
    UseIni(BandSection(1, kEightLevels, 2.0));
    auto item = Make();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "PA Gain calibraion unable to converge after (10) attempts");
    EXPECT_EQ(item->Levels(0).levels[7].paGain, 3000);
    EXPECT_EQ(quorsim::wcdma_tx::HeldPaLevels(Id(), 1).levels[7].paGain, 3000);
}

// Bands 1 and 8 go through one Tx port and cable loss, those of the first supported band,
// switched once; each band's report part opens with its band number.
TEST_F(WcdmaApcTest, OneTxPortForTheRunAndEachBandReportedByItsNumber) {
    ApcCfg setup;
    setup.bandMask = 0x81;
    UseSetup(setup);
    UseIni(BandSection(1, kEightLevels, 1.0) + BandSection(8, kEightLevels, 1.0));
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(Sent("VANTIX_WCDMA_SwitchRfPort_r"), 1u);
    std::vector<std::string> losses;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "VANTIX_WCDMA_ConfigCableLoss_r") {
            losses.push_back(entry.fields.substr(0, entry.fields.find(" direction")));
        }
    }
    EXPECT_EQ(losses, std::vector<std::string>{"band=0"});
    handle_->FlushReports(false);
    std::vector<std::string> report;
    for (std::string line :
         testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.pop_back();
        }
        report.push_back(line);
    }
    for (const char* line : {"[APC Band (1)]", "[APC Band (8)]"}) {
        EXPECT_EQ(std::count(report.begin(), report.end(), std::string(line)), 1) << line;
    }
    EXPECT_EQ(std::count(report.begin(), report.end(), std::string("[APC Band (0)]")), 0);
}

// The coupler-loss and compensation getters log the band number, the PA mode, the sub-band
// and the value they answer, the values the initial-values text gives.
TEST_F(WcdmaApcTest, TheCouplerLossAndCompensationGettersLogWhatTheyAnswer) {
    UseSetup(ApcCfg{});
    UseIni(BandSection(1, kEightLevels, 0.0,
                       "VGA DAC, PA middle mode=0,321\n"
                       "Subband power offset dB, PA middle mode=0,0,-0.5\n"
                       "Power detector subband power offset dB=0,0,0,1.5\n"));
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    testing_support::CapturedLog log;
    EXPECT_EQ(item->GetCouplerLossByPaMode(0, 1), 321);
    EXPECT_EQ(item->GetPaSubbandCompensationByFrequency(0, 1, 2), -16);  // 1/32 dB
    EXPECT_EQ(item->GetCouplerSubbandCompensationByFrequency(0, 3), 48);
    const std::vector<std::string> lines = log.TextsOf(Id());
    const std::vector<std::string> expected = {
        "CWcdmaApcClass::GetCouplerLossByPaMode(): Band: 1, PA mode: 1, coupler_loss: 321",
        "CWcdmaApcClass::GetPaSubbandCompensationByFrequency(): Band: 1, PA mode: 1, freq_idx: 2, "
        "compensation: -16",
        "CWcdmaApcClass::GetCouplerSubbandCompensationByFrequency(): Band: 1, PA mode: 1, "
        "freq_idx: 3, compensation: 48",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(WcdmaApcTest, TheDumpReadsBackIntoTheSameTables) {
    DescribePhone([] {
        auto phone = FiveBandPhone();
        phone.capability |= 1u << 1;  // phase compensation as I/Q pairs
        return phone;
    }());
    UseSetup(ApcCfg{});
    UseIni(BandSection(1, kEightLevels, 1.0,
                       "PA OCTLEVEL PA Phase Compensation=30,-45,180\n"
                       "PA OCTLEVEL PMU Level VBias=1,2,3,4,5,6,7,8\n"
                       "PA OCTLEVEL PMU Level Vm1=9,8,7,6,5,4,3,2\n"
                       "Subband power offset dB, PA low mode=0.5,-0.25,0.125\n"
                       "Temperature compensation offset dB, PA middle mode=1.5,-1\n"
                       "Power detector subband power offset dB=-0.5,0.75\n"));
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    // Each of the three phase words is converted in the I/Q form, read in and dumped out.
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaApcClass::GetPhaseComp() mode: 1").size(), 3u);
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaApcClass::GetPhaseCompInAngle() mode: 1").size(),
              3u);
    EXPECT_TRUE(driver_testing::LinesWith("PhaseComp() mode: 0").empty());
    EXPECT_TRUE(driver_testing::LinesWith("PhaseCompInAngle() mode: 0").empty());
    const std::string path = folder_.File("result.ini");
    ASSERT_EQ(handle_->GetCalibrationResult()->SaveFile(), E_INI_FILE_OK);

    TIniFile dump(path.c_str());
    ASSERT_EQ(dump.EnsureLoaded(), E_INI_FILE_OK);
    auto again = Make();
    again->ParseCalibrationConfig();
    again->ParseCompensationInitialValues(0, &dump);
    again->ParsePaControlInitialValues(0, &dump);
    EXPECT_EQ(std::memcmp(&again->Levels(0), &item->Levels(0), sizeof(WcdmaPaOctLevelData)), 0);
    const WcdmaTxDacRecord& a = again->TxDac(0);
    const WcdmaTxDacRecord& b = item->TxDac(0);
    EXPECT_EQ(std::memcmp(a.hysteresis, b.hysteresis, sizeof a.hysteresis), 0);
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(a.modes[mode].vga[1], b.modes[mode].vga[1]) << "coupler loss of mode " << mode;
        EXPECT_GT(b.modes[mode].vga[1], 0);
        for (size_t f = 0; f < kWcdmaTxSubbands; ++f) {
            EXPECT_EQ(a.modes[mode].subbands[f].maxUarfcn, b.modes[mode].subbands[f].maxUarfcn);
            EXPECT_EQ(a.modes[mode].subbands[f].compensation,
                      b.modes[mode].subbands[f].compensation);
        }
        for (size_t t = 0; t < kWcdmaTxTemperatureEntries; ++t) {
            EXPECT_EQ(a.modes[mode].temperature[t].compensation,
                      b.modes[mode].temperature[t].compensation);
        }
    }
    EXPECT_EQ(b.modes[2].subbands[1].compensation, -8) << "-0.25 dB read from the text";
    EXPECT_EQ(std::memcmp(a.detectorSubbands, b.detectorSubbands, sizeof a.detectorSubbands), 0);
}

TEST_F(WcdmaApcTest, APhoneWithAnNvramAccessLevelTakesOneTxRecordPerBand) {
    auto phone = FiveBandPhone();
    phone.calibrationItems[8] = 1u | (2u << 4);  // Tx access level 2
    DescribePhone(phone);
    ApcCfg setup;
    setup.bandMask = 0x81;
    UseSetup(setup);
    UseIni(BandSection(1, kEightLevels, 2.0) + BandSection(8, kEightLevels, 2.0));
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    // One record per band after the initial values and one after the calibration.
    EXPECT_EQ(Sent("QUOR_3Grf_Set_TX_CalibrationData_r"), 4u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    ExpectLevelsOnTarget(*item, 8, 0.25);
    // What the phone holds is the record of the item's tables, and it transmits by it.
    const auto held = quorsim::wcdma_tx::HeldTxRecord(Id(), 8);
    ASSERT_TRUE(held.has_value());
    const WcdmaTxCalibrationRecord expected =
        PackTxCalibrationRecord(8, item->TxDac(7), item->Levels(7));
    EXPECT_EQ(std::memcmp(&*held, &expected, sizeof expected), 0);
}

// The phone's supply list: pairs of (millivolts, register).
std::vector<uint8_t> SupplyList(const std::vector<std::pair<uint32_t, uint32_t>>& pairs,
                                uint32_t count) {
    VpaVoltageListRecord record{};
    record.count = count;
    for (size_t i = 0; i < pairs.size() && i < kVpaVoltageListCapacity; ++i) {
        record.microvolts[i] = pairs[i].first * 1000u;
        record.registers[i] = pairs[i].second;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

struct SupplyCase {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> list;
    uint32_t count;
    const char* version;  // the phone's chip name; "" for the bench's own
    int32_t code;
    std::vector<uint8_t> registers;  // of levels 7 down to 0 when the run passes
    bool versionFails = false;       // both modem-version queries fail
};

TEST_F(WcdmaApcTest, EachLevelsSupplyIsTheRegisterThePhoneNamesForItsVoltage) {
    const std::vector<std::pair<uint32_t, uint32_t>> list = {
        {900, 7}, {1200, 9}, {1500, 12}, {3400, 30}};
    // The record's 255 entries all used: the list, then supplies above every level's, on the
    // highest register a level's byte holds.
    std::vector<std::pair<uint32_t, uint32_t>> full = list;
    while (full.size() < 255) {
        full.push_back({3500 + 10 * static_cast<uint32_t>(full.size()), 255});
    }
    const SupplyCase cases[] = {
        {"the phone's registers", list, 4, "", 0, {30, 30, 30, 30, 9, 9, 7, 7}},
        {"every entry of the record", full, 255, "", 0, {30, 30, 30, 30, 9, 9, 7, 7}},
        {"a modem without low supplies offers none below 1.5 V",
         list,
         4,
         "Hoxley-2",
         0,
         {30, 30, 30, 30, 12, 12, 12, 12}},
        {"no supply at all", {}, 0, "", 4005, {}},
        {"more supplies than the record holds", list, 300, "", 4005, {}},
        {"a register a level's byte cannot hold",
         {{900, 7}, {1200, 256}, {1500, 12}, {3400, 30}},
         4,
         "",
         4005,
         {}},
        // A phone that cannot tell its modem version gets no supply: a failed command.
        {"no modem version", list, 4, "", 4001, {}, true},
    };
    for (const SupplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* query : {"QUOR_GetModemVersionInfo_r", "QUOR_QueryTargetVersion_r"}) {
            quorsim::FailureSpec spec;
            spec.function = query;
            spec.times = 0;
            spec.result = 7;
            spec.errorText = "NO VERSION";
            if (c.versionFails) {
                quorsim::failures::Inject(spec);
            }
        }
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.records["QUOR_Util_QueryVpaVoltageList_r"] = SupplyList(c.list, c.count);
        if (c.version[0] != '\0') {
            ModemVersionRecord version{};
            std::snprintf(version.texts[0], sizeof version.texts[0], "%s", c.version);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&version);
            profile.records["QUOR_GetModemVersionInfo_r"].assign(bytes, bytes + sizeof version);
            profile.supportAnswers["QUOR_GetModemVersionInfo_r"] = 0;
        }
        quorsim::capability::SetProfile(Id(), profile);
        UseSetup(ApcCfg{});
        UseIni(BandSection(1, kEightLevels, 1.0));
        auto item = Make();
        item->ParseCalibrationConfig();
        try {
            item->PopulateInitialValues();
            ASSERT_EQ(c.code, 0) << "the levels were read";
            for (size_t entry = 0; entry < c.registers.size(); ++entry) {
                EXPECT_EQ(item->Levels(0).levels[LevelOfListEntry(entry)].dcdcLevel,
                          c.registers[entry])
                    << entry;
            }
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.code) << status.GetStatusText();
            if (c.versionFails) {
                EXPECT_EQ(std::string(status.GetDetail()).rfind("GetTargetVersionInfo (7)", 0), 0u)
                    << status.GetDetail();
            }
        }
        quorsim::failures::Clear();
        // The list is asked for with a timeout of 2,000 ms.
        size_t asked = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Util_QueryVpaVoltageList_r") {
                EXPECT_EQ(entry.fields, "timeout=2000");
                ++asked;
            }
        }
        EXPECT_GT(asked, 0u);
    }
}

struct PhoneKindCase {
    const char* name;
    uint32_t rfChipId;
    uint32_t couplerSectionItem;  // calibration item 11
    uint32_t aptWord;             // multi-mode RF item 16
};

TEST_F(WcdmaApcTest, EachPhoneKindGetsTheTrueCouplerLossThroughItsOwnSteps) {
    // Levels whose first and last PRF of each mode average (integer division) onto a level.
    const std::vector<LevelText> levels = {{"H", 24, "3.4V"}, {"H", 22, "3.4V"}, {"H", 20, "3.4V"},
                                           {"M", 14, "1.2V"}, {"M", 12, "1.2V"}, {"M", 10, "1.2V"},
                                           {"L", 3, "0.9V"},  {"L", 2, "0.9V"}};
    const PhoneKindCase cases[] = {
        {"a chip whose detector reports unsigned, 80 dB up", 5, 0, 0},
        {"coupler steps on the levels of each mode", 0x11, 1, 0},
        {"an APT phone held in the traditional calibration", 0x11, 0, 0x21},
    };
    for (const PhoneKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto phone = FiveBandPhone();
        phone.rfChipId = c.rfChipId;
        phone.calibrationItems[11] = c.couplerSectionItem;
        if (c.aptWord != 0) {
            phone.capability |= 1u << 9;  // PA drift compensation, held off for the run
        }
        DescribePhone(phone);
        quorsim::capability::SetMmrfItem(Id(), 16, c.aptWord);
        handle_->ResetTargetInfo();
        UseSetup(ApcCfg{});
        UseIni(BandSection(1, c.couplerSectionItem != 0 ? levels : kEightLevels, 2.0, "",
                           c.couplerSectionItem != 0 ? "Start1=10\nEnd1=14\nStart2=20\nEnd2=24\n"
                                                     : "Start1=4\nEnd1=8\nStart2=20\nEnd2=24\n"));
        quorsim::journal::Clear();
        auto item = Make();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
        const double ripple = DetectorRipple(1, UplinkMHz(1, 9750));
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(item->TxDac(0).modes[mode].vga[1],
                        8.0 * (BandTruth(1).couplerLossDb[mode] - ripple -
                               CfgReal("BAND1_TPC_WANTED_P_OFFSET", 0.0)),
                        1.0)
                << "mode " << mode;
        }
        std::vector<std::string> switches;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_MMRf_ForceTradCalIntoAptMode_r")
                switches.push_back(entry.fields);
        }
        if (c.aptWord != 0) {
            ASSERT_EQ(switches.size(), 2u);
            EXPECT_NE(switches[0].find("phase=1"), std::string::npos);
            EXPECT_NE(switches[1].find("phase=2"), std::string::npos);
            // The switch back comes while the PA drift compensation is still held off and the
            // power control mode still held: both are given back after it.
            size_t at = 0;
            size_t back = 0;
            size_t drift = 0;
            size_t mode = 0;
            for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
                ++at;
                if (entry.function == "QUOR_MMRf_ForceTradCalIntoAptMode_r") {
                    back = at;
                } else if (entry.function == "QUOR_3Grf_SetTxPaDriftCompEnable_r") {
                    drift = at;
                } else if (entry.function == "QUOR_3Grf_SetPowerControlMode_r") {
                    mode = at;
                }
            }
            EXPECT_LT(back, drift);
            EXPECT_LT(drift, mode);
        } else {
            EXPECT_TRUE(switches.empty());
        }
    }
}

struct RefusedCase {
    const char* name;
    std::string cfg;
    std::string ini;
    int32_t code;
    int gainMax = 1600;
};

TEST_F(WcdmaApcTest, LevelsAndSettingsWithoutAMeaningAreRefusedBeforeTheyReachThePhone) {
    const RefusedCase cases[] = {
        {"a PA mode letter of none of the three modes", "",
         "PA OCTLEVEL PMU Level PA Mode=X,H,H,H,M,M,L,L\n", 3000},
        {"a PRF below the TPC table", "", "PA OCTLEVEL PMU Level Prf=-60,22,20,18,14,10,6,2\n",
         3000},
        {"no sample per level", "WCDMA_TPC_RECURSIVE_TIMES=0\n", "", 1002},
        {"more samples than an int counts", "WCDMA_TPC_RECURSIVE_TIMES=2147483648\n", "", 1002},
        {"more levels than the record holds", "", "PA OCTLEVEL Sections=9\n", 2002},
        {"a maximum gain below the minimum", "", "", 1002, 40},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ApcCfg setup;
        setup.extra = c.cfg;
        setup.gainMax = c.gainMax;
        UseSetup(setup);
        std::string section = BandSection(1, kEightLevels, 1.0);
        // The case's key replaces the section's own.
        if (!c.ini.empty()) {
            const std::string key = c.ini.substr(0, c.ini.find('='));
            const size_t at = section.find(key + "=");
            if (at != std::string::npos) {
                section.erase(at, section.find('\n', at) - at + 1);
            }
            section += c.ini;
        }
        UseIni(section);
        quorsim::journal::Clear();
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code) << item->ErrorStatus().GetStatusText();
        EXPECT_EQ(Sent("QUOR_3Grf_TxDpch_r"), 0u) << "nothing transmitted";
    }
    // A band the CFG selects needs its section in the initial values.
    UseSetup(ApcCfg{});
    UseIni("[WCDMA BAND8 TPC]\nStart1=4\n");
    auto item = Make();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2000);
}

// The bytes of the phone's Tx DAC record that the item keeps without interpreting them go
// back to the phone as it holds them, beside the calibrated tables.
TEST_F(WcdmaApcTest, ThePhonesOwnTxDacBytesGoBackAsThePhoneHoldsThem) {
    WcdmaTxDacRecord phone{};
    for (size_t mode = 0; mode < 3; ++mode) {
        std::memset(phone.modes[mode].keptA, static_cast<int>(0x11 * (mode + 1)),
                    sizeof phone.modes[mode].keptA);
        std::memset(phone.modes[mode].keptB, static_cast<int>(0x44 + mode),
                    sizeof phone.modes[mode].keptB);
    }
    for (size_t i = 0; i < std::size(phone.detectorSubbands); ++i) {
        phone.detectorSubbands[i].compensationDac = static_cast<int16_t>(100 + i);
    }
    for (size_t i = 0; i < std::size(phone.detectorTemperature); ++i) {
        phone.detectorTemperature[i].second = static_cast<int16_t>(-7 - static_cast<int>(i));
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&phone);
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), "NVRAM_EF_UL1_TXDAC_BAND1_LID", 1,
                                               std::vector<uint8_t>(bytes, bytes + sizeof phone)));
    UseSetup(ApcCfg{});
    UseIni(BandSection(1, kEightLevels, 2.0));
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    const auto held = NvramRecord<WcdmaTxDacRecord>("NVRAM_EF_UL1_TXDAC_BAND1_LID");
    for (size_t mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(std::memcmp(held.modes[mode].keptA, phone.modes[mode].keptA,
                              sizeof phone.modes[mode].keptA),
                  0)
            << mode;
        EXPECT_EQ(std::memcmp(held.modes[mode].keptB, phone.modes[mode].keptB,
                              sizeof phone.modes[mode].keptB),
                  0)
            << mode;
    }
    for (size_t i = 0; i < std::size(phone.detectorSubbands); ++i) {
        EXPECT_EQ(held.detectorSubbands[i].compensationDac, 100 + static_cast<int>(i));
    }
    for (size_t i = 0; i < std::size(phone.detectorTemperature); ++i) {
        EXPECT_EQ(held.detectorTemperature[i].second, -7 - static_cast<int>(i));
    }
    // The calibrated tables are the item's own: the coupler losses are not the phone's 0.
    EXPECT_EQ(std::memcmp(&held, &item->TxDac(0), sizeof held), 0);
    EXPECT_NE(held.modes[0].vga[1], 0);
}

TEST_F(WcdmaApcTest, AnyFailingCommandOrMeasurementEndsTheRunWithAFailure) {
    std::vector<std::string> calls = {
        "QUOR_3Grf_TxDpch_r",
        "QUOR_3Grf_SetTxPaOctLevData_r",
        "QUOR_3Grf_SetTxDacData_B_r",
        "QUOR_3Grf_GetPwrDtMeasureResult_r",
        "QUOR_3Grf_SetPowerControlMode_r",
        "QUOR_Util_QueryVpaVoltageList_r",
        "QUOR_QueryTargetVersion_r",
        "QUOR_NVRAM_GetRecLen_r",
        "QUOR_NVRAM_4Bytes_LID_Read_Ex_r",
        "QUOR_NVRAM_3G_DeCompose_txdacData_B_r",
        "QUOR_NVRAM_3G_Compose_txPaOctLevData_r",
        "QUOR_NVRAM_3G_Compose_txdacData_B_r",
        "QUOR_NVRAM_4Bytes_LID_Write_Ex_r",
    };
    calls.insert(calls.end(), kApcInstrumentCalls.begin(), kApcInstrumentCalls.end());
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_APC_OPTION, 1);
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        UseSetup(ApcCfg{});
        UseIni(BandSection(1, kEightLevels, 2.0));
        FailEveryCall(call);
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_NE(item->ErrorStatus().GetCode(), 0);
        quorsim::failures::Clear();
    }
}

// A run that went well puts the phone's power-control mode back; a phone that refuses fails the
// run with its 4001 naming the command: the run must not pass with the phone left in mode 0.
TEST_F(WcdmaApcTest, ARefusedPowerControlModeRestoreFailsTheRun) {
    UseSetup(ApcCfg{});
    UseIni(BandSection(1, kEightLevels, 2.0));
    quorsim::journal::Clear();
    // The run's second power-control command is the restore.
    quorsim::failures::Inject({"QUOR_3Grf_SetPowerControlMode_r", 2, 1, Id(), 7, "refused"});
    auto item = Make();
    EXPECT_EQ(item->RunCalibration(), 1u);
    quorsim::failures::Clear();
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "QUOR_3Grf_SetPowerControlMode_r");
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetPowerControlMode_r", Id()), 2u);
}

// An instrument failure while the coupler losses are measured is logged under that step's
// name and ends the run with the instrument's own error; one during the PA gain levels is not
// logged under it. Every one of the eight levels tells the instrument its power first, so the
// ninth expected-power command is the first PA mode's of the coupler-loss step.
TEST_F(WcdmaApcTest, AnInstrumentFailureInTheCouplerLossStepIsLoggedUnderItsName) {
    const std::string head =
        "QUORCalibrationLibrary::CWcdmaApcClass::StartCouplerLossCalibration() ";
    const struct {
        const char* function;
        unsigned int nth;
        bool underCouplerStep;
    } cases[] = {
        {"VANTIX_WCDMA_APC_ChangeExpectedPower_r", 9, true},
        {"VANTIX_WCDMA_APC_ChangeExpectedPower_r", 11, true},
        {"VANTIX_WCDMA_APC_ChangeExpectedPower_r", 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.nth));
        UseSetup(ApcCfg{});
        UseIni(BandSection(1, kEightLevels, 2.0));
        quorsim::failures::Inject(
            {c.function, c.nth, 1, quorsim::kAnyHandle, 1, "expected power refused", 5017});
        testing_support::CapturedLog log;
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        quorsim::failures::Clear();
        EXPECT_EQ(item->ErrorStatus().GetCode(), 5017);
        size_t named = 0;
        for (const std::string& line : log.TextsOf(Id())) {
            if (line.rfind(head, 0) == 0 &&
                line.find("expected power refused") != std::string::npos) {
                ++named;
            }
        }
        EXPECT_EQ(named, c.underCouplerStep ? 1u : 0u);
    }
}

// Each level's search names its steps: the level, its iteration, and for every sample the
// tracking check and the tolerance test inside it; once more the tolerance test when the
// iteration ends.
TEST_F(WcdmaApcTest, EachLevelsSearchLogsItsStepsByName) {
    UseSetup(ApcCfg{});
    UseIni(BandSection(1, kEightLevels, 2.0));
    testing_support::CapturedLog log;
    auto item = Make();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    size_t levels = 0;
    size_t iterations = 0;
    size_t checks = 0;
    size_t tests = 0;
    size_t samples = 0;
    for (const std::string& line : log.TextsOf(Id())) {
        levels += line == "CWcdmaApcClass::StartPaControlLevelCalibrationByIndex()";
        iterations += line == "CWcdmaApcClass::PaControlLevelCalibrationIterationByIndex()";
        checks += line == "CWcdmaApcClass::CheckPowerTrackingTerminated()";
        tests += line == "CWcdmaApcClass::PowerTrackingTerminated()";
        samples += line == "CWcdmaApcClass::SampleTxPowerPaCal()";
    }
    EXPECT_EQ(levels, 8u);
    EXPECT_EQ(iterations, 8u);
    // Levels starting 2 dB weak need more than one sample each; the coupler step samples 3.
    EXPECT_GT(checks, 8u);
    EXPECT_EQ(checks, samples - 3);
    EXPECT_EQ(tests, checks + 8);
}

// A refused phone command of a sampling or run-time step fails 4001 with the command, its
// code and its text, logged once under the step's qualified name.
TEST_F(WcdmaApcTest, ARefusedCommandIsLoggedUnderItsStepsName) {
    const struct {
        const char* command;
        const char* step;
    } cases[] = {
        {"QUOR_3Grf_TxDpch_r", "DutTx"},
        {"QUOR_3Grf_GetPwrDtMeasureResult_r", "InitiatePdMeasurement"},
        {"QUOR_3Grf_SetTxPaOctLevData_r", "SetOctLevelPaControlRuntimeToTarget"},
        {"QUOR_3Grf_SetTxDacData_B_r", "SetCompensationRuntimeToTarget"},
        {"QUOR_MMRf_ForceTradCalIntoAptMode_r", "ForcedTradCalIntoAptMdoe"},
        // Outside those steps the same code and detail.
        {"QUOR_NVRAM_3G_Compose_txdacData_B_r", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        quorsim::capability::SetMmrfItem(Id(), 16, 0x21);  // an APT phone
        handle_->ResetTargetInfo();
        UseSetup(ApcCfg{});
        UseIni(BandSection(1, kEightLevels, 2.0));
        quorsim::failures::Inject({c.command, 1, 1, Id(), 7, "PHONE BUSY"});
        testing_support::CapturedLog log;
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), 1u);
        quorsim::failures::Clear();
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
        const std::string detail = std::string(c.command) + " (7) PHONE BUSY";
        EXPECT_EQ(item->ErrorStatus().GetDetail(), detail);
        const std::string head = std::string("QUORCalibrationLibrary::CWcdmaApcClass::") +
                                 (c.step != nullptr ? c.step : "") + "() ";
        size_t named = 0;
        size_t withDetail = 0;
        for (const std::string& line : log.TextsOf(Id())) {
            if (line.find(detail) == std::string::npos) {
                continue;
            }
            ++withDetail;
            named += line.rfind(head, 0) == 0;
        }
        if (c.step == nullptr) {
            EXPECT_GE(withDetail, 1u);
            continue;
        }
        EXPECT_EQ(named, 1u);
        EXPECT_EQ(withDetail, 1u);
    }
}

}  // namespace
}  // namespace wcdma_apc_testing
}  // namespace QUORCalibrationLibrary
