#pragma once
// The surroundings of a round's phone request in the tests: Rx cell powers, gain-step
// sequences, TAS steps and temperature compensations the test sets, and Tx TPC blocks whose
// PA table gives entry e the PA level `paLevelBase` + e and whose three PA modes name the
// entries in `modeEntries`; each block carries its number in its band's high byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration_plan_test_support.h"
#include "fhc/phone_request_composer.h"

namespace QUORCalibrationLibrary {
namespace plan_testing {

class RequestSources : public IFhcRequestSources {
  public:
    uint32_t InstrumentPort(uint16_t band, uint8_t carkit, uint8_t portType) override {
        return 0x100u * portType + carkit + band;
    }
    std::vector<int16_t> RxScCellPowers(const CBasicCalibrationUnit&, bool, uint8_t mode) override {
        FailPlainly("RxScCellPowers", mode);
        return cellPowers[mode];
    }
    uint32_t RxScCalibrationStepCount(const CBasicCalibrationUnit&, bool, uint8_t mode) override {
        return scSteps[mode].value_or(static_cast<uint32_t>(cellPowers[mode].size()));
    }
    std::vector<int16_t> RxGbgCellPowers(const CBasicCalibrationUnit&, bool,
                                         uint8_t mode) override {
        return gbgPowers[mode];
    }
    uint32_t RxGbgCalibrationStepCount(const CBasicCalibrationUnit&, bool, uint8_t mode) override {
        FailPlainly("RxGbgCalibrationStepCount", mode);
        return gbgSteps[mode].value_or(static_cast<uint32_t>(gbgPowers[mode].size()));
    }
    std::vector<FhcTasRxStep> TasRxSteps(const CBasicCalibrationUnit&) override { return tas; }
    std::optional<uint32_t> Table1SectionCount(const CBasicCalibrationUnit&) override {
        return table1Sections;
    }
    std::vector<uint16_t> RxScCalSeq(const CBasicCalibrationUnit&, bool, uint8_t mode) override {
        FailPlainly("RxScCalSeq", mode);
        if (!calSeq[mode]) {
            std::vector<uint16_t> sequence;
            for (size_t i = 0; i < cellPowers[mode].size(); ++i) {
                sequence.push_back(static_cast<uint16_t>(0x300 + 16 * mode + i));
            }
            return sequence;
        }
        return *calSeq[mode];
    }
    std::vector<uint16_t> RxGbgCalSeq(const CBasicCalibrationUnit&, bool, uint8_t mode) override {
        return std::vector<uint16_t>(gbgPowers[mode].size(), static_cast<uint16_t>(0x500 + mode));
    }
    bool MultiCplSettingBlocks(const CBasicCalibrationUnit& unit,
                               std::vector<MmtstTxMultiCplSettingBlock>* blocks) override {
        for (size_t j = 0; j < (unit.RouteKey().frequencies.size() + 15) / 16; ++j) {
            MmtstTxMultiCplSettingBlock block{};
            block.bytes[0] = static_cast<uint8_t>(0xA0 + j);
            blocks->push_back(block);
        }
        return hasMultiCplSettings;
    }
    bool TpcSettingBlocks(const CBasicCalibrationUnit& unit,
                          std::vector<MmtstTxTpcV9Block>* blocks) override {
        FailPlainly("TpcSettingBlocks", 0);
        if (!hasTpc) {
            return false;
        }
        const size_t count =
            tpcBlocks ? *tpcBlocks : (unit.RouteKey().frequencies.size() + 15) / 16;
        for (size_t j = 0; j < count; ++j) {
            blocks->push_back(Block(unit.RouteKey().band, j));
        }
        return true;
    }
    bool TpcSettingBlocksV9r(const CBasicCalibrationUnit& unit,
                             std::vector<MmtstTxTpcV9rBlock>* blocks) override {
        std::vector<MmtstTxTpcV9Block> v9;
        if (!TpcSettingBlocks(unit, &v9)) {
            return false;
        }
        for (const MmtstTxTpcV9Block& from : v9) {
            MmtstTxTpcV9rBlock block{};
            block.band = from.band;
            std::copy(from.paLevel, from.paLevel + kTxBlockPaLevels, block.paLevel);
            for (size_t e = 0; e < kTxBlockPaLevels; ++e) {
                block.couplerLoss[e] = static_cast<int16_t>(-300 - static_cast<int>(e));
            }
            // Every byte after the coupler losses tells its position apart.
            auto* bytes = reinterpret_cast<uint8_t*>(&block);
            const size_t rest = offsetof(MmtstTxTpcV9rBlock, reserved2);
            for (size_t k = 0; rest + k < sizeof block; ++k) {
                bytes[rest + k] = static_cast<uint8_t>(k);
            }
            blocks->push_back(block);
        }
        return true;
    }
    bool TpcSettingBlocksWexa1(const CBasicCalibrationUnit& unit,
                               std::vector<MmtstTxTpcWexa1Block>* blocks) override {
        for (size_t j = 0; j < (unit.RouteKey().frequencies.size() + 15) / 16; ++j) {
            MmtstTxTpcWexa1Block block{};
            block.bytes[0] = static_cast<uint8_t>(0xB0 + j);
            blocks->push_back(block);
        }
        return hasTpc;
    }
    bool TpcSettingBlocksApt2(const CBasicCalibrationUnit& unit,
                              std::vector<MmtstTxTpcV9DymVccBlock>* blocks) override {
        std::vector<MmtstTxTpcV9Block> v9;
        if (!TpcSettingBlocks(unit, &v9)) {
            return false;
        }
        for (const MmtstTxTpcV9Block& from : v9) {
            MmtstTxTpcV9DymVccBlock block{};
            block.band = from.band;
            for (size_t e = 0; e < kTxBlockPaLevels; ++e) {
                uint8_t bytes[sizeof(TxPaLevelDymVcc)];
                for (size_t b = 0; b < sizeof bytes; ++b) {
                    bytes[b] = static_cast<uint8_t>(16 * e + b);
                }
                bytes[5] = static_cast<uint8_t>(60 + e);  // 256QAM usage of table 0
                bytes[6] = static_cast<uint8_t>(70 + e);  // of table 1
                std::memcpy(&block.paLevel[e], bytes, sizeof bytes);
            }
            std::copy(from.couplerLoss, from.couplerLoss + kTxBlockPaModes, block.couplerLoss);
            std::copy(from.mode, from.mode + kTxBlockPaModes, block.mode);
            blocks->push_back(block);
        }
        return true;
    }
    bool PaLevelsInIni(const CBasicCalibrationUnit&, std::vector<TxPaLevel>* levels) override {
        *levels = iniLevels;
        return true;
    }
    bool RxTemperatureComp(const CBasicCalibrationUnit&, std::vector<int16_t>* out) override {
        *out = temperature;
        return hasTemperature;
    }

    MmtstTxTpcV9Block Block(uint16_t band, size_t number) const {
        MmtstTxTpcV9Block block{};
        block.band = static_cast<uint16_t>(band + 0x100 * number);
        for (size_t e = 0; e < kTxBlockPaLevels; ++e) {
            block.paLevel[e].paMode = static_cast<uint8_t>(e / 4);
            block.paLevel[e].qam256Usage = static_cast<uint8_t>(paLevelBase + e);
            block.paLevel[e].prf = static_cast<int16_t>(32 * (23 - 3 * static_cast<int>(e)));
            block.paLevel[e].paGain = static_cast<uint16_t>(800 + 10 * e);
        }
        for (size_t m = 0; m < kTxBlockPaModes; ++m) {
            block.couplerLoss[m] = static_cast<int16_t>(-300 - static_cast<int>(m));
            block.mode[m].prfIndex = modeEntries[m];
            for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
                block.mode[m].paGain[f] = static_cast<int16_t>(0x1200 + 16 * m + f);
                block.mode[m].detector[f] = static_cast<int16_t>(-(static_cast<int>(m) + 1));
            }
        }
        return block;
    }

    std::vector<int16_t> cellPowers[2] = {{-1600, -1920}, {-2560}};
    std::optional<std::vector<uint16_t>> calSeq[2];
    std::vector<int16_t> gbgPowers[2] = {{320, 320, 256}, {-640}};
    // Step counts that differ from the cell powers' when set.
    std::optional<uint32_t> scSteps[2];
    std::optional<uint32_t> gbgSteps[2];
    bool hasMultiCplSettings = true;
    std::optional<uint32_t> table1Sections = 0;
    std::vector<TxPaLevel> iniLevels = {{0, 0, 77, 0, 320, 0}, {0, 0, 78, 0, 736, 0}};
    std::vector<FhcTasRxStep> tas = {{1, 0}};
    std::vector<int16_t> temperature = {3, -2};
    bool hasTemperature = true;
    bool hasTpc = true;
    std::optional<size_t> tpcBlocks;
    uint8_t paLevelBase = 50;
    uint8_t modeEntries[3] = {1, 4, 7};
    // The source and power mode that fail with a plain exception instead of answering.
    std::string plainFailure;
    uint8_t plainFailureMode = 0;

  private:
    void FailPlainly(const char* source, uint8_t mode) const {
        if (plainFailure == source && plainFailureMode == mode) {
            throw std::runtime_error(source);
        }
    }
};

// A round the test places calibration units in; arrangement unit n is the n-th placed.
class RoundTest : public ::testing::Test {
  public:
    template <typename Unit>
    Unit* Place(std::unique_ptr<Unit> unit, CBasicCalibrationUnit* cal) {
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &status;
        unit->arrgmtUnitIdx = static_cast<uint32_t>(owned.size());
        Unit* raw = unit.get();
        round.push_back(raw);
        owned.push_back(std::move(unit));
        return raw;
    }
    void ClearRound() {
        owned.clear();
        round.clear();
        units = UnitSet{};
        status = CQuorErrorStatus{};
    }

    CQuorErrorStatus status;
    UnitSet units;
    std::vector<std::unique_ptr<CBasicArrangementUnit>> owned;
    ArrangementRound round;
};

// The request packed as the phone takes it: the verify entries, each family's used blocks
// (the sum of its entries' block counts) in the phone's family order, then the elements in
// their order.
inline void PackV9(const MmrfFhcV9StartRequest& r, MmrfFhcV9RequestHeader* header,
                   std::vector<uint8_t>* data) {
    const auto append = [data](const void* from, size_t bytes) {
        const auto* begin = static_cast<const uint8_t*>(from);
        data->insert(data->end(), begin, begin + bytes);
    };
    data->clear();
    append(r.verify, r.verifyCount * sizeof(MmrfFhcV9VerifyEntry));
    const struct {
        uint32_t type;
        const void* blocks;
        size_t bytes;
    } families[] = {
        {kFhcTxBase, r.txBaseBlock, sizeof r.txBaseBlock[0]},
        {kFhcTxApt2Base, r.txApt2BaseBlock, sizeof r.txApt2BaseBlock[0]},
        {kFhcTxTas, r.txTasBlock, sizeof r.txTasBlock[0]},
        {kFhcTxApt2Tas, r.txApt2TasBlock, sizeof r.txApt2TasBlock[0]},
        {kFhcTxPdExt1Base, r.txPdExt1BaseBlock, sizeof r.txPdExt1BaseBlock[0]},
        {kFhcTxPdExt1Tas, r.txPdExt1TasBlock, sizeof r.txPdExt1TasBlock[0]},
        {kFhcRxBase, r.rxBaseBlock, sizeof r.rxBaseBlock[0]},
        {kFhcRxLmhb, r.rxLmhbBlock, sizeof r.rxLmhbBlock[0]},
        {kFhcRxCb, r.rxCbBlock, sizeof r.rxCbBlock[0]},
        {kFhcRxTas, r.rxTasBlock, sizeof r.rxTasBlock[0]},
        {kFhcTxWexa1Base, r.txWexa1BaseBlock, sizeof r.txWexa1BaseBlock[0]},
        {kFhcRxWexa1Base, r.rxWexa1BaseBlock, sizeof r.rxWexa1BaseBlock[0]},
    };
    for (const auto& family : families) {
        size_t used = 0;
        for (size_t i = 0; i < r.verifyCount; ++i) {
            used += r.verify[i].trxType == family.type ? r.verify[i].blockCount : 0;
        }
        append(family.blocks, used * family.bytes);
    }
    const size_t verifyAndBlocks = data->size();
    for (uint32_t i = 0; i < r.elementCount; ++i) {
        const MmrfFhcV9ElementOrder& order = r.order[i];
        if (order.isRx) {
            append(&r.rxElement[order.rawIndex], sizeof(MmrfFhcV9RxElement));
        } else {
            append(&r.txElement[order.rawIndex], sizeof(MmrfFhcV9TxElement));
        }
    }
    *header = {};
    header->rat = r.rat;
    header->switchTime = r.switchTime;
    header->txRxSwitchTime = r.txRxSwitchTime;
    header->rxMeasurementStartOffset = r.rxMeasurementStartOffset;
    header->verifyBytes = static_cast<uint16_t>(r.verifyCount * sizeof(MmrfFhcV9VerifyEntry));
    header->verifyAndBlockBytes = static_cast<uint16_t>(verifyAndBlocks);
    header->verifyCount = r.verifyCount;
    header->elementCount = r.elementCount;
}

}  // namespace plan_testing
}  // namespace QUORCalibrationLibrary
