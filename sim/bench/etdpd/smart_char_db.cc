#include "bench/etdpd/smart_char_db.h"

#include <cstdlib>
#include <string>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/text_format.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

bool OnRoute(const RouteTruth& route, std::uint32_t freqKhz) {
    for (std::uint32_t centre : route.subBandKhz) {
        if (std::llabs(static_cast<long long>(centre) - freqKhz) <= kSmartCharOnRouteKhz) {
            return true;
        }
    }
    return false;
}

q::EtLabGroupInfo GroupOf(const PhoneTruth& truth, const q::EtSmartCharQueryReq& request,
                          const q::EtSmartCharBlankInput& blank) {
    q::EtLabGroupInfo group{};
    group.etmCandidateNum = kEtmCandidates;
    group.paCandidateNum = kBiasCandidates;
    const int index = RouteIndexOf(truth, RatOfSelect(request.ratSel), blank.compRoute);
    const RouteTruth* route =
        index >= 0 ? &truth.routes[static_cast<std::size_t>(index)] : nullptr;
    const int lut = LutOf(blank.power / 32.0);
    const int subBand = route != nullptr ? SubBandOf(*route, blank.freqKhz) : 0;
    constexpr int block = 0;
    group.lutIdx = static_cast<std::uint8_t>(lut);
    group.gcSubbandIdx = static_cast<std::uint8_t>(subBand);
    group.gcBlkIdx = block;
    const std::uint32_t grouped = (static_cast<std::uint32_t>(block) << 24) |
                                  (static_cast<std::uint32_t>(subBand) << 16) |
                                  static_cast<std::uint32_t>(lut);
    group.etmGroupIdx = blank.compRoute;
    group.paGroupIdx = group.gcGroupIdx = grouped;
    group.etmSubGroupIdx = group.paSubGroupIdx = group.gcSubGroupIdx =
        static_cast<std::uint32_t>(lut);
    const bool carried = route != nullptr && OnRoute(*route, blank.freqKhz);
    group.etmValid = carried && request.etmQuery != 0 ? 1 : 0;
    group.paValid = carried && request.paQuery != 0 ? 1 : 0;
    group.gcValid = carried && request.gcQuery != 0 ? 1 : 0;
    return group;
}

template <std::size_t Width>
std::uint8_t FillErrors(int count, const char* name, char (*texts)[Width]) {
    for (int k = 0; k < count && k < q::kEtSmartCharErrorTexts; ++k) {
        CopyToField(texts[k], Width, std::string(name) + "_DB_ERROR " + std::to_string(k));
    }
    return static_cast<std::uint8_t>(count);
}

}  // namespace

void AnswerSmartCharQuery(int handle, const q::EtSmartCharQueryReq& request,
                          const q::EtSmartCharBlankInput* blanks, q::EtSmartCharQueryCnf* confirm,
                          q::EtSmartCharQueryResult* result) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const Knobs& knobs = phone.knobs;
        confirm->etmErrCnt = FillErrors(knobs.smartCharEtmErrors, "ETM", result->etmErrMsg);
        confirm->paErrCnt = FillErrors(knobs.smartCharPaErrors, "PA", result->paErrMsg);
        confirm->gcErrCnt = FillErrors(knobs.smartCharGcErrors, "GC", result->gcErrMsg);
        for (int b = 0; b < request.blankQueryNum; ++b) {
            q::EtLabGroupInfo& group = result->groups[b];
            group = GroupOf(phone.truth, request, blanks[b]);
            if (b == knobs.smartCharInvalidBlank) {
                group.etmValid = group.paValid = group.gcValid = 0;
            }
            group.lutIdx = knobs.smartCharBadIndex == 1 ? 2 : group.lutIdx;
            group.gcSubbandIdx = knobs.smartCharBadIndex == 2 ? 8 : group.gcSubbandIdx;
            group.gcBlkIdx = knobs.smartCharBadIndex == 3 ? 4 : group.gcBlkIdx;
        }
    });
}

}  // namespace etdpd
}  // namespace quorsim
