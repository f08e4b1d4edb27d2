#pragma once
// The phone's seventh-generation DPD calibration (quorsim/dpd_v7.h has the rule). The callers
// have checked the pointers and zeroed the confirms.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/quor_core_mmrf_dpd_v7_records.h"
#include "quorsim/dpd_v7.h"

namespace quorsim {
namespace etdpd {

// What the DPD phones of both generations share over their route lists: a status text into a
// confirm's field, the route (rat, band, compRoute) names (null when none), the route's g of a
// block (the last one for blocks beyond its list) and a value held to a field's range.
template <std::size_t N>
void PutDpdStatus(const std::string& text, char (&out)[N]) {
    std::memset(out, 0, N);
    std::strncpy(out, text.c_str(), N - 1);
}
const DpdV7Route* FindDpdRoute(const std::vector<DpdV7Route>& routes, EtRat rat, std::uint16_t band,
                               std::uint16_t compRoute);
double DpdRouteGainDb(const DpdV7Route& route, unsigned block);
// `blocks` gains drawn from -0.5 to 0.5 dB in 1/32 dB steps.
std::vector<double> DrawDpdGains(std::mt19937_64& draw, int blocks);
template <typename T>
T HeldToField(double value) {
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::max(low, std::min(high, std::round(value))));
}

// The RAT's routes into `entries` (at most `most` of them); false for a RAT code that names
// no RAT.
bool AnswerDpdV7Capability(int handle, std::uint16_t rat,
                           QUORCalibrationLibrary::MmrfDpdV7CapabilityEntry* entries, int most,
                           std::uint16_t* count);
// False when the entries' blocks pass the record.
bool TakeDpdV7Partial(int handle, const QUORCalibrationLibrary::MmrfDpdV7PartialBwReq& bandwidths,
                      const QUORCalibrationLibrary::MmrfDpdV7Block* blocks, bool withTrValues,
                      QUORCalibrationLibrary::MmrfDpdV7PartialCnf* confirm);
// False when the request lists more than 90 entries.
bool StartDpdV7(int handle, const QUORCalibrationLibrary::MmrfDpdV7StartReq& request,
                std::uint16_t performanceCheck, QUORCalibrationLibrary::MmrfDpdV7StartCnf* confirm);
// False when more than 17 bandwidths or blocks are asked.
bool ReadDpdV7Results(int handle, const QUORCalibrationLibrary::MmrfDpdV7ResultReq& request,
                      QUORCalibrationLibrary::MmrfDpdV7ResultCnf* confirm);

}  // namespace etdpd
}  // namespace quorsim
