// The first CA generation's Rx path-loss item on the bench: band 3 with a single-band route,
// two CA routes and an NCCA route, each of its own truth; the expected losses come from the
// routes' truth records and the configuration text.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/quor_cal_lte_fhc_rx_rpt_helper.h"
#include "lte_agc_ca_generation_test_support.h"
#include "lte_agc_ca_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

// A field of a packed record, read by value.
template <typename T>
T Copy(T value) {
    return value;
}

using lte_testing::kBand3Frequencies;
using lte_testing::kBand3Index;
using lte_testing::TestCaFhcDriver;

constexpr uint8_t kRoutes[4] = {10, 11, 12, 13};  // by CA slot
constexpr size_t kLteItemCaEna = 13;
constexpr size_t kLteItemNccaBypass = 21;
// LNA modes 0, 1, 3, 4 and B.
constexpr uint8_t kModeMask = 0x5B;
constexpr double kNccaCouplingDb = 0.15;

class LteAgcCaTest : public lte_testing::LteAgcCaGenerationTest {
  protected:
    void SetUp() override {
        LteAgcTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        quorsim::rf::SetTrueLoss(Id(), 0, 2, {{18000, 1.5}, {19000, 1.5}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 2,
                                    quorsim::ports::kEveryCarkit, {{18000, 1.5}, {19000, 1.5}});
        SetLteItem(kLteItemCaEna, 1);
        DescribeCaArea(kModeMask);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (size_t s = 0; s < 4; ++s) {
            quorsim::MmrfRxRouteTruth route;
            route.band = 3;
            route.calIndex = kRoutes[s];
            route.lowKhz = 1805000;
            route.highKhz = 1880000;
            route.lossDb[0] = 0.8 + 0.2 * s;
            route.lossDb[1] = 1.1 + 0.2 * s;
            route.lossSlopeDbPerMHz = 0.004 * (s + 1);
            route.rippleDb = 0.1;
            for (int n = 0; n < 7; ++n) {
                route.gainStepDb[n] = 0.1 * ((n * 3 + s) % 5) - 0.2;
            }
            route.lpmDeltaDb[0] = route.lpmDeltaDb[1] = 0.0;
            route.nccaCouplingDb = s == 3 ? kNccaCouplingDb : 0.0;
            truth.mmrf.rx[{0, kRoutes[s]}] = route;
        }
        quorsim::truth::Set(Id(), truth);
        UseCfg("[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n");
        UseIni(CaInitialValues());
    }

    // Combinations: 0 single band 3, 1 CA_3A_7A, 2 CA_3B_1A. Slot s of band 3 is route
    // kRoutes[s]; the NCCA slot lists combinations 1 and 2. Gains from 0 to 60 dB are in range.
    void DescribeCaArea(uint8_t modeMask, uint8_t supportMask = 0x0F) {
        const uint8_t combinations[3][6] = {
            {1, 3, 0, 0, 0, 0}, {2, 3, 3, 0, 7, 0}, {2, 3, 3, 1, 1, 0}};
        std::memcpy(Area() + 2746, combinations, sizeof combinations);
        const uint8_t slots[4][4] = {{3, kRoutes[0], 0, 0},
                                     {3, kRoutes[1], 1, 1},
                                     {3, kRoutes[2], 2, 2},
                                     {3, kRoutes[3], 1, 2}};
        std::memcpy(Area() + 4282, slots, sizeof slots);
        Area()[4618] = 3;
        Area()[4619] = supportMask;
        Area()[4702] = modeMask;
        for (size_t m = 0; m < 7; ++m) {
            PutU16(4706 + 4 * m, 60);
            PutU16(4708 + 4 * m, 0);
        }
    }

    static std::string Sections(size_t slot) {
        const char* names[4] = {"", " Route CA0", " Route CA1", " Route NCCA"};
        std::string text;
        for (const char* path : {" RX loss", " RXD loss"}) {
            text += std::string("[LTE BAND3") + names[slot] + path +
                    "]\nRoute=" + std::to_string(kRoutes[slot]) +
                    "\nDL Frequency=18100,18425,18750\n";
            const char* value = path[3] == 'D' ? "0.25,0.25,0.25\n" : "0.5,0.5,0.5\n";
            if (slot < 3) {
                for (int m = 0; m < 6; ++m) {
                    text += "RX loss mode" + std::to_string(m) + "=" + value;
                }
                text += std::string("LNA Mode B Offset=") + value;
                continue;
            }
            for (const char* carrier : {"pcc", "scc"}) {
                for (int i = 0; i < 6; ++i) {
                    for (int j = 0; j < 6; ++j) {
                        text += std::string("RX ") + carrier + " loss for mode" +
                                std::to_string(i) + "," + std::to_string(j) + "=" + value;
                    }
                }
            }
        }
        return text;
    }
    static std::string CaInitialValues(size_t slots = 4) {
        std::string text;
        for (size_t s = 0; s < slots; ++s) {
            text += Sections(s);
        }
        return text;
    }

    const quorsim::MmrfRxRouteTruth& Route(size_t slot) const {
        static quorsim::MmrfRxRouteTruth held;
        held = quorsim::truth::Of(9).mmrf.rx.at({0, kRoutes[slot]});
        return held;
    }
    double Loss(size_t slot, int path, int step, uint16_t dlFrequency) const {
        return quorsim::mmrf_truth::RxLossDb(Route(slot), path, 0, step, dlFrequency * 100u);
    }
    // A single carrier's true entry, 1/32 dB: mode B is its offset to mode 3.
    double Type1Truth(size_t slot, int path, int mode, uint16_t dlFrequency) const {
        const double loss = Loss(slot, path, mode, dlFrequency);
        return 32.0 * (mode == 6 ? loss - Loss(slot, path, 3, dlFrequency) : loss);
    }
    double NccaTruth(int path, int carrier, int pccMode, int sccMode, uint16_t dlFrequency) const {
        const int own = carrier == 0 ? pccMode : sccMode;
        const int other = carrier == 0 ? sccMode : pccMode;
        return 32.0 * (Loss(3, path, own, dlFrequency) + kNccaCouplingDb * other);
    }
    static bool Enabled(int mode) { return ((kModeMask >> mode) & 1) != 0; }

    CaRouteBlock PhoneRoute(size_t slot) {
        const auto block = quorsim::lte_rx::StoredCaRoute(Id(), kRoutes[slot]);
        EXPECT_TRUE(block.has_value());
        return block.value_or(CaRouteBlock{});
    }
    std::unique_ptr<CLteAgcCaClass> MakeCaItem() {
        return std::make_unique<CLteAgcCaClass>(Handle(), id_, true);
    }
    void ExpectRoutesHoldTheTruth(double tolerance) {
        for (size_t s = 0; s < 3; ++s) {
            const CaRouteBlock block = PhoneRoute(s);
            for (size_t f = 0; f < 3; ++f) {
                for (int m = 0; m < 7; ++m) {
                    if (!Enabled(m)) {
                        continue;
                    }
                    SCOPED_TRACE(testing::Message() << "slot " << s << " f " << f << " mode " << m);
                    EXPECT_NEAR(block.type1.mainLoss[f][m],
                                Type1Truth(s, 0, m, kBand3Frequencies[f]), tolerance);
                    EXPECT_NEAR(block.type1.diversityLoss[f][m],
                                Type1Truth(s, 1, m, kBand3Frequencies[f]), tolerance);
                }
            }
        }
        const CaRouteBlock ncca = PhoneRoute(3);
        for (size_t f = 0; f < 3; ++f) {
            for (int p = 0; p < 2; ++p) {
                for (int i = 0; i < 6; ++i) {
                    for (int j = 0; j < 6; ++j) {
                        if (!Enabled(i) || !Enabled(j)) {
                            continue;
                        }
                        SCOPED_TRACE(testing::Message() << "f " << f << " pair " << p << i << j);
                        EXPECT_NEAR(ncca.type2.mainLoss[f][p][i][j],
                                    NccaTruth(0, p, i, j, kBand3Frequencies[f]), tolerance);
                        EXPECT_NEAR(ncca.type2.diversityLoss[f][p][i][j],
                                    NccaTruth(1, p, i, j, kBand3Frequencies[f]), tolerance);
                    }
                }
            }
        }
    }
    std::string Result(const char* section, const char* key) {
        return CalibrationData().ReadString(section, key, "");
    }

    // What the generations' suite reads.
    // Mode B takes two readings.
    static constexpr double kNoiseScatter = 2 * 32 * 0.05 * 4 + 2;
    // The initial tables, the calibrated tables (after five tables went out) and the cable loss.
    static std::vector<testing_support::JournalCall> OwnCalls() {
        return {{"QUOR_ERf_SetPathLossSettingEx_r", 1},
                {"QUOR_ERf_SetPathLossSettingEx_r", 6},
                {"VANTIX_LTE_GetRxCableLoss_r", 8}};
    }
    int32_t RunSweep() {
        auto item = MakeCaItem();
        return RunDriverOn<TestCaFhcDriver>(*item);
    }
};

TEST_F(LteAgcCaTest, EveryRouteBlockHoldsItsTruthWithTheDiversityCableCompensated) {
    auto item = MakeCaItem();
    TestCaFhcDriver driver(*item, Id());
    driver.Run();
    ExpectRoutesHoldTheTruth(1.0);
    // Each route's block goes to the phone before the sweep and after it, with its CA type.
    EXPECT_EQ(Sent("QUOR_ERf_SetPathLossSettingEx_r"), 8u);
    size_t nccaWrites = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_ERf_SetPathLossSettingEx_r" &&
            entry.fields.find("caType=2") != std::string::npos) {
            EXPECT_NE(entry.fields.find("route=13"), std::string::npos);
            ++nccaWrites;
        }
    }
    EXPECT_EQ(nccaWrites, 2u);
    EXPECT_EQ(Result("LTE BAND3 RX loss", "Usage"), "Single band 3");
    EXPECT_EQ(Result("LTE BAND3 Route CA0 RX loss", "Usage"), "CA_3A_7A");
    EXPECT_EQ(Result("LTE BAND3 Route NCCA RXD loss", "Usage"), "CA_3A_7A, CA_3B_1A");
    EXPECT_EQ(Result("LTE BAND3 Route NCCA RX loss", "Route"), "13");
    // The CA type 2 route's lists: one per carrier and (PCC mode, SCC mode), 15 values each, in
    // both of its sections.
    for (const char* section : {"LTE BAND3 Route NCCA RX loss", "LTE BAND3 Route NCCA RXD loss"}) {
        for (const char* key : {"RX pcc loss for mode0,0", "RX pcc loss for mode2,5",
                                "RX scc loss for mode5,0", "RX scc loss for mode5,5"}) {
            const std::string list = Result(section, key);
            EXPECT_EQ(std::count(list.begin(), list.end(), ','), 14) << section << " " << key;
        }
    }
    // The file holds the route's true mode-B offset in dB (to the 1/32 dB the item measures
    // it in) at the third frequency, the unused frequencies zero.
    const std::string modeB = Result("LTE BAND3 Route CA0 RX loss", "LNA Mode B Offset");
    const std::string zeros =
        ",0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,"
        "0.00000";
    ASSERT_GT(modeB.size(), zeros.size());
    EXPECT_EQ(modeB.substr(modeB.size() - zeros.size()), zeros);
    const std::string third = modeB.substr(0, modeB.size() - zeros.size());
    EXPECT_NEAR(std::strtod(third.substr(third.rfind(',') + 1).c_str(), nullptr),
                Type1Truth(1, 0, 6, kBand3Frequencies[2]) / 32.0, 1.0 / 32.0 + 1e-5)
        << modeB;
}

// Each slot's result table opens and closes under the slot's own title, in the log and in the
// report, whatever its usage text holds.
// A slot's table logs every row it collected, the first one included, with a line of 115 "-"
// ahead of each row whose frequency differs from the one before (whether the first row gets
// one too is left open); the mode bytes of "none" (255) print as -1.
TEST_F(LteAgcCaTest, ASlotsTableLogsEveryRowWithARuleAheadOfEachFrequency) {
    testing_support::CapturedLog log;
    {
        CQUORCalLteFhcRxRptHelper table(*Handle(), id_, 3, "[LTE AGC Calibration]", "Single band");
        CQUORCalLteFhcRxRptHelper::Row row;
        row.frequency = 18100;
        row.powerDbm = -25;
        row.mainRssiDbm = -60.5;
        row.diversityRssiDbm = -61.25;
        row.initialMainDb = 0.5;
        row.initialDiversityDb = 0.25;
        row.mainResultDb = 35.5;
        row.diversityResultDb = 36.25;
        row.carrier = 0;
        row.pccMode = 2;
        table.Add(row);
        row.powerDbm = -35;
        row.mainRssiDbm = -70.5;
        row.diversityRssiDbm = -71.25;
        row.carrier = 1;
        row.pccMode = 255;
        row.sccMode = 3;
        table.Add(row);
        CQUORCalLteFhcRxRptHelper::Row next;
        next.frequency = 18425;
        next.powerDbm = -25;
        next.mainRssiDbm = -60;
        next.diversityRssiDbm = -61;
        next.mainResultDb = 35;
        next.diversityResultDb = 36;
        table.Add(next);
    }
    const std::vector<std::string> lines = log.TextsOf(id_);
    const auto start = std::find(lines.begin(), lines.end(),
                                 " ------ Evaluate RX path loss calibration result of Band: 3 "
                                 "[Single band] Start ------ ");
    ASSERT_NE(start, lines.end());
    const std::string rule(115, '-');
    const std::vector<std::string> expected = {
        " 18100, -25.000, -60.500, -61.250,  0.500,    0.250,   35.500,   36.250,        0,"
        "           2,          -1",
        " 18100, -35.000, -70.500, -71.250,  0.500,    0.250,   35.500,   36.250,        1,"
        "          -1,           3",
        rule,
        " 18425, -25.000, -60.000, -61.000,  0.000,    0.000,   35.000,   36.000,       -1,"
        "          -1,          -1",
        " ------ Evaluate RX path loss calibration result of Band: 3 [Single band] End ------ "};
    // The start banner, the column header, then the rows.
    ASSERT_GE(static_cast<size_t>(lines.end() - start), 3 + expected.size());
    const auto first = start + 2 + (start[2] == rule ? 1 : 0);
    EXPECT_EQ(std::vector<std::string>(first, first + expected.size()), expected);
}

TEST_F(LteAgcCaTest, EachSlotsResultTableCarriesTheSlotsTitle) {
    auto item = MakeCaItem();
    TestCaFhcDriver driver(*item, Id());
    testing_support::CapturedLog log;
    driver.Run();
    const std::vector<std::string> lines = log.TextsOf(id_);
    for (const char* title :
         {"Single band", "Inter band CA", "Inter band CA-alt", "Inter band NCCA"}) {
        for (const char* end : {"Start", "End"}) {
            const std::string line = std::string(
                                         " ------ Evaluate RX path loss calibration result "
                                         "of Band: 3 [") +
                                     title + "] " + end + " ------ ";
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
        }
    }
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("[CA_3A"), std::string::npos) << line;
        EXPECT_EQ(line.find("[Single band 3]"), std::string::npos) << line;
    }
}

// The diversity cable loss goes back onto the diversity reports truncated to 1/32 dB, as every
// value the item computes: on a cable whose loss is not a whole 1/32 dB the diversity losses sit
// above the truth by the fraction cut off, less than one step, never a whole step. Each entry is
// off by that fraction and the report's rounding (half a step at most); over every
// single-carrier diversity entry the rounding averages out and the fraction stays.
TEST_F(LteAgcCaTest, TheDiversityCableLossIsTruncatedToTheRecordsStep) {
    const struct {
        const char* name;
        double cableDb;
        double cutSteps;  // 32 x cable loss less its truncation
    } cases[] = {
        {"a whole number of steps", 1.5, 0.0},
        {"0.9 step over", 1.5 + 3.9 / 32.0, 0.9},
        {"0.3 step over", 1.5 + 2.3 / 32.0, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::rf::SetTrueLoss(Id(), 0, 2, {{18000, c.cableDb}, {19000, c.cableDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 2,
                                    quorsim::ports::kEveryCarkit,
                                    {{18000, c.cableDb}, {19000, c.cableDb}});
        auto item = MakeCaItem();
        TestCaFhcDriver driver(*item, Id());
        driver.Run();
        double offset = 0.0;
        int entries = 0;
        for (size_t s = 0; s < 3; ++s) {
            const CaRouteBlock block = PhoneRoute(s);
            for (size_t f = 0; f < 3; ++f) {
                for (int m = 0; m < 6; ++m) {
                    if (!Enabled(m)) {
                        continue;
                    }
                    const double truth = Type1Truth(s, 1, m, kBand3Frequencies[f]);
                    const double off = block.type1.diversityLoss[f][m] - truth;
                    EXPECT_NEAR(off, c.cutSteps, 0.5 + 1e-9)
                        << "slot " << s << " f " << f << " mode " << m;
                    offset += off;
                    ++entries;
                }
            }
        }
        ASSERT_GT(entries, 0);
        EXPECT_NEAR(offset / entries, c.cutSteps, 0.25);
    }
}

TEST_F(LteAgcCaTest, BypassedNccaPairsAreWrittenAsZero) {
    SetLteItem(kLteItemNccaBypass, 1);
    Area()[4734 + 0 * 36 + 1 * 6 + 3] = 1;  // PCC of (1, 3)
    Area()[4734 + 1 * 36 + 4 * 6 + 0] = 1;  // SCC of (4, 0)
    auto item = MakeCaItem();
    TestCaFhcDriver driver(*item, Id());
    driver.Run();
    const CaRouteBlock ncca = PhoneRoute(3);
    for (size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(Copy(ncca.type2.mainLoss[f][0][1][3]), 0);
        EXPECT_EQ(Copy(ncca.type2.diversityLoss[f][1][4][0]), 0);
        EXPECT_NEAR(ncca.type2.mainLoss[f][1][1][3], NccaTruth(0, 1, 1, 3, kBand3Frequencies[f]),
                    1.0);
    }
}

TEST_F(LteAgcCaTest, ThePlanListsEachSlotsGainsAndCellPowersInSlotOrder) {
    UseCfg(
        "[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\nLTE_CA_RSSI_P_DL_MODE1=-81.5\n"
        "LTE_RX_CA_GAIN_FOR_MODE4=14.99\nFREQUENCY_OFFSET=33\n");
    auto item = MakeCaItem();
    TestCaFhcDriver driver(*item, Id());
    driver.Arrange(5);
    const LteFhcCaRound& round = driver.Round(0);
    EXPECT_EQ(Copy(round.dut.band), 3);
    EXPECT_EQ(Copy(round.dut.caMask), 0x0F);
    ASSERT_EQ(Copy(round.dut.frequencyCount), 5);
    const uint16_t frequencies[5] = {18100, 18425, 18750, 18750, 18750};
    EXPECT_EQ(Copy(round.instrument.band), 3u);
    EXPECT_EQ(Copy(round.instrument.frequencyCount), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Copy(round.dut.dlFrequency[k]), frequencies[k]);
        EXPECT_EQ(Copy(round.instrument.frequency[k].dlFrequency), frequencies[k]);
        EXPECT_EQ(Copy(round.instrument.frequency[k].frequencyOffset), 33);
    }
    EXPECT_EQ(Copy(round.dut.type1Gain[1][1][4]), 479);  // trunc(14.99 x 32)
    EXPECT_EQ(Copy(round.dut.type1Gain[2][0][2]), 0);    // mode 2 is off
    EXPECT_EQ(Copy(round.dut.nccaMainGain[1][0][4]), 479);
    EXPECT_EQ(Copy(round.dut.nccaMainGain[0][0][4]), 55 * 32);
    // Slot 0: modes 0, 1, 3, 4, B and B's power to ten; slots 1, 2: the five modes; NCCA:
    // PCC and SCC power of each pair.
    std::vector<double> expected = {-90, -81.5, -60, -50, -40, -40, -40, -40, -40, -40};
    for (int slot = 1; slot <= 2; ++slot) {
        expected.insert(expected.end(), {-90, -81.5, -60, -50, -40});
    }
    const double power[6] = {-90, -81.5, -70, -60, -50, -40};
    for (int i : {0, 1, 3, 4}) {
        for (int j : {0, 1, 3, 4}) {
            expected.push_back(power[i]);
            expected.push_back(power[j]);
        }
    }
    const LteFhcCaInstrumentFrequency& entry = round.instrument.frequency[0];
    ASSERT_EQ(Copy(entry.powerCount), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_DOUBLE_EQ(Copy(entry.cellPowerDbm[k]), expected[k]) << k;
    }
}

TEST_F(LteAgcCaTest, WithoutTheCaBitOnlyTheSingleBandSlotRuns) {
    SetLteItem(kLteItemCaEna, 0);
    UseIni(CaInitialValues(1));
    auto item = MakeCaItem();
    TestCaFhcDriver driver(*item, Id());
    driver.Run();
    EXPECT_EQ(item->SlotCount(), 1);
    EXPECT_EQ(Copy(driver.Round(0).dut.caMask), 0x01);
    EXPECT_EQ(Copy(driver.Round(0).instrument.frequency[0].powerCount), 10);
    EXPECT_EQ(Sent("QUOR_ERf_SetPathLossSettingEx_r"), 2u);
    for (size_t s = 1; s < 4; ++s) {
        EXPECT_FALSE(quorsim::lte_rx::StoredCaRoute(Id(), kRoutes[s]).has_value());
    }
    EXPECT_NEAR(PhoneRoute(0).type1.mainLoss[1][4], Type1Truth(0, 0, 4, kBand3Frequencies[1]), 1);
    EXPECT_EQ(Result("LTE BAND3 Route NCCA RX loss", "Route"), "");
}

TEST_F(LteAgcCaTest, ASlotTheSupportMaskLacksHasNoRoute) {
    DescribeCaArea(kModeMask, 0x0B);
    auto item = MakeCaItem();
    TestCaFhcDriver driver(*item, Id());
    driver.Run();
    EXPECT_FALSE(item->Element(kBand3Index, 2).valid);
    EXPECT_EQ(item->GetCaIndexByRoute(kBand3Index, kRoutes[3]), 3);
    EXPECT_EQ(item->GetCaIndexByRoute(kBand3Index, kRoutes[2]), 0xFF);
    EXPECT_FALSE(quorsim::lte_rx::StoredCaRoute(Id(), kRoutes[2]).has_value());
    EXPECT_EQ(Result("LTE BAND3 Route CA1 RX loss", "Route"), "");
}

TEST_F(LteAgcCaTest, ALossPastItsLimitFailsTheCheck) {
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        // Every main loss is above 0.5 dB, every NCCA diversity loss above 1 dB and every NCCA
        // main loss below 3.5 dB.
        {"BAND3_MAX_RX_LOSS", "0.5,9,9"},
        {"BAND3_MAX_NCCA_RXD_LOSS", "9,9,1.0"},
        {"BAND3_MIN_NCCA_RX_LOSS", "3.5,-9,-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        UseCfg(std::string("[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n") + c.key + "=" +
               c.value + "\n");
        auto item = MakeCaItem();
        TestCaFhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        item->PreEvaluateCalibrationResult();
        item->EvaluateCalibrationResult(driver.Round(0));
        EXPECT_THROW(item->StartCheck(), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), "Pathloss");
    }
}

TEST_F(LteAgcCaTest, TheTraditionalRunIsRefused) {
    auto item = MakeCaItem();
    EXPECT_THROW(item->RunCalibration(true), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "QUORCalibrationLibrary::CLteAgcCaClass::RunCalibration");
    EXPECT_EQ(Sent("VANTIX_LTE_AGC_PreSetting_r"), 0u);
}

TEST_F(LteAgcCaTest, ConfigurationsThatCannotBeArrangedAreRefused) {
    struct Case {
        const char* what;
        uint8_t modeMask;
        const char* cfg;
        int32_t code;
    };
    const Case cases[] = {
        // Mode B is measured against mode 3.
        {"mode B without mode 3", 0x53, "", 1002},
        // 10 + 7 + 7 + 72 powers do not fit the instrument's 93.
        {"96 cell powers", 0x7F, "", 3000},
        {"a gain outside the phone's range", kModeMask, "LTE_RX_CA_GAIN_FOR_MODE1=61\n", 1002},
        {"a power outside its row", kModeMask, "LTE_CA_RSSI_P_DL_MODE0=5\n", 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        DescribeCaArea(c.modeMask);
        UseCfg(std::string("[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n") + c.cfg);
        auto item = MakeCaItem();
        TestCaFhcDriver driver(*item, Id());
        EXPECT_THROW(driver.Arrange(), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        if (std::string(c.cfg).rfind("LTE_RX_CA_GAIN_FOR_MODE", 0) == 0) {
            // The detail names the key family, the log line the mode.
            EXPECT_EQ(std::string(item->ErrorStatus().GetDetail())
                          .rfind("Section:[LTE RSSI/LNA table], Keyword:LTE_RX_CA_GAIN_FOR_MODEx, "
                                 "value:61",
                                 0),
                      0u)
                << item->ErrorStatus().GetDetail();
        }
    }
}

// Route blocks exist for routes 0..127 only.
TEST_F(LteAgcCaTest, ARouteBeyondTheBlocksIsRefused) {
    Area()[4282 + 4 * 3 + 1] = 128;
    auto item = MakeCaItem();
    EXPECT_THROW(item->ParseCalibrationConfig(), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4005);
}

TEST_F(LteAgcCaTest, TheGainRangeCheckCanBeSkipped) {
    UseCfg(
        "[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\nLTE_RX_CA_GAIN_FOR_MODE1=61\n"
        "SKIP_LNA_GAIN_RANGE_CHECK=1\n");
    auto item = MakeCaItem();
    EXPECT_NO_THROW(item->ParseCalibrationConfig());
}

TEST_F(LteAgcCaTest, InitialValuesThatCannotBeUsedAreRefused) {
    std::string zeroFrequencies = CaInitialValues();
    zeroFrequencies.replace(zeroFrequencies.find("18100,18425,18750"), 17, "0,0");
    // 2000 dB x 32 does not fit a 16-bit entry.
    std::string tooLarge = CaInitialValues();
    tooLarge.replace(tooLarge.find("RX loss mode0=0.5"), 17, "RX loss mode0=2000");
    struct Case {
        const char* what;
        std::string ini;
        int32_t code;
    };
    const Case cases[] = {
        {"the NCCA diversity section missing",
         CaInitialValues(3) + "[LTE BAND3 Route NCCA RX loss]\nDL Frequency=18100\n", 2000},
        {"no frequency", zeroFrequencies, 2002},
        {"a loss that does not fit", tooLarge, 2002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseIni(c.ini);
        auto item = MakeCaItem();
        TestCaFhcDriver driver(*item, Id());
        EXPECT_THROW(driver.Arrange(), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
    }
}

TEST_F(LteAgcCaTest, AResultThatIsNotTheRoundsFailsBeforeAnyTableChanges) {
    struct Case {
        const char* what;
        void (*spoil)(LteFhcCaRound&);
    };
    const Case cases[] = {
        {"another band", [](LteFhcCaRound& r) { r.type1Result[0].band = 4; }},
        {"another route", [](LteFhcCaRound& r) { r.type1Result[1].route = 40; }},
        {"too many frequencies", [](LteFhcCaRound& r) { r.nccaResult.frequencyCount = 16; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = MakeCaItem();
        TestCaFhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        c.spoil(driver.Round(0));
        EXPECT_THROW(item->EvaluateCalibrationResult(driver.Round(0)), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
    }
}

// A reading of +32767/32 dBm makes any gain offset leave the 16-bit entry: 4000 with the path's
// detail. The single-carrier evaluation logs its failure under its own name; the NCCA one does
// not, and its diversity failure carries the same detail as the main path's.
TEST_F(LteAgcCaTest, AGainOffsetThatDoesNotFitFailsWithItsPathsDetail) {
    struct Case {
        const char* what;
        void (*spoil)(LteFhcCaRound&);
        const char* detail;
        const char* loggedAs;  // nullptr: no line under the evaluation's name
    };
    const Case cases[] = {
        {"single band, main",
         [](LteFhcCaRound& r) { r.type1Result[0].frequency[1].mainRssi[0] = 32767; },
         "AGC gain offset",
         "QUORCalibrationLibrary::CLteAgcCaClass::EvaluateCaType1CalibrationResult() "},
        {"inter band CA, diversity",
         [](LteFhcCaRound& r) { r.type1Result[1].frequency[0].diversityRssi[4] = 32767; },
         "AGC gain offset RXD",
         "QUORCalibrationLibrary::CLteAgcCaClass::EvaluateCaType1CalibrationResult() "},
        {"NCCA, main",
         [](LteFhcCaRound& r) { r.nccaResult.frequency[2].mainRssi[1][3][0] = 32767; },
         "AGC gain offset", nullptr},
        {"NCCA, diversity",
         [](LteFhcCaRound& r) { r.nccaResult.frequency[0].diversityRssi[0][0][1] = 32767; },
         "AGC gain offset", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = MakeCaItem();
        TestCaFhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        c.spoil(driver.Round(0));
        testing_support::CapturedLog log;
        EXPECT_THROW(item->EvaluateCalibrationResult(driver.Round(0)), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
        lte_testing::ExpectFailureLogged(
            log, id_, "QUORCalibrationLibrary::CLteAgcCaClass::Evaluate", c.loggedAs, c.detail);
    }
}

// The entry takes -32766 to 32766: with the cell of mode 0 at 0 dBm and that of mode 1 at
// -2 dBm (-64/32) and the file's 0.5 dB (16/32), a reading of -32750 gives 0 + 16 + 32750 =
// 32766, one of 32718 gives -64 + 16 - 32718 = -32766; one step further fails. (The phone
// reads no such cell: the round's readings at these two powers are set, to 0 but the one.)
TEST_F(LteAgcCaTest, AGainOffsetOnTheEntrysLimitIsKept) {
    UseCfg(
        "[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\nLTE_CA_RSSI_P_DL_MODE0=0\n"
        "LTE_CA_RSSI_P_DL_MODE1=-2\n");
    const struct {
        uint8_t mode;
        int16_t rssi;
        int32_t kept;  // 0: fails 4000
    } cases[] = {{0, -32750, 32766}, {0, -32751, 0}, {1, 32718, -32766}, {1, 32719, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << " rssi " << c.rssi);
        auto item = MakeCaItem();
        TestCaFhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        LteFhcCaRound& round = driver.Round(0);
        for (LteFhcCaType1Result& slot : round.type1Result) {
            for (LteFhcCaType1Frequency& frequency : slot.frequency) {
                for (const uint8_t mode : {0, 1}) {
                    frequency.mainRssi[mode] = 0;
                    frequency.diversityRssi[mode] = 0;
                }
            }
        }
        for (LteFhcCaNccaFrequency& frequency : round.nccaResult.frequency) {
            for (int p = 0; p < 2; ++p) {
                for (int i = 0; i < 6; ++i) {
                    for (int j = 0; j < 6; ++j) {
                        if ((p == 0 ? i : j) < 2) {
                            frequency.mainRssi[p][i][j] = 0;
                            frequency.diversityRssi[p][i][j] = 0;
                        }
                    }
                }
            }
        }
        round.type1Result[0].frequency[0].mainRssi[c.mode] = c.rssi;
        if (c.kept == 0) {
            EXPECT_THROW(item->EvaluateCalibrationResult(round), CQuorErrorStatus);
            EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
            continue;
        }
        item->EvaluateCalibrationResult(round);
        EXPECT_EQ(Copy(item->RouteBlock(kRoutes[0]).type1.mainLoss[0][c.mode]), c.kept);
    }
}

TEST_F(LteAgcCaTest, ABandWithoutFrequenciesCannotFillTheRoundsSlots) {
    DescribeCaArea(kModeMask, 0x0E);  // no single-band slot: no frequency list
    auto item = MakeCaItem();
    TestCaFhcDriver driver(*item, Id());
    EXPECT_THROW(driver.Arrange(3), CQuorErrorStatus);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 2002);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(), "freq_idx < 1");
}

}  // namespace

namespace lte_testing {
INSTANTIATE_TYPED_TEST_SUITE_P(LteAgcCa, LteAgcCaGenerations, LteAgcCaTest);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
