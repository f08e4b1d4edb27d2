// The GSM NSFT configuration: the rows as a table, and the reader's lists against the CFG
// text (their clipping, their defaults past a short list, the PCLs outside a band's steps).

#include <gtest/gtest.h>

#include <string>

#include "items/base/config_row_table_test_support.h"
#include "nsft/legacy/gsm/gsm_nsft_config.h"
#include "nsft/legacy/gsm/gsm_nsft_config_rows.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace gsm_nsft_rows;

// The rows of fixed keys and defaults (the per-channel PCL key and the per-band power tables
// take their defaults from the band, which the reader's tests below cover).
const ConfigRow* const kFixedRows[] = {
    &kStartTimeout,     &kChangeTimeout,     &kBchArfcn,     &kFreqErrorLimit, &kPhasePeakLimit,
    &kPhaseRmsLimit,    &kPvtEnable,         &kGmskBchPower, &kGmskTchPower,   &kBerBchPower,
    &kBerTchPower,      &kSingleEndedBer,    &kRxLevelTest,  &kRxQualityTest,  &kBerLimit,
    &kRxLevelTolerance, &kRxdLevelTolerance, &kTchTimeslot,  &kCombineMainDiv, &kBerDelay,
    &kBypassRxdCheck,
};

TEST(GsmNsftConfigRows, EveryRowReadsItsDefaultAndRangeEndsAndRefusesOutsideWith1002) {
    config_row_testing::RowTableChecker("", "GSM900", 1002).ReadsDefaultsAndRangeEnds(kFixedRows);
    config_row_testing::RowTableChecker("", "GSM900", 1002).RefusesOutsideAndOtherKinds(kFixedRows);
}

class GsmNsftConfigTest : public ::testing::Test {
  protected:
    GsmNsftConfig Read(const std::string& text) {
        const std::string path = folder_.File("nsft.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        ini_ = std::make_unique<TIniFile>(path.c_str());
        ini_->SetRefusal(1002, UINT32_MAX);
        ConfigReader reader(ini_.get(), status_);
        return ReadGsmNsftConfig(reader);
    }
    // The refusal's code and detail, "" when the read passed.
    std::string Refusal(const std::string& text) {
        try {
            Read(text);
        } catch (const CQuorErrorStatus& status) {
            return std::to_string(status.GetCode()) + " " + status.GetDetail();
        }
        return "";
    }
    testing_support::TemporaryFolder folder_;
    std::unique_ptr<TIniFile> ini_;
    CQuorErrorStatus status_;
};

TEST_F(GsmNsftConfigTest, ListsAreClippedToTheirTablesAndShortOnesKeepTheDefaultsBeyond) {
    const GsmNsftConfig config = Read(
        "[NSFT Common]\n"
        "TCH_ARFCN_GSM850=128,129,130,131,132,133,134,135,136,137,138,139,140,141,142,143,144,"
        "145,146,147,148,149,150,151,152,153,154\n"
        "NSFT_bank=0x02\n"
        "[NSFT GMSK TX]\n"
        "PCL_IN_GSM850_ARFCN_1=19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,5\n"
        "[NSFT CHECK]\n"
        "GSM850_MAX_P=9.5,10.5\n");
    const GsmNsftBandConfig& gsm850 = config.bands[1];
    EXPECT_EQ(gsm850.channels.tchArfcns.size(), 25u);
    EXPECT_EQ(gsm850.channels.tchArfcns.back(), 152);
    // 16 values for a 15-step band keep 15; the channels without a list take the lowest PCL.
    EXPECT_EQ(gsm850.channels.pcls[0].size(), 15u);
    EXPECT_EQ(gsm850.channels.pcls[1], std::vector<int32_t>{5});
    EXPECT_EQ(config.bands[3].channels.pcls[0], std::vector<int32_t>{0});
    EXPECT_DOUBLE_EQ(gsm850.power.maxDbm[0], 9.5);
    EXPECT_DOUBLE_EQ(gsm850.power.maxDbm[1], 10.5);
    EXPECT_DOUBLE_EQ(gsm850.power.maxDbm[2], 10.0);
    EXPECT_DOUBLE_EQ(gsm850.power.maxDbm[14], 33.2);
    // The DCS1800 table of the CFG's default text, entry 5 as it stands (10.0).
    EXPECT_DOUBLE_EQ(config.bands[3].power.minDbm[5], 10.0);
    EXPECT_DOUBLE_EQ(config.bands[3].power.wantedDbm[15], 29.2);
    EXPECT_TRUE(config.BandEnabled(1));
    for (int band : {2, 3, 4}) {
        EXPECT_FALSE(config.BandEnabled(band)) << band;
    }
    EXPECT_TRUE(Read("").BandEnabled(4));
}

// A band mask that tests none of GSM850 to PCS1900 would end a run that measured nothing as a
// pass: it is refused naming the key. Bits beyond the four bands are kept as the file has them.
TEST_F(GsmNsftConfigTest, ABandMaskThatTestsNoBandIsRefused) {
    struct Case {
        const char* value;
        bool refused;
    };
    const Case cases[] = {
        {"0x00", true}, {"0x01", true},  {"0x20", true},  {"1e300", true},
        {"zz", true},   {"0x02", false}, {"0x1E", false}, {"0x3F", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = std::string("[NSFT Common]\nNSFT_bank=") + c.value + "\n";
        EXPECT_EQ(Refusal(text),
                  c.refused ? std::string("1002 Section:[NSFT Common], Keyword:NSFT_bank, value:") +
                                  c.value
                            : std::string());
        if (!c.refused) {
            EXPECT_EQ(Read(text).bandMaskText, c.value);
        }
    }
}

// The BER limit is a percentage: one no phone's BER can reach or miss is refused.
TEST_F(GsmNsftConfigTest, TheBerLimitIsAPercentage) {
    for (const char* value : {"-1", "100.5", "1e300", "9999999999"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Refusal(std::string("[NSFT CHECK]\nBER_RATIO_MAX=") + value + "\n"),
                  std::string("1002 Section:[NSFT CHECK], Keyword:BER_RATIO_MAX, value:") + value);
    }
    EXPECT_EQ(Refusal("[NSFT CHECK]\nBER_RATIO_MAX=100\n"), "");
    EXPECT_EQ(Refusal("[NSFT CHECK]\nBER_RATIO_MAX=0\n"), "");
}

TEST_F(GsmNsftConfigTest, APclOutsideTheBandsStepsIsRefusedRatherThanLeftUnjudged) {
    struct Case {
        const char* line;
        const char* detail;
    };
    const Case cases[] = {
        {"PCL_IN_GSM850_ARFCN_1=20,10",
         "Section:[NSFT GMSK TX], Keyword:PCL_IN_GSM850_ARFCN_1, value:20"},
        {"PCL_IN_GSM900_ARFCN_1=5,4",
         "Section:[NSFT GMSK TX], Keyword:PCL_IN_GSM900_ARFCN_1, value:4"},
        {"PCL_IN_DCS1800_ARFCN_1=16",
         "Section:[NSFT GMSK TX], Keyword:PCL_IN_DCS1800_ARFCN_1, value:16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Refusal(std::string("[NSFT GMSK TX]\n") + c.line + "\n"),
                  std::string("1002 ") + c.detail);
    }
    // The ends of each band's steps read.
    EXPECT_EQ(Refusal("[NSFT GMSK TX]\nPCL_IN_GSM850_ARFCN_1=19,5\nPCL_IN_PCS1900_ARFCN_1=15,0\n"),
              "");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
