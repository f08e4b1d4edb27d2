// QuorCore stand-in: GSM/EDGE commands. The phone's tables decide what it transmits; what it
// reports is the physical model's answer for the level at its antenna.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "bench/gsm/gsm_epsk_pa_state.h"
#include "bench/gsm/gsm_w_coef_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/co_clock_state.h"
#include "bench/model/phone_truth.h"
#include "bench/model/report_field.h"
#include "bench/model/sample_average.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/quor_core_gsm_rx_level.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

// Used both as a path index and as a bit position: the W coefficient's path mask is 1u << 0, which
// is 1.
constexpr int kMainPath = 0;
// The weakest level at which the AFC command still finds a burst; exactly -102.0 dBm is enough,
// -102.1 is not.
constexpr double kAfcSensitivityDbm = -102.0;
// Applies on either side of zero error, and only while the phone's faults give no window of their
// own.
constexpr double kFcbSearchWindowHz = 40000.0;

// Record and field names are put in the command text before they are checked, and a null pointer
// for %s is undefined in printf-style formatting.
const char* TextOf(const char* text) {
    return text != nullptr ? text : "(null)";
}

// The start of a record-field access in a caller's record image: the result that ends it,
// or nothing with `place` set when the field fits the image and the value.
std::optional<QUOR_RESULT> BeginFieldAccess(const char* function, int handle, const char* lid,
                                            const char* field, const unsigned char* buffer,
                                            unsigned int length, bool hasValue,
                                            unsigned int valueSize,
                                            const quorsim::RecordField** place) {
    // PhoneNeed::kNone, where the radio commands ask for kReady: the access works on the caller's
    // image alone and touches no phone state.
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handle,
            quorsim::Format("lid=%s field=%s length=%u size=%u", TextOf(lid), TextOf(field), length,
                            valueSize),
            PhoneNeed::kNone)) {
        return early;
    }
    *place = quorsim::FindRecordField(lid, field);
    // Checked ahead of the buffer and sizes, which can be judged only against a known field. An
    // unknown name therefore gives kQuorUnknownRecord even if the buffer is null too.
    if (*place == nullptr) {
        return quorsim::kQuorUnknownRecord;
    }
    // valueSize must match the field exactly, while the image may be longer than needed. A field
    // at offset 4 of size 2 needs a length of at least 6, so 5 is refused. Callers rely on this
    // for their memcpy.
    if (buffer == nullptr || !hasValue || valueSize != (*place)->size ||
        length < (*place)->offset + (*place)->size) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

// The band and downlink carrier the phone tunes to for an ARFCN, by its band selection.
struct Downlink {
    int band;
    double frequencyMHz;
};
// Gives nothing for an ARFCN that belongs to no band, which the measuring commands turn into
// kQuorInvalidArgument.
std::optional<Downlink> DownlinkOf(const quorsim::SimulatedPhone& phone, std::uint32_t arfcn) {
    // ARFCNs 512 to 810 exist in both DCS 1800 and PCS 1900, so the number alone does not settle
    // the band; the phone's selection has to go with it.
    const std::optional<int> band = quorsim::GsmBandOfArfcn(arfcn, phone.Select1900());
    if (!band) {
        return std::nullopt;
    }
    // The frequency is dereferenced unchecked, which relies on GsmDownlinkMHz having an answer for
    // each pair of band and ARFCN that GsmBandOfArfcn accepts. Keep the two in step when adding a
    // band.
    return Downlink{*band, *quorsim::GsmDownlinkMHz(*band, arfcn)};
}

}  // namespace

extern "C" {

// The selection stays with the phone and affects how later commands read an ARFCN, so it has to be
// made before them.
QUOR_RESULT QUOR_Rf_SelectFrequencyBand1900_Ex_r(int handleId, unsigned int timeoutMs,
                                                 int select1900) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u select1900=%d", timeoutMs, select1900),
            PhoneNeed::kReady)) {
        return *early;
    }
    bench.Phone(handleId)->SelectBand1900(select1900 != 0);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_SetDtPathFlag_r(int handleId, unsigned int timeoutMs, int flag) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u flag=%d", timeoutMs, flag),
            PhoneNeed::kReady)) {
        return *early;
    }
    bench.Phone(handleId)->SetDtPathFlag(flag != 0);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_Stop_Ex_r(int handleId, unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    // The phone is stopped first, then the co-clock state is told, with the phone's truth at that
    // moment.
    bench.Phone(handleId)->StopRf();
    quorsim::CoClockState::Instance().NoteStop(handleId, *bench.Rf().SharedTruth(handleId));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_SetLowPowerMode_r(int handleId, unsigned int timeoutMs, int fullPower) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u fullPower=%d", timeoutMs, fullPower),
            PhoneNeed::kReady)) {
        return *early;
    }
    // The argument has the opposite sense to the setter: fullPower 0 switches low power mode on,
    // any other value switches it off.
    bench.Phone(handleId)->SetLowPowerMode(fullPower == 0);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_EPSK_SetRampApcLevel_r(int handleId, unsigned int timeoutMs,
                                           const RfEpskSetRampApcLevelReq* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" band=%u pcl=%u dac=%u", request->band, request->pcl, request->apcDac);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Band, PCL and DAC are not checked here; the phone judges them and its result is the
    // command's.
    return bench.Phone(handleId)->SetEpskApcLevel(request->band, request->pcl, request->apcDac);
}

QUOR_RESULT QUOR_Rf_MultiSlot_TX_Ex_r(int handleId, unsigned int timeoutMs,
                                      const RfMultiSlotTxExReq* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" arfcn=%u slots=%u pcl=%u,%u,%u,%u afcDac=%u", request->arfcn,
                            request->slotSelection, request->powerLevel[0], request->powerLevel[1],
                            request->powerLevel[2], request->powerLevel[3], request->afcDac);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const QUOR_RESULT result = bench.Phone(handleId)->TransmitEpsk(*request);
    // The PA state follows only a transmission the phone accepted. A refused request must not
    // change it, as no burst was sent.
    if (result == quorsim::kQuorOk) {
        quorsim::ApplyEightLevelPaBurst(handleId, *bench.Phone(handleId), *request);
    }
    return result;
}

// The GMSK burst has a single signed power level and no PA step after it, unlike the multi-slot
// command above.
QUOR_RESULT QUOR_Rf_NB_TX_Ex_r(int handleId, unsigned int timeoutMs, const RfNbTxExReq* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" arfcn=%u pcl=%d afcDac=%u", request->arfcn, request->pcl,
                                  request->afcDac);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return bench.Phone(handleId)->TransmitGmsk(*request);
}

}  // extern "C"

// The level measurement shared by callers that leave the LNA state to the gain and callers that
// fix it. kQuorOk alone does not mean a level was measured: with confirm->ok at 0 the phone heard
// nothing usable, so callers must look at both.
QUOR_RESULT MeasureGsmRxLevel(const char* function, int handleId, unsigned int timeoutMs,
                              const RfPmExReq* request, RfPmExCnf* confirm,
                              std::optional<int> lnaState) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));  // a failed command leaves nothing usable
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" arfcn=%u gain=%d", request->arfcn, request->gain);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SimulatedPhone& phone = *bench.Phone(handleId);
    const std::optional<Downlink> downlink = DownlinkOf(phone, request->arfcn);
    if (!downlink) {
        return quorsim::kQuorInvalidArgument;
    }
    const double frequency = downlink->frequencyMHz;
    // The shared pointer is kept in a local so that the truth stays alive for as long as the
    // reference below is used, even if the bench replaces it meanwhile.
    const std::shared_ptr<const quorsim::PhoneTruth> held = bench.Rf().SharedTruth(handleId);
    const quorsim::PhoneTruth& truth = *held;
    // No signal at the antenna becomes kSilentDbm and not an early return, so the steps after it,
    // the W coefficient among them, still take place.
    const double antenna =
        quorsim::AntennaLevelDbm(bench, handleId, SimRat::kGsm, kMainPath, frequency)
            .value_or(quorsim::kSilentDbm);
    // A state given by the caller wins over the gain, and that includes state 0, since the test is
    // whether a value is present and not whether it is nonzero.
    const int lna = lnaState.value_or(quorsim::LnaStateForGain(request->gain));
    const std::optional<double> raw = quorsim::RxRawLevelDbm(truth, SimRat::kGsm, downlink->band,
                                                             kMainPath, lna, antenna, frequency);
    // The phone computes the W coefficient of the point it measures.
    quorsim::GsmWCoefState::Instance().Measure(bench, handleId, downlink->band, request->arfcn, 0,
                                               1u << kMainPath);
    // Must stay after the W coefficient step, which is due for a measured point even when no level
    // comes out of it.
    if (!raw) {
        return quorsim::kQuorOk;  // ok stays 0: the path hears nothing
    }
    // Offset and noise are added before quantising, so the report lies on the phone's own steps.
    // The noise is averaged over samples times frames: 64 samples in 10 frames count as 640. The
    // cast makes that product unsigned.
    const double reported = quorsim::QuantisedReportDbm(
        truth, SimRat::kGsm, downlink->band, kMainPath,
        *raw + phone.RxOffsetDb(downlink->band, request->arfcn, lna) +
            quorsim::AveragedNoise(
                bench, handleId, quorsim::NoiseQuantity::kRxLevel,
                static_cast<std::uint32_t>(request->sampleCount) * request->frameCount,
                quorsim::CallKind::kPhoneCommand));
    // The report is in eighths of a dB: -75.3 dBm times 8 is -602.4, rounded to -602, which reads
    // back as -75.25 dBm.
    const std::optional<std::int32_t> eighths =
        quorsim::ReportField(std::round(reported * 8.0), std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max());
    if (!eighths) {
        return quorsim::kQuorOk;  // a level that is no number: ok stays 0
    }
    confirm->rssi = *eighths;
    confirm->ok = 1;
    return quorsim::kQuorOk;
}

extern "C" {

// Passes no LNA state, so the one used follows from request->gain.
QUOR_RESULT QUOR_Rf_PmEx_r(int handleId, unsigned int timeoutMs, const RfPmExReq* request,
                           RfPmExCnf* confirm) {
    return MeasureGsmRxLevel(__func__, handleId, timeoutMs, request, confirm, std::nullopt);
}

// Reports the phone's frequency error at the given AFC DAC value. As with the level measurement, a
// burst not found is kQuorOk with confirm->ok at 0, not an error code.
QUOR_RESULT QUOR_Rf_AFC_Ex_r(int handleId, unsigned int timeoutMs, const RfAfcExReq* request,
                             RfAfcExCnf* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" arfcn=%u afcDac=%d gain=%d tests=%u", request->arfcn,
                                  request->afcDac, request->gain, request->testNumber);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SimulatedPhone& phone = *bench.Phone(handleId);
    const std::optional<Downlink> downlink = DownlinkOf(phone, request->arfcn);
    if (!downlink) {
        return quorsim::kQuorInvalidArgument;
    }
    const double frequency = downlink->frequencyMHz;
    const std::optional<double> antenna =
        quorsim::AntennaLevelDbm(bench, handleId, SimRat::kGsm, kMainPath, frequency);
    // Unlike the level measurement, this ends the command when the signal is absent or too weak.
    // It does so before SetTrackedAfcDac, so the phone keeps the DAC value it tracked before.
    if (!antenna || *antenna < kAfcSensitivityDbm) {
        return quorsim::kQuorOk;  // no frequency burst found: fcb_ok_number and ok stay 0
    }
    // Rounded to whole hertz before the window test, so with the default window 39999.4 Hz is
    // found as 39999, while 39999.6 becomes 40000 and is not.
    const double errorHz = std::round(quorsim::PhoneDownlinkErrorHz(
        bench, handleId, request->afcDac, frequency, request->testNumber));
    // Set before the window test, so the phone takes over this DAC value even when the burst then
    // turns out to lie outside the window.
    phone.SetTrackedAfcDac(request->afcDac);
    const double windowHz =
        bench.Rf().SharedTruth(handleId)->faults.fcbSearchWindowHz.value_or(kFcbSearchWindowHz);
    // A frequency burst that far off is outside the phone's search window, and an error that
    // is no number is no burst: none is detected, rather than a rounded 0 Hz.
    if (!(std::fabs(errorHz) < windowHz)) {
        return quorsim::kQuorOk;
    }
    // Finite here; a window wider than the field holds the report at the field's end.
    confirm->frequencyErrorHz =
        *quorsim::ReportField(errorHz, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max());
    // Detection is all or nothing: once the error is inside the window, every requested test
    // counts as found, so 10 tests report 10.
    confirm->fcbOkNumber = static_cast<std::int16_t>(request->testNumber);
    confirm->ok = 1;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_GetTXPCTemperature_r(int handleId, unsigned int timeoutMs,
                                         unsigned short* adc) {
    Bench& bench = Bench::Instance();
    // The marker goes in before the command can fail, so a refused call cannot leave an old ADC
    // value that passes for a temperature.
    if (adc != nullptr) {
        *adc = quorsim::kUnusableReading;  // until read
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (adc == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *adc = quorsim::ThermistorAdcOf(bench.Rf().Truth(handleId));
    return quorsim::kQuorOk;
}

// Writes one field into the caller's record image; nothing is sent to the phone, so the caller
// still has to store the image itself.
QUOR_RESULT QUOR_NVRAM_SetRecFieldValue_r(int handleId, const char* lid, const char* field,
                                          unsigned char* buffer, unsigned int length,
                                          const void* value, unsigned int valueSize) {
    // The field's bytes of the caller's image are the call's; the rest of the image stays.
    if (const quorsim::RecordField* owned = quorsim::FindRecordField(lid, field)) {
        quorsim::ClearOwnedBytes(buffer, length, owned->offset, owned->size);
    }
    const quorsim::RecordField* place = nullptr;
    if (auto refused = BeginFieldAccess(__func__, handleId, lid, field, buffer, length,
                                        value != nullptr, valueSize, &place)) {
        return *refused;
    }
    // The size is that of the field, already found equal to valueSize, and the range lies inside
    // the image. Bytes are copied as they are, with no change of byte order.
    std::memcpy(buffer + place->offset, value, place->size);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_GetRecFieldValue_r(int handleId, const char* lid, const char* field,
                                          const unsigned char* buffer, unsigned int length,
                                          void* value, unsigned int valueSize) {
    // valueSize has not been compared with the field yet, so it must be the true size of the
    // caller's variable: that many bytes are zeroed even if the call is then refused.
    if (value != nullptr) {
        std::memset(value, 0, valueSize);
    }
    const quorsim::RecordField* place = nullptr;
    if (auto refused = BeginFieldAccess(__func__, handleId, lid, field, buffer, length,
                                        value != nullptr, valueSize, &place)) {
        return *refused;
    }
    // The image is only read. Value and field have the same size by now, so the copy replaces all
    // the zeroed bytes.
    std::memcpy(value, buffer + place->offset, place->size);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
