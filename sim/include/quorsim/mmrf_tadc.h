#pragma once
// The temperature ADCs of a simulated multi-mode RF phone's RF chips. Each chip's ADC falls
// linearly with the phone's temperature T (quorsim/control.h, chamber plus self-heating):
//   adc_i(T) = round(adcAt25[i] + slopePerDegree * (T - 25))
// The phone reports ten times the reading per chip, answers its reference temperatures with
// the TADC table it holds (zero until one is written), and holds the table it is given.
// ResetBench restores every phone.

#include <array>
#include <cstdint>

namespace quorsim {
namespace mmrf_tadc {

struct TadcTruth {
    std::array<std::int16_t, 8> referenceC{{-20, 0, 20, 40, 60, 80, 100, 120}};
    std::array<double, 8> adcAt25{{2000, 2100, 2200, 2300, 2400, 2500, 2600, 2700}};
    double slopePerDegree = -20.0;
};

void SetTruth(int handle, const TadcTruth& truth);
TadcTruth Truth(int handle);
// The chip's reading at the phone's temperature now.
std::uint16_t RficAdc(int handle, int rfic);
// The TADC table the phone holds, row after row, eight values per chip.
std::array<std::uint16_t, 64> HeldTable(int handle);
// How many tables the phone was given.
int TablesWritten(int handle);

}  // namespace mmrf_tadc
}  // namespace quorsim
