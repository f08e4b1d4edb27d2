#include "lab/dpd_smart/dpd_smart_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

#include "foundation/common/dc2dc_level.h"
#include "foundation/status/quor_status.h"
#include "items/mmrf/mmrf_dpd_v8_rules.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

std::vector<DpdTestBw> SegmentsOf(const MmrfDpdV8RouteInfo& route, uint16_t maxCandidates,
                                  const std::function<bool(size_t)>& wanted) {
    std::vector<DpdTestBw> bws;
    const size_t count = std::min<size_t>(route.bwCount, kSegments);
    uint32_t previous = 0;
    for (size_t j = 0; j < count; ++j) {
        if (route.valid[j] != 0 && wanted(j)) {
            DpdTestBw bw;
            bw.segment = static_cast<uint16_t>(j);
            bw.blkNum = route.blkNum[j];
            bw.aggBwKhz = route.bwBoundaryKhz[j];
            bw.prevAggBwKhz = previous;
            bw.maxCandidates = maxCandidates;
            bws.push_back(std::move(bw));
        }
        previous = route.bwBoundaryKhz[j];
    }
    return bws;
}

std::optional<DpdTestBand> BandOfCid(const std::vector<MmrfDpdV8RouteInfo>& table, uint16_t cid,
                                     uint16_t maxCandidates) {
    const auto record = std::find_if(table.begin(), table.end(), [&](const MmrfDpdV8RouteInfo& r) {
        return r.compRoute == cid;
    });
    if (record == table.end()) {
        return std::nullopt;
    }
    DpdTestBand band;
    band.band = record->band;
    DpdTestRoute route;
    route.cid = cid;
    route.bws = SegmentsOf(*record, maxCandidates, [](size_t) { return true; });
    band.routes.push_back(std::move(route));
    return band;
}

std::vector<DpdTestBand> V8Tree(const std::vector<MmrfDpdV8RouteInfo>& table,
                                const std::set<uint16_t>& bands,
                                const std::set<uint16_t> (&routes)[kSegments]) {
    std::vector<DpdTestBand> tree;
    std::vector<uint16_t> seen;  // bands of the records before, in table order
    for (const MmrfDpdV8RouteInfo& record : table) {
        const uint16_t position =
            static_cast<uint16_t>(std::count(seen.begin(), seen.end(), record.band));
        seen.push_back(record.band);
        if (bands.count(record.band) == 0) {
            continue;
        }
        DpdTestRoute route;
        route.position = position;
        route.cid = record.compRoute;
        route.bws =
            SegmentsOf(record, 0, [&](size_t j) { return routes[j].count(record.compRoute) != 0; });
        if (route.bws.empty()) {
            continue;
        }
        auto band = std::find_if(tree.begin(), tree.end(),
                                 [&](const DpdTestBand& b) { return b.band == record.band; });
        if (band == tree.end()) {
            tree.push_back(DpdTestBand{record.band, {}});
            band = tree.end() - 1;
        }
        band->routes.push_back(std::move(route));
    }
    return tree;
}

std::vector<Attachment> Attach(DpdTestBand* band, uint16_t testCaseIdx, double ulBwMhz,
                               size_t steps, std::optional<Attachment>* full) {
    std::vector<Attachment> done;
    const double khz = std::trunc(ulBwMhz * 1000.0);
    for (size_t r = 0; r < band->routes.size(); ++r) {
        std::vector<DpdTestBw>& bws = band->routes[r].bws;
        for (size_t i = 0; i < bws.size(); ++i) {
            if (!(bws[i].prevAggBwKhz < khz && khz <= bws[i].aggBwKhz)) {
                continue;
            }
            if (bws[i].slots.size() >= kMostSlots) {
                *full = Attachment{r, i};
                return done;
            }
            DpdTestSlot slot;
            slot.testCaseIdx = testCaseIdx;
            slot.blankIdx.assign(steps, 0);
            slot.paBlankIdx.assign(steps, 0);
            bws[i].slots.push_back(std::move(slot));
            done.push_back(Attachment{r, i});
            break;
        }
    }
    return done;
}

MmrfDpdV8StartReq DpdStartRequest(uint16_t ratField, size_t bandwidths, uint32_t performanceCheck) {
    MmrfDpdV8StartReq request{};
    request.rat = ratField;
    request.numOfBw = static_cast<uint16_t>(bandwidths);
    request.performanceCheck = static_cast<uint16_t>(performanceCheck & 0xFFFFu);
    request.reserved1 = 1;
    return request;
}

std::string DpdCommandFailureLine(const char* command, int result, const char* errorText) {
    static const char* const kSpaced[] = {
        "QUOR_MMRf_SetDpd_V9_r", "QUOR_MMRf_GetDpd_V9_r", "QUOR_MMRf_SetDpd_V8_r",
        "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r", "QUOR_MMRf_StartDpdPaAndDpdFacCal_V8_r"};
    const std::string name = command != nullptr ? command : "";
    const bool spaced = std::any_of(std::begin(kSpaced), std::end(kSpaced),
                                    [&](const char* s) { return name == s; });
    return name + (spaced ? " (" : "(") + std::to_string(result) + ") " +
           (errorText != nullptr ? errorText : "");
}

std::optional<std::string> DpdStartRefusal(const MmrfDpdV8StartCnf& confirm) {
    const std::string status(confirm.statusMsg,
                             strnlen(confirm.statusMsg, sizeof confirm.statusMsg));
    if (status == "OK") {
        return std::nullopt;
    }
    return DpdV8StartErrorText(confirm);
}

void PickScCmdInfos(const std::vector<MmrfDpdV8CalDataInfo>& list, DpdScCmdInfos* infos) {
    for (const MmrfDpdV8CalDataInfo& record : list) {
        if (record.type == kScSetCommandType) {
            infos->set = record;
        } else if (record.type == kScGetCommandType) {
            infos->get = record;
        }
    }
}

std::optional<uint8_t> VpaLevel(const std::string& text) {
    try {
        const uint32_t level =
            GetDc2dcLevelValueByOptions(text.c_str(), PackDc2dcLevelOptions(false, false, 0));
        return static_cast<uint8_t>(level);
    } catch (const CQuorErrorStatus&) {
        return std::nullopt;
    }
}

std::optional<uint8_t> VpaOffsetLevel(const std::string& text) {
    if (text.size() == 4 && text.compare(0, 3, "0.0") == 0 &&
        std::toupper(static_cast<unsigned char>(text[3])) == 'V') {
        return 0;
    }
    return VpaLevel(text);
}

std::optional<uint16_t> PrfQ5(double db) {
    const double scaled = std::trunc(db * 32.0);
    if (!std::isfinite(scaled) || scaled < 0.0 || scaled > 65535.0) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(scaled);
}

V8Powers V8PuschAndCheckPower(double prf, double mpr, double wtpo, bool maxPowerFlag, uint8_t lut) {
    V8Powers powers{};
    powers.pusch = maxPowerFlag || lut == 5 ? prf : prf - mpr - wtpo;
    powers.check = lut < 5 ? powers.pusch + wtpo : powers.pusch - mpr + wtpo;
    return powers;
}

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
