// An FR2 DPD section's lists as the files hold them: a list reads within its row's range
// (the LUT words over all 32 bits), a value outside it or no number refuses the list, a
// missing key reads the row's default; the names of sections and keys.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "handle/handle_test_support.h"
#include "items/mmrf/mmrf_nr_fr2_config_rows.h"
#include "items/mmrf/mmrf_nr_fr2_dpd_section.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfNrFr2DpdSectionTest, AListReadsWithinItsRowAndRefusesWhatIsNot) {
    testing_support::TemporaryFolder folder;
    const std::string path = folder.File("section.ini");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text =
        "[S]\nLUT = 0, 4294967295\nLUT over = 4294967296\nParam = -32768,32767\n"
        "Param over = 32768\nParam negative = -32769\nWord = 1,x,3\nEmpty entry = 1,,3\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    TIniFile file(path.c_str());
    ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
    using List = std::vector<int64_t>;
    EXPECT_EQ(ReadFr2DpdList(file, "S", fr2_rows::kLutValue, "LUT"), (List{0, 4294967295}));
    EXPECT_FALSE(ReadFr2DpdList(file, "S", fr2_rows::kLutValue, "LUT over"));
    EXPECT_EQ(ReadFr2DpdList(file, "S", fr2_rows::kRbValue, "Param"), (List{-32768, 32767}));
    EXPECT_FALSE(ReadFr2DpdList(file, "S", fr2_rows::kRbValue, "Param over"));
    EXPECT_FALSE(ReadFr2DpdList(file, "S", fr2_rows::kRbValue, "Param negative"));
    EXPECT_FALSE(ReadFr2DpdList(file, "S", fr2_rows::kRbValue, "Word"));
    EXPECT_FALSE(ReadFr2DpdList(file, "S", fr2_rows::kRbValue, "Empty entry"));
    std::string read;
    EXPECT_EQ(ReadFr2DpdList(file, "S", fr2_rows::kSubBandCount, "Subband Count", &read),
              (List{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(read, "0,0,0,0,0,0");
    EXPECT_EQ(ReadFr2DpdList(file, "S", fr2_rows::kRbValue, "Norm adj Path0 Gain0 RB0"), List{});
}

TEST(MmrfNrFr2DpdSectionTest, NamesAndShape) {
    EXPECT_EQ(Fr2DpdSectionName(2, 1, 3), "NR FR2 BW2 Head1 Ant3 DPD");
    EXPECT_EQ(Fr2DpdRbKey("Norm adj", 1, 2, 4), "Norm adj Path1 Gain2 RB4");
    EXPECT_EQ(Fr2DpdLutKey(0, 1, 8, 'q'), "LUT Path0 Gain1 Tap8 q");
    Fr2DpdCapability capability{};
    capability.paths = 4;
    capability.gains = 1;
    capability.rbs = 9;
    capability.taps = 12;
    const Fr2DpdShape shape = Fr2DpdShape::Of(capability);
    EXPECT_EQ(shape.paths, 2);
    EXPECT_EQ(shape.gains, 1);
    EXPECT_EQ(shape.rbs, 5);
    EXPECT_EQ(shape.taps, 9);
    EXPECT_EQ(Fr2DpdFitted<int16_t>({5, -6}, 4), (std::vector<int16_t>{5, -6, 0, 0}));
    EXPECT_EQ(Fr2DpdFitted<int16_t>({5, -6, 7}, 2), (std::vector<int16_t>{5, -6}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
