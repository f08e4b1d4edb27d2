#pragma once
// The per-band level lists of the "TX PCL table" section, one table per modulation. Each Tx
// power item hands its base the table of its modulation; the base reads the lists every Tx
// power item shares (steps per dB, PCLs, wanted powers) and the item the power limits and its
// own forms of the same lists, all through the readers below. A list holds one row per band
// (the band's key, the list's kind and range); its default differs between the low bands
// (GSM850, GSM900: 15 levels) and the high bands (DCS1800, PCS1900: 16).

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/config/config_rows.h"
#include "items/base/gsm/gsm_config_rows.h"

namespace QUORCalibrationLibrary {

struct GsmTxPclList {
    // The list's row of each band, each under the band's own key.
    gsm_rows::GsmBandRows rows;
    const char* lowBands;   // the default of GSM850 and GSM900
    const char* highBands;  // the default of DCS1800 and PCS1900

    // The default of a band; "" for a number that names no GSM band.
    const char* DefaultOf(uint32_t band) const;
    // The row the band reads under (GSM450's, with no key, for a number that names no band).
    const ConfigRow& RowOf(uint32_t band) const;
    // The key the band reads: "DCS1800_EPSK_WANTED_P".
    std::string KeyOf(uint32_t band) const;
};

struct GsmTxPclTable {
    GsmTxPclList correction;   // the DAC steps per dB of each level
    GsmTxPclList pcl;          // the PCL of each level
    GsmTxPclList wantedPower;  // the wanted power of each level
    GsmTxPclList maxPower;     // the highest power a level may measure
    GsmTxPclList minPower;     // the lowest
};

extern const GsmTxPclTable kGmskTxPclTable;
extern const GsmTxPclTable kEpskTxPclTable;

// How a list shorter than the field fills it.
enum class GsmTxPclFill : uint8_t {
    kGiven,        // the given entries; the rest of the field keeps what it held
    kOverDefault,  // the entries it omits take the default's
};

// Reads one list of a band into the first entries of `out` (at most `capacity`; a longer list
// is cut). An integer row may fill a real field; a real row fills real fields only.
void ReadTxPclList(ConfigReader& reader, const GsmTxPclList& list, uint32_t band, size_t capacity,
                   GsmTxPclFill fill, int32_t* out);
void ReadTxPclList(ConfigReader& reader, const GsmTxPclList& list, uint32_t band, size_t capacity,
                   GsmTxPclFill fill, double* out);

// Refuses a list the file gives for the band with fewer entries than the band's `count`
// levels: the levels it leaves out would keep no value of their own (a wanted power or a
// limit of 0 dBm, PCL 0, no steps per dB), calibrated and written as such.
void RefuseShortTxPclList(ConfigReader& reader, const GsmTxPclList& list, uint32_t band,
                          size_t count);

// The band's highest and lowest power of its first `count` levels; a level whose highest lies
// below its lowest is refused under the highest's key.
void ReadTxPclPowerLimits(ConfigReader& reader, const GsmTxPclTable& table, uint32_t band,
                          size_t count, GsmTxPclFill fill, double* maximum, double* minimum);

}  // namespace QUORCalibrationLibrary
