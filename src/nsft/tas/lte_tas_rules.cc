/*
 * Turns the target's reported state tables and one test case's settings into the list of states to
 * walk, the tester's and phone's requests, and a verdict on what comes back. The functions keep no
 * state of their own: the two store functions fill a caller-owned TasTargetStates, and
 * ArrangeTasStateList later reads it by band index, so storing has to come first. Whichever store
 * function ran last decides the version, and with it which table is read. The request builders and
 * the report evaluation depend only on their arguments.
 */
#include "nsft/tas/lte_tas_rules.h"

#include <algorithm>
#include <cstdio>

#include "nsft/lte/lte_nsft_base_tx.h"

namespace QUORCalibrationLibrary {
namespace lte_tas {
namespace {

// Upper bound put on the list counts the target reports before either list is read.
constexpr size_t kUtasListCapacity = 64;

// A custom list is cut at what the target's TAS generation can hold.
size_t CustomStateLimit(uint8_t version) {
    switch (version) {
        case 2:
            return 4;
        case 3:
            return kMaxStates;
        default:
            return 2;
    }
}

// Walks the mask from bit 0 and emits bit number + 1: mask 0b0101 with four states gives 1 and 3.
// Bits at or above stateCount are ignored, so the same mask with two states gives only 1. A band
// with no stored entry gets all four states.
void ArrangeVer2(const TasBandStates& band, ArrangedStates& out) {
    if (!band.valid) {
        out.values = {1, 2, 3, 4};
        out.ver2Mask = 15;
        return;
    }
    for (uint32_t j = 0; j < 4 && j < band.stateCount; ++j) {
        if ((band.stateMask >> j) & 1u) {
            out.values.push_back(j + 1);
        }
    }
    // The mask is kept as reported, including bits the loop skipped because of stateCount.
    out.ver2Mask = band.stateMask;
}

void ArrangeUtas(const MMRfUtasStateCfgEntry& entry, ArrangedStates& out) {
    // listB takes precedence whenever it has entries; listA is the fallback. With both counts zero
    // the result is an empty list.
    const bool useA = entry.countB == 0;
    const uint16_t* list = useA ? entry.listA : entry.listB;
    const size_t count = std::min<size_t>(useA ? entry.countA : entry.countB, kUtasListCapacity);
    for (size_t j = 0; j < count; ++j) {
        out.values.push_back(static_cast<uint32_t>(list[j]) + 1);
    }
}

// Capability words by their byte offset in the 336-byte record (the items start at byte 68).
constexpr size_t kItemAt0x74 = (0x74 - 68) / 4;
constexpr size_t kItemAt0x90 = (0x90 - 68) / 4;
constexpr size_t kItemAt0x9c = (0x9c - 68) / 4;

}  // namespace

uint8_t TasCapabilityGeneration(const S_LTE_UE_CAPABILITY& capability) {
    const uint32_t* items = capability.calibrationItems;
    if ((items[kItemAt0x90] & 0x10u) == 0) {
        return static_cast<uint8_t>(items[kItemAt0x74] & 1u);
    }
    // The cast keeps bits 2 to 9 of the word, so 0x0C gives 3, 0x10 gives 4 and 0x14 gives 5,
    // while 0 and 1 are raised to 2 on the next line.
    const uint8_t v = static_cast<uint8_t>(items[kItemAt0x9c] >> 2);
    return v <= 2 ? 2 : v == 3 ? 3 : v == 4 ? 4 : 5;
}

const char* TasClassOfGeneration(uint8_t generation) {
    switch (generation) {
        case 3:
            return "CLteTasV3Class";
        case 4:
            return "CLteTasV5Class";
        case 5:
            return "CLteTasV7Class";
        default:
            return "CLteTasClass";
    }
}

void StoreTasStateCfg(const MMRfTasStateCfg& cfg, const BandIndexOf& indexOf,
                      TasTargetStates& states) {
    states.version = cfg.tasVersion;
    const size_t count = std::min<size_t>(cfg.count, kTasStateCfgBands);
    for (size_t i = 0; i < count; ++i) {
        const MMRfTasStateCfgEntry& e = cfg.entries[i];
        const uint8_t index = indexOf(e.band);
        if (index >= kBandIndexes) {
            continue;  // a band the phone cannot test holds no test case either
        }
        // If two entries map to the same index, the later one replaces the earlier. Indexes not
        // named in this record keep what they held before.
        states.tas[index] = TasBandStates{true, e.band, e.stateCount, e.stateMask};
    }
}

void StoreUtasStateCfg(const MMRfUtasStateCfg& cfg, const BandIndexOf& indexOf,
                       TasTargetStates& states) {
    // Set even when the record has no entries, which moves ArrangeTasStateList from the masks to
    // the UTAS lists.
    states.version = 3;
    const size_t count = std::min<size_t>(cfg.count, kTasStateCfgBands);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t index = indexOf(cfg.entries[i].band);
        if (index < kBandIndexes) {
            states.utas[index] = cfg.entries[i];
        }
    }
}

std::vector<uint16_t> UtasCarKitQueryStates(const MMRfUtasStateCfg& cfg) {
    std::vector<uint16_t> states;
    const size_t count = std::min<size_t>(cfg.count, kTasStateCfgBands);
    // Written as i + 1 < count because count is unsigned: count - 1 would wrap for an empty
    // record. A record with a single entry yields no states.
    for (size_t i = 0; i + 1 < count; ++i) {
        const MMRfUtasStateCfgEntry& e = cfg.entries[i];
        const size_t n = std::min<size_t>(e.countA, kUtasListCapacity);
        states.insert(states.end(), e.listA, e.listA + n);
    }
    // std::unique drops only adjacent duplicates, so the sort must come first: {3, 1} and {1, 2}
    // become 1, 2, 3.
    std::sort(states.begin(), states.end());
    states.erase(std::unique(states.begin(), states.end()), states.end());
    return states;
}

// A custom list wins over anything the target reported, is cut to the version's limit and leaves
// ver2Mask empty: six custom states on version 2 yield the first four. Without one, an unknown
// band index gives all four states on version 2 but an empty list on version 3.
ArrangedStates ArrangeTasStateList(const TasTargetStates& target, const LteTasTestCase& c) {
    ArrangedStates out;
    if (c.useCustomTasConfig) {
        const size_t limit = std::min(CustomStateLimit(target.version), c.customStates.size());
        for (size_t i = 0; i < limit; ++i) {
            out.values.push_back(static_cast<uint32_t>(c.customStates[i]) + 1);
        }
        return out;
    }
    const bool known = c.bandIndex < kBandIndexes;
    if (target.version == 2) {
        ArrangeVer2(known ? target.tas[c.bandIndex] : TasBandStates{}, out);
    } else if (target.version == 3) {
        if (known) {
            ArrangeUtas(target.utas[c.bandIndex], out);
        }
    } else {
        out.values = {1, 2};
    }
    return out;
}

uint16_t TxDownlink100Khz(const LteTasTestCase& c) {
    if (!c.fdd) {
        return 0;
    }
    const std::optional<int32_t> distance = lte_nsft_base::FddDuplexDistance100Khz(c.bandNumber);
    if (!distance) {
        // A band the duplex table lacks syncs on the downlink its case names.
        return c.downlinkFrequency;
    }
    // The distance is signed, so a downlink below the uplink works too. An uplink of 19500 with a
    // distance of 1900 gives 21400, that is 2140.0 MHz.
    return static_cast<uint16_t>(c.uplinkFrequency + *distance);
}

LteNsftTxMeasureConfig TesterTxConfig(const LteTasTestCase& c, uint16_t downlink100Khz,
                                      double syncPowerDbm) {
    LteNsftTxMeasureConfig t{};
    t.powerMap = 1;  // the first setting byte of the one step; the others stay 0
    t.rbOffset = 0;
    // Offset 0 and length 25 match the allocation DutTxCommand gives the phone; change both
    // together, or the tester measures a different allocation from the one sent.
    t.rbLength = 25;
    t.ulPowerDbm = c.uplinkPower;
    t.band = c.bandNumber;
    t.ulFrequency = c.uplinkFrequency;
    t.dlFrequency = downlink100Khz;
    t.duplexMode = c.fdd ? 1 : 0;
    t.dlSyncPowerDbm = static_cast<float>(syncPowerDbm);
    return t;
}

std::optional<LteTraditionalTxNsftRequest> DutTxCommand(const LteTasTestCase& c,
                                                        uint16_t downlink100Khz, int16_t afcDac,
                                                        uint8_t txBandwidth) {
    const std::optional<int16_t> power = lte_nsft_base::PowerQ8(c.uplinkPower);
    // The band field of the command is one byte, so a larger number is refused rather than
    // narrowed to another band (257 would become 1). The power is in 1/256 dB: 20.0 dBm is 5120.
    if (!power || c.bandNumber > 255) {
        return std::nullopt;
    }
    LteTraditionalTxNsftRequest r{};
    r.band = static_cast<uint8_t>(c.bandNumber);
    r.duplexMode = c.fdd ? 1 : 0;
    // The TDD frame settings 2 and 7 are repeated in MixRxRequest, so both directions use the same
    // frame layout; FDD sends zeros.
    r.tddConfig = c.fdd ? 0 : 2;
    r.tddSpecialSubframeConfig = c.fdd ? 0 : 7;
    r.ulFrequency = c.uplinkFrequency;
    r.cellId = 0;
    r.afcDac = afcDac;
    r.ulBandwidth = txBandwidth;
    r.rbOffset = 0;
    r.rbLength = 25;
    r.mcs = 0;
    r.txPower = *power;
    r.txPowerMode = 0;
    r.enableCsr = 0;
    r.dlFrequency = downlink100Khz;
    return r;
}

LteMixRxRequest MixRxRequest(const LteTasTestCase& c, uint8_t measureCount, uint8_t rxBandwidth,
                             int16_t afcDac) {
    LteMixRxRequest r{};
    r.mode = 0;
    r.measurementCount = measureCount;
    r.measurementBandwidth = rxBandwidth;
    r.afcDac = afcDac;
    // Reception uses the downlink configured in the case, not the one TxDownlink100Khz derives for
    // the Tx test.
    r.dlFrequency = c.downlinkFrequency;
    r.band = static_cast<uint8_t>(c.bandNumber);
    r.duplexMode = c.fdd ? 1 : 0;
    r.tddConfig = c.fdd ? 0 : 2;
    r.tddSpecialSubframeConfig = c.fdd ? 0 : 7;
    r.bandwidth = rxBandwidth;
    r.rxPath0Enable = 1;
    r.rxPath1Enable = 1;
    r.mcsMode = c.mcsMode;
    return r;
}

MixRxEvaluation EvaluateMixRxReport(const LteMixRxReport& report) {
    MixRxEvaluation e;
    // The phone's count may exceed what the report holds; only held samples are averaged.
    const size_t n = std::min<size_t>(report.count, kLteMixRxValues);
    if (n != 0) {
        double sums[2] = {0.0, 0.0};
        for (size_t p = 0; p < 2; ++p) {
            for (size_t i = 0; i < n; ++i) {
                // Raw samples are in 1/128 dB, so -6400 reads as -50.0.
                sums[p] += report.rssi[p][i] / 128.0;
            }
        }
        e.main = sums[0] / static_cast<double>(n);
        e.diversity = sums[1] / static_cast<double>(n);
    }
    // Widening the first counter makes the addition 64-bit, so the sum cannot wrap at 32 bits. It
    // is independent of the sample count: a report can have enough bits and still carry no
    // averages, so main and diversity need their own check.
    e.receivedBits = static_cast<uint64_t>(report.goodCount) + report.errorCount;
    // The comparison is strict: 250 bits are not enough, 251 are.
    e.enough = e.receivedBits > kMixRxBitsNeeded;
    return e;
}

RangeRow CheckInRange(const char* name, double value, double max, double min) {
    RangeRow row;
    // Negating the in-range test makes NaN fail, since both comparisons are then false; testing
    // for value < min or value > max would let it pass.
    row.failed = !(min <= value && value <= max);
    char text[256];
    // snprintf cuts an overlong row at 255 characters; the verdict in row.failed does not depend
    // on the text.
    std::snprintf(text, sizeof text, "%s, %.3f, MAX, %f, MIN, %f, %s", name, value, max, min,
                  row.failed ? "FAIL" : "PASS");
    row.line = text;
    return row;
}

}  // namespace lte_tas
}  // namespace QUORCalibrationLibrary
