#pragma once
// The WCDMA receive RF equaliser tuning on the bench: the IQ capture a phone synthesises, the
// equaliser results it takes, and the RF equaliser generator library's stand-in.
//
// IQ capture. With the dump mode on for a path (0 main, 1 diversity), the phone listens on the
// downlink UARFCN of its last V3/V5 received-power request, f_L MHz. Its capture holds
// kIqSampleCount samples at kIqSampleRateHz of what the generator sends through the link:
//   x[k] = A * H_p(f_G) * exp(j 2 pi (f_G - f_L) 1e6 k / Fs) + noise,   A = CodesAt(P)
// with f_G the generator's frequency, P the generator's level at the phone's antenna (set
// level less the true link loss plus the instrument's compensation), and H_p the path's
// complex receive response (PathResponse): the WCDMA Rx chain's loss of the truth record as
// its magnitude, and a phase of its own per band and path (drawn from the phone's seed) with a
// group delay across frequency. I and Q are rounded to integers; the noise is normal on I and
// Q with a deviation of A times the Rx level noise (dB) in neper. An off generator, or a path
// the phone lacks (faults.noDiversityPath), gives no tone; the latter also refuses the dump
// mode of that path.
//
// Generator stand-in (libPlenqor.so, GenRFEQ): from the samples it estimates the tone (the mean
// phase step between neighbouring samples) and the complex amplitude h of that tone, and
// answers the two tables of TapsOf(h): 11 rows of 7 taps each.

#include <complex>
#include <cstdint>
#include <vector>

#include "platform/quor_core_wcdma_rfeq_records.h"

namespace quorsim {
namespace wcdma_rfeq {

inline constexpr int kIqSampleCount = 4096;
inline constexpr double kIqSampleRateHz = 52000000.0;
inline constexpr int kTapRows = 11;
inline constexpr int kTaps = 7;

// The receive response of a path of a WCDMA band at a frequency (MHz), from the truth record.
std::complex<double> PathResponse(int handle, int band, int path, double frequencyMHz);

// The tone's amplitude in codes for a level (dBm) at the phone's antenna: 8000 at -50 dBm.
double CodesAt(double antennaDbm);

// Tap j of row r of table t (0 for c0, 1 for c1) for a tone of complex amplitude h:
//   h * (1 + r / 10) * exp(j (0.3 j + t pi / 4)), rounded part by part to integers.
std::complex<int> TapOf(std::complex<double> h, int table, int row, int tap);

// The equaliser entries the phone took, in order, over all its requests.
std::vector<QUORCalibrationLibrary::WcdmaRfEqSubbandEntry> HeldEntries(int handle);
// How many equaliser requests the phone took.
int RequestCount(int handle);

// Fault knobs: the sample count the phone reports in its capture (its buffer holds at most
// 20,000; 0 means as captured), and the answer of GenRFEQ (0 by default).
void SetReportedSampleCount(int handle, std::uint16_t count);
void SetGeneratorAnswer(int answer);
int GeneratorAnswer();
// The sample count the generator was last given.
std::uint32_t LastGeneratorSampleCount();
void NoteGeneratorSampleCount(std::uint32_t count);

// The input record the generator was last given, its tone and response arrays copied (at most
// 64 entries each, as many as its tone count names).
struct GeneratorInput {
    std::uint32_t sampleCount = 0;
    std::vector<double> toneFrequencyHz;
    std::vector<double> cicResponseDb;
    std::uint32_t toneCount = 0;
    double sampleRateHz = 0.0;
    std::uint32_t tapCount = 0;
    std::uint32_t reserved = 0;
};
GeneratorInput LastGeneratorInput();
void NoteGeneratorInput(const GeneratorInput& input);

}  // namespace wcdma_rfeq
}  // namespace quorsim
