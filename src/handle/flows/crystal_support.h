#pragma once
// What the crystal steps of the GSM/EDGE and LTE sides ask of the target before they build an
// item: which side may calibrate the crystal's load capacitance (cload), whether the
// multi-mode AFC data can be read and written, and the AFC data version.

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

struct CrystalSupport {
    bool gsmCload = false;    // GSM/EDGE remove_32k_xo bits 0 and 1
    bool lteCload = false;    // MMRF support_32kless capable
    bool mmrfSetGet = false;  // MMRF support_mmrf_afc_nvram capable
    int afcVersion = 0;       // support_mmrf_afc_nvram parameter, low byte
};

// The highest AFC data version the crystal steps serve, and the version of the AAC data.
inline constexpr int kHighestAfcVersion = 3;
inline constexpr int kAacAfcVersion = 3;

CrystalSupport CrystalSupportOf(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
