#include "foundation/bands/duplex_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace QUORCalibrationLibrary {
namespace {

TEST(DuplexMode, NrAndLteClassification) {
    const struct {
        int32_t band;
        E_DUPLEX_MODE_T nr;
        E_DUPLEX_MODE_T lte;
    } cases[] = {
        {1, DUPLEX_MODE_FDD, DUPLEX_MODE_FDD},
        {4, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_FDD},
        {15, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_NOT_SUPPORTED},
        {16, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_NOT_SUPPORTED},
        {29, DUPLEX_MODE_SDL, DUPLEX_MODE_SDL},
        {30, DUPLEX_MODE_FDD, DUPLEX_MODE_FDD},
        {32, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_SDL},
        {33, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_TDD},
        {41, DUPLEX_MODE_TDD, DUPLEX_MODE_TDD},
        {42, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_TDD},
        {54, DUPLEX_MODE_TDD, DUPLEX_MODE_TDD},
        {55, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_NOT_SUPPORTED},
        {64, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_NOT_SUPPORTED},
        {66, DUPLEX_MODE_FDD, DUPLEX_MODE_FDD},
        {69, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_SDL},
        {77, DUPLEX_MODE_TDD, DUPLEX_MODE_NOT_SUPPORTED},
        {80, DUPLEX_MODE_SUL, DUPLEX_MODE_NOT_SUPPORTED},
        {87, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_FDD},
        {99, DUPLEX_MODE_SUL, DUPLEX_MODE_NOT_SUPPORTED},
        {100, DUPLEX_MODE_FDD, DUPLEX_MODE_NOT_SUPPORTED},
        {103, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_FDD},
        {105, DUPLEX_MODE_FDD, DUPLEX_MODE_NOT_SUPPORTED},
        {252, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_SDL},
        {255, DUPLEX_MODE_FDD, DUPLEX_MODE_SDL},
        {256, DUPLEX_MODE_FDD, DUPLEX_MODE_NOT_SUPPORTED},
        {257, DUPLEX_MODE_TDD, DUPLEX_MODE_NOT_SUPPORTED},
        {263, DUPLEX_MODE_TDD, DUPLEX_MODE_NOT_SUPPORTED},
        {264, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_NOT_SUPPORTED},
        {0, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_NOT_SUPPORTED},
        {-1, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_NOT_SUPPORTED},
        {-41, DUPLEX_MODE_NOT_SUPPORTED, DUPLEX_MODE_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetNrDuplexModeFromBand(c.band), c.nr) << "NR band " << c.band;
        EXPECT_EQ(GetLteDuplexModeFromBand(c.band), c.lte) << "LTE band " << c.band;
    }
}

// Every band number from -5 to 300 against the lists of bands of each mode.
TEST(DuplexMode, EveryBandNumberByItsList) {
    const auto in = [](std::initializer_list<int32_t> bands, int32_t band) {
        return std::find(bands.begin(), bands.end(), band) != bands.end();
    };
    for (int32_t band = -5; band <= 300; ++band) {
        E_DUPLEX_MODE_T nr = DUPLEX_MODE_NOT_SUPPORTED;
        if (in({1,  2,  3,  5,  7,  8,  12, 13, 14, 18, 20, 24,  25,  26,  28,
                30, 65, 66, 70, 71, 74, 85, 91, 92, 93, 94, 100, 105, 255, 256},
               band)) {
            nr = DUPLEX_MODE_FDD;
        } else if (in({34, 38, 39, 40, 41, 46, 47, 48,  50,  51,
                       53, 54, 77, 78, 79, 90, 96, 101, 102, 104},
                      band) ||
                   (band >= 257 && band <= 263)) {
            nr = DUPLEX_MODE_TDD;
        } else if (in({29, 67, 75, 76}, band)) {
            nr = DUPLEX_MODE_SDL;
        } else if (in({80, 81, 82, 83, 84, 86, 89, 95, 97, 98, 99}, band)) {
            nr = DUPLEX_MODE_SUL;
        }
        E_DUPLEX_MODE_T lte = DUPLEX_MODE_NOT_SUPPORTED;
        if ((band >= 1 && band <= 14) || (band >= 17 && band <= 28) ||
            in({30, 31, 65, 66, 68, 70, 71, 72, 73, 74, 85, 87, 88, 103}, band)) {
            lte = DUPLEX_MODE_FDD;
        } else if (band >= 33 && band <= 54) {
            lte = DUPLEX_MODE_TDD;
        } else if (in({29, 32, 67, 69, 75, 76, 252, 255}, band)) {
            lte = DUPLEX_MODE_SDL;
        }
        EXPECT_EQ(GetNrDuplexModeFromBand(band), nr) << "NR band " << band;
        EXPECT_EQ(GetLteDuplexModeFromBand(band), lte) << "LTE band " << band;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
