/*
 * Joins the TD-SCDMA tables a phone holds with the truth of its hardware. A target goes through
 * the held Tx DAC record to a DAC or a drive, which TdscdmaTransmit can put on air as the phone's
 * RF state. The detector report reads such a state through the coupler truth, while the received
 * power starts from the Rx chain and adds the held path loss. Both directions pick their
 * temperature row by the same ADC record.
 */
#include "bench/tdscdma/tdscdma_rf_model.h"

#include <algorithm>
#include <cmath>

#include "bench/model/phone_truth.h"
#include "bench/model/report_field.h"
#include "bench/model/temperature_rows.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "bench/tdscdma/tdscdma_instrument_state.h"
#include "bench/tdscdma/tdscdma_phone_state.h"

namespace quorsim {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr const char kTdscdmaTemperatureAdcLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";
}  // namespace

void TdscdmaTransmit(SimulatedPhone& phone, int band, std::uint32_t uarfcn, int paMode, int dac,
                     int afcDac, double basebandDb) {
    TxCommand command;
    command.paMode = paMode;
    command.code = dac;
    command.digitalGainDb = basebandDb;
    PhoneRfState state;
    state.rat = SimRat::kTdscdma;
    state.band = band;
    state.channel = uarfcn;
    state.frequencyMHz = TdscdmaFrequencyMHz(uarfcn);
    state.transmitting = true;
    state.slots = {command};
    state.afcDac = afcDac;
    // The new state replaces the phone's RF state, so the low-power mode has to be carried over
    // from the old one or a transmission would drop it.
    state.lowPowerMode = phone.Rf().lowPowerMode;
    phone.SetRf(state);
}

int TdscdmaTargetDac(int handle, int band, int paMode, double targetDbm, std::uint32_t uarfcn) {
    // Without a Tx DAC record the phone has no table to close its loop on: DAC 0.
    const auto record = TdscdmaPhoneState::Instance().TxDac(handle, band);
    if (!record) {
        return 0;
    }
    return TdscdmaClosedLoopDac(*record, paMode, targetDbm, uarfcn,
                                TemperatureRowOf(handle, kTdscdmaTemperatureAdcLid));
}

TdscdmaClosedLoopDrive TdscdmaTestModeTargetDrive(int handle, int band, int paMode,
                                                  double targetDbm, std::uint32_t uarfcn) {
    const auto record = TdscdmaPhoneState::Instance().TxDac(handle, band);
    if (!record) {
        return {};
    }
    return TdscdmaTestModeDrive(
        *record, paMode, targetDbm, uarfcn, TemperatureRowOf(handle, kTdscdmaTemperatureAdcLid),
        Bench::Instance().Rf().SharedTruth(handle)->tdscdma.basebandRangeDb);
}

std::optional<int> TdscdmaDetectorReport(Bench& bench, int handle, const PhoneRfState& state) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    // Held to 0..2 because it indexes the coupler errors of the three PA modes; the slot list must
    // not be empty here.
    const int paMode = std::clamp(state.slots.front().paMode, 0, 2);
    const double output =
        TxOutputDbm(truth, SimRat::kTdscdma, state.band, state.slots.front(), state.frequencyMHz);
    const auto own = truth.tdscdma.detectors.find(state.band);
    const TdscdmaDetectorTruth detector =
        own != truth.tdscdma.detectors.end() ? own->second : TdscdmaDetectorTruth{};
    const double centre = TxChainOf(truth, SimRat::kTdscdma, state.band).centreMHz;
    // A period of zero would divide by zero below, so 1 MHz stands in for one that is not
    // positive.
    const double period =
        detector.detectorRipplePeriodMHz > 0.0 ? detector.detectorRipplePeriodMHz : 1.0;
    // The ripple is nil at the chain's centre and peaks a quarter period away: with a 20 MHz
    // period, a carrier 5 MHz above the centre reads the full detectorRippleDb higher.
    const double detected =
        output - detector.couplerErrorDb[paMode] +
        detector.detectorRippleDb * std::sin(2.0 * kPi * (state.frequencyMHz - centre) / period) +
        bench.Rf().Noise(handle, NoiseQuantity::kPower);
    // Cut toward zero, not rounded: 10.02 dB gives 320.64 and reports 320, -0.05 dB gives -1.6 and
    // reports -1.
    return ReportField(std::trunc(32.0 * detected), INT16_MIN, INT16_MAX);
}

std::optional<double> TdscdmaReportedDbm(Bench& bench, int handle, std::uint32_t uarfcn, int mode,
                                         double antennaDbm) {
    const std::optional<int> band = TdscdmaBandOfUarfcn(uarfcn);
    if (!band || mode < 0 || mode >= TdscdmaLnaModeCount(handle)) {
        return std::nullopt;
    }
    const double f = TdscdmaFrequencyMHz(uarfcn);
    const std::optional<double> raw =
        RxRawLevelDbm(bench.Rf().Truth(handle), SimRat::kTdscdma, *band, 0, mode, antennaDbm, f);
    if (!raw) {
        return std::nullopt;
    }
    const auto table = TdscdmaPhoneState::Instance().RxPathLoss(handle, *band);
    // A phone without a table for the band still reports, with no loss added.
    const double applied =
        table ? TdscdmaAppliedPathLossDb(*table, mode, uarfcn,
                                         TemperatureRowOf(handle, kTdscdmaTemperatureAdcLid))
              : 0.0;
    const double rscp =
        TdscdmaReportsRscp(handle) ? TdscdmaInstrumentState().Get(handle).pccpchCalDb : 0.0;
    return *raw + applied + rscp + bench.Rf().Noise(handle, NoiseQuantity::kRxLevel);
}

}  // namespace quorsim
