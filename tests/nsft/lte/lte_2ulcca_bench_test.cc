// The LTE two-uplink CA test on a bench phone whose band 1 route 101 is in both CA route
// groups: the phone sends both carriers, the instrument reads their summed power through the
// Tx link, and the file format's default expected powers (each carrier + 3 dB) pass on a
// lossy, compensated cable with noise; a route 2 dB hot fails 4000; a secondary carrier away
// from its nominal spacing fetches nothing (5002); the modulation measurement sends the
// secondary carrier without resource blocks; tool usage 5 during, 6 after; the generation-3
// form stops the phone only after each measurement and names the downlink on every carrier;
// a retry judges its own results; every phone and instrument call failed on its own fails the
// run; the generation-4 form sends both carrier blocks in the 84-byte request; the generation-5
// form takes its route from the phone's multi-mode route list (a route serving two bandwidths)
// and files its results under its own report section; the flow builds each form and sets the
// tool usage only when the phone's tool-usage word admits LTE.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "handle/flows/lte_nsft_flows.h"
#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_2ulcca_class.h"
#include "nsft/lte/lte_nsft_bench_link.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/nsft.h"
#include "support/each_call_fails.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {
namespace {

struct BandRow {
    uint8_t index;
    uint16_t band;
    bool fdd;
    uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    double gainErrorDb;
};
BandRow g_band{0, 1, true, 1920000, 1980000, 2110000, 2170000, 0.0};

constexpr uint16_t kRoute = 101;
constexpr uint16_t kPcc = 19300;
constexpr uint16_t kScc = kPcc + 198;  // 20 + 20 MHz
constexpr uint16_t kBand1DuplexDistance = 1900;
// The file format's defaults: each carrier's power per step, and the expected total.
constexpr double kCarrierDbm[] = {1, 2, 8, 12, 16, 18, 20, 23};
constexpr double kExpectedDbm[] = {4, 5, 11, 15, 19, 21, 23, 26};

std::string CaseSection(int number, const std::string& extra = "", int band = 1, int rbs = 100) {
    std::ostringstream s;
    s << "[LTE NSFT CCA Test Case_" << number << "]\nBAND Indicator=" << band << "\n"
      << "TX Measurement BandWidth_PCC(RB)=" << rbs << "\nTX Measurement BandWidth_SCC(RB)=" << rbs
      << "\n"
      << "Uplink Frequency_PCC(100Khz)=" << kPcc << "\n"
      << "RB Length_PCC=12,12,12,12,12,12,12,12\nRB Length_SCC=12,12,12,12,12,12,12,12\n"
      << extra;
    return s.str();
}

std::string Cfg(const std::string& extra = "", int cases = 1) {
    std::string text = "[LTE NSFT Common Settings]\nDownlink Sync Power (dBm)=-50\n";
    for (int n = 1; n <= cases; ++n) {
        text += CaseSection(n, extra);
    }
    return text;
}

// Opens the fields of a journal entry ("key=value ...").
std::string Field(const std::string& fields, const std::string& key) {
    const std::string token = key + "=";
    size_t at = fields.find(" " + token);
    at = at == std::string::npos ? (fields.rfind(token, 0) == 0 ? 0 : at) : at + 1;
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + token.size();
    return fields.substr(start, fields.find(' ', start) - start);
}

enum class Form { kFirst, kV3, kV5, kV7 };

class Lte2UlCcaBenchTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override { Prepare(Form::kFirst); }

    void Prepare(Form form) {
        form_ = form;
        LtePhoneTest::SetUp();
        if (form == Form::kV7) {
            SetGeneration(5);
            // The multi-mode band list and Tx route list, a record per route: band 1's routes
            // 99 (one bandwidth) and 101 (two).
            Phone().lteTables.bands = {{1, 0, 0}};
            Phone().lteTables.txRoutes.resize(kRoute + 1);
            Phone().lteTables.txRoutes[99] = {1, 99, 1, 0, {20000, 0, 0, 0}};
            Phone().lteTables.txRoutes[kRoute] = {1, kRoute, 2, 0, {20000, 20000, 0, 0}};
            Phone().carkits.lteTx.push_back({kRoute, 1, 1, 0});
        } else if (form == Form::kV5) {
            SetGeneration(4);
            PutU16(0, 1);
            // Tx test paths (24-byte rows from 100: band, route) and a CCA group (18-byte
            // rows from 50800: count at 2, routes from 8).
            PutU16(100, 1);
            PutU16(102, kRoute);
            Area()[50800 + 2] = 1;
            PutU16(50800 + 8, kRoute);
            // The phone reports the route's car kit: the one the bench wires band 1 through.
            Phone().carkits.lteTx.push_back({kRoute, 1, 1, 0});
        } else if (form == Form::kV3) {
            SetGeneration(3);
            PutU16(0, 1);
            // Tx type 1: 25 rows of 516 bytes from 128 (routes from 100); the CCA and filter
            // groups: 25 rows of 132 bytes from 38428 and 41728 (routes from 36).
            for (size_t row = 0; row < 25; ++row) {
                PutU16(128 + row * 516 + 2, 1);
            }
            PutRoutes(128 + 24 * 516, 100);
            PutRoutes(38428, 36);
            PutRoutes(41728, 36);
        } else {
            SetGeneration(2);
            PutU16(576, 1);  // the generation-2 band table
            // Tx type 1: 35 rows of 132 bytes from 704; the CCA and filter groups from 15124
            // and 19744, in the same row form.
            for (size_t row = 0; row < 35; ++row) {
                PutU16(704 + row * 132 + 2, 1);
            }
            PutRoutes(704 + 34 * 132, 36);
            PutRoutes(15124, 36);
            PutRoutes(19744, 36);
        }
        // The NSFT generation follows the LTE generation.
        SetItem(19, mmrf_testing::Capable(4));
        SetGainError(0.0);
        lte_nsft_bench::SetSteadyCrystal(Id());
        // A lossy cable, compensated: the instrument reads what the phone sends.
        SetLink(12.0, 12.0);
        lte_nsft_bench::SetPowerNoise(0.05);
        UseCfg(Cfg());
    }
    void Reprepare(Form form) {
        TearDown();
        Prepare(form);
    }
    void PutRoutes(size_t row, size_t routesAt) {
        Area()[row] = 1;
        PutU16(row + 2, 1);
        PutU16(row + routesAt, kRoute);
    }
    void SetGainError(double db) {
        g_band.gainErrorDb = db;
        const BandRow bands[] = {g_band};
        lte_nsft_bench::SetFlatTruth(Id(), bands);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.tx[{0, kRoute}] = lte_nsft_bench::FlatTxRoute(g_band);
        quorsim::truth::Set(Id(), truth);
    }
    void SetLink(double trueDb, double compensatedDb) {
        link_.tx = {trueDb, compensatedDb};
        const BandRow bands[] = {g_band};
        lte_nsft_bench::SetLink(Id(), link_, bands);
    }
    std::unique_ptr<CLteNsft2UlCCAClass> Make() {
        switch (form_) {
            case Form::kV3:
                return std::make_unique<CLteNsft2UlCCAV3Class>(handle_, id_);
            case Form::kV5:
                return std::make_unique<CLteNsft2UlCCAV5Class>(handle_, id_);
            case Form::kV7:
                return std::make_unique<CLteNsft2UlCCAV7Class>(handle_, id_);
            default:
                return std::make_unique<CLteNsft2UlCCAClass>(handle_, id_);
        }
    }
    // Parse, test and check; the code it ends with (0 for a pass).
    int32_t Run(CLteNsft2UlCCAClass& item, bool check = true) {
        try {
            item.ParseNsftConfig();
            item.StartTest();
            if (check) {
                item.StartCheck();
            }
        } catch (const CQuorErrorStatus& e) {
            return e.GetCode();
        }
        return 0;
    }
    int32_t Run() {
        const auto item = Make();
        return Run(*item);
    }
    // What the instrument must read of step s by the bench's truth: both carriers at their
    // power plus the route's gain error, summed, through the cable's true loss against its
    // compensation.
    double ExpectedTotalDbm(size_t s) const {
        const double carrier = kCarrierDbm[s] + g_band.gainErrorDb;
        return 10.0 * std::log10(2.0 * std::pow(10.0, carrier / 10.0)) -
               (link_.tx.trueDb - link_.tx.compensatedDb);
    }
    std::vector<quorsim::JournalEntry> Calls(const std::string& function) const {
        std::vector<quorsim::JournalEntry> out;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == function) {
                out.push_back(e);
            }
        }
        return out;
    }
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            out.push_back(e.function == "QUOR_MMRf_SetToolUsage_r"
                              ? "usage" + Field(e.fields, "mode")
                              : e.function);
        }
        return out;
    }

    Form form_ = Form::kFirst;
    lte_nsft_bench::Link link_;
};

TEST_F(Lte2UlCcaBenchTest, BothCarriersSummedPassTheDefaultExpectedPowersOnBothPaths) {
    const auto item = Make();
    ASSERT_EQ(Run(*item), 0);
    const std::vector<Lte2UlCcaTxResult>& results = item->CcaResults();
    ASSERT_EQ(results.size(), 2u);  // CCA and filter CCA
    EXPECT_EQ(+results[0].path, 2u);
    EXPECT_EQ(+results[1].path, 3u);
    for (const Lte2UlCcaTxResult& r : results) {
        EXPECT_EQ(r.txRoute, kRoute);
        for (size_t s = 0; s < 8; ++s) {
            SCOPED_TRACE("step " + std::to_string(s));
            EXPECT_NEAR(r.txPowerDbm[s], ExpectedTotalDbm(s), 0.2);
            // The total is 3 dB over one carrier: the default list's rule.
            EXPECT_NEAR(ExpectedTotalDbm(s), kExpectedDbm[s], 0.05);
            EXPECT_GT(r.modulation[s].evmPct, 0.0);
        }
    }
    // Each carrier was sent at its own power, on the nominal spacing.
    const auto pusch = Calls("QUOR_ERf_TxPusch_V2_r");
    ASSERT_FALSE(pusch.empty());
    // Each phone request is arranged, and logged, once.
    EXPECT_EQ(mmrf_testing::LinesWith("CLteNsft2UlCCAClass::SetupNsftArrange2DutCmd()"),
              pusch.size());
    EXPECT_EQ(Field(pusch[0].fields, "ulFrequency"), std::to_string(kPcc));
    EXPECT_EQ(Field(pusch[0].fields, "scc"), std::to_string(kScc));
    EXPECT_EQ(Field(pusch[0].fields, "power"), std::to_string(int(kCarrierDbm[0] * 256)));
    EXPECT_EQ(Field(pusch[0].fields, "scc_power"), std::to_string(int(kCarrierDbm[0] * 256)));
}

TEST_F(Lte2UlCcaBenchTest, ARouteTwoDbHotFailsTheCheckWith4000) {
    SetGainError(2.0);
    const auto item = Make();
    EXPECT_EQ(Run(*item), 4000);
    ASSERT_EQ(item->CcaResults().size(), 2u);
    // Every step reads 2 dB over its expected power, beyond the common 1 dB margin.
    for (size_t s = 0; s < 8; ++s) {
        const double read = item->CcaResults()[0].txPowerDbm[s];
        EXPECT_NEAR(read, ExpectedTotalDbm(s), 0.2);
        EXPECT_GT(read, kExpectedDbm[s] + 1.0);
    }
}

TEST_F(Lte2UlCcaBenchTest, ASecondaryCarrierOffItsSpacingFetchesNothingAnd5002) {
    quorsim::NsftFaults faults;
    faults.lteSccOffset100Khz = 10;
    quorsim::nsft::SetFaults(Id(), faults);
    EXPECT_EQ(Run(), 5002);
    // The phone was stopped after the failed fetch and handed back (tool usage 6).
    const std::vector<std::string> calls = Sequence();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], "VANTIX_LTE_NSFT_2ULCCA_FetchResult_r");
    EXPECT_EQ(calls[calls.size() - 2], "QUOR_ERf_StopTestMode_r");
    EXPECT_EQ(calls.back(), "usage6");
}

TEST_F(Lte2UlCcaBenchTest, TheModulationMeasurementSendsTheSecondaryCarrierWithoutBlocks) {
    ASSERT_EQ(Run(), 0);
    // Each PUSCH follows its measurement's set-up: mask 2048 is the modulation.
    std::string mask;
    size_t modulation = 0;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "VANTIX_LTE_NSFT_2ULCCA_Initiate_r") {
            mask = Field(e.fields, "mask");
        } else if (e.function == "QUOR_ERf_TxPusch_V2_r") {
            SCOPED_TRACE("mask " + mask);
            EXPECT_EQ(Field(e.fields, "rb"), "0/12");
            EXPECT_EQ(Field(e.fields, "scc_rb"), mask == "2048" ? "0" : "12");
            modulation += mask == "2048" ? 1 : 0;
        }
    }
    EXPECT_EQ(modulation, 16u);  // 8 steps on 2 paths
}

TEST_F(Lte2UlCcaBenchTest, ToolUsageIsFiveWhileTheCasesRunAndSixAfter) {
    ASSERT_EQ(Run(), 0);
    const std::vector<std::string> calls = Sequence();
    std::vector<size_t> usage, pusch;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind("usage", 0) == 0) {
            usage.push_back(i);
        } else if (calls[i] == "QUOR_ERf_TxPusch_V2_r") {
            pusch.push_back(i);
        }
    }
    ASSERT_EQ(usage.size(), 2u);
    ASSERT_FALSE(pusch.empty());
    EXPECT_EQ(calls[usage[0]], "usage5");
    EXPECT_EQ(calls[usage[1]], "usage6");
    EXPECT_LT(usage[0], pusch.front());
    EXPECT_GT(usage[1], pusch.back());
}

TEST_F(Lte2UlCcaBenchTest, TheFirstFormStopsBeforeEachCaseTheThirdOnlyAfterMeasurements) {
    for (const Form form : {Form::kFirst, Form::kV3}) {
        SCOPED_TRACE(form == Form::kV3 ? "V3" : "first");
        Reprepare(form);
        UseCfg(Cfg("Enable Carrier Search=0\n", 2));
        ASSERT_EQ(Run(), 0);
        const size_t pusch = Calls("QUOR_ERf_TxPusch_V2_r").size();
        const size_t stops = Calls("QUOR_ERf_StopTestMode_r").size();
        // Cases, paths, steps, measurements: the third form takes a route of both groups for
        // the filter CCA path only below route 50.
        EXPECT_EQ(pusch, 2u * (form == Form::kV3 ? 1u : 2u) * 8u * 4u);
        EXPECT_EQ(stops, pusch + (form == Form::kFirst ? 2u : 0u));
        // Without carrier search only the third form names the downlink of each carrier.
        const auto first = Calls("QUOR_ERf_TxPusch_V2_r").front();
        const std::string pccDl =
            form == Form::kV3 ? std::to_string(kPcc + kBand1DuplexDistance) : "0";
        const std::string sccDl =
            form == Form::kV3 ? std::to_string(kScc + kBand1DuplexDistance) : "0";
        EXPECT_EQ(Field(first.fields, "dlFrequency"), pccDl);
        EXPECT_EQ(Field(first.fields, "scc_dl"), sccDl);
    }
}

TEST_F(Lte2UlCcaBenchTest, ARetryJudgesItsOwnResults) {
    SetGainError(2.0);
    const auto item = Make();
    ASSERT_EQ(Run(*item), 4000);
    // The phone's route is right on the next try: only that try's results are judged.
    SetGainError(0.0);
    try {
        item->StartTest();
        item->StartCheck();
    } catch (const CQuorErrorStatus& e) {
        FAIL() << e.GetCode();
    }
    EXPECT_EQ(item->CcaResults().size(), 2u);
}

TEST_F(Lte2UlCcaBenchTest, ConfigurationErrorsRefuseTheTestCases) {
    const struct {
        const char* what;
        std::string extra;
        int band;
        int rbs;
    } cases[] = {
        {"10+10 MHz is no pair", "", 1, 50},
        {"a band the phone lacks", "", 3, 100},
        {"a legacy margin key", "BAND1 TX Power Delta High Range (dBm)=2\n", 1, 100},
        {"a carrier power past the field", "Uplink Power_PCC(dBm)=1,2,8,12,16,18,20,200\n", 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseCfg("[LTE NSFT Common Settings]\n" + CaseSection(1, c.extra, c.band, c.rbs));
        const auto item = Make();
        try {
            item->ParseNsftConfig();
            ADD_FAILURE() << "parsed";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 3000);
        }
        EXPECT_EQ(Calls("QUOR_ERf_TxPusch_V2_r").size(), 0u);
    }
}

// The pre-setting carries the sync cell power as a whole 32-bit number of dBm: a level past it
// is refused naming the key, before the instrument hears of it.
TEST_F(Lte2UlCcaBenchTest, ASyncPowerPastItsFieldIsRefusedNamingTheKey) {
    for (const char* value : {"1e300", "-3e9", "2147483648"}) {
        SCOPED_TRACE(value);
        std::string text = Cfg();
        const std::string from = "Downlink Sync Power (dBm)=-50";
        text.replace(text.find(from), from.size(),
                     std::string("Downlink Sync Power (dBm)=") + value);
        UseCfg(text);
        const auto item = Make();
        try {
            item->ParseNsftConfig();
            ADD_FAILURE() << "parsed";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 1002);
            EXPECT_EQ(std::string(e.GetDetail()),
                      std::string("Section:[LTE NSFT Common Settings], Keyword:Downlink Sync "
                                  "Power (dBm), value:") +
                          value);
        }
        EXPECT_EQ(Calls("VANTIX_LTE_NSFT_2ULCCA_PreSetting_r").size(), 0u);
    }
    // The field's own edge is kept.
    std::string text = Cfg();
    const std::string from = "Downlink Sync Power (dBm)=-50";
    text.replace(text.find(from), from.size(), "Downlink Sync Power (dBm)=-2147483648");
    UseCfg(text);
    EXPECT_NO_THROW(Make()->ParseNsftConfig());
}

TEST_F(Lte2UlCcaBenchTest, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    for (const Form form : {Form::kFirst, Form::kV3, Form::kV5, Form::kV7}) {
        SCOPED_TRACE(form == Form::kFirst ? "first"
                     : form == Form::kV3  ? "V3"
                     : form == Form::kV5  ? "V5"
                                          : "V7");
        const auto prepare = [this, form] { Reprepare(form); };
        prepare();
        ASSERT_EQ(Run(), 0);
        const std::vector<testing_support::JournalCall> calls =
            testing_support::DistinctJournalCalls(Id());
        ASSERT_GE(calls.size(), 5u);
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = prepare;
        const std::map<std::string, int32_t> codes = {
            {"QUOR_ERf_TxPusch_V2_r", 4001},
            {"QUOR_ERf_TxPusch_V5_r", 4001},
            {"QUOR_ERf_StopTestMode_r", 4001},
            {"QUOR_MMRf_SetToolUsage_r", 4001},
        };
        sweep.expectFailed = testing_support::ExpectCodes(codes, [this] { return Run(); });
        testing_support::ExpectEachCallFails(calls, sweep);
    }
}

TEST_F(Lte2UlCcaBenchTest, TheFourthGenerationSendsBothCarrierBlocksInThe84ByteRequest) {
    Reprepare(Form::kV5);
    const auto item = Make();
    ASSERT_EQ(Run(*item), 0);
    // V5 lists no filter CCA path: one result, judged on the bench's truth.
    ASSERT_EQ(item->CcaResults().size(), 1u);
    for (size_t s = 0; s < 8; ++s) {
        EXPECT_NEAR(item->CcaResults()[0].txPowerDbm[s], ExpectedTotalDbm(s), 0.2);
    }
    EXPECT_EQ(Calls("QUOR_ERf_TxPusch_V2_r").size(), 0u);
    const auto bytes = quorsim::nsft::LastLte2UlV5Request(Id());
    ASSERT_TRUE(bytes.has_value());
    const auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, bytes->data() + at, 2);
        return v;
    };
    const auto i16 = [&](size_t at) { return static_cast<int16_t>(u16(at)); };
    // The last request is step 8's modulation measurement; the header, then a block at 6 and
    // one at 32, and 26 zero bytes from 58.
    EXPECT_EQ((*bytes)[0], 2);
    EXPECT_EQ(u16(2), 4096);
    const uint16_t ul[2] = {kPcc, kScc};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("block " + std::to_string(k));
        const size_t b = 6 + 26 * k;
        EXPECT_EQ((*bytes)[b + 0], 1);  // band
        EXPECT_EQ((*bytes)[b + 1], 1);  // FDD
        EXPECT_EQ(u16(b + 4), ul[k]);
        EXPECT_EQ(u16(b + 6), k);                     // cell
        EXPECT_EQ((*bytes)[b + 8], 5);                // 20 MHz
        EXPECT_EQ((*bytes)[b + 9], k == 0 ? 12 : 0);  // no SCC blocks in the modulation
        EXPECT_EQ((*bytes)[b + 10], 0);               // first block
        EXPECT_EQ(i16(b + 12), int16_t(kCarrierDbm[7] * 256));
        EXPECT_EQ(u16(b + 18), kRoute);
        EXPECT_EQ((*bytes)[b + 23], k == 0 ? 1 : 0);  // carrier search on the PCC
        EXPECT_EQ(u16(b + 24), ul[k] + kBand1DuplexDistance);
    }
    for (size_t at = 58; at < 84; ++at) {
        EXPECT_EQ((*bytes)[at], 0) << at;
    }
}

TEST_F(Lte2UlCcaBenchTest, TheFlowBuildsTheFormOfTheGenerationWhenItsSwitchIsOn) {
    const struct {
        Form form;
        const char* pusch;
        size_t sent;  // paths x 8 steps x 4 measurements
        const char* banner;
    } cases[] = {{Form::kFirst, "QUOR_ERf_TxPusch_V2_r", 64, "LTE NSFT start"},
                 {Form::kV3, "QUOR_ERf_TxPusch_V2_r", 32, "LTE NSFT start"},
                 {Form::kV5, "QUOR_ERf_TxPusch_V5_r", 32, "LTE NSFT start"},
                 {Form::kV7, "QUOR_ERf_TxPusch_V5_r", 32,
                  "-------------- LTE 2-UL CCA NSFT V7 start --------------"}};
    // The phone's tool-usage word: capable with the LTE bits of its RAT map, capable without
    // them, not capable.
    const struct {
        const char* what;
        uint32_t word;
        bool set;
    } usages[] = {{"LTE in the map", mmrf_testing::Capable(0x30), true},
                  {"one LTE bit", mmrf_testing::Capable(0x10), true},
                  {"no LTE bit", mmrf_testing::Capable(0x0C), false},
                  {"not capable", 0x30u << 2, false}};
    for (const auto& c : cases) {
        for (const auto& u : usages) {
            for (const bool on : {false, true}) {
                SCOPED_TRACE(std::string(c.pusch) + " " + u.what + (on ? " on" : " off"));
                Reprepare(c.form);
                Phone().mmrf.items[kMmrfItemRatmapSupportToolUsage] = u.word;
                handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
                UseCfg(on ? "[LTE NSFT Common Settings]\nEnable 2UL CCA NSFT=1\n" + CaseSection(1)
                          : Cfg());
                // The item holds the instrument while it runs: the tester is connected.
                ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
                S_INSTRUMENT_START_RECORD record{};
                ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
                quorsim::journal::Clear();
                EXPECT_EQ(RunLte2UlCcaNsft(*handle_), 0);
                EXPECT_EQ(Calls(c.pusch).size(), on ? c.sent : 0u);
                EXPECT_EQ(Calls("QUOR_MMRf_SetToolUsage_r").size(), on && u.set ? 2u : 0u);
                EXPECT_EQ(mmrf_testing::LinesWith(c.banner), on ? 1u : 0u);
            }
        }
    }
}

TEST_F(Lte2UlCcaBenchTest, TheFifthGenerationTakesTheMultiModeRouteThatServesTwoBandwidths) {
    const struct {
        const char* what;
        double compensatedDb;  // of the 12 dB cable
        double gainErrorDb;
        int32_t verdict;
    } cases[] = {
        {"a lossy compensated cable, with noise", 12.0, 0.0, 0},
        {"a cable compensated 0.3 dB short", 11.7, 0.0, 0},
        {"a route 2 dB hot", 12.0, 2.0, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reprepare(Form::kV7);
        SetLink(12.0, c.compensatedDb);
        SetGainError(c.gainErrorDb);
        const auto item = Make();
        EXPECT_EQ(Run(*item), c.verdict);
        EXPECT_EQ(mmrf_testing::LinesWith("CLteNsft2UlCCAV7Class::ParseTrxCaInfoForTxRoute()"), 1u);
        // Route 99 serves one bandwidth: only 101 is a CA route. One path, the phone's truth.
        ASSERT_EQ(item->CcaResults().size(), 1u);
        EXPECT_EQ(item->CcaResults()[0].txRoute, kRoute);
        for (size_t s = 0; s < 8; ++s) {
            EXPECT_NEAR(item->CcaResults()[0].txPowerDbm[s], ExpectedTotalDbm(s), 0.2);
        }
        const auto bytes = quorsim::nsft::LastLte2UlV5Request(Id());
        ASSERT_TRUE(bytes.has_value());
        uint16_t route = 0;
        std::memcpy(&route, bytes->data() + 6 + 18, 2);
        EXPECT_EQ(route, kRoute);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
