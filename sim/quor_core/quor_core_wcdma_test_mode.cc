// QuorCore stand-in: WCDMA test-mode commands. The calibration information answers one entry
// per requested band: a band of the phone's own capability record has its band number and
// position, one it lacks an empty entry, and an entry a test gave the phone comes whole; a
// gain selection answers the gains the phone's receive chains settle on for the downlink
// power and sets the receiver to the power mode and gain steps it names (quorsim/wcdma_rx_v3.h,
// which also holds the entries a test gives the phone); the stop ends the WCDMA transmission;
// the mode switches only answer.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <tuple>

#include "bench/model/bench.h"
#include "bench/model/capability_profile.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/co_clock_state.h"
#include "bench/model/text_format.h"
#include "bench/nsft/hspa_nsft_model.h"
#include "bench/nsft/power_limits_tpc.h"
#include "bench/nsft/wcdma_nsft_model.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_rx_v3_state.h"
#include "bench/wcdma/wcdma_test_mode_state.h"
#include "bench/wcdma/wcdma_truth.h"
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

// Whether the phone's own capability record lists a band.
bool PhoneHasBand(int handle, uint8_t band) {
    uint32_t words[2] = {0, 0};
    if (band == 0 || band > 32 ||
        !quorsim::CapabilityProfiles::Instance().CopyRecord(handle, "QUOR_3Grf_QueryUeCapability_r",
                                                            words, sizeof words)) {
        return false;
    }
    return (words[1] >> (band - 1) & 1u) != 0;
}

template <size_t Entries, size_t EntrySize>
void FillEntries(int handle, uint8_t (&entries)[Entries][EntrySize], const uint8_t* bands,
                 uint8_t count) {
    for (size_t i = 0; i < count && i < Entries; ++i) {
        if (PhoneHasBand(handle, bands[i])) {
            entries[i][0] = bands[i];
            entries[i][1] = static_cast<uint8_t>(i);
        }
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

// The gain selections set the receiver's power mode and the steps of its paths
// (quorsim/wcdma_rx_v3.h).
void SetGainStep(int handle, int powerMode, int mainStep, int diversityStep) {
    quorsim::WcdmaRxV3States().Update(handle, [&](quorsim::WcdmaRxV3State& state) {
        state.step.powerMode = powerMode;
        state.step.step[0] = mainStep;
        state.step.step[1] = diversityStep;
    });
}

void SetV3GainStep(int handle, const WcdmaGainSelectRequest& request) {
    SetGainStep(handle, request.lpm_mode != 0 ? 1 : 0, request.rx_cal_sequency,
                request.rx_cal_sequency);
}

// V5 entry places: the point counts, the sequences, and the low-power gain index of each path.
constexpr size_t kV5HpmPoints = 3;
constexpr size_t kV5LpmPoints = 4;
constexpr size_t kV5Sequences = 5;
constexpr size_t kV5RxmLpmGain = 160;
constexpr size_t kV5RxdLpmGain = 174;
constexpr size_t kV5Modes = 14;

void SetV5GainStep(int handle, const WcdmaGainSelectRequest& request) {
    const int sequence = request.rx_cal_sequency;
    int steps[2] = {sequence, sequence};
    const bool lpm = request.lpm_mode != 0;
    const int band = Bench::Instance().InstrumentRfState().Generator(handle).band;
    if (const auto entry = quorsim::wcdma_rx_v3::CalInfoEntryV5Of(handle, band); entry && lpm) {
        const size_t hpm = (*entry)[kV5HpmPoints];
        const size_t total = std::min(kV5Modes, hpm + (*entry)[kV5LpmPoints]);
        for (size_t i = hpm; i < total; ++i) {
            if ((*entry)[kV5Sequences + i] == sequence) {
                steps[0] = (*entry)[kV5RxmLpmGain + i];
                steps[1] = (*entry)[kV5RxdLpmGain + i];
                break;
            }
        }
    }
    SetGainStep(handle, lpm ? 1 : 0, steps[0], steps[1]);
}

void SetV7GainStep(int handle, const WcdmaGainSelectRequestV7& request) {
    SetGainStep(handle, request.power_mode, request.rx_cal_sequency, request.rx_cal_sequency);
}

// The entries a test gave the phone, in the places of the bands asked for.
template <typename Entry, typename Lookup>
void FillGivenEntries(uint8_t* entries, size_t places, const uint8_t* bands, uint8_t count,
                      Lookup lookup) {
    for (size_t i = 0; i < count && i < places; ++i) {
        if (const std::optional<Entry> entry = lookup(bands[i])) {
            std::memcpy(entries + i * entry->size(), entry->data(), entry->size());
        }
    }
}

// The V3 entries: a band the phone was given an entry for answers it whole.
void FillV3Entries(int handle, WcdmaCalInfoConfirmV3& out, const uint8_t* bands, uint8_t count) {
    FillEntries(handle, out.entries, bands, count);
    FillGivenEntries<quorsim::wcdma_rx_v3::CalInfoEntry>(
        &out.entries[0][0], std::size(out.entries), bands, count,
        [handle](int band) { return quorsim::wcdma_rx_v3::CalInfoEntryOf(handle, band); });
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
                             FillEntries(handleId, out.entries, req.band, req.count);
                             FillGivenEntries<quorsim::wcdma_rx_v3::CalInfoEntryV5>(
                                 &out.entries[0][0], std::size(out.entries), req.band, req.count,
                                 [handleId](int band) {
                                     return quorsim::wcdma_rx_v3::CalInfoEntryV5Of(handleId, band);
                                 });
                         });
}

QUOR_RESULT QUOR_3Grf_GetCalInfoV7_r(int handleId, unsigned int timeoutMs,
                                     const WcdmaCalInfoRequest* request,
                                     WcdmaCalInfoV7Record* confirm) {
    return AnswerCalInfo(
        __func__, handleId, timeoutMs, request, confirm,
        [handleId](const auto& req, WcdmaCalInfoV7Record& out) {
            // A count, then an entry of 154 bytes per band asked for.
            const uint16_t count = ReportedCount(handleId, req.count);
            std::memcpy(out.bytes, &count, sizeof count);
            uint8_t* entries = out.bytes + sizeof count;
            constexpr size_t kEntry = std::tuple_size<quorsim::wcdma_rx_v3::CalInfoEntryV7>::value;
            for (size_t i = 0; i < req.count && i < kWcdmaCalInfoMaxBands; ++i) {
                if (PhoneHasBand(handleId, req.band[i])) {
                    entries[i * kEntry] = req.band[i];
                }
            }
            FillGivenEntries<quorsim::wcdma_rx_v3::CalInfoEntryV7>(
                entries, kWcdmaCalInfoMaxBands, req.band, req.count, [handleId](int band) {
                    return quorsim::wcdma_rx_v3::CalInfoEntryV7Of(handleId, band);
                });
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
QUORSIM_GAIN_SELECT(QUOR_3Grf_GainSelectFromPowerV5_r, WcdmaGainSelectRequest, SetV5GainStep)
QUORSIM_GAIN_SELECT(QUOR_3Grf_GainSelectFromPowerV7_r, WcdmaGainSelectRequestV7, SetV7GainStep)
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
    // The stop ends a WCDMA transmission on air (the co-TMS heater's too); an idle RF stops
    // as well.
    if (answer == quorsim::kQuorOk) {
        quorsim::CoClockState::Instance().NoteStop(handleId,
                                                   Bench::Instance().Rf().Truth(handleId));
    }
    if (answer == quorsim::kQuorOk &&
        Bench::Instance().Phone(handleId)->Rf().rat == SimRat::kWcdma) {
        Bench::Instance().Phone(handleId)->StopRf();
    }
    if (answer == quorsim::kQuorOk) {
        quorsim::StopWcdmaNsft(Bench::Instance(), handleId);
        quorsim::StopWcdmaHspa(handleId);
        quorsim::StopWcdmaTpcDpch(handleId);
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
    quorsim::ClearOutputs(result);  // mode is what the phone is told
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
