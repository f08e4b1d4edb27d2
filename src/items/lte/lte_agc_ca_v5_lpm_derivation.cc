#include "items/lte/lte_agc_ca_v5_lpm_derivation.h"

#include <utility>

namespace QUORCalibrationLibrary {

namespace {

// When a gain-by-gain derived pair is present.
enum class GbgWhen : uint8_t { kAlways, kOldRxCal, kOldRxCalNotWord9, kNotWord9, kWord9 };

struct GbgPairRow {
    uint8_t first;
    uint8_t second;
    GbgWhen when;
};

struct GbgEntryRow {
    LteCaV2ModePair reference;
    std::vector<GbgPairRow> pairs;
};

bool Holds(GbgWhen when, const LteCaV5GbgDerivationPhone& phone) {
    switch (when) {
        case GbgWhen::kAlways:
            return true;
        case GbgWhen::kOldRxCal:
            return phone.oldRxCalVersion;
        case GbgWhen::kOldRxCalNotWord9:
            return phone.oldRxCalVersion && !phone.capabilityWordIs9;
        case GbgWhen::kNotWord9:
            return !phone.capabilityWordIs9;
        case GbgWhen::kWord9:
            return phone.capabilityWordIs9;
    }
    return false;
}

constexpr GbgWhen A = GbgWhen::kAlways;
constexpr GbgWhen R = GbgWhen::kOldRxCal;

std::vector<GbgEntryRow> GbgRows(int8_t elnaType) {
    switch (elnaType) {
        case 0:
            return {
                {{1, 1},
                 {{0, 0, A},
                  {0, 2, A},
                  {0, 4, R},
                  {1, 5, R},
                  {1, 3, A},
                  {2, 0, A},
                  {2, 2, A},
                  {2, 4, A}}},
                {{4, 4},
                 {{3, 1, A}, {3, 3, A}, {3, 5, A}, {4, 0, R}, {5, 1, R}, {4, 2, A}, {5, 3, A}}}};
        case 1:
        case 2:
        case 5:
            return {{{0, 0}, {{0, 2, A}, {0, 4, R}, {1, 1, A}, {1, 3, A}}},
                    {{3, 3}, {{2, 0, A}, {2, 2, A}, {2, 4, A}, {3, 1, A}, {4, 0, R}, {4, 2, A}}}};
        case 3:
            return {{{1, 1}, {{0, 0, A}, {0, 2, A}, {1, 3, A}, {2, 0, A}, {2, 2, A}}},
                    {{3, 3}, {{3, 1, A}}}};
        case 4:
            return {
                {{1, 1},
                 {{0, 0, A},
                  {0, 2, A},
                  {1, 3, A},
                  {2, 0, A},
                  {2, 2, A},
                  {0, 4, GbgWhen::kOldRxCalNotWord9},
                  {2, 4, GbgWhen::kNotWord9}}},
                {{3, 3}, {{3, 1, A}}},
                {{4, 4}, {{0, 4, GbgWhen::kWord9}, {2, 4, GbgWhen::kWord9}, {4, 0, R}, {4, 2, A}}}};
        default:
            return {};
    }
}

}  // namespace

std::vector<LteCaV5LpmDerivation> LteCaV5LpmDerivationTable(int8_t elnaType) {
    switch (elnaType) {
        case 0:
            return {{1, {0, 2}}, {4, {3}}};
        case 1:
        case 2:
        case 5:
            return {{0, {1}}, {3, {2}}};
        case 3:
        case 4:
            return {{1, {0, 2}}};
        default:
            return {};
    }
}

std::vector<LteCaV5GbgLpmDerivation> LteCaV5GbgLpmDerivationTable(
    int8_t elnaType, const LteCaV5GbgDerivationPhone& phone) {
    std::vector<LteCaV5GbgLpmDerivation> table;
    for (const GbgEntryRow& row : GbgRows(elnaType)) {
        LteCaV5GbgLpmDerivation entry;
        entry.reference = row.reference;
        for (const GbgPairRow& pair : row.pairs) {
            if (Holds(pair.when, phone)) {
                entry.pccPairs.push_back({pair.first, pair.second});
            }
        }
        table.push_back(std::move(entry));
    }
    return table;
}

std::vector<LteCaV2ModePair> LteCaV5GbgDerivedPairs(const LteCaV5GbgLpmDerivation& derivation,
                                                    uint8_t srx) {
    std::vector<LteCaV2ModePair> pairs = derivation.pccPairs;
    if (srx != 0) {
        for (LteCaV2ModePair& pair : pairs) {
            pair = {pair.second, pair.first};
        }
    }
    return pairs;
}

}  // namespace QUORCalibrationLibrary
