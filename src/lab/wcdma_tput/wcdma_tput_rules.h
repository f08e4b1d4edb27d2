#pragma once
// The rules of the WCDMA throughput tuning that need no phone or instrument: where a channel is
// captured, the sub-band limits of a capture, the cell power and Rx calibration sequence the
// settings choose, the calibration-information fields of each generation, how the sub-band
// results fill the phone's requests, and the result files' names.

#include <cstdint>
#include <string>
#include <vector>

#include "lab/wcdma_tput/wcdma_tput_types.h"

namespace QUORCalibrationLibrary {
namespace wcdma_tput {

// A channel too close to the band's top for a capture 25 channels wide is captured 25 lower.
uint16_t TestUarfcn(uint16_t uarfcn, uint16_t top);
// The highest UARFCN of the capture's first (t + 12) and second (t + 37) sub-band, cut at the
// band's top.
uint16_t SubbandMaxUarfcn(uint16_t testUarfcn, uint16_t top, int half);

// The cell power index the settings keep: 3 or more (or below 0) is 0.
uint16_t CellPowerIndexOf(int32_t configured);
// The cell power of an index in 1/32 dB: 2 -50 dBm, 1 -56 dBm, else -68 dBm.
double CellPowerOf(uint16_t cellPowerIndex);

// Where a generation's calibration-information entry keeps the fields the tuning reads.
struct CalInfoLayout {
    size_t entrySize;
    size_t entryCount;      // how many entries of the phone's record are taken
    size_t rxBypass;        // + sequence
    size_t rxdBypass;       // + sequence
    size_t rxPower;         // + 2 * sequence, i16 in 1/32 dB
    int gainTables;         // the Rx and RxD gain tables (two bytes); -1 when the layout has none
    uint32_t sequenceWord;  // the capability word (low bits cleared) that allows sequence 4
    uint8_t defaultSequence;
};
extern const CalInfoLayout kCalInfoV3;
extern const CalInfoLayout kCalInfoV5;

// The Rx calibration sequence: 4 when the capability word allows it and the cell power index is
// 2, else the layout's default.
uint8_t RxCalSequence(const CalInfoLayout& layout, uint32_t capabilityWord,
                      uint16_t cellPowerIndex);

// The fields of one band's entry for a sequence.
struct CalInfoFields {
    uint8_t rxElnaMode = 0;
    uint8_t rxdElnaMode = 0;
    uint8_t rxElnaBypass = 0;
    uint8_t rxdElnaBypass = 0;
    int16_t rxDownlinkPower = 0;
    uint8_t rxGainTable = 0;
    uint8_t rxdGainTable = 0;
};
CalInfoFields FieldsOf(const CalInfoLayout& layout, const uint8_t* entry, uint8_t sequence);

// The phone's entries of its sub-band results: row 0 of each, in order, result 0 then result 1
// of each pair; one request holds at most 150, so a longer list takes several.
std::vector<WcdmaRfEqSubbandRequest> RfEqRequests(const std::vector<WcdmaRfEqResultPair>& pairs);

// "<folder>/RFEQ_Band%u_Subband%02u_AntPath%u_%02u.cal" for a result's row file n (1 to 11).
std::string RfEqFileName(const std::string& folder, const WcdmaRfEqSubbandResult& result,
                         unsigned row);
// "RFEQ Band%u Subband%u AntPath%u".
std::string RfEqSection(const WcdmaRfEqSubbandResult& result);

}  // namespace wcdma_tput
}  // namespace QUORCalibrationLibrary
