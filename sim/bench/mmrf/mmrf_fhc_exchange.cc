#include "bench/mmrf/mmrf_fhc_exchange.h"
#include "bench/mmrf/mmrf_rx_report.h"
#include "bench/model/phone_truth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "bench/mmrf/dynamic_profile.h"
#include "bench/mmrf/mmrf_caldata_store.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/rf_model.h"
#include "bench/model/text_format.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/quor_core_mmrf_fhc_v9_request_records.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"
#include "quorsim/etdpd.h"

namespace quorsim {
namespace {

using namespace QUORCalibrationLibrary;  // the exchange's records

// How far an instrument step's frequency may lie from the element's and still be on its
// carrier (the instrument measures slightly off the carrier).
constexpr std::int64_t kSameCarrierKhz = 200;
constexpr std::uint32_t kCalDataVersionV9 = 100;
constexpr std::uint32_t kCalDataVersionDynamicVcc = 104;  // of the Tx family
constexpr std::uint16_t kReportedDegree = 25;
constexpr std::size_t kPdExtReportedSteps = 20;

bool SameCarrier(std::uint32_t stepKhz, std::uint32_t elementKhz) {
    return std::llabs(static_cast<std::int64_t>(stepKhz) - static_cast<std::int64_t>(elementKhz)) <=
           kSameCarrierKhz;
}

SimRat SimRatOf(int rat) {
    return rat == 1 ? SimRat::kNr : SimRat::kLte;
}

std::uint32_t In100kHz(std::uint32_t frequencyKhz) {
    return (frequencyKhz + 50u) / 100u;
}

// Bytes a request element takes, and its answer after the type word, by element type.
std::size_t RequestElementBytes(std::uint32_t type) {
    switch (type) {
        case kFhcRxBase:
        case kFhcRxLmhb:
        case kFhcRxCb:
        case kFhcRxTas:
        case kFhcRxWexa1Base:
            return sizeof(MmrfFhcV9RxElement);
        case kFhcTxPdExt1Base:
        case kFhcTxPdExt1Tas:
        case kFhcTxWexa1Base:
            return sizeof(MmrfFhcV9TxPdExtElement);
        case kFhcTxApt2Base:
        case kFhcTxApt2Tas:
            return sizeof(MmrfFhcV9TxApt2Element);
        case kFhcTxBase:
        case kFhcTxTas:
            return sizeof(MmrfFhcV9TxElement);
        default:
            return 0;
    }
}

std::size_t AnswerPayloadBytes(std::uint32_t type) {
    switch (type) {
        case kFhcTxBase:
        case kFhcTxTas:
            return sizeof(MmrfFhcV9TxReport) - 4;
        case kFhcRxBase:
        case kFhcRxWexa1Base:
            return sizeof(MmrfFhcV9RxReport) - 4;
        case kFhcRxLmhb:
        case kFhcRxCb:
            return 48;
        case kFhcRxTas:
            return 16;
        case kFhcTxPdExt1Base:
        case kFhcTxPdExt1Tas:
        case kFhcTxWexa1Base:
            return 172;
        case kFhcTxApt2Base:
        case kFhcTxApt2Tas:
            return 96;
        default:
            return 0;
    }
}

template <typename Record>
Record RecordAt(const std::uint8_t* at) {
    Record record{};
    std::memcpy(&record, at, sizeof record);
    return record;
}

// Bytes a block of an element type takes in the request; 0 for a type the phone does not know.
std::size_t BlockBytes(std::uint32_t type) {
    switch (type) {
        case kFhcTxBase:
            return sizeof(MmtstTxTpcV9Block);
        case kFhcTxTas:
            return sizeof(MmrfFhcV9TxTasBlock);
        case kFhcRxBase:
            return sizeof(MmrfFhcV9RxBaseBlock);
        case kFhcRxLmhb:
        case kFhcRxCb:
            return sizeof(MmrfFhcV9RxSxOffsetBlock);
        case kFhcRxTas:
            return sizeof(MmrfFhcV9RxTasBlock);
        case kFhcTxPdExt1Base:
            return sizeof(MmtstTxTpcV9rBlock);
        case kFhcTxPdExt1Tas:
            return sizeof(MmrfFhcV9TxPdExt1TasBlock);
        case kFhcTxWexa1Base:
            return sizeof(MmtstTxTpcWexa1Block);
        case kFhcRxWexa1Base:
            return sizeof(MmrfFhcV9RxWexa1BaseBlock);
        case kFhcTxApt2Base:
            return sizeof(MmtstTxTpcV9DymVccBlock);
        case kFhcTxApt2Tas:
            return sizeof(MmrfFhcV9TxApt2TasBlock);
        default:
            return 0;
    }
}

// The request's verify entries and the blocks behind them.
struct RequestBlocks {
    const std::uint8_t* data = nullptr;
    std::size_t verifyCount = 0;
    std::size_t verifyAndBlockBytes = 0;
};

// A block of an element's verify entry (of its type, verify index and TAS state), the first
// or the one the element names, found as the phone walks the request: the blocks follow the
// verify entries type by type in the stream's order, each type's in the order of its entries.
// Nothing when the request holds none, or a block past the request's blocks.
template <typename Block, typename Element>
std::optional<Block> BlockOf(const RequestBlocks& request, const Element& element,
                             std::size_t blockIndex = 0) {
    constexpr std::uint32_t kStreamOrder[] = {0, 10, 1, 11, 6, 7, 2, 3, 4, 5, 8, 9};
    std::size_t at = request.verifyCount * sizeof(MmrfFhcV9VerifyEntry);
    for (const std::uint32_t type : kStreamOrder) {
        for (std::size_t v = 0; v < request.verifyCount; ++v) {
            const auto entry =
                RecordAt<MmrfFhcV9VerifyEntry>(request.data + v * sizeof(MmrfFhcV9VerifyEntry));
            if (entry.trxType != type) {
                continue;
            }
            if (type == element.trxType && entry.verifyIndex == element.verifyIndex &&
                entry.tasState == element.tasState && blockIndex < entry.blockCount) {
                at += blockIndex * BlockBytes(type);
                if (sizeof(Block) != BlockBytes(type) ||
                    at + sizeof(Block) > request.verifyAndBlockBytes) {
                    return std::nullopt;
                }
                return RecordAt<Block>(request.data + at);
            }
            at += std::size_t{entry.blockCount} * BlockBytes(type);
        }
    }
    return std::nullopt;
}

// The answers of the PD-extension and WEXA1 forms (twenty values per array) and of the APT2
// form (the plain answer and four reserved bytes).
#pragma pack(push, 1)
struct TxPdExtReport {
    std::uint32_t trxType;
    std::uint8_t tasState;
    std::uint8_t block;
    std::uint16_t verifyIndex;
    std::uint16_t detector[kPdExtReportedSteps];
    std::uint16_t temperature[kPdExtReportedSteps];
    std::uint16_t paTemperatureCompensation[kPdExtReportedSteps];
    std::uint16_t detectorTemperatureCompensation[kPdExtReportedSteps];
    std::uint32_t frequencyKhz;
    std::uint32_t bandwidthKhz;
};
struct TxApt2Report {
    MmrfFhcV9TxReport base;
    std::uint8_t reserved[4];
};
// The answers of the SX-offset (LMHB, CB) elements, five gain steps per power mode, and of the
// TAS element, two steps of one power mode.
template <std::size_t Modes, std::size_t Steps>
struct RxReportOf {
    std::uint32_t trxType;
    std::uint8_t tasState;
    std::uint8_t block;
    std::uint16_t verifyIndex;
    std::int16_t rssi[kFhcRxPaths][Modes][Steps];
    std::uint32_t frequencyKhz;
};
using RxSxOffsetReport = RxReportOf<kFhcRxPowerModes, kFhcRxSxOffsetSteps>;
using RxTasReport = RxReportOf<1, kFhcRxTasSteps>;
#pragma pack(pop)
static_assert(sizeof(RxSxOffsetReport) == 4 + 48, "SX-offset answer: the type and 48 bytes");
static_assert(sizeof(RxTasReport) == 4 + 16, "TAS Rx answer: the type and 16 bytes");
static_assert(sizeof(TxPdExtReport) == 4 + 172, "PD-extension answer: the type and 172 bytes");
static_assert(sizeof(TxApt2Report) == 4 + 96, "APT2 answer: the type and 96 bytes");

// The blocks of a stored unit as records of their type.
template <typename Block>
std::vector<Block> BlocksOf(const std::optional<StoredCalUnit>& unit) {
    std::vector<Block> blocks;
    if (!unit) {
        return blocks;
    }
    for (std::size_t at = 0; at + sizeof(Block) <= unit->blocks.size(); at += sizeof(Block)) {
        blocks.push_back(RecordAt<Block>(unit->blocks.data() + at));
    }
    return blocks;
}

// A table of values (1/32 dB) against frequency (kHz), linear between its points.
class SubBand {
  public:
    void Add(std::uint32_t frequencyKhz, double value) {
        m_points.push_back({frequencyKhz, value});
    }
    double At(std::uint32_t frequencyKhz) const {
        return InterpolateLoss(SortedByFrequency(m_points), frequencyKhz);
    }

  private:
    std::vector<LossPoint> m_points;
};

// The Tx tables a route runs on: the stored V9 blocks of its calibration index and
// bandwidth, or its dynamic-VCC blocks when written later, else the phone's defaults. A step on
// the second PA table runs on `table1Gain` (the first table's gains without dynamic-VCC blocks).
struct TxTables {
    bool stored = false;
    // Off in calibration mode: a fast-hopping step ignores the sub-band compensations the phone
    // holds (the tester measures each frequency's own offset), on the mid-channel PA gains and
    // coupler losses it holds.
    bool subBands = true;
    TxPaLevel paLevel[kTxBlockPaLevels] = {};
    std::uint16_t table1Gain[kTxBlockPaLevels] = {};
    std::uint8_t paSectionUsed = 0;
    std::int16_t couplerLoss[kTxBlockPaModes] = {};
    SubBand paGain[kTxBlockPaModes];
    SubBand detector[kTxBlockPaModes];
    std::uint32_t frequencyKhz[kTxBlockFrequencies] = {};  // the first block's
    // PD-gear tables (V9r blocks): the detector reads through the coupler loss of the PD gear
    // whose Prf lies nearest the step's power (`gearPrf`, 1/32 dBm, the phone's mid-channel
    // PD steps in its order), with that gear's sub-band compensation.
    bool pdGears = false;
    std::int16_t gearCoupler[kTxBlockV9rCouplerLosses] = {};
    std::vector<std::int16_t> gearPrf;
    SubBand gearDetector[kTxBlockV9rPdGears];
};

int DefaultPaMode(int entry) {
    return entry * kMmrfPaModes / kMmrfPaEntries;
}

void TakePaLevels(const MmtstTxTpcV9Block& block, TxTables* tables) {
    std::memcpy(tables->paLevel, block.paLevel, sizeof tables->paLevel);
    for (std::size_t e = 0; e < kTxBlockPaLevels; ++e) {
        tables->table1Gain[e] = block.paLevel[e].paGain;
    }
}
void TakePaLevels(const MmtstTxTpcV9DymVccBlock& block, TxTables* tables) {
    for (std::size_t e = 0; e < kTxBlockPaLevels; ++e) {
        const TxPaLevelDymVcc& level = block.paLevel[e];
        tables->paLevel[e].paMode = level.paMode;
        tables->paLevel[e].prf = level.prf;
        tables->paLevel[e].paGain = level.paGain[0];
        tables->table1Gain[e] = level.paGain[1];
    }
}

// The Tx tables of a route's blocks (V9 or dynamic-VCC); the defaults without any.
template <typename Block>
TxTables TxTablesOfBlocks(const std::vector<Block>& blocks) {
    TxTables tables;
    if (blocks.empty()) {
        return tables;
    }
    tables.stored = true;
    TakePaLevels(blocks.front(), &tables);
    tables.paSectionUsed = blocks.front().paSectionUsed;
    std::memcpy(tables.couplerLoss, blocks.front().couplerLoss, sizeof tables.couplerLoss);
    std::memcpy(tables.frequencyKhz, blocks.front().frequencyKhz, sizeof tables.frequencyKhz);
    for (const Block& block : blocks) {
        for (std::size_t pos = 0; pos < kTxBlockFrequencies; ++pos) {
            if (block.frequencyKhz[pos] == 0) {
                continue;
            }
            for (std::size_t mode = 0; mode < kTxBlockPaModes; ++mode) {
                tables.paGain[mode].Add(block.frequencyKhz[pos], block.mode[mode].paGain[pos]);
                tables.detector[mode].Add(block.frequencyKhz[pos], block.mode[mode].detector[pos]);
            }
        }
    }
    return tables;
}

// The Prf of each mid-channel PD step the phone's dynamic profile names (query 23, flag bit 0),
// in its order: the PD gears of its PD-gear tables.
std::vector<std::int16_t> MidPdGearPrf(int handle, int rat) {
    const dynamic::DynamicProfile profile = dynamic::Profile(handle);
    std::vector<std::int16_t> prf;
    for (const auto& info : RowsOf<MMTST_MRX_CAL_INFO_T>(ProfileList(profile.lists[rat & 1], 23))) {
        for (const MMTST_MRX_CAL_ENTRY_T& entry : info.entries) {
            if ((entry.flags & 1u) != 0 && prf.size() < kTxBlockV9rCouplerLosses) {
                prf.push_back(static_cast<std::int16_t>(entry.value));
            }
        }
    }
    return prf;
}

// The Tx tables of a route's PD-gear blocks (V9r): PA levels and PA sub-bands as the V9
// blocks, a coupler loss and a sub-band row per PD gear.
TxTables TxTablesOfV9rBlocks(const std::vector<MmtstTxTpcV9rBlock>& blocks,
                             std::vector<std::int16_t> gearPrf) {
    TxTables tables;
    if (blocks.empty()) {
        return tables;
    }
    const MmtstTxTpcV9rBlock& first = blocks.front();
    tables.stored = true;
    tables.pdGears = true;
    tables.gearPrf = std::move(gearPrf);
    std::memcpy(tables.paLevel, first.paLevel, sizeof tables.paLevel);
    for (std::size_t e = 0; e < kTxBlockPaLevels; ++e) {
        tables.table1Gain[e] = first.paLevel[e].paGain;
    }
    tables.paSectionUsed = first.paSectionUsed;
    std::memcpy(tables.gearCoupler, first.couplerLoss, sizeof tables.gearCoupler);
    std::memcpy(tables.frequencyKhz, first.frequencyKhz, sizeof tables.frequencyKhz);
    for (const MmtstTxTpcV9rBlock& block : blocks) {
        for (std::size_t pos = 0; pos < kTxBlockFrequencies; ++pos) {
            if (block.frequencyKhz[pos] == 0) {
                continue;
            }
            for (std::size_t mode = 0; mode < kTxBlockPaModes; ++mode) {
                tables.paGain[mode].Add(block.frequencyKhz[pos], block.mode[mode].paGain[pos]);
            }
            for (std::size_t gear = 0; gear < kTxBlockV9rPdGears; ++gear) {
                tables.gearDetector[gear].Add(block.frequencyKhz[pos],
                                              block.gear[gear].detector[pos]);
            }
        }
    }
    return tables;
}

// The PD gear a step at `prf` reads through: the nearest gear Prf, the first of a tie; without
// a gear list the step's PA mode.
std::size_t PdGearOf(const TxTables& tables, std::int16_t prf, int mode) {
    if (tables.gearPrf.empty()) {
        return static_cast<std::size_t>(mode);
    }
    std::size_t gear = 0;
    for (std::size_t g = 1; g < tables.gearPrf.size(); ++g) {
        if (std::abs(tables.gearPrf[g] - prf) < std::abs(tables.gearPrf[gear] - prf)) {
            gear = g;
        }
    }
    return gear;
}

TxTables TxTablesOf(int handle, int rat, const MmrfTxRouteTruth& route,
                    std::uint32_t bandwidthKhz) {
    const auto bandwidth =
        std::find(route.bandwidthsKhz.begin(), route.bandwidthsKhz.end(), bandwidthKhz);
    if (bandwidth == route.bandwidthsKhz.end()) {
        return TxTables{};
    }
    const auto index = static_cast<std::uint8_t>(bandwidth - route.bandwidthsKhz.begin());
    const MmrfCalDataStore& store = MmrfCalDataStore::Instance();
    const std::optional<StoredCalUnit> base =
        store.TxBaseUnit(handle, rat, route.calIndex, index, bandwidthKhz);
    const std::optional<StoredCalUnit> dynamicVcc =
        store.TxUnit(handle, rat, kCalDataVersionDynamicVcc, route.calIndex, index);
    const std::optional<StoredCalUnit> pdGear =
        store.TxV9rUnit(handle, rat, route.calIndex, bandwidthKhz);
    const auto later = [](const std::optional<StoredCalUnit>& a,
                          const std::optional<StoredCalUnit>& b) {
        return a && (!b || a->sequence > b->sequence);
    };
    if (later(pdGear, base) && later(pdGear, dynamicVcc)) {
        return TxTablesOfV9rBlocks(BlocksOf<MmtstTxTpcV9rBlock>(pdGear), MidPdGearPrf(handle, rat));
    }
    if (later(dynamicVcc, base)) {
        return TxTablesOfBlocks(BlocksOf<MmtstTxTpcV9DymVccBlock>(dynamicVcc));
    }
    return TxTablesOfBlocks(BlocksOf<MmtstTxTpcV9Block>(base));
}

// Generation 6: the Tx blocks of its own per-command write (the V8 Tx/Rx setting, keyed by
// calibration index and aggregate bandwidth, 452 bytes laid out as the V9 base block) when the
// phone holds them, else the store's V9 base blocks.
static_assert(sizeof(MmrfTxTpcBlockV7) == sizeof(MmtstTxTpcV9Block),
              "the V8 Tx block is laid out as the V9 one");
TxTables V8TxTablesOf(int handle, int rat, const MmrfTxRouteTruth& route,
                      std::uint32_t bandwidthKhz) {
    const std::vector<MmrfTxTpcBlockV7> held =
        MmrfFhcV7State::Instance().HeldTxBlocks(handle, {rat, route.calIndex, bandwidthKhz});
    if (held.empty()) {
        return TxTablesOf(handle, rat, route, bandwidthKhz);
    }
    std::vector<MmtstTxTpcV9Block> blocks(held.size());
    std::memcpy(blocks.data(), held.data(), held.size() * sizeof(MmtstTxTpcV9Block));
    return TxTablesOfBlocks(blocks);
}

// What a TAS state's carkit record changes of a route's Tx tables: each PA level's gain and
// each PA mode's coupler loss (1/32 dB), and the sub-band compensations (1/16 dB) of the first
// block's frequencies. The PA modes and PRFs stay the route's.
struct TasTxRecord {
    std::uint16_t paGain[kTxBlockPaLevels] = {};
    std::int16_t couplerLoss[kTxBlockPaModes] = {};
    bool subBands = false;
    std::int8_t paSubband[kTxBlockPaModes][kTxBlockFrequencies] = {};
    std::int8_t couplerSubband[kTxBlockPaModes][kTxBlockFrequencies] = {};
};

// The record the request carries for a TAS element: the phone sweeps the state on it (its
// sub-band bytes do not matter, a fast-hopping step ignores sub-bands).
TasTxRecord TasTxRecordOf(const MmrfFhcV9TxTasBlock& block) {
    TasTxRecord record;
    std::memcpy(record.paGain, block.paGain, sizeof record.paGain);
    std::memcpy(record.couplerLoss, block.couplerLoss, sizeof record.couplerLoss);
    return record;
}

// The carkit record the phone holds (the per-command TAS write's 126 bytes).
std::optional<TasTxRecord> HeldTasTxRecord(int handle, int rat, std::uint16_t calIndex,
                                           std::uint8_t bandwidthIndex, std::uint8_t carkit) {
    const std::optional<std::vector<std::uint8_t>> bytes = MmrfCalDataStore::Instance().TasTxRecord(
        handle, rat, calIndex, bandwidthIndex, carkit, false);
    MmtstEnTxSrsLossCompensationCarkitParam held{};
    if (!bytes || bytes->size() > sizeof held) {
        return std::nullopt;
    }
    std::memcpy(&held, bytes->data(), bytes->size());
    TasTxRecord record;
    std::memcpy(record.paGain, held.paGain, sizeof record.paGain);
    std::memcpy(record.couplerLoss, held.couplerLoss, sizeof record.couplerLoss);
    record.subBands = true;
    std::memcpy(record.paSubband, held.paSubband, sizeof record.paSubband);
    std::memcpy(record.couplerSubband, held.couplerSubband, sizeof record.couplerSubband);
    return record;
}

// A route's tables in a TAS state: the base tables with the state's record in place. Without
// base tables the PA levels keep their default modes.
TxTables WithTasRecord(TxTables tables, const TasTxRecord& record) {
    if (!tables.stored) {
        tables.stored = true;
        tables.paSectionUsed = kTxBlockPaLevels;
        for (std::size_t e = 0; e < kTxBlockPaLevels; ++e) {
            tables.paLevel[e].paMode =
                static_cast<std::uint8_t>(DefaultPaMode(static_cast<int>(e)));
        }
    }
    for (std::size_t e = 0; e < kTxBlockPaLevels; ++e) {
        tables.paLevel[e].paGain = record.paGain[e];
        tables.table1Gain[e] = record.paGain[e];
    }
    std::memcpy(tables.couplerLoss, record.couplerLoss, sizeof tables.couplerLoss);
    tables.pdGears = false;  // the carkit record gives a coupler loss per PA mode
    for (std::size_t mode = 0; mode < kTxBlockPaModes; ++mode) {
        tables.paGain[mode] = SubBand{};
        tables.detector[mode] = SubBand{};
        for (std::size_t pos = 0; record.subBands && pos < kTxBlockFrequencies; ++pos) {
            if (tables.frequencyKhz[pos] != 0) {
                tables.paGain[mode].Add(tables.frequencyKhz[pos],
                                        2.0 * record.paSubband[mode][pos]);
                tables.detector[mode].Add(tables.frequencyKhz[pos],
                                          2.0 * record.couplerSubband[mode][pos]);
            }
        }
    }
    return tables;
}

// The tables as a fast-hopping step runs on them.
TxTables CalibrationMode(TxTables tables) {
    tables.subBands = false;
    return tables;
}

struct TxStepOutput {
    double outputDbm = 0.0;
    std::uint16_t detector = 0;
};

// The PA mode a step runs in: its stored entry's, else its entry's default.
int StepPaMode(const TxTables& tables, int entry) {
    const bool storedEntry = tables.stored && entry < tables.paSectionUsed;
    return std::min<int>(storedEntry ? tables.paLevel[entry].paMode : DefaultPaMode(entry),
                         kMmrfPaModes - 1);
}

// The PA control entry a multi-coupler step runs: the phone runs step s in PA mode s (the
// second coupler is calibrated per PA mode, and the PA level bytes of the request are the
// entries' 256QAM usage, no entry index), on the entry of that mode whose PRF lies nearest the
// step's power; without stored tables the first entry of the mode by default.
int MultiCplStepEntry(const TxTables& tables, std::size_t step, std::int16_t prf) {
    const int mode = std::min<int>(static_cast<int>(step), kMmrfPaModes - 1);
    const int used =
        tables.stored ? std::min<int>(tables.paSectionUsed, kMmrfPaEntries) : kMmrfPaEntries;
    int entry = -1;
    for (int e = 0; e < used; ++e) {
        if (StepPaMode(tables, e) != mode) {
            continue;
        }
        if (entry < 0 || (tables.stored && std::abs(tables.paLevel[e].prf - prf) <
                                               std::abs(tables.paLevel[entry].prf - prf))) {
            entry = e;
        }
    }
    return entry < 0 ? 0 : entry;
}

// A multi-coupler step's detector: the output read through the route's second (MRX) coupler,
// less the coupler loss and sub-band compensation of the block's second-coupler setting.
static_assert(sizeof(MmtstTxMultiCplBlock) == kFhcV8MultiCplSettingBytes,
              "the multi-coupler setting is the second coupler's block");
std::uint16_t MrxDetector(const MmrfTxRouteTruth& route, const MmrfFhcMultiCplTxBlock& block,
                          std::size_t j, int mode, double outputDbm) {
    MmtstTxMultiCplBlock setting;
    std::memcpy(&setting, block.multiCplSetting, sizeof setting);
    const double stored = (setting.couplerLoss[mode] + setting.mode[mode].detector[j]) / 32.0;
    const double detectorDb =
        outputDbm + mmrf_truth::MrxCouplerDb(route, mode, block.frequencyKhz[j]) - stored;
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32.0 * detectorDb)));
}

// `table`: the PA table the step runs on (1: APT2's second table, which adds
// apt2Table1GainDb); `biasGainDb`: what the PA gains more at the bias it runs at (the ET/DPD
// room's PA-bias candidate, quorsim/etdpd.h).
TxStepOutput TxStep(const MmrfTxRouteTruth& route, const TxTables& tables, int entry,
                    std::int16_t prf, std::uint32_t bandwidthKhz, std::uint32_t frequencyKhz,
                    double temperatureC, int table = 0, double biasGainDb = 0.0) {
    const bool storedEntry = tables.stored && entry < tables.paSectionUsed;
    const double tableGainDb = table == 1 ? route.apt2Table1GainDb : 0.0;
    const double tableGain =
        storedEntry ? (table == 1 ? tables.table1Gain[entry] : tables.paLevel[entry].paGain) / 32.0
                    : route.nominalPaGainDb;
    const int mode = StepPaMode(tables, entry);
    const bool subBands = tables.stored && tables.subBands;
    const double subBand = subBands ? tables.paGain[mode].At(frequencyKhz) / 32.0 : 0.0;
    TxStepOutput step;
    step.outputDbm = mmrf_truth::CompressedTxDbm(
        route, prf / 32.0 + mmrf_truth::TxGainDb(route, entry, bandwidthKhz, frequencyKhz) +
                   mmrf_truth::TxTemperatureDriftDb(route, temperatureC) - tableGain - subBand +
                   tableGainDb + biasGainDb);
    double coupler = 0.0;
    if (tables.pdGears) {
        const std::size_t gear =
            std::min<std::size_t>(PdGearOf(tables, prf, mode), kTxBlockV9rCouplerLosses - 1);
        const double subBand = subBands && gear < kTxBlockV9rPdGears
                                   ? tables.gearDetector[gear].At(frequencyKhz)
                                   : 0.0;
        coupler = (tables.gearCoupler[gear] + subBand) / 32.0;
    } else if (tables.stored) {
        coupler =
            (tables.couplerLoss[mode] + (subBands ? tables.detector[mode].At(frequencyKhz) : 0.0)) /
            32.0;
    }
    const double detectorDb =
        step.outputDbm + mmrf_truth::CouplerDb(route, mode, frequencyKhz) - coupler;
    step.detector =
        static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32.0 * detectorDb)));
    return step;
}

// Walks the instrument's steps in order, past the port switches.
class StepCursor {
  public:
    explicit StepCursor(const std::vector<FhcInstrumentStep>& steps) : m_steps(steps) {}
    // The next step that is not a port switch, and its index; nothing at the end.
    const FhcInstrumentStep* Next(std::size_t* index) {
        while (m_next < m_steps.size() && m_steps[m_next].type == kFhcStepSwitch) {
            ++m_next;
        }
        if (m_next == m_steps.size()) {
            return nullptr;
        }
        *index = m_next;
        return &m_steps[m_next++];
    }
    // The first step after the last taken that is not a port switch; nothing when none.
    std::optional<std::size_t> Leftover() {
        std::size_t index = 0;
        if (Next(&index) == nullptr) {
            return std::nullopt;
        }
        return index;
    }

  private:
    const std::vector<FhcInstrumentStep>& m_steps;
    std::size_t m_next = 0;
};

class PhoneRun {
  public:
    PhoneRun(Bench& bench, int handle, FhcRound* round)
        : m_bench(bench),
          m_handle(handle),
          m_round(*round),
          m_truth(bench.Rf().Truth(handle)),
          m_cursor(round->steps) {}
    // A first run's detector error is spent once the run read it.
    ~PhoneRun() {
        if (m_detectorErrorApplied) {
            MmrfFhcState::Instance().SetFirstRunDetectorError(m_handle, std::nullopt);
        }
    }
    PhoneRun(const PhoneRun&) = delete;
    PhoneRun& operator=(const PhoneRun&) = delete;

    void Fail(const std::string& reason) {
        if (m_round.aligned) {
            m_round.aligned = false;
            m_round.reason = reason;
        }
    }

    // A Tx element of any form (its steps, the report's arrays as long as the form's); an
    // element on `table` 1 runs on the second PA table.
    // A TAS element (`tas` given) runs on the carkit record its verify entry carries for its
    // block: the phone switches to the TAS state and loads that record for the sweep; an
    // element without one fails the round.
    template <typename Element, typename Report>
    void RunTx(unsigned int k, const Element& element, int table, bool dropped, Report* report,
               const std::optional<MmrfFhcV9TxTasBlock>* tas = nullptr) {
        report->bandwidthKhz = element.bandwidthKhz;
        const auto route = Route(k, element, m_truth.mmrf.tx, report);
        if (route == m_truth.mmrf.tx.end()) {
            return;
        }
        TxTables base = TxTablesOf(m_handle, m_round.rat, route->second, element.bandwidthKhz);
        if (tas != nullptr) {
            if (!*tas) {
                Fail(Format("element %u: no TAS Tx block of its verify entry", k));
            } else {
                base = WithTasRecord(base, TasTxRecordOf(**tas));
            }
        }
        const TxTables tables = CalibrationMode(base);
        constexpr std::size_t kCapacity = sizeof element.prf / sizeof element.prf[0];
        constexpr std::size_t kReported = sizeof report->detector / sizeof report->detector[0];
        const unsigned int steps = std::min<unsigned int>(element.paStepCount, kCapacity);
        for (unsigned int s = 0; s < steps; ++s) {
            std::size_t index = 0;
            const FhcInstrumentStep* step = m_cursor.Next(&index);
            if (step == nullptr || step->type != kFhcStepTx ||
                !SameCarrier(step->tx.frequencyKhz, element.frequencyKhz)) {
                Fail(
                    Format("element %u step %u: no Tx step on %u kHz", k, s, element.frequencyKhz));
                continue;
            }
            if (dropped) {
                continue;
            }
            const TxStepOutput output =
                TxStep(route->second, tables, std::min<int>(element.paLevel[s], kMmrfPaEntries - 1),
                       element.prf[s], element.bandwidthKhz, element.frequencyKhz,
                       PhoneTemperatureC(m_truth), table,
                       BiasGainOf(*route, element.frequencyKhz, element.prf[s]));
            m_round.outputDbm[index] = output.outputDbm;
            if (s < kReported) {
                report->detector[s] = output.detector;
                if (m_detectorError && m_detectorError->calIndex == route->second.calIndex) {
                    report->detector[s] = static_cast<std::int16_t>(
                        report->detector[s] + std::lround(32 * m_detectorError->errorDb));
                    m_detectorErrorApplied = true;
                }
                report->temperature[s] = kReportedDegree;
            }
        }
    }

    // An Rx element's steps: for each row of its answer the steps the phone runs in order,
    // each in a power mode on a gain step (LNA NV index).
    struct RxSteps {
        std::size_t modes = 0;
        std::size_t count[kFhcRxPowerModes] = {};
        int powerMode[kFhcRxPowerModes][kFhcRxBaseSteps] = {};
        int nvIndex[kFhcRxPowerModes][kFhcRxBaseSteps] = {};
    };

    // The base forms: nine gain steps in each power mode.
    static RxSteps BaseSteps() {
        RxSteps steps;
        steps.modes = kFhcRxPowerModes;
        for (std::size_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
            steps.count[mode] = kFhcRxGainSteps;
            for (std::size_t n = 0; n < kFhcRxGainSteps; ++n) {
                steps.powerMode[mode][n] = static_cast<int>(mode);
                steps.nvIndex[mode][n] = static_cast<int>(n);
            }
        }
        return steps;
    }

    // The SX-offset forms (LMHB, CB): per power mode the block's step count and gain sequence.
    RxSteps SxOffsetSteps(unsigned int k, const std::optional<MmrfFhcV9RxSxOffsetBlock>& block) {
        RxSteps steps;
        if (!block) {
            Fail(Format("element %u: no SX-offset block of its verify entry", k));
            return steps;
        }
        steps.modes = kFhcRxPowerModes;
        for (std::size_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
            steps.count[mode] = std::min<std::size_t>(block->stepCount[mode], kFhcRxSxOffsetSteps);
            for (std::size_t i = 0; i < steps.count[mode]; ++i) {
                steps.powerMode[mode][i] = static_cast<int>(mode);
                steps.nvIndex[mode][i] = block->calSequence[mode][i];
            }
        }
        return steps;
    }

    // The TAS form: the block's steps in one row. A step index is a position in the phone's
    // own TAS gain list for the route (the TAS gain set of the route's eLNA pair), and that
    // entry names the power mode and gain step the phone runs; a position past the list fails
    // the round.
    RxSteps TasSteps(unsigned int k, const MmrfFhcV9RxElement& element,
                     const std::optional<MmrfFhcV9RxTasBlock>& block) {
        RxSteps steps;
        if (!block || block->powerMode >= kFhcRxPowerModes) {
            Fail(Format("element %u: no TAS Rx block of its verify entry", k));
            return steps;
        }
        const auto route = m_truth.mmrf.rx.find({m_round.rat, element.verifyIndex});
        if (route == m_truth.mmrf.rx.end()) {
            return steps;  // the run fails the element for its route
        }
        const std::vector<TasGainStep> gains = TasGainList(route->second.calIndex);
        steps.modes = 1;
        steps.count[0] = std::min<std::size_t>(block->stepCount, kFhcRxTasSteps);
        for (std::size_t i = 0; i < steps.count[0]; ++i) {
            const std::size_t position = block->stepIndex[i];
            if (position >= gains.size() ||
                gains[position].powerMode >= static_cast<int>(kFhcRxPowerModes)) {
                Fail(
                    Format("element %u: TAS step index %zu beyond the %zu steps of the phone's "
                           "TAS gain list",
                           k, position, gains.size()));
                steps.nvIndex[0][i] = kMmrfGainSteps;  // not a step the phone runs
                continue;
            }
            steps.powerMode[0][i] = gains[position].powerMode;
            steps.nvIndex[0][i] = gains[position].step;
        }
        return steps;
    }

    // An Rx element of any form: each of its steps read on every path into the answer's row of
    // the step's power mode.
    template <typename Report>
    void RunRx(unsigned int k, const MmrfFhcV9RxElement& element, const RxSteps& steps,
               bool dropped, Report* report) {
        const auto route = Route(k, element, m_truth.mmrf.rx, report);
        if (route == m_truth.mmrf.rx.end()) {
            return;
        }
        constexpr std::size_t kModes = sizeof report->rssi[0] / sizeof report->rssi[0][0];
        constexpr std::size_t kSteps = sizeof report->rssi[0][0] / sizeof report->rssi[0][0][0];
        for (std::size_t m = 0; m < std::min(steps.modes, kModes); ++m) {
            for (std::size_t n = 0; n < std::min(steps.count[m], kSteps); ++n) {
                std::size_t index = 0;
                const FhcInstrumentStep* step = m_cursor.Next(&index);
                const int nvIndex = steps.nvIndex[m][n];
                if (step == nullptr || step->type != kFhcStepRx ||
                    !SameCarrier(step->rx.frequencyKhz, element.frequencyKhz) ||
                    nvIndex >= kMmrfGainSteps) {
                    Fail(Format("element %u step %zu: no Rx step on %u kHz", k, m * kSteps + n,
                                element.frequencyKhz));
                    continue;
                }
                if (dropped) {
                    continue;
                }
                for (std::size_t path = 0; path < kFhcRxPaths; ++path) {
                    report->rssi[path][m][n] =
                        Rssi(route->second, *step, index, static_cast<int>(path),
                             steps.powerMode[m][n], nvIndex, element.frequencyKhz);
                }
            }
        }
    }

    // Generation 6: one Tx block's steps at position j, on the route of its band and
    // calibration index; the PA level of a step names the PA control entry it runs.
    // A multi-coupler block's steps run on the same route, one per PA mode, read through the
    // route's second coupler. A dropped position takes its instrument steps and
    // neither transmits nor reports.
    template <typename Block>
    void RunV8Tx(std::size_t b, const Block& block, std::size_t j, bool dropped,
                 MmrfFhcV8TxRoute* report) {
        report->band = block.band;
        report->frequencyKhz = block.frequencyKhz[j];
        const auto route = RouteOf(m_truth.mmrf.tx, block.band, block.calIndex, "Tx", b);
        if (route == m_truth.mmrf.tx.end()) {
            return;
        }
        std::uint32_t bandwidthKhz = 0;
        if constexpr (std::is_same_v<Block, MmrfFhcMultiCplTxBlock>) {
            bandwidthKhz = block.bandwidthKhz;
        } else {
            bandwidthKhz = block.aggregatedBandwidthKhz;
        }
        const TxTables tables =
            CalibrationMode(V8TxTablesOf(m_handle, m_round.rat, route->second, bandwidthKhz));
        const unsigned int steps = std::min<unsigned int>(block.powerStepCount[j], kFhcV8PaSteps);
        for (unsigned int s = 0; s < steps; ++s) {
            std::size_t index = 0;
            const FhcInstrumentStep* step = m_cursor.Next(&index);
            if (step == nullptr || step->type != kFhcStepTx ||
                !SameCarrier(step->tx.frequencyKhz, block.frequencyKhz[j])) {
                Fail(Format("Tx block %zu position %zu step %u: no Tx step on %u kHz", b, j, s,
                            block.frequencyKhz[j]));
                continue;
            }
            if (dropped) {
                continue;
            }
            int entry = std::min<int>(block.paLevel[j][s], kMmrfPaEntries - 1);
            if constexpr (std::is_same_v<Block, MmrfFhcMultiCplTxBlock>) {
                entry = MultiCplStepEntry(tables, s, block.prf[j][s]);
            }
            TxStepOutput output =
                TxStep(route->second, tables, entry, block.prf[j][s], bandwidthKhz,
                       block.frequencyKhz[j], PhoneTemperatureC(m_truth), 0,
                       BiasGainOf(*route, block.frequencyKhz[j], block.prf[j][s]));
            if constexpr (std::is_same_v<Block, MmrfFhcMultiCplTxBlock>) {
                output.detector = MrxDetector(route->second, block, j, StepPaMode(tables, entry),
                                              output.outputDbm);
            }
            m_round.outputDbm[index] = output.outputDbm;
            report->detector[s] = output.detector;
            if (m_detectorError && m_detectorError->calIndex == route->second.calIndex) {
                report->detector[s] = static_cast<std::int16_t>(
                    report->detector[s] + std::lround(32 * m_detectorError->errorDb));
                m_detectorErrorApplied = true;
            }
            report->temperature[s] = kReportedDegree;
        }
    }

    // One Rx SC block's steps at position j: HPM then LPM, each gain step the LNA state its
    // calibration sequence names. A dropped position takes its steps and measures nothing.
    void RunV8Rx(std::size_t b, const MmrfFhcV8RxScBlock& block, std::size_t j, bool dropped,
                 MmrfFhcV8RxScRoute* report) {
        report->band = block.band;
        report->frequencyKhz = block.frequencyKhz[j];
        const auto route = RouteOf(m_truth.mmrf.rx, block.band, block.calIndex, "Rx SC", b);
        if (route == m_truth.mmrf.rx.end()) {
            return;
        }
        for (std::size_t mode = 0; mode < kFhcV8PowerModes; ++mode) {
            const std::size_t steps = std::min<std::size_t>(block.stepCount[mode], kFhcV8ScSteps);
            for (std::size_t i = 0; i < steps; ++i) {
                std::size_t index = 0;
                const std::uint16_t nvIndex = block.calSequence[mode][i];
                const FhcInstrumentStep* step =
                    NextV8RxStep("Rx SC", b, j, mode * kFhcV8ScSteps + i, block.frequencyKhz[j],
                                 nvIndex < kMmrfGainSteps, &index);
                if (step == nullptr || dropped) {
                    continue;
                }
                for (std::size_t path = 0; path < kFhcRxPaths; ++path) {
                    report->rssi[path][mode][i] =
                        Rssi(route->second, *step, index, static_cast<int>(path),
                             static_cast<int>(mode), nvIndex, block.frequencyKhz[j]);
                }
            }
        }
    }

    // One Rx GBG block's steps at position j: HPM then LPM, each step one instrument step
    // that both carriers hear at once; its calibration sequence names the entry of the phone's
    // GBG gain table (eLNA and each carrier path's iLNA) it runs. Each antenna path reads both
    // carrier paths. A dropped position takes its steps and measures nothing.
    void RunV8Gbg(std::size_t b, const MmrfFhcV8RxGbgBlock& block, std::size_t j, bool dropped,
                  MmrfFhcV8RxGbgRoute* report) {
        report->band = block.band;
        report->frequencyKhz = block.frequencyKhz[j];
        const auto route = RouteOf(m_truth.mmrf.rx, block.band, block.calIndex, "Rx GBG", b);
        if (route == m_truth.mmrf.rx.end()) {
            return;
        }
        const std::vector<MmrfGbgStepTruth>* gains = m_truth.mmrf.gbgSteps[m_round.rat & 1];
        for (std::size_t mode = 0; mode < kFhcV8PowerModes; ++mode) {
            const std::size_t steps = std::min<std::size_t>(block.stepCount[mode], kFhcV8GbgSteps);
            for (std::size_t i = 0; i < steps; ++i) {
                std::size_t index = 0;
                const std::size_t entry = block.calSequence[mode][i];
                const FhcInstrumentStep* step =
                    NextV8RxStep("Rx GBG", b, j, mode * kFhcV8GbgSteps + i, block.frequencyKhz[j],
                                 entry < gains[mode].size(), &index);
                if (step == nullptr || dropped) {
                    continue;
                }
                const MmrfGbgStepTruth& gain = gains[mode][entry];
                for (std::size_t path = 0; path < kFhcRxPaths; ++path) {
                    const std::optional<double> antennaDbm = AntennaDbm(
                        route->second, *step, index, static_cast<int>(path), block.frequencyKhz[j]);
                    for (int carrier = 0; carrier < 2; ++carrier) {
                        report->rssi[path][mode][carrier][i] = MmrfRxReportOfLoss(
                            route->second, antennaDbm, static_cast<int>(path),
                            mmrf_truth::RxGbgLossDb(route->second, static_cast<int>(path),
                                                    static_cast<int>(mode), gain, carrier,
                                                    block.frequencyKhz[j]),
                            block.frequencyKhz[j], PhoneTemperatureC(m_truth),
                            [this] {
                                return m_bench.Rf().Noise(m_handle, NoiseQuantity::kRxLevel);
                            },
                            0);
                    }
                }
            }
        }
    }

    void CheckLeftover() {
        if (const std::optional<std::size_t> index = m_cursor.Leftover()) {
            Fail(Format("instrument step %zu was not run by the phone", *index));
        }
    }

  private:
    struct TasGainStep {
        int powerMode = 0;
        int step = 0;
    };
    // The phone's TAS gain list of a calibration index, as its dynamic profile describes it:
    // the TAS gain set (query 24) whose eLNA pair is the index's (query 16); its power mode
    // and steps. Empty when the phone describes none.
    std::vector<TasGainStep> TasGainList(std::uint16_t calIndex) const {
        const dynamic::DynamicProfile profile = dynamic::Profile(m_handle);
        const auto& lists = profile.lists[m_round.rat & 1];
        std::optional<MMTST_RX_ELNA_INFO_V9_T> pair;
        for (const auto& row : RowsOf<MMTST_RX_ELNA_INFO_V9_T>(ProfileList(lists, 16))) {
            if (row.cid == calIndex) {
                pair = row;
            }
        }
        std::vector<TasGainStep> steps;
        if (!pair) {
            return steps;
        }
        for (const auto& set : RowsOf<MMTST_RX_TAS_CAL_GAIN_INFO_V9_T>(ProfileList(lists, 24))) {
            if (set.head[0] != pair->first || set.head[1] != pair->second) {
                continue;
            }
            const std::size_t count =
                std::min<std::size_t>(set.count, sizeof set.values / sizeof set.values[0]);
            for (std::size_t i = 0; i < count; ++i) {
                steps.push_back({set.head[2], set.values[i]});
            }
        }
        return steps;
    }

    // The route of a generation-6 block: the one of its band and calibration index.
    template <typename Routes>
    typename Routes::const_iterator RouteOf(const Routes& routes, std::uint16_t band,
                                            std::uint16_t calIndex, const char* kind,
                                            std::size_t b) {
        for (auto it = routes.begin(); it != routes.end(); ++it) {
            if (it->first.first == m_round.rat && it->second.band == band &&
                it->second.calIndex == calIndex) {
                return it;
            }
        }
        Fail(Format("%s block %zu: no route of band %u, calibration index %u", kind, b, band,
                    calIndex));
        return routes.end();
    }

    // Echoes the element into its answer and finds its route; a route the phone lacks fails
    // the round.
    template <typename Element, typename Routes, typename Report>
    typename Routes::const_iterator Route(unsigned int k, const Element& element,
                                          const Routes& routes, Report* report) {
        report->trxType = element.trxType;
        report->tasState = element.tasState;
        report->block = element.block;
        report->verifyIndex = element.verifyIndex;
        report->frequencyKhz = element.frequencyKhz;
        const auto route = routes.find({m_round.rat, element.verifyIndex});
        if (route == routes.end()) {
            Fail(Format("element %u: no route of verify index %u", k, element.verifyIndex));
        }
        return route;
    }

    // The instrument step of a generation-6 Rx block's step `number` at position j (`known`:
    // the phone has the gain step it names); nothing, and the round failed, unless it is an Rx
    // step on the position's carrier.
    const FhcInstrumentStep* NextV8RxStep(const char* kind, std::size_t b, std::size_t j,
                                          std::size_t number, std::uint32_t frequencyKhz,
                                          bool known, std::size_t* index) {
        const FhcInstrumentStep* step = m_cursor.Next(index);
        if (step == nullptr || step->type != kFhcStepRx ||
            !SameCarrier(step->rx.frequencyKhz, frequencyKhz) || !known) {
            Fail(Format("%s block %zu position %zu step %zu: no Rx step on %u kHz", kind, b, j,
                        number, frequencyKhz));
            return nullptr;
        }
        return step;
    }

    // The level an Rx step brings to an antenna path through the link; nothing for a path that
    // does not hear it.
    std::optional<double> AntennaDbm(const MmrfRxRouteTruth& route, const FhcInstrumentStep& step,
                                     std::size_t index, int path, std::uint32_t frequencyKhz) {
        const bool pathWorks = path == 0 || (route.diversity && !m_truth.faults.noDiversityPath);
        const bool hears = static_cast<std::size_t>(path) < step.rx.portCount && pathWorks;
        if (m_round.bandForm) {
            // The band form's player worked out what reaches each antenna.
            if (pathWorks && index < m_round.antennaDbm.size()) {
                return m_round.antennaDbm[index][static_cast<std::size_t>(path)];
            }
            return std::nullopt;
        }
        if (!hears) {
            return std::nullopt;
        }
        return step.rx.powerDbm + LinkGainAtPortDb(m_bench, m_handle, SimRatOf(m_round.rat),
                                                   step.rx.port[path], path == 0 ? 1 : 2,
                                                   In100kHz(frequencyKhz));
    }

    // A fast-hopping reading is raw: the phone applies none of the Rx tables it holds, so the
    // tester's loss (DL level less the reading) is the route's own whatever was written before.
    std::int16_t Rssi(const MmrfRxRouteTruth& route, const FhcInstrumentStep& step,
                      std::size_t index, int path, int mode, int nvIndex,
                      std::uint32_t frequencyKhz) {
        const std::optional<double> antennaDbm = AntennaDbm(route, step, index, path, frequencyKhz);
        return MmrfRxReport(
            route, antennaDbm, path, mode, nvIndex, frequencyKhz, PhoneTemperatureC(m_truth),
            [this] { return m_bench.Rf().Noise(m_handle, NoiseQuantity::kRxLevel); }, 0);
    }

    // What the route's PA gains more at its bias for a step at f kHz and Prf (1/32 dBm).
    template <typename Entry>
    double BiasGainOf(const Entry& route, std::uint32_t frequencyKhz, std::int16_t prf) const {
        return etdpd::BiasGainDb(m_handle,
                                 m_round.rat == 1 ? etdpd::EtRat::kNr : etdpd::EtRat::kLte,
                                 route.first.second, route.second.band, frequencyKhz, prf / 32.0);
    }

    Bench& m_bench;
    int m_handle;
    FhcRound& m_round;
    PhoneTruth m_truth;
    StepCursor m_cursor;
    std::optional<MmrfFhcState::DetectorError> m_detectorError =
        MmrfFhcState::Instance().FirstRunDetectorError(m_handle);
    bool m_detectorErrorApplied = false;
};

// A round of the steps the phone runs its elements on, before it ran any.
FhcRound FreshRun(FhcRound round) {
    round.outputDbm.assign(round.steps.size(), std::nullopt);
    round.phoneRan = true;
    round.aligned = true;
    round.reason.clear();
    return round;
}

// The DUT's round as the phone starts to run it: no output yet, its verdict open, and whether
// the instrument holds an instruction for the phone's RAT.
FhcRound StartedRound(int handle, int rat, bool* configured) {
    FhcRound round = MmrfFhcState::Instance().Round(handle);
    *configured = round.configured && round.rat == rat;
    return FreshRun(std::move(round));
}

// The verdict of a generation-6 run in its confirm, and the round kept for the fetch.
template <typename Confirm>
void FinishedRound(int handle, FhcRound round, Confirm* confirm) {
    confirm->status = round.aligned ? 1 : 0;
    const std::string text = round.aligned ? std::string("OK") : round.reason;
    std::memcpy(confirm->text, text.data(), std::min(text.size(), sizeof confirm->text - 1));
    MmrfFhcState::Instance().SetRound(handle, std::move(round));
}

void SetText(char (&text)[128], const std::string& value) {
    std::memset(text, 0, sizeof text);
    std::memcpy(text, value.data(), std::min(value.size(), sizeof text - 1));
}

}  // namespace

MmrfFhcState& MmrfFhcState::Instance() {
    static MmrfFhcState* state = new MmrfFhcState;
    return *state;
}

void MmrfFhcState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int h = 0; h < kHandleCount; ++h) {
        m_rounds[h] = FhcRound{};
        m_limits[h] = mmrf_fhc::StepLimits{};
        m_droppedTxStep[h].reset();
        m_firstRunDetectorError[h].reset();
        m_armed[h] = Armed{};
    }
    m_broadcast = FhcRound{};
    m_broadcastStarts = 0;
}

FhcRound MmrfFhcState::Round(int handle) const {
    if (!Valid(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rounds[handle];
}

void MmrfFhcState::SetRound(int handle, FhcRound round) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rounds[handle] = std::move(round);
}

mmrf_fhc::StepLimits MmrfFhcState::Limits(int handle) const {
    if (!Valid(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_limits[handle];
}

void MmrfFhcState::SetLimits(int handle, const mmrf_fhc::StepLimits& limits) {
    if (!Valid(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limits[handle] = limits;
}

std::optional<unsigned int> MmrfFhcState::DroppedTxStep(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_droppedTxStep[handle] : std::nullopt;
}

void MmrfFhcState::SetDroppedTxStep(int handle, std::optional<unsigned int> step) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_droppedTxStep[handle] = step;
    }
}

std::optional<MmrfFhcState::DetectorError> MmrfFhcState::FirstRunDetectorError(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_firstRunDetectorError[handle] : std::nullopt;
}

void MmrfFhcState::SetFirstRunDetectorError(int handle, std::optional<DetectorError> error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_firstRunDetectorError[handle] = error;
    }
}

void MmrfFhcState::SetBroadcast(int rat, std::vector<FhcInstrumentStep> steps) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_broadcast = FhcRound{};
    m_broadcast.configured = true;
    m_broadcast.rat = rat;
    m_broadcast.steps = std::move(steps);
}

bool MmrfFhcState::StartBroadcast() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_broadcast.configured) {
        return false;
    }
    ++m_broadcastStarts;
    return true;
}

FhcRound MmrfFhcState::Broadcast(unsigned int* starts) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    *starts = m_broadcastStarts;
    return m_broadcast;
}

MmrfFhcState::Armed MmrfFhcState::ArmedOf(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Valid(handle) ? m_armed[handle] : Armed{};
}

void MmrfFhcState::Arm(int handle, Armed armed) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Valid(handle)) {
        m_armed[handle] = std::move(armed);
    }
}

std::optional<FhcStepCounts> CountFhcSteps(const FhcInstruction& instruction) {
    if (instruction.stepCount < 0 || (instruction.stepCount > 0 && instruction.steps == nullptr) ||
        instruction.ratIndex > 1) {
        return std::nullopt;
    }
    FhcStepCounts counts;
    for (std::int32_t i = 0; i < instruction.stepCount; ++i) {
        const FhcInstrumentStep& step = instruction.steps[i];
        if (step.type == kFhcStepTx) {
            ++counts.tx;
        } else if (step.type == kFhcStepRx && step.rx.portCount <= kFhcStepPorts) {
            ++counts.rx;
        } else if (step.type != kFhcStepSwitch) {
            return std::nullopt;
        }
    }
    return counts;
}

namespace {

// The phone runs the `count` elements from `at` of its data on the round's steps and answers
// them into `out`.
QUOR_RESULT RunV9Elements(Bench& bench, int handle, FhcRound* round, const RequestBlocks& blocks,
                          std::size_t dataSize, std::uint32_t count,
                          MmrfFhcV9ConfirmHeader* confirm, std::uint8_t* out, std::size_t outSize) {
    const std::uint8_t* data = blocks.data;
    std::size_t at = blocks.verifyAndBlockBytes;
    PhoneRun run(bench, handle, round);
    if (!round->configured) {
        run.Fail("no instrument instruction for the RAT");
    }
    const std::optional<unsigned int> dropped = bench.Rf().Truth(handle).mmrf.faults.droppedElement;
    std::size_t written = 0;
    std::uint32_t answered = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t type = std::numeric_limits<std::uint32_t>::max();
        if (dataSize - at >= sizeof type) {
            std::memcpy(&type, data + at, sizeof type);
        }
        const std::size_t bytes = RequestElementBytes(type);
        if (bytes == 0 || dataSize - at < bytes) {
            return kQuorInvalidArgument;
        }
        const std::size_t answer = sizeof(std::uint32_t) + AnswerPayloadBytes(type);
        const bool drop = dropped == k;
        if (!drop && outSize - written < answer) {
            return kQuorBufferTooSmall;
        }
        std::uint8_t* slot = out + written;
        // Runs the element into its answer, kept unless the phone drops it.
        const auto answerWith = [&](auto report, const auto& runElement) {
            static_assert(std::is_trivially_copyable_v<decltype(report)>);
            runElement(&report);
            if (!drop) {
                std::memcpy(slot, &report, sizeof report);
            }
        };
        const std::uint8_t* element = data + at;
        switch (type) {
            case kFhcTxBase:
                answerWith(MmrfFhcV9TxReport{}, [&](MmrfFhcV9TxReport* report) {
                    run.RunTx(k, RecordAt<MmrfFhcV9TxElement>(element), 0, drop, report);
                });
                break;
            case kFhcTxTas:
                answerWith(MmrfFhcV9TxReport{}, [&](MmrfFhcV9TxReport* report) {
                    const auto tx = RecordAt<MmrfFhcV9TxElement>(element);
                    const std::optional<MmrfFhcV9TxTasBlock> tas =
                        BlockOf<MmrfFhcV9TxTasBlock>(blocks, tx, tx.block);
                    run.RunTx(k, tx, 0, drop, report, &tas);
                });
                break;
            case kFhcTxApt2Base:
            case kFhcTxApt2Tas:
                answerWith(TxApt2Report{}, [&](TxApt2Report* report) {
                    const auto apt2 = RecordAt<MmrfFhcV9TxApt2Element>(element);
                    run.RunTx(k, apt2.base, apt2.table, drop, &report->base);
                });
                break;
            case kFhcTxPdExt1Base:
            case kFhcTxPdExt1Tas:
            case kFhcTxWexa1Base:
                answerWith(TxPdExtReport{}, [&](TxPdExtReport* report) {
                    run.RunTx(k, RecordAt<MmrfFhcV9TxPdExtElement>(element), 0, drop, report);
                });
                break;
            case kFhcRxBase:
            case kFhcRxWexa1Base:
                answerWith(MmrfFhcV9RxReport{}, [&](MmrfFhcV9RxReport* report) {
                    run.RunRx(k, RecordAt<MmrfFhcV9RxElement>(element), PhoneRun::BaseSteps(), drop,
                              report);
                });
                break;
            case kFhcRxLmhb:
            case kFhcRxCb:
                answerWith(RxSxOffsetReport{}, [&](RxSxOffsetReport* report) {
                    const auto rx = RecordAt<MmrfFhcV9RxElement>(element);
                    run.RunRx(k, rx,
                              run.SxOffsetSteps(k, BlockOf<MmrfFhcV9RxSxOffsetBlock>(blocks, rx)),
                              drop, report);
                });
                break;
            case kFhcRxTas:
                answerWith(RxTasReport{}, [&](RxTasReport* report) {
                    const auto rx = RecordAt<MmrfFhcV9RxElement>(element);
                    run.RunRx(k, rx, run.TasSteps(k, rx, BlockOf<MmrfFhcV9RxTasBlock>(blocks, rx)),
                              drop, report);
                });
                break;
            default:
                run.Fail(Format("element %u: type %u is not run by this phone", k, type));
                if (!drop) {
                    std::memset(slot, 0, answer);
                    std::memcpy(slot, &type, sizeof type);
                }
        }
        if (drop) {
            run.Fail(Format("element %u dropped", k));
        } else {
            written += answer;
            ++answered;
        }
        at += bytes;
    }
    run.CheckLeftover();
    confirm->status = round->aligned ? 1 : 0;
    SetText(confirm->text, round->aligned ? std::string("OK") : round->reason);
    if (bench.Rf().Truth(handle).mmrf.faults.v9ConfirmCountsOneShort && answered > 0) {
        --answered;
    }
    confirm->elementCount = answered;
    return kQuorOk;
}

// The broadcast past its trigger pattern: the leading Rx steps with a time offset, then the
// step that holds the signal until the first element.
FhcRound PastTrigger(FhcRound round) {
    std::size_t first = 0;
    while (first < round.steps.size() && round.steps[first].type == kFhcStepRx &&
           round.steps[first].rx.timeOffset != 0.0f) {
        ++first;
    }
    if (first > 0 && first < round.steps.size()) {
        ++first;
    }
    round.steps.erase(round.steps.begin(),
                      round.steps.begin() + static_cast<std::ptrdiff_t>(first));
    return round;
}

}  // namespace

QUOR_RESULT RunFhcV9Request(Bench& bench, int handle, const MmrfFhcV9RequestHeader& header,
                            const std::uint8_t* data, std::size_t dataSize,
                            MmrfFhcV9ConfirmHeader* confirm, std::uint8_t* out,
                            std::size_t outSize) {
    std::memset(confirm, 0, sizeof *confirm);
    if (data == nullptr || out == nullptr || dataSize > kMmrfPeerBufferBytes || header.rat > 1 ||
        header.verifyBytes != header.verifyCount * sizeof(MmrfFhcV9VerifyEntry) ||
        header.verifyAndBlockBytes < header.verifyBytes || header.verifyAndBlockBytes > dataSize) {
        return kQuorInvalidArgument;
    }
    FhcRound round = FreshRun(MmrfFhcState::Instance().Round(handle));
    const bool configured = round.configured;
    round.configured = configured && round.rat == static_cast<int>(header.rat);
    const QUOR_RESULT result =
        RunV9Elements(bench, handle, &round, {data, header.verifyCount, header.verifyAndBlockBytes},
                      dataSize, header.elementCount, confirm, out, outSize);
    if (result == kQuorOk) {
        round.configured = configured;
        MmrfFhcState::Instance().SetRound(handle, std::move(round));
    }
    return result;
}

QUOR_RESULT ArmRxTrigger(Bench& bench, int handle, const MmrfFhcRxTriggerRequest& parameter,
                         const std::uint8_t* data, std::size_t dataSize,
                         MmrfFhcRxTriggerConfirm* confirm) {
    std::memset(confirm, 0, sizeof *confirm);
    if (data == nullptr || dataSize > kMmrfPeerBufferBytes || parameter.rat > 1 ||
        parameter.verifyBytes != parameter.verifyCount * sizeof(MmrfFhcV9VerifyEntry) ||
        parameter.verifyAndBlockBytes < parameter.verifyBytes ||
        parameter.verifyAndBlockBytes > dataSize ||
        dataSize - parameter.verifyAndBlockBytes !=
            std::size_t{parameter.elementCount} * sizeof(MmrfFhcV9RxElement)) {
        return kQuorInvalidArgument;
    }
    if (bench.Rf().Truth(handle).mmrf.faults.refusesRxTrigger) {
        SetText(confirm->text, "Rx trigger refused");
        return kQuorOk;
    }
    MmrfFhcState::Armed armed;
    armed.armed = true;
    MmrfFhcState::Instance().Broadcast(&armed.startsWhenArmed);
    armed.parameter = parameter;
    armed.data.assign(data, data + dataSize);
    MmrfFhcState::Instance().Arm(handle, std::move(armed));
    confirm->status = 1;
    SetText(confirm->text, "OK");
    return kQuorOk;
}

QUOR_RESULT RunRxTriggerReport(Bench& bench, int handle, MmrfFhcV9ConfirmHeader* confirm,
                               std::uint8_t* out, std::size_t outSize) {
    std::memset(confirm, 0, sizeof *confirm);
    if (out == nullptr) {
        return kQuorInvalidArgument;
    }
    MmrfFhcState::Armed armed = MmrfFhcState::Instance().ArmedOf(handle);
    unsigned int starts = 0;
    FhcRound round = MmrfFhcState::Instance().Broadcast(&starts);
    if (!armed.armed) {
        SetText(confirm->text, "not armed for an Rx-trigger round");
        return kQuorOk;
    }
    round.configured = round.configured && starts > armed.startsWhenArmed &&
                       round.rat == static_cast<int>(armed.parameter.rat);
    round = FreshRun(PastTrigger(std::move(round)));
    const QUOR_RESULT result = RunV9Elements(
        bench, handle, &round,
        {armed.data.data(), armed.parameter.verifyCount, armed.parameter.verifyAndBlockBytes},
        armed.data.size(), armed.parameter.elementCount, confirm, out, outSize);
    armed.armed = false;
    MmrfFhcState::Instance().Arm(handle, std::move(armed));
    return result;
}

QUOR_RESULT RunFhcV8Request(Bench& bench, int handle, const MmrfFhcV8StartRequest& request,
                            MmrfFhcV8StartConfirm* confirm) {
    std::memset(confirm, 0, sizeof *confirm);
    const int rat = static_cast<int>(request.rat & 1u);
    const MmrfFhcV8Entry* entries[] = {&request.tx, &request.rxSc, &request.rxGbg};
    MmrfFhcV8ConfirmEntry* answers[] = {&confirm->tx, &confirm->rxSc, &confirm->rxGbg};
    const std::size_t capacities[] = {kFhcV8TxBlocks, kFhcV8RxScBlocks, kFhcV8RxGbgBlocks};
    std::size_t blocks[3] = {};
    for (std::size_t kind = 0; kind < 3; ++kind) {
        if (request.rat > 3 || entries[kind]->unitCount > kFhcV8UnitSlots) {
            return kQuorInvalidArgument;
        }
        answers[kind]->unitCount = entries[kind]->unitCount;
        for (std::size_t u = 0; u < entries[kind]->unitCount; ++u) {
            answers[kind]->blockCount[u] = entries[kind]->blockCount[u];
            blocks[kind] += entries[kind]->blockCount[u];
        }
        if (blocks[kind] > capacities[kind]) {
            return kQuorInvalidArgument;
        }
    }
    // Reports follow the blocks: block b's first frequency is the sum of the counts before.
    std::vector<std::size_t> txFirst;
    std::vector<std::size_t> scFirst;
    std::vector<std::size_t> gbgFirst;
    std::size_t txReports = 0;
    std::size_t scReports = 0;
    std::size_t gbgReports = 0;
    for (std::size_t b = 0; b < blocks[0]; ++b) {
        txFirst.push_back(txReports);
        confirm->tx.frequencyCount[b] =
            static_cast<std::uint8_t>(request.txBlock[b].frequencyCount);
        txReports +=
            std::min<std::size_t>(request.txBlock[b].frequencyCount, kFhcV8BlockFrequencies);
    }
    for (std::size_t b = 0; b < blocks[1]; ++b) {
        scFirst.push_back(scReports);
        confirm->rxSc.frequencyCount[b] =
            static_cast<std::uint8_t>(request.rxScBlock[b].frequencyCount);
        scReports +=
            std::min<std::size_t>(request.rxScBlock[b].frequencyCount, kFhcV8BlockFrequencies);
    }
    for (std::size_t b = 0; b < blocks[2]; ++b) {
        gbgFirst.push_back(gbgReports);
        confirm->rxGbg.frequencyCount[b] =
            static_cast<std::uint8_t>(request.rxGbgBlock[b].frequencyCount);
        gbgReports +=
            std::min<std::size_t>(request.rxGbgBlock[b].frequencyCount, kFhcV8BlockFrequencies);
    }
    if (txReports > kFhcV8ReportedFrequencies || scReports > kFhcV8ReportedFrequencies ||
        gbgReports > kFhcV8ReportedGbgFrequencies) {
        return kQuorBufferTooSmall;
    }
    bool configured = false;
    FhcRound round = StartedRound(handle, rat, &configured);
    PhoneRun run(bench, handle, &round);
    if (!configured) {
        run.Fail("no instrument instruction for the RAT");
    }
    // Slot by slot, as the instrument plays them: every Tx block's position, then every Rx
    // SC block's, then every Rx GBG block's. The phone's dropped element is the position of
    // that number in this order.
    const std::optional<unsigned int> dropped = bench.Rf().Truth(handle).mmrf.faults.droppedElement;
    unsigned int position = 0;
    const auto drops = [&](std::size_t b, std::size_t j, const char* kind) {
        const bool drop = dropped == position++;
        if (drop) {
            run.Fail(Format("%s block %zu position %zu dropped", kind, b, j));
        }
        return drop;
    };
    for (std::size_t j = 0; j < kFhcV8BlockFrequencies; ++j) {
        for (std::size_t b = 0; b < blocks[0]; ++b) {
            if (j < request.txBlock[b].frequencyCount) {
                const bool drop = drops(b, j, "Tx");
                run.RunV8Tx(b, request.txBlock[b], j, drop, &confirm->txRoute[txFirst[b] + j]);
            }
        }
        for (std::size_t b = 0; b < blocks[1]; ++b) {
            if (j < request.rxScBlock[b].frequencyCount) {
                const bool drop = drops(b, j, "Rx SC");
                run.RunV8Rx(b, request.rxScBlock[b], j, drop, &confirm->rxScRoute[scFirst[b] + j]);
            }
        }
        for (std::size_t b = 0; b < blocks[2]; ++b) {
            if (j < request.rxGbgBlock[b].frequencyCount) {
                const bool drop = drops(b, j, "Rx GBG");
                run.RunV8Gbg(b, request.rxGbgBlock[b], j, drop,
                             &confirm->rxGbgRoute[gbgFirst[b] + j]);
            }
        }
    }
    run.CheckLeftover();
    const std::optional<unsigned int> miscounted =
        bench.Rf().Truth(handle).mmrf.faults.miscountedRxScBlock;
    if (miscounted && *miscounted < blocks[1]) {
        ++confirm->rxSc.frequencyCount[*miscounted];
    }
    FinishedRound(handle, std::move(round), confirm);
    return kQuorOk;
}

QUOR_RESULT RunFhcMultiCplRequest(Bench& bench, int handle, const MmrfFhcMultiCplRequest& request,
                                  MmrfFhcMultiCplConfirm* confirm) {
    std::memset(confirm, 0, sizeof *confirm);
    if ((request.rat != 2 && request.rat != 3) || request.unitCount > kFhcV8UnitSlots) {
        return kQuorInvalidArgument;
    }
    confirm->unitCount = request.unitCount;
    std::size_t blocks = 0;
    for (std::size_t u = 0; u < request.unitCount; ++u) {
        confirm->blockCount[u] = request.blockCount[u];
        blocks += request.blockCount[u];
    }
    if (blocks > kFhcV8MultiCplBlocks) {
        return kQuorInvalidArgument;
    }
    std::vector<std::size_t> first;
    std::size_t reports = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        first.push_back(reports);
        confirm->frequencyCount[b] = static_cast<std::uint8_t>(request.txBlock[b].frequencyCount);
        reports += std::min<std::size_t>(request.txBlock[b].frequencyCount, kFhcV8BlockFrequencies);
    }
    if (reports > kFhcV8ReportedFrequencies) {
        return kQuorBufferTooSmall;
    }
    bool configured = false;
    FhcRound round = StartedRound(handle, static_cast<int>(request.rat - 2), &configured);
    PhoneRun run(bench, handle, &round);
    if (!configured) {
        run.Fail("no instrument instruction for the RAT");
    }
    for (std::size_t j = 0; j < kFhcV8BlockFrequencies; ++j) {
        for (std::size_t b = 0; b < blocks; ++b) {
            if (j < request.txBlock[b].frequencyCount) {
                run.RunV8Tx(b, request.txBlock[b], j, false, &confirm->calReport[first[b] + j]);
            }
        }
    }
    run.CheckLeftover();
    FinishedRound(handle, std::move(round), confirm);
    return kQuorOk;
}

int FetchFhcResults(Bench& bench, int handle, const FhcInstruction& instruction, FhcResult* result,
                    std::string* reason) {
    const FhcRound round = MmrfFhcState::Instance().Round(handle);
    if (result == nullptr || result->items == nullptr || result->count < round.steps.size()) {
        *reason = "no result items for every step";
        return kInstrumentInvalidArgument;
    }
    // Only the items of the round's steps: the count may claim more than were allocated.
    for (std::size_t i = 0; i < round.steps.size(); ++i) {
        result->items[i] = {std::numeric_limits<std::uint32_t>::max(), 0,
                            std::numeric_limits<double>::quiet_NaN()};
    }
    if (!round.configured || instruction.stepCount < 0 ||
        static_cast<std::size_t>(instruction.stepCount) != round.steps.size()) {
        *reason = "the instruction is not the one configured";
        return kInstrumentInvalidArgument;
    }
    if (!round.phoneRan || !round.aligned) {
        *reason = round.phoneRan ? "round verdict failed: " + round.reason
                                 : std::string("the phone has not run the round");
        return kInstrumentNoSignal;
    }
    for (std::size_t i = 0; i < round.steps.size(); ++i) {
        const FhcInstrumentStep& step = round.steps[i];
        if (step.type != kFhcStepTx) {
            result->items[i] = {step.type, 0, 0.0};
            continue;
        }
        if (!round.outputDbm[i]) {
            *reason = Format("round verdict failed: no signal at Tx step %zu", i);
            return kInstrumentNoSignal;
        }
        const double link = LinkGainAtPortDb(bench, handle, SimRatOf(round.rat), step.tx.port, 0,
                                             In100kHz(step.tx.frequencyKhz));
        result->items[i] = {
            kFhcStepTx, 0,
            *round.outputDbm[i] + link + bench.Rf().Noise(handle, NoiseQuantity::kPower)};
    }
    result->count = static_cast<std::uint32_t>(round.steps.size());
    // A Tx step the instrument loses leaves no result: the later ones move up.
    if (const std::optional<unsigned int> dropped =
            MmrfFhcState::Instance().DroppedTxStep(handle)) {
        unsigned int tx = 0;
        for (std::size_t i = 0; i < round.steps.size(); ++i) {
            if (round.steps[i].type == kFhcStepTx && tx++ == *dropped) {
                std::copy(result->items + i + 1, result->items + round.steps.size(),
                          result->items + i);
                --result->count;
                break;
            }
        }
    }
    return kInstrumentOk;
}

namespace {

// What the PA of a tone's route gains more at its bias: the route is found by its truth in the
// phone's (its RAT and key); none for a route the truth does not hold.
double ToneBiasGainDb(const PhoneTruth& truth, int handle, const MmrfTxRouteTruth& route,
                      std::uint32_t frequencyKhz, std::int16_t prf) {
    for (const auto& [key, held] : truth.mmrf.tx) {
        if (held.band == route.band && held.calIndex == route.calIndex &&
            held.lowKhz == route.lowKhz && held.highKhz == route.highKhz) {
            return etdpd::BiasGainDb(handle,
                                     key.first == 1 ? etdpd::EtRat::kNr : etdpd::EtRat::kLte,
                                     key.second, route.band, frequencyKhz, prf / 32.0);
        }
    }
    return 0.0;
}

// A test-mode tone on the tables the phone holds: the held PA level whose PRF lies nearest the
// power, sub-band compensations included.
MmrfHeldTone HeldToneOn(const TxTables& tables, int handle, const MmrfTxRouteTruth& route,
                        std::uint32_t bandwidthKhz, std::uint32_t frequencyKhz, double powerDbm) {
    int entry = 0;
    const int used = std::min<int>(tables.paSectionUsed, kMmrfPaEntries);
    for (int e = 1; tables.stored && e < used; ++e) {
        if (std::fabs(tables.paLevel[e].prf - 32.0 * powerDbm) <
            std::fabs(tables.paLevel[entry].prf - 32.0 * powerDbm)) {
            entry = e;
        }
    }
    const auto prf = static_cast<std::int16_t>(std::lround(32.0 * powerDbm));
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const double temperatureC = PhoneTemperatureC(truth);
    const TxStepOutput step =
        TxStep(route, tables, entry, prf, bandwidthKhz, frequencyKhz, temperatureC, 0,
               ToneBiasGainDb(truth, handle, route, frequencyKhz, prf));
    return {step.outputDbm, StepPaMode(tables, entry), tables.stored};
}

// The bandwidth whose tables a tone of `bandwidthKhz` runs on.
std::uint32_t TonesTablesKhz(const MmrfTxRouteTruth& route, std::uint32_t bandwidthKhz) {
    const bool known = std::find(route.bandwidthsKhz.begin(), route.bandwidthsKhz.end(),
                                 bandwidthKhz) != route.bandwidthsKhz.end();
    return known || route.bandwidthsKhz.empty() ? bandwidthKhz : route.bandwidthsKhz.front();
}

}  // namespace

MmrfHeldTone MmrfHeldToneOf(int handle, int rat, const MmrfTxRouteTruth& route,
                            std::uint32_t bandwidthKhz, std::uint32_t frequencyKhz,
                            double powerDbm) {
    return HeldToneOn(TxTablesOf(handle, rat, route, TonesTablesKhz(route, bandwidthKhz)), handle,
                      route, bandwidthKhz, frequencyKhz, powerDbm);
}

std::optional<double> CalibratedTxDbm(int handle, int rat, std::uint16_t route,
                                      std::uint32_t frequencyKhz, double powerDbm) {
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto found = truth.mmrf.tx.find({rat, route});
    if (found == truth.mmrf.tx.end()) {
        return std::nullopt;
    }
    const std::uint32_t bandwidthKhz =
        found->second.bandwidthsKhz.empty() ? 0 : found->second.bandwidthsKhz.front();
    const MmrfHeldTone tone =
        MmrfHeldToneOf(handle, rat, found->second, bandwidthKhz, frequencyKhz, powerDbm);
    if (!tone.fromTables) {
        return std::nullopt;
    }
    return tone.outputDbm;
}

namespace mmrf_fhc {

void SetStepLimits(int handle, const StepLimits& limits) {
    MmrfFhcState::Instance().SetLimits(handle, limits);
}

StepLimits Limits(int handle) {
    return MmrfFhcState::Instance().Limits(handle);
}

RoundVerdict LastRound(int handle) {
    const FhcRound round = MmrfFhcState::Instance().Round(handle);
    return RoundVerdict{round.configured, round.phoneRan, round.aligned, round.reason};
}

void DropInstrumentTxStep(int handle, std::optional<unsigned int> step) {
    MmrfFhcState::Instance().SetDroppedTxStep(handle, step);
}

void SetFirstRunDetectorError(int handle, std::uint16_t calIndex, double errorDb) {
    MmrfFhcState::Instance().SetFirstRunDetectorError(
        handle, MmrfFhcState::DetectorError{calIndex, errorDb});
}

unsigned int LastCalDataMarks(int handle, int rat) {
    return MmrfCalDataStore::Instance().LastDataMarks(handle, rat);
}

std::optional<double> HeldToneOutputDbm(int handle, int rat, std::uint16_t route,
                                        std::uint32_t bandwidthKhz, std::uint32_t frequencyKhz,
                                        double powerDbm) {
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto found = truth.mmrf.tx.find({rat, route});
    if (found == truth.mmrf.tx.end()) {
        return std::nullopt;
    }
    // The tables the phone's fast-hopping steps run on too: a generation-6 phone's own
    // per-command write when it holds one.
    const TxTables tables =
        V8TxTablesOf(handle, rat, found->second, TonesTablesKhz(found->second, bandwidthKhz));
    return HeldToneOn(tables, handle, found->second, bandwidthKhz, frequencyKhz, powerDbm)
        .outputDbm;
}

std::optional<double> HeldTasToneOutputDbm(int handle, int rat, std::uint16_t route,
                                           std::uint32_t bandwidthKhz, std::uint8_t carkit,
                                           std::uint32_t frequencyKhz, double powerDbm) {
    const PhoneTruth truth = Bench::Instance().Rf().Truth(handle);
    const auto found = truth.mmrf.tx.find({rat, route});
    if (found == truth.mmrf.tx.end()) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t>& bandwidths = found->second.bandwidthsKhz;
    const auto bandwidth = std::find(bandwidths.begin(), bandwidths.end(), bandwidthKhz);
    if (bandwidth == bandwidths.end()) {
        return std::nullopt;
    }
    const std::optional<TasTxRecord> record =
        HeldTasTxRecord(handle, rat, found->second.calIndex,
                        static_cast<std::uint8_t>(bandwidth - bandwidths.begin()), carkit);
    if (!record) {
        return std::nullopt;
    }
    const TxTables tables =
        WithTasRecord(TxTablesOf(handle, rat, found->second, bandwidthKhz), *record);
    return HeldToneOn(tables, handle, found->second, bandwidthKhz, frequencyKhz, powerDbm)
        .outputDbm;
}

}  // namespace mmrf_fhc
}  // namespace quorsim
