#include "bench/mmrf/nr_phone_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "bench/mmrf/crystal_record_section.h"
#include "bench/mmrf/dynamic_profile.h"
#include "bench/mmrf/mmrf_caldata_store.h"
#include "bench/mmrf/mmrf_caldata_v8_state.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "platform/quor_core_capability_records.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "platform/quor_core_mmrf_caldata_v8_records.h"
#include "platform/quor_core_mmrf_fhc_v7_records.h"
#include "platform/quor_core_mmrf_rx_record_forms.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_fhc.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/mmrf_srs_v7.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace {

namespace cal = QUORCalibrationLibrary;

constexpr int kNrRat = 1;
constexpr int kRxType1 = 1;
// The V7 CA arrays of the HPM and LPM gain-step blocks.
constexpr std::size_t kV7HpmBlock = 6;
constexpr std::size_t kV7LpmBlock = 7;

bool HasNrRoutes(const PhoneTruth& truth) {
    for (const auto& [key, route] : truth.mmrf.rx) {
        if (key.first == kNrRat) {
            return true;
        }
    }
    for (const auto& [key, route] : truth.mmrf.tx) {
        if (key.first == kNrRat) {
            return true;
        }
    }
    return false;
}

// A phone of the second NR generation: the fast-hopping CA driver on the V8 interface, which
// keeps its tables as the V7 list-mode phone does, keyed by calibration index.
constexpr std::uint32_t kV8NrGeneration = 2;
constexpr std::size_t kNrGenerationWord = 3;

bool IsV8Phone(int handle) {
    const auto& records = capability::Profile(handle).records;
    const auto found = records.find("QUOR_NRf_GetRfCapability_r");
    std::uint32_t word = 0;
    if (found == records.end() || found->second.size() < 4 * (kNrGenerationWord + 1)) {
        return false;
    }
    std::memcpy(&word, found->second.data() + 4 * kNrGenerationWord, sizeof word);
    return word == capability::Capable(kV8NrGeneration);
}

void WriteCrystal(int handle, const PhoneTruth& truth, std::ostream& out) {
    const std::array<std::uint32_t, 5> setting = capability::Profile(handle).afcSetting;
    const int dac = static_cast<int>(setting[0]);
    const int capId = static_cast<int>(setting[2]);
    if (dac == 0 && setting[1] == 0 && capId == 0) {
        return;  // never written
    }
    WriteCrystalRecordSection("NR Crystal", capId, dac, setting[1], truth, out);
}

// The gain slots the phone measures in a power mode: those of its V7 gain-step block.
// A V8 phone measures every gain step of its gain record, each on its own slot: those it holds
// a loss of at its first held frequency.
std::set<int> MeasuredSlots(int handle, std::uint16_t id, int powerMode) {
    std::set<int> slots;
    if (IsV8Phone(handle)) {
        const std::vector<std::uint32_t> frequencies =
            MmrfFhcV7State::Instance().HeldRxFrequencies(handle, kNrRat, kRxType1, id);
        for (int slot = 0; slot < kMmrfGainSteps && !frequencies.empty(); ++slot) {
            if (mmrf_fhc_v7::HeldRxLoss(handle, kNrRat, kRxType1, id, frequencies.front(), 0,
                                        powerMode, static_cast<std::size_t>(slot))) {
                slots.insert(slot);
            }
        }
        return slots;
    }
    const std::vector<std::uint8_t> bytes =
        capability::Profile(handle).caV7[kNrRat][powerMode == 0 ? kV7HpmBlock : kV7LpmBlock];
    cal::MmrfRxGainStepTable table{};
    if (bytes.size() < sizeof table) {
        return slots;
    }
    std::memcpy(&table, bytes.data(), sizeof table);
    for (std::size_t k = 0; k < table.scStepCount && k < cal::kMmrfRxScGainSteps; ++k) {
        slots.insert(table.sc[k].slot);
    }
    return slots;
}

void WriteRx(int handle, std::uint16_t id, const MmrfRxRouteTruth& route, int k,
             std::ostream& out) {
    const std::vector<std::uint32_t> frequencies =
        MmrfFhcV7State::Instance().HeldRxFrequencies(handle, kNrRat, kRxType1, id);
    if (frequencies.empty()) {
        return;
    }
    out << "[NR Rx n" << route.band << " " << k << "]\n"
        << "Route = " << id << "\n";
    if (IsV8Phone(handle)) {
        out << "CalIndex = " << id << "\n";
    }
    // The phone's gain states of each power mode: up to its last measured slot, those below the
    // first measured one derived from it.
    std::set<int> measured[2];
    for (int powerMode = 0; powerMode < 2; ++powerMode) {
        measured[powerMode] = MeasuredSlots(handle, id, powerMode);
        for (int slot = 0; !measured[powerMode].empty() && slot <= *measured[powerMode].rbegin();
             ++slot) {
            out << "Measured." << powerMode << "." << slot << " = "
                << (measured[powerMode].count(slot) != 0 ? 1 : 0) << "\n";
        }
    }
    for (std::size_t f = 0; f < frequencies.size(); ++f) {
        out << "Frequency." << f << " = " << frequencies[f] << "\n";
        for (int path = 0; path < 2; ++path) {
            for (int powerMode = 0; powerMode < 2; ++powerMode) {
                const int last = measured[powerMode].empty() ? -1 : *measured[powerMode].rbegin();
                for (int slot = 0; slot <= last; ++slot) {
                    const std::optional<int> held =
                        mmrf_fhc_v7::HeldRxLoss(handle, kNrRat, kRxType1, id, frequencies[f], path,
                                                powerMode, static_cast<std::size_t>(slot));
                    if (!held) {
                        continue;
                    }
                    const std::string key = std::to_string(path) + "." + std::to_string(powerMode) +
                                            "." + std::to_string(slot) + "." + std::to_string(f);
                    out << "Loss." << key << " = " << *held << "\n"
                        << "TrueLoss." << key << " = "
                        << 32.0 * mmrf_truth::RxLossDb(route, path, powerMode, slot, frequencies[f])
                        << "\n";
                }
            }
        }
    }
    out << "\n";
}

// The Tx tables a route holds of one bandwidth; a V8 phone's section names its bandwidth and
// calibration index, one section per bandwidth.
void WriteTxBandwidth(int handle, std::uint16_t id, const MmrfTxRouteTruth& route, int k,
                      std::size_t b, bool v8, std::ostream& out) {
    const std::uint32_t bandwidth = route.bandwidthsKhz[b];
    const std::vector<cal::MmrfTxTpcBlockV7> blocks =
        MmrfFhcV7State::Instance().HeldTxBlocks(handle, {kNrRat, id, bandwidth});
    if (blocks.empty()) {
        return;
    }
    const cal::MmrfTxTpcBlockV7& first = blocks.front();
    out << "[NR Tx n" << route.band << " " << k;
    if (v8) {
        out << " BW" << b;
    }
    out << "]\n"
        << "Route = " << id << "\n";
    if (v8) {
        out << "CalIndex = " << id << "\n"
            << "BandwidthKhz = " << bandwidth << "\n";
    }
    for (std::size_t l = 0; l < first.paSectionNumber && l < cal::kFhcV7PowerSteps; ++l) {
        out << "PaMode." << l << " = " << static_cast<int>(first.paStep[l].paModeMap) << "\n"
            << "Prf." << l << " = " << first.paStep[l].prf << "\n"
            << "PaGain." << l << " = " << first.paStep[l].paGain << "\n";
    }
    for (std::size_t q = 0; q < first.paModeNumber && q < 3; ++q) {
        out << "PrfIndex." << q << " = " << static_cast<int>(first.paMode[q].prfIndex) << "\n";
    }
    std::size_t f = 0;
    for (const cal::MmrfTxTpcBlockV7& block : blocks) {
        for (std::size_t c = 0; c < cal::kFhcV7Channels && block.frequencyKhz[c] != 0; ++c, ++f) {
            out << "Frequency." << f << " = " << block.frequencyKhz[c] << "\n";
            for (std::size_t l = 0; l < block.paSectionNumber && l < cal::kFhcV7PowerSteps; ++l) {
                const std::optional<double> output = mmrf_fhc_v7::HeldTxOutputDbm(
                    handle, kNrRat, id, bandwidth, block.frequencyKhz[c], block.paStep[l].prf);
                if (output) {
                    out << "Output." << f << "." << l << " = " << *output << "\n";
                }
            }
        }
    }
    out << "\n";
}

// The V7 list-mode phone calibrates its first bandwidth, the V8 phone each of them.
void WriteTx(int handle, std::uint16_t id, const MmrfTxRouteTruth& route, int k,
             std::ostream& out) {
    const bool v8 = IsV8Phone(handle);
    const std::size_t count =
        v8 ? route.bandwidthsKhz.size() : std::min<std::size_t>(1, route.bandwidthsKhz.size());
    for (std::size_t b = 0; b < count; ++b) {
        WriteTxBandwidth(handle, id, route, k, b, v8, out);
    }
}

// The SRS compensation record a Tx route holds (the V7 SRS write): per frequency of the record
// and SRS carkit of the route's truth its held compensation and what the phone sends through
// that carkit when asked for a 0 dBm SRS there. The truth lists the route's Tx carkit first:
// the carkit every other one is compensated to.
void WriteSrs(int handle, std::uint16_t id, const MmrfTxRouteTruth& route, int k,
              std::ostream& out) {
    const std::optional<mmrf_srs_v7::HeldRecord> held = mmrf_srs_v7::Held(handle, kNrRat, id);
    if (!held || route.srsCarkits.empty()) {
        return;
    }
    out << "[NR SRS n" << route.band << " " << k << "]\n"
        << "Route = " << id << "\n"
        << "Reference = " << static_cast<int>(route.srsCarkits.front().carkit) << "\n";
    for (std::size_t f = 0; f < held->frequencyKhz.size() && held->frequencyKhz[f] != 0; ++f) {
        out << "Frequency." << f << " = " << held->frequencyKhz[f] << "\n";
    }
    for (std::size_t j = 0; j < route.srsCarkits.size(); ++j) {
        const std::uint8_t carkit = route.srsCarkits[j].carkit;
        if (carkit >= held->compensation.size()) {
            continue;
        }
        out << "Carkit." << j << " = " << static_cast<int>(carkit) << "\n";
        for (std::size_t f = 0; f < held->frequencyKhz.size() && held->frequencyKhz[f] != 0; ++f) {
            const std::string key = std::to_string(j) + "." + std::to_string(f);
            out << "Compensation." << key << " = " << held->compensation[carkit][f] << "\n";
            const std::optional<double> output = mmrf_srs_v7::HeldSrsOutputDbm(
                handle, kNrRat, id, carkit, held->frequencyKhz[f], 0.0);
            if (output) {
                out << "Output." << key << " = " << *output << "\n";
            }
        }
    }
    out << "\n";
}

// The V9 phones (the fast-hopping CA driver): the blocks they hold in their calibration data.
constexpr std::uint32_t kRxBaseVersion = 100;
// The gain-mode lists of HPM and LPM and where a 276-byte record keeps its base steps: their
// count, then per array (cell power, its window twice, NV index, mLNA, iLNA, aeLNA) the
// steps' main and diversity bytes.
constexpr std::uint32_t kGainModeList = 17;
constexpr std::size_t kGainModeBase = 76;
constexpr std::size_t kGainModeRoom = 9;
constexpr std::size_t kGainModeNvArray = 3;

struct V9GainStep {
    int nv, mLna, iLna, aeLna;
};

// The base steps of a power mode's gain-mode records (path 0's bytes).
std::vector<V9GainStep> V9GainSteps(int handle, int powerMode) {
    std::vector<V9GainStep> steps;
    const dynamic::Rows rows =
        ProfileList(dynamic::Profile(handle).lists[kNrRat], kGainModeList + powerMode);
    for (const cal::MMTST_RX_GM_INFO_V9_T& record : RowsOf<cal::MMTST_RX_GM_INFO_V9_T>(rows)) {
        std::uint16_t count = 0;
        std::memcpy(&count, record.bytes + kGainModeBase, 2);
        for (std::size_t k = 0; k < count && k < kGainModeRoom; ++k) {
            const auto at = [&](std::size_t array) {
                return static_cast<int>(
                    record.bytes[kGainModeBase + 2 + 2 * kGainModeRoom * array + 2 * k]);
            };
            steps.push_back({at(kGainModeNvArray), at(kGainModeNvArray + 1),
                             at(kGainModeNvArray + 2), at(kGainModeNvArray + 3)});
        }
    }
    return steps;
}

void WriteV9Rx(int handle, std::uint16_t id, const MmrfRxRouteTruth& route, int k,
               std::ostream& out) {
    const std::optional<StoredCalUnit> unit =
        MmrfCalDataStore::Instance().RxUnit(handle, kNrRat, kRxBaseVersion, route.calIndex);
    const std::vector<cal::MmtstRxPlBsV9Block> blocks =
        unit ? RowsOf<cal::MmtstRxPlBsV9Block>(unit->blocks)
             : std::vector<cal::MmtstRxPlBsV9Block>{};
    if (blocks.empty()) {
        return;
    }
    out << "[NR Rx n" << route.band << " " << k << "]\n"
        << "Route = " << id << "\n"
        << "CalIndex = " << route.calIndex << "\n";
    // The phone measures each gain step of its gain-mode table on the step's NV index.
    std::vector<V9GainStep> steps[2];
    for (int powerMode = 0; powerMode < 2; ++powerMode) {
        steps[powerMode] = V9GainSteps(handle, powerMode);
        for (std::size_t g = 0; g < steps[powerMode].size(); ++g) {
            const V9GainStep& step = steps[powerMode][g];
            const std::string key = std::to_string(powerMode) + "." + std::to_string(g);
            out << "Step.Nv." << key << " = " << step.nv << "\n"
                << "Step.MLna." << key << " = " << step.mLna << "\n"
                << "Step.ILna." << key << " = " << step.iLna << "\n"
                << "Step.AeLna." << key << " = " << step.aeLna << "\n";
        }
    }
    std::size_t f = 0;
    for (const cal::MmtstRxPlBsV9Block& block : blocks) {
        for (std::size_t c = 0; c < cal::kTxBlockFrequencies && block.frequencyKhz[c] != 0;
             ++c, ++f) {
            const std::uint32_t khz = block.frequencyKhz[c];
            out << "Frequency." << f << " = " << khz << "\n";
            for (int path = 0; path < 2; ++path) {
                for (int powerMode = 0; powerMode < 2; ++powerMode) {
                    for (std::size_t g = 0; g < steps[powerMode].size(); ++g) {
                        const int nv = steps[powerMode][g].nv;
                        if (nv < 0 || nv >= static_cast<int>(cal::kRxBlockNvIndexes)) {
                            continue;
                        }
                        const cal::RxPathLossPair& pair = block.slot[c].pair[path][nv];
                        const std::string key = std::to_string(path) + "." +
                                                std::to_string(powerMode) + "." +
                                                std::to_string(g) + "." + std::to_string(f);
                        out << "StepLoss." << key << " = " << (powerMode == 0 ? pair.hpm : pair.lpm)
                            << "\n"
                            << "TrueStepLoss." << key << " = "
                            << 32.0 * mmrf_truth::RxLossDb(route, path, powerMode, nv, khz) << "\n";
                    }
                }
            }
        }
    }
    out << "\n";
}

// The power mode and NV index the phone's TAS states are calibrated on for a calibration index: the
// first step of the TAS gain set (query 24) of the index's eLNA pair (query 16), as the HPM
// gain-mode table names it. None when the phone describes no TAS gain set for it.
constexpr std::uint32_t kElnaPairList = 16;
constexpr std::uint32_t kTasGainList = 24;

struct TasStep {
    int powerMode, nv;
};

std::optional<TasStep> TasStepOf(int handle, std::uint16_t calIndex) {
    const dynamic::DynamicProfile profile = dynamic::Profile(handle);
    const auto& lists = profile.lists[kNrRat];
    for (const auto& pair :
         RowsOf<cal::MMTST_RX_ELNA_INFO_V9_T>(ProfileList(lists, kElnaPairList))) {
        if (pair.cid != calIndex) {
            continue;
        }
        for (const auto& set :
             RowsOf<cal::MMTST_RX_TAS_CAL_GAIN_INFO_V9_T>(ProfileList(lists, kTasGainList))) {
            if (set.head[0] != pair.first || set.head[1] != pair.second || set.count == 0) {
                continue;
            }
            const std::vector<V9GainStep> steps = V9GainSteps(handle, set.head[2]);
            if (set.values[0] < steps.size()) {
                return TasStep{set.head[2], steps[set.values[0]].nv};
            }
        }
    }
    return std::nullopt;
}

// The TAS Rx record of a route: per path the carkit of each entry it holds and its loss at each
// of the record's frequencies, beside the truth's loss on the TAS step's NV index (the TAS
// states switch the phone's antennas; the route's loss is the same physics on each).
void WriteV9TasRx(int handle, const MmrfRxRouteTruth& route, int k, std::ostream& out) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        MmrfCalDataStore::Instance().TasRxRecord(handle, kNrRat, route.calIndex, false);
    const std::optional<TasStep> step = TasStepOf(handle, route.calIndex);
    if (!bytes || bytes->size() != sizeof(cal::MmtstQuorRxCarkitCalData) || !step) {
        return;
    }
    cal::MmtstQuorRxCarkitCalData record{};
    std::memcpy(&record, bytes->data(), sizeof record);
    out << "[NR Rx TAS n" << route.band << " " << k << "]\n"
        << "CalIndex = " << route.calIndex << "\n"
        << "PowerMode = " << step->powerMode << "\n"
        << "Nv = " << step->nv << "\n";
    for (std::size_t f = 0; f < cal::kRxCarkitFrequencies && record.dlFrequencyKhz[f] != 0; ++f) {
        out << "Frequency." << f << " = " << record.dlFrequencyKhz[f] << "\n";
    }
    for (int path = 0; path < 2; ++path) {
        int held = 0;
        for (const cal::MmtstRxCarkitEntry& entry : record.entry[path]) {
            if (entry.carkit == cal::kRxCarkitFreeSlot) {
                continue;
            }
            const std::string slot = std::to_string(path) + "." + std::to_string(held++);
            out << "Carkit." << slot << " = " << static_cast<int>(entry.carkit) << "\n";
            for (std::size_t f = 0; f < cal::kRxCarkitFrequencies && record.dlFrequencyKhz[f] != 0;
                 ++f) {
                const std::string key = slot + "." + std::to_string(f);
                out << "Loss." << key << " = " << entry.pathLoss[f] << "\n"
                    << "TrueLoss." << key << " = "
                    << 32.0 * mmrf_truth::RxLossDb(route, path, step->powerMode, step->nv,
                                                   record.dlFrequencyKhz[f])
                    << "\n";
            }
        }
    }
    out << "\n";
}

// The V9 Tx base blocks the phone holds of a route's bandwidth (its index b).
std::vector<cal::MmtstTxTpcV9Block> HeldV9TxBlocks(int handle, const MmrfTxRouteTruth& route,
                                                   std::size_t b) {
    const std::optional<StoredCalUnit> unit = MmrfCalDataStore::Instance().TxBaseUnit(
        handle, kNrRat, route.calIndex, static_cast<std::uint8_t>(b), route.bandwidthsKhz[b]);
    return unit ? RowsOf<cal::MmtstTxTpcV9Block>(unit->blocks)
                : std::vector<cal::MmtstTxTpcV9Block>{};
}

void WriteV9Tx(int handle, std::uint16_t id, const MmrfTxRouteTruth& route, int k,
               std::ostream& out) {
    for (std::size_t b = 0; b < route.bandwidthsKhz.size(); ++b) {
        const std::uint32_t bandwidth = route.bandwidthsKhz[b];
        const std::vector<cal::MmtstTxTpcV9Block> blocks = HeldV9TxBlocks(handle, route, b);
        if (blocks.empty()) {
            continue;
        }
        const cal::MmtstTxTpcV9Block& first = blocks.front();
        out << "[NR Tx n" << route.band << " " << k << " BW" << b << "]\n"
            << "Route = " << id << "\n"
            << "CalIndex = " << route.calIndex << "\n"
            << "BandwidthKhz = " << bandwidth << "\n";
        for (std::size_t l = 0; l < first.paSectionUsed && l < cal::kTxBlockPaLevels; ++l) {
            out << "PaMode." << l << " = " << static_cast<int>(first.paLevel[l].paMode) << "\n"
                << "Prf." << l << " = " << first.paLevel[l].prf << "\n"
                << "PaGain." << l << " = " << first.paLevel[l].paGain << "\n";
        }
        for (std::size_t q = 0; q < first.paModeUsed && q < cal::kTxBlockPaModes; ++q) {
            out << "PrfIndex." << q << " = " << static_cast<int>(first.mode[q].prfIndex) << "\n";
        }
        std::size_t f = 0;
        for (const cal::MmtstTxTpcV9Block& block : blocks) {
            for (std::size_t c = 0; c < cal::kTxBlockFrequencies && block.frequencyKhz[c] != 0;
                 ++c, ++f) {
                out << "Frequency." << f << " = " << block.frequencyKhz[c] << "\n";
                for (std::size_t l = 0; l < block.paSectionUsed && l < cal::kTxBlockPaLevels; ++l) {
                    const std::optional<double> output = mmrf_fhc::HeldToneOutputDbm(
                        handle, kNrRat, id, bandwidth, block.frequencyKhz[c],
                        block.paLevel[l].prf / 32.0);
                    if (output) {
                        out << "Output." << f << "." << l << " = " << *output << "\n";
                    }
                }
            }
        }
        out << "\n";
    }
}

// What the phone holds of each TAS state of a Tx route: per bandwidth the carkit record of each
// carkit it holds one of (numbered j from 0 in carkit order), on the base block's PA levels and
// uplinks (a TAS state keeps the route's PA modes and PRFs), with the true output by that
// record in the TAS state.
void WriteV9TasTx(int handle, std::uint16_t id, const MmrfTxRouteTruth& route, int k,
                  std::ostream& out) {
    constexpr int kCarkits = 256;
    for (std::size_t b = 0; b < route.bandwidthsKhz.size(); ++b) {
        const std::uint32_t bandwidth = route.bandwidthsKhz[b];
        const auto index = static_cast<std::uint8_t>(b);
        const std::vector<cal::MmtstTxTpcV9Block> blocks = HeldV9TxBlocks(handle, route, b);
        if (blocks.empty()) {
            continue;
        }
        const cal::MmtstTxTpcV9Block& base = blocks.front();
        int j = 0;
        for (int carkit = 0; carkit < kCarkits; ++carkit) {
            const std::optional<std::vector<std::uint8_t>> bytes =
                MmrfCalDataStore::Instance().TasTxRecord(handle, kNrRat, route.calIndex, index,
                                                         static_cast<std::uint8_t>(carkit), false);
            cal::MmtstEnTxSrsLossCompensationCarkitParam record{};
            if (!bytes || bytes->size() > sizeof record) {
                continue;
            }
            std::memcpy(&record, bytes->data(), bytes->size());
            out << "[NR Tx TAS n" << route.band << " " << k << " BW" << b << " " << j++ << "]\n"
                << "Route = " << id << "\n"
                << "CalIndex = " << route.calIndex << "\n"
                << "BandwidthKhz = " << bandwidth << "\n"
                << "Carkit = " << carkit << "\n";
            for (std::size_t l = 0; l < base.paSectionUsed && l < cal::kTxBlockPaLevels; ++l) {
                out << "PaMode." << l << " = " << static_cast<int>(base.paLevel[l].paMode) << "\n"
                    << "Prf." << l << " = " << base.paLevel[l].prf << "\n"
                    << "PaGain." << l << " = " << record.paGain[l] << "\n";
            }
            for (std::size_t q = 0; q < base.paModeUsed && q < cal::kTxBlockPaModes; ++q) {
                out << "PrfIndex." << q << " = " << static_cast<int>(base.mode[q].prfIndex) << "\n";
            }
            for (std::size_t f = 0; f < cal::kTxBlockFrequencies && base.frequencyKhz[f] != 0;
                 ++f) {
                out << "Frequency." << f << " = " << base.frequencyKhz[f] << "\n";
                for (std::size_t l = 0; l < base.paSectionUsed && l < cal::kTxBlockPaLevels; ++l) {
                    const std::optional<double> output = mmrf_fhc::HeldTasToneOutputDbm(
                        handle, kNrRat, id, bandwidth, static_cast<std::uint8_t>(carkit),
                        base.frequencyKhz[f], base.paLevel[l].prf / 32.0);
                    if (output) {
                        out << "Output." << f << "." << l << " = " << *output << "\n";
                    }
                }
            }
            out << "\n";
        }
    }
}

// The MRX paths the phone flags a Tx route's second coupler on.
std::vector<std::uint8_t> MultiCplMrxPaths(int handle, std::uint16_t calIndex) {
    const capability::CapabilityProfile profile = capability::Profile(handle);
    const std::vector<std::uint8_t>& rows = profile.multiCplRoutes[kNrRat];
    std::vector<std::uint8_t> paths;
    for (std::size_t at = 0; at + sizeof(cal::MMRfMultiCplRouteEntry) <= rows.size();
         at += sizeof(cal::MMRfMultiCplRouteEntry)) {
        cal::MMRfMultiCplRouteEntry entry;
        std::memcpy(&entry, rows.data() + at, sizeof entry);
        if (entry.calibrationIndex == calIndex) {
            paths.push_back(entry.attributes[2]);
        }
    }
    return paths;
}

// The second-coupler tables a flagged Tx route holds, per bandwidth and MRX path: what the
// phone subtracts from its MRX reading at each frequency of a PA mode (the mode's coupler loss
// at the middle channel plus that frequency's offset), beside that coupler's truth.
void WriteTxMultiCpl(int handle, std::uint16_t id, const MmrfTxRouteTruth& route, int k,
                     std::ostream& out) {
    constexpr std::uint32_t kNrMultiCplRat = 3;
    for (const std::uint8_t mrx : MultiCplMrxPaths(handle, id)) {
        for (std::size_t b = 0; b < route.bandwidthsKhz.size(); ++b) {
            cal::GetMultiCplRequest request{};
            request.rat = kNrMultiCplRat;
            request.count = 1;
            request.entry[0].blockCount = static_cast<std::uint16_t>(cal::kMultiCplEntries);
            request.entry[0].calIndex = id;
            request.entry[0].aggregatedBandwidthKhz = route.bandwidthsKhz[b];
            request.entry[0].mrxIdx = mrx;
            auto confirm = std::make_unique<cal::GetMultiCplConfirm>();
            if (!MmrfCalDataV8State::Instance().AnswerMultiCpl(handle, request, confirm.get()) ||
                confirm->entry[0].blockCount == 0) {
                continue;
            }
            out << "[NR Tx 2nd coupler n" << route.band << " " << k << " BW" << b << "]\n"
                << "CalIndex = " << id << "\n"
                << "BandwidthKhz = " << route.bandwidthsKhz[b] << "\n"
                << "Mrx = " << static_cast<int>(mrx) << "\n";
            std::size_t f = 0;
            for (std::size_t n = 0; n < confirm->entry[0].blockCount; ++n) {
                const cal::MmtstTxMultiCplBlock& block = confirm->blocks[n];
                for (std::size_t c = 0; c < cal::kTxBlockFrequencies && block.frequencyKhz[c] != 0;
                     ++c, ++f) {
                    out << "Frequency." << f << " = " << block.frequencyKhz[c] << "\n";
                    for (std::size_t m = 0; m < cal::kTxBlockPaModes; ++m) {
                        out << "Loss." << m << "." << f << " = "
                            << block.couplerLoss[m] + block.mode[m].detector[c] << "\n"
                            << "TrueLoss." << m << "." << f << " = "
                            << 32.0 * mmrf_truth::MrxCouplerDb(route, static_cast<int>(m),
                                                               block.frequencyKhz[c])
                            << "\n";
                    }
                }
            }
            out << "\n";
        }
    }
}

}  // namespace

void WriteNrPhoneRecord(int handle, const PhoneTruth& truth, std::ostream& out) {
    if (!HasNrRoutes(truth)) {
        return;
    }
    WriteCrystal(handle, truth, out);
    // Each band's routes in the order of their verify indices, numbered from 0.
    std::map<int, int> rxRoutes;
    for (const auto& [key, route] : truth.mmrf.rx) {
        if (key.first == kNrRat) {
            const int k = rxRoutes[route.band]++;
            WriteRx(handle, key.second, route, k, out);
            WriteV9Rx(handle, key.second, route, k, out);
            WriteV9TasRx(handle, route, k, out);
        }
    }
    std::map<int, int> txRoutes;
    for (const auto& [key, route] : truth.mmrf.tx) {
        if (key.first == kNrRat) {
            const int k = txRoutes[route.band]++;
            WriteTx(handle, key.second, route, k, out);
            WriteTxMultiCpl(handle, key.second, route, k, out);
            WriteSrs(handle, key.second, route, k, out);
            WriteV9Tx(handle, key.second, route, k, out);
            WriteV9TasTx(handle, key.second, route, k, out);
        }
    }
}

}  // namespace quorsim
