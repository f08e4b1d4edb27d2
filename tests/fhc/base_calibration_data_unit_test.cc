// What every data unit guarantees: its NVRAM block count, the per-block done flags of a
// write or read, and the frequency key of the calibration-data file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "foundation/ports/captured_log.h"
#include "handle/handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::CodeOf;

// Checks how a data unit turns its frequency count into NVRAM blocks, keeps one done flag per
// block or record, and writes its frequency key. UnitOf builds units with frequencies 1000 apart
// from 1920000, and the tests then drive the flags in their working order:
// ResetReadWriteNvramDoneFlag sizes the list, SetNvramDoneFlag marks entries, and
// IsAllReadWriteNvramDone reads the result. Refusals throw code 3000, leave their detail in the
// unit's own status and log an error line. The last tests cover the frequency key in an ini file
// and the sorting of type numbers into families.
CBaseCalibrationDataUnit UnitOf(uint32_t type, size_t frequencies, bool partial = false,
                                uint16_t fixed = 0) {
    CBaseCalibrationDataUnit unit;
    unit.m_calDataType = type;
    for (size_t f = 0; f < frequencies; ++f) {
        unit.m_freqKhzList.push_back(1920000 + 1000 * static_cast<uint32_t>(f));
    }
    unit.m_isPartial = partial;
    unit.m_fixedBlockCount = fixed;
    return unit;
}

TEST(BaseCalibrationDataUnit, BlocksCarrySixteenFrequenciesAndAPartialUnitFallsBackToItsCount) {
    struct Case {
        size_t frequencies;
        bool partial;
        uint16_t fixed;
        uint32_t blocks;
    };
    // The block count is the frequency count divided by 16, rounded up: 16 gives 1, 17 gives 2, 64
    // gives 4. The fixed count is used only by a partial unit without frequencies; with 17
    // frequencies a partial unit still has 2 blocks, not 5.
    const Case cases[] = {{0, false, 3, 0},  {0, true, 3, 3},  {16, false, 0, 1},
                          {17, false, 0, 2}, {17, true, 5, 2}, {64, false, 0, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(UnitOf(CAL_DATA_TX, c.frequencies, c.partial, c.fixed).GetNvramBlockCount(),
                  c.blocks)
            << c.frequencies << " frequencies, partial " << c.partial;
    }
}

// The kinds written block by block get one flag per block (the route's count when they hold
// no frequency); the kinds that travel as one record get one. A multi-coupler unit, written
// without done flags, and a type of no name have none to reset.
TEST(BaseCalibrationDataUnit, DoneFlagsFollowTheKindOfTheUnit) {
    struct Case {
        uint32_t type;
        size_t frequencies;
        uint16_t fixed;
        size_t flags;
    };
    // 33 frequencies need 16 + 16 + 1, so three flags. The RX_TYPE1 unit gets its two flags from
    // the fixed count though it is not partial. The anchor and LMHB units have 40 frequencies,
    // enough for three blocks, and still get a single flag.
    const Case cases[] = {{CAL_DATA_TX, 33, 0, 3},       {CAL_DATA_RX_TYPE1, 0, 2, 2},
                          {CAL_DATA_RX_TYPE2, 16, 0, 1}, {CAL_DATA_RX_TYPE1_ANCHOR, 40, 0, 1},
                          {CAL_DATA_RX_LMHB, 40, 0, 1},  {CAL_DATA_RX_CB, 3, 0, 1},
                          {CAL_DATA_TAS_TX, 20, 0, 1},   {CAL_DATA_TAS_RX, 20, 0, 1}};
    for (const Case& c : cases) {
        CBaseCalibrationDataUnit unit = UnitOf(c.type, c.frequencies, false, c.fixed);
        unit.ResetReadWriteNvramDoneFlag(true);
        // Comparing whole vectors checks the number of flags and their starting value at once.
        EXPECT_EQ(unit.isWriteNvramDoneFlagByIdx, std::vector<bool>(c.flags, true))
            << CalDataTypeName(c.type);
    }
    // The braces around each value give both elements the same type, which a braced list in a
    // range-for needs. Type 10 is one past the last named type.
    for (const uint32_t type : {uint32_t{CAL_DATA_TX_MULTI_COUPLER}, uint32_t{10}}) {
        CBaseCalibrationDataUnit unknown = UnitOf(type, 4);
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unknown.ResetReadWriteNvramDoneFlag(false); }), 3000);
        EXPECT_STREQ(unknown.m_status.GetDetail(),
                     "QUORCalibrationLibrary::CBaseCalibrationDataUnit::"
                     "ResetReadWriteNvramDoneFlag");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            "QUORCalibrationLibrary::CBaseCalibrationDataUnit::"
                            "ResetReadWriteNvramDoneFlag() m_calDataType = " +
                                std::to_string(type) + ", unexpected condition"),
                  1u)
            << type;
        // The refusal must leave no flags behind.
        EXPECT_TRUE(unknown.isWriteNvramDoneFlagByIdx.empty());
    }
}

TEST(BaseCalibrationDataUnit, AUnitIsCompleteOnceEveryBlockIsMarkedAndIndexesAreChecked) {
    // 40 frequencies make three blocks, so valid indexes are 0 to 2.
    CBaseCalibrationDataUnit unit = UnitOf(CAL_DATA_TX, 40);
    unit.ResetReadWriteNvramDoneFlag(false);
    unit.SetNvramDoneFlag(0);
    // Blocks may be marked in any order; the gap at index 1 keeps the unit incomplete.
    unit.SetNvramDoneFlag(2);
    EXPECT_FALSE(unit.IsAllReadWriteNvramDone());
    EXPECT_FALSE(unit.IsNvramDoneFlagSet(1));
    unit.SetNvramDoneFlag(1);
    EXPECT_TRUE(unit.IsAllReadWriteNvramDone());
    // Index 3 equals the number of flags and is the first one refused.
    EXPECT_EQ(CodeOf([&] { unit.SetNvramDoneFlag(3); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "Index out of range:blkIdx");

    // One record per LMHB unit: its only flag completes it, a second block does not exist.
    CBaseCalibrationDataUnit lmhb = UnitOf(CAL_DATA_RX_LMHB, 3);
    lmhb.ResetReadWriteNvramDoneFlag(false);
    lmhb.SetNvramDoneFlag(0);
    EXPECT_TRUE(lmhb.IsAllReadWriteNvramDone());
    // Reading a flag checks the index just as setting one does.
    EXPECT_EQ(CodeOf([&] { lmhb.IsNvramDoneFlagSet(1); }), 3000);

    // No flag at all: nothing to do for a partial unit, a broken flow for any other.
    CBaseCalibrationDataUnit empty = UnitOf(CAL_DATA_TX, 0);
    // With no frequency and a fixed count of 0 the reset succeeds and leaves an empty list. The
    // refusal comes later, when completeness is asked for.
    empty.ResetReadWriteNvramDoneFlag(false);
    EXPECT_EQ(CodeOf([&] { empty.IsAllReadWriteNvramDone(); }), 3000);
    // The partial mark is looked at when completeness is asked for, so the same empty list now
    // counts as complete without another reset.
    empty.m_isPartial = true;
    EXPECT_TRUE(empty.IsAllReadWriteNvramDone());
}

// Each refusal names itself in the error log, with the values that made it refuse.
TEST(BaseCalibrationDataUnit, EachRefusalLogsItsOwnLine) {
    const std::string prefix = "QUORCalibrationLibrary::CBaseCalibrationDataUnit::";
    // One capture spans the whole test, so each count of 1 also shows that no other step logs the
    // same line.
    testing_support::CapturedLog log;

    CBaseCalibrationDataUnit unknown = UnitOf(10, 4);
    EXPECT_EQ(CodeOf([&] { unknown.ResetReadWriteNvramDoneFlag(false); }), 3000);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, prefix + "ResetReadWriteNvramDoneFlag() m_calDataType "
                                                  "= 10, unexpected condition"),
              1u);

    CBaseCalibrationDataUnit cb = UnitOf(CAL_DATA_RX_CB, 3);
    cb.ResetReadWriteNvramDoneFlag(true);
    // Three frequencies of an RX_CB unit share one flag, so block 1 is already out of range. That
    // the flag is set beforehand makes no difference.
    EXPECT_EQ(CodeOf([&] { cb.SetNvramDoneFlag(1); }), 3000);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        prefix + "CheckNvramDoneFlagBlkIdx() blkIdx = 1 >= "
                                 "isWriteNvramDoneFlagByIdx.size() = 1, unexpected situation, "
                                 "need to check flow"),
              1u);
    EXPECT_STREQ(cb.m_status.GetDetail(), "Index out of range:blkIdx");

    CBaseCalibrationDataUnit empty = UnitOf(CAL_DATA_RX_TYPE2, 0);
    empty.ResetReadWriteNvramDoneFlag(false);
    EXPECT_EQ(CodeOf([&] { empty.IsAllReadWriteNvramDone(); }), 3000);
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, prefix + "IsAllReadWriteNvramDone() "
                                                  "isWriteNvramDoneFlagByIdx is empty, "
                                                  "unexpected situation, need to check flow."),
              1u);
    // The status keeps just the qualified method name; the explanation stands in the log line.
    EXPECT_STREQ(empty.m_status.GetDetail(), (prefix + "IsAllReadWriteNvramDone").c_str());
    empty.m_isPartial = true;
    EXPECT_TRUE(empty.IsAllReadWriteNvramDone());
    // Skipping a partial unit is no error. The line may come at plain or info level, but just once
    // over the two.
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, prefix + "IsAllReadWriteNvramDone() "
                                                  "isWriteNvramDoneFlagByIdx is empty, skip due "
                                                  "to ZERO blkCount.") +
                  log.Count(LOG_LEVEL_INFO, prefix + "IsAllReadWriteNvramDone() "
                                                     "isWriteNvramDoneFlagByIdx is empty, skip "
                                                     "due to ZERO blkCount."),
              1u);
}

TEST(BaseCalibrationDataUnit, TheFrequencyKeyHoldsExactlyTheSlotCount) {
    testing_support::TemporaryFolder folder;
    const std::string path = folder.File("caldata.ini");
    TIniFile ini(path.c_str());
    CBaseCalibrationDataUnit rx = UnitOf(CAL_DATA_RX_TYPE1, 3);
    {
        // The scope ends the capture after this one write, before the TAS unit is written.
        testing_support::CapturedLog log;
        rx.WriteFrequencyToFile(&ini, "RX", "Frequency");
        EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                            "QUORCalibrationLibrary::CBaseCalibrationDataUnit::"
                            "WriteFrequencyToFile() [RX] Frequency"),
                  1u);
    }
    CBaseCalibrationDataUnit tas = UnitOf(CAL_DATA_TAS_RX, 20);
    // Twenty frequencies against 16 slots: the key is cut after the sixteenth.
    tas.m_freqSlotCount = 16;
    tas.WriteFrequencyToFile(&ini, "TAS", "Frequency");
    std::string expected = "1920000,1921000,1922000";
    // Three frequencies and 61 zeros make the 64 entries of a unit whose slot count is left as it
    // is.
    for (int i = 0; i < 61; ++i) {
        expected += ",0";
    }
    EXPECT_EQ(ini.ReadString("RX", "Frequency", ""), expected);
    const std::string tasText = ini.ReadString("TAS", "Frequency", "");
    // Room for 32 values is more than the 16 expected, so a key that was written too long would
    // show in the returned count.
    uint32_t values[32] = {};
    EXPECT_EQ(ini.StringToUIntArray(tasText.c_str(), values, 32), 16);
    // The last value kept is 1920000 + 15 x 1000.
    EXPECT_EQ(values[15], 1935000u);
}

TEST(BaseCalibrationDataUnit, TypeNamesAndFamilies) {
    EXPECT_STREQ(CBaseCalibrationDataUnit::GetCalDataTypeName(0), "TX");
    EXPECT_STREQ(CBaseCalibrationDataUnit::GetCalDataTypeName(5), "TX_MultiCoupler");
    EXPECT_STREQ(CBaseCalibrationDataUnit::GetCalDataTypeName(9), "TAS_RX");
    // An unknown type gives an empty string and not a null pointer, which this comparison would
    // reject.
    EXPECT_STREQ(CBaseCalibrationDataUnit::GetCalDataTypeName(10), "");
    // The three tables are indexed by type number. No type is in two of Tx and Rx offset or Tx and
    // shared, but 6 and 7 are both Rx offset and shared, and type 2 is in none.
    const bool tx[] = {true, false, false, false, false, true, false, false, true, false};
    const bool offset[] = {false, false, false, true, true, false, true, true, false, false};
    const bool shared[] = {false, true, false, false, false, false, true, true, false, true};
    for (uint32_t type = 0; type < 10; ++type) {
        const CBaseCalibrationDataUnit unit = UnitOf(type, 1);
        EXPECT_EQ(unit.IsTxCalData(), tx[type]) << type;
        EXPECT_EQ(unit.IsRxOffsetCalData(), offset[type]) << type;
        EXPECT_EQ(unit.IsCrossRatShareCalData(), shared[type]) << type;
        // The Sx offset types are a subset of the Rx offset types: 6 and 7, but not 3 and 4.
        EXPECT_EQ(unit.IsRxSxOffsetCalData(), type == 6 || type == 7) << type;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
