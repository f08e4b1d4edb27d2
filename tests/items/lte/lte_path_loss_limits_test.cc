#include "items/lte/lte_path_loss_limits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "handle/handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

class LtePathLossLimitsTest : public ::testing::Test {
  protected:
    // A configuration whose Rx section holds `lines`.
    ConfigReader& Reader(const std::string& lines) {
        const std::string path = m_folder.File("rx_limits.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        const std::string text = "[LTE RSSI/LNA table]\n" + lines;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        m_ini = std::make_unique<TIniFile>(path.c_str());
        m_reader = std::make_unique<ConfigReader>(m_ini.get(), m_status);
        return *m_reader;
    }

    testing_support::TemporaryFolder m_folder;
    std::unique_ptr<TIniFile> m_ini;
    std::unique_ptr<ConfigReader> m_reader;
    CQuorErrorStatus m_status;
};

// Each band reads its own keys, by band number, into its own limits; a band that was not read,
// and a frequency past the list, read 0.
TEST_F(LtePathLossLimitsTest, EachBandHoldsItsOwnListsAndTheDiversityListsFallBackToTheMain) {
    ConfigReader& reader = Reader(
        "BAND1_MAX_RX_LOSS=1.5,2.5,3.5\nBAND1_MIN_RX_LOSS=-1.5,-2.5,-3.5\n"
        "BAND1_MAX_RXD_LOSS=4.25,4.5,4.75\n"
        "BAND3_MAX_RX_LOSS=7,8,9\nBAND3_MIN_RXD_LOSS=-9,-8,-7\n"
        "BAND3_MAX_NCCA_RX_LOSS=11,12,13\n");
    LtePathLossLimits plain(LtePathLossLimits::Plain());
    LtePathLossLimits ncca(LtePathLossLimits::Ncca());
    // Band 1 at band index 0, band 3 at index 2: the tables are by index, the keys by number.
    for (LtePathLossLimits* limits : {&plain, &ncca}) {
        limits->ReadBand(reader, 0, 1);
        limits->ReadBand(reader, 2, 3);
        // A band index past the 64 the tables hold is not read.
        EXPECT_NO_THROW(limits->ReadBand(reader, kLteBandIndexLimit, 1));
    }

    struct Case {
        const LtePathLossLimits& limits;
        uint8_t bandIndex;
        size_t k;
        bool diversity;
        double minimum;
        double maximum;
    };
    const Case cases[] = {
        {plain, 0, 0, false, -1.5, 1.5},
        {plain, 0, 2, false, -3.5, 3.5},
        // Band 1's diversity maximum is its own; its minimum is the main list's text.
        {plain, 0, 1, true, -2.5, 4.5},
        {plain, 2, 1, false, -3.0, 8.0},  // band 3's minimum from the row's default, -3 dB
        // Band 3's diversity maximum follows its main list, its minimum is its own.
        {plain, 2, 2, true, -7.0, 9.0},
        {ncca, 2, 0, false, -6.0, 11.0},
        {ncca, 2, 1, true, -6.0, 12.0},
        {ncca, 0, 0, false, -6.0, 6.0},  // band 1 has no NCCA keys: the defaults, +-6 dB
        // Band index 1 was not read, nor was 63; past the 15 frequencies nothing is held.
        {plain, 1, 0, false, 0.0, 0.0},
        {ncca, 63, 0, true, 0.0, 0.0},
        {plain, 0, kLtePathLossFrequencies, false, 0.0, 0.0},
        {plain, kLteBandIndexLimit, 0, false, 0.0, 0.0},
        {plain, 200, 0, false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("band index " + std::to_string(c.bandIndex) + ", k " + std::to_string(c.k) +
                     (c.diversity ? ", diversity" : ", main"));
        EXPECT_DOUBLE_EQ(c.limits.Minimum(c.bandIndex, c.k, c.diversity), c.minimum);
        EXPECT_DOUBLE_EQ(c.limits.Maximum(c.bandIndex, c.k, c.diversity), c.maximum);
    }
}

// A list that does not read as numbers is refused naming its section and key.
TEST_F(LtePathLossLimitsTest, AListOutsideItsRowIsRefused) {
    ConfigReader& reader = Reader("BAND7_MAX_NCCA_RXD_LOSS=1,2,abc\n");
    LtePathLossLimits ncca(LtePathLossLimits::Ncca());
    bool refused = false;
    try {
        ncca.ReadBand(reader, 6, 7);
    } catch (const CQuorErrorStatus& thrown) {
        refused = true;
        const std::string detail = thrown.GetDetail();
        EXPECT_NE(detail.find("Section:[LTE RSSI/LNA table], Keyword:BAND7_MAX_NCCA_RXD_LOSS"),
                  std::string::npos)
            << detail;
    }
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
