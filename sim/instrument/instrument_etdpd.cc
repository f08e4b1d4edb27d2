// Instrument library stand-in: the LTE ET-tuning and NR Tx step measurements and the power supply's
// current, both read from the phone's PA-and-supply model at the state it holds (quorsim/etdpd.h).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "instrument/instrument_et_tx_step.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
namespace etdpd = quorsim::etdpd;

namespace {

constexpr int kFailed = -1;

int FailWith(int handle, const char* message) {
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    record.code = 5011;
    record.kind = 2;
    quorsim::CopyToField(record.message, sizeof record.message, message);
    Bench::Instance().Instrument().SetLastError(handle, record);
    return kFailed;
}

// Averaging n readings narrows the noise by the square root of n.
double Averaged(double sigma, std::uint32_t count) {
    return sigma / std::sqrt(static_cast<double>(count == 0 ? 1 : (count > 1000 ? 1000 : count)));
}

constexpr int kSemSegments = kEtSemSegments;
constexpr std::size_t kNrSemBlockAt = 400;
constexpr std::size_t kNrSemMarginsAt = 472;

// A phone's carrier 1 inside a channel measured as carrier 0's neighbour: the leak the PA
// makes there and the whole other carrier, in dBc.
double WithNeighbourCarrier(double aclrDbc, const etdpd::Transmission& tx) {
    const double carrierDbc = tx.sccPowerDbm - tx.powerDbm;
    return 10.0 * std::log10(std::pow(10.0, aclrDbc / 10.0) + std::pow(10.0, carrierDbc / 10.0));
}

}  // namespace

// The emission mask moves with the neighbour carrier's ACLR as it does with the PA's own.
std::optional<TxStep> MeasureTxStep(int handle, etdpd::EtRat rat, std::uint16_t band,
                                    std::uint32_t averageCount, std::uint8_t carriers) {
    std::optional<etdpd::Readings> model = etdpd::Evaluate(handle);
    std::optional<TxStep> step;
    etdpd::UpdatePhone(handle, [&](etdpd::EtDpdPhone& phone) {
        const etdpd::Knobs& knobs = phone.knobs;
        // Nothing on air of that RAT on the band asked, or a broken fetch: no signal.
        if (!model || knobs.fetchFails || phone.tx.rat != rat || phone.tx.band != band ||
            phone.tx.carriers < carriers) {
            return;
        }
        if (phone.tx.carriers > carriers) {
            const int side = phone.tx.sccUlKhz > phone.tx.ulKhz ? 1 : 0;
            const double own = model->aclrDbc[side];
            model->aclrDbc[side] = WithNeighbourCarrier(own, phone.tx);
            model->semMarginDb += (model->aclrDbc[side] - own) / 2.0;
        }
        const double aclrSigma = Averaged(knobs.aclrNoiseDb, averageCount);
        const double evmSigma = Averaged(knobs.evmNoisePct, averageCount);
        // Absolute levels cross the link (true loss against the configured compensation);
        // the ACLRs and margins are ratios of the same signal and do not.
        const double link = quorsim::LinkGainDb(
            Bench::Instance(), handle,
            rat == etdpd::EtRat::kNr ? quorsim::SimRat::kNr : quorsim::SimRat::kLte, 0,
            phone.tx.ulKhz / 1000.0);
        const double measuredDbm = model->txPowerDbm + link;
        TxStep reading;
        reading.powerDbm = measuredDbm + etdpd::Noise(phone, aclrSigma);
        for (int k = 0; k < kEtTuningAclrValues; ++k) {
            reading.aclrDbc[k] = model->aclrDbc[k] + etdpd::Noise(phone, aclrSigma);
        }
        reading.evmPct = model->evmPct + etdpd::Noise(phone, evmSigma);
        for (int k = 0; k < kSemSegments; ++k) {
            reading.semMarginDb[k] = model->semMarginDb + etdpd::Noise(phone, aclrSigma);
            reading.semLevelDbm[k] = measuredDbm - 53.0 + reading.semMarginDb[k];
        }
        if (knobs.nanReading) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            std::fill(std::begin(reading.aclrDbc), std::end(reading.aclrDbc), nan);
            reading.evmPct = nan;
        }
        step = reading;
    });
    return step;
}

int EtMeasurementFailed(int handle, const char* message) {
    return FailWith(handle, message);
}

extern "C" {

// The presetting tunes the instrument to one band: until the next one, a measurement set up on
// another band finds nothing on air.
int VANTIX_LTE_ET_TUNING_V7_PreSetting_r(int handleId, const S_LTE_ET_TUNING_PRESETTING* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("band=%u bandwidth=%u cca=%u enable=%u", setting->band,
                                 setting->bandwidthIndex, setting->cca, setting->enable);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return FailWith(handleId, "no LTE presetting");
    }
    if (setting->band == 0 || setting->bandwidthIndex > 5 || setting->cca > 1 ||
        setting->enable != 1) {
        return FailWith(handleId, "LTE presetting of no band, bandwidth or carrier count");
    }
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        phone.ltePresetBand = setting->band;
        phone.ltePresetCarriers = static_cast<std::uint8_t>(setting->cca == 1 ? 2 : 1);
    });
    return 0;
}

int VANTIX_LTE_ET_TUNING_V7_Initiate_r(int handleId, const S_LTE_ET_TUNING_SETUP* setup) {
    std::string fields;
    if (setup != nullptr) {
        fields = quorsim::Format("band=%u flags=0x%x average=%u", setup->band,
                                 setup->measurementFlags, setup->averageCount);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    return setup == nullptr ? FailWith(handleId, "no measurement set-up") : 0;
}

int VANTIX_LTE_ET_TUNING_V7_FetchResult_r(int handleId, const S_LTE_ET_TUNING_SETUP* setup,
                                          S_LTE_ET_TUNING_RESULT* result) {
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (setup == nullptr || result == nullptr) {
        return kFailed;
    }
    std::optional<std::uint16_t> preset;
    std::uint8_t presetCarriers = 1;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        preset = phone.ltePresetBand;
        presetCarriers = phone.ltePresetCarriers;
    });
    // The set-up's carrier count (0 read as 1) must be the one the instrument was preset to.
    const std::uint8_t carriers = setup->carriers == 0 ? 1 : setup->carriers;
    if ((preset && (*preset != setup->band || presetCarriers != carriers)) || carriers > 2) {
        return kFailed;
    }
    const std::optional<TxStep> step =
        MeasureTxStep(handleId, etdpd::EtRat::kLte, setup->band, setup->averageCount, carriers);
    if (!step) {
        return kFailed;
    }
    result->txPowerDbm = step->powerDbm;
    std::copy(std::begin(step->aclrDbc), std::end(step->aclrDbc), std::begin(result->aclrDbc));
    result->evmPercent = step->evmPct;
    double worst = -std::numeric_limits<double>::infinity();
    for (int k = 0; k < kSemSegments; ++k) {
        result->sem[1 + k] = step->semLevelDbm[k];
        result->sem[9 + k] = step->semMarginDb[k];
        worst = std::max(worst, step->semMarginDb[k]);
    }
    result->sem[0] = worst > 0.0 ? 1.0 : 0.0;
    return 0;
}

// Both forms of the record start alike; a Tx-only presetting names no downlink bandwidth, one
// that also listens must name one. Only the six bytes of the record are read, so a caller's
// longer, zero-padded form reads the same.
int VANTIX_NR_ET_Tuning_PreSetting_r(int handleId, const S_NR_ET_TUNING_PRESETTING* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("tx=%u rx=%u ulBw=%u dlBw=%u average=%u", setting->tx, setting->rx,
                                 setting->ulBandwidthMhz, setting->dlBandwidthMhz,
                                 setting->averageCount);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return FailWith(handleId, "no NR presetting");
    }
    const bool listens = setting->rx == 1;
    if (setting->tx != 1 || setting->rx > 1 || setting->ulBandwidthMhz == 0 ||
        listens != (setting->dlBandwidthMhz != 0)) {
        return FailWith(handleId, "NR presetting of no uplink or an unmatched downlink");
    }
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        phone.nrStepAverage = setting->averageCount == 0 ? 1u : setting->averageCount;
    });
    return 0;
}

int VANTIX_NR_ET_Tuning_TxStepInitiate_r(int handleId, const S_NR_ET_TUNING_SETUP* setup) {
    std::string fields;
    if (setup != nullptr) {
        fields = quorsim::Format("band=%u ulFrequency=%u dlFrequency=%u", setup->band,
                                 setup->ulFrequencyKhz, setup->dlFrequencyKhz);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    return setup == nullptr ? FailWith(handleId, "no measurement set-up") : 0;
}

// The NR step averages as many readings as the last presetting asked (one without).
int VANTIX_NR_ET_Tuning_TxStepFetch_r(int handleId, const S_NR_ET_TUNING_SETUP* setup,
                                      S_NR_ET_TUNING_RESULT* result) {
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (setup == nullptr || result == nullptr) {
        return kFailed;
    }
    std::uint32_t average = 1;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) { average = phone.nrStepAverage; });
    const std::optional<TxStep> step =
        MeasureTxStep(handleId, etdpd::EtRat::kNr, setup->band, average);
    if (!step) {
        return kFailed;
    }
    result->txPowerDbm = step->powerDbm;
    result->measuredPowerDbm = step->powerDbm;
    std::copy(std::begin(step->aclrDbc), std::end(step->aclrDbc), std::begin(result->aclrDbc));
    result->evmPercent = step->evmPct;
    // Four segments a side: the left ones first, then the right ones, as the LTE block lists them.
    for (int k = 0; k < 4; ++k) {
        result->semLeftDbm[k] = step->semLevelDbm[k];
        result->semRightDbm[k] = step->semLevelDbm[4 + k];
    }
    // The SEM block from byte 400 on is laid out as the LTE one: the fail flag byte (0 pass),
    // the eight levels above, then the eight margins from byte 472.
    auto* raw = reinterpret_cast<std::uint8_t*>(result);
    double worst = -std::numeric_limits<double>::infinity();
    for (int k = 0; k < kSemSegments; ++k) {
        std::memcpy(raw + kNrSemMarginsAt + 8 * k, &step->semMarginDb[k], sizeof(double));
        worst = std::max(worst, step->semMarginDb[k]);
    }
    raw[kNrSemBlockAt] = worst > 0.0 ? 1 : 0;
    return 0;
}

int VANTIX_PSU_MeasureCurrent_r(int handleId, S_PSU_CURRENT_RECORD* record) {
    quorsim::ClearOutputs(record);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (record == nullptr) {
        return FailWith(handleId, "no current record");
    }
    const etdpd::Knobs knobs = etdpd::KnobsOf(handleId);
    if (!bench.Instrument().Psu(handleId).initialised || knobs.psuNotConnected) {
        return FailWith(handleId, "power supply not connected");
    }
    if (knobs.psuFails) {
        return FailWith(handleId, "power supply did not answer");
    }
    const std::optional<etdpd::Readings> model = etdpd::Evaluate(handleId);
    int answer = 0;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        if (!model) {
            answer = FailWith(handleId, "no transmission to supply");
            return;
        }
        record->voltage = 0.0;
        record->currentA = model->currentA + etdpd::Noise(phone, knobs.currentNoiseMa) / 1000.0;
    });
    return answer;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
