// The generation-7 Tx writer of the APT2 (dynamic Vcc) form: its base and TAS blocks, table-0
// elements as the V9 form sends them and the middle channel's table-1 element.

#include <algorithm>

#include "fhc/phone_request_composer.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

// Writes one APT2 Tx unit of a generation-7 round into the request: a route block per frequency
// block, then one element per frequency. Base units send the TPC record whole, while TAS units
// send the reduced copy that Apt2TasBlock builds. FillTxFhcCmdV9Apt2 reads the verify entry's
// trxType, so the entry has to be filled before the call. Blocks go straight into the request at
// the caller's running index; elements go into the per-slot lists, which are merged into the
// request later.
MmrfFhcV9TxApt2TasBlock Apt2TasBlock(const MmtstTxTpcV9DymVccBlock& block, uint8_t carkit,
                                     uint8_t bandwidthIndex) {
    MmrfFhcV9TxApt2TasBlock tas{};
    tas.carkit = carkit;
    tas.bandwidthIndex = bandwidthIndex;
    tas.band = block.band;
    tas.one = 1;
    for (size_t e = 0; e < kTxBlockPaLevels; ++e) {
        tas.paGain[0][e] = block.paLevel[e].paGain[0];
        tas.paGain[1][e] = block.paLevel[e].paGain[1];
    }
    // Rows 0 and 1 come from the dynamicVccScale pair, rows 2 and 3 from the gainSlope pair. The
    // loop covers kFhcApt2TasSteps levels, so that constant must not exceed the number of entries
    // in paLevel.
    for (size_t e = 0; e < kFhcApt2TasSteps; ++e) {
        const TxPaLevelDymVcc& level = block.paLevel[e];
        tas.entryByte[0][e] = level.dynamicVccScale[0];
        tas.entryByte[1][e] = level.dynamicVccScale[1];
        tas.entryByte[2][e] = level.gainSlope[0];
        tas.entryByte[3][e] = level.gainSlope[1];
    }
    for (size_t m = 0; m < kTxBlockPaModes; ++m) {
        tas.couplerLoss[m] = block.couplerLoss[m];
        for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
            // The mask keeps the low byte: a stored -1 would go out as 255.
            tas.paGainCompensation[m][f] = static_cast<uint8_t>(block.mode[m].paGain[f] & 0xFF);
            tas.detectorCompensation[m][f] = static_cast<uint8_t>(block.mode[m].detector[f] & 0xFF);
        }
    }
    return tas;
}

}  // namespace

// Appends blockCount blocks from *blockIndex on and leaves the index past the last one, so the
// next unit of the round continues there.
void CFhcPhoneRequestComposer::FillTxFhcCmdV9Apt2(const CBasicArrangementUnit& unit,
                                                  MmrfFhcV9StartRequest* request,
                                                  uint16_t verifySeq, uint16_t* blockIndex,
                                                  V9Lists* lists) {
    const std::string name = TranslatorMethod("FillTxFhcCmdV9Apt2");
    const TxUnitInputs in = CheckedTxUnit(unit, request, verifySeq, name, true);
    const CTxArrangementUnit* txUnit = in.arrangement;
    const CTxCalibrationUnit* calUnit = in.calibration;
    const CalUnitRouteKey& key = calUnit->RouteKey();
    const std::vector<uint32_t>& frequencies = in.frequencies;
    const std::vector<std::vector<int16_t>>& prf = in.prf;
    const uint32_t blockCount = in.blockCount;
    MmrfFhcV9VerifyEntry& entry = request->verify[verifySeq];
    const bool tas = entry.trxType == kFhcTxApt2Tas;
    LogInfo(m_logHandle, "Fill %s fhcCmd.verify_seq_info[%d] blk_ind_cnt=%d",
            tas ? "APT2.0 TAS TX" : "APT2.0 Base TX", verifySeq, static_cast<int>(blockCount));
    const std::vector<MmtstTxTpcV9DymVccBlock> tpc =
        CheckedTpcBlocks(&IFhcRequestSources::TpcSettingBlocksApt2, *calUnit, blockCount,
                         prf.size(), frequencies.size(), name);
    // Asked for dummy units too, so a missing table refuses them as well. Refuse must not return,
    // since *table1 is read right after.
    const std::optional<uint32_t> table1 = m_sources.Table1SectionCount(*calUnit);
    if (!table1) {
        LogError(m_logHandle, "%s() pTxCalData is NULL, failed.", name.c_str());
        Refuse(ErrorDetailNullPointer("pTxCalData"));
    }
    // A dummy unit counts as having no sections and so gets no table-1 element.
    const uint32_t table1Sections = txUnit->isDummyArrgmtTx ? 0 : *table1;
    const uint32_t middle = TxMiddlePosition(m_config, *calUnit);
    const size_t capacity = tas ? kFhcV9TxApt2TasBlocks : kFhcV9TxApt2BaseBlocks;
    for (uint32_t j = 0; j < blockCount; ++j) {
        const MmtstTxTpcV9DymVccBlock& block = tpc[j];
        CheckBlockRoom(*blockIndex, capacity,
                       tas ? "%s(), type = TX_APT2_TAS, txBlkIdx = %d >= %d, failed."
                           : "%s(), type = TX_APT2_BASE, txBlkIdx = %d >= %d, failed.",
                       name, "txBlkIdx");
        if (tas) {
            LogInfo(m_logHandle, "Fill fhcCmd.tx_tas_dym_vcc_base_block[txBlkIdx=%d]", *blockIndex);
            request->txApt2TasBlock[*blockIndex] =
                Apt2TasBlock(block, key.carkits.front(), calUnit->m_bwIdx);
        } else {
            LogInfo(m_logHandle, "Fill fhcCmd.tx_base_dym_vcc_base_block[txBlkIdx=%d]",
                    *blockIndex);
            request->txApt2BaseBlock[*blockIndex] = block;
        }
        ++*blockIndex;
        // The last block may be short: if a block held 4 frequencies and the unit had 10, block 2
        // would get min(4, 10 - 8) = 2. The subtraction is unsigned, so j must stay below the
        // number of blocks the frequencies need.
        const size_t inBlock =
            std::min<size_t>(kFrequenciesPerBlock, frequencies.size() - kFrequenciesPerBlock * j);
        const auto element = [&](size_t p, uint8_t table, size_t steps) {
            MmrfFhcV9TxApt2Element apt2{};
            apt2.base = StampedTxElement<MmrfFhcV9TxElement>(entry, j, frequencies[p], steps);
            apt2.table = table;
            return apt2;
        };
        for (size_t k = 0; k < inBlock; ++k) {
            const size_t p = kFrequenciesPerBlock * j + k;
            MmrfFhcV9TxApt2Element apt2{};
            // The APT2 element's PA level is the entry's byte 5 for table 0 (byte 6 for
            // table 1), the bytes the dynamic-VCC record names its 256QAM usage.
            apt2.base = V9TxElement(
                entry, j, in, p, p == middle, block.mode,
                [&block](size_t e) { return block.paLevel[e].qam256Usage[0]; }, name);
            // List k collects the frequency at position k of each block, and InterleaveV9 later
            // plays list by list.
            lists->apt2[k].push_back(apt2);
        }
        // The middle channel's table-1 steps: as many as the table has sections, the phone
        // sending exactly the steps the instrument measures. Mends table-1 steps sent in the
        // slot after a short block's last frequency while the instrument plays them after
        // every slot: they go last, with the full blocks' ones.
        const bool middleInBlock =
            middle != kNoMiddlePosition && middle / kFrequenciesPerBlock == j;
        if (table1Sections != 0 && middleInBlock) {
            // Works on a copy because later blocks still read prf through in.
            std::vector<int16_t> powers = prf[middle];
            std::reverse(powers.begin(), powers.end());
            const size_t count = std::min<size_t>({powers.size(), kFhcPaSteps, table1Sections});
            MmrfFhcV9TxApt2Element apt2 = element(middle, 1, count);
            MmrfFhcV9TxElement& e = apt2.base;
            // Powers and levels run backwards together: with three powers and three sections, prf
            // becomes p2, p1, p0 and paLevel takes entries 2, 1, 0.
            for (size_t i = 0; i < count; ++i) {
                e.prf[i] = powers[i];
                e.paLevel[i] = block.paLevel[count - 1 - i].qam256Usage[1];
            }
            // The list one past the frequency slots is reserved for table-1 elements; InterleaveV9
            // places it after the slots.
            lists->apt2[kFrequenciesPerBlock].push_back(apt2);
        }
    }
}

}  // namespace QUORCalibrationLibrary
