// QuorCore stand-in: the phone's own DPD path-delay search of every RAT, second and third
// generations (quorsim/dpd_delay.h has the rule).

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/etdpd/dpd_delay_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"
#include "quorsim/dpd_delay.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace dd = quorsim::dpd_delay;
using quorsim::ZeroAnswer;

namespace {

// The requests are raw byte arrays, so a 16-bit field may sit at an odd address. Copying the bytes
// avoids a misaligned read; the value is taken in the host's byte order.
std::uint16_t U16(const std::uint8_t* at) {
    std::uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

// Builds the field text shared by the setting and result commands. Null data is allowed and yields
// the timeout alone, which lets callers build the text before they reject a null request.
std::string Head(unsigned int timeoutMs, const std::uint8_t* data) {
    if (data == nullptr) {
        return quorsim::Format("timeout=%u", timeoutMs);
    }
    const std::uint16_t rat = U16(data);
    // The count's place depends on the RAT: C2K has a single byte at offset 3, the others a 16-bit
    // value at offset 2.
    const unsigned count = rat == kDpdDelayRatC2k ? data[3] : U16(data + 2);
    return quorsim::Format("timeout=%u rat=%u count=%u", timeoutMs, rat, count);
}

// The settings the phone takes: LTE up to 210 routes, WCDMA up to 5 bands, C2K up to 22.
int SettingLimit(const DpdDelaySettingReq& request) {
    const std::uint16_t rat = U16(request.data);
    return rat == kDpdDelayRatLte ? 210 : rat == kDpdDelayRatWcdma ? 5 : 22;
}

// Common body of both setting commands. The generation makes no difference here, as the limit
// follows from the RAT alone.
QUOR_RESULT TakeSettings(const char* function, int handleId, unsigned int timeoutMs,
                         const DpdDelaySettingReq* request) {
    if (auto early = quorsim::BeginReadyCommand(
            function, handleId, Head(timeoutMs, request ? request->data : nullptr))) {
        return *early;
    }
    // The null test must come first: SettingLimit reads the request's bytes and is evaluated only
    // once the pointer is known to be good.
    if (request == nullptr || !dd::TakeSettings(handleId, *request, SettingLimit(*request))) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

// Common body of both start commands. bandLimit is the number of band slots in the request's
// layout, and it also tells the LTE generations apart: 35 for the second, 25 for the third.
QUOR_RESULT Start(const char* function, int handleId, unsigned int timeoutMs,
                  const DpdDelayStartReq* request, int bandLimit) {
    std::string fields = Head(timeoutMs, nullptr);
    if (request != nullptr) {
        const std::uint8_t* data = request->data;
        const std::uint16_t rat = U16(data);
        const bool c2k = rat == kDpdDelayRatC2k;
        fields += quorsim::Format(" rat=%u testTime=%u", rat, c2k ? data[3] : U16(data + 2));
        // The bands the start names, then (LTE third generation) its CA bandwidths.
        std::string bands;
        // C2K carries its own band count, which is capped at kC2kDpdDelayBands so that a large
        // byte cannot run the loop beyond the band list. The other RATs have a fixed number of
        // slots.
        const int count = c2k ? std::min<int>(data[4], kC2kDpdDelayBands) : bandLimit;
        for (int i = 0; i < count; ++i) {
            const unsigned band = c2k ? data[5 + i] : U16(data + 4 + 2 * i);
            // In the fixed slots a 0 means an empty slot and is skipped, so 1, 0, 3 prints as
            // "1,3". C2K entries are covered by the count and are printed whatever their value.
            if (c2k || band != 0) {
                bands += (bands.empty() ? "" : ",") + std::to_string(band);
            }
        }
        fields += " bands=" + bands;
        // Only the 25-slot LTE layout has the CA bandwidths. They follow the bands directly: 4
        // header bytes plus 25 slots of 2 bytes puts the first of the ten at offset 54.
        if (rat == kDpdDelayRatLte && bandLimit == 25) {
            std::string widths;
            for (int i = 0; i < 10; ++i) {
                widths += (i ? "," : "") + std::to_string(U16(data + 54 + 2 * i));
            }
            fields += " ca=" + widths;
        }
    }
    if (auto early = quorsim::BeginReadyCommand(function, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || !dd::StartSearch(handleId, *request, bandLimit)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

// Common body of both result commands. A template because the two confirm types differ in size,
// and sizeof confirm->data hands the true capacity to AnswerResults.
template <typename Confirm>
QUOR_RESULT Results(const char* function, int handleId, unsigned int timeoutMs,
                    const DpdDelayResultReq* request, Confirm* confirm, bool v3) {
    ZeroAnswer(confirm);
    if (auto early = quorsim::BeginReadyCommand(
            function, handleId, Head(timeoutMs, request ? request->data : nullptr))) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::uint16_t rat = U16(request->data);
    // Offset of the first result in the confirm. The second generation starts at byte 0; the third
    // leaves a header of 2 bytes for C2K and 6 for the other RATs.
    const std::size_t at = !v3 ? 0 : rat == kDpdDelayRatC2k ? 2 : 6;
    const int limit = rat == kDpdDelayRatLte ? 260 : rat == kDpdDelayRatWcdma ? 5 : 22;
    bool known = false;
    const int answered = dd::AnswerResults(handleId, *request, confirm->data, sizeof confirm->data,
                                           at, limit, &known);
    // The confirm is zeroed again because AnswerResults has already been given its buffer, and a
    // refused request must not return part of an answer.
    if (!known) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    // The third-generation header of LTE and WCDMA holds the number of results at bytes 2 and 3,
    // inside the 6 bytes skipped above. With C2K the results themselves begin at byte 2, so
    // writing a count there would overwrite them.
    if (v3 && rat != kDpdDelayRatC2k) {
        const std::uint16_t count = static_cast<std::uint16_t>(answered);
        std::memcpy(confirm->data + 2, &count, 2);
    }
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_SetDpdPathDelaySearchSettingV2_r(int handleId, unsigned int timeoutMs,
                                                       const DpdDelaySettingReq* request) {
    return TakeSettings(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_MMRf_StartDpdPathDelaySearchV2_r(int handleId, unsigned int timeoutMs,
                                                  const DpdDelayStartReq* request,
                                                  DpdDelayStartV2Cnf* confirm) {
    ZeroAnswer(confirm);
    // The RAT is needed before Start has checked the pointer, so a null request reads as 0. The
    // limit chosen then has no effect, since Start refuses the null request.
    const std::uint16_t rat = request != nullptr ? U16(request->data) : 0;
    return Start(__func__, handleId, timeoutMs, request, rat == kDpdDelayRatLte ? 35 : 5);
}

QUOR_RESULT QUOR_MMRf_GetDpdPathDelaySearchResultV2_r(int handleId, unsigned int timeoutMs,
                                                      const DpdDelayResultReq* request,
                                                      DpdDelayResultV2Cnf* confirm) {
    return Results(__func__, handleId, timeoutMs, request, confirm, false);
}

QUOR_RESULT QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r(int handleId, unsigned int timeoutMs,
                                                       const DpdDelaySettingReq* request,
                                                       DpdDelaySettingV3Cnf* confirm) {
    // The confirm only ever carries zeros; the outcome is in the result code.
    ZeroAnswer(confirm);
    return TakeSettings(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_MMRf_StartDpdPathDelaySearchV3_r(int handleId, unsigned int timeoutMs,
                                                  const DpdDelayStartReq* request,
                                                  DpdDelayStartV3Cnf* confirm) {
    ZeroAnswer(confirm);
    const std::uint16_t rat = request != nullptr ? U16(request->data) : 0;
    // LTE has 25 band slots here against 35 in the second generation, and passing 25 is also what
    // makes Start read the CA bandwidths.
    return Start(__func__, handleId, timeoutMs, request, rat == kDpdDelayRatLte ? 25 : 5);
}

QUOR_RESULT QUOR_MMRf_GetDpdPathDelaySearchResultV3_r(int handleId, unsigned int timeoutMs,
                                                      const DpdDelayResultReq* request,
                                                      DpdDelayResultV3Cnf* confirm) {
    return Results(__func__, handleId, timeoutMs, request, confirm, true);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
