// The ET smart characterisation's database answers over the phone's ET routes
// (quorsim/et_v8_smart.h).

#include "bench/etdpd/et_v8_smart_db.h"

#include <algorithm>
#include <string>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/text_format.h"
#include "quorsim/et_v8_smart.h"

namespace quorsim {
namespace etdpd {

namespace lib = QUORCalibrationLibrary;

namespace {

// The phone's route of the RAT, band and comp_route with a switched-on segment holding the
// bandwidth.
bool Carried(const EtV8Truth& truth, std::optional<EtRat> rat, std::uint16_t band,
             std::uint16_t compRoute, std::uint32_t bwKhz) {
    // A blank whose RAT select named no RAT matches no route here, so its answer comes out with
    // its valid flags clear. Several routes may share the same RAT, band and comp_route; the
    // search goes on until one of them has a fitting segment.
    for (const DpdV8Route& route : truth.routes) {
        if (!rat || route.rat != *rat || route.band != band || route.compRoute != compRoute) {
            continue;
        }
        // Segments are half-open ranges that exclude the lower edge and include their own
        // boundary. With boundaries 20000 and 50000, a bandwidth of 20000 falls in the first
        // segment and 20001 in the second; a bandwidth of 0 falls in none.
        std::uint32_t lower = 0;
        for (const DpdV7Bandwidth& segment : route.bandwidths) {
            if (segment.valid && bwKhz > lower && bwKhz <= segment.boundaryKhz) {
                return true;
            }
            // The edge moves on past a switched-off segment too, so the next segment does not take
            // over its range. This relies on boundaries stored in rising order.
            lower = segment.boundaryKhz;
        }
    }
    return false;
}

// The power comes in steps of 1/32 dB, and both 10 dBm and 20 dBm belong to the middle LUT. So 319
// (9.97 dBm) gives 0, 320 and 640 give 1, and 641 gives 2.
int LutOfV8(std::int16_t prf) {
    const double dbm = prf / 32.0;
    return dbm < 10.0 ? 0 : dbm <= 20.0 ? 1 : 2;
}

// The second-form group of blank `n`; the first form takes its fields but the check power
// and the gear.
lib::EtV8ScGroup GroupOf(const EtDpdPhone& phone, const lib::EtSmartCharQueryReq& request, int n,
                         std::uint16_t band, std::uint16_t compRoute, std::uint32_t bwKhz,
                         std::int16_t prf) {
    const Knobs& knobs = phone.knobs;
    // The result only gates the three valid flags below. A blank that no route carries, or the one
    // the knob picks by its index, still gets its candidate counts and group indexes.
    const bool carried = Carried(phone.etV8, RatOfSelect(request.ratSel), band, compRoute, bwKhz) &&
                         n != knobs.smartCharInvalidBlank;
    const int lut = LutOfV8(prf);
    lib::EtV8ScGroup group{};
    group.etmCandidateNum = kEtmCandidates;
    group.paCandidateNum = kBiasCandidates;
    group.checkPower = n == knobs.smartCharAptBlank ? 0 : prf;
    group.etmGearIdx = static_cast<std::uint8_t>(lut);
    // The bad-index knob spoils one field at a time with a value the normal path cannot give: 3
    // where LUTs run 0 to 2, 8 where the sub-band is n % 8, or 4 where the block is 0. Unspoilt,
    // blank 9 gets sub-band 1.
    group.lutIdx = static_cast<std::uint8_t>(knobs.smartCharBadIndex == 1 ? 3 : lut);
    group.gcSubbandIdx = static_cast<std::uint8_t>(knobs.smartCharBadIndex == 2 ? 8 : n % 8);
    group.gcBlkIdx = static_cast<std::uint8_t>(knobs.smartCharBadIndex == 3 ? 4 : 0);
    group.etmValid = carried && request.etmQuery != 0 ? 1 : 0;
    group.paValid = carried && request.paQuery != 0 ? 1 : 0;
    group.gcValid = carried && request.gcQuery != 0 ? 1 : 0;
    // ETM and GC groups depend on the LUT, while the PA group of a comp_route is the same for all
    // three LUTs and only its sub-group tells them apart.
    group.etmGroupIdx = group.gcGroupIdx = EtV8Group(compRoute, static_cast<std::uint32_t>(lut));
    group.paGroupIdx = EtV8Group(compRoute, 0);
    group.etmSubGroupIdx = group.paSubGroupIdx = group.gcSubGroupIdx =
        static_cast<std::uint32_t>(lut);
    return group;
}

// Writes at most as many texts as the answer has room for, yet returns the count asked for, so the
// count in the confirm can exceed the texts filled.
template <std::size_t Width>
std::uint8_t FillErrors(int count, const char* name, char (*texts)[Width]) {
    for (int k = 0; k < count && k < lib::kEtSmartCharErrorTexts; ++k) {
        CopyToField(texts[k], Width, std::string(name) + "_DB_ERROR " + std::to_string(k));
    }
    return static_cast<std::uint8_t>(count);
}

lib::EtLabGroupInfo FirstForm(const lib::EtV8ScGroup& g) {
    lib::EtLabGroupInfo first{};
    first.etmCandidateNum = g.etmCandidateNum;
    first.paCandidateNum = g.paCandidateNum;
    first.lutIdx = g.lutIdx;
    first.gcSubbandIdx = g.gcSubbandIdx;
    first.gcBlkIdx = g.gcBlkIdx;
    first.etmValid = g.etmValid;
    first.etmGroupIdx = g.etmGroupIdx;
    first.etmSubGroupIdx = g.etmSubGroupIdx;
    first.paValid = g.paValid;
    first.paGroupIdx = g.paGroupIdx;
    first.paSubGroupIdx = g.paSubGroupIdx;
    first.gcValid = g.gcValid;
    first.gcGroupIdx = g.gcGroupIdx;
    first.gcSubGroupIdx = g.gcSubGroupIdx;
    return first;
}

}  // namespace

// Whether `blanks` is null picks the form for the whole call, and only that form's blanks and
// result are dereferenced. Answer n belongs to blank n, so both arrays must hold blankQueryNum
// elements.
void AnswerEtV8SmartCharDb(int handle, const lib::EtSmartCharQueryReq& request,
                           const lib::EtV8ScBlank* blanks, const lib::EtV8ScBlankV2* blanksV2,
                           lib::EtSmartCharQueryCnf* confirm, lib::EtSmartCharQueryResult* result,
                           lib::EtV8ScQueryResultV2* resultV2) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const Knobs& knobs = phone.knobs;
        const bool first = blanks != nullptr;
        confirm->etmErrCnt = FillErrors(knobs.smartCharEtmErrors, "ETM",
                                        first ? result->etmErrMsg : resultV2->etmErrMsg);
        confirm->paErrCnt = FillErrors(knobs.smartCharPaErrors, "PA",
                                       first ? result->paErrMsg : resultV2->paErrMsg);
        confirm->gcErrCnt = FillErrors(knobs.smartCharGcErrors, "GC",
                                       first ? result->gcErrMsg : resultV2->gcErrMsg);
        for (int n = 0; n < request.blankQueryNum; ++n) {
            if (first) {
                const lib::EtV8ScBlank& b = blanks[n];
                result->groups[n] =
                    FirstForm(GroupOf(phone, request, n, b.band, b.compRoute, b.bwKhz, b.prf));
            } else {
                const lib::EtV8ScBlankV2& b = blanksV2[n];
                resultV2->groups[n] =
                    GroupOf(phone, request, n, b.band, b.compRoute, b.bwKhz, b.prf);
            }
        }
    });
}

}  // namespace etdpd
}  // namespace quorsim
