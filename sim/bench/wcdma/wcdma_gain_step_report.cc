/*
 * Computes a gain-step receiver's quarter-dBm report from the raw level, a low-power offset, noise
 * and the phone's stored Rx offset.
 */
#include "bench/wcdma/wcdma_gain_step_report.h"

#include <cmath>

#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "bench/wcdma/wcdma_truth.h"

namespace quorsim {

std::optional<std::int32_t> WcdmaGainStepReport(Bench& bench, int handle, int band, int path,
                                                std::uint16_t uarfcn, double downlinkMHz,
                                                int powerMode, int step, double antennaDbm) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const std::optional<double> raw =
        RxRawLevelDbm(truth, SimRat::kWcdma, band, path, step, antennaDbm, downlinkMHz);
    if (!raw) {
        return std::nullopt;
    }
    const auto found = truth.wcdma.bands.find(band);
    // Other power modes, and a band missing from the truth, add 0 dB.
    const double lpm = powerMode == 1 && found != truth.wcdma.bands.end()
                           ? found->second.lpmGainOffsetDb[path]
                           : 0.0;
    const double level = *raw + lpm + bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
    WcdmaPhoneState& phone = WcdmaPhoneState::Instance();
    // Gain step 0 is stored as LNA mode 1.
    phone.SetLnaMode(handle, path, step + 1);
    // A level of -70.1 dBm rounds to -280, and a table offset of 3 gives -277. The table counts
    // paths from 1.
    return static_cast<std::int32_t>(std::lround(4.0 * level)) +
           phone.RxOffsetV2QuarterDb(handle, band, path + 1, uarfcn, powerMode, step,
                                     WcdmaTemperatureIndex(handle));
}

}  // namespace quorsim
