/*
 * Picks the verify entries a case measures, packs one entry's settings into the phone's request
 * records, and turns a report and its limits into levels and a check row. The functions share no
 * state: a caller takes entry positions from the selectors, builds the requests for an entry and
 * passes the report back for reading. Both request builders fill a struct with named fields first
 * and copy its bytes into the record they return.
 */
#include "nsft/tas/lte_tas_v7_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "nsft/lte/lte_nsft_base_tx.h"
#include "platform/tas_request_records.h"

namespace QUORCalibrationLibrary {
namespace lte_tas_v7 {
namespace {

struct RbRow {
    uint8_t index, rb;
};
constexpr RbRow kRbRows[] = {{0, 6}, {1, 15}, {3, 50}, {4, 75}, {5, 100}};
// Index 2 with 25 blocks has no row in kRbRows because it is also the answer for anything unknown:
// index 2 and index 9 both give 25, and counts 25 and 30 both give index 2.
constexpr uint8_t kDefaultRb = 25, kDefaultIndex = 2;
constexpr uint8_t kRbLength = 25;
constexpr uint8_t kMeasureCount = 10;
constexpr size_t kSamplesHeld = 10;

uint16_t TxRoute(const MMTST_TAS_VERIFY_INFO_T& e) {
    return e.txVerifyIndex;
}
uint8_t TxCarkit(const MMTST_TAS_VERIFY_INFO_T& e) {
    return e.txGroup[2];
}

}  // namespace

uint8_t RbOfBandwidthIndex(uint8_t bandwidthIndex) {
    for (const RbRow& r : kRbRows) {
        if (r.index == bandwidthIndex) {
            return r.rb;
        }
    }
    return kDefaultRb;
}

uint8_t BandwidthIndexOfRb(uint8_t rb) {
    for (const RbRow& r : kRbRows) {
        if (r.rb == rb) {
            return r.index;
        }
    }
    return kDefaultIndex;
}

std::vector<size_t> TxEntriesOfCase(const std::vector<MMTST_TAS_VERIFY_INFO_T>& list, uint16_t band,
                                    bool pathLogic) {
    std::vector<size_t> tested;
    for (size_t i = 0; i < list.size(); ++i) {
        const MMTST_TAS_VERIFY_INFO_T& e = list[i];
        // Compares with the kept entries, not with all earlier ones, so an entry dropped for its
        // path logic does not hide a later one with the same route and car kit.
        const bool seen = std::any_of(tested.begin(), tested.end(), [&](size_t t) {
            return list[t].band == e.band && TxRoute(list[t]) == TxRoute(e) &&
                   TxCarkit(list[t]) == TxCarkit(e);
        });
        const bool carriesTx =
            !pathLogic || (e.rxGroup1[0] != kRxMainNoTx && e.rxGroup2[0] != kRxDiversityNoTx);
        if (!seen && e.band == band && carriesTx) {
            tested.push_back(i);
        }
    }
    return tested;
}

std::vector<size_t> RxEntriesOfCase(const std::vector<MMTST_TAS_VERIFY_INFO_T>& list,
                                    uint16_t band) {
    std::vector<size_t> entries;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].band == band) {
            entries.push_back(i);
        }
    }
    return entries;
}

std::optional<ErfTxPuschV5Req> PuschRequest(const CaseChannel& c, const RequestSettings& s,
                                            uint8_t rb, uint16_t txRoute) {
    const std::optional<int16_t> power = lte_nsft_base::PowerQ8(c.uplinkPowerDbm);
    // A band of 300 has to be refused here, since the cast to one byte below would turn it into
    // 44.
    if (!power || c.band > 255) {
        return std::nullopt;
    }
    LteTasPusch f{};
    f.enable = 1;
    f.afcDac = static_cast<uint16_t>(s.afcDac);
    f.one = 1;
    f.band = static_cast<uint8_t>(c.band);
    f.duplexMode = c.fdd ? 1 : 0;
    f.tddConfig = c.fdd ? 0 : 2;
    f.specialSubframe = c.fdd ? 0 : 7;
    f.ulFrequency = c.uplink100Khz;
    f.phyCellId = s.phyCellId;
    f.bandwidth = BandwidthIndexOfRb(rb);
    f.rbOffset = 0;
    // At most 25 blocks from offset 0: a 100-block bandwidth sends 25, a 6-block one sends 6.
    f.rbLength = std::min(kRbLength, rb);
    f.mcsMode = 0;
    f.powerX256 = *power;
    f.testMprMode = s.testMprMode;
    f.route = txRoute;
    f.sync = s.enableSync ? 1 : 0;
    f.dlFrequency = c.downlink100Khz;
    ErfTxPuschV5Req r{};
    static_assert(sizeof f == sizeof r, "one request, one size");
    std::memcpy(&r, &f, sizeof r);
    return r;
}

LteMixRxCaV5Request MixRxRequest(const CaseChannel& c, const RequestSettings& s, uint8_t rb,
                                 uint16_t rxRoute) {
    LteTasMixRx f{};
    f.enable = 1;
    f.mode = s.enableSync ? 0 : 2;
    f.measCount = kMeasureCount;
    f.dlFrequency = c.downlink100Khz;
    f.band = static_cast<uint8_t>(std::min<uint16_t>(c.band, 255));
    f.duplexMode = c.fdd ? 1 : 0;
    f.tddConfig = c.fdd ? 0 : 2;
    f.tddSfConfig = c.fdd ? 0 : 7;
    f.bandwidth = BandwidthIndexOfRb(rb);
    f.rxRoute = rxRoute;
    LteMixRxCaV5Request r{};
    static_assert(sizeof f == sizeof r, "one request, one size");
    std::memcpy(&r, &f, sizeof r);
    return r;
}

std::optional<PathLevels> ReportLevels(const LteMixRxCaV5Report& report) {
    const size_t n = std::min<size_t>(report.measRptCnt, kSamplesHeld);
    if (n == 0) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&report);
    // Each path has ten 16-bit places: main starts at byte 2, diversity at 2 + 10 * 2 = 22. The
    // cap on n keeps the main mean out of the diversity samples. A stored mean of -8960 reads as
    // -8960 / 128 = -70.0.
    const auto mean = [&](size_t at) {
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i) {
            int16_t v = 0;
            std::memcpy(&v, bytes + at + 2 * i, sizeof v);
            sum += v;
        }
        return sum / static_cast<double>(n) / 128.0;
    };
    return PathLevels{mean(2), mean(22)};
}

CheckRow CheckResultInRange(const char* name, double value, double max, double min) {
    CheckRow row;
    // A value equal to a limit passes. The verdict uses the unrounded value, so 28.0004 against a
    // maximum of 28 prints 28.000 and still fails; a NaN fails because comparisons with it are
    // false.
    row.passed = min <= value && value <= max;
    char text[256];
    std::snprintf(text, sizeof text, "%s, %.3f, MAX, %.3f, MIN, %.3f, %s", name, value, max, min,
                  row.passed ? "PASS" : "FAIL");
    row.line = text;
    return row;
}

}  // namespace lte_tas_v7
}  // namespace QUORCalibrationLibrary
