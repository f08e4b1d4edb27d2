#pragma once
// The duplex mode of an NR or LTE operating band. These classifiers know a few bands that
// the range tables lack, and give "not supported" for reserved bands the tables still hold.

#include <cstdint>

namespace QUORCalibrationLibrary {

enum E_DUPLEX_MODE_T : int32_t {
    DUPLEX_MODE_TDD = 0,
    DUPLEX_MODE_FDD = 1,
    DUPLEX_MODE_SDL = 2,  // downlink only
    DUPLEX_MODE_SUL = 3,  // uplink only
    DUPLEX_MODE_NOT_SUPPORTED = 4,
};

E_DUPLEX_MODE_T GetNrDuplexModeFromBand(int32_t band);
E_DUPLEX_MODE_T GetLteDuplexModeFromBand(int32_t band);

}  // namespace QUORCalibrationLibrary
