// QuorCore stand-in: the LTE DPD and DPD PA-profile factory calibration of the first command
// generation, per band and path, over the band's PA model (quorsim/lte_dpd_fac.h).

#include <memory>

#include "bench/mmrf/lte_dpd_fac_state.h"
#include "bench/mmrf/lte_nr_mode_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::LteDpdFacState;
using quorsim::PhoneNeed;

// An empty optional means the command may go on; a value is the final result, and the entry point
// must return it before it touches any calibration state. Both the DPD and the PA-profile commands
// start through here, so they all ask for a phone that is ready.
std::optional<QUOR_RESULT> Begin(const char* function, int handleId, std::string fields) {
    return Bench::Instance().BeginTargetCommand(function, handleId, std::move(fields),
                                                PhoneNeed::kReady);
}

// The path the phone's next start runs on; the start returns the phone to the normal path.
std::uint8_t TakeStartPath(int handleId) {
    // Reading and resetting happen in the same Update, so a path serves one start only. With
    // dpdPath at 1, the first start gets 1 and the next one gets 0. The DPD start and the
    // PA-profile start draw on the same field, so whichever runs first uses it up.
    std::uint8_t path = 0;
    quorsim::LteNrModeState::Instance().Update(handleId,
                                               [&path](quorsim::lte_nr_modes::ModeState& state) {
                                                   path = state.dpdPath;
                                                   state.dpdPath = 0;
                                               });
    return path;
}

// Looks at the path without resetting it. The start commands need it for their log fields before
// they know whether the command will go ahead, and an early return must leave the path in place
// for the next start.
std::uint8_t NextStartPath(int handleId) {
    return quorsim::LteNrModeState::Instance().Modes(handleId).dpdPath;
}

std::string HeaderFields(unsigned int timeoutMs, const LteDpdFacHeader& header) {
    return quorsim::Format("timeout=%u rat=%u band=%u part=%u path=%u", timeoutMs, header.ratMask,
                           header.band, header.part, header.path);
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_SetDpdFacCalParam_r(int handleId, unsigned int timeoutMs,
                                          const LteDpdParamRecord* request) {
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The subband part is taken out of the record before the part number is checked, because the
    // log fields list its frequencies for a refused request too. The value is stored only after
    // the checks below.
    const auto held = LteDpdPartOf<LteDpdSubbandPart>(*request);
    std::string fields = HeaderFields(timeoutMs, request->header) + " frequencies=";
    for (int s = 0; s < kLteDpdFacSubbands; ++s) {
        fields += quorsim::Format(s == 0 ? "%u" : ",%u", held.subbandFrequency[s]);
    }
    if (auto early = Begin(__func__, handleId, fields)) {
        return *early;
    }
    if (request->header.ratMask != kLteDpdFacRatMask ||
        request->header.part != kLteDpdPartSubbands) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::LteDpdFacPair pair{request->header.band, request->header.path};
    quorsim::LteDpdFacStates().Update(handleId, [&](LteDpdFacState& state) {
        // Calibration state is keyed by band and path together, so band 3 on path 0 and band 3 on
        // path 1 are set, started and read independently. A second set for the same pair replaces
        // the first.
        state.subbands[pair] = held;
        // New subbands make the earlier calibration of this pair stale. Without this erase, a get
        // would answer the calibrated parts for frequencies that no start has run on.
        state.dpdCalibrated.erase(pair);
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_StartDpdFacCal_r(int handleId, unsigned int timeoutMs,
                                       const LteDpdStartRequest* request) {
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early =
            Begin(__func__, handleId,
                  quorsim::Format("timeout=%u rat=%u band=%u path=%u", timeoutMs, request->ratMask,
                                  request->band, NextStartPath(handleId)))) {
        return *early;
    }
    // The path is taken only once the command has been let through, but before the request is
    // judged. A start refused below for its RAT or for missing subbands has therefore used up the
    // path as well.
    const quorsim::LteDpdFacPair pair{request->band, TakeStartPath(handleId)};
    bool held = false;
    quorsim::LteDpdFacStates().Update(handleId, [&](LteDpdFacState& state) {
        // A start succeeds only for a pair whose subbands were set before. The lookup and the
        // insert share one Update, and the outcome is carried out in held because the callback
        // itself returns nothing.
        held = request->ratMask == kLteDpdFacRatMask && state.subbands.count(pair) != 0;
        if (held) {
            state.dpdCalibrated.insert(pair);
        }
    });
    return held ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_MMRf_GetDpdFacCalParam_r(int handleId, unsigned int timeoutMs,
                                          const LteDpdParamGetRequest* request,
                                          LteDpdParamRecord* confirm) {
    quorsim::ClearOutputs(confirm);
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early = Begin(__func__, handleId, HeaderFields(timeoutMs, *request))) {
        return *early;
    }
    if (confirm == nullptr || request->part > kLteDpdPartTxPath) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = LteDpdParamRecord{};
    // The header goes in first, so a pair that was never set still gets a confirm that names the
    // band, part and path asked for, with the rest at its defaults and an OK result.
    confirm->header = *request;
    const LteDpdFacState state = quorsim::LteDpdFacStates().Get(handleId);
    const quorsim::LteDpdFacPair pair{request->band, request->path};
    const auto held = state.subbands.find(pair);
    if (held == state.subbands.end()) {
        return quorsim::kQuorOk;
    }
    // The subbands can be read back as soon as they are set; the other parts need a start first.
    // After a set alone, a get of the subband part is answered, while a get of the transmit-path
    // part returns OK with just the header.
    if (request->part == kLteDpdPartSubbands || state.dpdCalibrated.count(pair) != 0) {
        quorsim::LteDpdFacAnswer(handleId, request->band, held->second, request->part, confirm);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetDpdPaProfileFacCalParam_r(int handleId, unsigned int timeoutMs,
                                                   const LteDpdPaProfileRecord* request) {
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early = Begin(__func__, handleId,
                           HeaderFields(timeoutMs, request->header) +
                               quorsim::Format(" level=%u", request->paControlLevel))) {
        return *early;
    }
    if (request->header.ratMask != kLteDpdFacRatMask ||
        request->header.part != kLteDpdPaPartProfile) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::LteDpdFacPair pair{request->header.band, request->header.path};
    quorsim::LteDpdFacStates().Update(handleId, [&](LteDpdFacState& state) {
        state.profiles[pair] = *request;
        // A new profile drops the reference channel of the last calibration, so the get goes back
        // to returning the profile as set until another start succeeds.
        state.profileCalibratedAt.erase(pair);
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_StartDpdPaProfileFacCal_r(int handleId, unsigned int timeoutMs,
                                                const LteDpdPaStartRequest* request) {
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early =
            Begin(__func__, handleId,
                  quorsim::Format("timeout=%u rat=%u band=%u apt=%u path=%u", timeoutMs,
                                  request->ratMask, request->band, request->aptReferenceChannel,
                                  NextStartPath(handleId)))) {
        return *early;
    }
    const quorsim::LteDpdFacPair pair{request->band, TakeStartPath(handleId)};
    bool held = false;
    quorsim::LteDpdFacStates().Update(handleId, [&](LteDpdFacState& state) {
        // Zero is refused as a reference channel. The channel is kept as the mark that this pair
        // is calibrated, and the get later passes it on to compute its answer.
        held = request->ratMask == kLteDpdFacRatMask && request->aptReferenceChannel != 0 &&
               state.profiles.count(pair) != 0;
        if (held) {
            state.profileCalibratedAt[pair] = request->aptReferenceChannel;
        }
    });
    return held ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_MMRf_GetDpdPaProfileFacCalParam_r(int handleId, unsigned int timeoutMs,
                                                   const LteDpdParamGetRequest* request,
                                                   LteDpdPaProfileRecord* confirm) {
    quorsim::ClearOutputs(confirm);
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (auto early = Begin(__func__, handleId, HeaderFields(timeoutMs, *request))) {
        return *early;
    }
    if (confirm == nullptr || request->part > kLteDpdPaPartTxPath) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = LteDpdPaProfileRecord{};
    const LteDpdFacState state = quorsim::LteDpdFacStates().Get(handleId);
    const quorsim::LteDpdFacPair pair{request->band, request->path};
    const auto held = state.profiles.find(pair);
    const auto calibrated = state.profileCalibratedAt.find(pair);
    if (held != state.profiles.end()) {
        // There are three outcomes. A calibrated profile is answered for whichever part was asked,
        // using the channel of its start. A profile that is only set is returned for the profile
        // part alone. Otherwise the record stays at its defaults, and the result is still OK.
        if (calibrated != state.profileCalibratedAt.end()) {
            quorsim::LteDpdPaFacAnswer(handleId, held->second, calibrated->second, request->part,
                                       confirm);
        } else if (request->part == kLteDpdPaPartProfile) {
            *confirm = held->second;
        }
    }
    // Set last because copying the held profile also copies the header of the set request. The
    // caller must get back the header it asked with.
    confirm->header = *request;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
