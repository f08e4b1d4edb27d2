#include "bench/nsft/wcdma_prach_model.h"

#include <cmath>
#include <cstdlib>

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/sample_average.h"
#include "bench/model/simulated_phone.h"
#include "bench/nsft/nsft_model.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "bench/wcdma/wcdma_tx_model.h"
#include "quorsim/wcdma_prach_access.h"

namespace quorsim {

using QUORCalibrationLibrary::WcdmaPrachPreSetting;
using QUORCalibrationLibrary::WcdmaPrachResult;
using QUORCalibrationLibrary::WcdmaPrachTestCaseSetting;
using QUORCalibrationLibrary::WcdmaTxAccessConfirm;
using QUORCalibrationLibrary::WcdmaTxAccessRequest;

namespace {

constexpr int kMainPath = 0;

struct PrachInstrument {
    std::optional<WcdmaPrachPreSetting> preSetting;
    std::optional<double> cellDbm;
    bool started = false;
    std::optional<WcdmaPrachTestCaseSetting> setting;
};

struct PrachPhone {
    WcdmaPrachTruth truth;
    std::optional<std::uint16_t> uplinkUarfcn;  // of the preambles it sent
};

PerHandleStore<PrachInstrument>& Instruments() {
    static auto* store = new PerHandleStore<PrachInstrument>;
    return *store;
}

PerHandleStore<PrachPhone>& Phones() {
    static auto* store = new PerHandleStore<PrachPhone>;
    return *store;
}

void DriveGenerator(Bench& bench, int handle) {
    const PrachInstrument instrument = Instruments().Get(handle);
    if (!instrument.setting || !instrument.cellDbm) {
        return;
    }
    const WcdmaBand& band = *WcdmaBandOfDownlink(instrument.setting->downlinkUarfcn);
    GeneratorState generator = bench.InstrumentRfState().Generator(handle);
    generator.on = true;
    generator.band = band.number;
    generator.channel = instrument.setting->downlinkUarfcn;
    generator.frequencyMHz = *WcdmaDownlinkMHz(band.number, instrument.setting->downlinkUarfcn);
    generator.levelDbm = *instrument.cellDbm + instrument.setting->inputCableLossDb;
    bench.InstrumentRfState().SetGenerator(handle, generator);
}

// The held PA control level whose PRF lies nearest the power, the higher PA mode on a tie.
std::optional<QUORCalibrationLibrary::WcdmaPaOctLevelEntry> NearestLevel(int handle, int band,
                                                                         double powerDbm) {
    const auto data = WcdmaPhoneState::Instance().PaLevels(handle, band);
    const std::size_t count =
        std::min<std::size_t>(data.levelCount, QUORCalibrationLibrary::kWcdmaPaOctLevels);
    std::optional<QUORCalibrationLibrary::WcdmaPaOctLevelEntry> best;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& level = data.levels[i];
        if (!best || std::fabs(level.prf - powerDbm) < std::fabs(best->prf - powerDbm)) {
            best = level;
        }
    }
    return best;
}

}  // namespace

void ResetWcdmaPrach() {
    Instruments().Reset();
    Phones().Reset();
}

void SetWcdmaPrachPreSetting(int handle, const WcdmaPrachPreSetting& setting) {
    Instruments().Update(handle, [&](PrachInstrument& instrument) {
        instrument = PrachInstrument{};
        instrument.preSetting = setting;
    });
}

void SetWcdmaPrachCellPower(Bench& bench, int handle, double cellDbm) {
    Instruments().Update(handle,
                         [&](PrachInstrument& instrument) { instrument.cellDbm = cellDbm; });
    DriveGenerator(bench, handle);
}

void StartWcdmaPrachCase(int handle) {
    Instruments().Update(handle, [](PrachInstrument& instrument) {
        instrument.started = true;
        instrument.setting.reset();
    });
}

bool SetWcdmaPrachCase(Bench& bench, int handle, const WcdmaPrachTestCaseSetting& setting) {
    const WcdmaBand* band = WcdmaBandOfDownlink(setting.downlinkUarfcn);
    if (band == nullptr || !WcdmaUplinkMHz(band->number, setting.uplinkUarfcn) ||
        !Instruments().Get(handle).started) {
        return false;
    }
    Instruments().Update(handle,
                         [&](PrachInstrument& instrument) { instrument.setting = setting; });
    DriveGenerator(bench, handle);
    return true;
}

int RunWcdmaPrachAccess(Bench& bench, int handle, const WcdmaTxAccessRequest& request,
                        WcdmaTxAccessConfirm* confirm) {
    *confirm = WcdmaTxAccessConfirm{};
    const WcdmaBand* band = WcdmaBandOfDownlink(request.downlinkUarfcn);
    SimulatedPhone* phone = bench.Phone(handle);
    if (band == nullptr || phone == nullptr) {
        return kQuorInvalidArgument;
    }
    const auto uplinkMHz = WcdmaUplinkMHz(band->number, request.uplinkUarfcn);
    if (!uplinkMHz) {
        return kQuorInvalidArgument;
    }
    // The phone hears the instrument's downlink only when it is on the pair's downlink.
    const PrachInstrument instrument = Instruments().Get(handle);
    const auto downlinkMHz = WcdmaDownlinkMHz(band->number, request.downlinkUarfcn);
    const bool onAir = instrument.setting && instrument.cellDbm &&
                       instrument.setting->downlinkUarfcn == request.downlinkUarfcn;
    const auto level = onAir && NsftPortReachesPhone(bench, handle, SimRat::kWcdma, 1)
                           ? AntennaLevelDbm(bench, handle, SimRat::kWcdma, kMainPath, *downlinkMHz)
                           : std::nullopt;
    if (!level || !NsftLevelSyncs(handle, SimRat::kWcdma, band->number, *level)) {
        return kQuorNoDownlink;
    }
    const double powerDbm = request.preambleInitialDbm;
    const auto held = NearestLevel(handle, band->number, powerDbm);
    if (Phones().Get(handle).truth.accessRefused || !held) {
        return kQuorOk;  // the access ran and sent nothing: the confirm says so
    }
    WcdmaTransmitCode(bench, handle, band->number, request.uplinkUarfcn, *uplinkMHz, held->paMode,
                      held->paGain, powerDbm - held->prf, phone->Rf().afcDac);
    Phones().Update(handle, [&](PrachPhone& prach) { prach.uplinkUarfcn = request.uplinkUarfcn; });
    confirm->ok = 1;
    return kQuorOk;
}

std::optional<WcdmaPrachResult> MeasureWcdmaPrach(Bench& bench, int handle) {
    const PrachInstrument instrument = Instruments().Get(handle);
    const PrachPhone held = Phones().Get(handle);
    const SimulatedPhone* phone = bench.Phone(handle);
    if (!instrument.setting || !held.uplinkUarfcn ||
        *held.uplinkUarfcn != instrument.setting->uplinkUarfcn || phone == nullptr ||
        !phone->Rf().transmitting || phone->Rf().rat != SimRat::kWcdma) {
        return std::nullopt;
    }
    const auto powers = MeasureSlotPowersDbm(bench, handle);
    if (!powers) {
        return std::nullopt;
    }
    const double cable = instrument.setting->outputCableLossDb;
    const double link = LinkGainDb(bench, handle, SimRat::kWcdma, 0, phone->Rf().frequencyMHz);
    const auto noise = [&] {
        return AveragedNoise(bench, handle, NoiseQuantity::kPower, 1, CallKind::kMeasurement);
    };
    WcdmaPrachResult result{};
    result.preambleDbm = powers->front() + cable;
    result.preBurstDbm = held.truth.preBurstDbm + link + cable + noise();
    result.postBurstDbm = held.truth.postBurstDbm + link + cable + noise();
    return result;
}

namespace prach_access {

void SetTruth(int handle, const WcdmaPrachTruth& truth) {
    Phones().Update(handle, [&](PrachPhone& phone) { phone.truth = truth; });
}

WcdmaPrachTruth Truth(int handle) {
    return Phones().Get(handle).truth;
}

}  // namespace prach_access
}  // namespace quorsim
