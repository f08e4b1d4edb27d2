// The path-loss record's layouts: the flags choose one, the others stay as they were, and
// indexes beyond the layout read as 0 without being written.

#include "items/base/tdscdma/tdscdma_path_loss_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QUORCalibrationLibrary {
namespace {

TEST(TdscdmaPathLossRecordTest, TheFlagsChooseTheLayoutAndTheOthersStay) {
    struct Case {
        uint8_t extended;
        uint8_t eightLevel;
        uint32_t modes;
        size_t lossOffset;  // of mode 1, point 2, from the record's start
    };
    // Layouts from byte 2: 3 modes at 2, 4 modes at 170, 8 modes at 384; losses after the
    // 15 maxima.
    for (const Case c : {Case{0, 0, 3, 2 + 30 + 2 * 17}, Case{1, 0, 4, 170 + 30 + 2 * 17},
                         Case{1, 1, 4, 170 + 30 + 2 * 17}, Case{0, 1, 8, 384 + 30 + 2 * 17}}) {
        SCOPED_TRACE(c.modes);
        TdscdmaPathLossRecord record;
        record.extended = c.extended;
        record.eightLevel = c.eightLevel;
        EXPECT_EQ(record.ModeCount(), c.modes);
        record.SetSubbandMax(0, 10070);
        record.SetPathLoss(1, 2, -77);
        record.SetTemperatureLoss(1, 7, -4);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        int16_t stored = 0;
        std::memcpy(&stored, bytes + c.lossOffset, sizeof stored);
        EXPECT_EQ(stored, -77);
        EXPECT_EQ(record.PathLoss(1, 2), -77);
        EXPECT_EQ(record.TemperatureLoss(1, 7), -4) << "read back signed";
        // Beyond the layout: read as 0, never written.
        record.SetPathLoss(c.modes, 0, 99);
        record.SetPathLoss(0, 15, 99);
        record.SetTemperatureLoss(0, 8, 99);
        EXPECT_EQ(record.PathLoss(c.modes, 0), 0);
        EXPECT_EQ(record.PathLoss(0, 15), 0);
        EXPECT_EQ(record.TemperatureLoss(0, 8), 0);
        size_t nonZero = 0;
        for (size_t i = 2; i < sizeof record; ++i) {
            nonZero += bytes[i] != 0 ? 1 : 0;
        }
        EXPECT_EQ(nonZero, 2u + 2u + 2u) << "the maximum, the loss and the temperature loss";
        record.ClearPathLoss();
        EXPECT_EQ(record.PathLoss(1, 2), 0);
        EXPECT_EQ(record.SubbandMax(0), 10070) << "the sub-bands stay";
        EXPECT_EQ(record.TemperatureLoss(1, 7), -4) << "the temperature losses stay";
    }
}

TEST(TdscdmaPathLossRecordTest, TheWriteRequestCarriesTheFirstModesOfTheLayout) {
    TdscdmaPathLossRecord record;
    record.SetSubbandMax(0, 10100);
    record.SetPathLoss(2, 0, 16);
    const auto four = PathLossWriteRequest<4>(record, 1, 5);
    EXPECT_EQ(four.band, 1);
    EXPECT_EQ(four.nvramVersion, 5);
    EXPECT_EQ(four.subbandMaxUarfcn[0], 10100);
    EXPECT_EQ(four.loss[2][0], 16);
    EXPECT_EQ(four.loss[3][0], 0) << "a mode the 3-mode layout lacks";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
