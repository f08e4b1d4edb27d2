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

// Where a blank lands on the phone: its route (none when the phone lacks it), LUT and sub-band,
// the one placement both database forms answer from.
struct Placement {
    const RouteTruth* route = nullptr;
    bool carried = false;
    int lut = 0;
    int subBand = 0;
    static constexpr int kBlock = 0;
    std::uint32_t Grouped() const {
        return (static_cast<std::uint32_t>(kBlock) << 24) |
               (static_cast<std::uint32_t>(subBand) << 16) | static_cast<std::uint32_t>(lut);
    }
};

Placement PlaceBlank(const PhoneTruth& truth, std::uint32_t ratSel, std::uint16_t compRoute,
                     std::uint32_t freqKhz, double powerDbm) {
    Placement at;
    const int index = RouteIndexOf(truth, RatOfSelect(ratSel), compRoute);
    at.route = index >= 0 ? &truth.routes[static_cast<std::size_t>(index)] : nullptr;
    at.lut = LutOf(powerDbm);
    at.subBand = at.route != nullptr ? SubBandOf(*at.route, freqKhz) : 0;
    at.carried = at.route != nullptr && OnRoute(*at.route, freqKhz);
    return at;
}

q::SmartCharDbV9Group GroupOfV9(const PhoneTruth& truth, const q::SmartCharDbV9Req& request,
                                const q::SmartCharDbV9Blank& blank) {
    Placement at =
        PlaceBlank(truth, request.ratSel, blank.compRoute, blank.ulFreqKhz, blank.prf / 32.0);
    // This form names the band too: a CID whose PA serves another band does not carry it.
    at.carried = at.carried && at.route->band == blank.band;
    q::SmartCharDbV9Group group{};
    const auto lut = static_cast<std::uint8_t>(at.lut);
    const auto subBand = static_cast<std::uint8_t>(at.subBand);
    group.etMode = at.carried ? 1 : 0;
    group.paBiasValid = at.carried && request.paQuery != 0 ? 1 : 0;
    group.vpaValid = at.carried && request.vpaQuery != 0 ? 1 : 0;
    group.gcValid = at.carried && request.gcQuery != 0 ? 1 : 0;
    group.paBiasGroupIdx = group.vpaGroupIdx = group.gcGroupIdx = at.Grouped();
    group.paBiasSubGroupIdx = group.vpaSubGroupIdx = group.gcSubGroupIdx = lut;
    group.paBiasLutIdx = group.vpaLutIdx = group.gcLutIdx = lut;
    // The PA blank the code-word get and set know: PA-bias index = route, bandwidth 0.
    group.paBiasIdx = static_cast<std::uint8_t>(at.route != nullptr ? blank.compRoute : 0);
    group.paBiasBwIdx = 0;
    group.paBiasSubbandIdx = group.vpaSubbandIdx = group.gcSubbandIdx = subBand;
    group.vpaBlkIdx = group.gcBlkIdx = Placement::kBlock;
    group.gcBwIdx = 0;
    group.calIdx = blank.compRoute;
    return group;
}

q::EtLabGroupInfo GroupOf(const PhoneTruth& truth, const q::EtSmartCharQueryReq& request,
                          const q::EtSmartCharBlankInput& blank) {
    q::EtLabGroupInfo group{};
    group.etmCandidateNum = kEtmCandidates;
    group.paCandidateNum = kBiasCandidates;
    const Placement at =
        PlaceBlank(truth, request.ratSel, blank.compRoute, blank.freqKhz, blank.power / 32.0);
    group.lutIdx = static_cast<std::uint8_t>(at.lut);
    group.gcSubbandIdx = static_cast<std::uint8_t>(at.subBand);
    group.gcBlkIdx = Placement::kBlock;
    group.etmGroupIdx = blank.compRoute;
    group.paGroupIdx = group.gcGroupIdx = at.Grouped();
    group.etmSubGroupIdx = group.paSubGroupIdx = group.gcSubGroupIdx =
        static_cast<std::uint32_t>(at.lut);
    const bool carried = at.carried;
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

void AnswerSmartCharDbV9(int handle, const q::SmartCharDbV9Req& request,
                         const q::SmartCharDbV9Blank* blanks, q::SmartCharDbV9Cnf* confirm,
                         q::SmartCharDbV9Result* result) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const Knobs& knobs = phone.knobs;
        confirm->paErrCnt = FillErrors(knobs.smartCharPaErrors, "PA", result->paErrMsg);
        confirm->vpaErrCnt = FillErrors(knobs.smartCharVpaErrors, "VPA", result->vpaErrMsg);
        confirm->gcErrCnt = FillErrors(knobs.smartCharGcErrors, "GC", result->gcErrMsg);
        for (int b = 0; b < request.blankQueryNum; ++b) {
            q::SmartCharDbV9Group& group = result->groups[b];
            group = GroupOfV9(phone.truth, request, blanks[b]);
            group.paBiasGroupIdx |= static_cast<std::uint32_t>(knobs.smartCharPaBlock) << 24;
            if (b == knobs.smartCharInvalidBlank) {
                group.paBiasValid = group.vpaValid = group.gcValid = 0;
            }
            if (b == knobs.smartCharAptBlank) {
                group.etMode = 0;
            }
            // Past every search's range: the ET search takes LUTs to 5, the DPD one to its
            // own largest, sub-bands to 7 and blocks to 3.
            if (knobs.smartCharBadIndex == 1) {
                group.paBiasLutIdx = group.vpaLutIdx = group.gcLutIdx = 6;
            } else if (knobs.smartCharBadIndex == 2) {
                group.paBiasSubbandIdx = group.vpaSubbandIdx = group.gcSubbandIdx = 8;
            } else if (knobs.smartCharBadIndex == 3) {
                group.vpaBlkIdx = group.gcBlkIdx = 4;
            } else if (knobs.smartCharBadIndex == 4) {
                // Past the ten gears of an APT tuning record.
                group.paBiasLutIdx = group.vpaLutIdx = group.gcLutIdx = 10;
            } else if (knobs.smartCharBadIndex == 5) {
                group.gcBwIdx = 5;  // past the five front-end bandwidths
            }
        }
    });
}

void AnswerDpdSmartCharDbV8(int handle, const q::DpdScDbV8Req& request,
                            const q::SmartCharDbV9Blank* blanks,
                            const q::DpdScBlankInputLegacy* legacy, q::DpdScDbV8Cnf* confirm,
                            q::DpdScDbV8Result* result) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const Knobs& knobs = phone.knobs;
        confirm->paErrCnt = FillErrors(knobs.smartCharPaErrors, "PA", result->paErrMsg);
        confirm->vpaErrCnt = FillErrors(knobs.smartCharVpaErrors, "VPA", result->vpaErrMsg);
        for (int b = 0; b < request.blankQueryNum; ++b) {
            const bool older = blanks == nullptr;
            const std::uint16_t band = older ? legacy[b].band : blanks[b].band;
            const std::uint16_t cid = older ? legacy[b].compRoute : blanks[b].compRoute;
            const std::uint32_t khz = older ? legacy[b].ulFreqKhz : blanks[b].ulFreqKhz;
            const std::int16_t prf = older ? legacy[b].prf : blanks[b].prf;
            Placement at = PlaceBlank(phone.truth, request.ratSel, cid, khz, prf / 32.0);
            at.carried = at.carried && at.route->band == band;
            const bool valid = at.carried && b != knobs.smartCharInvalidBlank;
            q::DpdScGroupInfoV8 g{};
            g.paBiasCandidateNum = static_cast<std::uint16_t>(kBiasCandidates);
            // The NSFT check power: the blank's power less its MPR; 0 when the power runs APT.
            g.checkPower = static_cast<std::int16_t>(
                at.carried && b != knobs.smartCharAptBlank ? prf - (older ? 0 : blanks[b].mpr) : 0);
            g.lutIdx = static_cast<std::uint8_t>(knobs.smartCharBadIndex == 1 ? 6 : at.lut);
            g.vpaSubbandIdx =
                static_cast<std::uint8_t>(knobs.smartCharBadIndex == 2 ? 8 : at.subBand);
            g.vpaBlkIdx = static_cast<std::uint8_t>(knobs.smartCharBadIndex == 3 ? 4 : 0);
            g.paBiasValid = valid && request.paQuery != 0 ? 1 : 0;
            g.vpaValid = valid && request.vpaQuery != 0 ? 1 : 0;
            g.paBiasGroupIdx = g.vpaGroupIdx = at.Grouped();
            g.paBiasSubGroupIdx = g.vpaSubGroupIdx = static_cast<std::uint32_t>(at.lut);
            if (!older) {
                result->groups[b] = g;
                continue;
            }
            q::DpdScGroupInfoLegacy& l = result->legacyGroups[b];
            l = q::DpdScGroupInfoLegacy{};
            l.paBiasCandidateNum = g.paBiasCandidateNum;
            l.lutIdx = g.lutIdx;
            l.vpaSubbandIdx = g.vpaSubbandIdx;
            l.vpaBlkIdx = g.vpaBlkIdx;
            l.paBiasValid = g.paBiasValid;
            l.paBiasGroupIdx = g.paBiasGroupIdx;
            l.paBiasSubGroupIdx = g.paBiasSubGroupIdx;
            l.vpaValid = g.vpaValid;
            l.vpaGroupIdx = g.vpaGroupIdx;
            l.vpaSubGroupIdx = g.vpaSubGroupIdx;
        }
    });
}

}  // namespace etdpd
}  // namespace quorsim
