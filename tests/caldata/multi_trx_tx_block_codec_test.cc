// The Tx record versions of the multi-TRx exchange: a unit's tables composed in each form, kept
// by the phone's store under that version and read back into a fresh unit give the tables the
// form carries, and what the form does not carry stays as the fresh unit held it.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "caldata/multi_trx_block_codec.h"
#include "fhc/calibration_data_unit.h"
#include "fhc/data_unit_test_support.h"
#include "fhc/record_bytes.h"
#include "platform/sibling_calls.h"
#include "sim/mmrf_v9_round.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint16_t kCalIndex = 4;
constexpr uint8_t kBwIdx = 2;
constexpr uint8_t kCarkit = 3;

// Twenty frequencies (two blocks), six sections, three modes; PD gear rows as the set holds
// them; every value distinct.
void FillSet(TxCalTableSet* set, size_t couplerLosses, size_t pdRows, size_t frequencies) {
    set->m_temp_idx = 5;
    set->m_pa_section_used = 6;
    set->m_pa_section_used1 = 6;
    set->m_pa_mode_used = 3;
    set->m_pa_level_handle.clear();
    set->m_pa_level_handle_v9_dym_vcc.clear();
    for (uint8_t s = 0; s < 6; ++s) {
        set->m_pa_level_handle.push_back(TxPaLevel{static_cast<uint8_t>(s / 2), 9, s == 1, 0,
                                                   static_cast<int16_t>(736 - 160 * s),
                                                   static_cast<uint16_t>(800 + s)});
        TxPaLevelDymVcc level{};
        level.paMode = s / 2;
        level.dcdcLevel[0] = 7;
        level.dcdcLevel[1] = 8;
        level.dynamicVccScale[0] = static_cast<uint8_t>(30 + s);
        level.dynamicVccScale[1] = static_cast<uint8_t>(40 + s);
        level.gainSlope[0] = static_cast<uint8_t>(50 + s);
        level.gainSlope[1] = static_cast<uint8_t>(60 + s);
        level.prf = static_cast<int16_t>(736 - 160 * s);
        level.paGain[0] = static_cast<uint16_t>(810 + s);
        level.paGain[1] = static_cast<uint16_t>(820 + s);
        set->m_pa_level_handle_v9_dym_vcc.push_back(level);
    }
    set->m_pa_level_idx = {0, 2, 4};
    set->m_couplerLoss.clear();
    for (size_t j = 0; j < couplerLosses; ++j) {
        set->m_couplerLoss.push_back(static_cast<int16_t>(-50 - 3 * j));
    }
    const auto rows = [&](size_t count, int base) {
        std::vector<std::vector<int16_t>> table(count);
        for (size_t r = 0; r < count; ++r) {
            for (size_t f = 0; f < frequencies; ++f) {
                table[r].push_back(static_cast<int16_t>(base + 10 * r - static_cast<int>(f)));
            }
        }
        return table;
    };
    set->m_pa_sub_compensate_value = rows(3, 7);
    set->m_cpl_sub_compensate_value = rows(pdRows, -3);
    set->m_pa_temp_offset.assign(3, std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8});
    set->m_pd_temp_offset.assign(pdRows, std::vector<int16_t>{8, 7, 6, 5, 4, 3, 2, 1});
}

class MultiTrxTxBlockCodecTest : public quorsim_test::BenchTest {
  protected:
    // The unit's records of a version through the phone's store, then into `fresh`.
    void RoundTrip(const CTxCalibrationDataUnit& unit, uint32_t version,
                   CTxCalibrationDataUnit* fresh) {
        std::vector<uint8_t> records;
        ASSERT_TRUE(ComposeTxBlocks(unit, version, kTxSetInitial, &records));
        const size_t bytes = MultiTrxBlockBytes(true, version);
        ASSERT_EQ(records.size() % bytes, 0u);
        const MultiTrxTxUnitHeader header{
            version, static_cast<uint16_t>(records.size() / bytes), kCalIndex, kBwIdx, kCarkit, 0};
        std::vector<uint8_t> buffer(sizeof header);
        std::memcpy(buffer.data(), &header, sizeof header);
        buffer.insert(buffer.end(), records.begin(), records.end());
        const MultiTrxCalDataHeader request{0, 1, 0, 0, {}};
        MultiTrxCalDataConfirm confirm{};
        ASSERT_EQ(platform::QUOR_MMRf_EN_SetMultiTRxCalData_r(
                      0, 60000, &request, buffer.data(), static_cast<unsigned int>(buffer.size()),
                      &confirm),
                  0);
        std::vector<uint8_t> answer(kMmrfPeerBufferBytes, 0);
        ASSERT_EQ(platform::QUOR_MMRf_EN_GetMultiTRxCalData_r(
                      0, 60000, &request, &header, sizeof header, &confirm, answer.data(),
                      static_cast<unsigned int>(answer.size())),
                  0);
        MultiTrxTxUnitHeader answered{};
        std::memcpy(&answered, answer.data(), sizeof answered);
        ASSERT_EQ(answered.blockCount, header.blockCount);
        EXPECT_EQ(0, std::memcmp(answer.data() + sizeof answered, records.data(), records.size()));
        ASSERT_TRUE(
            ParseTxBlocks(*fresh, version, answer.data() + sizeof answered, answered.blockCount));
    }

    static std::vector<uint32_t> Frequencies(size_t count) {
        std::vector<uint32_t> list;
        for (size_t i = 0; i < count; ++i) {
            list.push_back(static_cast<uint32_t>(1920000 + 3000 * i));
        }
        return list;
    }
    // The first `count` entries of every row.
    static std::vector<std::vector<int16_t>> Head(const std::vector<std::vector<int16_t>>& rows,
                                                  size_t count) {
        std::vector<std::vector<int16_t>> out;
        for (const auto& row : rows) {
            out.emplace_back(row.begin(), row.begin() + std::min(count, row.size()));
        }
        return out;
    }

    // A band 41 unit of twenty frequencies filled by FillSet, its blocks of a version.
    std::vector<uint8_t> BlocksOf(uint32_t version, size_t couplerLosses, size_t pdRows) {
        CTxCalibrationDataUnit unit(0, &sources);
        unit.m_band = 41;
        unit.m_freqKhzList = Frequencies(20);
        FillSet(&unit.m_txCalTable[kTxSetInitial], couplerLosses, pdRows, 20);
        std::vector<uint8_t> blocks;
        EXPECT_TRUE(ComposeTxBlocks(unit, version, kTxSetInitial, &blocks));
        return blocks;
    }

    fhc_testing::TxTestSources sources;
};

// The base forms: V9r keeps ten coupler losses and four PD gear rows, the reduced form its
// gains, losses and sub-band rows; both over two blocks of 16 frequencies.
TEST_F(MultiTrxTxBlockCodecTest, BaseFormsComeBackAsTheTablesTheyCarry) {
    CTxCalibrationDataUnit unit(0, &sources);
    unit.m_band = 1;
    unit.m_freqKhzList = Frequencies(20);
    FillSet(&unit.m_txCalTable[kTxSetInitial], 10, 4, 20);

    CTxCalibrationDataUnit v9r(0, &sources);
    ASSERT_NO_FATAL_FAILURE(RoundTrip(unit, kCalDataVerV9r, &v9r));
    const TxCalTableSet& sent = unit.m_txCalTable[kTxSetInitial];
    const TxCalTableSet& back = v9r.m_txCalTable[kTxSetInitial];
    EXPECT_EQ(back.m_temp_idx, 5);
    EXPECT_EQ(back.m_pa_section_used, 6);
    EXPECT_EQ(back.m_pa_mode_used, 3);
    ASSERT_EQ(back.m_pa_level_handle.size(), 6u);
    EXPECT_EQ(0, std::memcmp(back.m_pa_level_handle.data(), sent.m_pa_level_handle.data(),
                             6 * sizeof(TxPaLevel)));
    EXPECT_EQ(back.m_pa_level_idx, sent.m_pa_level_idx);
    EXPECT_EQ(back.m_couplerLoss, sent.m_couplerLoss);
    EXPECT_EQ(Head(back.m_pa_sub_compensate_value, 20), sent.m_pa_sub_compensate_value);
    EXPECT_EQ(Head(back.m_cpl_sub_compensate_value, 20), sent.m_cpl_sub_compensate_value);
    EXPECT_EQ(back.m_pd_temp_offset, sent.m_pd_temp_offset);
    ASSERT_EQ(v9r.m_freqKhzList.size(), 32u);
    EXPECT_EQ(std::vector<uint32_t>(v9r.m_freqKhzList.begin(), v9r.m_freqKhzList.begin() + 20),
              unit.m_freqKhzList);

    // The reduced form read over a unit that holds its tuning data: the gains overlay the
    // sections, which keep their mode, DC-DC level, 256QAM usage and Prf; counts, reference
    // sections, frequencies and temperature offsets stay.
    CTxCalibrationDataUnit wexa(0, &sources);
    wexa.m_freqKhzList = unit.m_freqKhzList;
    TxCalTableSet& held = wexa.m_txCalTable[kTxSetInitial];
    FillSet(&held, 10, 4, 20);
    for (TxPaLevel& level : held.m_pa_level_handle) {
        level.paGain = 0;
    }
    held.m_couplerLoss.assign(10, 0);
    const TxCalTableSet tuning = held;
    ASSERT_NO_FATAL_FAILURE(RoundTrip(unit, kCalDataVerWexa1, &wexa));
    ASSERT_EQ(held.m_pa_level_handle.size(), 10u);
    for (size_t s = 0; s < 10; ++s) {
        SCOPED_TRACE(s);
        const TxPaLevel expected = s < 6 ? tuning.m_pa_level_handle[s] : TxPaLevel{};
        EXPECT_EQ(held.m_pa_level_handle[s].paMode, expected.paMode);
        EXPECT_EQ(held.m_pa_level_handle[s].dcdcLevel, expected.dcdcLevel);
        EXPECT_EQ(held.m_pa_level_handle[s].qam256Usage, expected.qam256Usage);
        EXPECT_EQ(held.m_pa_level_handle[s].prf, expected.prf);
        EXPECT_EQ(held.m_pa_level_handle[s].paGain, s < 6 ? sent.m_pa_level_handle[s].paGain : 0);
    }
    EXPECT_EQ(held.m_couplerLoss, sent.m_couplerLoss);
    EXPECT_EQ(Head(held.m_pa_sub_compensate_value, 20), sent.m_pa_sub_compensate_value);
    EXPECT_EQ(Head(held.m_cpl_sub_compensate_value, 20), sent.m_cpl_sub_compensate_value);
    EXPECT_EQ(held.m_pa_section_used, tuning.m_pa_section_used);
    EXPECT_EQ(held.m_pa_level_idx, tuning.m_pa_level_idx);
    EXPECT_EQ(held.m_pa_temp_offset, tuning.m_pa_temp_offset);
    EXPECT_EQ(wexa.m_freqKhzList, unit.m_freqKhzList);
}

// The TAS carkit records of the four forms: gains, coupler losses and the 16 sub-band values
// of each row as signed bytes; the dynamic-VCC form both tables' gains and nine entries' VCC
// scales and slopes; the reduced form neither band nor flag. The sections' tuning fields and
// a value a record has no room for stay as the fresh unit held them.
TEST_F(MultiTrxTxBlockCodecTest, TasRecordsOfEveryFormComeBackAsTheTablesTheyCarry) {
    struct Form {
        uint32_t version;
        size_t couplerLosses;
        size_t pdRows;
        bool flag;
    };
    for (const Form form :
         {Form{kCalDataVerTasTxEn, 3, 3, true}, Form{kCalDataVerTasTxPdExt1, 10, 4, true},
          Form{kCalDataVerTasTxDymVcc, 3, 3, true}, Form{kCalDataVerTasTxWexa1, 10, 4, false}}) {
        SCOPED_TRACE(form.version);
        CTasTxCalibrationDataUnit unit(0, &sources, 0);
        unit.m_band = 1;
        unit.m_operatorMode = true;
        unit.m_freqKhzList = Frequencies(16);
        FillSet(&unit.m_txCalTable[kTxSetInitial], form.couplerLosses, form.pdRows, 16);
        // Ten sections so that the plain record's count test holds.
        TxCalTableSet& sent = unit.m_txCalTable[kTxSetInitial];
        sent.m_pa_level_handle.resize(10, TxPaLevel{});
        sent.m_pa_level_handle_v9_dym_vcc.resize(10, TxPaLevelDymVcc{});
        sent.m_pa_section_used = 10;
        sent.m_calibrated = 7;
        sent.m_pa_sub_compensate_value[0][3] = -16;  // the byte 0xF0

        CTasTxCalibrationDataUnit fresh(0, &sources, 0);
        TxCalTableSet& back = fresh.m_txCalTable[kTxSetInitial];
        back.m_pa_level_handle.assign(2, TxPaLevel{2, 5, 1, 0, 320, 0});
        back.m_calibrated = 9;
        ASSERT_NO_FATAL_FAILURE(RoundTrip(unit, form.version, &fresh));
        EXPECT_EQ(back.m_pa_section_used, 10);
        EXPECT_EQ(back.m_pa_mode_used, 3);
        ASSERT_EQ(back.m_pa_level_handle.size(), 10u);
        EXPECT_EQ(back.m_pa_level_handle[0].paMode, 2);
        EXPECT_EQ(back.m_pa_level_handle[1].prf, 320);
        EXPECT_EQ(back.m_couplerLoss, sent.m_couplerLoss);
        EXPECT_EQ(back.m_pa_sub_compensate_value, sent.m_pa_sub_compensate_value);
        EXPECT_EQ(back.m_pa_sub_compensate_value[0][3], -16);
        EXPECT_EQ(back.m_cpl_sub_compensate_value, sent.m_cpl_sub_compensate_value);
        EXPECT_EQ(back.m_calibrated, form.flag ? 7u : 9u);
        EXPECT_EQ(fresh.m_freqKhzList, std::vector<uint32_t>(16, 0));
        for (size_t s = 0; s < 10; ++s) {
            SCOPED_TRACE(s);
            if (form.version != kCalDataVerTasTxDymVcc) {
                EXPECT_EQ(back.m_pa_level_handle[s].paGain, sent.m_pa_level_handle[s].paGain);
                continue;
            }
            const TxPaLevelDymVcc& got = back.m_pa_level_handle_v9_dym_vcc[s];
            const TxPaLevelDymVcc& want = sent.m_pa_level_handle_v9_dym_vcc[s];
            EXPECT_EQ(got.paGain[0], want.paGain[0]);
            EXPECT_EQ(got.paGain[1], want.paGain[1]);
            // The tenth entry's VCC scales and slopes have no room in the record.
            EXPECT_EQ(got.dynamicVccScale[1], s < 9 ? want.dynamicVccScale[1] : 0);
            EXPECT_EQ(got.gainSlope[0], s < 9 ? want.gainSlope[0] : 0);
        }
        if (form.version == kCalDataVerTasTxDymVcc) {
            EXPECT_EQ(back.m_pa_section_used1, 10);
        }
    }
    // A unit that is no TAS unit has no carkit record.
    CTxCalibrationDataUnit plain(0, &sources);
    std::vector<uint8_t> out;
    EXPECT_FALSE(ComposeTxBlocks(plain, kCalDataVerTasTxPdExt1, kTxSetInitial, &out));
    EXPECT_TRUE(out.empty());
}

// The V9 base block (452 bytes) and the plain TAS carkit record (128 bytes) byte by byte from
// their layouts. Block: band at 0, room-temperature index 2, section count 3, mode count 4,
// ten 8-byte PA level handles from 6 (mode, DC-DC level, 256QAM usage, a reserved byte, Prf,
// PA gain), three coupler losses at 86, the block's sixteen frequencies at 92, three 98-byte
// mode groups from 156 (level index, a reserved byte, sixteen PA gain compensations, eight PA
// temperature offsets, sixteen PD compensations, eight PD temperature offsets). Record: band at
// 0, the status byte at 2, ten PA gains from 4, three rows of sixteen PA compensation bytes
// from 24, three coupler losses at 72, three rows of sixteen PD compensation bytes from 78.
TEST_F(MultiTrxTxBlockCodecTest, TheV9BlockAndThePlainTasRecordHoldEachFieldAtItsOffset) {
    CTxCalibrationDataUnit unit(0, &sources);
    unit.m_band = 41;
    unit.m_freqKhzList = Frequencies(20);
    FillSet(&unit.m_txCalTable[kTxSetInitial], 3, 3, 20);
    std::vector<uint8_t> blocks;
    ASSERT_TRUE(ComposeTxBlocks(unit, kCalDataVerV9, kTxSetInitial, &blocks));
    ASSERT_EQ(blocks.size(), 2u * 452u);
    for (size_t b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        fhc_testing::RecordBytes expected(452);
        expected.U16(0, 41).U8(2, 5).U8(3, 6).U8(4, 3);
        for (size_t k = 0; k < 6; ++k) {
            const size_t at = 6 + 8 * k;
            expected.U8(at, static_cast<unsigned>(k / 2)).U8(at + 1, 9).U8(at + 2, k == 1 ? 1 : 0);
            expected.U16(at + 4, 736 - 160 * static_cast<int>(k))
                .U16(at + 6, 800 + static_cast<int>(k));
        }
        for (size_t m = 0; m < 3; ++m) {
            expected.U16(86 + 2 * m, -50 - 3 * static_cast<int>(m));
        }
        for (size_t f = 0; f < 16 && 16 * b + f < 20; ++f) {
            expected.U32(92 + 4 * f, static_cast<uint32_t>(1920000 + 3000 * (16 * b + f)));
        }
        const uint8_t levels[3] = {0, 2, 4};
        for (size_t m = 0; m < 3; ++m) {
            const size_t group = 156 + 98 * m;
            const int row = 10 * static_cast<int>(m);
            expected.U8(group, levels[m]);
            for (size_t f = 0; f < 16 && 16 * b + f < 20; ++f) {
                const int position = static_cast<int>(16 * b + f);
                expected.U16(group + 2 + 2 * f, 7 + row - position);
                expected.U16(group + 50 + 2 * f, -3 + row - position);
            }
            for (size_t t = 0; t < 8; ++t) {
                expected.U16(group + 34 + 2 * t, static_cast<int>(t) + 1);
                expected.U16(group + 82 + 2 * t, 8 - static_cast<int>(t));
            }
        }
        const std::vector<uint8_t> block(blocks.begin() + 452 * b, blocks.begin() + 452 * (b + 1));
        EXPECT_EQ(fhc_testing::DifferingOffsets(block, expected.Bytes()), std::vector<size_t>{});
    }

    for (const bool native : {true, false}) {
        SCOPED_TRACE(native);
        CTasTxCalibrationDataUnit tas(0, &sources, 0);
        tas.m_band = 41;
        tas.m_freqKhzList = Frequencies(16);
        TxCalTableSet& set = tas.m_txCalTable[kTxSetInitial];
        FillSet(&set, 3, 3, 16);
        set.m_pa_level_handle.resize(10, TxPaLevel{});
        set.m_pa_section_used = 10;
        set.m_calibrated = 7;
        set.m_pa_sub_compensate_value[2][5] = -8;  // -0.5 dB in 1/16 dB: the byte 0xF8
        tas.m_operatorMode = native;
        if (!native) {
            tas.PrepareResultSet();
        }
        std::vector<uint8_t> record;
        ASSERT_TRUE(ComposeTxBlocks(tas, kCalDataVerTasTxEn, kTxSetInitial, &record));
        fhc_testing::RecordBytes expected(128);
        // The status byte: the one the phone held for a unit of its own data, else 1.
        expected.U16(0, 41).U8(2, native ? 7 : 1);
        for (size_t k = 0; k < 6; ++k) {
            expected.U16(4 + 2 * k, 800 + static_cast<int>(k));
        }
        for (size_t m = 0; m < 3; ++m) {
            expected.U16(72 + 2 * m, -50 - 3 * static_cast<int>(m));
            for (size_t f = 0; f < 16; ++f) {
                const int row = 10 * static_cast<int>(m) - static_cast<int>(f);
                expected.U8(24 + 16 * m + f, static_cast<unsigned>((7 + row) & 0xFF));
                expected.U8(78 + 16 * m + f, static_cast<unsigned>((-3 + row) & 0xFF));
            }
        }
        expected.U8(24 + 16 * 2 + 5, 0xF8);
        EXPECT_EQ(fhc_testing::DifferingOffsets(record, expected.Bytes()), std::vector<size_t>{});
    }
}

// The dynamic-VCC block (version 104, 532 bytes) and the reduced block (version 0, 268 bytes)
// byte by byte from their layouts, over two blocks of 16 frequencies. Dynamic VCC: band at 0,
// room-temperature index 2, the counts of both tables 3 and 4, mode count 5, ten 16-byte
// sections from 6 (mode, DC-DC levels, VCC scales, 256QAM usages and gain slopes of both
// tables, a reserved byte, Prf, both tables' PA gains), three coupler losses at 166, the
// block's frequencies at 172, three 98-byte mode groups from 236 as in the V9 block. Reduced:
// band at 0, ten PA gains at 2, ten coupler losses at 22, three rows of sixteen PA gain
// compensations at 42, four rows of sixteen PD compensations at 138.
TEST_F(MultiTrxTxBlockCodecTest, TheDynamicVccAndReducedBlocksHoldEachFieldAtItsOffset) {
    const auto subBand = [](int base, size_t row, size_t position) {
        return base + 10 * static_cast<int>(row) - static_cast<int>(position);
    };
    {
        const std::vector<uint8_t> blocks = BlocksOf(104, 3, 3);
        ASSERT_EQ(blocks.size(), 2u * 532u);
        for (size_t b = 0; b < 2; ++b) {
            SCOPED_TRACE(b);
            fhc_testing::RecordBytes expected(532);
            expected.U16(0, 41).U8(2, 5).U8(3, 6).U8(4, 6).U8(5, 3);
            for (size_t k = 0; k < 6; ++k) {
                const size_t at = 6 + 16 * k;
                const unsigned s = static_cast<unsigned>(k);
                expected.U8(at, s / 2).U8(at + 1, 7).U8(at + 2, 8).U8(at + 3, 30 + s);
                expected.U8(at + 4, 40 + s).U8(at + 7, 50 + s).U8(at + 8, 60 + s);
                expected.U16(at + 10, 736 - 160 * static_cast<int>(k))
                    .U16(at + 12, 810 + static_cast<int>(k))
                    .U16(at + 14, 820 + static_cast<int>(k));
            }
            for (size_t m = 0; m < 3; ++m) {
                expected.U16(166 + 2 * m, -50 - 3 * static_cast<int>(m));
            }
            const uint8_t levels[3] = {0, 2, 4};
            for (size_t m = 0; m < 3; ++m) {
                const size_t group = 236 + 98 * m;
                expected.U8(group, levels[m]);
                for (size_t t = 0; t < 8; ++t) {
                    expected.U16(group + 34 + 2 * t, static_cast<int>(t) + 1);
                    expected.U16(group + 82 + 2 * t, 8 - static_cast<int>(t));
                }
            }
            for (size_t f = 0; f < 16 && 16 * b + f < 20; ++f) {
                const size_t position = 16 * b + f;
                expected.U32(172 + 4 * f, static_cast<uint32_t>(1920000 + 3000 * position));
                for (size_t m = 0; m < 3; ++m) {
                    expected.U16(236 + 98 * m + 2 + 2 * f, subBand(7, m, position));
                    expected.U16(236 + 98 * m + 50 + 2 * f, subBand(-3, m, position));
                }
            }
            const std::vector<uint8_t> block(blocks.begin() + 532 * b,
                                             blocks.begin() + 532 * (b + 1));
            EXPECT_EQ(fhc_testing::DifferingOffsets(block, expected.Bytes()),
                      std::vector<size_t>{});
        }
    }
    {
        const std::vector<uint8_t> blocks = BlocksOf(0, 10, 4);
        ASSERT_EQ(blocks.size(), 2u * 268u);
        for (size_t b = 0; b < 2; ++b) {
            SCOPED_TRACE(b);
            fhc_testing::RecordBytes expected(268);
            expected.U16(0, 41);
            for (size_t k = 0; k < 6; ++k) {
                expected.U16(2 + 2 * k, 800 + static_cast<int>(k));
            }
            for (size_t j = 0; j < 10; ++j) {
                expected.U16(22 + 2 * j, -50 - 3 * static_cast<int>(j));
            }
            for (size_t f = 0; f < 16 && 16 * b + f < 20; ++f) {
                const size_t position = 16 * b + f;
                for (size_t m = 0; m < 3; ++m) {
                    expected.U16(42 + 32 * m + 2 * f, subBand(7, m, position));
                }
                for (size_t g = 0; g < 4; ++g) {
                    expected.U16(138 + 32 * g + 2 * f, subBand(-3, g, position));
                }
            }
            const std::vector<uint8_t> block(blocks.begin() + 268 * b,
                                             blocks.begin() + 268 * (b + 1));
            EXPECT_EQ(fhc_testing::DifferingOffsets(block, expected.Bytes()),
                      std::vector<size_t>{});
        }
    }
}

// A block holds ten sections: a unit of eleven gives its first ten to the V9 and dynamic-VCC
// blocks and the coupler losses after them stay its own (V9 at 86, dynamic VCC at 166).
// A V9r set's PRF index past the block's three items is left out; a read-back of no block is
// refused.
TEST_F(MultiTrxTxBlockCodecTest, ElevenSectionsGiveTheBlockItsTenAndBadInputIsRefused) {
    struct Form {
        uint32_t version;
        size_t bytes;
        size_t sectionBytes;
        size_t gainAt;  // within a section
        size_t lossesAt;
    };
    for (const Form form : {Form{100, 452, 8, 6, 86}, Form{104, 532, 16, 12, 166}}) {
        SCOPED_TRACE(form.version);
        CTxCalibrationDataUnit unit(0, &sources);
        unit.m_band = 41;
        unit.m_freqKhzList = Frequencies(16);
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        FillSet(&set, 3, 3, 16);
        for (uint8_t s = 6; s < 11; ++s) {
            set.m_pa_level_handle.push_back(
                TxPaLevel{0, 9, 0, 0, 0, static_cast<uint16_t>(800 + s)});
            TxPaLevelDymVcc level{};
            level.paGain[0] = static_cast<uint16_t>(810 + s);
            set.m_pa_level_handle_v9_dym_vcc.push_back(level);
        }
        set.m_pa_section_used = 11;
        set.m_pa_section_used1 = 11;
        std::vector<uint8_t> block;
        ASSERT_TRUE(ComposeTxBlocks(unit, form.version, kTxSetInitial, &block));
        ASSERT_EQ(block.size(), form.bytes);
        const auto word = [&](size_t at) {
            return static_cast<int16_t>(block[at] | (block[at + 1] << 8));
        };
        const int base = form.version == 104 ? 810 : 800;
        for (size_t s = 0; s < 10; ++s) {
            EXPECT_EQ(word(6 + form.sectionBytes * s + form.gainAt), base + static_cast<int>(s))
                << s;
        }
        for (size_t m = 0; m < 3; ++m) {
            EXPECT_EQ(word(form.lossesAt + 2 * m), -50 - 3 * static_cast<int>(m)) << m;
        }
    }

    CTxCalibrationDataUnit v9r(0, &sources);
    v9r.m_freqKhzList = Frequencies(16);
    FillSet(&v9r.m_txCalTable[kTxSetInitial], 10, 4, 16);
    // The V9r block takes its mode count as the set gives it (byte 4), and of the PRF indexes
    // only the three it has items for: a fourth leaves the block as it was.
    v9r.m_txCalTable[kTxSetInitial].m_pa_mode_used = 2;
    std::vector<uint8_t> out;
    ASSERT_TRUE(ComposeTxBlocks(v9r, 101, kTxSetInitial, &out));
    ASSERT_EQ(out.size(), 516u);
    EXPECT_EQ(out[4], 2);
    const std::vector<uint8_t> threeModes = out;
    v9r.m_txCalTable[kTxSetInitial].m_pa_level_idx.push_back(6);
    out.clear();
    ASSERT_TRUE(ComposeTxBlocks(v9r, 101, kTxSetInitial, &out));
    EXPECT_EQ(out, threeModes);
    EXPECT_EQ(fhc_testing::CodeOf([&] { v9r.DecomposeCalDataV9(nullptr, 0); }), 3000);
    EXPECT_STREQ(v9r.m_status.GetDetail(), "NULL pointer:blocks");
}

// The PD-extension (version 103, 156 bytes), dynamic-VCC (105, 182 bytes and two reserved)
// and reduced (1, 152 bytes) TAS carkit records of an operator's unit, byte by byte from their
// layouts; every sub-band value is its low byte.
TEST_F(MultiTrxTxBlockCodecTest, TheOtherTasRecordsHoldEachFieldAtItsOffset) {
    struct Form {
        uint32_t version;
        size_t bytes;
        size_t couplerLosses;
        size_t pdRows;
    };
    for (const Form form : {Form{103, 156, 10, 4}, Form{105, 184, 3, 3}, Form{1, 152, 10, 4}}) {
        SCOPED_TRACE(form.version);
        CTasTxCalibrationDataUnit tas(0, &sources, 0);
        tas.m_band = 41;
        tas.m_operatorMode = true;
        tas.m_freqKhzList = Frequencies(16);
        TxCalTableSet& set = tas.m_txCalTable[kTxSetInitial];
        FillSet(&set, form.couplerLosses, form.pdRows, 16);
        set.m_pa_level_handle.resize(10, TxPaLevel{});
        set.m_pa_level_handle_v9_dym_vcc.resize(10, TxPaLevelDymVcc{});
        set.m_pa_section_used = 10;
        set.m_calibrated = 7;
        set.m_pa_sub_compensate_value[1][4] = -16;  // the byte 0xF0
        std::vector<uint8_t> record;
        ASSERT_TRUE(ComposeTxBlocks(tas, form.version, kTxSetInitial, &record));
        // Offsets by form: PA gains, PA sub-band rows, coupler losses, coupler sub-band rows.
        size_t gains = 4;
        size_t paRows = 24;
        size_t losses = 72;
        size_t pdRows = 92;
        fhc_testing::RecordBytes expected(form.bytes);
        if (form.version == 105) {
            paRows = 80;
            losses = 128;
            pdRows = 134;
            for (size_t k = 0; k < 6; ++k) {
                const unsigned s = static_cast<unsigned>(k);
                expected.U16(24 + 2 * k, 820 + static_cast<int>(k));
                expected.U8(44 + k, 30 + s)
                    .U8(53 + k, 40 + s)
                    .U8(62 + k, 50 + s)
                    .U8(71 + k, 60 + s);
            }
        } else if (form.version == 1) {
            gains = 0;
            paRows = 20;
            losses = 68;
            pdRows = 88;
        }
        if (form.version != 1) {
            expected.U16(0, 41).U8(2, 7);
        }
        for (size_t k = 0; k < 6; ++k) {
            expected.U16(gains + 2 * k, (form.version == 105 ? 810 : 800) + static_cast<int>(k));
        }
        for (size_t j = 0; j < form.couplerLosses; ++j) {
            expected.U16(losses + 2 * j, -50 - 3 * static_cast<int>(j));
        }
        for (size_t f = 0; f < 16; ++f) {
            for (size_t m = 0; m < 3; ++m) {
                const int value = 7 + 10 * static_cast<int>(m) - static_cast<int>(f);
                expected.U8(paRows + 16 * m + f, static_cast<unsigned>(value & 0xFF));
            }
            for (size_t g = 0; g < form.pdRows; ++g) {
                const int value = -3 + 10 * static_cast<int>(g) - static_cast<int>(f);
                expected.U8(pdRows + 16 * g + f, static_cast<unsigned>(value & 0xFF));
            }
        }
        expected.U8(paRows + 16 + 4, 0xF0);
        EXPECT_EQ(fhc_testing::DifferingOffsets(record, expected.Bytes()), std::vector<size_t>{});
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
