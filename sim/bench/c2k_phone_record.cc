#include "bench/c2k_phone_record.h"

#include "bench/bench.h"
#include "bench/c2k_bands.h"
#include "quorsim/c2k_rx.h"
#include "quorsim/c2k_tx.h"

namespace quorsim {
namespace {

namespace cal = QUORCalibrationLibrary;

// The DAC span over which the crystal's slope is taken, either side of the data's DAC.
constexpr int kSlopeSpan = 100;
constexpr int kBandClass = 0;
constexpr int kTemperatureIndex = 4;

void WriteCrystal(const cal::MmC2kAfcData& data, const PhoneTruth& truth, std::ostream& out) {
    const int dac = data.initDac;
    const int capId = data.capId;
    const double ppbPerDac = (FrequencyErrorPpb(truth, dac + kSlopeSpan, capId, false) -
                              FrequencyErrorPpb(truth, dac - kSlopeSpan, capId, false)) /
                             (2.0 * kSlopeSpan);
    out << "[C2K Crystal]\n"
        << "CapId = " << capId << "\n"
        << "InitialDac = " << dac << "\n"
        << "SlopeInverse = " << data.slopeInv << "\n"
        << "ErrorPpb = " << FrequencyErrorPpb(truth, dac, capId, false) << "\n"
        << "TrueSlopeInverse = " << 4096.0 / (ppbPerDac * 900.0 / 1000.0) << "\n\n";
}

void WriteRx(int handle, const PhoneTruth& truth, std::ostream& out) {
    const cal::MmC2kRxLnaConfigBlock config = c2k_rx::LnaConfig(handle, kBandClass);
    for (int path = 0; path < static_cast<int>(cal::kMmC2kRxPathCount); ++path) {
        const cal::MmC2kRxCalibrationData record = c2k_rx::Record(handle, kBandClass, path);
        const cal::MmC2kRxLnaPoints& points = config.points[path];
        for (int mode = 0; mode < 2; ++mode) {
            const int lnaModes = mode == 0 ? points.hpmCount : points.lpmCount;
            out << "[C2K Rx " << path << "." << mode << "]\n";
            for (int lna = 0; lna < lnaModes && lna < static_cast<int>(cal::kMmC2kLnaModeCount);
                 ++lna) {
                const double point = mode == 0 ? points.hpmPoint[lna] : points.lpmPoint[lna];
                for (int k = 0; k < static_cast<int>(cal::kMmC2kSubbandCount) &&
                                record.channel[k] != cal::kMmC2kNoChannel;
                     ++k) {
                    const std::optional<double> downlink =
                        C2kDownlinkMHz(kBandClass, record.channel[k]);
                    const std::optional<double> raw =
                        downlink ? RxRawLevelDbm(truth, SimRat::kC2k, kBandClass, path, lna, point,
                                                 *downlink)
                                 : std::nullopt;
                    out << "Loss." << lna << "." << k << " = "
                        << record.loss[mode][lna][kTemperatureIndex][k] << "\n";
                    if (raw) {
                        const double offset =
                            mode == 1 ? truth.c2kRx.lowPowerOffsetDb[kBandClass][path] : 0.0;
                        out << "TrueLoss." << lna << "." << k << " = " << *raw + offset - point
                            << "\n";
                    }
                }
            }
            out << "\n";
        }
    }
}

// Per RF mode with a Tx calibration record: each PA oct level's Prf and PA gain as the phone
// holds them, and the phone's true output at the antenna when it sends the level at its Prf
// with that gain, on the middle channel of the record's sub-bands.
void WriteTx(int handle, std::ostream& out) {
    for (int rf = 0; rf < 2; ++rf) {
        const cal::MmC2kTxCalibrationData record = c2k_tx::Record(handle, kBandClass, rf);
        if (record.sectionCount == 0) {
            continue;
        }
        int channels = 0;
        while (channels < static_cast<int>(cal::kMmC2kSubbandCount) &&
               record.channel[channels] != cal::kMmC2kNoChannel) {
            ++channels;
        }
        if (channels == 0) {
            continue;
        }
        const int channel = record.channel[channels / 2];
        const std::optional<double> uplink = C2kUplinkMHz(kBandClass, channel);
        if (!uplink) {
            continue;
        }
        out << "[C2K Tx " << rf << "]\n"
            << "Channel = " << channel << "\n";
        for (int level = 0;
             level < record.sectionCount && level < static_cast<int>(cal::kMmC2kPaLevelCount);
             ++level) {
            const cal::MmC2kPaOctLevel& held = record.level[level];
            TxCommand command;
            command.paMode = held.paMode;
            command.paLevel = held.paMode;
            command.targetDbm = held.prfDbm - held.paGainDb;
            out << "Prf." << level << " = " << held.prfDbm << "\n"
                << "PaGain." << level << " = " << held.paGainDb << "\n"
                << "Output." << level << " = "
                << rf::AntennaTxDbm(handle, SimRat::kC2k, kBandClass, command, *uplink) << "\n";
        }
        out << "\n";
    }
}

}  // namespace

void WriteC2kPhoneRecord(int handle, const PhoneTruth& truth, std::ostream& out) {
    SimulatedPhone* phone = Bench::Instance().Phone(handle);
    if (phone == nullptr || !phone->Profile().c2kMultiMode) {
        return;
    }
    const cal::MmC2kAfcData data = phone->MmC2kAfcData();
    if (data.initDac == 0 && data.capId == 0 && data.slopeInv == 0) {
        return;  // never calibrated
    }
    WriteCrystal(data, truth, out);
    WriteRx(handle, truth, out);
    WriteTx(handle, out);
}

}  // namespace quorsim
