// QuorCore stand-in: the multi-mode RF AFC commands. The single tone runs the phone's one
// crystal at the tone's AFC DAC and CAP ID on the RAT's uplink frequency; the Rx AFC measures
// the instrument's CW tone and answers the crystal setting its truth gives (see
// quorsim/mmrf_afc.h).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bench/model/bench.h"
#include "bench/mmrf/mmrf_afc_state.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/afc_tone.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

constexpr double kToneAboveDownlinkMHz = 0.6;
constexpr double kRxAfcSensitivityDbm = -110.0;
constexpr double kReferenceMHz = 900.0;

enum RxAfcStatus : std::uint32_t {
    kRxAfcOk = 0,
    kRxAfcAacCheck = 1,
    kRxAfcFoeInvalid = 2,
    kRxAfcCapIdCheck = 3,
    kRxAfcDacCheck = 4,
    kRxAfcCloadCheck = 5,
};

quorsim::SimRat RatOf(std::uint32_t rat) {
    return rat == 1 ? quorsim::SimRat::kNr : quorsim::SimRat::kLte;
}

// Whether the CW tone reaches the phone where it listens, loud enough.
bool HearsTone(Bench& bench, int handleId, const MmrfRxAfcCalRequest& request) {
    const double toneMHz = request.dlFrequencyKhz / 1000.0 + kToneAboveDownlinkMHz;
    const auto level = quorsim::AntennaLevelDbm(bench, handleId, RatOf(request.rat), 0, toneMHz);
    return level && *level >= kRxAfcSensitivityDbm;
}

// What the phone works out from its crystal: the CAP ID of the smallest error at the centre
// DAC, then the DAC of the smallest error at that CAP ID.
MmrfRxAfcCalConfirm RxAfcOfCrystal(const quorsim::PhoneTruth& truth, bool withCload) {
    const quorsim::CrystalTruth& crystal = truth.crystal;
    const int centre = crystal.centreDac > 0 ? crystal.centreDac : 4096;
    const int largest = std::min(std::max(crystal.maxCapId, 0), 255);
    int capId = 0;
    for (int c = 1; c <= largest; ++c) {
        if (std::fabs(quorsim::FrequencyErrorPpb(truth, centre, c, false)) <
            std::fabs(quorsim::FrequencyErrorPpb(truth, centre, capId, false))) {
            capId = c;
        }
    }
    int dac = 0;
    for (int d = 1; d < 2 * centre && d <= 0xFFFF; ++d) {
        if (std::fabs(quorsim::FrequencyErrorPpb(truth, d, capId, false)) <
            std::fabs(quorsim::FrequencyErrorPpb(truth, dac, capId, false))) {
            dac = d;
        }
    }
    MmrfRxAfcCalConfirm confirm{};
    confirm.capId = static_cast<std::uint32_t>(capId);
    confirm.initialDac = static_cast<std::uint16_t>(dac);
    confirm.slopeStep = static_cast<std::uint8_t>(
        std::clamp(std::lround(crystal.ppbPerDacStep * kReferenceMHz / 1000.0), 0L, 255L));
    confirm.aac = crystal.aacCode;
    confirm.cload =
        withCload ? static_cast<std::int32_t>(quorsim::FrequencyErrorPpb(truth, dac, 255, false) *
                                              kReferenceMHz / 1000.0)
                  : 0;
    return confirm;
}

std::uint32_t CheckedStatus(const MmrfRxAfcCalRequest& request, const MmrfRxAfcCalConfirm& confirm,
                            bool withCload) {
    if (confirm.aac < request.minAac || confirm.aac > request.maxAac) {
        return kRxAfcAacCheck;
    }
    if (confirm.capId < request.minCapId || confirm.capId > request.maxCapId) {
        return kRxAfcCapIdCheck;
    }
    if (confirm.initialDac < request.minInitialDac || confirm.initialDac > request.maxInitialDac) {
        return kRxAfcDacCheck;
    }
    if (withCload && (confirm.cload < static_cast<std::int32_t>(request.minCloadFrequency) ||
                      confirm.cload > static_cast<std::int32_t>(request.maxCloadFrequency))) {
        return kRxAfcCloadCheck;
    }
    return kRxAfcOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_AfcSingleToneTx_r(int handleId, unsigned int timeoutMs,
                                        const MmrfAfcSingleToneRequest* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u band=%u ulFrequencyKhz=%u capId=%u dac=%u power=%d",
                                  request->rat, static_cast<unsigned>(request->band),
                                  request->ulFrequencyKhz, static_cast<unsigned>(request->capId),
                                  request->afcDac, request->txPower);
    }
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId, fields, quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->enable == 0 || request->rat > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::PutAfcToneOnAir(bench.Phone(handleId),
                             {RatOf(request->rat), request->band, request->ulFrequencyKhz,
                              request->ulFrequencyKhz / 1000.0, request->capId, request->afcDac,
                              request->txPower / 256.0});
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_RxAfcCal_r(int handleId, unsigned int timeoutMs,
                                 const MmrfRxAfcCalRequest* request, MmrfRxAfcCalConfirm* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = MmrfRxAfcCalConfirm{};
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(
            " rat=%u band=%u route=%u dlPower=%d dlFrequencyKhz=%u aac=%u..%u dac=%u..%u "
            "capId=%u..%u cload=%u..%u",
            request->rat, request->band, request->route, request->dlPower, request->dlFrequencyKhz,
            request->minAac, request->maxAac, request->minInitialDac, request->maxInitialDac,
            request->minCapId, request->maxCapId, request->minCloadFrequency,
            request->maxCloadFrequency);
    }
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId, fields, quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->rat > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    const bool withCload = request->minCloadFrequency != 0 || request->maxCloadFrequency != 0;
    *confirm = RxAfcOfCrystal(bench.Rf().Truth(handleId), withCload);
    confirm->status = HearsTone(bench, handleId, *request)
                          ? CheckedStatus(*request, *confirm, withCload)
                          : static_cast<std::uint32_t>(kRxAfcFoeInvalid);
    const std::uint32_t forced = quorsim::MmrfAfcState::Instance().RxAfcStatus(handleId);
    if (forced != 0) {
        confirm->status = forced;
    }
    const int slopeStep = quorsim::MmrfAfcState::Instance().RxAfcSlopeStep(handleId);
    if (slopeStep >= 0) {
        confirm->slopeStep = static_cast<std::uint8_t>(slopeStep);
    }
    if (confirm->status == kRxAfcOk) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(handleId);
        profile.afcSetting[0] = confirm->initialDac;
        profile.afcSetting[1] = confirm->slopeStep != 0 ? 4096u / confirm->slopeStep : 0u;
        profile.afcSetting[2] = confirm->capId;
        profile.afcSetting[3] = static_cast<std::uint32_t>(confirm->cload);
        profile.afcSetting[4] = confirm->aac;
        quorsim::capability::SetProfile(handleId, profile);
        bench.Phone(handleId)->SetCapId(static_cast<int>(confirm->capId));
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
