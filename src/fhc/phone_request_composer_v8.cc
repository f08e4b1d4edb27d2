// The generation-6 requests: a normal round's Tx, Rx SC and Rx GBG blocks, and a Tx
// multi-coupler round's blocks.

#include <algorithm>
#include <cstring>
#include <exception>
#include <type_traits>

#include "fhc/phone_request_composer.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
// Builds the two generation-6 requests from a round, one overload each for a normal round and a Tx
// multi-coupler round. Both run inside Composed, zero the request, then walk the units in round
// order. For each unit that takes part, CountV8Unit records how many blocks it has and a fill
// template appends those blocks to the matching array. The running block indexes live in the
// compose body and are passed by pointer, so the blocks of successive units lie one after another.
// The settings fields are written last, because a normal round's rat depends on its units.
void CFhcPhoneRequestComposer::ComposeFhcCmdV8(const ArrangementRound& round,
                                               MmrfFhcV8StartRequest* request) {
    Composed("ComposeFhcCmdV8", "CCalibrationPlanTranslator::ComposeFhcCmdV8() failed.",
             [&] { ComposeV8Body(round, request); });
}

// Runs the multi-coupler body under the same method name and failure text as the normal overload,
// so the failure text alone does not tell which of the two ran.
void CFhcPhoneRequestComposer::ComposeFhcCmdV8(const ArrangementRound& round,
                                               MmrfFhcMultiCplRequest* request) {
    Composed("ComposeFhcCmdV8", "CCalibrationPlanTranslator::ComposeFhcCmdV8() failed.",
             [&] { ComposeMultiCplBody(round, request); });
}

// Claims the next unit slot of a request section and stores the unit's block count there. The room
// test comes first because *count is the index written: with *count = 2 the unit takes
// blockCounts[2] and the count becomes 3. The block count is derived from KeyList just as the fill
// templates derive theirs; if the two diverged, counts and blocks would no longer match.
void CFhcPhoneRequestComposer::CountV8Unit(const CBasicArrangementUnit& unit, uint16_t* count,
                                           uint8_t* blockCounts, const char* kind) {
    if (*count >= kFhcV8UnitSlots) {
        const std::string name = TranslatorMethod("ComposeFhcCmdV8");
        LogError(m_logHandle, "%s() %s unit count = %d >= %d, failed.", name.c_str(), kind, *count,
                 static_cast<int>(kFhcV8UnitSlots));
        Refuse(name);
    }
    blockCounts[*count] = static_cast<uint8_t>(FrequencyBlockCount(unit.KeyList().size()));
    ++*count;
}

// Sorts each unit by its route type into the Tx, Rx SC or Rx GBG section. Each section has its own
// unit count and its own running block index, so units of different kinds may alternate in the
// round without disturbing each other's blocks.
void CFhcPhoneRequestComposer::ComposeV8Body(const ArrangementRound& round,
                                             MmrfFhcV8StartRequest* request) {
    const std::string name = TranslatorMethod("ComposeFhcCmdV8");
    LogInfo(m_logHandle, "%s()", name.c_str());
    LogInfo(m_logHandle, "[Param] arrangement unit count in each round: %d",
            static_cast<int>(round.size()));
    // CountV8Unit increments the unit counts in place, so they have to start at 0. Clearing also
    // leaves 0 in the steps and frequencies that shorter units do not fill.
    std::memset(request, 0, sizeof *request);
    uint16_t txBlock = 0;
    uint16_t scBlock = 0;
    uint16_t gbgBlock = 0;
    bool enRoute = false;
    for (const CBasicArrangementUnit* unit : round) {
        const uint32_t type =
            CheckedRoundUnit(m_logHandle, unit, name, m_pStatus, "pArrmgtUnit").RouteKey().type;
        switch (type) {
            case CAL_DATA_TX:
                CountV8Unit(*unit, &request->tx.unitCount, request->tx.blockCount, "TX");
                FillTxV8Blocks<MmrfFhcV8StartRequest, MmrfFhcV8TxBlock>(*unit, request, &txBlock,
                                                                        false);
                break;
            case CAL_DATA_RX_TYPE1:
            case CAL_DATA_RX_TYPE1_ANCHOR:
                CountV8Unit(*unit, &request->rxSc.unitCount, request->rxSc.blockCount, "RX SC");
                // Type 1 passes the fixed partialOnPath 3 for base and anchor alike;
                // FillRxV8Blocks tells the two apart from the route key.
                FillRxV8Blocks(*unit, request->rxScBlock, 3, &scBlock);
                break;
            case CAL_DATA_RX_TYPE2:
            case CAL_DATA_RX_TYPE2_ANCHOR: {
                // A type-2 unit goes to GBG or SC depending on its path. On the SC side it shares
                // unit slots and scBlock with type-1 units, so SC blocks of both types stand in
                // round order.
                if (IsType2GbgPath(m_logHandle, *unit, name, m_pStatus)) {
                    CountV8Unit(*unit, &request->rxGbg.unitCount, request->rxGbg.blockCount,
                                "RX GBG");
                    FillRxV8Blocks(*unit, request->rxGbgBlock, 0, &gbgBlock);
                } else {
                    // The cast gives access to pathType: RX_T2_P0 passes 0, another non-GBG path
                    // 1. It is unchecked, so type-2 route keys must belong to CRxArrangementUnit
                    // objects.
                    const auto& rx = static_cast<const CRxArrangementUnit&>(*unit);
                    CountV8Unit(*unit, &request->rxSc.unitCount, request->rxSc.blockCount, "RX SC");
                    FillRxV8Blocks(*unit, request->rxScBlock, rx.pathType == RX_T2_P0 ? 0 : 1,
                                   &scBlock);
                }
                const auto* cal = dynamic_cast<const CRxCalibrationUnit*>(unit->m_pCalUnit);
                // One en-route type-2 unit marks the whole round, and a later unit that is not en
                // route does not clear the mark. A calibration unit of another class counts as not
                // en route.
                enRoute = enRoute || (cal != nullptr && cal->m_isEnRoute != 0);
                break;
            }
            default:
                break;  // no part in a normal round
        }
    }
    // Set after the loop because enRoute is settled only then. With ratIndex 1, a plain round
    // sends 1 and a round with an en-route unit sends 3.
    request->rat = m_settings.ratIndex + (enRoute ? 2u : 0u);
    request->switchTime = m_settings.switchTimeMs;
    request->txRxSwitchTime = m_settings.txRxSwitchTimeMs;
    request->rxMeasurementStartOffset = m_settings.rxMeasurementStartOffset;
    LogInfo(m_logHandle,
            "FHC Cmd Info: rat: %d, switch_time: %d, rx_instrument_meas_start_offset: %d, "
            "tx_rx_switch_time: %d, tx_sc_1x_entry.cal_cnt: %d, rx_sc_2x_entry.cal_cnt: %d, "
            "rx_gbg_2x_entry.cal_cnt: %d",
            static_cast<int>(request->rat), request->switchTime, request->rxMeasurementStartOffset,
            request->txRxSwitchTime, request->tx.unitCount, request->rxSc.unitCount,
            request->rxGbg.unitCount);
}

// Fills a request with the round's multi-coupler Tx units alone; units of other types are passed
// over without an error, so a round without multi-coupler units gives unitCount 0.
void CFhcPhoneRequestComposer::ComposeMultiCplBody(const ArrangementRound& round,
                                                   MmrfFhcMultiCplRequest* request) {
    const std::string name = TranslatorMethod("ComposeFhcCmdV8");
    LogInfo(m_logHandle, "%s()", name.c_str());
    std::memset(request, 0, sizeof *request);
    uint16_t block = 0;
    for (const CBasicArrangementUnit* unit : round) {
        if (CheckedRoundUnit(m_logHandle, unit, name, m_pStatus).RouteKey().type ==
            CAL_DATA_TX_MULTI_COUPLER) {
            CountV8Unit(*unit, &request->unitCount, request->blockCount, "TX Multi CPL");
            FillTxV8Blocks<MmrfFhcMultiCplRequest, MmrfFhcMultiCplTxBlock>(*unit, request, &block,
                                                                           true);
        }
    }
    // Unlike in the normal request, nothing is added to ratIndex: index 1 gives 3, and every other
    // index gives 2.
    request->rat = m_settings.ratIndex == 1 ? 3u : 2u;
    request->switchTime = m_settings.switchTimeMs;
    LogInfo(m_logHandle, "Multi-CPL Cal Cmd Info: rat: %d, switch_time: %d, extra_cpl_num: %d",
            static_cast<int>(request->rat), request->switchTime, request->unitCount);
}

// Appends one Tx unit's blocks, for either request. Block selects at compile time the fields that
// only one of the block types receives, while multiCoupler selects the order of powers and levels
// at run time, so callers must pass true exactly with MmrfFhcMultiCplTxBlock. The checks on the
// unit, its TPC records and its settings run before the first block is written; a refusal inside
// the loop can leave earlier blocks in the request.
template <typename Request, typename Block>
void CFhcPhoneRequestComposer::FillTxV8Blocks(const CBasicArrangementUnit& unit, Request* request,
                                              uint16_t* blockIndex, bool multiCoupler) {
    const std::string name =
        TranslatorMethod(multiCoupler ? "FillTxMultiCplFhcCmdV8" : "FillTxFhcCmdV8");
    const auto* txUnit = dynamic_cast<const CTxArrangementUnit*>(&unit);
    if (txUnit == nullptr) {
        LogError(m_logHandle, "%s() txArrgmtUnit is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("txArrgmtUnit"));
    }
    const auto* calUnit = dynamic_cast<const CTxCalibrationUnit*>(unit.m_pCalUnit);
    if (calUnit == nullptr) {
        LogError(m_logHandle, "%s() txCalUnit is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("txCalUnit"));
    }
    const CalUnitRouteKey& key = calUnit->RouteKey();
    const std::vector<uint32_t> frequencies = unit.KeyList();
    std::vector<std::vector<int16_t>> prf;
    // One power list per frequency, in the same order as frequencies; both are indexed with d
    // below.
    txUnit->GetPrfList(&prf);
    const uint32_t blocks = FrequencyBlockCount(frequencies.size());
    const std::vector<MmtstTxTpcV9Block> tpc =
        CheckedTpcBlocks(&IFhcRequestSources::TpcSettingBlocks, *calUnit, blocks, prf.size(),
                         frequencies.size(), name);
    std::vector<MmtstTxMultiCplSettingBlock> settings;
    const CTxMultiCplCalibrationUnit* multiCpl = nullptr;
    // multiCpl and settings are filled only in this instantiation. In the other one multiCpl stays
    // null, and the code that dereferences it is compiled out.
    if constexpr (std::is_same_v<Block, MmrfFhcMultiCplTxBlock>) {
        multiCpl = dynamic_cast<const CTxMultiCplCalibrationUnit*>(calUnit);
        if (multiCpl == nullptr) {
            LogError(m_logHandle, "%s() txCalUnit is NULL, failed.", name.c_str());
            Refuse(ErrorDetailNullPointer("txCalUnit"));
        }
        if (!m_sources.MultiCplSettingBlocks(*calUnit, &settings)) {
            LogError(m_logHandle,
                     "%s() GetMultiCplTpcSettingIniData(calIndex:%d, unitIdx:%d) failed.",
                     name.c_str(), key.calIndex, key.unitNumber);
            Refuse(name);
        }
        // settings[k] is read for each block, so at least one record per block is needed; surplus
        // records are ignored.
        if (settings.size() < blocks) {
            LogError(m_logHandle, "%s() vecMultiCplTpcTbl.size() = %d < blkCnt = %d, failed.",
                     name.c_str(), static_cast<int>(settings.size()), static_cast<int>(blocks));
            Refuse(name);
        }
        // The block names the unit's first carkit.
        if (key.carkits.empty()) {
            LogError(m_logHandle, "%s() txCarkit is empty, failed.", name.c_str());
            Refuse(name);
        }
    }
    constexpr size_t capacity = sizeof request->txBlock / sizeof request->txBlock[0];
    for (uint32_t k = 0; k < blocks; ++k) {
        CheckBlockRoom(*blockIndex, capacity, "%s() txBlkIdx = %d >= %d, failed.", name,
                       "txBlkIdx");
        Block& block = request->txBlock[*blockIndex];
        const MmtstTxTpcV9Block& table = tpc[k];
        block.band = key.band;
        block.calIndex = key.calIndex;
        // A full block except perhaps for the last one. If a block held 4 frequencies and the unit
        // had 9, k = 2 would give min(4, 9 - 8) = 1.
        const size_t count =
            std::min<size_t>(kFrequenciesPerBlock, frequencies.size() - kFrequenciesPerBlock * k);
        block.frequencyCount = static_cast<uint16_t>(count);
        if constexpr (std::is_same_v<Block, MmrfFhcMultiCplTxBlock>) {
            block.bandwidthKhz = calUnit->m_bw;
            block.carkit = key.carkits.front();
            block.mrxIndex = multiCpl->m_mrxIdx;
            block.stateIndex = multiCpl->m_stateIdx;
        } else {
            block.aggregatedBandwidthKhz = calUnit->m_bw;
        }
        for (size_t j = 0; j < count; ++j) {
            const size_t d = kFrequenciesPerBlock * k + j;
            std::vector<int16_t> powers = prf[d];
            block.frequencyKhz[j] = frequencies[d];
            block.powerStepCount[j] = static_cast<uint8_t>(powers.size());
            // Both prf[j] and the middle channel's level row receive powers.size() entries, so the
            // list must fit before its values are copied. A list of exactly kFhcV8PaSteps is
            // accepted.
            if (powers.size() > kFhcV8PaSteps) {
                LogError(m_logHandle,
                         "used_pwr_step_num[%d] = %d > MMTST_MAX_TX_CENTER_PA_LEVEL_NUM_V8 = %d, "
                         "failed.",
                         static_cast<int>(j), static_cast<int>(powers.size()),
                         static_cast<int>(kFhcV8PaSteps));
                LogError(m_logHandle, "freqDataIdx = %d, prfVec.size() = %d > %d, failed",
                         static_cast<int>(d), static_cast<int>(powers.size()),
                         static_cast<int>(kFhcV8PaSteps));
                Refuse(name);
            }
            // Only a normal round has a middle channel. m_midChannelIdx counts over all the unit's
            // frequencies, hence the comparison with d and not with j.
            const bool middle = !multiCoupler && d == calUnit->m_midChannelIdx;
            if (middle) {
                std::reverse(powers.begin(), powers.end());
            }
            std::copy(powers.begin(), powers.end(), block.prf[j]);
            // Three level layouts follow. A multi-coupler frequency gets the first kFhcV8PaSteps
            // table entries in order, however many powers it has.
            if (multiCoupler) {
                for (size_t m = 0; m < kFhcV8PaSteps; ++m) {
                    block.paLevel[j][m] = PaLevelOf(table.paLevel[m]);
                }
            } else if (middle) {
                // The levels follow the reversed powers: the last used entry first.
                for (size_t m = 0; m < powers.size(); ++m) {
                    // With three powers the row receives entries 2, 1, 0, so each level stays
                    // beside the power it belongs to. Later positions stay 0 from the clearing of
                    // the request.
                    block.paLevel[j][m] = PaLevelOf(table.paLevel[powers.size() - 1 - m]);
                }
            } else {
                // Other channels carry one level per PA mode, not per power: the mode's prfIndex
                // names the table entry. If mode 1 has prfIndex 5, paLevel[j][1] comes from entry
                // 5 of the table.
                for (size_t s = 0; s < kTxBlockPaModes; ++s) {
                    const uint8_t entry = table.mode[s].prfIndex;
                    if (entry >= kTxBlockPaLevels) {
                        LogError(m_logHandle, "%s() prfIdx=%d >= %d, failed.", name.c_str(), entry,
                                 static_cast<int>(kTxBlockPaLevels));
                        Refuse(ErrorDetailIndexOutOfRange("prfIdx"));
                    }
                    block.paLevel[j][s] = PaLevelOf(table.paLevel[entry]);
                }
            }
        }
        if constexpr (std::is_same_v<Block, MmrfFhcMultiCplTxBlock>) {
            std::memcpy(block.multiCplSetting, settings[k].bytes, sizeof block.multiCplSetting);
            LogInfo(m_logHandle,
                    "TX Info at txBlk[%d]: band: %d, cal_idx: %d, bw_kHz: %d, carkit_idx: %d, "
                    "mrx_idx: %d, state_idx: %d, blkIdx:%d, freq_num: %d, Freq_0:%d",
                    *blockIndex, block.band, block.calIndex, static_cast<int>(block.bandwidthKhz),
                    block.carkit, block.mrxIndex, block.stateIndex, static_cast<int>(k),
                    block.frequencyCount, static_cast<int>(block.frequencyKhz[0]));
        } else {
            // The normal block embeds the TPC record byte for byte, in addition to the paLevel
            // rows above. The assertion stops the build if the two sizes drift apart, which would
            // leave part of the field unwritten or run past it.
            static_assert(sizeof block.tpcSetting == sizeof table, "TPC record copied whole");
            std::memcpy(block.tpcSetting, &table, sizeof table);
            LogInfo(m_logHandle,
                    "TX Info at tx_sc_1x_block[%d]: band: %d, cal_idx: %d, agg_bw_khz: %d, "
                    "blkIdx:%d, freq_num: %d, Freq_0:%d",
                    *blockIndex, block.band, block.calIndex,
                    static_cast<int>(block.aggregatedBandwidthKhz), static_cast<int>(k),
                    block.frequencyCount, static_cast<int>(block.frequencyKhz[0]));
        }
        ++*blockIndex;
    }
}

namespace {

// The lines an Rx block kind logs, each whole: the SC blocks of both paths and the GBG blocks.
struct RxV8BlockTexts {
    // Most of these strings are used as format strings, so their conversions must match, in number
    // and type, the arguments FillRxV8Blocks passes. Both tables go through the same calls.
    const char* method;
    const char* blockRoom;  // method, index, capacity
    const char* blockIndexName;
    const char* temperatureRoom;  // method, cal index, count
    const char* cellPowerRoom;    // method, cal index, power mode, count
    const char* cellPowerFailed;  // method, isAnchor, power mode
    // This text and calSeqFailed take the arguments of cellPowerFailed, as RxQuery is called alike
    // for all three.
    const char* stepCountFailed;
    const char* calSeqFailed;
};

// The initialisers are positional and must keep the order of the fields. Type-2 units on an SC
// path log under this method name too, because the text follows the block type and not the route
// type.
constexpr RxV8BlockTexts kRxScV8Texts = {
    "FillRxType1FhcCmdV8",
    "%s() rxScBlkIdx = %d >= %d failed.",
    "rxScBlkIdx",
    "%s() Assign calIdx = %d, rx_sc_2x_raw.temp_offset failed, tempComp.size() = %d",
    "%s() Assign calIdx = %d, rx_sc_2x_raw.dl_power[%d] failed, cellPower.size() = %d",
    "%s() GetRxScCellPower(isAnchor:%d, powerMode:%d) failed.",
    "%s() GetRxScCalibrationStepCount(isAnchor:%d, powerMode:%d) failed.",
    "%s() GetRxScCalSeq(isAnchor:%d, powerMode:%d) failed.",
};

constexpr RxV8BlockTexts kRxGbgV8Texts = {
    "FillRxType2FhcCmdV8",
    "%s() rxGbgBlkIdx = %d >= %d, failed.",
    "rxGbgBlkIdx",
    "%s() Assign calIdx = %d, rx_gbg_2x_raw.temp_offset failed, tempComp.size() = %d",
    "%s() Assign calIdx = %d, rx_gbg_2x_raw.dl_power[%d] failed, cellPower.size() = %d",
    "%s() GetRxGbgCellPower(isAnchor:%d, powerMode:%d) failed.",
    "%s() GetRxGbgCalibrationStepCount(isAnchor:%d, powerMode:%d) failed.",
    "%s() GetRxGbgCalSeq(isAnchor:%d, powerMode:%d) failed.",
};

}  // namespace

// Appends one Rx unit's blocks to the SC or GBG array, whichever Block names. Temperature offsets,
// cell powers, step counts and calibration sequences are asked for by unit, or by unit, anchor and
// power mode, but not by frequency, so the blocks of one unit are queried alike. partialOnPath
// reaches SC blocks only; the value given for GBG is not used.
template <typename Block>
void CFhcPhoneRequestComposer::FillRxV8Blocks(const CBasicArrangementUnit& unit, Block* blocks,
                                              uint32_t partialOnPath, uint16_t* blockIndex) {
    constexpr bool gbg = std::is_same_v<Block, MmrfFhcV8RxGbgBlock>;
    constexpr const RxV8BlockTexts& texts = gbg ? kRxGbgV8Texts : kRxScV8Texts;
    const std::string name = TranslatorMethod(texts.method);
    if (dynamic_cast<const CRxArrangementUnit*>(&unit) == nullptr) {
        LogError(m_logHandle, "%s() pRxArrgmtUnit is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("pRxArrgmtUnit"));
    }
    if (unit.m_pCalUnit == nullptr) {
        LogError(m_logHandle, "%s() rxCalUnit is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("rxCalUnit"));
    }
    const CBasicCalibrationUnit& calUnit = *unit.m_pCalUnit;
    const CalUnitRouteKey& key = calUnit.RouteKey();
    const bool anchor = IsAnchorCalDataType(key.type);
    const std::vector<uint32_t> frequencies = unit.KeyList();
    // capacity limits the blocks of the whole round, room the steps of one power mode within a
    // block.
    constexpr size_t capacity = gbg ? kFhcV8RxGbgBlocks : kFhcV8RxScBlocks;
    constexpr size_t room = gbg ? kFhcV8GbgSteps : kFhcV8ScSteps;
    for (uint32_t k = 0; k < FrequencyBlockCount(frequencies.size()); ++k) {
        CheckBlockRoom(*blockIndex, capacity, texts.blockRoom, name, texts.blockIndexName);
        Block& block = blocks[*blockIndex];
        block.band = key.band;
        block.calIndex = key.calIndex;
        block.sxListIndex = key.sxListIndex;
        block.isBaseCal = anchor ? 0 : 1;
        if constexpr (!gbg) {
            block.partialOnPath = partialOnPath;
        }
        const size_t count =
            std::min<size_t>(kFrequenciesPerBlock, frequencies.size() - kFrequenciesPerBlock * k);
        block.frequencyCount = static_cast<uint16_t>(count);
        std::vector<int16_t> compensation;
        if (!m_sources.RxTemperatureComp(calUnit, &compensation)) {
            LogError(m_logHandle,
                     "%s() GetRxTemperatureComp(unitType:%d, calIndex:%d, unitIdx:%d) failed.",
                     name.c_str(), static_cast<int>(key.type), key.calIndex, key.unitNumber);
            Refuse(name);
        }
        // Fewer offsets than kTemperatureOffsets are accepted and leave the rest at 0; more would
        // run past temperatureOffset.
        if (compensation.size() > kTemperatureOffsets) {
            LogError(m_logHandle, texts.temperatureRoom, name.c_str(), key.calIndex,
                     static_cast<int>(compensation.size()));
            Refuse(name);
        }
        std::copy(compensation.begin(), compensation.end(), block.temperatureOffset);
        for (size_t j = 0; j < count; ++j) {
            block.frequencyKhz[j] = frequencies[kFrequenciesPerBlock * k + j];
        }
        // All powers are fetched first, then all step counts, then all sequences. The last loop
        // compares against stepCount and needs the second one finished.
        for (uint8_t mode = 0; mode < kFhcV8PowerModes; ++mode) {
            const std::vector<int16_t> powers =
                RxQuery(name, texts.cellPowerFailed, anchor, mode, [&] {
                    return gbg ? m_sources.RxGbgCellPowers(calUnit, anchor, mode)
                               : m_sources.RxScCellPowers(calUnit, anchor, mode);
                });
            if (powers.size() > room) {
                LogError(m_logHandle, texts.cellPowerRoom, name.c_str(), key.calIndex, mode,
                         static_cast<int>(powers.size()));
                Refuse(name);
            }
            std::copy(powers.begin(), powers.end(), block.dlPower[mode]);
        }
        for (uint8_t mode = 0; mode < kFhcV8PowerModes; ++mode) {
            block.stepCount[mode] =
                static_cast<uint8_t>(RxQuery(name, texts.stepCountFailed, anchor, mode, [&] {
                    return gbg ? m_sources.RxGbgCalibrationStepCount(calUnit, anchor, mode)
                               : m_sources.RxScCalibrationStepCount(calUnit, anchor, mode);
                }));
        }
        for (uint8_t mode = 0; mode < kFhcV8PowerModes; ++mode) {
            const std::vector<uint16_t> sequence =
                RxQuery(name, texts.calSeqFailed, anchor, mode, [&] {
                    return gbg ? m_sources.RxGbgCalSeq(calUnit, anchor, mode)
                               : m_sources.RxScCalSeq(calUnit, anchor, mode);
                });
            // Step count and sequence come from separate source calls, so their agreement is
            // checked: a count of 8 with a 7-entry sequence is refused.
            if (sequence.size() != block.stepCount[mode]) {
                LogError(m_logHandle, "%s() vecCalSeq.size() = %d != rx_cal_step[%d] = %d",
                         name.c_str(), static_cast<int>(sequence.size()), mode,
                         block.stepCount[mode]);
                Refuse(name);
            }
            std::copy_n(sequence.begin(), std::min(room, sequence.size()), block.calSequence[mode]);
        }
        // The two log lines differ in partial_on_path, which is filled for SC blocks alone. Power
        // mode 0 is logged as HPM_Step and mode 1 as LPM_Step.
        if constexpr (gbg) {
            LogInfo(m_logHandle,
                    "RX Gbg Info at rx_gbg_2x_block[%d]: band: %d, cal_idx: %d, sx_list_idx: %d, "
                    "is_base_cal_flag: %d, blkIdx:%d, freq_num: %d, Freq_0: %d, HPM_Step: %d, "
                    "LPM_Step: %d",
                    *blockIndex, block.band, block.calIndex, block.sxListIndex,
                    static_cast<int>(block.isBaseCal), static_cast<int>(k), block.frequencyCount,
                    static_cast<int>(block.frequencyKhz[0]), block.stepCount[0],
                    block.stepCount[1]);
        } else {
            LogInfo(m_logHandle,
                    "RX SC Info at rx_sc_2x_block[%d]: band: %d, cal_idx: %d, sx_list_idx: %d, "
                    "is_base_cal_flag: %d, partial_on_path: %d, blkIdx:%d, freq_num: %d, Freq_0: "
                    "%d, HPM_Step: %d, LPM_Step: %d",
                    *blockIndex, block.band, block.calIndex, block.sxListIndex,
                    static_cast<int>(block.isBaseCal), static_cast<int>(block.partialOnPath),
                    static_cast<int>(k), block.frequencyCount,
                    static_cast<int>(block.frequencyKhz[0]), block.stepCount[0],
                    block.stepCount[1]);
        }
        ++*blockIndex;
    }
}

}  // namespace QUORCalibrationLibrary
