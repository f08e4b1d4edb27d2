// The LTE transceiver power test on the bench's newest-interface phone: the path is configured
// by its calibration index, the phone transmits each power step and reports its own
// transceiver power, and the largest in-range power of the path gives the limits that reach
// the phone's power-limit table and the calibration-data file. Expected figures come from the
// CFG text and the phone's truth (its route, its front end, its maximum), never from the item.

#include "items/multirat/lte_transceiver_power_test_v7.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/each_call_fails.h"
#include "../../target/dynamic_test_support.h"
#include "../../target/mmrf_test_phone.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_power.h"
#include "quorsim/power_limits.h"
#include "transceiver_power_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace transceiver_power_testing;

constexpr uint16_t kLteCode = 5;
constexpr uint16_t kVerifyIndex = 10;
constexpr uint16_t kCalIndex = 3;
constexpr char kFileSection[] = "LTE Max PA Input Limitation";

std::string Cfg(const std::string& common, const std::string& testCase) {
    return "[LTE Transceiver Power Common Settings]\n" + common +
           "[LTE Transceiver Power Test Case_1]\n"
           "BAND Indicator=BAND1\n"
           "Uplink Power (dBm)=10,20,23\n"
           "Path=3\n"
           "NT Transceiver Base Delta=0.5\n"
           "HT NT Transceiver Limitation Delta=-1.0\n"
           "LT NT Transceiver Limitation Delta=1.0\n"
           "Uplink Frequency(1Khz)=1950000\n"
           "Uplink Bandwidth(MHz)=5\n" +
           testCase;
}

const std::string kWriteBack = "Write_Back_Band=1\nWrite_Back_Enabled=1\n";
const std::string kRanges = "Tpc Power High Range (dBm)=28\nMax Tpc Power High Range (dBm)=27\n";

class LteTransceiverPowerTest : public target_testing::DynamicPhoneTest {
  protected:
    void TearDown() override {
        handle_->RegisterReportCallback(nullptr, nullptr);
        DynamicPhoneTest::TearDown();
    }
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &KeepRow);
        quorsim::dynamic::UseElvaPhone(Id());
        // Verify index 10 of band 1 is calibration index 3 on this phone.
        uint16_t frontEnd = 0;
        Edit([&frontEnd](quorsim::dynamic::DynamicProfile& profile) {
            auto& rows = profile.lists[0][1];
            for (size_t at = 0; at + sizeof(MMTST_VERIFY_IDX_INFO_V9_T) <= rows.size();
                 at += sizeof(MMTST_VERIFY_IDX_INFO_V9_T)) {
                MMTST_VERIFY_IDX_INFO_V9_T row;
                std::memcpy(&row, rows.data() + at, sizeof row);
                if (row.verifyIndex == kVerifyIndex) {
                    frontEnd = row.fe;
                    row.cid = kCalIndex;
                    std::memcpy(rows.data() + at, &row, sizeof row);
                }
            }
        });
        frontEnd_ = frontEnd;
        // The phone announces the TPC information with operating mode.
        const uint32_t word = quorsim::capability::Profile(Id()).mmrf[3 + 67];
        quorsim::capability::SetMmrfItem(Id(), 67, word | 1u | (1u << 24));
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        quorsim::MmrfTxRouteTruth& route = truth.mmrf.tx[{0, kVerifyIndex}];
        route.bandwidthsKhz = {5000};
        route.saturationDbm = 30.0;
        // A PA a little above its nominal gain: the 23 dBm step stays below the 26 dBm maximum
        // behind the front end.
        route.paGainDb[0] = route.nominalPaGainDb + 0.2;
        route.gainSlopeDbPerMHz = 0.0;
        route.rippleDb = 0.0;
        quorsim::truth::Set(Id(), truth);
        route_ = route;
        handle_->ResetTargetInfo();
        const std::string result = folder_.File("result.cal");
        std::ofstream(result).close();
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(result.c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
    }
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }
    // The phone's LTE Tx carkit list: verify index 10 of band 1 on `carkit`, answered in the
    // V7 exchange (version 3).
    void MapTxCarkit(uint8_t carkit) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        const S_CARKIT_MAP_ROUTE_ENTRY entry{kVerifyIndex, 1, carkit, carkit};
        profile.carkitLists[4].resize(sizeof entry);
        std::memcpy(profile.carkitLists[4].data(), &entry, sizeof entry);
        quorsim::capability::SetProfile(Id(), profile);
        quorsim::capability::SetMmrfItem(Id(), 27, (3u << 2) | 1u);
        handle_->ResetTargetInfo();
    }
    // What the phone's transceiver reports for a step by its truth: the antenna output of its
    // route (no stored tables) behind the default 2.5 dB front end.
    int16_t TrueTransceiver(double stepDbm) const {
        return transceiver_power_testing::TrueTransceiver(route_, stepDbm);
    }
    int32_t RunItem(int32_t* code = nullptr) {
        return RunTransceiverItem<CLteTransceiverPowerTestV7Class>(handle_, id_,
                                                                   target_testing::g_lines, code);
    }
    std::vector<quorsim::power_limits::Entry> Stored() const {
        return quorsim::power_limits::Table(Id(), kLteCode);
    }
    std::string FileKey(const char* key) const {
        return handle_->GetCalibrationResult()->ReadString(kFileSection, key, "");
    }
    void ExpectWritten(int16_t high, int16_t normal, int16_t low) {
        const auto stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].route, kCalIndex);
        EXPECT_EQ(stored[0].highTemperature, high);
        EXPECT_EQ(stored[0].normalTemperature, normal);
        EXPECT_EQ(stored[0].lowTemperature, low);
        EXPECT_EQ(stored[0].reserved, 0);
        EXPECT_EQ(FileKey("Path3_Limit_NT"), Dbm(normal));
        EXPECT_EQ(FileKey("Path3_Limit_HT"), Dbm(high));
        EXPECT_EQ(FileKey("Path3_Limit_LT"), Dbm(low));
    }

    quorsim::MmrfTxRouteTruth route_;
    uint16_t frontEnd_ = 0;
    testing_support::TemporaryFolder folder_;
};

// Every step in range: m is the 23 dBm step's transceiver power; NT = m + 0.5 dB, HT = m -
// 0.5 dB, LT = m + 1.5 dB, under calibration index 3 in the phone and the file.
TEST_F(LteTransceiverPowerTest, WritesTheLimitsOfTheLargestInRangePower) {
    UseCfg(Cfg(kWriteBack, kRanges));
    int32_t code = 0;
    ASSERT_EQ(RunItem(&code), 0) << code;
    const int16_t m = std::max({TrueTransceiver(10), TrueTransceiver(20), TrueTransceiver(23)});
    EXPECT_EQ(m, TrueTransceiver(23));
    ExpectWritten(static_cast<int16_t>(m - 16), static_cast<int16_t>(m + 16),
                  static_cast<int16_t>(m + 48));
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 3u);

    // Nine rows per step; each transceiver row holds the truth against the 28 dBm range and
    // each NT row the truth plus 0.5 dB.
    EXPECT_EQ(g_rows.size(), 27u);
    const auto transceiver = RowsNamed("transceiver_output_power");
    const auto normal = RowsNamed("transceiver_output_power_limitation_NT");
    ASSERT_EQ(transceiver.size(), 3u);
    ASSERT_EQ(normal.size(), 3u);
    const double steps[] = {10, 20, 23};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(transceiver[k].value, TrueTransceiver(steps[k]) / 32.0, kRowResolution);
        EXPECT_DOUBLE_EQ(transceiver[k].upperLimit, 28.0);
        EXPECT_EQ(transceiver[k].result, 1);
        EXPECT_NEAR(normal[k].value, (TrueTransceiver(steps[k]) + 16) / 32.0, kRowResolution);
        EXPECT_EQ(normal[k].result, 1);
        EXPECT_EQ(transceiver[k].frontEnd, frontEnd_) << "the path is named by its front end";
        EXPECT_EQ(transceiver[k].powerStep, k);
    }
    // The report title of the case, from the CFG and the key defaults, also marks it in the log.
    EXPECT_EQ(target_testing::LinesWith("[TX Test Case 1], Band, 1, Uplink Frequency(KHz), "
                                        "1950000, Bandwidth(RB), 25, MCS, 0, SCS, 0, RB Offset, "
                                        "0, RB Length, 1"),
              1u);
    // The written-paths table opens and closes with the same banner.
    EXPECT_EQ(
        target_testing::LinesWith("===============LTE Path Written NVRAM info================"),
        2u);
}

// The phone's PUSCH request of the first step, byte by byte: band 1 FDD at 1950 MHz, 25 RB
// from RB 0 with one RB, 10 dBm in 1/256 dB, verify index 10; every other byte zero.
TEST_F(LteTransceiverPowerTest, ThePuschRequestCarriesTheStepInItsLayout) {
    UseCfg(Cfg(kWriteBack, kRanges));
    ASSERT_EQ(RunItem(), 0);
    std::vector<uint8_t> sent;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        const size_t at = e.fields.find("bytes=");
        if (e.function != "QUOR_ERf_TxPusch_V5_r" || at == std::string::npos) {
            continue;
        }
        for (size_t i = at + 6; i + 1 < e.fields.size() && std::isxdigit(e.fields[i]) != 0;
             i += 2) {
            sent.push_back(static_cast<uint8_t>(std::stoul(e.fields.substr(i, 2), nullptr, 16)));
        }
        break;
    }
    std::vector<uint8_t> expected(84, 0);
    expected[0] = 1;
    expected[2] = 4096 & 0xFF;
    expected[3] = 4096 >> 8;
    expected[4] = 1;
    expected[6] = 1;              // band 1
    expected[7] = 1;              // FDD
    expected[10] = 19500 & 0xFF;  // 1950000 kHz in 100 kHz
    expected[11] = 19500 >> 8;
    expected[12] = 1;
    expected[14] = 2;  // 25 RB
    expected[16] = 1;  // RB length
    expected[18] = (10 * 256) & 0xFF;
    expected[19] = (10 * 256) >> 8;
    expected[24] = kVerifyIndex;
    EXPECT_EQ(sent, expected);
}

// A step above the upper range with the forced upper bound: its row fails, the upper range
// (25 dBm = 800) stands for it in the record and as the largest candidate, the limitation
// rows above it are forced down to it, and the item passes.
TEST_F(LteTransceiverPowerTest, ForcedUpperBoundStandsForAStepAboveIt) {
    UseCfg(Cfg(kWriteBack + "Enable Force Write Upper Bound of Transceiver Output Final Power=1\n",
               "Tpc Power High Range (dBm)=25\nMax Tpc Power High Range (dBm)=27\n"));
    ASSERT_GT(TrueTransceiver(23), 800) << "the bench's 23 dBm step lies above 25 dBm";
    ASSERT_LT(TrueTransceiver(20) + 48, 800) << "the 20 dBm step's limits stay in range";
    CLteTransceiverPowerTestV7Class item(handle_, id_);
    ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
    const auto& records = item.TestCases().at(0).tpcResults.at(kVerifyIndex);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].transceiverOutputPower, 800);
    EXPECT_EQ(records[1].transceiverOutputPower, TrueTransceiver(20));
    const auto rows = RowsNamed("transceiver_output_power");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].result, 0) << "the row shows the step above its range";
    EXPECT_NEAR(rows[2].value, TrueTransceiver(23) / 32.0, kRowResolution);
    EXPECT_EQ(rows[1].result, 1);
    EXPECT_EQ(target_testing::LinesWith("Tx Route, 10, check transceiver power range fail, use "
                                        "Tpc Power High Range(800) as value"),
              1u);
    // m = 800: NT 816 and LT 848 fail their rows and are forced to 800; HT 784 stays.
    ExpectWritten(784, 800, 800);
}

// The phone reports a maximum below its transceiver output at every step: each step fails,
// every step's rows are still written, the item ends with 4000 and nothing is written. The
// failing step's line names the path's carkit.
TEST_F(LteTransceiverPowerTest, MaximumBelowTransceiverFailsAfterAllRows) {
    MapTxCarkit(2);
    UseCfg(Cfg(kWriteBack, kRanges));
    quorsim::nsft::TransceiverTruth truth = quorsim::nsft::TransceiverTruthOf(Id());
    truth.maxBelowTransceiver = true;
    quorsim::nsft::SetTransceiverTruth(Id(), truth);
    int32_t code = 0;
    EXPECT_EQ(RunItem(&code), 1);
    EXPECT_EQ(code, 4000);
    EXPECT_EQ(g_rows.size(), 27u) << "every step's rows are written before the failure";
    for (const char* step : {"Tx Route, 10, CarKit, 2 Power step, 0 FAIL",
                             "Tx Route, 10, CarKit, 2 Power step, 1 FAIL",
                             "Tx Route, 10, CarKit, 2 Power step, 2 FAIL"}) {
        EXPECT_EQ(target_testing::LinesWith(step), 1u) << step;
    }
    EXPECT_EQ(quorsim::power_limits::Writes(Id(), kLteCode), 0u);
    EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists(kFileSection));
}

// The test reads nothing through the instrument link: noise and a lossy, compensated cable
// leave the phone's own report, and so the written limits, as its truth gives them.
TEST_F(LteTransceiverPowerTest, InstrumentLinkDoesNotEnterThePhonesReport) {
    struct Case {
        const char* name;
        double noiseDb;
        double lossDb;
    };
    for (const Case& c : {Case{"noise", 0.8, 0.0}, Case{"lossy cable", 0.0, 4.5}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        quorsim::rf::SetTrueLoss(Id(), 0, 0, {{19200, c.lossDb}, {19800, c.lossDb}});
        UseCfg(Cfg(kWriteBack, kRanges));
        ASSERT_EQ(RunItem(), 0);
        const int16_t m = TrueTransceiver(23);
        ExpectWritten(static_cast<int16_t>(m - 16), static_cast<int16_t>(m + 16),
                      static_cast<int16_t>(m + 48));
    }
}

// The phone refusing the limit table ends the item with 4001 naming the command and its
// answer; the calibration-data file gets no limit.
TEST_F(LteTransceiverPowerTest, ARefusedLimitTableNamesTheCommandAndItsAnswer) {
    UseCfg(Cfg(kWriteBack, kRanges));
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_WritePowerLimitInfo_r";
    spec.handle = Id();
    spec.result = 7;
    quorsim::failures::Inject(spec);
    std::string detail;
    int32_t code = 0;
    EXPECT_EQ(RunTransceiverItem<CLteTransceiverPowerTestV7Class>(
                  handle_, id_, target_testing::g_lines, &code, &detail),
              1);
    quorsim::failures::Clear();
    EXPECT_EQ(code, 4001);
    EXPECT_EQ(detail.rfind("Command:QUOR_MMRf_WritePowerLimitInfo_r, ReturnCode:7", 0), 0u)
        << detail;
    EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists(kFileSection));
}

// Write-back off, or the band not a write-back band: the checks run, nothing is written.
TEST_F(LteTransceiverPowerTest, NothingIsWrittenOutsideTheWriteBack) {
    for (const std::string& common : {std::string("Write_Back_Band=1\nWrite_Back_Enabled=0\n"),
                                      std::string("Write_Back_Band=3,7\nWrite_Back_Enabled=1\n")}) {
        SCOPED_TRACE(common);
        TearDown();
        SetUp();
        UseCfg(Cfg(common, kRanges));
        ASSERT_EQ(RunItem(), 0);
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_GetTpcInfo_2_r", Id()), 3u);
        EXPECT_EQ(quorsim::power_limits::Writes(Id(), kLteCode), 0u);
        EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists(kFileSection));
    }
}

// Configurations the test cannot run as written are refused with 1002 naming the section
// before anything is sent.
TEST_F(LteTransceiverPowerTest, RefusesConfigurationsItCannotRun) {
    const std::string manySteps = transceiver_power_testing::ListOf("Uplink Power (dBm)", 256);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"a range list shorter than the paths", "Tpc Power High Range (dBm)=28\n"},
        {"a band indicator without BAND", kRanges + "BAND Indicator=B1\n"},
        {"a calibration index the phone lacks", kRanges + "Path=7\n"},
        {"a path of another band", kRanges + "Path=101\n"},
        {"more steps than the step index holds", kRanges + manySteps + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The later key of a section stands: the case's own lines go after the base's.
        std::string text = Cfg(kWriteBack, "");
        std::string caseText = c.text;
        for (const char* key : {"BAND Indicator=", "Path=", "Uplink Power (dBm)="}) {
            if (caseText.find(key) != std::string::npos) {
                const size_t at = text.find(key);
                text.erase(at, text.find('\n', at) + 1 - at);
            }
        }
        if (std::string(c.name) == "a range list shorter than the paths") {
            text.replace(text.find("Path=3"), 6, "Path=3,3");
            caseText += "Max Tpc Power High Range (dBm)=27,27\n";
        }
        UseCfg(text + caseText);
        CLteTransceiverPowerTestV7Class item(handle_, id_);
        EXPECT_EQ(item.Run(), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 1002);
        EXPECT_NE(
            std::string(item.ErrorStatus().GetDetail()).find("LTE Transceiver Power Test Case_1"),
            std::string::npos)
            << item.ErrorStatus().GetDetail();
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
    }
}

// A step, delta or upper range anywhere inside its 16-bit field is read as written; one past
// the field (it would wrap) is refused naming its key; the maximum's range is only compared
// and holds any number.
TEST_F(LteTransceiverPowerTest, ValuesInsideTheirFieldsAreReadAndOnlyAWrappingOneRefused) {
    const struct {
        const char* key;
        const char* value;
        bool read;
    } cases[] = {
        {"Uplink Power (dBm)", "-127.5", true},
        {"Uplink Power (dBm)", "-128.5", false},
        {"Uplink Power (dBm)", "128", false},
        {"NT Transceiver Base Delta", "1010", true},
        {"HT NT Transceiver Limitation Delta", "-1020", true},
        {"LT NT Transceiver Limitation Delta", "-1024.5", false},
        {"Tpc Power High Range (dBm)", "1010", true},
        {"Tpc Power High Range (dBm)", "1024.5", false},
        {"Max Tpc Power High Range (dBm)", "5000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        TearDown();
        SetUp();
        std::string text = Cfg(kWriteBack, kRanges);
        const std::string key = std::string(c.key) + "=";
        const size_t at = text.find("\n" + key) + 1;
        text.replace(at, text.find('\n', at) - at, key + c.value);
        UseCfg(text);
        CLteTransceiverPowerTestV7Class item(handle_, id_);
        item.Run();
        const std::string detail = item.ErrorStatus().GetDetail();
        if (!c.read) {
            EXPECT_EQ(item.ErrorStatus().GetCode(), 1002);
            EXPECT_NE(detail.find(std::string("Keyword:") + c.key), std::string::npos) << detail;
            EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
            continue;
        }
        EXPECT_NE(item.ErrorStatus().GetCode(), 1002) << detail;
        ASSERT_EQ(item.TestCases().size(), 1u);
        const TransceiverPowerTestCase& t = item.TestCases()[0];
        const std::string k = c.key;
        const double value = k == "Uplink Power (dBm)"                   ? t.powerSteps.at(0)
                             : k == "NT Transceiver Base Delta"          ? t.ntDelta.at(0)
                             : k == "HT NT Transceiver Limitation Delta" ? t.htDelta.at(0)
                             : k == "Tpc Power High Range (dBm)"         ? t.tpcHigh.at(0)
                                                                         : t.maxTpcHigh.at(0);
        EXPECT_DOUBLE_EQ(value, std::stod(c.value));
    }
}

// A band the phone lists but sends nothing on (its RX-only band 29) has no Tx route: 1002 with
// the band, before anything is sent.
TEST_F(LteTransceiverPowerTest, BandWithoutTxRoutesIsRefused) {
    std::string text = Cfg(kWriteBack, kRanges);
    text.replace(text.find("BAND Indicator=BAND1"), 20, "BAND Indicator=BAND29");
    UseCfg(text);
    CLteTransceiverPowerTestV7Class item(handle_, id_);
    EXPECT_EQ(item.Run(), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 1002);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(),
                 "Get band index fail, usUEBand = 29, please check CFG file");
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
}

// How the case sections are read: with none the item sends nothing, writes no row and
// passes; a band the phone does not list is skipped with its line and a later section still
// counts; the route check runs only after every section was read, so a later section's own
// refusal is the one reported.
TEST_F(LteTransceiverPowerTest, CaseSectionsAreReadWholeBeforeTheRouteCheck) {
    UseCfg("[LTE Transceiver Power Common Settings]\n" + kWriteBack);
    {
        CLteTransceiverPowerTestV7Class item(handle_, id_);
        EXPECT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
        EXPECT_TRUE(item.TestCases().empty());
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_GetTpcInfo_2_r", Id()), 0u);
    EXPECT_TRUE(g_rows.empty());

    TearDown();
    SetUp();
    std::string skipped = Cfg(kWriteBack, kRanges);
    skipped.replace(skipped.find("BAND Indicator=BAND1"), 20, "BAND Indicator=BAND99");
    skipped.replace(skipped.find("Case_1]"), 7, "Case_2]");
    UseCfg(skipped + "[LTE Transceiver Power Test Case_4]\nBAND Indicator=BAND1\nPath=3\n" +
           "Uplink Frequency(1Khz)=1950000\n" + kRanges);
    {
        CLteTransceiverPowerTestV7Class item(handle_, id_);
        EXPECT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
        ASSERT_EQ(item.TestCases().size(), 1u);
        EXPECT_EQ(item.TestCases()[0].caseIndex, 3u);
    }
    EXPECT_EQ(target_testing::LinesWith(
                  "LTE Transceiver Power Test Case[2]: Band[99] is not supported, skip this case"),
              1u);
    EXPECT_EQ(target_testing::LinesWith("LTE Transceiver Power Test Case[4]: Band[1]"), 1u);

    TearDown();
    SetUp();
    std::string routeFirst = Cfg(kWriteBack, kRanges);
    routeFirst.replace(routeFirst.find("Path=3"), 6, "Path=101");
    UseCfg(routeFirst + "[LTE Transceiver Power Test Case_2]\nBAND Indicator=B1\n");
    CLteTransceiverPowerTestV7Class item(handle_, id_);
    EXPECT_EQ(item.Run(), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 1002);
    EXPECT_NE(std::string(item.ErrorStatus().GetDetail()).find("LTE Transceiver Power Test Case_2"),
              std::string::npos)
        << item.ErrorStatus().GetDetail();
    EXPECT_EQ(target_testing::LinesWith("Path[101] is not supported"), 0u);
}

// The case's bandwidth as RB: the six bandwidths give their counts, anything else in either
// key is 25 RB rather than a refusal.
TEST_F(LteTransceiverPowerTest, AnUnlistedBandwidthIsReadAsTwentyFiveRb) {
    const struct {
        const char* line;
        unsigned rb;
    } cases[] = {
        {"Uplink Bandwidth(MHz)=10\n", 50}, {"Uplink Bandwidth(MHz)=7\n", 25},
        {"Uplink Bandwidth(MHz)=0\n", 25},  {"Uplink Bandwidth(RB)=75\n", 75},
        {"Uplink Bandwidth(RB)=30\n", 25},  {"Uplink Bandwidth(RB)=200\n", 25},
        {"Uplink Bandwidth(RB)=0\n", 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TearDown();
        SetUp();
        std::string text = Cfg(kWriteBack, kRanges);
        text.erase(text.find("Uplink Bandwidth(MHz)=5\n"), 24);
        UseCfg(text + c.line);
        CLteTransceiverPowerTestV7Class item(handle_, id_);
        item.Run();
        EXPECT_NE(item.ErrorStatus().GetCode(), 1002) << item.ErrorStatus().GetStatusText();
        ASSERT_EQ(item.TestCases().size(), 1u);
        EXPECT_EQ(item.TestCases()[0].resourceBlocks, c.rb);
    }
}

// A case with no power step sends nothing for its path: the item reads it and passes.
TEST_F(LteTransceiverPowerTest, ACaseWithoutStepsSendsNothing) {
    std::string text = Cfg(kWriteBack, kRanges);
    text.replace(text.find("Uplink Power (dBm)=10,20,23"), 27, "Uplink Power (dBm)=");
    UseCfg(text);
    CLteTransceiverPowerTestV7Class item(handle_, id_);
    EXPECT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
    ASSERT_EQ(item.TestCases().size(), 1u);
    EXPECT_TRUE(item.TestCases()[0].powerSteps.empty());
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_GetTpcInfo_2_r", Id()), 0u);
}

// A refusal of the test-case reading is logged under that operation's own name first, then
// once more by the configuration reading that called it, with the same status text.
TEST_F(LteTransceiverPowerTest, ACaseRefusalIsLoggedUnderTheCaseReadingFirst) {
    std::string text = Cfg(kWriteBack, kRanges);
    text.replace(text.find("Path=3"), 6, "Path=101");
    UseCfg(text);
    CLteTransceiverPowerTestV7Class item(handle_, id_);
    EXPECT_EQ(item.Run(), 1u);
    ASSERT_EQ(item.ErrorStatus().GetCode(), 1002);
    const std::string status = item.ErrorStatus().GetStatusText();
    const std::string inner =
        "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::ParseTestCaseConfig() " + status;
    const std::string outer =
        "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::"
        "ParseTransceiverPowerTestConfig() " +
        status;
    std::vector<std::string> guarded;
    for (const std::string& line : target_testing::g_lines) {
        if (line.find("QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::") !=
                std::string::npos &&
            line.find(status) != std::string::npos) {
            guarded.push_back(line);
        }
    }
    ASSERT_EQ(guarded.size(), 2u);
    EXPECT_NE(guarded[0].find(inner), std::string::npos) << guarded[0];
    EXPECT_NE(guarded[1].find(outer), std::string::npos) << guarded[1];
}

// A phone that answers its TPC information with the invalid operating mode fails the item
// with 4001, and nothing is written.
TEST_F(LteTransceiverPowerTest, InvalidOperatingModeFails) {
    UseCfg(Cfg(kWriteBack, kRanges));
    quorsim::nsft::TransceiverTruth truth = quorsim::nsft::TransceiverTruthOf(Id());
    truth.opMode = 0;
    quorsim::nsft::SetTransceiverTruth(Id(), truth);
    int32_t code = 0;
    EXPECT_EQ(RunItem(&code), 1);
    EXPECT_EQ(code, 4001);
    EXPECT_EQ(quorsim::power_limits::Writes(Id(), kLteCode), 0u);
    EXPECT_EQ(target_testing::LinesWith("CLteTransceiverPowerTestV7Class::ExecuteGetTPCInfoCmd() "
                                        "QUOR_MMRf_GetTpcInfo_2_r fail, op_mode 0"),
              1u);
    // The query's guard logs its status under its qualified name.
    size_t guarded = 0;
    for (const std::string& line : target_testing::g_lines) {
        guarded += line.find(
                       "QUORCalibrationLibrary::CLteTransceiverPowerTestV7Class::"
                       "ExecuteGetTpcInfoCmd() ") != std::string::npos &&
                   line.find("QUOR_MMRf_GetTpcInfo_2_r fail, cnf.op_mode == INVAID_MODE") !=
                       std::string::npos;
    }
    EXPECT_EQ(guarded, 1u);
}

// The operator's stop ends the scan before its first step with 6002; nothing is sent or
// written.
TEST_F(LteTransceiverPowerTest, OperatorStopEndsTheScan) {
    UseCfg(Cfg(kWriteBack, kRanges));
    const int32_t stop = 0x9876;
    handle_->SetStopFlag(&stop);
    int32_t code = 0;
    EXPECT_EQ(RunItem(&code), 1);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(code, 6002);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
    EXPECT_EQ(quorsim::power_limits::Writes(Id(), kLteCode), 0u);
}

// Each phone call of a passing run, failed on its own, ends the run with a failure and no
// limits in the phone.
TEST_F(LteTransceiverPowerTest, EachCallOfAPassingRunFailedEndsItFailed) {
    UseCfg(Cfg(kWriteBack, kRanges));
    ASSERT_EQ(RunItem(), 0);
    // The test mode's stop is cleanup whose failure is only logged.
    const auto calls = testing_support::DistinctJournalCalls(Id(), {"QUOR_ERf_StopTestMode_r"});
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_WritePowerLimitInfo_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        const std::string cfg = Cfg(kWriteBack, kRanges);
        TearDown();
        SetUp();
        UseCfg(cfg);
    };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        EXPECT_EQ(RunItem(), 1) << call.function;
        if (call.function != "QUOR_MMRf_WritePowerLimitInfo_r") {
            EXPECT_EQ(quorsim::power_limits::Writes(Id(), kLteCode), 0u) << call.function;
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// A path wired to a bypassed carkit is not sent and gets no rows and no limits; the item
// passes, and with no path to write the phone's table stays as it was.
TEST_F(LteTransceiverPowerTest, BypassedCarkitSkipsThePath) {
    MapTxCarkit(5);
    // What the phone held before: a write-back with no path must leave it, not empty it.
    const std::vector<quorsim::power_limits::Entry> held = {{7, 700, 720, 740, 0}};
    quorsim::power_limits::SetTable(Id(), kLteCode, held);
    UseCfg(Cfg(kWriteBack, kRanges) + "[Bypass Setting]\nBypassCarkitNumber=5\n");
    int32_t code = 0;
    ASSERT_EQ(RunItem(&code), 0) << code;
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
    EXPECT_EQ(target_testing::LinesWith("Bypass Route:(10)..."), 1u);
    EXPECT_EQ(quorsim::power_limits::Writes(Id(), kLteCode), 0u);
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::memcmp(stored.data(), held.data(), sizeof held[0]), 0);
    EXPECT_TRUE(g_rows.empty()) << "a path without records has no rows";
}

// The limit rules without the bench: the largest candidate plus the truncated deltas, 1 dB
// less for operating mode 2 where the generation takes it off, and the report row's own
// rounding for fractional deltas.
TEST(TransceiverLimitRules, WriteBackAndRowLimits) {
    struct Case {
        const char* name;
        TransceiverLimits rules;
        int16_t m;
        bool opMode2;
        TransceiverLimitSet expected;
    };
    const Case cases[] = {
        {"Elva, 0.5/-1/1 dB", {0.5, -1.0, 1.0, false}, 160, false, {176, 144, 208}},
        {"Elva ignores mode 2", {0.5, -1.0, 1.0, false}, 160, true, {176, 144, 208}},
        {"Corm with mode 2: 1 dB less", {0.5, -1.0, 1.0, true}, 160, true, {144, 112, 176}},
        {"Corm without mode 2", {0.5, -1.0, 1.0, true}, 160, false, {176, 144, 208}},
        {"fractional delta truncates the delta",
         {0.0, -0.3, 0.0, false},
         640,
         false,
         {640, 631, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransceiverLimitSet got = c.rules.WriteBack(c.m, c.opMode2);
        EXPECT_EQ(got.normal, c.expected.normal);
        EXPECT_EQ(got.high, c.expected.high);
        EXPECT_EQ(got.low, c.expected.low);
    }
    // The row truncates the sum: 640 - 9.6 reads 630, one below the written 631.
    const TransceiverLimits rules{0.0, -0.3, 0.0, false};
    EXPECT_EQ(rules.Row(640, false, true).high, 630);
    EXPECT_EQ(rules.Row(640, false, true).normal, 640);
    EXPECT_EQ(rules.Row(640, true, true).high, 631);
    // Corm and Dorn: without mode 2 every row truncates the sum (NT too); with it each row
    // adds the truncated delta less 1 dB: 640 - 41.6 gives 599, not 598.
    const TransceiverLimits older{-0.3, 0.0, 0.0, true};
    EXPECT_EQ(older.Row(640, false, false).normal, 630);
    EXPECT_EQ(older.Row(640, false, false).high, 630);
    EXPECT_EQ(older.Row(640, true, false).normal, 599);
    EXPECT_EQ(older.Row(640, true, false).low, 599);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
