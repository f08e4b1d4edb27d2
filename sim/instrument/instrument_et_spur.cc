// Instrument library stand-in: the spurious-emission measurement of the phone's PUSCH. The
// worst emission in a window is the PA's own leakage next to the carrier (the model's E-UTRA
// ACLR on that side, quorsim/etdpd.h), falling off with the distance of the window's nearest
// edge from the carrier, at the level the instrument sees through the link.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
namespace etdpd = quorsim::etdpd;

namespace {

constexpr int kNoSignal = -1;
// How fast the leakage falls off beyond the adjacent channel, dB per MHz of distance.
constexpr double kSpurDbPerMhz = 0.5;

int SpurFailWith(int handle, const char* message) {
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    record.code = 5011;
    record.kind = 2;
    quorsim::CopyToField(record.message, sizeof record.message, message);
    Bench::Instance().Instrument().SetLastError(handle, record);
    return kNoSignal;
}

// Distance in MHz from the carrier to the window's edge nearest it (0 inside the window).
double WindowDistanceMhz(std::uint32_t carrierKhz, std::uint32_t a, std::uint32_t b) {
    const double lo = std::min(a, b) / 1000.0;
    const double hi = std::max(a, b) / 1000.0;
    const double f = carrierKhz / 1000.0;
    return f < lo ? lo - f : (f > hi ? f - hi : 0.0);
}

}  // namespace

extern "C" {

int VANTIX_EN_ET_Tuning_TxSpurConfig_r(int handleId, const S_EN_ET_SPUR_PRESETTING* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields = quorsim::Format("average=%u mixer=%d rbw=%u vbw=%u", setting->averageCount,
                                 setting->mixerLevel, setting->rbwKhz, setting->vbwKhz);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return SpurFailWith(handleId, "no spur presetting");
    }
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        phone.spurAverage = setting->averageCount == 0 ? 1u : setting->averageCount;
    });
    return 0;
}

// -1 when nothing of the request's RAT is on air on its band (or the fetch knob breaks it).
int VANTIX_EN_ET_Tuning_TxSpurFetch_r(int handleId, const S_EN_ET_SPUR_FETCH_REQUEST* request,
                                      S_EN_ET_SPUR_RESULT* result) {
    quorsim::ClearOutputs(result);
    std::string fields;
    if (request != nullptr) {
        fields = quorsim::Format("rat=%u band=%u fl=%u/%u fr=%u/%u sweep=%u", request->rat,
                                 request->band, request->flKhz[0], request->flKhz[1],
                                 request->frKhz[0], request->frKhz[1], request->sweepTimeMs);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || result == nullptr) {
        return SpurFailWith(handleId, "no spur request");
    }
    const std::optional<etdpd::EtRat> rat = etdpd::RatOfSelect(request->rat);
    const std::optional<etdpd::Readings> model = etdpd::Evaluate(handleId);
    int answer = kNoSignal;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        if (!rat || !model || phone.knobs.fetchFails || phone.tx.rat != *rat ||
            phone.tx.band != request->band) {
            return;
        }
        const double link = quorsim::LinkGainDb(
            Bench::Instance(), handleId,
            *rat == etdpd::EtRat::kNr ? quorsim::SimRat::kNr : quorsim::SimRat::kLte, 0,
            phone.tx.ulKhz / 1000.0);
        const double sigma = phone.knobs.aclrNoiseDb /
                             std::sqrt(static_cast<double>(std::min(phone.spurAverage, 1000u)));
        const double carrierDbm = model->txPowerDbm + link;
        const double leftDistance =
            WindowDistanceMhz(phone.tx.ulKhz, request->flKhz[0], request->flKhz[1]);
        const double rightDistance =
            WindowDistanceMhz(phone.tx.ulKhz, request->frKhz[0], request->frKhz[1]);
        result->leftDbm = carrierDbm + model->aclrDbc[0] - kSpurDbPerMhz * leftDistance +
                          etdpd::Noise(phone, sigma);
        result->rightDbm = carrierDbm + model->aclrDbc[1] - kSpurDbPerMhz * rightDistance +
                           etdpd::Noise(phone, sigma);
        answer = 0;
    });
    return answer;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
