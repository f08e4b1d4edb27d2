// The ninth-generation DPD rules without the phone: the ElvaR bitmap checks, the table entries
// of the operator's transfers, the start option word and the section names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "items/mmrf/mmrf_dpd_v9_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfDpdV9Rules, ElvaRPhonesMustAnnounceTheirAllowedBitmaps) {
    // A table every ElvaR check accepts: 0xA1, 0x141, 0x1E1 twice, two unused, 0xA1 twice,
    // 0x141 twice.
    const uint32_t good[10] = {0xA1, 0x141, 0x1E1, 0x1E1, 0x7, 0x7, 0xA1, 0xA1, 0x141, 0x141};
    EXPECT_EQ(DpdV9ElvaRBitmapFault(7, good), "");
    EXPECT_EQ(DpdV9ElvaRBitmapFault(0x10004, good), "");  // only the low 16 bits name the phone
    const uint32_t other[10] = {0x01, 0x1E1, 0x3E1, 0x3E1, 0, 0, 0x2A1, 0x2A1, 0x141, 0x141};
    EXPECT_EQ(DpdV9ElvaRBitmapFault(4, other), "");

    struct Case {
        uint32_t entry;
        uint32_t bitmap;
        const char* text;
    };
    const Case cases[] = {
        {8, 0x1E1,
         "DPD ElvaR MMDPD_UPDATE_CAL_DATA_SET bitmap need equal to {0x141}. Current value: 481"},
        {0, 0x21,
         "DPD ElvaR MMDPD_FACTORY_K_SET bitmap need equal to {0xA1, 0x01}. Current value: 33"},
        {3, 0x141,
         "DPD ElvaR MMDPD_UPDATE_PARAMETER_GET bitmap need equal to {0x1E1, 0x3E1}. Current value: "
         "321"},
        {7, 0x1E1,
         "DPD ElvaR MMDPD_UPDATE_TUNING_DATA_GET bitmap need equal to {0xA1, 0x2A1}. Current "
         "value: 481"},
        {9, 0,
         "DPD ElvaR MMDPD_UPDATE_CAL_DATA_GET bitmap need equal to {0x141}. Current value: 0"},
        {8, 0,
         "DPD ElvaR MMDPD_UPDATE_CAL_DATA_SET bitmap need equal to {0x141}. Current value: 0"},
        {6, 7,
         "DPD ElvaR MMDPD_UPDATE_TUNING_DATA_SET bitmap need equal to {0xA1, 0x2A1}. Current "
         "value: 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        uint32_t table[10];
        std::copy(std::begin(good), std::end(good), table);
        table[c.entry] = c.bitmap;
        EXPECT_EQ(DpdV9ElvaRBitmapFault(7, table), c.text);
        // Other phones are not held to the ElvaR bitmaps.
        EXPECT_EQ(DpdV9ElvaRBitmapFault(5, table), "");
    }
    // The first entry in check order is named: entry 1 before entry 8.
    uint32_t two[10];
    std::copy(std::begin(good), std::end(good), two);
    two[8] = 0x1E1;
    two[1] = 0xA1;
    EXPECT_EQ(DpdV9ElvaRBitmapFault(4, two).rfind("DPD ElvaR MMDPD_FACTORY_K_GET", 0), 0u);
}

TEST(MmrfDpdV9Rules, OperatorMasksChooseTheirEntries) {
    EXPECT_EQ(DpdV9OperatorEntry(0x800, true), 8u);
    EXPECT_EQ(DpdV9OperatorEntry(0x800, false), 9u);
    EXPECT_EQ(DpdV9OperatorEntry(0x400, true), 6u);
    EXPECT_EQ(DpdV9OperatorEntry(0x400, false), 7u);
    EXPECT_EQ(DpdV9OperatorEntry(0xC00, true), 2u);  // neither mask alone: the parameter data
    EXPECT_EQ(DpdV9OperatorEntry(0, false), 3u);
}

TEST(MmrfDpdV9Rules, StartOptionWord) {
    // The CFG word keeps its other bits; bit 1 follows the share key only under the init mode.
    EXPECT_EQ(DpdV9StartOptions(0x0001, true, true, true, true),
              0x0001 | 0x2 | 0x8 | 0x200 | 0x400);
    EXPECT_EQ(DpdV9StartOptions(0x0001, false, true, false, false), 0x0001);
    // Bits the CFG set are cleared when their switch is off.
    EXPECT_EQ(DpdV9StartOptions(0xFFFF, false, false, false, false), 0xFFFF & ~0x60A);
    EXPECT_EQ(DpdV9StartOptions(0x0000, true, false, false, true), 0x8 | 0x400);
}

TEST(MmrfDpdV9Rules, SectionNames) {
    EXPECT_EQ(DpdV9SectionName(true, 1, 3, 20000, false), "LTE BAND1 CID3 BW20000 DPD");
    EXPECT_EQ(DpdV9SectionName(false, 78, 2, 100000, true), "NR n78 CID2 BW100000 DPD Tuning Data");
    // The tuning-data sections: in a tuning transfer always; while populating outside any
    // transfer only with capability bit 0 of byte 408; never in a calibration-data transfer.
    EXPECT_TRUE(DpdV9UsesTuningSection(true, false, false, 0));
    EXPECT_TRUE(DpdV9UsesTuningSection(false, false, true, 0x01));
    EXPECT_FALSE(DpdV9UsesTuningSection(false, false, true, 0xFE));
    EXPECT_FALSE(DpdV9UsesTuningSection(false, true, true, 0x01));
    EXPECT_FALSE(DpdV9UsesTuningSection(false, false, false, 0x01));
    // "Calibration Idx" goes into tuning-data sections, and into every section of a phone
    // whose byte 408 bit 0 is clear.
    EXPECT_TRUE(DpdV9WritesCalibrationIdx(true, 0x01));
    EXPECT_TRUE(DpdV9WritesCalibrationIdx(false, 0x02));
    EXPECT_FALSE(DpdV9WritesCalibrationIdx(false, 0x03));
}

TEST(MmrfDpdV9Rules, PatternVersionIsBitsTwoToSixteenOfTheCapabilityWord) {
    EXPECT_EQ(DpdV9PatternVersion(3u << 2), 3);
    EXPECT_EQ(DpdV9PatternVersion((3u << 2) | 0x3u | (1u << 17) | 0xFFFC0000u), 3);
    EXPECT_EQ(DpdV9PatternVersion(0x1FFFCu), 0x7FFF);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
