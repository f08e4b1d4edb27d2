// QuorCore stand-in, GPS co-clock and co-TMS: GSM bursts and the PA heater's LTE transmission
// that heat the phone (one with the thermistor's AUXADC), the PMIC heater, the crystal's
// temperature in degrees or as AUXADC, the Rx co-TMS query, the co-TMS data (written and read
// by the V3, multi-mode and LTE commands), whether the modem keeps a record, and the
// connection between the modem and the application processor.

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/etdpd/et_lab_phone.h"
#include "bench/etdpd/et_lab_v2_phone.h"
#include "bench/etdpd/et_lab_v5_phone.h"
#include "bench/etdpd/etdpd_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/co_clock_state.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "bench/model/thermistor_divider.h"
#include "bench/nsft/lte_2ulcca.h"
#include "bench/nsft/lte_pusch_v2.h"
#include "bench/nsft/lte_trad_v5_link.h"
#include "bench/nsft/lte_trad_v7_link.h"
#include "bench/nsft/power_limits_tpc.h"
#include "bench/nsft/tas_link.h"
#include "bench/nsft/tas_trad_link.h"
#include "bench/wcdma/wcdma_bands.h"
#include "platform/sibling_exports.h"
#include "quor_core/nr_nsft_pusch.h"
#include "quorsim/wcdma_nsft.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::CoClockState;
using quorsim::PhoneNeed;

namespace {

// Both GSM burst commands build their fields here before checking the request, so a null one must
// give the timeout alone. Only the first entry of powerLevel is shown.
std::string BurstFields(unsigned int timeoutMs, const RfMultiSlotTxExReq* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" arfcn=%u tsc=%u slots=%u pcl=%u afcDac=%u", request->arfcn,
                                  request->tsc, request->slotSelection, request->powerLevel[0],
                                  request->afcDac);
    }
    return fields;
}

// Puts the burst on air; bursting heats the phone.
QUOR_RESULT Burst(Bench& bench, int handleId, const RfMultiSlotTxExReq* request) {
    // Checked here for both burst commands, after each has begun its command.
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const QUOR_RESULT result = bench.Phone(handleId)->TransmitEpsk(*request);
    // Heat is noted only for a burst the phone accepted, so a refused request leaves the
    // temperature model as it was.
    if (result == quorsim::kQuorOk) {
        CoClockState::Instance().NoteBurst(handleId, bench.Rf().Truth(handleId));
    }
    return result;
}

constexpr double kCwToneAboveDownlinkMHz = 0.6;
// A tone below this level counts as absent in the Rx co-TMS query; one at exactly -110 dBm is
// still measured.
constexpr double kRxCoTmsSensitivityDbm = -110.0;

// At 25 degrees the exponent is 0, so q is 1, the ratio one half and the reading 32768. A hotter
// crystal gives a smaller q and a lower reading: 35 degrees gives about 25200. The 273.15 turns
// Celsius into the kelvin the formula needs.
unsigned int CoTmsAuxAdc(double temperatureC) {
    const double q = std::exp(4311.0 * (1.0 / (temperatureC + 273.15) - 1.0 / 298.15));
    return static_cast<unsigned int>(std::lround(65536.0 * q / (1.0 + q)));
}

// The plain NR transmission behind the V8 command and behind V7 when no special form takes the
// request. A template because the two request types differ but share the fields read here. It
// begins the command itself, so a caller must not have begun it already.
template <typename Request>
QUOR_RESULT NrPusch(const char* function, int handleId, unsigned int timeoutMs,
                    const Request* request, unsigned int* status) {
    if (status != nullptr) {
        *status = 0;
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u ulFrequencyKhz=%u power=%d route=%u", request->band,
                                  request->ulFrequencyKhz, request->powerX256, request->txRoute);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // Both switches must be exactly 1. The check comes before any model is told, so a refused
    // request neither heats the phone nor shows up as a carrier.
    if (request == nullptr || status == nullptr || request->enable != 1 || request->on != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    CoClockState::Instance().NoteBurst(handleId, bench.Rf().Truth(handleId));
    // Power arrives in steps of 1/256, so 5888 becomes 23.0; dividing by 256.0 and not by 256
    // keeps the fraction. The frequency is already in kHz and passes unscaled, unlike the LTE
    // commands below.
    quorsim::etdpd::NoteTransmission(handleId, quorsim::etdpd::EtRat::kNr, request->band,
                                     request->txRoute, request->ulFrequencyKhz, request->rbLength,
                                     request->powerX256 / 256.0);
    return quorsim::kQuorOk;
}

// The start of a co-TMS data read: the confirm cleared and the command taken; the answer when
// the read ends there.
template <typename Confirm>
std::optional<QUOR_RESULT> BeginCoTmsRead(const char* function, int handleId,
                                          unsigned int timeoutMs, Confirm* confirm) {
    // Cleared before the command begins, so every way out of the read, early or not, leaves zeros
    // in the fields that were not answered.
    if (confirm != nullptr) {
        *confirm = Confirm{};
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        // The optional is passed on whole: a value means the calling read must return it.
        return early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Empty means go on: the phone is ready and confirm is not null, so the callers can write to
    // it without a check of their own.
    return std::nullopt;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_MultiSlot_TX_Ex1_r(int handleId, unsigned int timeoutMs,
                                       const RfMultiSlotTxExReq* request) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, BurstFields(timeoutMs, request),
                                              PhoneNeed::kReady)) {
        return *early;
    }
    // A null request is refused inside Burst, after the command has begun.
    return Burst(bench, handleId, request);
}

QUOR_RESULT QUOR_Rf_MultiSlot_TX_Ex_AuxADCRead_r(int handleId, unsigned int timeoutMs,
                                                 const RfMultiSlotTxExReq* request,
                                                 unsigned short* auxAdc) {
    if (auxAdc != nullptr) {
        *auxAdc = 0;
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, BurstFields(timeoutMs, request),
                                              PhoneNeed::kReady)) {
        return *early;
    }
    // Tested before Burst, so a call with nowhere to put the reading transmits nothing and adds no
    // heat.
    if (auxAdc == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The burst goes first so that the temperature read below belongs to a phone that has already
    // been heated by it.
    const QUOR_RESULT result = Burst(bench, handleId, request);
    if (result != quorsim::kQuorOk) {
        return result;
    }
    const double temperature =
        CoClockState::Instance().Report(handleId, bench.Rf().Truth(handleId));
    // Scaled and clamped to 16 bits. A ratio of 1 would give 65536, which wraps to 0 in an
    // unsigned short and would read as the opposite end of the scale; the clamp holds it at 65535.
    // The ratio is that of the thermistor divider, not the co-TMS curve in CoTmsAuxAdc.
    const double adc = std::round(65536.0 * quorsim::ThermistorDividerRatio(temperature));
    *auxAdc = static_cast<unsigned short>(std::fmin(std::fmax(adc, 0.0), 65535.0));
    return quorsim::kQuorOk;
}

// Gives one temperature in two forms, degrees and AUXADC, after the usual order: outputs cleared,
// command begun, pointers checked.
QUOR_RESULT QUOR_MMRf_QueryCoTmsDegree_r(int handleId, unsigned int timeoutMs, unsigned char* flag,
                                         MMRfCoTmsDegreeCnf* confirm) {
    quorsim::ClearOutputs(flag, confirm);
    if (confirm != nullptr) {
        *confirm = MMRfCoTmsDegreeCnf{};
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (flag == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Read once and used for both fields below, so that the degrees and the AUXADC value cannot
    // disagree.
    const double temperature =
        CoClockState::Instance().Report(handleId, bench.Rf().Truth(handleId));
    // Degrees in steps of 1/1024, rounded to the nearest: 25.5 degrees becomes 26112.
    confirm->degreeX1024 = static_cast<std::int32_t>(std::lround(temperature * 1024.0));
    // Uses the same divider as the burst command with AUXADC. The field has 32 bits, so a ratio of
    // 1 fits as 65536 and needs no clamp.
    confirm->auxAdc = static_cast<std::uint32_t>(
        std::lround(65536.0 * quorsim::ThermistorDividerRatio(temperature)));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetCoTmsDataV3_r(int handleId, unsigned int timeoutMs,
                                       MMRfCoTmsDataV3Cnf* confirm) {
    if (auto early = BeginCoTmsRead(__func__, handleId, timeoutMs, confirm)) {
        return *early;
    }
    // The four reads below rely on CoTms giving at least four values for a handle, including one
    // whose data was never written.
    const std::vector<std::int32_t> data = CoClockState::Instance().CoTms(handleId);
    confirm->c0Fixed = data[0];
    confirm->c1Fixed = data[1];
    confirm->c2Fixed = data[2];
    confirm->c3Fixed = data[3];
    return quorsim::kQuorOk;
}

// The multi-mode read: C0 and C1 of the co-TMS data the phone holds, in fixed point.
QUOR_RESULT QUOR_MMRf_GetCoTmsData_r(int handleId, unsigned int timeoutMs,
                                     MMRfCoTmsDataCnf* confirm) {
    if (auto early = BeginCoTmsRead(__func__, handleId, timeoutMs, confirm)) {
        return *early;
    }
    // The answer carries two coefficients only; C2 and C3 stay in the phone and are read with the
    // V3 command.
    const std::vector<std::int32_t> data = CoClockState::Instance().CoTms(handleId);
    confirm->c0Fixed = data[0];
    confirm->c1Fixed = data[1];
    return quorsim::kQuorOk;
}

// The LTE read: C0 and C1 as floats, those the last write gave when it gave floats, else the
// fixed point the phone holds.
QUOR_RESULT QUOR_ERf_GetCoTmsData_r(int handleId, unsigned int timeoutMs,
                                    ErfCoTmsDataCnf* confirm) {
    if (auto early = BeginCoTmsRead(__func__, handleId, timeoutMs, confirm)) {
        return *early;
    }
    // The floats are kept beside the fixed-point data so that a caller reads back exactly what it
    // wrote, free of the rounding of a trip through fixed point. A V3 write leaves four of them
    // and the two-coefficient writes leave two, so the test below is for at least two.
    const std::vector<float> floats = CoClockState::Instance().CoTmsFloats(handleId);
    if (floats.size() >= 2) {
        confirm->c0 = floats[0];
        confirm->c1 = floats[1];
        return quorsim::kQuorOk;
    }
    const std::vector<std::int32_t> data = CoClockState::Instance().CoTms(handleId);
    // The inverse of the scaling in QUOR_ERf_SetCoTmsData_r: C0 has 28 fraction bits and C1 has
    // 30. A held C0 of 268435456 reads as 1.0, and so does a held C1 of 1073741824. The two
    // exponents must change together with the factors there.
    confirm->c0 = static_cast<float>(std::ldexp(static_cast<double>(data[0]), -28));
    confirm->c1 = static_cast<float>(std::ldexp(static_cast<double>(data[1]), -30));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetCoTmsDataV3_r(int handleId, unsigned int timeoutMs,
                                       const MMRfCoTmsDataV3Req* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    // Only the fixed-point values are shown; the floats in the same request are stored below but
    // left out of the fields.
    if (request != nullptr) {
        fields += quorsim::Format(" c0=%d c1=%d c2=%d c3=%d", request->c0Fixed, request->c1Fixed,
                                  request->c2Fixed, request->c3Fixed);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::int32_t fixed[4] = {request->c0Fixed, request->c1Fixed, request->c2Fixed,
                                   request->c3Fixed};
    // Both forms are stored by each co-TMS write. If only the fixed point were updated,
    // QUOR_ERf_GetCoTmsData_r would go on answering the floats of an earlier write. The two are
    // taken as the caller gave them, without being compared.
    CoClockState::Instance().SetCoTms(handleId, fixed);
    CoClockState::Instance().SetCoTmsFloats(handleId,
                                            {request->c0, request->c1, request->c2, request->c3});
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_SetCoTmsData_r(int handleId, unsigned int timeoutMs,
                                     const MMRfCoTmsDataReq* request) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" c0=%d c1=%d", request->c0Fixed, request->c1Fixed);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // This command carries C0 and C1 only, while SetCoTms takes all four, so the held C2 and C3
    // are read first and written back. With 1, 2, 3, 4 held, a request of 10 and 20 leaves 10, 20,
    // 3, 4.
    const std::vector<std::int32_t> held = CoClockState::Instance().CoTms(handleId);
    const std::int32_t fixed[4] = {request->c0Fixed, request->c1Fixed, held[2], held[3]};
    CoClockState::Instance().SetCoTms(handleId, fixed);
    // Two floats are enough for the LTE read, which uses no more than the first two.
    CoClockState::Instance().SetCoTmsFloats(handleId, {request->c0, request->c1});
    return quorsim::kQuorOk;
}

// The timeout comes last here, after the request, unlike in the other co-TMS commands. The request
// has floats only, so the fixed point the phone holds is derived from them.
QUOR_RESULT QUOR_ERf_SetCoTmsData_r(int handleId, const ErfCoTmsDataReq* request,
                                    unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" c0=%f c1=%f", request->c0, request->c1);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::vector<std::int32_t> held = CoClockState::Instance().CoTms(handleId);
    // Scales C0 by 2^28 and C1 by 2^30 and cuts toward zero: a C0 of 0.5 becomes 134217728 and a
    // C1 of -0.25 becomes -268435456. The result fits 32 bits for a C0 from -8 to just under 8 and
    // a C1 from -2 to just under 2. C2 and C3 keep their held values, as in the multi-mode write.
    const std::int32_t fixed[4] = {
        static_cast<std::int32_t>(std::trunc(static_cast<double>(request->c0) * 268435456.0)),
        static_cast<std::int32_t>(std::trunc(static_cast<double>(request->c1) * 1073741824.0)),
        held[2], held[3]};
    CoClockState::Instance().SetCoTms(handleId, fixed);
    // The floats are stored as given, so the LTE read returns them unrounded while the other reads
    // see the truncated fixed point.
    CoClockState::Instance().SetCoTmsFloats(handleId, {request->c0, request->c1});
    return quorsim::kQuorOk;
}

// The PMIC heater: level 0 switches it off, 1 to 3 on.
QUOR_RESULT QUOR_MMRf_HeaterControl_r(int handleId, unsigned int timeoutMs,
                                      const unsigned char* level) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    // The level is shown before its range is checked, so a refused level still appears in the
    // fields.
    if (level != nullptr) {
        fields += quorsim::Format(" level=%u", static_cast<unsigned>(*level));
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // Levels 0 to 3 are accepted, and 0 is passed on like the others, since it is the request to
    // switch off.
    if (level == nullptr || *level > 3) {
        return quorsim::kQuorInvalidArgument;
    }
    CoClockState::Instance().NotePmicHeater(handleId, bench.Rf().Truth(handleId), *level);
    return quorsim::kQuorOk;
}

// The PA heater's LTE transmission: it heats the phone until the LTE test mode stops.
QUOR_RESULT QUOR_ERf_TxPusch_V5_r(int handleId, unsigned int timeoutMs,
                                  const ErfTxPuschV5Req* request, unsigned char* status) {
    // Status is zeroed first. Some of the forms below are not handed the pointer, so for them this
    // zero is what the caller reads.
    if (status != nullptr) {
        *status = 0;
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u bandIndex=%u ulFrequency=%u power=%d route=%u",
                                  static_cast<unsigned>(request->band),
                                  static_cast<unsigned>(request->bandIndex), request->ulFrequency,
                                  request->powerX256, request->txRoute);
        // The V7 traditional form and the forced form (byte 4 = 1) whole, for a caller that
        // checks its layout.
        if (quorsim::IsLteTradV7Pusch(handleId, *request) || request->reserved1[0] == 1) {
            // This runs before the null check further down, which is why it sits inside the test
            // for a request.
            fields += quorsim::BytesField(request, sizeof *request);
        }
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // The ET lab's PUSCH drives its route's PA, and only that.
    if (request != nullptr && status != nullptr) {
        // An empty result means the request is not this lab's form and the search goes on; a value
        // is the final answer. Returning here skips the heating and the power-control start at the
        // end of the function.
        if (auto lab = quorsim::etdpd::TakeEtLabLtePusch(handleId, *request)) {
            return *lab;
        }
        // Asked only when the lab above has declined. From here down the first form that
        // recognises the request takes it, so the order of these tests is part of the behaviour: a
        // new form must go above any test that would also match its requests.
        if (auto lab = quorsim::etdpd::TakeEtLabV5Pusch(handleId, *request)) {
            return *lab;
        }
    }
    // The V7 form is tested before the V5 form. Its test needs the handle as well as the request,
    // so the same bytes can be taken differently on different phones.
    if (request != nullptr && status != nullptr && quorsim::IsLteTradV7Pusch(handleId, *request)) {
        return quorsim::StartLteTradV7Pusch(bench, handleId, *request, *status);
    }
    if (request != nullptr && status != nullptr && quorsim::IsLteTradV5Pusch(*request)) {
        return quorsim::StartLteTradV5Pusch(bench, handleId, *request, *status);
    }
    // This form is started without the status pointer, so status keeps the zero written at the
    // top.
    if (request != nullptr && status != nullptr && quorsim::IsTasTradLtePusch(*request)) {
        return quorsim::StartTasTradLtePusch(bench, handleId, *request);
    }
    if (request != nullptr && status != nullptr && quorsim::IsTasLtePusch(*request)) {
        // The TAS test's form: a step on the non-signalling tone model, or refused for its
        // downlink. A request that model cannot send (the transceiver power test's, on a
        // phone known only by its MMRF routes) is the plain PUSCH below.
        const int answer = quorsim::StartTasLtePusch(bench, handleId, *request, status);
        // kQuorInvalidArgument alone means that the tone model cannot send this request, and
        // control falls through to the forms below. Any other answer, success or failure, is
        // final.
        if (answer != quorsim::kQuorInvalidArgument) {
            // The return below bypasses the calls at the end of the function, so a successful step
            // has to report its carrier to the power-control and PA models here.
            if (answer == quorsim::kQuorOk) {
                quorsim::StartLteTpcPusch(bench, handleId, *request);
                // One transmitter: the PA and supply model sees the same carrier.
                quorsim::etdpd::NoteTransmission(
                    handleId, quorsim::etdpd::EtRat::kLte, request->band, request->txRoute,
                    request->ulFrequency * 100u, request->resourceBlocks,
                    request->powerX256 / 256.0);
            }
            return answer;
        }
    }
    // Tried after the single-carrier forms and before the plain PUSCH, which has its own, simpler
    // handling of enable 2.
    if (request != nullptr && status != nullptr && quorsim::IsLte2UlCcaV5Pusch(*request)) {
        return quorsim::StartLte2UlCcaV5Pusch(bench, handleId, *request);
    }
    // Two carriers: carrier 1 on the same band, sent as well.
    const bool twoCarriers = request != nullptr && request->enable == 2;
    // The forced form's byte 22 is its test-MPR mode (0 for none), not the heater's switch:
    // the phone sends it on an LTE Tx route of its own.
    const bool forced = request != nullptr && request->reserved1[0] == 1 &&
                        bench.Rf().Truth(handleId).mmrf.tx.count({0, request->txRoute}) != 0;
    // What passes: enable 1 with on 1; enable 2 with on 1, a second carrier that is on and in the
    // same band; and the forced form, for which on may hold any value. The forced form relaxes
    // nothing else, so its enable must still be 1 or 2.
    if (request == nullptr || status == nullptr || (request->enable != 1 && !twoCarriers) ||
        (request->on != 1 && !forced) ||
        (twoCarriers &&
         (request->secondCarrier.on != 1 || request->secondCarrier.band != request->band))) {
        return quorsim::kQuorInvalidArgument;
    }
    // Reached only by the plain and forced forms that passed the check above, so a refused request
    // does not warm the phone.
    CoClockState::Instance().NoteBurst(handleId, bench.Rf().Truth(handleId));
    // The LTE frequency comes in units of 100 kHz and the model takes kHz, so 17750 becomes
    // 1775000, which is 1775 MHz. NrPusch passes its frequency unscaled because it already holds
    // kHz.
    quorsim::etdpd::NoteTransmission(handleId, quorsim::etdpd::EtRat::kLte, request->band,
                                     request->txRoute, request->ulFrequency * 100u,
                                     request->resourceBlocks, request->powerX256 / 256.0);
    // Neither band nor route is passed for the second carrier: the check above made sure its band
    // equals the first one's. Its frequency and power use the same units as the first carrier's.
    if (twoCarriers) {
        quorsim::etdpd::NoteSecondCarrier(handleId, request->secondCarrier.ulFrequency * 100u,
                                          request->secondCarrier.resourceBlocks,
                                          request->secondCarrier.powerX256 / 256.0);
    }
    // Gives the power-control model the same request, so that it starts from the carrier just put
    // on air.
    quorsim::StartLteTpcPusch(bench, handleId, *request);
    return quorsim::kQuorOk;
}

// The LTE PUSCH of generations 2 and 3 (bench/nsft/lte_pusch_v2.h): the PA heater's
// transmission heats the phone until the LTE test mode stops; a test step's is measured.
QUOR_RESULT QUOR_ERf_TxPusch_V2_r(int handleId, unsigned int timeoutMs,
                                  const ErfTxPuschV2Req* request, unsigned int* status) {
    if (status != nullptr) {
        *status = 0;
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(
            " band=%u duplex=%u ulFrequency=%u power=%d route=%u path=%u dlFrequency=%u bw=%u "
            "rb=%u/%u mcs=%u",
            static_cast<unsigned>(request->band), static_cast<unsigned>(request->duplexMode),
            request->ulFrequency, request->powerX256, request->txRoute, request->txPathSelBitmap,
            request->dlFrequency, static_cast<unsigned>(request->bandwidth),
            static_cast<unsigned>(request->vrbStart),
            static_cast<unsigned>(request->resourceBlocks),
            static_cast<unsigned>(request->mcsMode));
        // The two-carrier request has the same bytes laid out as another type. Its second carrier
        // is read only when enable is 2, the mark of that form.
        if (request->enable == 2) {
            const ErfTxPuschCarrierEntry scc =
                SameBytesAs<ErfTxPusch2UlRequest>(*request).carriers[1];
            fields += quorsim::Format(" scc=%u scc_bw=%u scc_rb=%u scc_power=%d scc_dl=%u",
                                      scc.ulFrequency, static_cast<unsigned>(scc.bandwidth),
                                      static_cast<unsigned>(scc.vrbLength), scc.txPowerValue,
                                      scc.dlFrequency);
        }
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // Checked once for all three forms below, which dereference both pointers freely.
    if (request == nullptr || status == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The older ET lab items' form drives its route's PA (bench/etdpd/et_lab_v2_phone.h).
    if (auto lab = quorsim::etdpd::TakeEtLabV2Pusch(handleId,
                                                    SameBytesAs<ErfTxPusch2UlRequest>(*request))) {
        return *lab;
    }
    // The two-uplink CA form: two carriers of one band (bench/nsft/lte_2ulcca.h).
    if (request->enable == 2) {
        // Returns before the heating below: only the plain V2 PUSCH is noted as a burst by this
        // command. The request is read through the two-carrier layout, as for the fields above.
        return quorsim::StartLte2UlCcaPusch(bench, handleId,
                                            SameBytesAs<ErfTxPusch2UlRequest>(*request), *status);
    }
    const QUOR_RESULT result = quorsim::StartLtePuschV2(bench, handleId, *request, *status);
    // Heat follows success only, in contrast to the V5 plain form, which checks its request itself
    // and then notes the burst at once.
    if (result == quorsim::kQuorOk) {
        CoClockState::Instance().NoteBurst(handleId, bench.Rf().Truth(handleId));
    }
    return result;
}

// The WCDMA DPCH at a target power (whole dBm at byte 10) of generations 5 to 7, which the PA
// heater and the transceiver power test send: the phone transmits it through the PA control
// levels it holds and it heats the phone until the WCDMA test stops; the confirm's status is 1.
QUOR_RESULT QUOR_3Grf_TxDpchV7_r(int handleId, unsigned int timeoutMs,
                                 const WcdmaTxDpchRequest* request, WcdmaTxDpchV7Cnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        // The target power is held in the member named tpcIndex, so that is the value shown as
        // power.
        fields += quorsim::Format(" band=%u uarfcn=%u power=%u afcDac=%u",
                                  static_cast<unsigned>(request->band), request->uarfcn,
                                  request->tpcIndex, request->afcDac);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // WcdmaUplinkMHz gives nothing for a channel that is not an uplink of the band, so this also
    // refuses a wrong pairing of band and uarfcn before anything is transmitted.
    if (request == nullptr || confirm == nullptr || request->one != 1 ||
        !quorsim::WcdmaUplinkMHz(request->band, request->uarfcn)) {
        return quorsim::kQuorInvalidArgument;
    }
    // A phone that does not confirm the DPCH sends nothing.
    if (quorsim::wcdma_nsft::Faults(handleId).dpchNotConfirmed) {
        // The return value is still success and the confirm stays zeroed, so a caller has to read
        // the confirm's status to tell this case from a running DPCH.
        return quorsim::kQuorOk;
    }
    CoClockState::Instance().NoteBurst(handleId, bench.Rf().Truth(handleId));
    quorsim::StartWcdmaTpcDpch(bench, handleId, *request);
    // Set last, once the burst is noted and the DPCH started; a status of 1 therefore stands for a
    // transmission that the models know about.
    confirm->status = 1;
    return quorsim::kQuorOk;
}

// The PA heater's NR transmission: it heats the phone until the NR test stops. The
// non-signalling test's steps share the command (quor_core/nr_nsft_pusch.h).
QUOR_RESULT QUOR_NRf_TxPusch_V7_r(int handleId, unsigned int timeoutMs,
                                  const NrTxPuschV7Req* request, unsigned int* status) {
    // The lab form needs both pointers. With either one null this block is skipped, and the null
    // is left to the handlers below.
    if (request != nullptr && status != nullptr) {
        *status = 0;
        // The form is recognised before the command begins because each of the three paths begins
        // its own command. Taking the request first and beginning afterwards would change the
        // lab's state even when the phone is not ready.
        if (quorsim::etdpd::IsEtLabNrPusch(handleId, *request)) {
            // The word lab replaces the request's values, so these calls can be told apart from
            // the plain ones by their fields.
            const std::string fields = quorsim::Format("timeout=%u lab", timeoutMs);
            if (auto early = Bench::Instance().BeginTargetCommand(__func__, handleId, fields,
                                                                  PhoneNeed::kReady)) {
                return *early;
            }
            // The result is dereferenced without a test, which relies on TakeEtLabNrPusch
            // accepting each request that IsEtLabNrPusch has recognised. The two must be changed
            // together.
            return *quorsim::etdpd::TakeEtLabNrPusch(handleId, *request);
        }
    }
    // An empty result means this is not a step of the non-signalling test, and the request goes on
    // to the plain transmission.
    if (auto step = RunNrNsftPusch(__func__, handleId, timeoutMs, request, status)) {
        return *step;
    }
    return NrPusch(__func__, handleId, timeoutMs, request, status);
}

// Has neither the lab form nor the test steps of V7; each V8 request is a plain transmission.
QUOR_RESULT QUOR_NRf_TxPusch_V8(int handleId, unsigned int timeoutMs, const NrTxPuschV8Req* request,
                                unsigned int* status) {
    return NrPusch(__func__, handleId, timeoutMs, request, status);
}

// The co-TMS thermistor: 65536 r with r / (1 - r) = exp(4311 (1/T_K - 1/298.15)).
QUOR_RESULT QUOR_ERf_QueryTempAuxAdc_r(int handleId, unsigned int timeoutMs, unsigned int* auxAdc) {
    if (auxAdc != nullptr) {
        *auxAdc = 0;
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (auxAdc == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The temperature of this moment, on the same curve as the auxAdc field of the Rx co-TMS
    // query, so the two readings can be compared directly.
    const double temperature =
        CoClockState::Instance().Report(handleId, bench.Rf().Truth(handleId));
    *auxAdc = CoTmsAuxAdc(temperature);
    return quorsim::kQuorOk;
}

// The phone measures the instrument's CW tone: its offset is its crystal's error at the
// downlink frequency; it answers the temperature too, or 999 and the AUXADC value alone.
QUOR_RESULT QUOR_MMRf_Query_RxCotms_FoeAndDegreeC_r(int handleId, unsigned int timeoutMs,
                                                    const MmrfRxCoTmsReq* request,
                                                    MmrfRxCoTmsCnf* confirm) {
    if (confirm != nullptr) {
        *confirm = MmrfRxCoTmsCnf{};
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u band=%u route=%u dlPower=%d dlFrequencyKhz=%u",
                                  request->rat, request->band, request->route, request->dlPowerX32,
                                  request->dlFrequencyKhz);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // rat is 0 for LTE and 1 for NR; a higher value is refused here, which lets the choice below
    // treat whatever is not 1 as LTE.
    if (request == nullptr || confirm == nullptr || request->rat > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    const double dlMHz = request->dlFrequencyKhz / 1000.0;
    // Asks what reaches the antenna at the tone's frequency, not at the downlink itself. Megahertz
    // are used from here on: 1842500 kHz becomes 1842.5.
    const auto level = quorsim::AntennaLevelDbm(
        bench, handleId, request->rat == 1 ? quorsim::SimRat::kNr : quorsim::SimRat::kLte, 0,
        dlMHz + kCwToneAboveDownlinkMHz);
    // An empty level means no signal was found, and it must be tested before the comparison
    // dereferences it.
    if (!level || *level < kRxCoTmsSensitivityDbm) {
        return quorsim::kQuorInvalidArgument;  // no tone to measure
    }
    // One copy of the truth serves both the temperature and the crystal's error, so the two parts
    // of the answer describe the same state.
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
    const double temperature = CoClockState::Instance().Report(handleId, truth);
    // Filled in both cases: when the degrees are missing, this is the only temperature the caller
    // gets.
    confirm->auxAdc = CoTmsAuxAdc(temperature);
    confirm->degreeX1024 = CoClockState::Instance().RxTemperatureMissing(handleId)
                               ? kRxCoTmsNoTemperature
                               : static_cast<std::int32_t>(std::lround(temperature * 1024.0));
    // Parts per million times megahertz gives hertz directly: an error of 0.5 ppm at 1842.5 MHz is
    // 921.25 Hz, answered as 921. The factor is the downlink frequency, not that of the tone 0.6
    // MHz above it.
    confirm->foeHz =
        static_cast<std::int32_t>(std::lround(quorsim::CoClockPpmNow(handleId, truth) * dlMHz));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_QueryLidPresence_r(int handleId, const char* lid) {
    Bench& bench = Bench::Instance();
    // A null name is replaced by a printable text, since passing null to a %s format is undefined.
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("lid=%s", lid != nullptr ? lid : "(null)"),
            PhoneNeed::kReady)) {
        return *early;
    }
    // RecordLength needs somewhere to write, but only its success matters here; the length is
    // dropped.
    unsigned int length = 0;
    // The null test comes first so that RecordLength is not called without a name. Each failure of
    // the lookup, whatever its code, is answered as kQuorUnknownRecord.
    return lid != nullptr && bench.Phone(handleId)->RecordLength(lid, &length) == quorsim::kQuorOk
               ? quorsim::kQuorOk
               : quorsim::kQuorUnknownRecord;
}

QUOR_RESULT QUOR_Check_SmartPhoneModem_support_r(int handleId, unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    // There is nothing more to query: a phone that passed the readiness test above is the answer.
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_QueryConnectionMedia_r(int handleId, unsigned int* media, unsigned int* port) {
    if (media != nullptr) {
        *media = 0;
    }
    if (port != nullptr) {
        *port = 0;
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, "", PhoneNeed::kReady)) {
        return *early;
    }
    // Both outputs are required, and a call with one of them missing leaves the other at 0. The
    // port below follows from the handle alone, so handle 3 answers 103 and each handle has a port
    // of its own.
    if (media == nullptr || port == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The bench's phones hang on USB, each on the port of its handle.
    *media = 1;
    *port = 100 + static_cast<unsigned int>(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_DisconnectModem_r(int handleId) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(__func__, handleId, "", PhoneNeed::kReady)) {
        return *early;
    }
    // The mark is set before the phone disconnects and stays whatever Disconnect answers. A
    // successful QUOR_ConnectWithMultiModeTarget_r takes it back.
    CoClockState::Instance().SetModemDetached(handleId, true);
    return bench.Phone(handleId)->Disconnect();
}

QUOR_RESULT QUOR_QueryConnectionInfo_r(int handleId, unsigned int* first, unsigned int* second) {
    if (first != nullptr) {
        *first = 0;
    }
    if (second != nullptr) {
        *second = 0;
    }
    Bench& bench = Bench::Instance();
    // kNone asks for no particular state of the phone, so the connection can be queried before a
    // connect or after a disconnect. The answer is the same pair for each handle.
    if (auto early = bench.BeginTargetCommand(__func__, handleId, "", PhoneNeed::kNone)) {
        return *early;
    }
    if (first == nullptr || second == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *first = 2;
    *second = 1;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_ConnectWithMultiModeTarget_r(int handleId, const ModemConnectReq* request,
                                              unsigned int size, const int* stop,
                                              ModemConnectCnf* confirm) {
    if (confirm != nullptr) {
        *confirm = ModemConnectCnf{};
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("size=%u", size);
    if (request != nullptr) {
        fields += quorsim::Format(" port=%u flags=%u info=%u", request->port, request->flags,
                                  request->connectionInfo);
    }
    // A phone that is about to be connected cannot be required to be ready, so this asks for
    // kNone.
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kNone)) {
        return *early;
    }
    // With kNone the command can get this far on a handle that has no phone, so the pointer is
    // tested here, before the arguments: a bad handle wins over a bad request.
    quorsim::SimulatedPhone* phone = bench.Phone(handleId);
    if (phone == nullptr) {
        return quorsim::kQuorInvalidHandle;
    }
    // The size must match the request type exactly. stop has to be given, but its value is not
    // read, so setting it does not cut the connect short.
    if (request == nullptr || size != sizeof(ModemConnectReq) || stop == nullptr ||
        confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const QUOR_RESULT result = phone->Connect();
    // A failed connect returns before the detached mark is cleared, so a modem detached earlier
    // still counts as detached.
    if (result != quorsim::kQuorOk) {
        return result;
    }
    CoClockState::Instance().SetModemDetached(handleId, false);
    // The final answer comes from the co-clock state and not from Connect, so a call can fail even
    // though the phone has connected and its mark is cleared. confirm keeps its zeros in either
    // case.
    return CoClockState::Instance().ConnectAnswer(handleId);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
