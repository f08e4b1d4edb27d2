#include "items/mmrf/mmrf_dpd_v7_class.h"

#include <cstdio>

namespace QUORCalibrationLibrary {

CMmrfDpdV7Class::CMmrfDpdV7Class(uint16_t rat, const std::vector<uint8_t>& bands) : m_rat(rat) {
    for (uint8_t band : bands) {
        if (static_cast<size_t>(m_bandCount) == kMostBands) {
            break;
        }
        m_bands[m_bandCount++] = band;
    }
}

CMmrfDpdV7Class::~CMmrfDpdV7Class() = default;

void CMmrfDpdV7Class::InitDpdRoute(MmrfDpdRoute* route, uint16_t band, uint16_t routeId,
                                   uint16_t blockNumber, uint32_t boundaryKhz,
                                   uint32_t caIndexPlusOne, uint32_t bandwidth) {
    route->band = band;
    route->route = routeId;
    route->blockNumber = blockNumber;
    route->boundaryKhz = boundaryKhz;
    route->caIndexPlusOne = caIndexPlusOne;
    route->bandwidth = bandwidth;
    route->resultIndex = 0;
    route->resultCount = 0;
}

bool CMmrfDpdV7Class::IsBandInList(uint16_t band) const {
    for (int32_t i = 0; i < m_bandCount; ++i) {
        if (m_bands[i] == band) {
            return true;
        }
    }
    return false;
}

uint16_t CMmrfDpdV7Class::GetUlCenterFreq100kHz(uint16_t band) const {
    const double mhz = IsLteRat() ? ILte3gppInterface::GetUlCenterFreq(band)
                                  : INr3gppInterface::GetUlCenterFreq(band);
    const double tenths = mhz * 10.0;
    // The 3GPP tables stay far below 6553.5 MHz; a value outside u16 would be no band.
    if (!(tenths >= 0.0) || tenths >= 65536.0) {
        return 0;
    }
    return static_cast<uint16_t>(tenths);
}

int CMmrfDpdV7Class::FormatDpdSectionName(const MmrfDpdRoute& route, char* out) const {
    const bool lte = IsLteRat();
    int written;
    if (route.caIndexPlusOne == 0) {
        written =
            std::snprintf(out, kSectionNameSize, lte ? "LTE BAND%u BW%u DPD" : "NR n%u BW%u DPD",
                          static_cast<unsigned>(route.band), route.bandwidth);
    } else {
        written = std::snprintf(
            out, kSectionNameSize, lte ? "LTE BAND%u CA%u BW%u DPD" : "NR n%u CA%u BW%u DPD",
            static_cast<unsigned>(route.band), route.caIndexPlusOne - 1, route.bandwidth);
    }
    if (written < 0) {
        out[0] = '\0';
    }
    return written;
}

}  // namespace QUORCalibrationLibrary
