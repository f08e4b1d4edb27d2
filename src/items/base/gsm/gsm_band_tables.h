#pragma once
// GSM bands, channels and power control levels (PCL): the conversions every GSM/EDGE item
// shares. A band is a small number that indexes the five-entry per-band arrays of the GSM
// items: 0 GSM450 (tables only), 1 GSM850, 2 GSM900, 3 DCS1800, 4 PCS1900. A PCL's level
// index counts from the band's highest-power PCL downwards and indexes the 16-entry
// per-level tables. Nothing here keeps state or talks to the phone.
//
// Every function takes any band number: a number outside the bands gives the function's
// no-band answer and is never used as an index.

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

constexpr uint32_t kGsmBand450 = 0;
constexpr uint32_t kGsmBand850 = 1;
constexpr uint32_t kGsmBand900 = 2;
constexpr uint32_t kGsmBandDcs1800 = 3;
constexpr uint32_t kGsmBandPcs1900 = 4;
constexpr uint32_t kGsmBandCount = 5;
// The answer of ConvertGsmBandNameToEnum for a name it does not know.
constexpr uint32_t kGsmBandNone = 5;

constexpr uint32_t kGsmPclTableSize = 32;
constexpr uint32_t kGsmLevelCount = 16;

// Nominal output power (dBm) by band row and PCL 0 to 31.
extern const int32_t kGsmNominalPowerByPcl[kGsmBandCount][kGsmPclTableSize];
// PCL by band row and power step (see GetGsmPclByPower).
extern const int32_t kGsmPclByPowerStep[kGsmBandCount][kGsmPclTableSize];

// Band names and masks.

// Exact, case-sensitive: "GSM" 2, "DCS" 3, "PCS" 4, "GSM850" 1; anything else (a null name
// included) kGsmBandNone.
uint32_t ConvertGsmBandNameToEnum(const char* name);
// The modulation and coding scheme of an EDGE coding scheme: 7 to 15 give 1 to 9, any other
// scheme 1.
int32_t ConvertCodingSchemeToMcs(int32_t codingScheme);
// Bit `band` of the mask text read in base 16 ("0x" optional) for bands 1 to 4: bit 1
// GSM850, bit 2 GSM900, bit 3 DCS1800, bit 4 PCS1900. Any other band gives false.
bool IsBandEnabledInHexMask(const std::string& hexMask, uint32_t band);
// GSM850 to PCS1900, the bands the per-band tables hold.
bool IsGsmBand(uint32_t band);
// GSM850 and GSM900.
bool IsGsmLowBand(uint32_t band);
// The first of bands 1 to 4 enabled in the mask; 1 when none is.
uint32_t GetFirstEnabledGsmBand(const std::string& hexMask);

// Channels and power levels.

// True for a channel of bands 1 to 4: GSM850 128..251, GSM900 0..124 and 955..1023,
// DCS1800 512..885, PCS1900 512..810.
bool IsGsmArfcnInBand(uint32_t band, int64_t arfcn);
// The carrier frequency (MHz) of an ARFCN, compared as a 16-bit value: 0 with *freqMHz
// written; -1, nothing written, for an ARFCN outside the band, after the fatal line
// "IGsmInterface::getCenterFreq(): FrequencyBand %d, ARFCN(%d), isDownlink(%d)" on the
// handle's log. A band other than 1 to 4 returns 0 and writes nothing.
int32_t GetGsmCarrierFrequency(uint32_t band, uint32_t arfcn, bool isDownlink, double* freqMHz,
                               uint32_t handleId);
// The nominal power of the band's row at the PCL (a negative PCL reads entry 0, one above 31
// entry 31); 0 for a band outside 0 to 4.
int32_t GetGsmNominalPowerByPcl(uint32_t band, int32_t pcl);
// The PCL of a power: step = (power - 5) / 2 for bands 1 and 2, power / 2 for bands 0, 3 and
// 4 (truncating toward zero), clamped to 0..31, read from the band's row; -1 for a band
// outside 0 to 4.
int32_t GetGsmPclByPower(uint32_t band, int32_t powerDbm);
// Bands 1 and 2 with PCL 5 to 19: 43 - 2 x PCL; bands 3 and 4 with PCL 0 to 15:
// 2 x (15 - PCL). False, nothing written, for a PCL outside the band's range (or a null
// output); true, nothing written, for any other band.
bool GetGsmPclPowerDbm(uint32_t band, int32_t pcl, int32_t* dBm);
// Levels of the band: 15 GMSK / 12 EPSK for bands 1 and 2, 16 / 14 for bands 3 and 4, 0 else.
int16_t GetGsmPclLevelCount(uint32_t band, bool epsk);
// The highest PCL number (lowest power): 19 for bands 1 and 2, 15 for 3 and 4, -1 else.
int32_t GetGsmMaxPcl(uint32_t band);
// The lowest PCL number: 5 for bands 1 and 2, 0 for 3 and 4, -1 else.
int32_t GetGsmMinPcl(uint32_t band);
// 0 and *index = 19 - PCL (bands 1, 2, PCL 5 to 19) or 15 - PCL (bands 3, 4, PCL 0 to 15);
// -1, nothing written, otherwise.
int32_t ConvertGsmPclToLevelIndex(uint32_t band, uint16_t pcl, uint16_t* index);
// 0 and *pcl = 19 - index (bands 1, 2, index below 15) or 15 - index (bands 3, 4, index
// below 16); -1, nothing written, otherwise.
int32_t ConvertGsmLevelIndexToPcl(uint32_t band, uint16_t index, uint16_t* pcl);
// A low band has 15 levels (PCL 5 to 19) in the 16 places of a per-level table; its last place
// repeats the lowest level, so that a phone that reads all 16 finds the lowest power there
// (level 15 = level 14). The caller decides when the rule applies: for a low band's table, or
// for a table that was given only 15 levels.
template <typename Level>
void RepeatLowestLevelInLastPlace(Level (&levels)[kGsmLevelCount]) {
    levels[kGsmLevelCount - 1] = levels[kGsmLevelCount - 2];
}

// AFC and small conversions.

// The ratio that scales a frequency error measured in the band to 900 MHz: 18/17 GSM850,
// 1/2 DCS1800, 9/19 PCS1900, 1.0 for every other number.
double GetGsmAfcFrequencyScale(uint32_t band);
// Codes 7 to 15 give code - 6; every other code 1.
int32_t ConvertGsmBandCode(int32_t code);
// Rx gain modes: 1, 2, 3, 6 and 7 stay, 4 and 5 swap; everything else gives 0.
uint32_t ConvertGsmAgcModeIndex(int32_t mode);

}  // namespace QUORCalibrationLibrary
