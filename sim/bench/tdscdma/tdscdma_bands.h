#pragma once
// The TD-SCDMA NV bands of the simulated phones (0 to 4): their frequency ranges, with the
// UARFCN five times the carrier in MHz on both directions (TDD).

#include <cstdint>
#include <optional>

namespace quorsim {

inline constexpr int kTdscdmaBandCount = 5;

double TdscdmaFrequencyMHz(std::uint32_t uarfcn);
// The NV band holding the UARFCN; nothing outside every band.
std::optional<int> TdscdmaBandOfUarfcn(std::uint32_t uarfcn);
bool IsTdscdmaBand(int band);
double TdscdmaMidMHz(int band);
// The band's lowest and highest carrier; 0 for a band that is not one.
double TdscdmaFirstMHz(int band);
double TdscdmaLastMHz(int band);
std::uint16_t TdscdmaMidUarfcn(int band);

}  // namespace quorsim
