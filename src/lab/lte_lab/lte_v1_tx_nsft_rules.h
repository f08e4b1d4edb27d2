#pragma once
// The Tx test of the LTE V1 lab items without the phone or the instrument: the sixteen RB
// indexes (the Tx configurations a sweep measures), the channel bandwidths a band allows, the
// move of a sub-band's edge frequency so that a wider or narrower channel still fits its band,
// the per-point test record and its packing into list 0, item 0 of the phone's arrangement and
// the instrument's plan. Values only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/instrument_lte_nsft_plan_records.h"
#include "platform/quor_core_lte_nsft_arrangement_records.h"

namespace QUORCalibrationLibrary {
namespace lte_v1_lab {

inline constexpr uint8_t kRbIndexes = 16;
inline constexpr uint8_t kBandwidths = 6;  // 1.4, 3, 5, 10, 15, 20 MHz
inline constexpr uint8_t kTxSteps = 8;

// One Tx configuration: the report column, the bandwidth index, the RB count and whether the
// phone's maximum power reduction applies to it.
struct RbIndexRow {
    const char* column;
    uint8_t bandwidth;
    uint8_t rbCount;
    bool mpr;
};
// The row of an RB index; nullopt past the table (the index comes from a configuration).
std::optional<RbIndexRow> RbIndexOf(uint8_t rbIndex);

// 6 -> 0, 15 -> 1, 50 -> 3, 75 -> 4, 100 -> 5, any other count -> 2 (5 MHz).
uint8_t ConvertRbCountToBandwidthIndex(uint16_t rbCount);
// 16 -> 1, 64 -> 2, 256 -> 3, any other order -> 0 (QPSK).
uint8_t ConvertModulationToCode(uint16_t order);

// Whether the 3GPP band (band index = band number - 1) allows the channel bandwidth: nullopt
// for a bandwidth index above 5 (the caller fails), false for bands without a row (above 44).
std::optional<bool> IsBandwidthSupported(uint16_t bandIndex, uint8_t bandwidth);

// The uplink frequency (100 kHz) a sub-band reported for 5 MHz channels moved for another
// bandwidth at the band edges: unchanged where the channel fits, 0 where no channel of the
// bandwidth fits there (the point is skipped). The signal path does not change it.
uint16_t AdjustSubbandFrequency(uint16_t frequency, uint8_t bandIndex, uint8_t bandwidth);

#pragma pack(push, 1)
// One band and sub-band of the sweep. Its bytes 8..127 are the instrument's plan entry.
struct LteEtTxTestRecord {
    uint8_t caseNumber;    // from 1
    uint8_t stepListKind;  // 0: the per-step fields are used
    uint8_t duplexMode;    // 1 FDD, 0 TDD
    uint8_t bandIndex;     // band number - 1
    uint8_t modulation;    // the code of ConvertModulationToCode
    uint8_t signalPath;    // 0 normal, 1 HRM, 2 filter
    uint8_t reserved6[2];
    uint8_t powerEnable[kTxSteps];
    uint8_t evmEnable[kTxSteps];
    uint8_t reserved24[8];
    uint8_t aclrEnable[kTxSteps];
    uint8_t semEnable[kTxSteps];
    uint8_t flatnessEnable[kTxSteps];
    uint8_t gainErrorEnable[kTxSteps];
    uint8_t fifthEnable[kTxSteps];
    uint8_t stepCount;
    uint8_t stepValue[kTxSteps];
    uint8_t rbCount[kTxSteps];  // 0xFF until the sweep sets it
    uint8_t reserved89[3];
    float powerDbm[kTxSteps];
    uint16_t txFrequency;  // 100 kHz
    uint8_t reserved126;
    uint8_t lastEntryByte;  // the plan entry's last byte, sent as the modulation code
    uint8_t rxMeasurementBandwidth;
    uint8_t reserved129;
    uint16_t dlCentreFrequency;  // 100 kHz
};
#pragma pack(pop)
static_assert(sizeof(LteEtTxTestRecord) == 132 && offsetof(LteEtTxTestRecord, powerEnable) == 8 &&
                  offsetof(LteEtTxTestRecord, aclrEnable) == 32 &&
                  offsetof(LteEtTxTestRecord, stepCount) == 72 &&
                  offsetof(LteEtTxTestRecord, rbCount) == 81 &&
                  offsetof(LteEtTxTestRecord, powerDbm) == 92 &&
                  offsetof(LteEtTxTestRecord, txFrequency) == 124 &&
                  offsetof(LteEtTxTestRecord, rxMeasurementBandwidth) == 128 &&
                  offsetof(LteEtTxTestRecord, dlCentreFrequency) == 130,
              "the V1 Tx test record is 132 bytes");
static_assert(offsetof(LteEtTxTestRecord, powerEnable) + sizeof(LteNsftPlanEntry) == 128,
              "the record's bytes 8..127 are one plan entry");

// A record of `steps` steps (at most 8) at `powerDbm` each: every enable flag set, step value
// 0, RB count 0xFF.
LteEtTxTestRecord MakeTxTestRecord(uint8_t caseNumber, uint8_t bandIndex, bool fdd,
                                   uint16_t txFrequency, uint8_t steps, float powerDbm,
                                   uint8_t rxMeasurementBandwidth, uint16_t dlCentreFrequency);

// The Tx step widths (ms) of each duplex mode per bandwidth index.
struct TxStepWidths {
    std::array<uint8_t, kBandwidths> fdd{2, 2, 2, 2, 2, 2};
    std::array<uint8_t, kBandwidths> tdd{5, 5, 5, 5, 5, 5};
};

// Where the record goes in the arrangement and the plan: the band's duplex mode and its
// downlink centre (100 kHz, truncated).
struct TxListPlace {
    uint8_t duplexMode;
    uint16_t dlCentreFrequency;
};

// Why a record cannot be packed: an RB index past the table, a step count above 8, a step
// power that does not fit the phone's 1/256 dBm field.
enum class PackResult { kPacked, kBadRbIndex, kBadStepCount, kPowerOutOfRange };

// Fills list 0, item 0 of both records from the test record for one RB index: the phone's step
// widths of the RB index's bandwidth, the list (band number, one item, centre), the item
// (frequency, bandwidth, modulation, kind, steps with powers x 256 truncated toward zero, the
// step values and RB counts, signal path) and the plan's list with the record's entry bytes,
// its last byte the modulation code. Nothing is written unless kPacked.
PackResult BuildTxStepList(const LteEtTxTestRecord& record, uint8_t rbIndex,
                           const TxStepWidths& widths, const TxListPlace& place,
                           LteNsftArrangement& request, LteNsftTxPlan& plan);

// The arrangement for a phone without signal paths (the older form): the same header, lists and
// trailer with 40-byte items.
void ConvertToOlderTxNsftRequest(const LteNsftArrangement& request, LteNsftTxRequest& older);

}  // namespace lte_v1_lab
}  // namespace QUORCalibrationLibrary
