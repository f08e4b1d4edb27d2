#include "bench/c2k_phone_record.h"

#include "bench/bench.h"
#include "bench/c2k_bands.h"
#include "quorsim/c2k_rx.h"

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
}

}  // namespace quorsim
