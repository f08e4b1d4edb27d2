#pragma once
// The two records of the RF equaliser generator's entry GenRFEQ, both passed by value. On the
// original 32-bit platform the input is 40 bytes and the output 24; here the pointers are
// native, so the records keep the fields and their order with the host's own alignment.

#include <cstdint>

namespace QUORCalibrationLibrary {

struct PlenqorGenRfeqInput {
    const double* iqReal;
    const double* iqImaginary;
    uint32_t sampleCount;
    const double* toneFrequencyHz;
    const double* cicResponseDb;  // one per tone
    uint32_t toneCount;
    double sampleRateHz;
    uint32_t tapCount;
    uint32_t reserved;
};

// Each array holds 11 rows of 7 taps, row-major; the caller owns and zeroes them.
struct PlenqorGenRfeqOutput {
    int16_t* c0Real;
    int16_t* c0Imaginary;
    int16_t* c1Real;
    int16_t* c1Imaginary;
    uint32_t c0Length;
    uint32_t c1Length;
};

}  // namespace QUORCalibrationLibrary
