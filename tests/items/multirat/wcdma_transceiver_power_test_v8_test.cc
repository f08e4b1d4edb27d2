// The WCDMA transceiver power test on the bench's WCDMA phone: the phone sends a DPCH at each
// power step through the PA control levels it holds (PRF 20 and 24 in PA mode 0, -10 in mode
// 2, calibrated to the truth), and reports its own transceiver power. Expected figures come
// from the CFG text and the phone's truth (its Tx chain, its front end on the band, its
// maximum), never from the item: a step is sent by the held level of the lowest PRF at or
// above it, backed off digitally by the difference.

#include "items/multirat/wcdma_transceiver_power_test_v8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nsft/legacy/wcdma/wcdma_nsft_bench_fixture.h"
#include "quorsim/capability_records.h"
#include "quorsim/nsft_power.h"
#include "transceiver_power_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wcdma_nsft_testing;

constexpr char kSection[] = "WCDMA Transceiver Power Test Case_1";
constexpr double kFrontEndDb = 3.0;
constexpr double kMaxTransceiverDbm = 26.0;
// The report file shows three decimals.
constexpr double kRowResolution = 0.0006;

std::string Cfg(const std::string& testCase) {
    return "[WCDMA Common]\nWCDMA_BAND=0x81\n[" + std::string(kSection) + "]\n" + testCase;
}

const std::string kBand1Case =
    "Band Indicator=0\nUplink Channel=9750\nUplink Power (dBm)=10,20,23\n"
    "Tpc Power High Range (dBm)=28\nMax Tpc Power High Range (dBm)=27\n";

// One row of the report file: "<properties>_<item>  <value> [<lower>, <upper>]<unit>  <verdict>".
struct ReportRow {
    std::string name;
    double value = 0.0;
    std::string verdict;
};

class WcdmaTransceiverPowerTest : public ItemRunTest<CWcdmaTransceiverPowerTestV8Class> {
  protected:
    void SetUp() override {
        ItemRunTest::SetUp();
        quorsim::nsft::TransceiverTruth transceiver = quorsim::nsft::TransceiverTruthOf(Id());
        transceiver.frontEndDb[{SimRat::kWcdma, 1}] = kFrontEndDb;
        transceiver.maxTransceiverDbm = kMaxTransceiverDbm;
        quorsim::nsft::SetTransceiverTruth(Id(), transceiver);
    }

    uint32_t Run(const std::string& cfg) {
        // The report file outlives a fresh bench: only what this run adds is its own.
        linesBefore_ = ReportLines().size();
        const uint32_t result = RunItem(cfg);
        if (result != 0 && std::getenv("QUORCAL_SHOW_LOG") != nullptr) {
            std::printf("%s", Log().c_str());
        }
        return result;
    }

    // The phone's true antenna output at a step: the held level of the lowest PRF at or above
    // it (the top one, PRF 24, above them all), backed off digitally to the step.
    double TrueAntennaDbm(double stepDbm, double topDbm = 24.0) const {
        const double prf = stepDbm <= 20.0 ? 20.0 : 24.0;
        const int code = TrueCode(kBand1, 0, prf == 24.0 ? topDbm : prf);
        return Output(kBand1, 0, code, prf - std::min(stepDbm, prf));
    }

    std::vector<ReportRow> Rows(const std::string& item) {
        std::vector<ReportRow> rows;
        const std::string tag = "_" + item + " ";
        for (const std::string& line : RunLines()) {
            const size_t at = line.find(tag);
            if (at == std::string::npos) {
                continue;
            }
            const size_t start = line.rfind(' ', at) == std::string::npos ? 0 : line.rfind(' ', at);
            ReportRow row;
            row.name = line.substr(start, at - start + tag.size() - 1);
            row.value = std::strtod(line.c_str() + at + tag.size(), nullptr);
            const size_t end = line.find_last_not_of(" \r");
            const size_t word = line.find_last_of(' ', end);
            row.verdict = line.substr(word + 1, end - word);
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<std::string> RunLines() {
        const std::vector<std::string> lines = ReportLines();
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(linesBefore_, lines.size())),
                lines.end()};
    }

    size_t AllRows() {
        size_t count = 0;
        for (const char* item :
             {"TempIndex", "TempCelsiusDegree", "TargetPower", "AntennaOutputPower",
              "Transceiver-OutputPower", "Max-Transceiver-OutputPower"}) {
            count += Rows(item).size();
        }
        return count;
    }

    // Every step's rows hold the truth: the step asked, the antenna output, the antenna plus
    // the band's front end, the phone's maximum, and the verdicts against the CFG's ranges.
    void ExpectRowsOfTheTruth(const std::vector<double>& steps, double topDbm = 24.0) {
        const auto target = Rows("TargetPower");
        const auto antenna = Rows("AntennaOutputPower");
        const auto transceiver = Rows("Transceiver-OutputPower");
        const auto maximum = Rows("Max-Transceiver-OutputPower");
        ASSERT_EQ(target.size(), steps.size());
        ASSERT_EQ(antenna.size(), steps.size());
        ASSERT_EQ(transceiver.size(), steps.size());
        ASSERT_EQ(maximum.size(), steps.size());
        for (size_t k = 0; k < steps.size(); ++k) {
            SCOPED_TRACE(k);
            const std::string step = "_PowerStep" + std::to_string(k) + "_[" +
                                     std::to_string(static_cast<int>(steps[k])) + "]_";
            EXPECT_NE(transceiver[k].name.find("WCDMA_Case1_Band1_UL9750" + step),
                      std::string::npos)
                << transceiver[k].name;
            EXPECT_NEAR(target[k].value, steps[k], kRowResolution);
            // The phone reports 1/32 dB truncated and warms a little while it sends.
            EXPECT_NEAR(antenna[k].value, TrueAntennaDbm(steps[k], topDbm),
                        1.0 / 32 + kThermalDb + kRowResolution);
            EXPECT_NEAR(transceiver[k].value, antenna[k].value + kFrontEndDb, kRowResolution);
            EXPECT_NEAR(maximum[k].value, kMaxTransceiverDbm, kRowResolution);
            EXPECT_EQ(transceiver[k].verdict, transceiver[k].value <= 28.0 ? "PASS" : "FAIL");
            EXPECT_EQ(maximum[k].verdict, "PASS");
        }
    }

    size_t linesBefore_ = 0;
};

// A passing run: one DPCH and one TPC query of the WCDMA RAT per step, each followed by the
// test mode's stop; the title line and six rows a step in the report file, the truth in them.
TEST_F(WcdmaTransceiverPowerTest, EachStepReportsThePhonesOwnTransceiverPower) {
    quorsim::latency::Enable(true);
    quorsim::latency::SetDefaultMs(0);
    ASSERT_EQ(Run(Cfg(kBand1Case)), 0u) << Failure();
    // Each step waits 100 ms for the phone's power, then 80 ms after its stop.
    EXPECT_EQ(quorsim::latency::ElapsedMs(Id()), 3u * (100 + 80));
    quorsim::latency::Enable(false);
    const auto dpch = JournalledFields("QUOR_3Grf_TxDpchV7_r");
    ASSERT_EQ(dpch.size(), 3u);
    const char* powers[] = {"power=10 ", "power=20 ", "power=23 "};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NE(dpch[k].find(std::string("band=1 uarfcn=9750 ") + powers[k] + "afcDac=4500"),
                  std::string::npos)
            << dpch[k];
    }
    for (const std::string& query : JournalledFields("QUOR_MMRf_GetTpcInfo_2_r")) {
        EXPECT_NE(query.find("rat=4"), std::string::npos) << query;
    }
    EXPECT_EQ(Sent("QUOR_MMRf_GetTpcInfo_2_r"), 3u);
    EXPECT_EQ(Sent("QUOR_3Grf_TestStop_r"), 3u);
    ExpectRowsOfTheTruth({10, 20, 23});
    EXPECT_EQ(AllRows(), 18u);
    for (const ReportRow& row : Rows("TempCelsiusDegree")) {
        EXPECT_NEAR(row.value, 25.0, kRowResolution);
    }
    bool title = false;
    bool result = false;
    for (const std::string& line : RunLines()) {
        title = title ||
                line.find("[TX Test Case 1], Band1, Uplink Channel, 9750") != std::string::npos;
        result = result || line.find("WCDMA Transceiver Power Test Result") != std::string::npos;
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(result);
    // The log marks the case with the title line itself.
    EXPECT_NE(Log().find("[TX Test Case 1], Band1, Uplink Channel, 9750"), std::string::npos);
}

// The last of the 300 case sections keeps its number in the title and the rows (the number
// does not fit 8 bits).
TEST_F(WcdmaTransceiverPowerTest, TheLastCaseSectionKeepsItsNumber) {
    std::string text = Cfg(kBand1Case);
    text.replace(text.find("Case_1]"), 7, "Case_300]");
    ASSERT_EQ(Run(text), 0u) << Failure();
    const auto rows = Rows("Transceiver-OutputPower");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0].name.find("WCDMA_Case300_Band1_UL9750_PowerStep0_[10]_"), std::string::npos)
        << rows[0].name;
    size_t titles = 0;
    for (const std::string& line : RunLines()) {
        titles += line.find("[TX Test Case 300], Band1, Uplink Channel, 9750") != std::string::npos;
    }
    EXPECT_EQ(titles, 1u);
}

// The test reads nothing through the instrument link, only the phone's own report of its
// output: noise on the measurements and a lossy, compensated cable leave every row as the
// truth gives it.
TEST_F(WcdmaTransceiverPowerTest, NoiseAndALossyCompensatedCableLeaveThePhonesReport) {
    struct Case {
        const char* name;
        double noiseDb;
        Link link;
    };
    const Case cases[] = {
        {"noise", 0.8, Link{}},
        {"lossy compensated cable", 0.0, Link{4.5, 4.5, 5.0, 5.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        UseLink(c.link);
        ASSERT_EQ(Run(Cfg(kBand1Case)), 0u) << Failure();
        ExpectRowsOfTheTruth({10, 20, 23});
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
    }
}

// Failures the bench makes: each is reported after every step's rows, with 4000.
TEST_F(WcdmaTransceiverPowerTest, FailingStepsFailTheItemAfterAllRows) {
    // A phone that reports its maximum 1 dB below its transceiver output: every step fails
    // although both of its ranges pass.
    {
        quorsim::nsft::TransceiverTruth transceiver = quorsim::nsft::TransceiverTruthOf(Id());
        transceiver.maxBelowTransceiver = true;
        quorsim::nsft::SetTransceiverTruth(Id(), transceiver);
        EXPECT_EQ(Run(Cfg(kBand1Case)), 1u);
        EXPECT_EQ(Failure(), 4000u);
        EXPECT_EQ(AllRows(), 18u) << "every step's rows are written before the failure";
        const auto transceiverRows = Rows("Transceiver-OutputPower");
        const auto maximumRows = Rows("Max-Transceiver-OutputPower");
        ASSERT_EQ(maximumRows.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(transceiverRows[k].verdict, "PASS");
            EXPECT_EQ(maximumRows[k].verdict, "PASS");
            EXPECT_NEAR(maximumRows[k].value, transceiverRows[k].value - 1.0, kRowResolution);
            EXPECT_EQ(driver_testing::LinesWith("Test Case, 1, Band, 1, Power Step, " +
                                                std::to_string(k) + " Check FAIL")
                          .size(),
                      1u);
        }
        // The test writes nothing back to the phone.
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            EXPECT_EQ(entry.function.find("Write"), std::string::npos) << entry.function;
            EXPECT_EQ(entry.function.find("Set"), std::string::npos) << entry.function;
        }
    }
    // A top PA level that sends 25 dBm for its PRF 24: the 23 dBm step lies 1 dB high, its
    // transceiver output above a 26.5 dBm range; the lower steps pass.
    {
        Fresh();
        Calibrate(kBand1, 25.0);
        std::string text = Cfg(kBand1Case);
        text.replace(text.find("Tpc Power High Range (dBm)=28"), 29,
                     "Tpc Power High Range (dBm)=26.5");
        ASSERT_GT(TrueAntennaDbm(23, 25.0) + kFrontEndDb, 26.5 + 1.0 / 32);
        ASSERT_LT(TrueAntennaDbm(23) + kFrontEndDb, 26.5);
        EXPECT_EQ(Run(text), 1u);
        EXPECT_EQ(Failure(), 4000u);
        const auto rows = Rows("Transceiver-OutputPower");
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].verdict, "PASS");
        EXPECT_EQ(rows[1].verdict, "PASS");
        EXPECT_EQ(rows[2].verdict, "FAIL");
        EXPECT_NEAR(rows[2].value - kFrontEndDb, TrueAntennaDbm(23, 25.0),
                    1.0 / 32 + kThermalDb + kRowResolution);
    }
}

// Both ranges and the band and channel left at their defaults (-1 dBm, band 1, UARFCN
// 9612): every step sent there fails its ranges, and the item with it.
TEST_F(WcdmaTransceiverPowerTest, DefaultsSendBandOneAtItsDefaultChannelAndFailAtMinusOneDbm) {
    EXPECT_EQ(Run(Cfg("Uplink Power (dBm)=10,20\n")), 1u);
    EXPECT_EQ(Failure(), 4000u);
    const auto dpch = JournalledFields("QUOR_3Grf_TxDpchV7_r");
    ASSERT_EQ(dpch.size(), 2u);
    EXPECT_NE(dpch[0].find("band=1 uarfcn=9612 power=10"), std::string::npos) << dpch[0];
    for (const char* line :
         {"WCDMA Transceiver Power Test Case[1]: Band[1]",
          "CWcdmaTransceiverPowerTestV7Class::StartTxTestByTestCase() TestCase:( 1), "
          "Band:(Band 1), UL Channel:(   9612)",
          "CWcdmaTransceiverPowerTestV8Class::StartTxTestByPowerStep() TestCase:( 1), "
          "Band:(Band 1), UL Freq:(   9612), Target Power:(20)"}) {
        EXPECT_EQ(driver_testing::LinesWith(line).size(), 1u) << line;
    }
    for (const char* item : {"Transceiver-OutputPower", "Max-Transceiver-OutputPower"}) {
        const auto rows = Rows(item);
        ASSERT_EQ(rows.size(), 2u) << item;
        for (const ReportRow& row : rows) {
            EXPECT_EQ(row.verdict, "FAIL") << item;
        }
    }
}

// Configurations the test cannot run as written are refused with 1002 naming the section
// before anything is sent; a band outside the CFG's mask is skipped with its line.
TEST_F(WcdmaTransceiverPowerTest, RefusesCasesItCannotRunAndSkipsUnselectedBands) {
    const std::string manySteps = transceiver_power_testing::ListOf("Uplink Power (dBm)", 256);
    struct Case {
        const char* name;
        std::string text;
        const char* detail;
        const char* line = nullptr;  // the refusal's own line, where it has one
    };
    const Case cases[] = {
        {"a band index no WCDMA band has", "Band Indicator=19\nUplink Channel=9750\n",
         "Section:[WCDMA Transceiver Power Test Case_1], Keyword:Band Indicator"},
        {"a channel of another band", "Band Indicator=0\nUplink Channel=2788\n",
         "Section:[WCDMA Transceiver Power Test Case_1]",
         "WCDMA Transceiver Power Test Case: 1, Band Indicator(0) and Uplink Channel(2788) are "
         "not matched"},
        {"more steps than the step index holds",
         "Band Indicator=0\nUplink Channel=9750\n" + manySteps + "\n",
         "Section:[WCDMA Transceiver Power Test Case_1], Keyword:Uplink Power (dBm)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        EXPECT_EQ(Run(Cfg(c.text)), 1u);
        EXPECT_EQ(Failure(), 1002u);
        ASSERT_NE(item_, nullptr);
        EXPECT_EQ(std::string(item_->ErrorStatus().GetDetail()).rfind(c.detail, 0), 0u)
            << item_->ErrorStatus().GetDetail();
        EXPECT_EQ(Sent("QUOR_3Grf_TxDpchV7_r"), 0u);
        if (c.line != nullptr) {
            EXPECT_EQ(driver_testing::LinesWith(c.line).size(), 1u) << c.line;
        }
    }
    Fresh();
    ASSERT_EQ(Run(Cfg("Band Indicator=2\nUplink Channel=1012\n")), 0u);
    EXPECT_EQ(driver_testing::LinesWith(
                  "WCDMA Transceiver Power Test Case[1]: Band[3] is not supported, skip this case")
                  .size(),
              1u);
    EXPECT_EQ(Sent("QUOR_3Grf_TxDpchV7_r"), 0u);
}

// A case whose band's Tx carkit is bypassed is not sent and gets no rows; bypassing its
// receiver's carkit does not skip it.
TEST_F(WcdmaTransceiverPowerTest, BypassedTxCarkitSkipsTheCase) {
    struct Case {
        int bypassed;
        size_t dpch;
    };
    for (const Case& c : {Case{13, 0}, Case{11, 3}}) {
        SCOPED_TRACE(c.bypassed);
        Fresh();
        quorsim::capability::CarkitPhone carkits;
        carkits.legacy[3] = {{1, 11, 12, 13}};
        quorsim::capability::Describe(Id(), carkits);
        handle_->ResetTargetInfo();
        ASSERT_EQ(Run(Cfg(kBand1Case) + "[Bypass Setting]\nBypassCarkitNumber_WCDMA = " +
                      std::to_string(c.bypassed) + "\n"),
                  0u)
            << Failure();
        EXPECT_EQ(Sent("QUOR_3Grf_TxDpchV7_r"), c.dpch);
        EXPECT_EQ(Rows("Transceiver-OutputPower").size(), c.dpch);
        EXPECT_EQ(driver_testing::LinesWith("Bypass Test case: 1, bandNo: 1").size(),
                  c.dpch == 0 ? 1u : 0u);
    }
}

// A phone that answers its DPCH without confirming it fails the step with 4001 although the
// command answered; the step's TPC query is not sent, and the test mode is still stopped.
TEST_F(WcdmaTransceiverPowerTest, AnUnconfirmedDpchFailsTheStep) {
    quorsim::WcdmaNsftFaults faults;
    faults.dpchNotConfirmed = true;
    quorsim::wcdma_nsft::SetFaults(Id(), faults);
    EXPECT_EQ(Run(Cfg(kBand1Case)), 1u);
    EXPECT_EQ(Failure(), 4001u);
    ASSERT_NE(item_, nullptr);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(), "QUOR_3Grf_TxDpchV7_r() fail, cnf.ok != true");
    EXPECT_EQ(Sent("QUOR_3Grf_TxDpchV7_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetTpcInfo_2_r"), 0u);
    EXPECT_EQ(Sent("QUOR_3Grf_TestStop_r"), 1u);
    EXPECT_EQ(AllRows(), 0u);
}

// The operator's stop ends the scan before its first step with 6002.
TEST_F(WcdmaTransceiverPowerTest, OperatorStopEndsTheScan) {
    const int32_t stop = 0x9876;
    handle_->SetStopFlag(&stop);
    EXPECT_EQ(Run(Cfg(kBand1Case)), 1u);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(Failure(), 6002u);
    EXPECT_EQ(Sent("QUOR_3Grf_TxDpchV7_r"), 0u);
}

// Each phone call of a passing run, failed on its own, ends the run with a failure and no
// rows of a step it did not finish.
TEST_F(WcdmaTransceiverPowerTest, EachCallOfAPassingRunFailedEndsItFailed) {
    ASSERT_EQ(Run(Cfg(kBand1Case)), 0u);
    const auto calls = testing_support::DistinctJournalCalls(Id(), UnfailedCalls());
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_3Grf_TxDpchV7_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetTpcInfo_2_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] { Fresh(); };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        EXPECT_EQ(Run(Cfg(kBand1Case)), 1u) << call.function;
        EXPECT_NE(Failure(), 0u) << call.function;
        EXPECT_EQ(AllRows(), 0u) << call.function;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The DPCH request of a step: its power in whole dBm at byte 10 (the low 16 bits), the band
// number at byte 16 and the fixed fields; every other byte 0.
TEST(WcdmaTransceiverPowerRequest, CarriesTheStepAndTheFixedFields) {
    WcdmaTransceiverPowerTestCase test;
    test.uplinkChannel = 9750;
    test.bandIndicator = 7;
    test.powerSteps = {30, -5};
    const WcdmaTxDpchRequest request =
        CWcdmaTransceiverPowerTestV8Class::FillTxDpchRequest(test, 0);
    unsigned char bytes[sizeof request];
    std::memcpy(bytes, &request, sizeof request);
    const auto u16 = [&bytes](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
    EXPECT_EQ(u16(0), 9750);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(u16(10), 30);
    EXPECT_EQ(u16(12), 4500);
    EXPECT_EQ(bytes[14], 8);
    EXPECT_EQ(bytes[15], 15);
    EXPECT_EQ(bytes[16], 8) << "the band number, one above the indicator";
    EXPECT_EQ(bytes[24], 1);
    for (const size_t at :
         {2u, 3u, 4u, 5u, 6u, 7u, 9u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 25u, 26u, 27u}) {
        EXPECT_EQ(bytes[at], 0) << at;
    }
    const WcdmaTxDpchRequest negative =
        CWcdmaTransceiverPowerTestV8Class::FillTxDpchRequest(test, 1);
    std::memcpy(bytes, &negative, sizeof negative);
    EXPECT_EQ(u16(10), 0xFFFB) << "the low 16 bits of -5";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
