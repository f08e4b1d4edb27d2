// QuorCore stand-in: the GSM non-signalling test commands (quorsim/gsm_nsft.h). The test mode
// starts only on a cell the phone synchronises to and then sends its burst from the ramp
// tables it holds; levels, quality and the single-ended BER come from the traffic channel
// through the phone's receiver and stored path loss.

#include <algorithm>
#include <optional>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/gsm_nsft_model.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::GsmNsftPhone;
using quorsim::GsmNsftRequestFields;
using quorsim::GsmNsftState;
using quorsim::PhoneNeed;

namespace {

GsmNsftRequestFields FieldsOf(const GsmNsftRequest& request) {
    GsmNsftRequestFields fields;
    fields.band = request.band;
    fields.bchArfcn = request.bchArfcn;
    fields.tchArfcn = request.tchArfcn;
    fields.pcl = request.pcl;
    fields.epsk = request.modulation == 1;
    fields.tchCellDbm = -35.0 - request.tchGain / 8.0;
    return fields;
}

GsmNsftRequestFields FieldsOf(const GsmNsftRequestV5& request) {
    GsmNsftRequestFields fields;
    fields.band = request.band;
    fields.bchArfcn = request.bchArfcn;
    fields.tchArfcn = request.tchArfcn;
    fields.pcl = request.pcl;
    fields.epsk = request.modulation == 1;
    fields.rxPath = request.rxPath;
    fields.tchCellDbm = request.tchPower / 8.0;
    return fields;
}

// Start and change differ only in that a change needs the test mode running.
template <typename Request>
QUOR_RESULT Enter(const char* function, int handleId, unsigned int timeoutMs,
                  const Request* request, bool change) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%d bch=%u tch=%u pcl=%u modulation=%u", request->band,
                                  request->bchArfcn, request->tchArfcn, request->pcl,
                                  request->modulation);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const GsmNsftRequestFields asked = FieldsOf(*request);
    if (asked.rxPath < kGsmNsftRxPathMain || asked.rxPath > kGsmNsftRxPathBoth ||
        (change && !GsmNsftState::Instance().Phones().Get(handleId).session)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::StartGsmNsft(bench, handleId, asked);
}

// The start of a command with only a time-out: its output (when it has one) cleared first,
// so that a failing command leaves nothing usable.
template <typename Output = int>
std::optional<QUOR_RESULT> Begin(const char* function, int handleId, unsigned int timeoutMs,
                                 Output* output = nullptr) {
    if (output != nullptr) {
        *output = Output{};
    }
    return Bench::Instance().BeginTargetCommand(
        function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady);
}

QUOR_RESULT RxLevel(const char* function, int handleId, unsigned int timeoutMs,
                    GsmNsftRxLevel* level) {
    Bench& bench = Bench::Instance();
    if (auto early = Begin(function, handleId, timeoutMs, level)) {
        return *early;
    }
    const GsmNsftPhone held = GsmNsftState::Instance().Phones().Get(handleId);
    if (level == nullptr || !held.session || !held.rxLevelStarted) {
        return quorsim::kQuorInvalidArgument;
    }
    *level = quorsim::GsmNsftRxLevels(bench, handleId);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_NSFT_Start_r(int handleId, unsigned int timeoutMs,
                                 const GsmNsftRequest* request) {
    return Enter(__func__, handleId, timeoutMs, request, false);
}

QUOR_RESULT QUOR_Rf_NSFT_Start_V5_r(int handleId, unsigned int timeoutMs,
                                    const GsmNsftRequestV5* request) {
    return Enter(__func__, handleId, timeoutMs, request, false);
}

QUOR_RESULT QUOR_Rf_NSFT_ChangeSettings_r(int handleId, unsigned int timeoutMs,
                                          const GsmNsftRequest* request) {
    return Enter(__func__, handleId, timeoutMs, request, true);
}

QUOR_RESULT QUOR_Rf_NSFT_ChangeSettings_V5_r(int handleId, unsigned int timeoutMs,
                                             const GsmNsftRequestV5* request) {
    return Enter(__func__, handleId, timeoutMs, request, true);
}

QUOR_RESULT QUOR_Rf_NSFT_StartRxLevel_r(int handleId, unsigned int timeoutMs) {
    if (auto early = Begin(__func__, handleId, timeoutMs)) {
        return *early;
    }
    bool running = false;
    GsmNsftState::Instance().Phones().Update(handleId, [&](GsmNsftPhone& phone) {
        running = phone.session.has_value();
        phone.rxLevelStarted = running;
    });
    return running ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_Rf_NSFT_GetRxLevel_r(int handleId, unsigned int timeoutMs, GsmNsftRxLevel* level) {
    return RxLevel(__func__, handleId, timeoutMs, level);
}

QUOR_RESULT QUOR_Rf_NSFT_GetRxLevel_V5_r(int handleId, unsigned int timeoutMs,
                                         GsmNsftRxLevel* level) {
    return RxLevel(__func__, handleId, timeoutMs, level);
}

QUOR_RESULT QUOR_Rf_NSFT_GetRxQual_r(int handleId, unsigned int timeoutMs, int berTenthsPct,
                                     unsigned char* quality) {
    Bench& bench = Bench::Instance();
    if (quality != nullptr) {
        *quality = 0xFF;
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u ber=%d", timeoutMs, berTenthsPct),
            PhoneNeed::kReady)) {
        return *early;
    }
    // The phone classes what its own receiver decodes; the tester's figure is only logged.
    const auto ber = quorsim::GsmNsftBerPct(bench, handleId, 1);
    if (quality == nullptr || !ber) {
        return quorsim::kQuorInvalidArgument;
    }
    *quality = quorsim::GsmRxQual(*ber);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_NSFT_ConfigSBER_r(int handleId, unsigned int timeoutMs, unsigned int frames) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u frames=%u", timeoutMs, frames),
            PhoneNeed::kReady)) {
        return *early;
    }
    bool running = false;
    GsmNsftState::Instance().Phones().Update(handleId, [&](GsmNsftPhone& phone) {
        running = phone.session.has_value() && frames > 0;
        if (running) {
            phone.sberTargetFrames = frames;
            phone.sberFrames = 0;
            phone.sberErrors = 0;
        }
    });
    return running ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_Rf_NSFT_GetSBER_r(int handleId, unsigned int timeoutMs,
                                   GsmNsftSberConfirm* confirm) {
    Bench& bench = Bench::Instance();
    if (auto early = Begin(__func__, handleId, timeoutMs, confirm)) {
        return *early;
    }
    const GsmNsftPhone held = GsmNsftState::Instance().Phones().Get(handleId);
    if (confirm == nullptr || !held.sberTargetFrames) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::uint32_t limit =
        std::min(*held.sberTargetFrames, held.faults.sberStallFrames.value_or(0xFFFFFFFFu));
    const std::uint32_t added =
        held.sberFrames >= limit
            ? 0
            : std::min(quorsim::gsm_nsft::kSberFramesPerPoll, limit - held.sberFrames);
    const double ber = quorsim::GsmNsftBerPct(bench, handleId, added).value_or(50.0);
    GsmNsftState::Instance().Phones().Update(handleId, [&](GsmNsftPhone& phone) {
        phone.sberFrames += added;
        phone.sberErrors += quorsim::GsmSberErrorsOf(ber, added);
        confirm->errors = phone.sberErrors;
        confirm->frames = phone.sberFrames;
    });
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
