// The WCDMA step test of phones with external LNAs on the bench: band 1 carries an E-LNA on
// its main path only, band 8 none. The band's E-LNA case picks the gain table and the cell
// powers; both gain schemes; a lossy cable, noise, a receiver the bench makes fail, and every
// call failing.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "nsft/legacy/wcdma/wcdma_nsft_bench_fixture.h"
#include "nsft/legacy/wcdma/wcdma_nsft_elna_class.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wcdma_nsft_testing;

// The step test's cell powers of the LNA modes without E-LNA (its CFG defaults).
constexpr double kBaseDbm[3] = {-75.0, -55.0, -35.0};
// The first scheme's E-LNA cell powers (defaults of the E-LNA keys).
constexpr double kElnaDbm[3] = {-72.0, -54.0, -36.0};
constexpr double kRssiTolDb = 0.25;

// The gain keys of both E-LNA cases the two bands take, high LNA mode.
const std::string kGains =
    "[WCDMA RSSI/LNA table]\r\nWCDMA_HPM_H_PRX_GAIN_ELNA3 = 21.3\r\n"
    "WCDMA_HPM_H_DRX_GAIN_ELNA3 = 12.5\r\nWCDMA_HPM_H_PRX_GAIN = 30\r\n"
    "WCDMA_HPM_H_PRX_GAIN_ELNA2 = 1\r\nWCDMA_HPM_H_PRX_GAIN_ELNA4 = 2\r\n";

class V2Test : public ItemRunTest<CWcdmaNsftV2Class> {
  protected:
    void SetUp() override {
        ItemRunTest::SetUp();
        SetFlags({START_FLAG_WCDMA_NSFT_TPC, START_FLAG_WCDMA_NSFT_BER, START_FLAG_WCDMA_NSFT_PRACH,
                  START_FLAG_WCDMA_RXD_CHECK});
        GiveElna();
    }
    // A main-path E-LNA on band 1 (index 0).
    void GiveElna() {
        phone_.calibrationItems[13] = 1u | 1u << (2 + 0);
        DescribePhone();
    }
    uint32_t Run(const std::string& extra = kGains) { return RunItem(TwoCaseCfg() + extra); }

    // The gains (quarter dB) of the E-LNA RSSI command on a channel in LNA mode 0.
    std::string ElnaFields(uint16_t downlink) const {
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == "QUOR_3Grf_ELNA_Rssi_r" &&
                e.fields.find("uarfcn=" + std::to_string(downlink) + " lna=0 ") !=
                    std::string::npos) {
                return e.fields;
            }
        }
        return "";
    }
    void ExpectRows(uint32_t n, const double (&cells)[3], double lowDb, bool pass) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(m));
            const std::string index = "[" + std::to_string(m) + "]";
            const S_REPORT_ITEM_T main = Row("PRxRSSI" + index, n);
            EXPECT_NEAR(main.value, cells[m] + kMainRxGainDb - lowDb, kRssiTolDb);
            EXPECT_EQ(main.upperLimit, cells[m] + 10.0);
            EXPECT_EQ(main.result, pass ? 1 : 0);
            EXPECT_NEAR(Row("DRxRSSI" + index, n).value, cells[m] + kDiversityRxGainDb - lowDb,
                        kRssiTolDb);
        }
    }
};

TEST_F(V2Test, TheBandsElnaCaseChoosesItsGainsAndCellPowers) {
    ASSERT_EQ(Run(), 0u) << Log();
    ExpectRows(1, kElnaDbm, 0.0, true);
    ExpectRows(2, kBaseDbm, 0.0, true);
    // Main only: the "_ELNA3" gains, 21.3 dB sent as 85 quarter dB, the diversity 12.5 as 50.
    const std::string band1 = ElnaFields(kBand1.downlink);
    EXPECT_NE(band1.find(" gain=85 "), std::string::npos) << band1;
    EXPECT_NE(band1.find(" rxd_gain=50 "), std::string::npos) << band1;
    // The one-port form: 0xFF at byte 74, byte 75 clear, no low-power mode.
    EXPECT_NE(band1.find(" temp=255 source=0 lpm=0"), std::string::npos) << band1;
    // No E-LNA: the gains without suffix.
    const std::string band8 = ElnaFields(kBand8.downlink);
    EXPECT_NE(band8.find(" gain=120 "), std::string::npos) << band8;
    EXPECT_EQ(Sent("QUOR_3Grf_ELNA_Rssi_r"), 6u);
    EXPECT_EQ(Sent("QUOR_3Grf_RxDRssi_r"), 0u);
    EXPECT_EQ(driver_testing::LinesWith("-------------- WCDMA NSFT V2 start --------------").size(),
              1u);
}

TEST_F(V2Test, TheHpmSchemeTakesItsOwnDefaults) {
    phone_.calibrationItems[9] = 1u | 6u << 2 | 3u << 7;
    DescribePhone();
    ASSERT_EQ(Run(""), 0u) << Log();
    const double elna[3] = {-32.0, -55.0, -72.0};
    const double base[3] = {-30.0, -50.0, -72.0};
    ExpectRows(1, elna, 0.0, true);
    ExpectRows(2, base, 0.0, true);
    EXPECT_NE(ElnaFields(kBand1.downlink).find(" gain=36 "), std::string::npos) << "9 dB";
    EXPECT_NE(ElnaFields(kBand8.downlink).find(" rxd_gain=36 "), std::string::npos);
}

TEST_F(V2Test, ALossyCableCompensatedReadsTheTruthAndAnUncompensatedOneFails) {
    struct Case {
        const char* what;
        Link link;
        double readsLowDb;
    };
    for (const Case& c : {Case{"6 dB compensated by the port", {1.5, 1.5, 8.0, 8.0}, 0.0},
                          Case{"12 dB nobody states", {1.5, 1.5, 14.0, 2.0}, 12.0}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        GiveElna();
        UseLink(c.link);
        const uint32_t result = Run();
        ExpectRows(1, kElnaDbm, c.readsLowDb, c.readsLowDb == 0.0);
        EXPECT_EQ(result, c.readsLowDb == 0.0 ? 0u : 1u);
    }
}

TEST_F(V2Test, NoiseAndADeafReceiver) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.3, 0.0});
    ASSERT_EQ(Run(), 0u) << Log();
    EXPECT_NEAR(Row("PRxRSSI[0]", 1).value, kElnaDbm[0] + kMainRxGainDb, 1.5);
    Fresh();
    GiveElna();
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{SimRat::kWcdma, kBand1.number, 0}].lossDb = 15.0;
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastCode(), 4000u);
    EXPECT_EQ(Row("PRxRSSI[1]", 1).result, 0);
    EXPECT_EQ(Row("PRxRSSI[1]", 2).result, 1);
}

// The E-LNA gains go to the phone as 16-bit quarter dB: the field's ends are sent as they are;
// a gain past them fails the reading of the E-LNA keys before any RSSI command.
TEST_F(V2Test, AGainPastItsQuarterDbFieldIsRefusedNamingItsKey) {
    const std::string kKey = "WCDMA_HPM_H_PRX_GAIN_ELNA3";
    const struct {
        const char* gain;
        const char* sent;  // the band 1 command's main gain, quarter dB; nullptr: refused
    } cases[] = {
        {"8191.75", " gain=32767 "}, {"-8192", " gain=-32768 "}, {"8192", nullptr},
        {"-8192.25", nullptr},       {"1e300", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        Fresh();
        GiveElna();
        const uint32_t result =
            Run("[WCDMA RSSI/LNA table]\r\n" + kKey + " = " + std::string(c.gain) + "\r\n");
        if (c.sent != nullptr) {
            const std::string band1 = ElnaFields(kBand1.downlink);
            EXPECT_NE(band1.find(c.sent), std::string::npos) << band1;
            continue;
        }
        // The E-LNA keys' reading turns any refusal into its own failure; the refusal's line
        // names the key.
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(LastCode(), 3000u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail,
                  "QUORCalibrationLibrary::CWcdmaNsftV2Class::ParseNsftElnaV1Config");
        EXPECT_EQ(driver_testing::LinesWith("Section:[WCDMA RSSI/LNA table], Keyword:" + kKey +
                                            ", value:" + c.gain)
                      .size(),
                  1u)
            << Log();
        EXPECT_EQ(Sent("QUOR_3Grf_ELNA_Rssi_r"), 0u);
    }
}

TEST_F(V2Test, EachCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { GiveElna(); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
