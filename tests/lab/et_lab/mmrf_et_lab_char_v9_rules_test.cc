// The gain-dispersion rows of the ET lab characterisation V9 without the phone: a record's
// 1/32 dB figures per sub-band, and 999 without a record or with one that holds no result.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/et_lab/mmrf_et_lab_char_v9_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfEtLabCharV9Rules, GainDispersionRowsPerSubBand) {
    MmrfEtV9DispersionRecord record{};
    for (size_t s = 0; s < kEtV9DispersionSubBands; ++s) {
        record.dispersion1[s] = 16;
        record.dispersion2[s] = -8;
        record.peaking[s] = static_cast<int16_t>(32 + s);
    }
    record.valid = 1;
    const EtV9BwInfo info{1, 1, 2, 20000, 1, true};
    const std::vector<std::string> rows = EtLabGainDispersionRows(true, info, &record);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], "LTE, 1, 1, 1, 0, 0.500000, -0.250000, 1.000000");
    EXPECT_EQ(rows[7], "LTE, 1, 1, 1, 7, 0.500000, -0.250000, 1.218750");

    record.valid = 0;
    const EtV9BwInfo nr{78, 3, 1, 100000, 0, true};
    EXPECT_EQ(EtLabGainDispersionRows(false, nr, &record)[5], "NR, 78, 3, 0, 5, 999, 999, 999");
    EXPECT_EQ(EtLabGainDispersionRows(false, nr, nullptr)[0], "NR, 78, 3, 0, 0, 999, 999, 999");
    EXPECT_EQ(EtLabCharBandsRow(false).key, std::string("NR_BAND"));
    EXPECT_EQ(EtLabCharBandsRow(false).section, std::string("NR ET Lab Tool General Settings"));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
