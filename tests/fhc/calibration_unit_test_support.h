#pragma once
// A generation-7 phone the test describes whole: its calibration base units, carkit map, Rx
// gain modes, TAS states, shared routes and split bands, answered by the simulated phone
// through the dynamic queries. The description is the truth the route-table tests compare
// with; the delegator is the test's own band and bypass setting.

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fhc/calibration_delegator_view.h"
#include "fhc/rx_attribute.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability_records.h"
#include "quorsim/dynamic.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace fhc_testing {

class TestDelegator final : public ICalibrationDelegatorView {
  public:
    bool IsRxTriggerMode() const override { return rxTrigger; }
    bool IsCalibrationBand(uint32_t rat, uint16_t band, uint32_t kind) const override {
        return (kind == 0 ? calibrationBands : tasBands).count({rat, band}) != 0;
    }
    bool IsTasTxCidBypassed(uint32_t rat, uint16_t cid) const override {
        return tasTxBypass.count({rat, cid}) != 0;
    }
    bool IsTasRxCidBypassed(uint32_t rat, uint16_t cid) const override {
        return tasRxBypass.count({rat, cid}) != 0;
    }
    bool IsCrossRatShareEnabled() const override { return share; }

    bool rxTrigger = false;
    bool share = true;
    std::set<std::pair<uint32_t, uint16_t>> calibrationBands;
    std::set<std::pair<uint32_t, uint16_t>> tasBands;
    std::set<std::pair<uint32_t, uint16_t>> tasTxBypass;
    std::set<std::pair<uint32_t, uint16_t>> tasRxBypass;
};

// One calibration step of a gain mode, RXM and RXD gears as {mLNA, iLNA, aeLNA, NV index}.
struct StepTruth {
    int16_t power;
    int16_t upper;
    int16_t lower;
    ScGainStep rxm;
    ScGainStep rxd;
};
// One used gain mode: RXM and RXD {mLNA, iLNA, aeLNA name, NV index}.
struct UsedTruth {
    uint8_t rxm[4];
    uint8_t rxd[4];
};
struct GainModeTruth {
    ElnaTypePair pair;
    std::vector<StepTruth> base;  // at most 9
    std::vector<StepTruth> sx;    // at most 5
    std::vector<UsedTruth> used;  // at most 9
    uint16_t claimedBase = 0;     // a base step count the phone claims, when not 0
};

// The 276-byte Rx gain-mode record of a description.
inline MMTST_RX_GM_INFO_V9_T GainModeRecord(const GainModeTruth& truth) {
    MMTST_RX_GM_INFO_V9_T record{};
    uint8_t* bytes = record.bytes;
    bytes[0] = truth.pair.rxm;
    bytes[1] = truth.pair.rxd;
    bytes[2] = static_cast<uint8_t>(truth.used.size());
    for (size_t i = 0; i < truth.used.size(); ++i) {
        const UsedTruth& u = truth.used[i];
        const uint8_t entry[8] = {u.rxm[3], u.rxm[0], u.rxm[1], u.rxm[2],
                                  u.rxd[3], u.rxd[0], u.rxd[1], u.rxd[2]};
        std::memcpy(bytes + 3 + 8 * i, entry, 8);
    }
    const auto part = [&](size_t at, size_t room, const std::vector<StepTruth>& steps,
                          uint16_t claimed) {
        const uint16_t count = claimed != 0 ? claimed : static_cast<uint16_t>(steps.size());
        std::memcpy(bytes + at, &count, 2);
        for (size_t i = 0; i < steps.size(); ++i) {
            const StepTruth& s = steps[i];
            const auto put = [&](size_t array, const uint8_t pair[2]) {
                std::memcpy(bytes + at + 2 + 2 * room * array + 2 * i, pair, 2);
            };
            const auto word = [&](size_t array, int16_t value) {
                uint8_t pair[2];
                std::memcpy(pair, &value, 2);
                put(array, pair);
            };
            word(0, s.power);
            word(1, s.upper);
            word(2, s.lower);
            const uint8_t nv[2] = {s.rxm.nvIdx, s.rxd.nvIdx};
            const uint8_t m[2] = {s.rxm.b0, s.rxd.b0};
            const uint8_t il[2] = {s.rxm.b1, s.rxd.b1};
            const uint8_t ae[2] = {s.rxm.b2, s.rxd.b2};
            put(3, nv);
            put(4, m);
            put(5, il);
            put(6, ae);
        }
    };
    part(76, 9, truth.base, truth.claimedBase);
    part(204, 5, truth.sx, 0);
    return record;
}

// The code and detail of what `run` threw; code 0 when it returned.
template <typename Run>
std::pair<int32_t, std::string> Failure(Run run) {
    try {
        run();
    } catch (const CQuorErrorStatus& status) {
        return {status.GetCode(), status.GetDetail()};
    }
    return {0, ""};
}

inline MMTST_VERIFY_IDX_INFO_V9_T VerifyRow(uint16_t vi, uint16_t band, uint16_t cid, uint16_t fe,
                                            uint32_t start, uint32_t end, bool base) {
    MMTST_VERIFY_IDX_INFO_V9_T row{};
    row.verifyIndex = vi;
    row.band = band;
    row.fe = fe;
    row.feLayoutGroup = static_cast<uint16_t>(band % 5);
    row.rfRoute = 0x200u + vi;
    row.cid = cid;
    row.startFrequency = start;
    row.endFrequency = end;
    row.defaultPath = base ? 1 : 0;
    return row;
}

inline std::vector<uint8_t> SplitBandRow(uint16_t band, uint16_t cid,
                                         const std::vector<std::array<uint32_t, 2>>& subbands,
                                         int16_t claimed = -1) {
    std::vector<uint8_t> bytes(kSplitBandRecordSize, 0);
    const int16_t count = claimed >= 0 ? claimed : static_cast<int16_t>(subbands.size());
    std::memcpy(bytes.data(), &band, 2);
    std::memcpy(bytes.data() + 2, &cid, 2);
    std::memcpy(bytes.data() + 4, &count, 2);
    for (size_t k = 0; k < subbands.size(); ++k) {
        std::memcpy(bytes.data() + 8 + 8 * k, subbands[k].data(), 8);
    }
    return bytes;
}

// ---- The generation-6 (V8) Rx gain record ----

inline void PutGainWord(MMTST_RX_GM_INFO_V8_T* record, size_t at, int16_t value) {
    std::memcpy(record->bytes + at, &value, sizeof value);
}

struct V8Step {
    int16_t power;
    uint8_t eLna, iLna;  // type 2: eLNA, I0
    uint8_t i1Lna;       // type 2 only
};

// The phone's Rx gain record per power mode: steps, anchors (base step numbers) and the used
// gain modes, as the test describes them.
struct V8GainTruth {
    std::vector<V8Step> type1;
    std::vector<V8Step> type2;
    std::vector<uint8_t> type1Anchors;
    std::vector<uint8_t> type2Anchors;
    std::vector<uint8_t> usedType1;  // gain mode numbers eLNA * 3 + iLNA
};

inline MMTST_RX_GM_INFO_V8_T GainRecord(const V8GainTruth& t) {
    MMTST_RX_GM_INFO_V8_T gm{};
    const uint16_t counts[4] = {
        static_cast<uint16_t>(t.type1.size()), static_cast<uint16_t>(t.type2.size()),
        static_cast<uint16_t>(t.type1Anchors.size()), static_cast<uint16_t>(t.type2Anchors.size())};
    std::memcpy(gm.bytes + 370, counts, sizeof counts);
    for (size_t i = 0; i < t.type1.size(); ++i) {
        PutGainWord(&gm, 388 + 2 * i, t.type1[i].power);
        gm.bytes[448 + 2 * i] = t.type1[i].eLna;
        gm.bytes[449 + 2 * i] = t.type1[i].iLna;
    }
    for (size_t j = 0; j < t.type1Anchors.size(); ++j) {
        gm.bytes[378 + j] = t.type1Anchors[j];
    }
    for (size_t i = 0; i < t.type2.size(); ++i) {
        PutGainWord(&gm, 546 + 2 * i, t.type2[i].power);
        gm.bytes[834 + 3 * i] = t.type2[i].eLna;
        gm.bytes[835 + 3 * i] = t.type2[i].iLna;
        gm.bytes[836 + 3 * i] = t.type2[i].i1Lna;
    }
    for (size_t j = 0; j < t.type2Anchors.size(); ++j) {
        gm.bytes[498 + j] = t.type2Anchors[j];
    }
    for (const uint8_t mode : t.usedType1) {
        gm.bytes[3 * mode] = 1;
        gm.bytes[3 * mode + 1] = static_cast<uint8_t>(mode / 3);
        gm.bytes[3 * mode + 2] = static_cast<uint8_t>(mode % 3);
    }
    return gm;
}

}  // namespace fhc_testing
}  // namespace QUORCalibrationLibrary
