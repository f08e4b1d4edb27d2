#include "bench/mmrf/nr_phone_record.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "bench/mmrf/crystal_record_section.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "platform/quor_core_mmrf_fhc_v7_records.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"
#include "quorsim/capability.h"
#include "quorsim/mmrf_fhc_v7.h"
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
std::set<int> MeasuredSlots(int handle, int powerMode) {
    const std::vector<std::uint8_t> bytes =
        capability::Profile(handle).caV7[kNrRat][powerMode == 0 ? kV7HpmBlock : kV7LpmBlock];
    std::set<int> slots;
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
    // The phone's gain states of each power mode: up to its last measured slot, those below the
    // first measured one derived from it.
    std::set<int> measured[2];
    for (int powerMode = 0; powerMode < 2; ++powerMode) {
        measured[powerMode] = MeasuredSlots(handle, powerMode);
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

void WriteTx(int handle, std::uint16_t id, const MmrfTxRouteTruth& route, int k,
             std::ostream& out) {
    if (route.bandwidthsKhz.empty()) {
        return;
    }
    const std::uint32_t bandwidth = route.bandwidthsKhz.front();
    const std::vector<cal::MmrfTxTpcBlockV7> blocks =
        MmrfFhcV7State::Instance().HeldTxBlocks(handle, {kNrRat, id, bandwidth});
    if (blocks.empty()) {
        return;
    }
    const cal::MmrfTxTpcBlockV7& first = blocks.front();
    out << "[NR Tx n" << route.band << " " << k << "]\n"
        << "Route = " << id << "\n";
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
            WriteRx(handle, key.second, route, rxRoutes[route.band]++, out);
        }
    }
    std::map<int, int> txRoutes;
    for (const auto& [key, route] : truth.mmrf.tx) {
        if (key.first == kNrRat) {
            WriteTx(handle, key.second, route, txRoutes[route.band]++, out);
        }
    }
}

}  // namespace quorsim
