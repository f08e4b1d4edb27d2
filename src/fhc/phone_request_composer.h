#pragma once
// CFhcPhoneRequestComposer: turns the arrangement units of one fast-hopping round into the
// request the phone executes while the instrument plays the round's step form. Generation 7:
// one verify entry per unit (grouped by unit type), the unit's route blocks, and one element
// per unit and frequency, ordered slot by slot with TRX-ratio Rx elements behind each Tx
// element, as the step form plays its sub-groups. Generation 6: per unit its blocks of up to
// 16 frequencies (Tx, Rx SC, Rx GBG), and the Tx multi-coupler request. Failures fill the owner's
// status (3000) and throw a copy of it; a failed round leaves the request partly filled and is not
// sent.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fhc/arrangement_sources.h"
#include "fhc/basic_arrangement_unit.h"
#include "fhc/step_form_composer.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "foundation/status/quor_status.h"
#include "platform/quor_core_mmrf_fhc_v8_records.h"
#include "platform/quor_core_mmrf_fhc_v9_request_records.h"

namespace QUORCalibrationLibrary {

// The timing, ratio and forms a round's request is composed with.
struct FhcRequestSettings {
    uint8_t ratIndex = 0;  // 0 LTE, 1 NR
    uint8_t switchTimeMs = 0;
    uint8_t txRxSwitchTimeMs = 0;
    uint16_t rxMeasurementStartOffset = 0;
    uint32_t trxFreqRatio = 1;  // Rx elements behind each Tx element
    // The phone's PD gear extension (MMRF capability): the V9r Tx forms.
    bool pdGearExtension = false;
    // The calibration-data type map of the RAT (dynamic modem configuration list 26): the Tx
    // base, Rx base and TAS Tx data types (0 when the map lacks the key).
    uint32_t txBaseType = 0;
    uint32_t rxBaseType = 0;
    uint32_t tasTxType = 0;
};

// What the request reads besides the arrangement and the step sources: the Rx gain-step
// sequences, the Tx unit's initial TPC blocks and the Rx unit's temperature compensation.
class IFhcRequestSources : public IFhcStepSources {
  public:
    virtual std::vector<uint16_t> RxScCalSeq(const CBasicCalibrationUnit& unit, bool anchor,
                                             uint8_t powerMode) = 0;
    virtual std::vector<uint16_t> RxGbgCalSeq(const CBasicCalibrationUnit& unit, bool anchor,
                                              uint8_t powerMode) = 0;
    // One 452-byte TPC block per 16 frequencies of the unit, block 0 first; false when the
    // handler holds no data unit for it.
    virtual bool TpcSettingBlocks(const CBasicCalibrationUnit& unit,
                                  std::vector<MmtstTxTpcV9Block>* blocks) = 0;
    // The same in the V9r and the WEXA1 block forms.
    virtual bool TpcSettingBlocksV9r(const CBasicCalibrationUnit& unit,
                                     std::vector<MmtstTxTpcV9rBlock>* blocks) = 0;
    virtual bool TpcSettingBlocksWexa1(const CBasicCalibrationUnit& unit,
                                       std::vector<MmtstTxTpcWexa1Block>* blocks) = 0;
    virtual bool TpcSettingBlocksApt2(const CBasicCalibrationUnit& unit,
                                      std::vector<MmtstTxTpcV9DymVccBlock>* blocks) = 0;
    // The PA level list the WEXA1 unit's data unit read from the INI file; false without it.
    virtual bool PaLevelsInIni(const CBasicCalibrationUnit& unit,
                               std::vector<TxPaLevel>* levels) = 0;
    // A multi-coupler unit's setting records, one per 16 frequencies; false without them.
    virtual bool MultiCplSettingBlocks(const CBasicCalibrationUnit& unit,
                                       std::vector<MmtstTxMultiCplSettingBlock>* blocks) = 0;
    // The path-loss temperature compensation (1/32 dB); false without a data unit.
    virtual bool RxTemperatureComp(const CBasicCalibrationUnit& unit,
                                   std::vector<int16_t>* compensation) = 0;
};

class CFhcPhoneRequestComposer {
  public:
    CFhcPhoneRequestComposer(uint32_t logHandle, const IArrangementConfigView& config,
                             IFhcRequestSources& sources, const FhcRequestSettings& settings,
                             CQuorErrorStatus* status);

    // Fills the zeroed `request` with the generation-7 request of the round.
    void ComposeFhcCmdV9(const ArrangementRound& round, MmrfFhcV9StartRequest* request);
    // Zeroes `request` and fills it with the generation-6 request of a normal round (the
    // multi-coupler, LMHB, CB and TAS units have no part in it) or of a multi-coupler round.
    void ComposeFhcCmdV8(const ArrangementRound& round, MmrfFhcV8StartRequest* request);
    void ComposeFhcCmdV8(const ArrangementRound& round, MmrfFhcMultiCplRequest* request);

  private:
    struct V9Lists {
        std::vector<MmrfFhcV9TxElement> tx[kFrequenciesPerBlock];
        std::vector<MmrfFhcV9TxPdExtElement> pdExt[kFrequenciesPerBlock];  // V9r and WEXA1
        // APT2, with the table-1 elements in a slot of their own behind the others.
        std::vector<MmrfFhcV9TxApt2Element> apt2[kFrequenciesPerBlock + 1];
        std::vector<MmrfFhcV9RxElement> rx[kFrequenciesPerBlock];
    };
    struct V9BlockIndexes {
        uint16_t txBase = 0;
        uint16_t txTas = 0;
        uint16_t rxBase = 0;
        uint16_t rxLmhb = 0;
        uint16_t rxCb = 0;
        uint16_t rxTas = 0;
    };

    // What a generation-7 Tx writer reads of its unit, checked: the arrangement and
    // calibration units, the round's frequencies and PRF lists and its block count (also
    // written, with the bandwidth, into its verify entry). A unit without carkit is refused
    // in a TAS form, and with `needsCarkit` in every form.
    struct TxUnitInputs {
        const CTxArrangementUnit* arrangement = nullptr;
        const CTxCalibrationUnit* calibration = nullptr;
        std::vector<uint32_t> frequencies;
        std::vector<std::vector<int16_t>> prf;
        uint32_t blockCount = 0;
    };
    TxUnitInputs CheckedTxUnit(const CBasicArrangementUnit& unit, MmrfFhcV9StartRequest* request,
                               uint16_t verifySeq, const std::string& name, bool needsCarkit);
    // The 48-byte element of position `p` of block `block`: its powers (at most ten), on the
    // middle channel reversed with the levels `levelOf` gives the PA table's last used entries
    // back, elsewhere with the levels of the three PA modes' entries.
    template <typename LevelOf>
    MmrfFhcV9TxElement V9TxElement(const MmrfFhcV9VerifyEntry& entry, uint32_t block,
                                   const TxUnitInputs& in, size_t p, bool middle,
                                   const TxPaModeCompensation (&modes)[kTxBlockPaModes],
                                   LevelOf levelOf, const std::string& name);
    void ComposeV9Body(const ArrangementRound& round, MmrfFhcV9StartRequest* request);
    uint32_t V9TrxType(const CBasicArrangementUnit& unit);
    void FillTxFhcCmdV9(const CBasicArrangementUnit& unit, MmrfFhcV9StartRequest* request,
                        uint16_t verifySeq, uint16_t* blockIndex, V9Lists* lists);
    // The V9r (`wexa1` false) and WEXA1 writers: 80-byte elements whose PA levels are those
    // of the first PA-table entry (V9r: the block's, WEXA1: the INI list's) with the step's PRF.
    void FillTxFhcCmdV9PdExt(const CBasicArrangementUnit& unit, MmrfFhcV9StartRequest* request,
                             uint16_t verifySeq, uint16_t* blockIndex, V9Lists* lists, bool wexa1);
    // The APT2 writer: 52-byte table-0 elements as in the V9 form, and the middle channel's
    // table-1 element.
    void FillTxFhcCmdV9Apt2(const CBasicArrangementUnit& unit, MmrfFhcV9StartRequest* request,
                            uint16_t verifySeq, uint16_t* blockIndex, V9Lists* lists);
    void FillRxFhcCmdV9(const CBasicArrangementUnit& unit, MmrfFhcV9StartRequest* request,
                        uint16_t verifySeq, uint16_t* blockIndex, V9Lists* lists);
    template <typename Block>
    void WriteRxBlock(const std::vector<int16_t> (&powers)[kFhcRxPowerModes],
                      const std::vector<uint16_t> (&sequences)[kFhcRxPowerModes],
                      const std::vector<int16_t>* compensation, uint16_t verifyIdx,
                      const std::string& name, Block* block);
    void WriteRxTasBlock(const CBasicCalibrationUnit& unit,
                         const std::vector<int16_t> (&powers)[kFhcRxPowerModes],
                         const std::vector<int16_t>& compensation, uint16_t verifyIdx,
                         const std::string& name, MmrfFhcV9RxTasBlock* block);
    void InterleaveV9(const V9Lists& lists, bool hasApt2, MmrfFhcV9StartRequest* request);
    void DumpV9(const MmrfFhcV9StartRequest& request);
    void CheckV9Capacity(const MmrfFhcV9StartRequest& request, const std::string& name);
    void CheckV9Complete(const MmrfFhcV9StartRequest& request, uint32_t appended);

    void ComposeV8Body(const ArrangementRound& round, MmrfFhcV8StartRequest* request);
    void ComposeMultiCplBody(const ArrangementRound& round, MmrfFhcMultiCplRequest* request);
    // Counts a unit of one kind and stores its block count; a round of more units of a kind
    // than the request lists is refused.
    void CountV8Unit(const CBasicArrangementUnit& unit, uint16_t* count, uint8_t* blockCounts,
                     const char* kind);
    template <typename Request, typename Block>
    void FillTxV8Blocks(const CBasicArrangementUnit& unit, Request* request, uint16_t* blockIndex,
                        bool multiCoupler);
    template <typename Block>
    void FillRxV8Blocks(const CBasicArrangementUnit& unit, Block* blocks, uint32_t partialOnPath,
                        uint16_t* blockIndex);

    // Reads one Rx query, passing an error status on and making any other failure 3000.
    template <typename Query>
    // `failedLine` is the line a failure other than an error status logs (method, isAnchor,
    // power mode).
    auto RxQuery(const std::string& name, const char* failedLine, bool anchor, uint8_t powerMode,
                 Query query) -> decltype(query());
    // Runs a composition: an error status raised in it is logged and passed on, any other
    // failure becomes 3000.
    // `failedLine` is the whole line a failure other than an error status logs.
    void Composed(const char* method, const char* failedLine, const std::function<void()>& body);
    // The Tx unit's TPC blocks in a form, one for each of its `blocks`, with one PRF list per
    // frequency.
    template <typename Block>
    std::vector<Block> CheckedTpcBlocks(
        bool (IFhcRequestSources::*fetch)(const CBasicCalibrationUnit&, std::vector<Block>*),
        const CBasicCalibrationUnit& unit, uint32_t blocks, size_t prfLists, size_t frequencies,
        const std::string& name);
    [[noreturn]] void Refuse(const std::string& detail) {
        RaiseTranslatorFailure(m_pStatus, detail);
    }
    // Refuses a block index past its array: `limit` is the log line (method, index, capacity),
    // `indexName` the index the failure names.
    void CheckBlockRoom(size_t index, size_t capacity, const char* limit, const std::string& name,
                        const char* indexName) {
        if (index >= capacity) {
            LogError(m_logHandle, limit, name.c_str(), static_cast<int>(index),
                     static_cast<int>(capacity));
            Refuse(ErrorDetailIndexOutOfRange(indexName));
        }
    }

    uint32_t m_logHandle;
    const IArrangementConfigView& m_config;
    IFhcRequestSources& m_sources;
    FhcRequestSettings m_settings;
    CQuorErrorStatus* m_pStatus;
    // The position a round's element order has reached while it is interleaved.
    uint32_t m_placedTx = 0;
    uint32_t m_placedPdExt = 0;
    uint32_t m_placedApt2 = 0;
    uint32_t m_placedRx = 0;
};

// A Tx element of block `block` at `frequencyKhz`, stamped with its verify entry.
template <typename Element>
Element StampedTxElement(const MmrfFhcV9VerifyEntry& entry, uint32_t block, uint32_t frequencyKhz,
                         size_t steps) {
    Element element{};
    element.trxType = entry.trxType;
    element.tasState = entry.tasState;
    element.verifyIndex = entry.verifyIndex;
    element.bandwidthKhz = entry.aggregatedBandwidthKhz;
    element.block = static_cast<uint8_t>(block);
    element.frequencyKhz = frequencyKhz;
    element.paStepCount = static_cast<uint8_t>(steps);
    return element;
}

template <typename LevelOf>
MmrfFhcV9TxElement CFhcPhoneRequestComposer::V9TxElement(
    const MmrfFhcV9VerifyEntry& entry, uint32_t block, const TxUnitInputs& in, size_t p,
    bool middle, const TxPaModeCompensation (&modes)[kTxBlockPaModes], LevelOf levelOf,
    const std::string& name) {
    std::vector<int16_t> powers = in.prf[p];
    // The element has room for ten steps; more would overrun it.
    if (powers.size() > kFhcPaSteps) {
        LogError(m_logHandle,
                 "used_pwr_step_num[%d] = %d > MMTST_MAX_TX_CENTER_PA_LEVEL_NUM_V8 = %d, failed.",
                 static_cast<int>(p), static_cast<int>(powers.size()),
                 static_cast<int>(kFhcPaSteps));
        Refuse(name);
    }
    MmrfFhcV9TxElement element =
        StampedTxElement<MmrfFhcV9TxElement>(entry, block, in.frequencies[p], powers.size());
    if (middle) {
        std::reverse(powers.begin(), powers.end());
        for (size_t i = 0; i < powers.size(); ++i) {
            element.paLevel[i] = levelOf(powers.size() - 1 - i);
        }
    } else {
        for (size_t m = 0; m < kTxBlockPaModes; ++m) {
            const uint8_t entryIndex = modes[m].prfIndex;
            if (entryIndex >= kTxBlockPaLevels) {
                LogError(m_logHandle, "%s() prfIdx=%d >= %d, failed.", name.c_str(), entryIndex,
                         static_cast<int>(kTxBlockPaLevels));
                Refuse(ErrorDetailIndexOutOfRange("prfIdx"));
            }
            element.paLevel[m] = levelOf(entryIndex);
        }
    }
    std::copy(powers.begin(), powers.end(), element.prf);
    return element;
}

template <typename Block>
std::vector<Block> CFhcPhoneRequestComposer::CheckedTpcBlocks(
    bool (IFhcRequestSources::*fetch)(const CBasicCalibrationUnit&, std::vector<Block>*),
    const CBasicCalibrationUnit& unit, uint32_t blocks, size_t prfLists, size_t frequencies,
    const std::string& name) {
    const CalUnitRouteKey& key = unit.RouteKey();
    std::vector<Block> tpc;
    if (!(m_sources.*fetch)(unit, &tpc)) {
        LogError(m_logHandle, "%s() GetTpcSettingIniData(calIndex:%d, unitIdx:%d) failed.",
                 name.c_str(), key.calIndex, key.unitNumber);
        Refuse(name);
    }
    if (tpc.size() < blocks) {
        LogError(m_logHandle, "%s() vecTpcTbl.size() = %d < blkCnt = %d, failed.", name.c_str(),
                 static_cast<int>(tpc.size()), static_cast<int>(blocks));
        Refuse(name);
    }
    if (prfLists != frequencies) {
        LogError(m_logHandle, "%s() prf.size() = %d != freqKhzList.size() = %d", name.c_str(),
                 static_cast<int>(prfLists), static_cast<int>(frequencies));
        Refuse(name);
    }
    return tpc;
}

// An error status raised by the query passes on; any other failure becomes 3000.
template <typename Query>
inline auto CFhcPhoneRequestComposer::RxQuery(const std::string& name, const char* failedLine,
                                              bool anchor, uint8_t powerMode, Query query)
    -> decltype(query()) {
    return TranslatorRxQuery(m_logHandle, name, failedLine, anchor, powerMode, m_pStatus, query);
}

}  // namespace QUORCalibrationLibrary
