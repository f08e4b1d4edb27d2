// The generation-7 Tx writers of the 80-byte element form: the V9r (PD gear extension) base
// and TAS blocks and the WEXA1 base block, with PA levels found by the step's PRF.

#include <algorithm>
#include <cstring>

#include "fhc/phone_request_composer.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

// The low bytes of the 16 u16 values at `offset` of a block.
void LowBytesAt(const void* block, size_t offset, uint8_t (&out)[kTxBlockFrequencies]) {
    uint16_t values[kTxBlockFrequencies];
    std::memcpy(values, static_cast<const uint8_t*>(block) + offset, sizeof values);
    for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
        out[f] = static_cast<uint8_t>(values[f] & 0xFF);
    }
}

// The PA level of the first entry whose PRF is `prf`; 0 when none carries it.
uint8_t PaLevelByPrf(const TxPaLevel* entries, size_t count, int16_t prf) {
    for (size_t e = 0; e < count; ++e) {
        if (entries[e].prf == prf) {
            return PaLevelOf(entries[e]);
        }
    }
    return 0;
}

MmrfFhcV9TxPdExt1TasBlock PdExt1TasBlock(const MmtstTxTpcV9rBlock& block, uint8_t carkit,
                                         uint8_t bandwidthIndex) {
    MmrfFhcV9TxPdExt1TasBlock tas{};
    tas.carkit = carkit;
    tas.bandwidthIndex = bandwidthIndex;
    tas.band = block.band;
    tas.one = 1;
    for (size_t e = 0; e < kTxBlockPaLevels; ++e) {
        tas.paGain[e] = block.paLevel[e].paGain;
        tas.couplerLoss[e] = block.couplerLoss[e];
    }
    const size_t compensations[] = {174, 224, 274};
    for (size_t m = 0; m < kTxBlockPaModes; ++m) {
        LowBytesAt(&block, compensations[m], tas.paGainCompensation[m]);
    }
    const size_t detectors[] = {322, 370, 418, 466};
    for (size_t k = 0; k < 4; ++k) {
        LowBytesAt(&block, detectors[k], tas.detectorCompensation[k]);
    }
    return tas;
}

}  // namespace

void CFhcPhoneRequestComposer::FillTxFhcCmdV9PdExt(const CBasicArrangementUnit& unit,
                                                   MmrfFhcV9StartRequest* request,
                                                   uint16_t verifySeq, uint16_t* blockIndex,
                                                   V9Lists* lists, bool wexa1) {
    const std::string name = TranslatorMethod(wexa1 ? "FillTxFhcCmdV9Wexa1" : "FillTxFhcCmdV9r");
    const TxUnitInputs in = CheckedTxUnit(unit, request, verifySeq, name, false);
    MmrfFhcV9VerifyEntry& entry = request->verify[verifySeq];
    const bool tas = entry.trxType == kFhcTxPdExt1Tas;
    const CTxCalibrationUnit* calUnit = in.calibration;
    const CalUnitRouteKey& key = calUnit->RouteKey();
    const std::vector<uint32_t>& frequencies = in.frequencies;
    const std::vector<std::vector<int16_t>>& prf = in.prf;
    const uint32_t blockCount = in.blockCount;
    if (wexa1) {
        LogInfo(m_logHandle, "Fill WEXA1 TX fhcCmd.verify_seq_info[%d] blk_ind_cnt=%d", verifySeq,
                static_cast<int>(blockCount));
    } else {
        LogInfo(m_logHandle, "Fill %s fhcCmd.verify_seq_info[%d] blk_ind_cnt=%d",
                tas ? "TAS TX" : "", verifySeq, static_cast<int>(blockCount));
    }
    std::vector<TxPaLevel> iniLevels;
    if (wexa1 && (!m_sources.PaLevelsInIni(*calUnit, &iniLevels) || iniLevels.empty())) {
        LogError(m_logHandle, "%s() GetPaLevelHandleInIni failed.", name.c_str());
        Refuse(name);
    }
    std::vector<MmtstTxTpcV9rBlock> v9r;
    std::vector<MmtstTxTpcWexa1Block> wexa;
    if (wexa1) {
        wexa = CheckedTpcBlocks(&IFhcRequestSources::TpcSettingBlocksWexa1, *calUnit, blockCount,
                                prf.size(), frequencies.size(), name);
    } else {
        v9r = CheckedTpcBlocks(&IFhcRequestSources::TpcSettingBlocksV9r, *calUnit, blockCount,
                               prf.size(), frequencies.size(), name);
    }
    const struct {
        size_t capacity;
        const char* limit;
        const char* fill;
    } form = wexa1 ? decltype(form){kFhcV9TxWexa1BaseBlocks,
                                    "%s(), type = TX_WEXA1_BASE, txBlkIdx = %d >= %d, failed.",
                                    "Fill fhcCmd.tx_wexa1_base_block[txBlkIdx=%d]"}
             : tas ? decltype(form){kFhcV9TxPdExt1TasBlocks,
                                    "%s(), type = TX_PD_EXT1_TAS, txBlkIdx = %d >= %d, failed.",
                                    "Fill fhcCmd.tx_pd_ext1_tas_block[txBlkIdx=%d]"}
                   : decltype(form){kFhcV9TxPdExt1BaseBlocks,
                                    "%s(), type = TX_PD_EXT1_BASE, txBlkIdx = %d >= %d, failed.",
                                    "Fill fhcCmd.tx_pd_ext1_base_block[txBlkIdx=%d]"};
    for (uint32_t j = 0; j < blockCount; ++j) {
        CheckBlockRoom(*blockIndex, form.capacity, form.limit, name, "txBlkIdx");
        LogInfo(m_logHandle, form.fill, *blockIndex);
        if (wexa1) {
            request->txWexa1BaseBlock[*blockIndex] = wexa[j];
        } else if (tas) {
            request->txPdExt1TasBlock[*blockIndex] =
                PdExt1TasBlock(v9r[j], key.carkits.front(), calUnit->m_bwIdx);
        } else {
            request->txPdExt1BaseBlock[*blockIndex] = v9r[j];
        }
        ++*blockIndex;
        const TxPaLevel* table = wexa1 ? iniLevels.data() : v9r[j].paLevel;
        const size_t entries = wexa1 ? iniLevels.size() : kTxBlockPaLevels;
        const size_t inBlock =
            std::min<size_t>(kFrequenciesPerBlock, frequencies.size() - kFrequenciesPerBlock * j);
        for (size_t k = 0; k < inBlock; ++k) {
            const size_t p = kFrequenciesPerBlock * j + k;
            const std::vector<int16_t>& powers = prf[p];
            // The element has room for 21 steps; more would overrun it.
            if (powers.size() > kFhcPdExtSteps) {
                LogError(m_logHandle, "used_pwr_step_num[%d] = %d > %d, failed.",
                         static_cast<int>(p), static_cast<int>(powers.size()),
                         static_cast<int>(kFhcPdExtSteps));
                Refuse(name);
            }
            MmrfFhcV9TxPdExtElement element =
                StampedTxElement<MmrfFhcV9TxPdExtElement>(entry, j, frequencies[p], powers.size());
            for (size_t i = 0; i < powers.size(); ++i) {
                element.prf[i] = powers[i];
                element.paLevel[i] = PaLevelByPrf(table, entries, powers[i]);
            }
            lists->pdExt[k].push_back(element);
        }
    }
}

}  // namespace QUORCalibrationLibrary
