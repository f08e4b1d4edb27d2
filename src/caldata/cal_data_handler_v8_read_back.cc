// The V8 handler's read-back: units of one type gathered into Get TRx requests of bounded size
// (128 Tx, 43 Rx type-1 and 2 Rx type-2 blocks), each answer parsed into the units of its
// entries, the Tx data with their TPWO. The Rx path losses come back in the slots the write
// gave them: per power mode, the calibrated (eLNA, iLNA) combinations in order. A read never
// throws: a failed batch, a refused answer or one that does not parse answers false.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "caldata/cal_data_handler_v8.h"
#include "caldata/cal_data_per_command.h"
#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kMaxTxReadBlocksV8 = 128;
constexpr uint8_t kT2Paths = 2;

using Combinations = std::array<std::vector<std::pair<uint8_t, uint8_t>>, 2>;

// An Rx entry's first block gives the unit its `keys` self-K used keys and its temperature
// offsets; per power mode the calibrated combinations name the block's slots.
template <typename Unit, typename Block>
Combinations TakeBlockHead(Unit* rx, const Block& head, size_t keys, const std::string& name) {
    rx->m_rfRouteList.assign(head.rfRoute, head.rfRoute + keys);
    rx->m_temperatureOffsets.assign(head.temperatureOffset,
                                    head.temperatureOffset + kMmrfRxTemperatureOffsets);
    return {rx->ScSlotCombinations(0, name.c_str()), rx->ScSlotCombinations(1, name.c_str())};
}

// The unit's frequencies and tables from an entry's blocks. The writer leaves the slots past
// the unit's last frequency 0, and no downlink lies at 0 kHz: a slot that holds 0 carries no
// frequency, so a unit of five frequencies comes back with five rows, not sixteen. Each slot
// that holds one is handed to `row` (block, its frequency slot, the row: the frequency's place
// in the list).
template <typename Unit, typename Block, typename Row>
void ForEachBlockRow(Unit* rx, const Block* blocks, uint32_t count, Row row) {
    rx->m_freqKhzList.clear();
    rx->m_pathLoss[0] = {};
    rx->m_pathLoss[1] = {};
    for (uint32_t b = 0; b < count; ++b) {
        for (size_t f = 0; f < kMmrfRxBlockFrequencies; ++f) {
            if (blocks[b].dlFrequencyKhz[f] == 0) {
                continue;
            }
            const auto position = static_cast<uint8_t>(rx->m_freqKhzList.size());
            rx->m_freqKhzList.push_back(blocks[b].dlFrequencyKhz[f]);
            row(blocks[b], f, position);
        }
    }
}

}  // namespace

bool CCalDataHandlerV8::ReadNvramTxCalData() {
    return ReadTxPerCommand<GetTrxSettingV8Request>(
        "ReadNvramTxCalData", kMaxTxReadBlocksV8,
        [&](GetTrxSettingV8Request* request, const EntryUnits& entries) {
            return ExecuteGetTrxCalDataCmdV8(request, CAL_DATA_TX, entries);
        });
}

bool CCalDataHandlerV8::ReadNvramRxCalData(uint32_t type) {
    if (type != CAL_DATA_RX_TYPE1 && type != CAL_DATA_RX_TYPE2) {
        return true;
    }
    const auto read = [&](size_t room, auto region) {
        return ReadRxPerCommand<GetTrxSettingV8Request>(
            type, room, room, region,
            [&](GetTrxSettingV8Request* request, const EntryUnits& entries) {
                return ExecuteGetTrxCalDataCmdV8(request, type, entries);
            });
    };
    if (type == CAL_DATA_RX_TYPE1) {
        return read(kGetTrxV8RxT1, [](GetTrxSettingV8Request* request) {
            return std::make_pair(&request->rxT1Count, request->rxT1);
        });
    }
    return read(kGetTrxV8RxT2, [](GetTrxSettingV8Request* request) {
        return std::make_pair(&request->rxT2Count, request->rxT2);
    });
}

bool CCalDataHandlerV8::ExecuteGetTrxCalDataCmdV8(GetTrxSettingV8Request* request, uint32_t type,
                                                  const EntryUnits& units) {
    return GetTrxPerCommand<GetTrxSettingV8Request, GetTrxSettingV8Confirm>(
        {"QUOR_MMRf_EN_GetTRxSetting_V8_r failed, L1 status code:%d, tx status:%s",
         "QUOR_MMRf_EN_GetTRxSetting_V8_r failed quorResult = %d : %s"},
        request,
        // Raw: a refused read answers false to the read flow, which reports the failed read.
        platform::QUOR_MMRf_EN_GetTRxSetting_V8_r,
        [&](const GetTrxSettingV8Confirm& confirm, const GetTrxSettingV8Request& asked) {
            switch (type) {
                case CAL_DATA_TX:
                    return ParseGetTxCalDataV8(confirm, asked, units);
                case CAL_DATA_RX_TYPE1:
                    return ParseGetRxT1CalDataV8(confirm, asked, units);
                case CAL_DATA_RX_TYPE2:
                    return ParseGetRxT2CalDataV8(confirm, asked, units);
                default:
                    return true;
            }
        });
}

bool CCalDataHandlerV8::ParseGetTxCalDataV8(const GetTrxSettingV8Confirm& confirm,
                                            const GetTrxSettingV8Request& asked,
                                            const EntryUnits& units) {
    return ParseTxEntries(
        "ParseGetTxCalDataV8", confirm, asked, units, kGetTrxV8Tx,
        [](CTxCalibrationDataUnit& tx, const MmtstTxTpcV9Block* blocks, uint32_t count) {
            // The V8 record keeps no second section count.
            const uint8_t kept = tx.m_txCalTable[kTxSetInitial].m_pa_section_used1;
            tx.DecomposeCalDataV9(blocks, count);
            tx.m_txCalTable[kTxSetInitial].m_pa_section_used1 = kept;
        });
}

bool CCalDataHandlerV8::ParseGetRxT1CalDataV8(const GetTrxSettingV8Confirm& confirm,
                                              const GetTrxSettingV8Request& asked,
                                              const EntryUnits& units) {
    const std::string name = Qualified("ParseGetRxT1CalDataV8");
    return ParseEntries(
        name, confirm.rxT1Count, confirm.rxT1, asked.rxT1Count, asked.rxT1, units, kGetTrxV8RxT1,
        [&](CBaseCalibrationDataUnit& unit, size_t block, uint32_t count) {
            auto& rx = static_cast<CRxT1CalibrationDataUnit&>(unit);
            // An entry's keys and offsets are its first block's; its rows are its frequencies.
            const auto combinations = TakeBlockHead(&rx, confirm.rxT1Blocks[block], 1, name);
            ForEachBlockRow(&rx, &confirm.rxT1Blocks[block], count,
                            [&](const MmrfRxType1BlockV8& from, size_t f, uint8_t position) {
                                for (uint8_t mode = 0; mode < 2; ++mode) {
                                    for (size_t s = 0; s < combinations[mode].size(); ++s) {
                                        const auto [eLna, iLna] = combinations[mode][s];
                                        for (uint8_t path = 0; path < 2; ++path) {
                                            rx.SetScPathLoss(&rx.m_pathLoss[path], mode, position,
                                                             eLna, iLna,
                                                             PairHalf(from.loss[f][path][s], mode));
                                        }
                                    }
                                }
                            });
        });
}

bool CCalDataHandlerV8::ParseGetRxT2CalDataV8(const GetTrxSettingV8Confirm& confirm,
                                              const GetTrxSettingV8Request& asked,
                                              const EntryUnits& units) {
    const std::string name = Qualified("ParseGetRxT2CalDataV8");
    return ParseEntries(
        name, confirm.rxT2Count, confirm.rxT2, asked.rxT2Count, asked.rxT2, units, kGetTrxV8RxT2,
        [&](CBaseCalibrationDataUnit& unit, size_t block, uint32_t count) {
            auto& rx = static_cast<CRxT2CalibrationDataUnit&>(unit);
            const auto combinations = TakeBlockHead(&rx, confirm.rxT2Blocks[block], 2, name);
            const bool anchor = rx.IsRxOffsetCalData();
            // The block's GBG slots cover eLNA 0 to 7: an eLNA 8 combination has no value.
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t i0 = 0; i0 < kMmrfRxIlnas; ++i0) {
                    for (uint8_t i1 = 0; i1 < kMmrfRxIlnas; ++i1) {
                        if (m_rxSourcesInUse->IsGbgGainCalibrated(anchor, mode, kMmrfRxGbgElnas, i0,
                                                                  i1)) {
                            Fail(3000, name, "%s() GBG eLNA %zu is calibrated, the block has none",
                                 name.c_str(), kMmrfRxGbgElnas);
                        }
                    }
                }
            }
            ForEachBlockRow(
                &rx, &confirm.rxT2Blocks[block], count,
                [&](const MmrfRxType2BlockV8& from, size_t f, uint8_t position) {
                    for (uint8_t ant = 0; ant < 2; ++ant) {
                        const MmrfRxLossPair* pairs = from.loss[f][ant];
                        for (uint8_t mode = 0; mode < 2; ++mode) {
                            for (uint8_t p = 0; p < kT2Paths; ++p) {
                                for (size_t s = 0; s < combinations[mode].size(); ++s) {
                                    const auto [eLna, iLna] = combinations[mode][s];
                                    rx.SetScPathLoss(&rx.m_pathLoss[ant], mode, position, p, eLna,
                                                     iLna,
                                                     PairHalf(pairs[PartialOnPair(p, s)], mode));
                                }
                                for (uint8_t e = 0; e < kMmrfRxGbgElnas; ++e) {
                                    for (uint8_t i0 = 0; i0 < kMmrfRxIlnas; ++i0) {
                                        for (uint8_t i1 = 0; i1 < kMmrfRxIlnas; ++i1) {
                                            if (m_rxSourcesInUse->IsGbgGainCalibrated(anchor, mode,
                                                                                      e, i0, i1)) {
                                                rx.SetGbgPathLoss(
                                                    &rx.m_pathLoss[ant], mode, position, p, e, i0,
                                                    i1,
                                                    PairHalf(pairs[GbgPair(e, p, i0, i1)], mode));
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                });
        });
}

}  // namespace QUORCalibrationLibrary
