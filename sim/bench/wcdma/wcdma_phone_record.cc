/*
 * Writes a text report that sets the calibration values a phone holds beside the true values
 * computed from its simulated hardware, so that the two can be compared key by key. The crystal
 * section comes first, then for each band its Rx sections and its Tx section. Each writer reads
 * the stored NVRAM record, omits its section when a record it needs is absent or too short, and
 * takes the true figures from PhoneTruth or the rf model. The phone's stored records are only
 * read.
 */
#include "bench/wcdma/wcdma_phone_record.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/file/phone_record_file.h"
#include "bench/model/phone_truth.h"
#include "bench/wcdma/wcdma_bands.h"
#include "platform/quor_core_wcdma_rf_records.h"
#include "platform/quor_core_wcdma_tx_records.h"

namespace quorsim {
namespace {

namespace cal = QUORCalibrationLibrary;

constexpr char kCrystalLid[] = "NVRAM_EF_L1_AFCDATA_LID";
constexpr double kPi = 3.14159265358979323846;
// A level in the middle of every receiver's range, where the loss does not depend on it.
constexpr double kRxProbeDbm = -60.0;
// The DAC span over which the crystal's slope is taken, either side of the record's DAC.
constexpr int kSlopeSpan = 100;
constexpr int kRxModes = 3;

// Copies the front of a stored record into a structure. A record shorter than the structure counts
// as absent, and surplus bytes are ignored. Record must be trivially copyable for the memcpy,
// which also avoids any alignment demand on the stored bytes.
template <typename Record>
std::optional<Record> StoredAs(int handle, const std::string& lid) {
    const auto bytes = StoredRecord(handle, lid.c_str());
    if (!bytes.has_value() || bytes->size() < sizeof(Record)) {
        return std::nullopt;
    }
    Record record{};
    std::memcpy(&record, bytes->data(), sizeof record);
    return record;
}

void WriteCrystal(int handle, const PhoneTruth& truth, std::ostream& out) {
    const auto afc = StoredRecord(handle, kCrystalLid);
    if (!afc.has_value()) {
        return;
    }
    const int capId = phone::CapId(handle);
    // The record holds the DAC as 16 bits at byte 0 and the inverse slope as 32 bits at byte 4.
    const int dac = RecordFieldAt<std::uint16_t>(*afc, 0);
    // The slope is a central difference over 200 DAC steps around the stored DAC. An error that
    // moves by 400 ppb across that span gives 2 ppb per step.
    const double ppbPerDac = (FrequencyErrorPpb(truth, dac + kSlopeSpan, capId, false) -
                              FrequencyErrorPpb(truth, dac - kSlopeSpan, capId, false)) /
                             (2.0 * kSlopeSpan);
    // At 900 MHz one ppb is 0.9 Hz, hence the factor 900 / 1000. With 2 ppb per step that is 1.8
    // Hz per step, and TrueSlopeInverse comes to 4096 / 1.8, about 2275.6.
    out << "[GSM Crystal]\n"
        << "InitialDac = " << dac << "\n"
        << "SlopeInverse = " << RecordFieldAt<std::uint32_t>(*afc, 4) << "\n"
        << "ErrorPpb = " << FrequencyErrorPpb(truth, dac, capId, false) << "\n"
        << "TrueSlopeInverse = " << 4096.0 / (ppbPerDac * 900.0 / 1000.0) << "\n\n";
}

void WriteRxEntry(const WcdmaBand& band, int path, const PhoneTruth& truth,
                  const cal::WcdmaRxPathLossEntry& entry, const std::string& prefix, int channel,
                  std::ostream& out) {
    // The true loss is taken at the entry's highest UARFCN, the upper edge of its sub-band. When
    // that channel has no downlink frequency in the band, the stored losses are still written and
    // the TrueLoss keys are left out.
    const std::optional<double> downlinkMHz = WcdmaDownlinkMHz(band.number, entry.maxUarfcn);
    out << prefix << "MaxUarfcn." << channel << " = " << entry.maxUarfcn << "\n";
    for (int m = 0; m < kRxModes; ++m) {
        out << prefix << "Loss." << m << "." << channel << " = " << static_cast<int>(entry.loss[m])
            << "\n";
        const std::optional<double> raw = downlinkMHz
                                              ? RxRawLevelDbm(truth, SimRat::kWcdma, band.number,
                                                              path, m, kRxProbeDbm, *downlinkMHz)
                                              : std::nullopt;
        // The loss is the probe level less the reported level, in quarter dB to match the stored
        // value: a report of -61.5 dBm for the -60 dBm probe gives 4 * 1.5 = 6.
        if (raw.has_value()) {
            out << prefix << "TrueLoss." << m << "." << channel << " = "
                << 4.0 * (kRxProbeDbm - *raw) << "\n";
        }
    }
}

// The main path's record has one row per temperature index and the diversity record a single set
// of entries, so only main-path keys carry a Row prefix. The two sections are independent: either
// can appear without the other.
void WriteRx(int handle, const WcdmaBand& band, const PhoneTruth& truth, std::ostream& out) {
    const std::string number = std::to_string(band.number);
    if (const auto main = StoredAs<cal::WcdmaRxPathLossRows>(
            handle, "NVRAM_EF_UL1_PATHLOSS_BAND" + number + "_LID")) {
        out << "[WCDMA Rx " << number << " 0]\n";
        for (std::size_t r = 0; r < cal::kWcdmaTemperatureRows; ++r) {
            // A zero maxUarfcn ends the row, so entries after it are not written.
            for (std::size_t c = 0;
                 c < cal::kWcdmaRxPathLossChannels && main->rows[r][c].maxUarfcn != 0; ++c) {
                WriteRxEntry(band, 0, truth, main->rows[r][c], "Row" + std::to_string(r) + ".",
                             static_cast<int>(c), out);
            }
        }
        out << "\n";
    }
    if (const auto diversity = StoredAs<cal::WcdmaRxPathLossBand>(
            handle, "NVRAM_EF_UL1_PATHLOSS2_BAND" + number + "_LID")) {
        out << "[WCDMA Rx " << number << " 1]\n";
        for (std::size_t c = 0;
             c < cal::kWcdmaRxPathLossChannels && diversity->entries[c].maxUarfcn != 0; ++c) {
            WriteRxEntry(band, 1, truth, diversity->entries[c], "", static_cast<int>(c), out);
        }
        out << "\n";
    }
}

void WriteTx(int handle, const WcdmaBand& band, const PhoneTruth& truth, std::ostream& out) {
    const std::string number = std::to_string(band.number);
    const auto levels = StoredAs<cal::WcdmaPaOctLevelData>(
        handle, "NVRAM_EF_UL1_TXPAOCTLEV_BAND" + number + "_LID");
    const auto txDac =
        StoredAs<cal::WcdmaTxDacRecord>(handle, "NVRAM_EF_UL1_TXDAC_BAND" + number + "_LID");
    // The section needs both records, as it mixes the levels of one with the coupler losses of the
    // other; if either is missing, nothing is written for the band.
    if (!levels.has_value() || !txDac.has_value()) {
        return;
    }
    const double midMHz = WcdmaUplinkMHz(band.number, band.midUplink).value_or(0.0);
    out << "[WCDMA Tx " << number << "]\n";
    for (std::size_t l = 0; l < cal::kWcdmaPaOctLevels; ++l) {
        const cal::WcdmaPaOctLevelEntry& level = levels->levels[l];
        // The stored PA mode and gain are played through the phone's transmit model as a command,
        // which gives the output that level really produces.
        TxCommand command;
        command.paMode = level.paMode;
        command.code = level.paGain;
        out << "PaMode." << l << " = " << static_cast<int>(level.paMode) << "\n"
            << "Prf." << l << " = " << static_cast<int>(level.prf) << "\n"
            << "Gain." << l << " = " << level.paGain << "\n"
            << "TruePower." << l << " = "
            << rf::AntennaTxDbm(handle, SimRat::kWcdma, band.number, command, midMHz) << "\n";
    }
    const auto own = truth.wcdma.bands.find(band.number);
    const auto chain = truth.tx.find({SimRat::kWcdma, band.number});
    // The second VGA word of a mode is its coupler loss. The true counterpart needs both the
    // band's own truth and its Tx chain, and is left out when either is absent.
    for (int m = 0; m < 3; ++m) {
        out << "Coupler." << m << " = " << txDac->modes[m].vga[1] << "\n";
        if (own != truth.wcdma.bands.end() && chain != truth.tx.end()) {
            // The ripple is a sine over frequency that is zero at the chain's centre and peaks a
            // quarter period away. With a coupler loss of 20 dB and a ripple of 0.5 dB at the mid
            // channel, TrueCoupler is 8 * 19.5 = 156.
            const double ripple = own->second.detectorRippleDb *
                                  std::sin(2.0 * kPi * (midMHz - chain->second.centreMHz) /
                                           own->second.detectorRipplePeriodMHz);
            out << "TrueCoupler." << m << " = " << 8.0 * (own->second.couplerLossDb[m] - ripple)
                << "\n";
        }
    }
    out << "\n";
}

}  // namespace

void WriteWcdmaRecordSections(int handle, const PhoneTruth& truth, std::ostream& out) {
    WriteCrystal(handle, truth, out);
    for (const WcdmaBand& band : WcdmaBands()) {
        WriteRx(handle, band, truth, out);
        WriteTx(handle, band, truth, out);
    }
}

}  // namespace quorsim
