// QuorCore stand-in: WCDMA test-mode commands. The calibration information answers one entry
// per requested band (its first byte the band number, the second the entry's position); a
// gain selection answers the gains the phone's receive chains settle on for the downlink
// power (the V3 one also sets the receiver to the gain step it names, quorsim/wcdma_rx_v3.h);
// the stop ends the WCDMA transmission; the mode switches only answer.

#include <cstring>
#include <iterator>

#include "bench/bench.h"
#include "bench/text_format.h"
#include "bench/wcdma_bands.h"
#include "bench/wcdma_rx_v3_state.h"
#include "bench/wcdma_test_mode_state.h"
#include "bench/wcdma_truth.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

// The count the confirm reports: the requested one unless a test set another.
uint16_t ReportedCount(int handleId, uint8_t requested) {
    const int reported = quorsim::WcdmaTestModeState::Instance().ReportedCount(handleId);
    return static_cast<uint16_t>(reported < 0 ? requested : reported);
}

template <size_t Entries, size_t EntrySize>
void FillEntries(uint8_t (&entries)[Entries][EntrySize], const uint8_t* bands, uint8_t count) {
    for (size_t i = 0; i < count && i < Entries; ++i) {
        entries[i][0] = bands[i];
        entries[i][1] = static_cast<uint8_t>(i);
    }
}

std::string BandList(const uint8_t* bands, uint8_t count) {
    std::string text;
    for (uint8_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(bands[i]);
    }
    return text;
}

std::string SwitchFields(unsigned int timeoutMs, unsigned int value) {
    return quorsim::Format("timeout=%u value=%u", timeoutMs, value);
}

// The gains the phone's receiver settles on for a downlink power, from its own receive chain
// on the band of the cell it hears (band 1 without one): the LNA mode's nominal RF gain and
// the digital gain that brings the level to the receiver's working point.
void FillGains(int handle, int16_t power, WcdmaGainSelectConfirm* confirm) {
    Bench& bench = Bench::Instance();
    const quorsim::GeneratorState cell = bench.InstrumentRfState().Generator(handle);
    const quorsim::WcdmaBand* band = quorsim::FindWcdmaBand(cell.band);
    if (band == nullptr || !quorsim::WcdmaDownlinkMHz(cell.band, cell.channel)) {
        band = quorsim::FindWcdmaBand(1);
    }
    const double downlink = quorsim::WcdmaDownlinkMHz(band->number, cell.channel)
                                .value_or(quorsim::WcdmaMidDownlinkMHz(*band));
    const quorsim::WcdmaRxGains gains =
        quorsim::WcdmaRxGainsFor(bench.Rf().Truth(handle), band->number, power / 32.0, downlink);
    confirm->status = 0;
    confirm->rx_rf_gain = gains.rfGain[0];
    confirm->rx_digital_gain = gains.digitalGain[0];
    confirm->rxd_rf_gain = gains.rfGain[1];
    confirm->rxd_digital_gain = gains.digitalGain[1];
}

// The V3 gain selection sets the receiver to the gain step its Rx calibration sequence names,
// in the power mode of its flag (quorsim/wcdma_rx_v3.h); the other generations' keep it.
void SetV3GainStep(int handle, const WcdmaGainSelectRequest& request) {
    quorsim::WcdmaRxV3States().Update(handle, [&](quorsim::WcdmaRxV3State& state) {
        state.step.step = request.rx_cal_sequency;
        state.step.lowPowerMode = request.lpm_mode != 0;
    });
}
template <typename Request>
void KeepGainStep(int, const Request&) {}

// The V3 entries: a band the phone was given an entry for answers it whole.
void FillV3Entries(int handle, WcdmaCalInfoConfirmV3& out, const uint8_t* bands, uint8_t count) {
    FillEntries(out.entries, bands, count);
    for (size_t i = 0; i < count && i < std::size(out.entries); ++i) {
        if (const auto entry = quorsim::wcdma_rx_v3::CalInfoEntryOf(handle, bands[i])) {
            std::memcpy(out.entries[i], entry->data(), entry->size());
        }
    }
}

// A calibration-information query: journalled with its bands, the confirm cleared, a request
// of more bands than the command takes refused, then the answer filled.
template <typename Request, typename Confirm, typename Fill>
QUOR_RESULT AnswerCalInfo(const char* function, int handleId, unsigned int timeoutMs,
                          const Request* request, Confirm* confirm, Fill fill) {
    const std::string fields =
        request == nullptr ? "" : "bands=" + BandList(request->band, request->count);
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        if (confirm != nullptr) {
            std::memset(confirm, 0, sizeof *confirm);
        }
        return *early;
    }
    (void)timeoutMs;
    if (request == nullptr || confirm == nullptr || request->count > sizeof request->band) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(confirm, 0, sizeof *confirm);
    fill(*request, *confirm);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_GetCalInfoV3_r(int handleId, unsigned int timeoutMs,
                                     const WcdmaCalInfoQueryV3Request* request,
                                     WcdmaCalInfoConfirmV3* confirm) {
    return AnswerCalInfo(__func__, handleId, timeoutMs, request, confirm,
                         [handleId](const auto& req, WcdmaCalInfoConfirmV3& out) {
                             out.count = ReportedCount(handleId, req.count);
                             FillV3Entries(handleId, out, req.band, req.count);
                         });
}

QUOR_RESULT QUOR_3Grf_GetCalInfoV5_r(int handleId, unsigned int timeoutMs,
                                     const WcdmaCalInfoRequest* request,
                                     WcdmaCalInfoConfirmV5* confirm) {
    return AnswerCalInfo(__func__, handleId, timeoutMs, request, confirm,
                         [handleId](const auto& req, WcdmaCalInfoConfirmV5& out) {
                             out.count = ReportedCount(handleId, req.count);
                             FillEntries(out.entries, req.band, req.count);
                         });
}

QUOR_RESULT QUOR_3Grf_GetCalInfoV7_r(int handleId, unsigned int timeoutMs,
                                     const WcdmaCalInfoRequest* request,
                                     WcdmaCalInfoV7Record* confirm) {
    return AnswerCalInfo(__func__, handleId, timeoutMs, request, confirm,
                         [](const auto& req, WcdmaCalInfoV7Record& out) {
                             out.bytes[0] = req.count;
                             std::memcpy(&out.bytes[1], req.band, req.count);
                         });
}

#define QUORSIM_GAIN_SELECT(name, RequestType, setStep)                                    \
    QUOR_RESULT name(int handleId, unsigned int timeoutMs, const RequestType* request,     \
                     WcdmaGainSelectConfirm* confirm) {                                    \
        Bench& bench = Bench::Instance();                                                  \
        const std::string fields =                                                         \
            request == nullptr ? "" : quorsim::Format("power=%d", request->rx_dl_power);   \
        if (auto early =                                                                   \
                bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) { \
            if (confirm != nullptr) {                                                      \
                std::memset(confirm, 0, sizeof *confirm);                                  \
            }                                                                              \
            return *early;                                                                 \
        }                                                                                  \
        if (request == nullptr || confirm == nullptr) {                                    \
            return quorsim::kQuorInvalidArgument;                                          \
        }                                                                                  \
        (void)timeoutMs;                                                                   \
        FillGains(handleId, request->rx_dl_power, confirm);                                \
        setStep(handleId, *request);                                                       \
        return quorsim::kQuorOk;                                                           \
    }

QUORSIM_GAIN_SELECT(QUOR_3Grf_GainSelectFromPowerV3_r, WcdmaGainSelectRequest, SetV3GainStep)
QUORSIM_GAIN_SELECT(QUOR_3Grf_GainSelectFromPowerV5_r, WcdmaGainSelectRequest, KeepGainStep)
QUORSIM_GAIN_SELECT(QUOR_3Grf_GainSelectFromPowerV7_r, WcdmaGainSelectRequestV7, KeepGainStep)
#undef QUORSIM_GAIN_SELECT

QUOR_RESULT QUOR_3Grf_UbinModeSetup_r(int handleId, unsigned int timeoutMs, unsigned char enable) {
    return quorsim::AnswerSwitchCommand(__func__, handleId, SwitchFields(timeoutMs, enable));
}

QUOR_RESULT QUOR_3Grf_TestStop_r(int handleId, unsigned int timeoutMs, void* confirm,
                                 unsigned int confirmSize) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, confirmSize);
    }
    const QUOR_RESULT answer =
        quorsim::AnswerSwitchCommand(__func__, handleId, SwitchFields(timeoutMs, confirmSize));
    // The stop ends a WCDMA transmission on air; an idle RF stops as well.
    if (answer == quorsim::kQuorOk &&
        Bench::Instance().Phone(handleId)->Rf().rat == SimRat::kWcdma) {
        Bench::Instance().Phone(handleId)->StopRf();
    }
    return answer;
}

QUOR_RESULT QUOR_3Grf_SetPowerControlMode_r(int handleId, unsigned int timeoutMs,
                                            unsigned char mode) {
    return quorsim::AnswerSwitchCommand(__func__, handleId, SwitchFields(timeoutMs, mode));
}

QUOR_RESULT QUOR_3Grf_SetTxPaDriftCompEnable_r(int handleId, unsigned int timeoutMs,
                                               unsigned char enable) {
    return quorsim::AnswerSwitchCommand(__func__, handleId, SwitchFields(timeoutMs, enable));
}

QUOR_RESULT QUOR_3Grf_ReplaceGainTableforCal_r(int handleId, unsigned int timeoutMs,
                                               unsigned char* mode, unsigned char* result) {
    if (mode == nullptr || result == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const QUOR_RESULT answer =
        quorsim::AnswerSwitchCommand(__func__, handleId, SwitchFields(timeoutMs, *mode));
    *result = answer == quorsim::kQuorOk ? 1 : 0;
    return answer;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
