#pragma once
// WCDMA bands and channels: which UARFCNs are channels of a band (the general range of the
// band and its additional channels), which band a UARFCN belongs to, and the carrier
// frequency a UARFCN stands for. Band indexes are 0 to 18 for bands 1 to 19.
//
// Bands 15 to 18 have the range {0, 0}: UARFCN 0 counts as one of their channels, but none
// converts to a frequency. An index above 18 is no band: no channel is valid in it.

#include <cstdint>
#include <string>

#include "foundation/bands/band_tables.h"

namespace QUORCalibrationLibrary {

constexpr uint32_t kWcdmaBandCount = 19;

// Band number <-> band index, without a range check.
inline uint32_t ConvertWcdmaBandToIndex(uint32_t band) {
    return band - 1;
}
inline uint32_t ConvertWcdmaIndexToBand(uint8_t index) {
    return static_cast<uint32_t>(index) + 1;
}

// The UARFCN is one of the band's additional uplink (downlink) channels. Indexes outside 1 to
// 18, and a null UARFCN, give false.
bool IsWcdmaUlAdditionalUarfcn(uint32_t bandIndex, const uint16_t* uarfcn);
bool IsWcdmaDlAdditionalUarfcn(uint32_t bandIndex, const uint16_t* uarfcn);

// The UARFCN lies in the band's general uplink (downlink) range or is one of its additional
// uplink (downlink) channels.
bool IsValidWcdmaUarfcn(uint32_t bandIndex, const uint16_t* uarfcn);
bool IsValidWcdmaDlUarfcn(uint32_t bandIndex, const uint16_t* uarfcn);

// The first band, index 0 to 18 in order, in which the UARFCN is valid and whose bit
// (1 << index) is set in the phone's band-support word: true with its index. Each band in
// which the UARFCN is valid but that the phone lacks is written to *bandIndex and logged as
// the warning "Get the Band by uarfcn(%d) ==> But this Band%d is not supported in target
// side." (UARFCN, band number); after the last band the answer is false, *bandIndex holding
// the last such band or untouched when there was none.
bool GetWcdmaBandByUarfcn(uint32_t handleId, uint16_t uarfcn, bool downlink, uint32_t bandSupport,
                          uint32_t* bandIndex);

// The carrier frequency (MHz) of an uplink (downlink) UARFCN: UARFCN / 5 plus the band's
// general or additional offset. 0.0 for a UARFCN that is no channel of the band, for bands
// 15 to 18 and for indexes above 18.
double ConvertWcdmaUlUarfcnToFrequency(uint32_t bandIndex, uint16_t uarfcn);
double ConvertWcdmaDlUarfcnToFrequency(uint32_t bandIndex, uint16_t uarfcn);

// The top of the band's general downlink range; 0 for an index above 18.
uint16_t GetWcdmaDlMaxUarfcn(uint32_t bandIndex);

// The number that starts at the fifth character, minus 1: "BAND5" gives 4. A text of four
// characters or fewer gives -1.
int ConvertWcdmaBandTextToIndex(const std::string& text);

// The uplink (downlink) UARFCN range of a band number in the 3GPP range tables; {0.0, 0.0}
// for a band the tables lack.
S_BAND_RANGE_T GetWcdmaBandFrequencyInfo(const IWcdma3gppInterface& tables, uint16_t band,
                                         bool downlink);

}  // namespace QUORCalibrationLibrary
