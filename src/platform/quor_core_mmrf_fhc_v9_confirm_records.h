#pragma once
// The generation-7 fast-hopping confirm of one round as the library keeps it: the phone's
// confirm header, then the answered elements sorted by element type into one list per type,
// in arrival order. Each list entry is the request's index of the element it answers, two
// bytes of padding and the phone's answer after its type word. Also the parameter and the
// confirm with which a phone is armed for an Rx-trigger round.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_fhc_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
inline constexpr std::size_t kFhcV9ConfirmTxEntries = 5456;
inline constexpr std::size_t kFhcV9ConfirmApt2Entries = 4017;
inline constexpr std::size_t kFhcV9ConfirmRxEntries = 11168;
inline constexpr std::size_t kFhcV9ConfirmPdExt1Entries = 4016;
inline constexpr std::size_t kFhcV9ElementTypes = 12;

template <std::size_t Payload>
struct MmrfFhcV9ConfirmEntry {
    uint16_t rawIndex;
    uint16_t reserved;
    uint8_t payload[Payload];
};

// Answer payloads (after the type word) by family.
using MmrfFhcV9TxConfirmEntry = MmrfFhcV9ConfirmEntry<92>;
using MmrfFhcV9Apt2ConfirmEntry = MmrfFhcV9ConfirmEntry<96>;
using MmrfFhcV9PdExtConfirmEntry = MmrfFhcV9ConfirmEntry<172>;
using MmrfFhcV9RxConfirmEntry = MmrfFhcV9ConfirmEntry<80>;
using MmrfFhcV9SxOffsetConfirmEntry = MmrfFhcV9ConfirmEntry<48>;
using MmrfFhcV9RxTasConfirmEntry = MmrfFhcV9ConfirmEntry<16>;

struct MmrfFhcV9StartConfirm {
    uint8_t status;
    char text[128];
    uint8_t reserved[3];
    uint32_t elementCount;
    // Per list, in the order of the lists below.
    uint32_t count[kFhcV9ElementTypes];
    MmrfFhcV9TxConfirmEntry txBase[kFhcV9ConfirmTxEntries];
    MmrfFhcV9TxConfirmEntry txTas[kFhcV9ConfirmTxEntries];
    MmrfFhcV9Apt2ConfirmEntry txApt2Base[kFhcV9ConfirmApt2Entries];
    MmrfFhcV9Apt2ConfirmEntry txApt2Tas[kFhcV9ConfirmApt2Entries];
    MmrfFhcV9RxConfirmEntry rxBase[kFhcV9ConfirmRxEntries];
    MmrfFhcV9SxOffsetConfirmEntry rxLmhb[kFhcV9ConfirmRxEntries];
    MmrfFhcV9SxOffsetConfirmEntry rxCb[kFhcV9ConfirmRxEntries];
    MmrfFhcV9RxTasConfirmEntry rxTas[kFhcV9ConfirmRxEntries];
    MmrfFhcV9PdExtConfirmEntry txPdExt1Base[kFhcV9ConfirmPdExt1Entries];
    MmrfFhcV9PdExtConfirmEntry txPdExt1Tas[kFhcV9ConfirmPdExt1Entries];
    MmrfFhcV9PdExtConfirmEntry txWexa1Base[kFhcV9ConfirmPdExt1Entries];
    MmrfFhcV9RxConfirmEntry rxWexa1Base[kFhcV9ConfirmRxEntries];
};
static_assert(sizeof(MmrfFhcV9ConfirmHeader) == 136, "the confirm header leads the record");
static_assert(offsetof(MmrfFhcV9StartConfirm, elementCount) == 132, "element count at 132");
static_assert(offsetof(MmrfFhcV9StartConfirm, count) == 136, "list counters at 136");
static_assert(offsetof(MmrfFhcV9StartConfirm, txBase) == 184, "Tx base list");
static_assert(offsetof(MmrfFhcV9StartConfirm, txTas) == 523960, "Tx TAS list");
static_assert(offsetof(MmrfFhcV9StartConfirm, txApt2Base) == 1047736, "APT2 base list");
static_assert(offsetof(MmrfFhcV9StartConfirm, txApt2Tas) == 1449436, "APT2 TAS list");
static_assert(offsetof(MmrfFhcV9StartConfirm, rxBase) == 1851136, "Rx base list");
static_assert(offsetof(MmrfFhcV9StartConfirm, rxLmhb) == 2789248, "LMHB list");
static_assert(offsetof(MmrfFhcV9StartConfirm, rxCb) == 3369984, "CB list");
static_assert(offsetof(MmrfFhcV9StartConfirm, rxTas) == 3950720, "TAS Rx list");
static_assert(offsetof(MmrfFhcV9StartConfirm, txPdExt1Base) == 4174080, "PD-ext base list");
static_assert(offsetof(MmrfFhcV9StartConfirm, txPdExt1Tas) == 4880896, "PD-ext TAS list");
static_assert(offsetof(MmrfFhcV9StartConfirm, txWexa1Base) == 5587712, "WEXA1 Tx list");
static_assert(offsetof(MmrfFhcV9StartConfirm, rxWexa1Base) == 6294528, "WEXA1 Rx list");
static_assert(sizeof(MmrfFhcV9StartConfirm) == 7232640, "V9 FHC confirm is 7,232,640 bytes");

// The 60-byte request parameter of an Rx-trigger round.
struct MmrfFhcRxTriggerRequest {
    uint32_t rat;
    uint8_t switchTime;
    uint8_t txRxSwitchTime;
    uint16_t rxMeasurementStartOffset;
    uint16_t verifyBytes;
    uint16_t verifyAndBlockBytes;
    uint16_t verifyCount;
    uint16_t reserved;
    uint32_t elementCount;
    uint32_t signalTimeMs;
    uint32_t rat2;
    uint16_t triggerPowerLevel;   // 1/32 dBm
    uint16_t triggerPowerOffset;  // 1/32 dB
    uint16_t one;
    uint16_t band;
    uint16_t firstElementWord6;
    uint16_t reserved2;
    uint32_t firstElementFrequencyKhz;
    uint32_t fixed[4];  // 20000, 1, 10000, 2147483647
};
static_assert(sizeof(MmrfFhcRxTriggerRequest) == 60, "Rx-trigger request is 60 bytes");
static_assert(offsetof(MmrfFhcRxTriggerRequest, signalTimeMs) == 20, "signal time at 20");
static_assert(offsetof(MmrfFhcRxTriggerRequest, band) == 34, "band at 34");
static_assert(offsetof(MmrfFhcRxTriggerRequest, firstElementFrequencyKhz) == 40, "at 40");

struct MmrfFhcRxTriggerConfirm {
    uint8_t status;  // 1: armed
    char text[128];
};
static_assert(sizeof(MmrfFhcRxTriggerConfirm) == 129, "Rx-trigger confirm is 129 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
