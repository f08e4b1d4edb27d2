// The generation-7 request: verify entries by unit type, the Tx and Rx route blocks, the
// elements slot by slot, their dump and the count and completeness checks.

#include <algorithm>
#include <cstring>
#include <exception>
#include <type_traits>

#include "fhc/phone_request_composer.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

// Builds the generation-7 request in passes over a round. ComposeV9Body counts the units per type,
// gives each a verify entry and calls the fill method of its form. The fill methods write route
// blocks straight into the request but append elements to lists kept by slot, the position of a
// frequency within its block. Once the units are filled, the list sizes are checked against the
// request's arrays, and InterleaveV9 copies the elements and writes their play order. Its m_placed
// counters are what CheckV9Complete compares with the counted lists, so the passes must keep this
// order.
constexpr size_t kCalTypes = 10;

// Joins the first count values for a log line: {120, 80} becomes "120, 80", and a count of 0 gives
// an empty text. The caller must keep count within the array.
std::string JoinPrf(const int16_t* prf, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(prf[i]);
    }
    return text;
}

}  // namespace

// Runs ComposeV9Body inside Composed with the failure text to report. The body does not clear the
// request, unlike the generation-6 one: verify entries, blocks and order rows the round does not
// use keep what they held before.
void CFhcPhoneRequestComposer::ComposeFhcCmdV9(const ArrangementRound& round,
                                               MmrfFhcV9StartRequest* request) {
    Composed("ComposeFhcCmdV9", "CCalibrationPlanTranslator::ComposeFhcCmdV9() failed.",
             [&] { ComposeV9Body(round, request); });
}

// Chooses the form of a unit from its route type and the settings. The tests are ordered by
// priority: for a Tx base unit the WEXA1 base type wins over pdGearExtension, which wins over
// APT2, so an APT2 txBaseType with the extension on gives kFhcTxPdExt1Base. As the settings are
// shared, the units of one route type in a round get the same form.
uint32_t CFhcPhoneRequestComposer::V9TrxType(const CBasicArrangementUnit& unit) {
    switch (unit.m_pCalUnit->RouteKey().type) {
        case CAL_DATA_TX:
            if (m_settings.txBaseType == kFhcTxWexa1Base) {
                return kFhcTxWexa1Base;
            }
            if (m_settings.pdGearExtension) {
                return kFhcTxPdExt1Base;
            }
            return m_settings.txBaseType == kFhcTxApt2Base ? kFhcTxApt2Base : kFhcTxBase;
        case CAL_DATA_TAS_TX:
            if (m_settings.pdGearExtension) {
                return kFhcTxPdExt1Tas;
            }
            return m_settings.tasTxType == kFhcTxApt2Tas ? kFhcTxApt2Tas : kFhcTxTas;
        case CAL_DATA_RX_TYPE1:
            return m_settings.rxBaseType == kFhcRxWexa1Base ? kFhcRxWexa1Base : kFhcRxBase;
        case CAL_DATA_RX_LMHB:
            return kFhcRxLmhb;
        case CAL_DATA_RX_CB:
            return kFhcRxCb;
        case CAL_DATA_TAS_RX:
            return kFhcRxTas;
        // Route types without a generation-7 form end the round here. Refuse must not return,
        // because this path has no value to give back.
        default: {
            const std::string name = TranslatorMethod("ComposeFhcCmdV9");
            LogError(m_logHandle, "%s() Invalid type of calibraiotn unit: %d.", name.c_str(),
                     static_cast<int>(unit.m_pCalUnit->RouteKey().type));
            Refuse(name);
        }
    }
}

// Composes the request body in a fixed order: assign verify entries, fill, count, check capacity,
// interleave, dump, write the settings and check completeness. The first loop validates the units,
// which lets the second one dereference them without repeating the tests.
void CFhcPhoneRequestComposer::ComposeV9Body(const ArrangementRound& round,
                                             MmrfFhcV9StartRequest* request) {
    const std::string name = TranslatorMethod("ComposeFhcCmdV9");
    LogInfo(m_logHandle, "%s()", name.c_str());
    LogInfo(m_logHandle, "[Param] arrangement unit count in each round: %d",
            static_cast<int>(round.size()));
    if (round.size() >= kFhcV9VerifyEntries) {
        LogError(m_logHandle, "%s() currPlan.size() = %d >= %d, failed.", name.c_str(),
                 static_cast<int>(round.size()), static_cast<int>(kFhcV9VerifyEntries));
        Refuse(name);
    }
    uint16_t typeCount[kCalTypes] = {};
    for (const CBasicArrangementUnit* unit : round) {
        const uint32_t type = CheckedRoundUnit(m_logHandle, unit, name, m_pStatus).RouteKey().type;
        // The type indexes both count arrays, so it is bounded first. A type below the bound can
        // still be refused later by V9TrxType.
        if (type >= kCalTypes) {
            LogError(m_logHandle, "%s() Invalid type of calibraiotn unit: %d.", name.c_str(),
                     static_cast<int>(type));
            Refuse(name);
        }
        ++typeCount[type];
    }
    // Verify entries are grouped by unit type, in round order within a type.
    uint16_t nextPosition[kCalTypes] = {};
    uint16_t below = 0;
    for (size_t type = 0; type < kCalTypes; ++type) {
        LogInfo(m_logHandle, "calTypeCount[%d]=%d", static_cast<int>(type), typeCount[type]);
        // A running sum: with counts 2, 0, 3 for types 0, 1, 2 the start positions are 0, 2, 2. An
        // empty type shares its start with the next one and takes no entry.
        nextPosition[type] = below;
        below = static_cast<uint16_t>(below + typeCount[type]);
        LogInfo(m_logHandle, "calTypeCurrSeqPosi[%d]=%d", static_cast<int>(type),
                nextPosition[type]);
    }
    V9Lists lists;
    // Block indexes are kept per group, not per form: plain, PD extension, WEXA1 and APT2 base
    // units all advance txBase. This leaves no gaps in an array, since the settings give the Tx
    // base units of a round a single form.
    V9BlockIndexes blocks;
    bool hasApt2 = false;
    for (const CBasicArrangementUnit* unit : round) {
        const CalUnitRouteKey& key = unit->m_pCalUnit->RouteKey();
        // The unit takes its type's next position and moves it on. With the start positions 0, 2,
        // 2, the second unit of type 2 would get entry 3.
        const uint16_t seq = nextPosition[key.type]++;
        LogInfo(m_logHandle, "Use verifySeqIdx=%d", seq);
        LogInfo(m_logHandle, "Update calTypeCurrSeqPosi[%d]=%d", static_cast<int>(key.type),
                nextPosition[key.type]);
        MmrfFhcV9VerifyEntry& entry = request->verify[seq];
        // These fields have to be set before the switch: the fill methods read trxType to pick the
        // block array, and FillRxFhcCmdV9 copies tasState and verifyIndex into its elements.
        entry.tasState = key.tasState;
        entry.verifyIndex = key.verifyIndex;
        entry.band = key.band;
        entry.trxType = V9TrxType(*unit);
        switch (entry.trxType) {
            case kFhcTxBase:
                FillTxFhcCmdV9(*unit, request, seq, &blocks.txBase, &lists);
                break;
            case kFhcTxTas:
                FillTxFhcCmdV9(*unit, request, seq, &blocks.txTas, &lists);
                break;
            case kFhcRxBase:
            case kFhcRxWexa1Base:
                FillRxFhcCmdV9(*unit, request, seq, &blocks.rxBase, &lists);
                break;
            case kFhcRxLmhb:
                FillRxFhcCmdV9(*unit, request, seq, &blocks.rxLmhb, &lists);
                break;
            case kFhcRxCb:
                FillRxFhcCmdV9(*unit, request, seq, &blocks.rxCb, &lists);
                break;
            case kFhcRxTas:
                FillRxFhcCmdV9(*unit, request, seq, &blocks.rxTas, &lists);
                break;
            case kFhcTxPdExt1Base:
                // The last argument separates the users of this method: false for the PD extension
                // forms, true for WEXA1, which shares the txBase index.
                FillTxFhcCmdV9PdExt(*unit, request, seq, &blocks.txBase, &lists, false);
                break;
            case kFhcTxPdExt1Tas:
                FillTxFhcCmdV9PdExt(*unit, request, seq, &blocks.txTas, &lists, false);
                break;
            case kFhcTxWexa1Base:
                FillTxFhcCmdV9PdExt(*unit, request, seq, &blocks.txBase, &lists, true);
                break;
            case kFhcTxApt2Base:
                FillTxFhcCmdV9Apt2(*unit, request, seq, &blocks.txBase, &lists);
                // Remembered for InterleaveV9, which then plays the APT2 lists instead of the
                // plain and PD extension ones.
                hasApt2 = true;
                break;
            case kFhcTxApt2Tas:
                FillTxFhcCmdV9Apt2(*unit, request, seq, &blocks.txTas, &lists);
                hasApt2 = true;
                break;
            default:
                LogError(m_logHandle, "Not support calunit type: %d",
                         static_cast<int>(entry.trxType));
                Refuse(name);
        }
        LogInfo(m_logHandle,
                "(%d) trx_type=%d, tas_state=%d, blk_ind_cnt=%d, verify_idx=%d, band=%d, "
                "agg_bw_khz=%d",
                seq, static_cast<int>(entry.trxType), entry.tasState, entry.blockCount,
                entry.verifyIndex, entry.band, static_cast<int>(entry.aggregatedBandwidthKhz));
    }
    uint32_t tx = 0;
    uint32_t pdExt = 0;
    uint32_t rx = 0;
    // Starts from the extra list that holds the table-1 elements, because the loop visits only the
    // frequency slots below it.
    uint32_t apt2 = static_cast<uint32_t>(lists.apt2[kFrequenciesPerBlock].size());
    for (size_t slot = 0; slot < kFrequenciesPerBlock; ++slot) {
        tx += static_cast<uint32_t>(lists.tx[slot].size());
        pdExt += static_cast<uint32_t>(lists.pdExt[slot].size());
        rx += static_cast<uint32_t>(lists.rx[slot].size());
        apt2 += static_cast<uint32_t>(lists.apt2[slot].size());
    }
    request->txElementCount = tx;
    request->txPdExt1ElementCount = pdExt;
    request->txApt2ElementCount = apt2;
    request->rxElementCount = rx;
    request->verifyCount = static_cast<uint16_t>(round.size());
    request->elementCount = tx + pdExt + rx + apt2;
    LogInfo(m_logHandle,
            "m_trx_freq_ratio=%d, verify_seq_cnt=%d, tx_elm_raw_cnt=%d, "
            "tx_pd_ext1_elm_raw_cnt=%d, tx_apt2_elm_raw_cnt=%d, rx_elm_raw_cnt=%d, "
            "elm_raw_cnt=%d,",
            static_cast<int>(m_settings.trxFreqRatio), request->verifyCount, static_cast<int>(tx),
            static_cast<int>(pdExt), static_cast<int>(apt2), static_cast<int>(rx),
            static_cast<int>(request->elementCount));
    // Must come before InterleaveV9, which writes the arrays without testing bounds. Up to here
    // the elements sit in lists that grow, so too many of them can be counted first and refused at
    // this point.
    CheckV9Capacity(*request, name);
    InterleaveV9(lists, hasApt2, request);
    DumpV9(*request);
    request->rat = m_settings.ratIndex == 1 ? 1u : 0u;
    request->switchTime = m_settings.switchTimeMs;
    request->txRxSwitchTime = m_settings.txRxSwitchTimeMs;
    request->rxMeasurementStartOffset = m_settings.rxMeasurementStartOffset;
    LogInfo(m_logHandle,
            "FHC Cmd Info: rat: %d, switch_time: %d, tx_rx_switch_time: %d, "
            "rx_instrument_meas_start_offset: %d, verify_seq_cnt: %d, elm_raw_cnt: %d, "
            "tx_elm_raw_cnt:%d, tx_pd_ext1_elm_raw_cnt:%d, rx_elm_raw_cnt:%d, "
            "tx_apt2_elm_raw_cnt:%d",
            static_cast<int>(request->rat), request->switchTime, request->txRxSwitchTime,
            request->rxMeasurementStartOffset, request->verifyCount,
            static_cast<int>(request->elementCount), static_cast<int>(tx), static_cast<int>(pdExt),
            static_cast<int>(rx), static_cast<int>(apt2));
    // The sum of the four counters is the number of order rows written, as each placement writes
    // one row and raises one counter.
    CheckV9Complete(*request, m_placedTx + m_placedPdExt + m_placedRx + m_placedApt2);
}

// Refuses a round whose elements do not fit the request. The counts are tested in table order and
// the first one too large is logged with its own message, so each message must take the count and
// then the bound.
void CFhcPhoneRequestComposer::CheckV9Capacity(const MmrfFhcV9StartRequest& request,
                                               const std::string& name) {
    const struct {
        uint32_t count;
        size_t bound;
        const char* message;
    } bounds[] = {
        {request.txElementCount, kFhcV9TxElements, "txElmRawCnt=%d >= %d, overflow, failed"},
        {request.txPdExt1ElementCount, kFhcV9TxPdExt1Elements,
         "txPdExt1ElmRawCnt=%d >= %d, overflow, failed"},
        {request.rxElementCount, kFhcV9RxElements, "rxElmRawCnt=%d >= %d, overflow, failed"},
        {request.elementCount, kFhcV9ElementOrder, "elm_raw_cnt=%d >= %d, overflow, failed"},
        {request.txApt2ElementCount, kFhcV9TxApt2Elements,
         "tx_apt2_elm_raw_cnt=%d >= %d, overflow, failed"},
    };
    // A count equal to its array's size is refused as well.
    for (const auto& bound : bounds) {
        if (bound.count >= bound.bound) {
            LogError(m_logHandle, bound.message, static_cast<int>(bound.count),
                     static_cast<int>(bound.bound));
            Refuse(name);
        }
    }
}

// Flattens the lists into the element arrays and the play order, slot by slot. In each slot up to
// trxFreqRatio Rx elements follow each Tx element, and the Rx elements left over close the slot.
// With ratio 2, two Tx and five Rx elements in a slot give T R R T R R R. Relies on
// CheckV9Capacity having passed.
void CFhcPhoneRequestComposer::InterleaveV9(const V9Lists& lists, bool hasApt2,
                                            MmrfFhcV9StartRequest* request) {
    // The counters are members because CheckV9Complete reads them after this call, so they are
    // reset for each round.
    m_placedTx = 0;
    m_placedPdExt = 0;
    m_placedApt2 = 0;
    m_placedRx = 0;
    uint32_t at = 0;
    const auto placeRx = [&](const MmrfFhcV9RxElement& element) {
        // The row is positional: the first flag marks Rx, the second PD extension, the third APT2,
        // and the last value is the index in that kind's own array. It is taken before the counter
        // moves in the next line.
        request->order[at++] = {1, 0, 0, 0, static_cast<uint16_t>(m_placedRx)};
        request->rxElement[m_placedRx++] = element;
    };
    const auto placeApt2 = [&](const MmrfFhcV9TxApt2Element& element) {
        request->order[at++] = {0, 0, 1, 0, static_cast<uint16_t>(m_placedApt2)};
        request->txApt2Element[m_placedApt2++] = element;
    };
    for (size_t slot = 0; slot < kFrequenciesPerBlock; ++slot) {
        size_t nextRx = 0;
        // Takes Rx elements from the current slot only, continuing at nextRx. A ratio of 0 places
        // none here, which leaves them all to the loop at the slot's end.
        const auto placeRatio = [&] {
            for (uint32_t r = 0; r < m_settings.trxFreqRatio && nextRx < lists.rx[slot].size();
                 ++r) {
                placeRx(lists.rx[slot][nextRx++]);
            }
        };
        if (hasApt2) {
            // An APT2 round plays its APT2 elements only: other Tx forms are left over and
            // fail the round's completeness.
            for (const MmrfFhcV9TxApt2Element& element : lists.apt2[slot]) {
                placeApt2(element);
                placeRatio();
            }
        } else {
            for (const MmrfFhcV9TxElement& element : lists.tx[slot]) {
                request->order[at++] = {0, 0, 0, 0, static_cast<uint16_t>(m_placedTx)};
                request->txElement[m_placedTx++] = element;
                placeRatio();
            }
            for (const MmrfFhcV9TxPdExtElement& element : lists.pdExt[slot]) {
                request->order[at++] = {0, 1, 0, 0, static_cast<uint16_t>(m_placedPdExt)};
                request->txPdExt1Element[m_placedPdExt++] = element;
                placeRatio();
            }
        }
        // Also places the whole Rx list of a slot without Tx elements.
        for (; nextRx < lists.rx[slot].size(); ++nextRx) {
            placeRx(lists.rx[slot][nextRx]);
        }
    }
    // The table-1 elements last, where the instrument plays its table-1 steps, whenever the
    // round holds them. Mends a sound round refused: one whose last Tx base unit is a dummy
    // trigger still holds the table-1 elements of the real units before it.
    for (const MmrfFhcV9TxApt2Element& element : lists.apt2[kFrequenciesPerBlock]) {
        placeApt2(element);
    }
}

// Logs the play order row by row, resolving each row to its element through the flags and
// rawIndex. It validates as well: an index outside its array is refused before the element is
// read.
void CFhcPhoneRequestComposer::DumpV9(const MmrfFhcV9StartRequest& request) {
    for (uint32_t i = 0; i < request.elementCount; ++i) {
        const MmrfFhcV9ElementOrder& order = request.order[i];
        // The flag tests here and the branches below run in different orders, which gives the same
        // result because InterleaveV9 sets at most one flag per row.
        const size_t bound = order.isRx       ? kFhcV9RxElements
                             : order.isPdExt1 ? kFhcV9TxPdExt1Elements
                             : order.isApt2   ? kFhcV9TxApt2Elements
                                              : kFhcV9TxElements;
        if (order.rawIndex >= bound) {
            LogError(m_logHandle,
                     order.isRx       ? "[RX] elm_raw_seq[%d].raw_idx = %d >= %d failed"
                     : order.isPdExt1 ? "[TX_PD_EXT1] elm_raw_seq[%d].raw_idx = %d >= %d failed"
                     : order.isApt2   ? "[TX_APT2] elm_raw_seq[%d].raw_idx = %d >= %d failed"
                                      : "[TX] elm_raw_seq[%d].raw_idx = %d >= %d failed",
                     static_cast<int>(i), order.rawIndex, static_cast<int>(bound));
            Refuse(ErrorDetailIndexOutOfRange("elm_seq.raw_idx"));
        }
        if (order.isApt2) {
            // The number of printed steps is capped at kFhcPaSteps, so a larger paStepCount does
            // not lead the log past that limit.
            const MmrfFhcV9TxApt2Element& tx = request.txApt2Element[order.rawIndex];
            LogInfo(
                m_logHandle,
                "( %3d) [TX_APT2] raw_idx=%d, freqKhz=%d, bw=%d, blk=%d, table=%d, "
                "verify_idx=%d, pa_seq_num=%d(%s)",
                static_cast<int>(i), order.rawIndex, static_cast<int>(tx.base.frequencyKhz),
                static_cast<int>(tx.base.bandwidthKhz), tx.base.block, tx.table,
                tx.base.verifyIndex, tx.base.paStepCount,
                JoinPrf(tx.base.prf, std::min<size_t>(tx.base.paStepCount, kFhcPaSteps)).c_str());
            continue;
        }
        if (order.isPdExt1) {
            const MmrfFhcV9TxPdExtElement& tx = request.txPdExt1Element[order.rawIndex];
            LogInfo(m_logHandle,
                    "( %3d) [TX_PD_EXT1] raw_idx=%d, freqKhz=%d, bw=%d, blk=%d, verify_idx=%d, "
                    "pa_seq_num=%d(%s)",
                    static_cast<int>(i), order.rawIndex, static_cast<int>(tx.frequencyKhz),
                    static_cast<int>(tx.bandwidthKhz), tx.block, tx.verifyIndex, tx.paStepCount,
                    JoinPrf(tx.prf, std::min<size_t>(tx.paStepCount, kFhcPdExtSteps)).c_str());
            continue;
        }
        if (order.isRx) {
            const MmrfFhcV9RxElement& rx = request.rxElement[order.rawIndex];
            LogInfo(m_logHandle, "( %3d) [RX] raw_idx=%d, freqKhz=%d, blk=%d, verify_idx=%d",
                    static_cast<int>(i), order.rawIndex, static_cast<int>(rx.frequencyKhz),
                    rx.block, rx.verifyIndex);
            continue;
        }
        const MmrfFhcV9TxElement& tx = request.txElement[order.rawIndex];
        LogInfo(m_logHandle,
                "( %3d) [TX] raw_idx=%d, freqKhz=%d, bw=%d, blk=%d, verify_idx=%d, "
                "pa_seq_num=%d(%s)",
                static_cast<int>(i), order.rawIndex, static_cast<int>(tx.frequencyKhz),
                static_cast<int>(tx.bandwidthKhz), tx.block, tx.verifyIndex, tx.paStepCount,
                JoinPrf(tx.prf, std::min<size_t>(tx.paStepCount, kFhcPaSteps)).c_str());
    }
}

// Compares what InterleaveV9 placed with what the lists held, first in total and then per kind. If
// a round mixes an APT2 TAS unit with plain Tx base units that gave 3 elements, elementCount
// includes the 3 but m_placedTx stays 0, so the first test already fails. The first failing row is
// the one reported.
void CFhcPhoneRequestComposer::CheckV9Complete(const MmrfFhcV9StartRequest& request,
                                               uint32_t appended) {
    const struct {
        bool complete;
        const char* message;
        const char* index;
    } checks[] = {
        {appended == request.elementCount,
         "missing data in startFhcCmd.elm_raw_seq, fill fhc cmd failed", "elm_raw_seq_idx"},
        {m_placedTx == request.txElementCount,
         "missing data in startFhcCmd.tx_elm_raw, fill fhc cmd failed", "tx_elm_raw_idx"},
        {m_placedPdExt == request.txPdExt1ElementCount,
         "missing data in startFhcCmd.tx_pd_ext1_elm_raw_cnt, fill fhc cmd failed",
         "tx_pd_ext1_elm_raw_idx"},
        {m_placedRx == request.rxElementCount,
         "missing data in startFhcCmd.rx_elm_raw, fill fhc cmd failed", "rx_elm_raw_idx"},
        {m_placedApt2 == request.txApt2ElementCount,
         "missing data in startFhcCmd.tx_apt2_elm_raw, fill fhc cmd failed", "tx_apt2_elm_raw_idx"},
    };
    for (const auto& check : checks) {
        if (!check.complete) {
            LogError(m_logHandle, "%s", check.message);
            Refuse(ErrorDetailIndexOutOfRange(check.index));
        }
    }
}

// Writes a plain Tx unit, base or TAS: one route block per frequency block and one element per
// frequency. trxType, set in the verify entry by ComposeV9Body, decides between the two block
// arrays, and the caller passes the matching index. Each block's TPC record serves both its route
// block and the levels of its elements.
void CFhcPhoneRequestComposer::FillTxFhcCmdV9(const CBasicArrangementUnit& unit,
                                              MmrfFhcV9StartRequest* request, uint16_t verifySeq,
                                              uint16_t* blockIndex, V9Lists* lists) {
    const std::string name = TranslatorMethod("FillTxFhcCmdV9");
    const TxUnitInputs in = CheckedTxUnit(unit, request, verifySeq, name, true);
    const CTxCalibrationUnit* calUnit = in.calibration;
    const CalUnitRouteKey& key = calUnit->RouteKey();
    const std::vector<uint32_t>& frequencies = in.frequencies;
    const std::vector<std::vector<int16_t>>& prf = in.prf;
    const uint32_t blockCount = in.blockCount;
    MmrfFhcV9VerifyEntry& entry = request->verify[verifySeq];
    const bool tas = entry.trxType == kFhcTxTas;
    LogInfo(m_logHandle, "Fill %s fhcCmd.verify_seq_info[%d] blk_ind_cnt=%d", tas ? "TAS TX" : "",
            verifySeq, static_cast<int>(blockCount));
    const std::vector<MmtstTxTpcV9Block> tpc =
        CheckedTpcBlocks(&IFhcRequestSources::TpcSettingBlocks, *calUnit, blockCount, prf.size(),
                         frequencies.size(), name);
    const uint32_t middle = TxMiddlePosition(m_config, *calUnit);
    for (uint32_t j = 0; j < blockCount; ++j) {
        const MmtstTxTpcV9Block& block = tpc[j];
        const size_t capacity = tas ? kFhcV9TxTasBlocks : kFhcV9TxBaseBlocks;
        CheckBlockRoom(*blockIndex, capacity,
                       tas ? "%s(), type = TX_TAS, txBlkIdx = %d >= %d, failed."
                           : "%s(), type = TX_BASE, txBlkIdx = %d >= %d, failed.",
                       name, "txBlkIdx");
        if (tas) {
            LogInfo(m_logHandle, "Fill fhcCmd.tx_tas_block[txBlkIdx=%d]", *blockIndex);
            // A TAS unit sends a reduced record: carkit and bandwidth index come from the unit,
            // one and zero are constants, and the rest is taken from the TPC record. front()
            // requires the route key to hold at least one carkit.
            MmrfFhcV9TxTasBlock& out = request->txTasBlock[*blockIndex];
            out.carkit = key.carkits.front();
            out.bandwidthIndex = calUnit->m_bwIdx;
            out.band = block.band;
            out.one = 1;
            out.zero = 0;
            for (size_t e = 0; e < kTxBlockPaLevels; ++e) {
                out.paGain[e] = block.paLevel[e].paGain;
            }
            for (size_t m = 0; m < kTxBlockPaModes; ++m) {
                out.couplerLoss[m] = block.couplerLoss[m];
                for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
                    // The mask keeps the low byte: a value of 300 would go out as 44, and -3 as
                    // 253.
                    out.paGainCompensation[m][f] =
                        static_cast<uint8_t>(block.mode[m].paGain[f] & 0xFF);
                    out.detectorCompensation[m][f] =
                        static_cast<uint8_t>(block.mode[m].detector[f] & 0xFF);
                }
            }
        } else {
            LogInfo(m_logHandle, "Fill fhcCmd.tx_base_block[txBlkIdx=%d]", *blockIndex);
            request->txBaseBlock[*blockIndex] = block;
        }
        ++*blockIndex;
        const size_t inBlock =
            std::min<size_t>(kFrequenciesPerBlock, frequencies.size() - kFrequenciesPerBlock * j);
        for (size_t k = 0; k < inBlock; ++k) {
            const size_t p = kFrequenciesPerBlock * j + k;
            // List k gathers the frequencies at position k of each block from the round's plain Tx
            // units, and InterleaveV9 walks the lists in that order. The lambda supplies the level
            // of table entry e from this block.
            lists->tx[k].push_back(V9TxElement(
                entry, j, in, p, p == middle, block.mode,
                [&block](size_t e) { return PaLevelOf(block.paLevel[e]); }, name));
        }
    }
}

// Fills the block forms that share the layout of step counts, powers and sequences per power mode.
// The step count is the number of powers; FillRxFhcCmdV9 has already refused sequences of another
// length, so one count describes both arrays.
template <typename Block>
void CFhcPhoneRequestComposer::WriteRxBlock(
    const std::vector<int16_t> (&powers)[kFhcRxPowerModes],
    const std::vector<uint16_t> (&sequences)[kFhcRxPowerModes],
    const std::vector<int16_t>* compensation, uint16_t verifyIdx, const std::string& name,
    Block* block) {
    constexpr size_t room = sizeof block->dlPower[0] / sizeof block->dlPower[0][0];
    for (size_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
        if (powers[mode].size() > room) {
            LogError(m_logHandle,
                     "%s() Assign dlPower[%d] to rxUnit(verify_idx=%d) failed, cellPower.size() "
                     "= %d",
                     name.c_str(), static_cast<int>(mode), verifyIdx,
                     static_cast<int>(powers[mode].size()));
            Refuse(name);
        }
        block->stepCount[mode] = static_cast<uint8_t>(powers[mode].size());
        for (size_t i = 0; i < powers[mode].size(); ++i) {
            // The field is unsigned, so negative powers travel in two's complement: -700 becomes
            // 64836.
            block->dlPower[mode][i] = static_cast<uint16_t>(powers[mode][i]);
        }
        for (size_t i = 0; i < std::min(room, sequences[mode].size()); ++i) {
            block->calSequence[mode][i] = static_cast<uint8_t>(sequences[mode][i] & 0xFF);
        }
    }
    // The WEXA1 block is given no compensation and its caller passes a null pointer, so this
    // branch must stay compiled out for it. The other forms need a valid pointer.
    if constexpr (!std::is_same_v<Block, MmrfFhcV9RxWexa1BaseBlock>) {
        if (compensation->size() > kTemperatureOffsets) {
            LogError(m_logHandle,
                     "%s() Assign pathloss_temp_comp to rxUnit(verify_idx=%d) failed, "
                     "tempComp.size() = %d",
                     name.c_str(), verifyIdx, static_cast<int>(compensation->size()));
            Refuse(name);
        }
        for (size_t i = 0; i < compensation->size(); ++i) {
            block->pathLossTemperatureCompensation[i] = static_cast<uint16_t>((*compensation)[i]);
        }
    }
}

// Fills a TAS block, which holds selected steps instead of full power lists. Each step from
// TasRxSteps names a power mode and a gain step, and its power is looked up in the lists already
// read for the unit: mode 1 with gain step 3 sends powers[1][3].
void CFhcPhoneRequestComposer::WriteRxTasBlock(
    const CBasicCalibrationUnit& unit, const std::vector<int16_t> (&powers)[kFhcRxPowerModes],
    const std::vector<int16_t>& compensation, uint16_t verifyIdx, const std::string& name,
    MmrfFhcV9RxTasBlock* block) {
    const std::vector<FhcTasRxStep> steps = m_sources.TasRxSteps(unit);
    // The block holds two TAS steps, each the cell power of a step its power mode has.
    if (steps.empty() || steps.size() > kFhcRxTasSteps) {
        LogError(m_logHandle, "%s() TAS step count = %d is not 1 to %d, failed.", name.c_str(),
                 static_cast<int>(steps.size()), static_cast<int>(kFhcRxTasSteps));
        Refuse(name);
    }
    block->stepCount = static_cast<uint8_t>(steps.size());
    // One mode field serves the block and is taken from the first step; the test above guarantees
    // there is one.
    block->powerMode = steps.front().powerMode;
    for (size_t i = 0; i < steps.size(); ++i) {
        const FhcTasRxStep& step = steps[i];
        // The mode is tested first because the second operand uses it as an index.
        if (step.powerMode >= kFhcRxPowerModes ||
            step.gainStepIndex >= powers[step.powerMode].size()) {
            LogError(m_logHandle,
                     "%s() TAS step (pwrMode = %d, gainStepIdx = %d) has no cell power, failed.",
                     name.c_str(), step.powerMode, step.gainStepIndex);
            Refuse(name);
        }
        // This is the position within the block, counted from 0, and not the step's gainStepIndex.
        block->stepIndex[i] = static_cast<uint8_t>(i);
        block->dlPower[i] = static_cast<uint16_t>(powers[step.powerMode][step.gainStepIndex]);
    }
    if (compensation.size() > kTemperatureOffsets) {
        LogError(m_logHandle,
                 "%s() Assign pathloss_temp_comp to rxUnit(verify_idx=%d) failed, tempComp.size() "
                 "= %d",
                 name.c_str(), verifyIdx, static_cast<int>(compensation.size()));
        Refuse(name);
    }
    for (size_t i = 0; i < compensation.size(); ++i) {
        block->pathLossTemperatureCompensation[i] = static_cast<uint16_t>(compensation[i]);
    }
}

// Writes an Rx unit of one of the generation-7 forms: a single route block for the unit and one
// element per frequency. Cell powers, sequences and temperature offsets are read before the form
// is chosen, so a unit whose data is missing is refused before its block is touched.
void CFhcPhoneRequestComposer::FillRxFhcCmdV9(const CBasicArrangementUnit& unit,
                                              MmrfFhcV9StartRequest* request, uint16_t verifySeq,
                                              uint16_t* blockIndex, V9Lists* lists) {
    const std::string name = TranslatorMethod("FillRxFhcCmdV9");
    if (dynamic_cast<const CRxArrangementUnit*>(&unit) == nullptr) {
        LogError(m_logHandle, "%s() rxArrgmtUnit is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("rxArrgmtUnit"));
    }
    if (verifySeq >= kFhcV9VerifyEntries) {
        LogError(m_logHandle, "%s() verifySeqCnt = %d >= %d, failed.", name.c_str(), verifySeq,
                 static_cast<int>(kFhcV9VerifyEntries));
        Refuse(name);
    }
    if (unit.m_pCalUnit == nullptr) {
        LogError(m_logHandle, "%s() rxCalUnit is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("rxCalUnit"));
    }
    const CBasicCalibrationUnit& calUnit = *unit.m_pCalUnit;
    const CalUnitRouteKey& key = calUnit.RouteKey();
    MmrfFhcV9VerifyEntry& entry = request->verify[verifySeq];
    entry.blockCount = 1;  // gain steps and cell powers do not depend on the frequency
    LogInfo(m_logHandle, "Fill RX fhcCmd.verify_seq_info[%d] blk_ind_cnt=%d", verifySeq, 1);
    const bool anchor = IsAnchorCalDataType(key.type);
    std::vector<int16_t> powers[kFhcRxPowerModes];
    std::vector<uint16_t> sequences[kFhcRxPowerModes];
    // Each mode is read before the block is written, since a TAS step may point into any of them.
    for (uint8_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
        powers[mode] =
            RxQuery(name, "%s() GetRxScCellPower(isAnchor:%d, powerMode:%d) failed.", anchor, mode,
                    [&] { return m_sources.RxScCellPowers(calUnit, anchor, mode); });
        sequences[mode] =
            RxQuery(name, "%s() GetRxScCalSeq(isAnchor:%d, powerMode:%d) failed.", anchor, mode,
                    [&] { return m_sources.RxScCalSeq(calUnit, anchor, mode); });
        if (sequences[mode].size() != powers[mode].size()) {
            LogError(m_logHandle, "%s() vecCalSeq.size() = %d != rx_seq_num[%d] = %d", name.c_str(),
                     static_cast<int>(sequences[mode].size()), static_cast<int>(mode),
                     static_cast<int>(powers[mode].size()));
            Refuse(name);
        }
    }
    std::vector<int16_t> compensation;
    // Asked for in every form, so a WEXA1 unit is refused without this data too, although its
    // block does not receive it.
    if (!m_sources.RxTemperatureComp(calUnit, &compensation)) {
        LogError(m_logHandle,
                 "%s() GetRxTemperatureComp(unitType:%d, calIndex:%d, unitIdx:%d) failed.",
                 name.c_str(), static_cast<int>(key.type), key.calIndex, key.unitNumber);
        Refuse(name);
    }
    // Rows are found by the number computed below, so a new form needs its row, its number there
    // and its case in the switch.
    const struct {
        size_t capacity;
        const char* limit;
        const char* fill;
    } forms[] = {
        {kFhcV9RxBaseBlocks, "%s(), type = RX_BASE, rxBlkIdx = %d >= %d, failed.",
         "Fill fhcCmd.rx_base_block[rxBlkIdx=%d]"},
        {kFhcV9RxLmhbBlocks, "%s(), type = RX_LMHB, rxBlkIdx = %d >= %d, failed.",
         "Fill fhcCmd.rx_lmhb_block[rxBlkIdx=%d]"},
        {kFhcV9RxCbBlocks, "%s(), type = RX_CB, rxBlkIdx = %d >= %d, failed.",
         "Fill fhcCmd.rx_cb_block[rxBlkIdx=%d]"},
        {kFhcV9RxTasBlocks, "%s(), type = RX_TAS, rxBlkIdx = %d >= %d, failed.",
         "Fill fhcCmd.rx_tas_block[rxBlkIdx=%d]"},
        {kFhcV9RxWexa1BaseBlocks, "%s(), type = RX_WEXA1_BASE, rxBlkIdx = %d >= %d, failed.",
         "Fill fhcCmd.rx_wexa1_base_block[rxBlkIdx=%d]"},
    };
    const size_t form = entry.trxType == kFhcRxBase        ? 0
                        : entry.trxType == kFhcRxLmhb      ? 1
                        : entry.trxType == kFhcRxCb        ? 2
                        : entry.trxType == kFhcRxTas       ? 3
                        : entry.trxType == kFhcRxWexa1Base ? 4
                                                           : 5;
    // 5 is no row of the table, so it must be refused before forms[form] is read.
    if (form == 5) {
        LogError(m_logHandle, "Not support calunit type: %d", static_cast<int>(entry.trxType));
        Refuse(name);
    }
    CheckBlockRoom(*blockIndex, forms[form].capacity, forms[form].limit, name, "rxBlkIdx");
    LogInfo(m_logHandle, forms[form].fill, *blockIndex);
    switch (entry.trxType) {
        case kFhcRxBase:
            WriteRxBlock(powers, sequences, &compensation, entry.verifyIndex, name,
                         &request->rxBaseBlock[*blockIndex]);
            break;
        case kFhcRxLmhb:
            WriteRxBlock(powers, sequences, &compensation, entry.verifyIndex, name,
                         &request->rxLmhbBlock[*blockIndex]);
            break;
        case kFhcRxCb:
            WriteRxBlock(powers, sequences, &compensation, entry.verifyIndex, name,
                         &request->rxCbBlock[*blockIndex]);
            break;
        case kFhcRxTas:
            WriteRxTasBlock(calUnit, powers, compensation, entry.verifyIndex, name,
                            &request->rxTasBlock[*blockIndex]);
            break;
        // Only kFhcRxWexa1Base can arrive here, as unknown forms were refused above. It takes no
        // compensation, hence the null pointer.
        default:
            WriteRxBlock(powers, sequences, nullptr, entry.verifyIndex, name,
                         &request->rxWexa1BaseBlock[*blockIndex]);
            break;
    }
    ++*blockIndex;
    const std::vector<uint32_t> frequencies = unit.KeyList();
    // A unit with no frequencies keeps its entry and block but adds no elements.
    for (size_t p = 0; p < frequencies.size(); ++p) {
        MmrfFhcV9RxElement element{};
        element.trxType = entry.trxType;
        element.tasState = entry.tasState;
        // Position p splits into a block number here and a slot at the push below. If a block held
        // 4 frequencies, p = 6 would give block 1 and list 2.
        element.block = static_cast<uint8_t>(p / kFrequenciesPerBlock);
        element.verifyIndex = entry.verifyIndex;
        element.frequencyKhz = frequencies[p];
        lists->rx[p % kFrequenciesPerBlock].push_back(element);
    }
}

}  // namespace QUORCalibrationLibrary
