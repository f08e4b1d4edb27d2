// Instrument library stand-in: the GMSK pedestal measurement. The DUT's phone transmits a
// normal burst whose APC DAC is 0; its output is the pedestal the PA control voltage sits on,
// 20 APC DC offset codes per dB around the band's true offset for -4 dBm.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/simulated_phone.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::SimRat;

namespace {

constexpr double kPedestalAtDc0Dbm = -4.0;
constexpr double kPedestalCodesPerDb = 20.0;

}  // namespace

extern "C" {

int VANTIX_GGE_Pedestal_DCOffset_Iteration_r(int handleId, unsigned int arfcn, double targetDbm,
                                             double* measuredDbm) {
    if (measuredDbm != nullptr) {
        *measuredDbm = std::numeric_limits<double>::quiet_NaN();
    }
    if (auto early = quorsim::BeginCheckedCall(
            __func__, handleId, quorsim::Format("arfcn=%u target=%.3f", arfcn, targetDbm))) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const int access = quorsim::MeasurementAccess(bench, handleId);
    if (access != quorsim::kInstrumentOk) {
        return bench.Instrument().Fail(handleId, access, __func__);
    }
    if (measuredDbm == nullptr) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentInvalidArgument,
                                       "no place for the measured power");
    }
    const quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    const quorsim::PhoneRfState state = phone->Rf();
    const std::optional<double> uplink = quorsim::GsmUplinkMHz(state.band, arfcn);
    const std::optional<int> dcOffset = phone->GmskPedestalDcOffset();
    if (!uplink || !dcOffset || state.rat != SimRat::kGsm ||
        std::fabs(state.frequencyMHz - *uplink) > 0.1) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal,
                                       quorsim::Format("no pedestal burst at ARFCN %u", arfcn));
    }
    const quorsim::TxChainTruth chain =
        quorsim::TxChainOf(bench.Rf().Truth(handleId), SimRat::kGsm, state.band);
    *measuredDbm = kPedestalAtDc0Dbm + (*dcOffset - chain.pedestalDc0) / kPedestalCodesPerDb +
                   quorsim::LinkGainDb(bench, handleId, SimRat::kGsm, 0, state.frequencyMHz) +
                   bench.Rf().Noise(handleId, quorsim::NoiseQuantity::kPower);
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
