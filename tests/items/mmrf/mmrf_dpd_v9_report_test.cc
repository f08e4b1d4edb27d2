// The report rows of a returned DPD bandwidth: their names (blanks as underscores), values in
// dB from the 1/32 and 1/16 fields, one Tx compensation group per block, and the CHEQ cases.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpd_v9_report.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfDpdV9Report, PaGainResultAndCheqRows) {
    DpdV9PartLists lists;
    // A bandwidth of two blocks after one of one block: its records start at block 1.
    for (int b = 0; b < 3; ++b) {
        std::vector<uint8_t> gain(110);
        gain[0] = static_cast<uint8_t>(b + 1);             // cal done
        gain[98 + 2 * 2] = 48;                             // PA gain 2: 1.5 dB
        gain[2 + 15 * 6 + 4] = static_cast<uint8_t>(-31);  // [freq 15][num 4]: -1.9375 dB
        gain[2 + 0 * 6 + 0] = static_cast<uint8_t>(8 * b);
        lists[6].push_back(gain);
        std::vector<uint8_t> cheq(3844);
        cheq[0] = static_cast<uint8_t>(b + 1);
        cheq[4 + 128 * 7 + 4 * 30 + 3] = 0x80;  // case 7 tap 30: 2^31
        cheq[130 + 128 * 29] = 0xFE;            // case 29 data2: -2
        cheq[131 + 128 * 29] = 0xFF;
        lists[8].push_back(cheq);
    }
    const std::vector<DpdV9ReportRow> rows =
        DpdV9ReportRows("LTE BAND1 CID3 BW20000", (1u << 6) | (1u << 8), lists, 1, 2);
    ASSERT_EQ(rows.size(), 1u + 6 + 6 * 16 * 2 + 1 + 30 * 31 + 30 + 30);
    EXPECT_EQ(rows[0].line, "LTE_BAND1_CID3_BW20000_Cal_done, 2");
    EXPECT_EQ(rows[3].line, "LTE_BAND1_CID3_BW20000_Pa_control_pa_gain_Lut2, 1.500000");
    // Num 0: block 1 then block 2 (its freq 0 is 16/16 dB).
    EXPECT_EQ(rows[7].line, "LTE_BAND1_CID3_BW20000_Tx_compensation_pa_gain_Num0_Freq0, 0.500000");
    EXPECT_EQ(rows[7 + 16].line,
              "LTE_BAND1_CID3_BW20000_Tx_compensation_pa_gain_Num0_Freq0, 1.000000");
    EXPECT_EQ(rows[7 + 4 * 32 + 16 + 15].line,
              "LTE_BAND1_CID3_BW20000_Tx_compensation_pa_gain_Num4_Freq15, -1.937500");
    const size_t cheq = 7 + 6 * 32;
    EXPECT_EQ(rows[cheq].line, "LTE_BAND1_CID3_BW20000_CHEQ_Cal_done, 2");
    EXPECT_EQ(rows[cheq + 1 + 7 * 31 + 30].line,
              "LTE_BAND1_CID3_BW20000_CHEQ_Data0_Case07_Tap30, 2147483648");
    EXPECT_EQ(rows.back().line, "LTE_BAND1_CID3_BW20000_CHEQ_Data2_Case29, -2");
    EXPECT_EQ(rows.back().name, "LTE_BAND1_CID3_BW20000_CHEQ_Data2_Case29");

    // Only the parts present give rows.
    EXPECT_EQ(DpdV9ReportRows("NR n78 CID0 BW100000", 1u << 6, lists, 0, 1).size(),
              1u + 6 + 6 * 16);
    EXPECT_TRUE(DpdV9ReportRows("NR n78 CID0 BW100000", 0x21, lists, 0, 1).empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
