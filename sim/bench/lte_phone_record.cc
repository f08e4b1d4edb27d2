/*
 * Writes a text record of the LTE calibration a simulated phone holds, setting stored values
 * beside those of its physical model. WriteLtePhoneRecord takes the bands from the truth's routes
 * and hands each one to the Rx or Tx writer, which looks up the stored data itself. A section is
 * left out when the phone has nothing stored for it.
 */
#include "bench/lte_phone_record.h"

#include <set>

#include "bench/bench.h"
#include "bench/lte_tx_state.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace {

namespace cal = QUORCalibrationLibrary;

constexpr int kLteRat = 0;
// The DAC span over which the crystal's slope is taken, either side of the setting's DAC.
constexpr int kSlopeSpan = 100;

void WriteCrystal(const cal::ErfAfcSetting& setting, const PhoneTruth& truth, std::ostream& out) {
    const int dac = setting.initDac;
    const int capId = setting.capId;
    // Central difference over 200 DAC steps: errors of 300 and -300 ppb give 3 ppb per step, and
    // the true value printed is then 4096 / 2.7, about 1517.
    const double ppbPerDac = (FrequencyErrorPpb(truth, dac + kSlopeSpan, capId, false) -
                              FrequencyErrorPpb(truth, dac - kSlopeSpan, capId, false)) /
                             (2.0 * kSlopeSpan);
    out << "[LTE Crystal]\n"
        << "CapId = " << capId << "\n"
        << "InitialDac = " << dac << "\n"
        << "SlopeInverse = " << setting.slopeInv << "\n"
        << "ErrorPpb = " << FrequencyErrorPpb(truth, dac, capId, false) << "\n"
        << "TrueSlopeInverse = " << 4096.0 / (ppbPerDac * 900.0 / 1000.0) << "\n\n";
}

void WriteRx(int handle, int band, std::ostream& out) {
    const std::optional<cal::LtePathLossBlock> block = lte_rx::StoredPathLoss(handle, band);
    if (!block) {
        return;
    }
    const int row = lte_rx::TemperatureIndex(handle);
    // The index is used as a table row, so one past the table drops the whole section.
    if (row >= static_cast<int>(cal::kLtePathLossTemperatures)) {
        return;
    }
    out << "[LTE Rx " << band << "]\n"
        << "Row = " << row << "\n";
    for (int path = 0; path < 2; ++path) {
        const std::uint16_t* frequencies =
            path == 0 ? block->mainFrequency : block->diversityFrequency;
        const cal::LtePathLossTable& table = path == 0 ? block->mainLoss : block->diversityLoss;
        // A frequency of 0 ends the list early. The bound is tested first, so a full list is not
        // read past its end.
        for (std::size_t f = 0; f < cal::kLtePathLossFrequencies && frequencies[f] != 0; ++f) {
            out << "Frequency." << path << "." << f << " = " << frequencies[f] << "\n";
            const std::optional<MmrfRxRouteTruth> route =
                lte_rx::RxRoute(handle, band, frequencies[f]);
            for (std::size_t mode = 0; mode < cal::kLteLnaModes; ++mode) {
                out << "Loss." << path << "." << mode << "." << f << " = " << table[row][f][mode]
                    << "\n";
                if (route) {
                    // Times 32 to match the stored unit: a true loss of 2.5 dB prints as 80. The
                    // factor 100 turns a frequency in 100 kHz units into kHz.
                    out << "TrueLoss." << path << "." << mode << "." << f << " = "
                        << 32.0 * mmrf_truth::RxLossDb(*route, path, 0, static_cast<int>(mode),
                                                       frequencies[f] * 100u)
                        << "\n";
                }
            }
        }
    }
    out << "\n";
}

void WriteTx(int handle, int band, const MmrfTxRouteTruth& route, std::ostream& out) {
    const std::optional<lte_tx::StoredTpc> stored = lte_tx::StoredTpcRecord(handle, band);
    if (!stored) {
        return;
    }
    const cal::LteTpcRecord& record = stored->record;
    const std::uint32_t middleKhz = mmrf_truth::CentreKhz(route.lowKhz, route.highKhz);
    const auto middle = static_cast<std::uint16_t>(middleKhz / 100u);
    out << "[LTE Tx " << band << "]\n"
        << "Frequency = " << middle << "\n";
    // A stored count above the array size is cut, so the loop stays inside the record's arrays.
    const std::size_t levels =
        record.levelCount < cal::kLteTpcLevels ? record.levelCount : cal::kLteTpcLevels;
    std::set<int> modes;
    for (std::size_t level = 0; level < levels; ++level) {
        const int paMode = record.paMode[level];
        const double prfDbm = record.prf[level] / 10.0;
        out << "PaMode." << level << " = " << paMode << "\n"
            << "Prf." << level << " = " << prfDbm << "\n"
            << "PaGain." << level << " = " << record.paGain[level] << "\n";
        if (const std::optional<LteTone> tone = LteToneOf(handle, band, middle, paMode, prfDbm)) {
            out << "Output." << level << " = " << tone->outputDbm << "\n";
        }
        modes.insert(paMode);
    }
    for (const int mode : modes) {
        // Modes come from the record and index couplerLoss, so one out of range is skipped.
        if (mode < 0 || mode >= kMmrfPaModes) {
            continue;
        }
        out << "Coupler." << mode << " = " << record.couplerLoss[mode] << "\n"
            << "TrueCoupler." << mode << " = "
            << 32.0 * mmrf_truth::CouplerDb(route, mode, middleKhz) << "\n";
    }
    out << "\n";
}

}  // namespace

void WriteLtePhoneRecord(int handle, const PhoneTruth& truth, std::ostream& out) {
    SimulatedPhone* phone = Bench::Instance().Phone(handle);
    if (phone == nullptr) {
        return;
    }
    const cal::ErfAfcSetting setting = phone->LteAfcSetting();
    // A setting with all three fields zero is taken as none stored; one nonzero field is enough to
    // write the section.
    if (setting.initDac != 0 || setting.capId != 0 || setting.slopeInv != 0) {
        WriteCrystal(setting, truth, out);
    }
    std::set<int> rxBands;
    for (const auto& [key, route] : truth.mmrf.rx) {
        if (key.first == kLteRat) {
            rxBands.insert(route.band);
        }
    }
    for (const int band : rxBands) {
        WriteRx(handle, band, out);
    }
    std::set<int> txBands;
    for (const auto& [key, route] : truth.mmrf.tx) {
        // The insert reports true only for a band's first route, so that route alone supplies the
        // frequency and the true coupler loss. The key test must stay on the left, or a route with
        // another key would claim the band and suppress its section.
        if (key.first == kLteRat && txBands.insert(route.band).second) {
            WriteTx(handle, route.band, route, out);
        }
    }
}

}  // namespace quorsim
