// The Tx report collection of generation-7 rounds. The phone answers one element per measured
// (Tx unit, frequency) pair; the executor sorted the answers by element type. Each pair is
// numbered by the order of its first instrument step among the pairs of its element list, and
// its answer is that entry of the list of the element type the request gave the unit's kind
// (one form per kind in a round): the answer must carry the unit's verify
// index, block, frequency and bandwidth (and TAS state), as must the request element it names,
// so that a missing or misplaced answer fails instead of shifting the later ones. Measured
// powers come from the instrument's results through the step map; an APT2 unit's middle
// channel measured again adds the second table's row.

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "fhc/calibration_plan.h"
#include "fhc/round_confirm_v9.h"
#include "fhc/translator_common.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kCollectTxReport[] =
    "QUORCalibrationLibrary::CCalibrationPlan::CollectTxReport";
constexpr size_t kPdExtValues = 20;

// Where a family's answers and request elements keep their fields.
// The two lines a family logs for one answer: its request element differing (raw index,
// element position), and the element taken (position, TAS state where the family compares it,
// verify index, block, frequency index, pa_seq_num).
struct TxFamilyLines {
    const char* mismatch;
    const char* request;
};

struct TxFamily {
    TxFamilyLines lines;
    bool comparesTasState;
    bool copiesUsedSteps;  // the first pa_seq_num values of each array, else all
    size_t values;         // per array of the answer
    size_t arraysAt;       // the four arrays follow one another from here
    size_t frequencyAt;
    size_t bandwidthAt;
    // The request element.
    size_t requestOffset;  // of the family's element list in the request
    size_t requestBytes;
    size_t requestCapacity;
    size_t requestVerifyAt;
    size_t requestFrequencyAt;
    size_t requestBandwidthAt;
};

// The plain and APT2 answers hold ten values per array and answer a 48- or 52-byte element
// that begins as the plain one.
TxFamily TenValueForm(TxFamilyLines lines, bool comparesTasState, size_t requestOffset,
                      size_t requestBytes, size_t requestCapacity) {
    return {lines,
            comparesTasState,
            false,
            kFhcPaSteps,
            8,
            88,
            92,
            requestOffset,
            requestBytes,
            requestCapacity,
            offsetof(MmrfFhcV9TxElement, verifyIndex),
            offsetof(MmrfFhcV9TxElement, frequencyKhz),
            offsetof(MmrfFhcV9TxElement, bandwidthKhz)};
}

// The PD-extension and WEXA1 answers hold twenty values per array, of which the element's
// steps are used, and answer the 80-byte element.
TxFamily TwentyValueForm(TxFamilyLines lines, bool comparesTasState) {
    return {lines,
            comparesTasState,
            true,
            kPdExtValues,
            8,
            168,
            172,
            offsetof(MmrfFhcV9StartRequest, txPdExt1Element),
            sizeof(MmrfFhcV9TxPdExtElement),
            kFhcV9TxPdExt1Elements,
            offsetof(MmrfFhcV9TxPdExtElement, verifyIndex),
            offsetof(MmrfFhcV9TxPdExtElement, frequencyKhz),
            offsetof(MmrfFhcV9TxPdExtElement, bandwidthKhz)};
}

const TxFamily kPlain = TenValueForm(
    {"[TX][DUT] req data in raw_idx(%d) and cnf data in raw_idx(%d) does not match, failed",
     "[TX][DUT][REQ] elmIdx(%d) tasState(%d) verifyIdx(%d) blkIdx(%d) freqDataIdx(%d) "
     "pa_seq_num = %d"},
    true, offsetof(MmrfFhcV9StartRequest, txElement), sizeof(MmrfFhcV9TxElement), kFhcV9TxElements);
const TxFamily kPdExt = TwentyValueForm(
    {"[TX_PD_EXT1][DUT] req data in raw_idx(%d) and cnf data in raw_idx(%d) does not match, "
     "failed",
     "[TX_PD_EXT1][DUT][REQ] elmIdx(%d) tasState(%d) verifyIdx(%d) blkIdx(%d) freqDataIdx(%d) "
     "pa_seq_num = %d"},
    true);
const TxFamily kWexa1 = TwentyValueForm(
    {"[TX_WEXA1][DUT] req data in raw_idx(%d) and cnf data in raw_idx(%d) does not match, failed",
     "[TX_WEXA1][DUT][REQ] elmIdx(%d) verifyIdx(%d) blkIdx(%d) freqDataIdx(%d) pa_seq_num = %d"},
    false);
const TxFamily kApt2 = TenValueForm(
    {"[TX_APT2_TABLE0][DUT] req data in raw_idx(%d) and cnf data in raw_idx(%d) does not match, "
     "failed",
     "[TX_APT2_TABLE0][DUT][REQ] elmIdx(%d) verifyIdx(%d) blkIdx(%d) freqDataIdx(%d) pa_seq_num = "
     "%d"},
    false, offsetof(MmrfFhcV9StartRequest, txApt2Element), sizeof(MmrfFhcV9TxApt2Element),
    kFhcV9TxApt2Elements);
// The middle channel's second-table answer of an APT2 unit.
constexpr TxFamilyLines kApt2Table1Lines = {
    "[TX_APT2_TABLE1][DUT] req data in raw_idx(%d) and cnf data in raw_idx(%d) does not match, "
    "failed",
    "[TX_APT2_TABLE1][DUT][REQ] elmIdxTb1(%d) verifyIdx(%d) blkIdx(%d) freqDataIdx(%d) "
    "pa_seq_num = %d"};

bool IsApt2(uint32_t elementType) {
    return elementType == kFhcTxApt2Base || elementType == kFhcTxApt2Tas;
}

const TxFamily& FamilyOf(uint32_t elementType) {
    switch (elementType) {
        case kFhcTxPdExt1Base:
        case kFhcTxPdExt1Tas:
            return kPdExt;
        case kFhcTxWexa1Base:
            return kWexa1;
        case kFhcTxApt2Base:
        case kFhcTxApt2Tas:
            return kApt2;
        default:
            return kPlain;
    }
}

bool IsRxType(uint32_t type) {
    return type == CAL_DATA_RX_TYPE1 || type == CAL_DATA_RX_TYPE2 ||
           type == CAL_DATA_RX_TYPE1_ANCHOR || type == CAL_DATA_RX_TYPE2_ANCHOR ||
           type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB || type == CAL_DATA_TAS_RX;
}

template <typename Value>
Value FieldAt(const uint8_t* at, size_t offset) {
    Value value{};
    std::memcpy(&value, at + offset, sizeof value);
    return value;
}

// What an answer and its request element must carry.
struct MatchValues {
    uint16_t verifyIndex;
    uint8_t tasState;
    uint8_t block;
    uint32_t frequencyKhz;
    uint32_t bandwidthKhz;
};

bool AnswerMatches(const TxFamily& family, const uint8_t* entry, const MatchValues& want) {
    return FieldAt<uint16_t>(entry, 6) == want.verifyIndex &&
           FieldAt<uint8_t>(entry, 5) == want.block &&
           FieldAt<uint32_t>(entry, family.frequencyAt) == want.frequencyKhz &&
           FieldAt<uint32_t>(entry, family.bandwidthAt) == want.bandwidthKhz &&
           (!family.comparesTasState || FieldAt<uint8_t>(entry, 4) == want.tasState);
}

bool RequestMatches(const TxFamily& family, const uint8_t* element, const MatchValues& want) {
    return FieldAt<uint16_t>(element, family.requestVerifyAt) == want.verifyIndex &&
           FieldAt<uint8_t>(element, 5) == want.block &&
           FieldAt<uint32_t>(element, family.requestFrequencyAt) == want.frequencyKhz &&
           FieldAt<uint32_t>(element, family.requestBandwidthAt) == want.bandwidthKhz &&
           (!family.comparesTasState || FieldAt<uint8_t>(element, 4) == want.tasState);
}

using PairKey = std::pair<uint32_t, uint32_t>;  // (arrangement unit index, frequency index)

// The element type the translator gave a Tx unit of this calibration type: every base unit of a
// round gets the same one, and so does every TAS unit.
std::optional<uint32_t> AssignedElementType(const MmrfFhcV9StartRequest& request,
                                            uint32_t calType) {
    const bool tas = calType == CAL_DATA_TAS_TX;
    const size_t count = std::min<size_t>(request.verifyCount, kFhcV9VerifyEntries);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t type = request.verify[i].trxType;
        const bool baseType = type == kFhcTxBase || type == kFhcTxPdExt1Base ||
                              type == kFhcTxWexa1Base || type == kFhcTxApt2Base;
        const bool tasType = type == kFhcTxTas || type == kFhcTxPdExt1Tas || type == kFhcTxApt2Tas;
        if ((tas && tasType) || (!tas && baseType)) {
            return type;
        }
    }
    return std::nullopt;
}

}  // namespace

void CCalibrationPlan::CollectTxReport(const ArrangementRound& round,
                                       const MmrfFhcV9StartRequest& request,
                                       const MmrfFhcV9StartConfirm& confirm,
                                       const std::vector<FhcResultItem>& results,
                                       const std::vector<FhcStepMapEntry>& stepMap) {
    const std::string name = kCollectTxReport;
    const auto unitOf = [&](uint32_t index) -> const CBasicArrangementUnit& {
        for (const CBasicArrangementUnit* unit : round) {
            if (unit == nullptr) {
                break;
            }
            if (unit->arrgmtUnitIdx == index) {
                CalUnitOf(unit, "CollectTxReport", "%s() pArrgmtUnit is NULL, failed.",
                          "%s() pCalUnit is NULL, failed.");
                return *unit;
            }
        }
        LogError(m_handleId, "%s() pArrgmtUnit is NULL, failed.", name.c_str());
        Raise(3000, ErrorDetailNullPointer("pArrgmtUnit"));
    };
    // Mends a unit read in another form than it was sent, or in two: each Tx unit's answers are
    // in the one list of the element type the translator gave units of its kind.
    const auto elementTypeOf = [&](const CalUnitRouteKey& key) {
        const std::optional<uint32_t> type = AssignedElementType(request, key.type);
        if (!type) {
            LogError(m_handleId, "%s() no Tx element type of unit type %d in the request, failed.",
                     name.c_str(), static_cast<int>(key.type));
            Raise(3000, name);
        }
        return *type;
    };
    bool apt2 = false;  // an APT2 list in the round: the measured powers keep a second table
    for (const CBasicArrangementUnit* unit : round) {
        if (unit != nullptr && unit->m_pCalUnit != nullptr &&
            !IsRxType(unit->m_pCalUnit->RouteKey().type)) {
            apt2 = apt2 || IsApt2(elementTypeOf(unit->m_pCalUnit->RouteKey()));
        }
    }

    // Pairs numbered per element list (one per kind, base or TAS). Mends a sound mixed round
    // failed: one count over both kinds looks past a list's own answers.
    std::map<PairKey, uint32_t> txSeq;
    std::map<PairKey, uint32_t> txSeqTable1;
    uint32_t table0Pairs[2] = {};  // by kind: 0 base, 1 TAS
    uint32_t table1Pairs[2] = {};
    for (size_t i = 0; i < stepMap.size(); ++i) {
        const uint32_t a = stepMap[i].arrgmtUnitIdx;
        const uint32_t f = stepMap[i].freqDataIdx;
        // The further power steps of one frequency follow its first. Mends a lost second
        // table: APT2's table-1 steps right behind the same pair's table-0 steps start again
        // from a lower power, and are the pair met again.
        if (a == kStepMapNoUnit ||
            (i > 0 && stepMap[i - 1].arrgmtUnitIdx == a && stepMap[i - 1].freqDataIdx == f &&
             stepMap[i - 1].pwrStepIdx < stepMap[i].pwrStepIdx)) {
            continue;
        }
        const CalUnitRouteKey& key = unitOf(a).m_pCalUnit->RouteKey();
        if (IsRxType(key.type)) {
            continue;
        }
        const size_t kind = key.type == CAL_DATA_TAS_TX ? 1 : 0;
        const PairKey pair{a, f};
        if (txSeq.count(pair) == 0) {
            txSeq[pair] = table0Pairs[kind]++;
            Log(m_handleId, "Tx Seq:%d, arrgmtUnitIndex:%d, freqIdx:%d",
                static_cast<int>(txSeq[pair]), static_cast<int>(a), static_cast<int>(f));
        } else if (IsApt2(elementTypeOf(key))) {
            // A pair met again takes the next number; met once more, the number then reached.
            const uint32_t number = table1Pairs[kind];
            if (txSeqTable1.count(pair) == 0) {
                ++table1Pairs[kind];
            }
            txSeqTable1[pair] = number;
            Log(m_handleId, "Tx Seq:%d, arrgmtUnitIndex:%d, freqIdx:%d (Table1)",
                static_cast<int>(number), static_cast<int>(a), static_cast<int>(f));
        } else {
            LogError(m_handleId, "%s() Duplicated arrgmtUnitIndex: %d, freqIdx: %d", name.c_str(),
                     static_cast<int>(a), static_cast<int>(f));
            Raise(3000, name);
        }
    }

    TxReachedMap reached;
    TxReachedMap reached1;
    TxMeasPowerMap table1;
    const TxMeasPowerMap table0 = CollectTxMeasPower(
        round, results, stepMap, &reached, apt2 ? &table1 : nullptr, apt2 ? &reached1 : nullptr);

    for (size_t u = 0; u < round.size(); ++u) {
        const CBasicArrangementUnit* unit = round[u];
        const CBasicCalibrationUnit& cal =
            CalUnitOf(unit, "CollectTxReport", "%s() pArrgmtUnit is NULL, failed.",
                      "%s() pCalUnit is NULL, failed.");
        const CalUnitRouteKey& key = cal.RouteKey();
        if (IsRxType(key.type)) {
            continue;
        }
        const auto* txUnit = dynamic_cast<const CTxArrangementUnit*>(unit);
        if (txUnit == nullptr) {
            LogError(m_handleId, "%s() pTxArrgmtUnit is NULL, failed.", name.c_str());
            Raise(3000, ErrorDetailNullPointer("pTxArrgmtUnit"));
        }
        const auto* txCal = dynamic_cast<const CTxCalibrationUnit*>(&cal);
        if (txCal == nullptr) {
            LogError(m_handleId, "%s() pTxCalUnit is NULL, failed.", name.c_str());
            Raise(3000, ErrorDetailNullPointer("pTxCalUnit"));
        }
        Log(m_handleId, "%s() start to collect TX result arrgmtUnitVecIdx = %d", name.c_str(),
            static_cast<int>(u));
        const std::vector<uint32_t> frequencies = unit->KeyList();
        const size_t n = frequencies.size();
        Log(m_handleId,
            " ---- Find TX Report: Band: %d, UnitIdx: %d, CalIdx: %d, FE: %d, VerifyIdx:%d, "
            "RfRouteIdx: (%s), BwIdx: %d, FreqNum: %d --- ",
            key.band, key.unitNumber, key.calIndex, key.feUnit, key.verifyIndex,
            JoinToString(key.sxOrRfRouteList, ", ").c_str(), txCal->m_bwIdx, static_cast<int>(n));
        RouteReportV9 report = NewRouteReportV9(key, n);
        report.txRpt.bwIdx = txCal->m_bwIdx;
        TxReport& tx = report.txRpt;
        const bool tas = key.type == CAL_DATA_TAS_TX;
        const size_t kind = tas ? 1 : 0;
        const uint32_t type = elementTypeOf(key);
        const TxFamily& family = FamilyOf(type);
        const auto* requestBytes = reinterpret_cast<const uint8_t*>(&request);
        const uint32_t a = unit->arrgmtUnitIdx;

        // Copies one answer's four arrays; the request element it names must carry the same.
        // Returns the element's step count.
        const auto take = [&](const TxFamily& family, uint32_t type, const TxFamilyLines& lines,
                              uint32_t e, uint32_t f, const MatchValues& want) {
            const uint8_t* entry = ConfirmEntry(confirm, type, e);
            const uint16_t r = FieldAt<uint16_t>(entry, 0);
            // Bounded by the request's own list, which may be shorter than the confirm's.
            if (r >= family.requestCapacity) {
                LogError(m_handleId, "%s() req_raw_id=%d >= %d, overflow, failed", name.c_str(), r,
                         static_cast<int>(family.requestCapacity));
                Raise(3000, ErrorDetailIndexOutOfRange("req_raw_id"));
            }
            const uint8_t* element =
                requestBytes + family.requestOffset + size_t{r} * family.requestBytes;
            if (!RequestMatches(family, element, want)) {
                LogError(m_handleId, lines.mismatch, r, static_cast<int>(e));
                Raise(3000, &family == &kWexa1 ? std::string("raw_idx no match") : name);
            }
            const uint8_t p = FieldAt<uint8_t>(element, 6);
            if (family.comparesTasState) {
                Log(m_handleId, lines.request, static_cast<int>(e), want.tasState, want.verifyIndex,
                    want.block, static_cast<int>(f), p);
            } else {
                Log(m_handleId, lines.request, static_cast<int>(e), want.verifyIndex, want.block,
                    static_cast<int>(f), p);
            }
            // The arrays hold `values` entries: more used steps would read the next array.
            if (family.copiesUsedSteps && p > family.values) {
                LogError(m_handleId, "%s() pa_seq_num = %d > %d, failed", name.c_str(), p,
                         static_cast<int>(family.values));
                Raise(3000, ErrorDetailIndexOutOfRange("pa_seq_num"));
            }
            const size_t copied = family.copiesUsedSteps ? p : family.values;
            tx.usedPwrStepNum.push_back(p);
            std::vector<std::vector<uint16_t>>* rows[] = {&tx.pd, &tx.degree, &tx.pa_temp_comp,
                                                          &tx.pd_temp_comp};
            for (size_t k = 0; k < 4; ++k) {
                std::vector<uint16_t> row(copied);
                for (size_t v = 0; v < copied; ++v) {
                    row[v] = FieldAt<uint16_t>(
                        entry, family.arraysAt + (k * family.values + v) * sizeof(uint16_t));
                }
                rows[k]->push_back(std::move(row));
            }
            return p;
        };
        const auto notFound = [&](uint32_t f, const MatchValues& want, bool withTasState) {
            if (withTasState) {
                LogError(m_handleId,
                         "%s() Find result arrgmtUnitIndex(%d) tasState(%d) verifyIdx(%d) "
                         "blkIdx(%d) freqDataIdx(%d) bw(%d) failed.",
                         name.c_str(), static_cast<int>(a), want.tasState, want.verifyIndex,
                         want.block, static_cast<int>(f), static_cast<int>(want.bandwidthKhz));
            } else {
                LogError(m_handleId,
                         "%s() Find result arrgmtUnitIndex(%d) verifyIdx(%d) blkIdx(%d) "
                         "freqDataIdx(%d) bw(%d) failed.",
                         name.c_str(), static_cast<int>(a), want.verifyIndex, want.block,
                         static_cast<int>(f), static_cast<int>(want.bandwidthKhz));
            }
            Raise(3000, name);
        };
        // The answer at list position e, checked against the unit.
        const auto answerAt = [&](const TxFamily& family, uint32_t type, uint32_t e, uint32_t f,
                                  const MatchValues& want) {
            const FhcV9ElementKind& elementKind = *FhcV9Kind(type);
            if (e >= elementKind.capacity) {
                LogError(m_handleId, "%s() elmIdx=%d >= %d, overflow, failed", name.c_str(),
                         static_cast<int>(e), static_cast<int>(elementKind.capacity));
                Raise(3000, ErrorDetailIndexOutOfRange("elmIdx"));
            }
            const uint32_t answered = std::min<uint32_t>(
                ConfirmCount(confirm, type), static_cast<uint32_t>(elementKind.capacity));
            if (e >= answered || !AnswerMatches(family, ConfirmEntry(confirm, type, e), want)) {
                notFound(f, want, family.comparesTasState);
            }
        };

        bool table1Row = false;
        const uint32_t middle = txCal->m_midChannelIdx;
        std::vector<uint8_t> table0Used(n, 0);
        uint8_t table1Used = 0;
        for (uint32_t f = 0; f < n; ++f) {
            const MatchValues want{key.verifyIndex, key.tasState,
                                   static_cast<uint8_t>(f / kFrequenciesPerBlock), frequencies[f],
                                   txCal->m_bw};
            const auto seq = txSeq.find({a, f});
            if (seq == txSeq.end()) {
                notFound(f, want, false);
            }
            answerAt(family, type, seq->second, f, want);
            table0Used[f] = take(family, type, family.lines, seq->second, f, want);
            if (&family != &kApt2 || txUnit->isDummyArrgmtTx || f + 1 != n) {
                continue;
            }
            if (middle >= n) {
                LogError(m_handleId, "%s() midChannelIdx = %d >= %d, failed", name.c_str(), middle,
                         static_cast<int>(n));
                Raise(3000, ErrorDetailIndexOutOfRange("mid"));
            }
            // The middle channel measured again is the second table's answer, after every
            // first-table answer of the kind.
            const auto again = txSeqTable1.find({a, middle});
            if (again == txSeqTable1.end()) {
                continue;
            }
            // Mends a sound answer refused: the middle channel's second-table element is
            // stamped with its own block, not the last frequency's.
            const MatchValues wantMiddle{key.verifyIndex, key.tasState,
                                         static_cast<uint8_t>(middle / kFrequenciesPerBlock),
                                         frequencies[middle], txCal->m_bw};
            const uint32_t e1 = again->second + table0Pairs[kind];
            answerAt(family, type, e1, middle, wantMiddle);
            table1Used = take(family, type, kApt2Table1Lines, e1, middle, wantMiddle);
            table1Row = true;
        }
        if (txUnit->isDummyArrgmtTx) {
            Log(m_handleId, "arrgmtUnitVecIdx = %d. Dummy TX, bypass save report",
                static_cast<int>(u));
            continue;
        }
        const auto index = static_cast<int32_t>(a);
        const auto measured = table0.find(index);
        if (measured == table0.end()) {
            LogError(m_handleId,
                     "%s() cannot find tx meas power rpt of arrgmtUnitIndex=%d, failed.",
                     name.c_str(), index);
            Raise(3000, name);
        }
        ExpectUsedStepsMeasured(table0Used, reached[index], index, name);
        tx.instMeasuredPwr = measured->second;
        if (table1Row) {
            // Only the middle channel's row of the second table was measured.
            std::vector<std::vector<bool>> marks(reached1[index].size());
            marks[middle] = reached1[index][middle];
            std::vector<uint8_t> used(n, 0);
            used[middle] = table1Used;
            ExpectUsedStepsMeasured(used, marks, index, name);
            tx.instMeasuredPwr.push_back(table1[index][middle]);
        }
        Log(m_handleId,
            "--- Save TX Report: Band: %d, UnitIdx: %d, CalIdx: %d, FE: %d, VerifyIdx:%d, "
            "RfRouteIdx: (%s), BwIdx: %d, FreqNum: %d, Carkit: (%s) --- ",
            report.band, report.unitIndex, report.calIndex, report.feIndex, report.verifyIndex,
            JoinToString(report.sxList, ", ").c_str(), tx.bwIdx, static_cast<int>(report.freqNum),
            JoinToString(key.carkits, ", ").c_str());
        routeReportsV9.push_back(std::move(report));
    }
}

}  // namespace QUORCalibrationLibrary
