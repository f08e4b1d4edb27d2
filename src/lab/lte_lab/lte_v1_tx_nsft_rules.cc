/*
 * Holds the LTE band and bandwidth tables of the transmit test and turns a test record into the
 * phone's request and the tester's plan, with no device calls of its own. Bandwidths are passed as
 * an index 0 to 5 (1.4 to 20 MHz), and bands arrive as number - 1. A caller can check a band,
 * shift a sub-band frequency and make a record, then pack it with BuildTxStepList. That function
 * checks its input before it writes, so a refused record leaves both outputs untouched.
 * ConvertToOlderTxNsftRequest then derives the older request form from the packed one.
 */
#include "lab/lte_lab/lte_v1_tx_nsft_rules.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "lab/lte_lab/lte_lab_v2_test_points.h"

namespace QUORCalibrationLibrary {
namespace lte_v1_lab {

namespace {

// The position is the RB index, so rows must not be reordered. Each starts with a name, a
// bandwidth index and an RB count: index 6 is BW20P1, bandwidth 5 (20 MHz) with 75 RBs. BW20P3
// occurs twice, with 18 and 15 RBs, so a name does not identify a row.
constexpr RbIndexRow kRbIndexRows[kRbIndexes] = {
    {"BW1.4F", 0, 6, true},   {"BW3F", 1, 15, true},   {"BW5F", 2, 25, true},
    {"BW10F", 3, 50, true},   {"BW15F", 4, 75, true},  {"BW20F", 5, 100, true},
    {"BW20P1", 5, 75, true},  {"BW20P2", 5, 50, true}, {"BW20P3", 5, 18, false},
    {"BW20P3", 5, 15, false}, {"BW15P1", 4, 50, true}, {"BW15P2", 4, 16, false},
    {"BW15P3", 4, 15, false}, {"BW10P1", 3, 25, true}, {"BW10P2", 3, 12, false},
    {"BW5P1", 2, 8, false},
};

// The sets of channel bandwidths the 3GPP bands allow (1.4, 3, 5, 10, 15, 20 MHz), one class a
// set, and the class of each band 1..44. Bands 15 and 16 are reserved: they allow none.
constexpr bool kBandwidthClasses[10][kBandwidths] = {
    {0, 0, 1, 1, 1, 1},  // 1: 5-20 MHz
    {1, 1, 1, 1, 1, 1},  // 2: every bandwidth
    {1, 1, 1, 1, 0, 0},  // 3: 1.4-10 MHz
    {0, 0, 1, 1, 0, 0},  // 4: 5 and 10 MHz
    {0, 0, 1, 1, 1, 0},  // 5: 5-15 MHz
    {1, 1, 1, 1, 1, 0},  // 6: 1.4-15 MHz
    {0, 1, 1, 1, 1, 1},  // 7: 3-20 MHz
    {0, 1, 1, 1, 0, 0},  // 8: 3-10 MHz
    {1, 1, 1, 0, 0, 0},  // 9: 1.4-5 MHz
    {0, 0, 0, 0, 0, 0},  // 10: none
};
// Entries count classes from 1, and IsBandwidthSupported subtracts 1 to reach the row, so a 0 here
// would read ahead of the class table.
constexpr uint8_t kBandClass[44] = {
    1, 2, 2, 2, 3,  4,  1, 3, 1, 1,  // bands 1-10
    4, 3, 4, 4, 10, 10, 4, 5, 5, 1,  // 11-20
    5, 1, 2, 4, 2,  6,  3, 7, 8, 4,  // 21-30
    9, 1, 1, 5, 2,  2,  1, 1, 1, 1,  // 31-40
    1, 1, 1, 7,                      // 41-44
};

// A sub-band edge frequency moved for a bandwidth on a band: `from` becomes `to` (0: no channel
// of that bandwidth fits there). Frequencies not listed stay.
struct EdgeMove {
    // The band number itself, not the index that callers pass; AdjustSubbandFrequency adds the 1.
    uint8_t band;
    uint8_t bandwidth;
    // In steps of 0.1 MHz, so 19225 is 1922.5 MHz.
    uint16_t from;
    uint16_t to;
};
constexpr uint8_t kAnyFrequency = 0;  // a row of band 13: every frequency gives 0

// No row has bandwidth index 2, so the incoming frequencies serve as they are for 5 MHz. Most
// moves shift an edge by half the difference in width: 10 MHz on band 1 goes from 19225 to 19250,
// 2.5 MHz inward, while 1.4 MHz on band 2 goes from 18525 to 18507, 1.8 MHz outward.
constexpr EdgeMove kEdgeMoves[] = {
    {1, 3, 19225, 19250},      {1, 3, 19775, 19750},  {1, 4, 19225, 19275},  {1, 4, 19775, 19725},
    {1, 5, 19225, 19300},      {1, 5, 19775, 19700},  {2, 0, 18525, 18507},  {2, 0, 19075, 19093},
    {2, 1, 18525, 18515},      {2, 1, 19075, 19085},  {2, 3, 18525, 18550},  {2, 3, 19075, 19050},
    {2, 4, 18525, 18575},      {2, 4, 19075, 19025},  {2, 5, 18525, 18600},  {2, 5, 19075, 19000},
    {3, 0, 17125, 17107},      {3, 0, 17825, 17843},  {3, 1, 17125, 17115},  {3, 1, 17825, 17835},
    {3, 3, 17125, 17150},      {3, 3, 17825, 17800},  {3, 4, 17125, 17175},  {3, 4, 17825, 17775},
    {3, 5, 17125, 17200},      {3, 5, 17825, 17750},  {4, 0, 17125, 17107},  {4, 0, 17525, 17543},
    {4, 1, 17125, 17115},      {4, 1, 17525, 17535},  {4, 3, 17125, 17150},  {4, 3, 17525, 17500},
    {4, 4, 17125, 17175},      {4, 4, 17525, 17475},  {4, 5, 17125, 17200},  {4, 5, 17525, 17450},
    {5, 0, 8265, 8247},        {5, 0, 8465, 8483},    {5, 1, 8265, 8255},    {5, 1, 8465, 8475},
    {5, 3, 8265, 8290},        {5, 3, 8465, 8440},    {6, 0, 8325, 8307},    {6, 0, 8375, 8393},
    {6, 1, 8325, 8315},        {6, 1, 8375, 8385},    {6, 3, 8325, 0},       {6, 3, 8340, 0},
    {6, 3, 8360, 0},           {6, 3, 8375, 0},       {7, 3, 25025, 25050},  {7, 3, 25675, 25650},
    {7, 4, 25025, 25075},      {7, 4, 25675, 25625},  {7, 5, 25025, 25100},  {7, 5, 25675, 25600},
    {8, 0, 8825, 8807},        {8, 0, 9125, 9143},    {8, 1, 8825, 8815},    {8, 1, 9125, 9135},
    {8, 3, 8825, 8850},        {8, 3, 9125, 9100},    {12, 0, 7015, 6997},   {12, 0, 7135, 7153},
    {12, 1, 7015, 7005},       {12, 1, 7135, 7145},   {12, 3, 7015, 7040},   {12, 3, 7135, 7110},
    {13, 3, kAnyFrequency, 0}, {17, 3, 7065, 0},      {17, 3, 7135, 0},      {19, 3, 8325, 0},
    {19, 3, 8425, 0},          {19, 4, 8325, 0},      {19, 4, 8350, 0},      {19, 4, 8400, 0},
    {19, 4, 8425, 0},          {20, 3, 8345, 8370},   {20, 3, 8595, 8570},   {20, 4, 8345, 0},
    {20, 4, 8380, 8395},       {20, 4, 8560, 8545},   {20, 4, 8595, 0},      {20, 5, 8345, 0},
    {20, 5, 8380, 0},          {20, 5, 8560, 0},      {20, 5, 8595, 0},      {20, 5, 8415, 8420},
    {20, 5, 8525, 8520},       {26, 0, 8165, 8147},   {26, 0, 8465, 8483},   {26, 1, 8165, 8155},
    {26, 1, 8465, 8475},       {26, 3, 8165, 0},      {26, 3, 8465, 0},      {26, 4, 8165, 0},
    {26, 4, 8190, 8215},       {26, 4, 8440, 8415},   {26, 4, 8465, 0},      {28, 1, 7055, 7045},
    {28, 1, 7455, 7465},       {28, 3, 7055, 7080},   {28, 3, 7455, 7430},   {28, 4, 7055, 7105},
    {28, 4, 7455, 7405},       {28, 5, 7055, 7130},   {28, 5, 7455, 7380},   {38, 3, 25725, 25750},
    {38, 3, 26175, 26150},     {38, 4, 25725, 25775}, {38, 4, 26175, 26125}, {38, 5, 25725, 0},
    {38, 5, 26175, 0},         {39, 3, 18825, 18850}, {39, 3, 19175, 19150}, {39, 4, 18825, 0},
    {39, 4, 19175, 0},         {39, 5, 18825, 0},     {39, 5, 18875, 18900}, {39, 5, 19125, 19100},
    {39, 5, 19175, 0},         {40, 3, 23025, 23050}, {40, 3, 23975, 23950}, {40, 4, 23025, 23075},
    {40, 4, 23975, 23925},     {40, 5, 23025, 23100}, {40, 5, 23975, 23900}, {41, 3, 24985, 25010},
    {41, 3, 26875, 26850},     {41, 4, 24985, 25035}, {41, 4, 26875, 26825}, {41, 5, 24985, 25060},
    {41, 5, 26875, 26800},
};

// A power in 1/256 dBm truncated toward zero; none when it does not fit the phone's field.
std::optional<int16_t> PowerQ8(float dbm) {
    // For example, -10.3 dBm gives -2636.8 and is cut to -2636, not rounded to -2637.
    const double q8 = std::trunc(static_cast<double>(dbm) * 256.0);
    // The test is written as a negated range so that NaN, which fails both comparisons, is refused
    // too. It must come before the cast, as converting a double that does not fit is undefined.
    // The range covers -128 dBm to just under 128 dBm.
    if (!(q8 >= std::numeric_limits<int16_t>::min() && q8 <= std::numeric_limits<int16_t>::max())) {
        return std::nullopt;
    }
    return static_cast<int16_t>(q8);
}

}  // namespace

// Counts from 0 and returns a copy of the row; an index past the table gives an empty result,
// which BuildTxStepList reports as kBadRbIndex.
std::optional<RbIndexRow> RbIndexOf(uint8_t rbIndex) {
    if (rbIndex >= kRbIndexes) {
        return std::nullopt;
    }
    return kRbIndexRows[rbIndex];
}

uint8_t ConvertRbCountToBandwidthIndex(uint16_t rbCount) {
    // The same rule as the V2 lab test points' carriers.
    return lte_lab_v2::BandwidthIndex(rbCount);
}

uint8_t ConvertModulationToCode(uint16_t order) {
    switch (order) {
        case 16:
            return 1;
        case 64:
            return 2;
        case 256:
            return 3;
        default:
            // Order 4 lands here, and so does any order not listed, so a caller cannot tell the
            // two apart from the code 0.
            return 0;
    }
}

std::optional<bool> IsBandwidthSupported(uint16_t bandIndex, uint8_t bandwidth) {
    // Checked before the band, so a bad bandwidth index gives the empty result even when the band
    // is also past the table.
    if (bandwidth >= kBandwidths) {
        return std::nullopt;
    }
    // sizeof equals the number of bands only because the entries are single bytes; a wider type
    // would let the index run past the end.
    if (bandIndex >= sizeof kBandClass) {
        return false;
    }
    // Band 5 at 15 MHz comes in as bandIndex 4 and bandwidth 4: the class is 3, row 2 of the table
    // holds 0 in that column, and the answer is false.
    return kBandwidthClasses[kBandClass[bandIndex] - 1][bandwidth];
}

// Callers must check for 0, which means that no channel of this bandwidth fits there. The first
// matching row wins, and a frequency without a row comes back unchanged.
uint16_t AdjustSubbandFrequency(uint16_t frequency, uint8_t bandIndex, uint8_t bandwidth) {
    const unsigned band = bandIndex + 1u;
    for (const EdgeMove& move : kEdgeMoves) {
        if (move.band == band && move.bandwidth == bandwidth &&
            (move.from == frequency || move.from == kAnyFrequency)) {
            return move.to;
        }
    }
    return frequency;
}

// Sets the same power and the same enable flags on every step. Modulation, signal path, step
// values and stepListKind are not set here although BuildTxStepList reads them, so a caller that
// needs them must fill them in before packing.
LteEtTxTestRecord MakeTxTestRecord(uint8_t caseNumber, uint8_t bandIndex, bool fdd,
                                   uint16_t txFrequency, uint8_t steps, float powerDbm,
                                   uint8_t rxMeasurementBandwidth, uint16_t dlCentreFrequency) {
    LteEtTxTestRecord r{};
    r.caseNumber = caseNumber;
    r.duplexMode = fdd ? 1 : 0;
    r.bandIndex = bandIndex;
    r.stepCount = steps;
    // The second bound protects the arrays only; stepCount above keeps the number as it was
    // passed.
    for (uint8_t k = 0; k < steps && k < kTxSteps; ++k) {
        r.powerEnable[k] = r.evmEnable[k] = 1;
        r.aclrEnable[k] = r.semEnable[k] = r.flatnessEnable[k] = r.gainErrorEnable[k] =
            r.fifthEnable[k] = 1;
        // BuildTxStepList passes this on as the RB length of the step, so 0xFF reaches the phone
        // unless the caller puts in a count.
        r.rbCount[k] = 0xFF;
        r.powerDbm[k] = powerDbm;
    }
    r.txFrequency = txFrequency;
    r.rxMeasurementBandwidth = rxMeasurementBandwidth;
    r.dlCentreFrequency = dlCentreFrequency;
    return r;
}

// Writes list 0 and its entry 0 only, plus the header fields and trailer below. Cell id, switch
// times and sync times are left for the caller, and the other parts of both records keep what they
// held.
PackResult BuildTxStepList(const LteEtTxTestRecord& record, uint8_t rbIndex,
                           const TxStepWidths& widths, const TxListPlace& place,
                           LteNsftArrangement& request, LteNsftTxPlan& plan) {
    const std::optional<RbIndexRow> row = RbIndexOf(rbIndex);
    if (!row) {
        return PackResult::kBadRbIndex;
    }
    // Only a record of this kind has its steps checked and packed for the phone; for another kind
    // the request's step list is left as it was.
    const bool stepList = record.stepListKind == kLteNsftRequestStepList;
    if (stepList && record.stepCount > kTxSteps) {
        return PackResult::kBadStepCount;
    }
    // Powers are converted into a local array first, so that a step out of range is found before
    // anything is written. Steps past stepCount stay 0.
    std::array<int16_t, kTxSteps> powers{};
    for (uint8_t k = 0; stepList && k < record.stepCount; ++k) {
        const std::optional<int16_t> q8 = PowerQ8(record.powerDbm[k]);
        if (!q8) {
            return PackResult::kPowerOutOfRange;
        }
        powers[k] = *q8;
    }

    LteNsftArrangeHeader& header = request.header;
    // The one list is the FDD or the TDD list; the other mode has none (0xFF).
    const bool fdd = place.duplexMode == 1;
    // First and last are both 0 because there is just one list. An FDD band gives 0 and 0 for FDD
    // and 0xFF twice for TDD.
    header.firstFddPart = header.lastFddPart = fdd ? 0 : 0xFF;
    header.firstTddPart = header.lastTddPart = fdd ? 0xFF : 0;
    header.fddStepWidthMs = widths.fdd[row->bandwidth];
    header.tddStepWidthMs = widths.tdd[row->bandwidth];
    header.partCount = 1;
    request.trailer.zero = 0;
    request.trailer.value4096 = 4096;
    request.trailer.reserved[0] = request.trailer.reserved[1] = 0;

    auto& list = request.parts[0];
    // The record counts bands from 0 and the phone's list by number, so bandIndex 2 becomes band
    // 3.
    list.band = static_cast<uint8_t>(record.bandIndex + 1);
    list.entryCount = 1;
    // Despite the field's name, this is the downlink centre from place. The plan takes over the
    // same value below, and the cable-loss lookup uses it.
    list.centreUlFrequency = place.dlCentreFrequency;
    LteNsftArrangeEntry& item = list.entries[0];
    item.entry.ulFrequency = record.txFrequency;
    item.entry.bandwidth = row->bandwidth;
    item.entry.mcs = record.modulation;
    item.entry.requestOption = record.stepListKind;
    if (stepList) {
        item.entry.list.stepCount = record.stepCount;
        // Runs over all kTxSteps slots, not just stepCount, so that a reused request keeps no
        // steps of an earlier record.
        for (uint8_t k = 0; k < kTxSteps; ++k) {
            item.entry.list.powerQ8[k] = powers[k];
            item.entry.list.rbOffset[k] = record.stepValue[k];
            item.entry.list.rbLength[k] = record.rbCount[k];
        }
    }
    item.signalPath = record.signalPath;

    LteNsftPlanPart& part = plan.parts[0];
    part.duplexMode = place.duplexMode;
    // The instrument measures the band the phone transmits on: its number, as in the phone's
    // list, so that the fetch and the cable-loss lookup name the same band.
    part.band = list.band;
    part.entryCount = 1;
    part.centreUlFrequency = list.centreUlFrequency;
    // Copies raw bytes, so the record's fields from powerEnable on must have the same order, types
    // and padding as LteNsftPlanEntry. A field added or moved in just one of the two structures
    // would shift the values without any compile error.
    std::memcpy(
        &part.entries[0],
        reinterpret_cast<const unsigned char*>(&record) + offsetof(LteEtTxTestRecord, powerEnable),
        sizeof(LteNsftPlanEntry));
    // Must follow the memcpy, which covers the whole entry and would overwrite it.
    part.entries[0].mcs = record.modulation;
    plan.partCount = 1;
    return PackResult::kPacked;
}

// Clears the target first and then copies every part and entry, used or not. The signal path of
// each entry is dropped, because only the inner entry is copied.
void ConvertToOlderTxNsftRequest(const LteNsftArrangement& request, LteNsftTxRequest& older) {
    older = LteNsftTxRequest{};
    older.header = request.header;
    for (size_t g = 0; g < kLteNsftArrangeParts; ++g) {
        const auto& list = request.parts[g];
        older.parts[g].band = list.band;
        older.parts[g].entryCount = list.entryCount;
        older.parts[g].centreUlFrequency = list.centreUlFrequency;
        for (size_t i = 0; i < kLteNsftArrangeEntries; ++i) {
            older.parts[g].entries[i] = list.entries[i].entry;
        }
    }
    older.trailer = request.trailer;
}

}  // namespace lte_v1_lab
}  // namespace QUORCalibrationLibrary
