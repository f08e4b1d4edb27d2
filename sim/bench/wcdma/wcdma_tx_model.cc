#include "bench/wcdma/wcdma_tx_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bench/model/capability_profile.h"
#include "bench/model/phone_truth.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_phone_state.h"

namespace quorsim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnsignedDetectorOffsetDb = 80.0;

}  // namespace

bool WcdmaUnsignedDetector(int handle) {
    const auto profile = CapabilityProfiles::Instance().Get(handle);
    if (!profile) {
        return false;
    }
    const auto found = profile->records.find("QUOR_3Grf_GetRFID_r");
    std::uint32_t chip = 0;
    if (found != profile->records.end() && found->second.size() >= sizeof chip) {
        std::memcpy(&chip, found->second.data(), sizeof chip);
    }
    return (chip >= 2 && chip <= 9) || chip == 16;
}

bool WcdmaHasPaControlLevels(int handle) {
    std::uint32_t capability = 1;
    CapabilityProfiles::Instance().CopyRecord(handle, "QUOR_3Grf_QueryUeCapability_r", &capability,
                                              sizeof capability);
    return (capability & 1u) != 0;
}

int WcdmaDetectorReport(Bench& bench, int handle, const PhoneRfState& state, int paMode,
                        std::optional<int> appliedLoss) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const double output =
        TxOutputDbm(truth, SimRat::kWcdma, state.band, state.slots.front(), state.frequencyMHz);
    const auto own = truth.wcdma.bands.find(state.band);
    const WcdmaBandTruth band = own != truth.wcdma.bands.end() ? own->second : WcdmaBandTruth{};
    const double centre = TxChainOf(truth, SimRat::kWcdma, state.band).centreMHz;
    const double period = band.detectorRipplePeriodMHz > 0.0 ? band.detectorRipplePeriodMHz : 1.0;
    const WcdmaPhoneState& held = WcdmaPhoneState::Instance();
    const double detected =
        output - band.couplerLossDb[paMode] +
        appliedLoss.value_or(held.CouplerLoss(handle, state.band, paMode)) / 8.0 +
        band.detectorRippleDb * std::sin(2.0 * kPi * (state.frequencyMHz - centre) / period) +
        bench.Rf().Noise(handle, NoiseQuantity::kPower);
    return static_cast<int>(std::lround(32.0 * detected)) +
           held.DetectorSubbandCompensation(handle, state.band, state.channel);
}

std::uint16_t WcdmaDetectorWord(int handle, int report) {
    if (WcdmaUnsignedDetector(handle)) {
        return static_cast<std::uint16_t>(
            std::clamp(report + static_cast<int>(32.0 * kUnsignedDetectorOffsetDb), 0, 65535));
    }
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(report, -32768, 32767)));
}

void WcdmaTransmitCode(Bench& bench, int handle, int band, std::uint32_t uarfcn, double uplinkMHz,
                       int paMode, int code, double pathDb, int afcDac) {
    SimulatedPhone& phone = *bench.Phone(handle);
    WcdmaPhoneState& held = WcdmaPhoneState::Instance();
    TxCommand command;
    command.paMode = paMode;
    command.code = code - held.PaSubbandCompensation(handle, band, paMode, uarfcn);
    command.digitalGainDb = pathDb;
    PhoneRfState state;
    state.rat = SimRat::kWcdma;
    state.band = band;
    state.channel = uarfcn;
    state.frequencyMHz = uplinkMHz;
    state.transmitting = true;
    state.slots = {command};
    state.afcDac = afcDac;
    state.lowPowerMode = phone.Rf().lowPowerMode;
    phone.SetRf(state);
}

std::optional<double> WcdmaTransmitAtPower(Bench& bench, int handle, int band, std::uint32_t uarfcn,
                                           double targetDbm, int afcDac) {
    const auto uplink = WcdmaUplinkMHz(band, uarfcn);
    if (!uplink || bench.Phone(handle) == nullptr) {
        return std::nullopt;
    }
    const auto data = WcdmaPhoneState::Instance().PaLevels(handle, band);
    const std::size_t count =
        std::min<std::size_t>(data.levelCount, QUORCalibrationLibrary::kWcdmaPaOctLevels);
    const QUORCalibrationLibrary::WcdmaPaOctLevelEntry* chosen = nullptr;
    const QUORCalibrationLibrary::WcdmaPaOctLevelEntry* top = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& level = data.levels[i];
        if (top == nullptr || level.prf > top->prf) {
            top = &level;
        }
        if (level.prf >= targetDbm && (chosen == nullptr || level.prf < chosen->prf)) {
            chosen = &level;
        }
    }
    if (chosen == nullptr) {
        chosen = top;
    }
    if (chosen == nullptr) {
        return std::nullopt;
    }
    const double backOffDb = std::min(targetDbm, static_cast<double>(chosen->prf)) - chosen->prf;
    WcdmaTransmitCode(bench, handle, band, uarfcn, *uplink, chosen->paMode, chosen->paGain,
                      backOffDb, afcDac);
    const PhoneRfState state = bench.Phone(handle)->Rf();
    return TxOutputDbm(bench.Rf().Truth(handle), SimRat::kWcdma, band, state.slots.front(),
                       state.frequencyMHz);
}

}  // namespace quorsim
