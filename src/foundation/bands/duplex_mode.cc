#include "foundation/bands/duplex_mode.h"

#include <algorithm>
#include <iterator>

namespace QUORCalibrationLibrary {
namespace {

struct BandSet {
    E_DUPLEX_MODE_T mode;
    const int32_t* first;
    const int32_t* last;
};

template <size_t N>
constexpr BandSet MakeSet(E_DUPLEX_MODE_T mode, const int32_t (&bands)[N]) {
    return BandSet{mode, bands, bands + N};
}

E_DUPLEX_MODE_T Classify(const BandSet* sets, size_t count, int32_t band) {
    for (size_t i = 0; i < count; ++i) {
        if (std::find(sets[i].first, sets[i].last, band) != sets[i].last) {
            return sets[i].mode;
        }
    }
    return DUPLEX_MODE_NOT_SUPPORTED;
}

constexpr int32_t kNrFdd[] = {1,  2,  3,  5,  7,  8,  12, 13, 14, 18, 20, 24,  25,  26,  28,
                              30, 65, 66, 70, 71, 74, 85, 91, 92, 93, 94, 100, 105, 255, 256};
constexpr int32_t kNrTdd[] = {34, 38, 39, 40,  41,  46,  47,  48,  50,  51,  53,  54,  77, 78,
                              79, 90, 96, 101, 102, 104, 257, 258, 259, 260, 261, 262, 263};
constexpr int32_t kNrSdl[] = {29, 67, 75, 76};
constexpr int32_t kNrSul[] = {80, 81, 82, 83, 84, 86, 89, 95, 97, 98, 99};

constexpr int32_t kLteFdd[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                               17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31,
                               65, 66, 68, 70, 71, 72, 73, 74, 85, 87, 88, 103};
constexpr int32_t kLteTdd[] = {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                               44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54};
constexpr int32_t kLteSdl[] = {29, 32, 67, 69, 75, 76, 252, 255};

constexpr BandSet kNrSets[] = {MakeSet(DUPLEX_MODE_FDD, kNrFdd), MakeSet(DUPLEX_MODE_TDD, kNrTdd),
                               MakeSet(DUPLEX_MODE_SDL, kNrSdl), MakeSet(DUPLEX_MODE_SUL, kNrSul)};
constexpr BandSet kLteSets[] = {MakeSet(DUPLEX_MODE_FDD, kLteFdd),
                                MakeSet(DUPLEX_MODE_TDD, kLteTdd),
                                MakeSet(DUPLEX_MODE_SDL, kLteSdl)};

}  // namespace

E_DUPLEX_MODE_T GetNrDuplexModeFromBand(int32_t band) {
    return Classify(kNrSets, std::size(kNrSets), band);
}

E_DUPLEX_MODE_T GetLteDuplexModeFromBand(int32_t band) {
    return Classify(kLteSets, std::size(kLteSets), band);
}

}  // namespace QUORCalibrationLibrary
