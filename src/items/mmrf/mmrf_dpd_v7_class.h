#pragma once
// CMmrfDpdV7Class: the multi-mode RF DPD calibration of LTE or NR bands for phones of the
// seventh DPD command generation. The phone calibrates by itself; the item names each route's
// bandwidths, hands their initial values over and files the results by section.
//
// What is built here is the item's route and band bookkeeping that its calibration steps
// share: whether a band is one of the user's bands, a band's uplink centre in 100 kHz, the
// calibration-data section of a route's bandwidth and the set-up of a route record.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "target/mmrf_interface.h"

namespace QUORCalibrationLibrary {

// A DPD route of a band as the phone's route lists give it.
struct MmrfDpdRoute {
    uint16_t band;
    uint16_t route;
    uint16_t blockNumber;
    uint32_t boundaryKhz;
    // The route's carrier-aggregation position plus one; 0 for a route without it.
    uint32_t caIndexPlusOne;
    // The bandwidth number the section name shows.
    uint32_t bandwidth;
    // Where the route's result is kept once fetched; 0 until then.
    uint32_t resultIndex;
    uint32_t resultCount;
};
static_assert(sizeof(MmrfDpdRoute) == 28, "DPD route record");

class CMmrfDpdV7Class : public IMmrfInterface {
  public:
    static constexpr uint16_t kRatLte = 16;
    static constexpr uint16_t kRatNr = 32;
    // Room of a section name, terminator included.
    static constexpr size_t kSectionNameSize = 128;
    static constexpr size_t kMostBands = 64;

    // `rat` 16 is LTE, any other code NR. Bands beyond the 64th are not kept.
    CMmrfDpdV7Class(uint16_t rat, const std::vector<uint8_t>& bands);
    ~CMmrfDpdV7Class() override;

    static void InitDpdRoute(MmrfDpdRoute* route, uint16_t band, uint16_t routeId,
                             uint16_t blockNumber, uint32_t boundaryKhz, uint32_t caIndexPlusOne,
                             uint32_t bandwidth);
    bool IsBandInList(uint16_t band) const;
    // The uplink centre of the band in 100 kHz, cut toward zero; 0 for a band the RAT's
    // band table lacks.
    uint16_t GetUlCenterFreq100kHz(uint16_t band) const;
    // "LTE BAND%d BW%d DPD", "LTE BAND%d CA%d BW%d DPD" or the NR forms "NR n%d ..." into
    // `out` (kSectionNameSize bytes); the formatter's result, negative with `out` emptied on
    // a formatting failure.
    int FormatDpdSectionName(const MmrfDpdRoute& route, char* out) const;
    bool IsLteRat() const { return m_rat == kRatLte; }

  private:
    uint8_t m_bands[kMostBands] = {};
    int32_t m_bandCount = 0;
    uint16_t m_rat;
};

}  // namespace QUORCalibrationLibrary
