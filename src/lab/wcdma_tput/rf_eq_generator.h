#pragma once
// CRFEQGEN: one call of the RF equaliser generator library's GenRFEQ for one IQ capture. It
// hands the capture's samples, the 20 test tones with the analog baseband filter's response at
// each, the sample rate and the tap count to the library, and turns the two 11 x 7 tap tables it
// answers into the capture's two sub-band results. Its failures are its own status (3000 when
// the library or its entry is missing); a generation the library refuses throws the plain code
// -1, as the library's callers have always seen it.

#include <cstdint>
#include <memory>

#include "foundation/status/quor_status.h"
#include "lab/wcdma_tput/wcdma_tput_types.h"
#include "platform/plenqor_library.h"

namespace QUORCalibrationLibrary {

class CRFEQGEN {
  public:
    static constexpr uint32_t kToneCount = 20;
    static constexpr uint32_t kTapCount = 7;
    static constexpr uint32_t kTableLength = 77;
    static constexpr double kSampleRateHz = 52000000.0;

    // The module may be null (the library was not loaded): every generation then fails.
    CRFEQGEN(uint32_t handleId, const platform::PlenqorModule* module);
    virtual ~CRFEQGEN();
    CRFEQGEN(const CRFEQGEN&) = delete;
    CRFEQGEN& operator=(const CRFEQGEN&) = delete;

    // `top` is the band's highest downlink UARFCN, the cap of the sub-band limits.
    void RfEqGen(const WcdmaIqDumpRecord& dump, WcdmaRfEqResultPair& pair, uint16_t top);

    CQuorErrorStatus& ErrorStatus() { return m_errorStatus; }

    // The tones (Hz) and the filter's responses (dB) the generator is given.
    static const double kToneFrequencyHz[kToneCount];
    static const double kCicResponseDb[kToneCount];

  private:
    CQuorErrorStatus m_errorStatus;
    CQuorInfoStatus m_infoStatus;
    uint32_t m_handleId;
    const platform::PlenqorModule* m_module;
    std::unique_ptr<double[]> m_iqReal;
    std::unique_ptr<double[]> m_iqImaginary;
    std::unique_ptr<int16_t[]> m_c0Real;
    std::unique_ptr<int16_t[]> m_c0Imaginary;
    std::unique_ptr<int16_t[]> m_c1Real;
    std::unique_ptr<int16_t[]> m_c1Imaginary;
};

}  // namespace QUORCalibrationLibrary
