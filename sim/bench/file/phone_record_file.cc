#include "bench/file/phone_record_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>
#include <vector>

#include "bench/c2k/c2k_phone_record.h"
#include "bench/mmrf/lte_phone_record.h"
#include "bench/mmrf/nr_phone_record.h"
#include "bench/model/phone_truth.h"
#include "bench/nsft/c2k_nsft_model.h"
#include "bench/nsft/gsm_nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "bench/nsft/tdscdma_nsft_model.h"
#include "bench/nsft/wcdma_nsft_model.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "bench/tdscdma/tdscdma_phone_state.h"
#include "bench/wcdma/wcdma_phone_record.h"
#include "bench/wcn/wcn_phone_record.h"
#include "platform/quor_core_tdscdma_rx_records.h"
#include "quorsim/nsft.h"

namespace quorsim {
namespace {

namespace cal = QUORCalibrationLibrary;

constexpr char kAfcLid[] = "NVRAM_EF_ZEB_TL1_AFC_DATA_LID";
constexpr char kCapLid[] = "NVRAM_EF_ZEB_TL1_CAP_DATA_LID";
// A level in the middle of every receiver's range, where the loss does not depend on it.
constexpr double kRxProbeDbm = -60.0;
// The DAC span over which the crystal's slope is taken, either side of the record's DAC.
constexpr int kSlopeSpan = 100;

void WriteCrystal(int handle, const PhoneTruth& truth, std::ostream& out) {
    const auto afc = StoredRecord(handle, kAfcLid);
    if (!afc.has_value()) {
        return;
    }
    const auto cap = StoredRecord(handle, kCapLid);
    const int capId = cap.has_value() ? static_cast<int>(RecordFieldAt<std::uint32_t>(*cap, 0))
                                      : phone::CapId(handle);
    const int dac = RecordFieldAt<std::uint16_t>(*afc, 0);
    const double ppbPerDac = (FrequencyErrorPpb(truth, dac + kSlopeSpan, capId, false) -
                              FrequencyErrorPpb(truth, dac - kSlopeSpan, capId, false)) /
                             (2.0 * kSlopeSpan);
    out << "[TDSCDMA Crystal]\n"
        << "CapId = " << capId << "\n"
        << "InitialDac = " << dac << "\n"
        << "Slope = " << RecordFieldAt<std::uint16_t>(*afc, 2) << "\n"
        << "ErrorPpb = " << FrequencyErrorPpb(truth, dac, capId, false) << "\n"
        << "TrueSlope = " << 4096.0 / (ppbPerDac * 900.0 / 1000.0) << "\n\n";
}

void WriteRx(int handle, int band, const PhoneTruth& truth, std::ostream& out) {
    const auto bytes = StoredRecord(handle, TdscdmaPathLossLid(band));
    if (!bytes.has_value() || bytes->size() < sizeof(cal::TdscdmaPathLossData)) {
        return;
    }
    const TdscdmaRxPathLoss table = TdscdmaPathLossOfRecord(handle, bytes->data());
    const int modes = TdscdmaLnaModeCount(handle);
    out << "[TDSCDMA Rx " << band << "]\n";
    double lowerMHz = TdscdmaFirstMHz(band);
    for (std::size_t s = 0; s < cal::kTdscdmaSubbands && table.subbandMaxUarfcn[s] != 0; ++s) {
        double upperMHz = TdscdmaFrequencyMHz(table.subbandMaxUarfcn[s]);
        if (upperMHz > TdscdmaLastMHz(band)) {
            upperMHz = TdscdmaLastMHz(band);
        }
        const double centreMHz = (lowerMHz + upperMHz) / 2.0;
        for (int m = 0; m < modes; ++m) {
            const std::optional<double> raw =
                RxRawLevelDbm(truth, SimRat::kTdscdma, band, 0, m, kRxProbeDbm, centreMHz);
            out << "Loss." << m << "." << s << " = " << table.loss[m][s] << "\n";
            if (raw.has_value()) {
                out << "TrueLoss." << m << "." << s << " = " << 8.0 * (kRxProbeDbm - *raw) << "\n";
            }
        }
        lowerMHz = upperMHz;
    }
    out << "\n";
}

double TrueEighthsOf32(int handle, int band, int paMode, int dac) {
    TxCommand command;
    command.paMode = paMode;
    command.code = dac;
    return 32.0 * rf::AntennaTxDbm(handle, SimRat::kTdscdma, band, command, TdscdmaMidMHz(band));
}

void WriteTx(int handle, int band, std::ostream& out) {
    const auto bytes = StoredRecord(handle, TdscdmaTxDacLid(band));
    if (!bytes.has_value() || bytes->size() < sizeof(TdscdmaTxDacRecord)) {
        return;
    }
    TdscdmaTxDacRecord record{};
    std::memcpy(&record, bytes->data(), sizeof record);
    out << "[TDSCDMA Tx " << band << "]\n";
    for (int m = 0; m < static_cast<int>(cal::kTdscdmaPaModes); ++m) {
        for (int p = 0; p < static_cast<int>(cal::kTdscdmaTxPoints); ++p) {
            const int dac = record.vgaDac[m][p];
            if (dac == 0) {
                continue;
            }
            out << "Dac." << m << "." << p << " = " << dac << "\n"
                << "Power." << m << "." << p << " = " << record.power[m][p] << "\n"
                << "TruePower." << m << "." << p << " = " << TrueEighthsOf32(handle, band, m, dac)
                << "\n";
        }
    }
    out << "MaxPowerDac = " << record.maxPowerDac << "\n"
        << "MaxPower = " << record.maxPower << "\n"
        << "TrueMaxPower = " << TrueEighthsOf32(handle, band, 0, record.maxPowerDac) << "\n\n";
}

// The GSM/EDGE test mode: the true output of each burst the instrument measured and the
// receiver's sensitivity of each band and path, which the test's figures are judged against.
void WriteGsmNsft(int handle, std::ostream& out) {
    const auto outputs = GsmNsftTrueOutputs(handle);
    if (outputs.empty()) {
        return;
    }
    out << "[GSM NSFT]\n";
    for (const auto& [burst, dbm] : outputs) {
        const auto& [epsk, band, pcl] = burst;
        out << "TruePower." << (epsk ? "EPSK." : "GMSK.") << band << "." << pcl << " = " << dbm
            << "\n";
    }
    for (int band = 1; band <= 4; ++band) {
        for (int path = 0; path < 2; ++path) {
            out << "Sensitivity." << band << "." << path << " = "
                << nsft::SensitivityDbm(handle, SimRat::kGsm, band, path) << "\n";
        }
    }
    out << "\n";
}

// The WCDMA test mode: the true output at each band's maximum and the receiver's sensitivity
// of the band's paths.
void WriteWcdmaNsft(int handle, std::ostream& out) {
    const auto maxima = WcdmaNsftPhones().Get(handle).trueMaxPowerDbm;
    if (maxima.empty()) {
        return;
    }
    out << "[WCDMA NSFT]\n";
    for (const auto& [band, dbm] : maxima) {
        out << "TrueMaxPower." << band << " = " << dbm << "\n";
        for (int path = 0; path < 2; ++path) {
            out << "Sensitivity." << band << "." << path << " = "
                << nsft::SensitivityDbm(handle, SimRat::kWcdma, band, path) << "\n";
        }
    }
    out << "\n";
}

// The C2K test mode: the true output of each power the phone was told to send and the
// receiver's sensitivity of band class 0's paths.
void WriteC2kNsft(int handle, std::ostream& out) {
    const auto outputs = C2kNsftPhones().Get(handle).trueOutputDbm;
    if (outputs.empty()) {
        return;
    }
    out << "[C2K NSFT]\n";
    for (const auto& [milliDbm, dbm] : outputs) {
        out << "TruePower." << milliDbm << " = " << dbm << "\n";
    }
    for (int path = 0; path < 2; ++path) {
        out << "Sensitivity.0." << path << " = "
            << nsft::SensitivityDbm(handle, SimRat::kC2k, 0, path) << "\n";
    }
    out << "\n";
}

// Of each Rx step, keyed by Rx route and downlink power (thousandths of a dBm), what each path
// heard and its sensitivity.
template <typename Steps>
void WriteRxTruth(const Steps& steps, std::ostream& out) {
    for (const auto& [step, heard] : steps) {
        const std::string at = std::to_string(step.first) + "." + std::to_string(step.second);
        for (int path = 0; path < 2; ++path) {
            if (heard.levelDbm[path]) {
                out << "RxLevel." << at << "." << path << " = " << *heard.levelDbm[path] << "\n";
            }
            if (heard.sensitivityDbm[path]) {
                out << "Sensitivity." << at << "." << path << " = " << *heard.sensitivityDbm[path]
                    << "\n";
            }
        }
    }
}

// The LTE test mode: the true output of each Tx step the instrument measured, by band, UL
// frequency (kHz) and requested power (thousandths of a dBm), and of each Rx step, by Rx route
// and downlink power (thousandths of a dBm), what each path heard and its sensitivity.
void WriteLteNsft(int handle, std::ostream& out) {
    const NsftPhone phone = NsftState::Instance().Phones().Get(handle);
    if (phone.lteTrueTxDbm.empty() && phone.lteRxTruth.empty() &&
        phone.lteTpcTrueAntennaDbm.empty()) {
        return;
    }
    out << "[LTE NSFT]\n";
    const auto powers = [&out](const char* key, const std::map<LteNsftTxKey, double>& steps) {
        for (const auto& [step, dbm] : steps) {
            const auto& [band, ulFrequency, powerQ8] = step;
            out << key << "." << band << "." << 100 * ulFrequency << "."
                << std::lround(1000.0 * powerQ8 / 256.0) << " = " << dbm << "\n";
        }
    };
    powers("TruePower", phone.lteTrueTxDbm);
    // The transceiver power test's steps: what the phone truly sent and drove its transceiver to.
    powers("TpcTruePower", phone.lteTpcTrueAntennaDbm);
    powers("TpcTrueTransceiver", phone.lteTpcTrueTransceiverDbm);
    WriteRxTruth(phone.lteRxTruth, out);
    out << "\n";
}

// The NR non-signalling test: what the phone truly sent at each Tx step, by band, UL
// frequency (kHz) and requested power (thousandths of a dBm), and of each Rx step, by Rx route
// and downlink power (thousandths of a dBm), what each path heard and its sensitivity.
void WriteNrNsft(int handle, std::ostream& out) {
    const NrNsftPhone phone = NsftState::Instance().Phones().Get(handle).nr;
    if (phone.trueTxDbm.empty() && phone.rxTruth.empty() && phone.tpcTrueAntennaDbm.empty()) {
        return;
    }
    out << "[NR NSFT]\n";
    const auto powers = [&out](const char* key, const auto& steps) {
        for (const auto& [step, dbm] : steps) {
            const auto& [band, ulKhz, milliDbm] = step;
            out << key << "." << band << "." << ulKhz << "." << milliDbm << " = " << dbm << "\n";
        }
    };
    powers("TruePower", phone.trueTxDbm);
    // The transceiver power test's steps: what the phone truly sent and drove its transceiver to
    // in the Tx TAS state of the step.
    powers("TpcTruePower", phone.tpcTrueAntennaDbm);
    for (const auto& [step, dbm] : phone.tpcTrueTransceiverDbm) {
        const auto& [band, ulKhz, milliDbm, txTasState] = step;
        out << "TpcTrueTransceiver." << band << "." << ulKhz << "." << milliDbm << "." << txTasState
            << " = " << dbm << "\n";
    }
    WriteRxTruth(phone.rxTruth, out);
    out << "\n";
}

// The TD-SCDMA test mode: the targets the tester drove the phone to, what it truly sent at
// each on every measured UARFCN, and the main path's sensitivity of the UARFCN's band.
void WriteTdscdmaNsft(int handle, std::ostream& out) {
    const auto outputs = TdscdmaNsftPhones().Get(handle).trueMaxMinDbm;
    if (outputs.empty()) {
        return;
    }
    out << "[TDSCDMA NSFT]\n"
        << "MaxTarget = " << kTdscdmaNsftMaxTargetDbm << "\n"
        << "MinTarget = " << kTdscdmaNsftMinTargetDbm << "\n";
    for (const auto& [uarfcn, dbm] : outputs) {
        out << "TrueMaxPower." << uarfcn << " = " << dbm.first << "\n"
            << "TrueMinPower." << uarfcn << " = " << dbm.second << "\n";
        if (const auto band = TdscdmaBandOfUarfcn(uarfcn)) {
            out << "Sensitivity." << uarfcn << " = "
                << nsft::SensitivityDbm(handle, SimRat::kTdscdma, *band, 0) << "\n";
        }
    }
    out << "\n";
}

}  // namespace

std::optional<std::vector<std::uint8_t>> StoredRecord(int handle, const char* lid) {
    std::optional<std::vector<std::uint8_t>> bytes = phone::NvramRecord(handle, lid, 1);
    if (!bytes.has_value()) {
        return std::nullopt;
    }
    for (const std::uint8_t byte : *bytes) {
        if (byte != 0) {
            return bytes;
        }
    }
    return std::nullopt;  // never written
}

std::string PhoneRecordText(int handle) {
    const PhoneTruth truth = truth::Of(handle);
    std::ostringstream out;
    // Fixed point with three decimals: the checks read the numbers as thousandths.
    out << std::fixed << std::setprecision(3);
    out << "; Phone " << handle << ": what it holds in NVRAM beside its truth\n\n";
    WriteCrystal(handle, truth, out);
    for (int band = 0; band < kTdscdmaBandCount; ++band) {
        WriteRx(handle, band, truth, out);
        WriteTx(handle, band, out);
    }
    WriteWcdmaRecordSections(handle, truth, out);
    WriteC2kPhoneRecord(handle, truth, out);
    WriteLtePhoneRecord(handle, truth, out);
    WriteNrPhoneRecord(handle, truth, out);
    WriteGsmNsft(handle, out);
    WriteWcdmaNsft(handle, out);
    WriteC2kNsft(handle, out);
    WriteLteNsft(handle, out);
    WriteNrNsft(handle, out);
    WriteTdscdmaNsft(handle, out);
    wcn::WriteWcnPhoneRecord(handle, out);
    return out.str();
}

bool WritePhoneRecordFile(int handle) {
    const char* folder = std::getenv(kRecordDirVariable);
    if (folder == nullptr || *folder == '\0') {
        return true;
    }
    std::ofstream file(std::string(folder) + "/phone" + std::to_string(handle) + ".ini",
                       std::ios::trunc);
    file << PhoneRecordText(handle);
    return static_cast<bool>(file);
}

}  // namespace quorsim
