// The WCDMA DPD items (V2, V3, V5) on the simulated phone: the PA control tables the phone
// takes from the INI file, the phone's own calibration of the configured bands, the
// calibrated tables and DPD tables written into the calibration-data file (compared with the
// phone's PA truth), the band selection, and the failures of the configuration, of every
// confirm and of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/wcdma/wcdma_dpd_v3_class.h"
#include "items/wcdma/wcdma_rx_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/wcdma_dpd.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;

enum class Generation { kV2, kV3, kV5 };

std::unique_ptr<CWcdmaDpdV2Class> Build(Generation generation, IItemHandle* handle, uint32_t id) {
    switch (generation) {
        case Generation::kV2:
            return std::make_unique<CWcdmaDpdV2Class>(handle, id, true);
        case Generation::kV3:
            return std::make_unique<CWcdmaDpdV3Class>(handle, id, true);
        case Generation::kV5:
            return std::make_unique<CWcdmaDpdV5Class>(handle, id, true);
    }
    return nullptr;
}

const char* NameOf(Generation generation) {
    return generation == Generation::kV2 ? "V2" : generation == Generation::kV3 ? "V3" : "V5";
}

// The initial PA control table of a band as the INI file gives it.
std::string DpdSection(int band) {
    return "[WCDMA BAND" + std::to_string(band) +
           " DPD]\r\n"
           "Cal done = 0\r\n"
           "Tr Val = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n"
           "Subband power offset dB, PA high mode = -0.04,0.04,0.5\r\n"
           "Temperature compensation offset dB, PA low mode = 1.25,-2\r\n"
           "Start1 = 3\r\nEnd1 = 9\r\nStart2 = 12\r\nEnd2 = 20\r\n"
           "PA OCTLEVEL Sections = 8\r\n"
           "PA OCTLEVEL PA Phase Compensation = 90,-45,0\r\n"
           "PA OCTLEVEL PMU Level PA Mode = H,H,H,H,M,M,L,L\r\n"
           "PA OCTLEVEL PMU Level Prf = 24,22,20,18,12,8,2,-4\r\n"
           "PA OCTLEVEL PMU Level Dc2Dc = 3.4V,3.2V,3.0V,2.8V,1.6V,1.2V,1.2V,9.9V\r\n"
           "PA OCTLEVEL PMU Level Vm1 = 1,2,3,4,5,6,7,8\r\n"
           "PA OCTLEVEL PMU Level Vm2 = 8,7,6,5,4,3,2,1\r\n"
           "PA OCTLEVEL PMU Level VBias = 100,200,300,400,500,600,700,800\r\n"
           "PA OCTLEVEL PMU Level PA Gain = 10,9.5,9,8.5,8,7.5,7,6.5\r\n";
}

// The sub-band UARFCNs of a band's TPC section, its TPC channel among them.
std::string TpcSection(int band, const char* uarfcns) {
    return "[WCDMA BAND" + std::to_string(band) +
           " TPC]\r\nSubband max uarfcn, PA high mode = " + uarfcns + "\r\n";
}

class WcdmaDpdClassTest : public wcdma_rx_testing::WcdmaRxItemTest {
  protected:
    void SetUp() override {
        WcdmaRxItemTest::SetUp();
        // Bands 1, 2 and 8; DPD on 1 and 8.
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.bandSupport = 0x1 | 0x2 | 1u << 7;
        phone.dpdBandSupport = 0x1 | 1u << 7;
        UsePhone(phone);
        UseDpdCfg("1,8,0,0,0");
        UseIni(DpdSection(1) + DpdSection(8) + TpcSection(1, "9612,9700,9750,9800,9888") +
               TpcSection(8, "2712,2785,2863"));
    }
    void UseDpdCfg(const std::string& bands, const std::string& more = "") {
        UseCfg("[WCDMA Common]\r\nWCDMA_BAND = 0x83\r\n[WCDMA DPD Common]\r\nWCDMA_DPD_BAND = " +
               bands +
               "\r\n[WCDMA TPC table]\r\nBAND1_TPC_WANTED_P_OFFSET = -1.5\r\n"
               "BAND8_TPC_WANTED_P_OFFSET = 0.02\r\n" +
               more);
    }
    uint32_t Run(Generation generation) {
        g_statuses.clear();
        try {
            return Build(generation, handle_, id_)->RunCalibration();
        } catch (const CQuorErrorStatus& status) {
            // The VPA list is asked for when the item is built.
            g_statuses.push_back({static_cast<uint32_t>(status.GetCode()), 0, status.GetItemText(),
                                  status.GetDetail()});
            return 1;
        }
    }
    // The register the phone offers for a voltage text, from its own list.
    uint8_t Register(const std::string& text) {
        VpaVoltageListRecord record{};
        EXPECT_EQ(platform::QUOR_Util_QueryVpaVoltageList_r(Id(), 2000, &record), 0);
        for (uint32_t i = 0; i < record.count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%.1fV", record.microvolts[i] / 1e6);
            if (text == name) {
                return static_cast<uint8_t>(record.registers[i]);
            }
        }
        return static_cast<uint8_t>(record.registers[0]);
    }
    std::string Key(int band, const std::string& key) {
        return handle_->GetCalibrationResult()->ReadString(
            ("WCDMA BAND" + std::to_string(band) + " DPD").c_str(), key.c_str(), "");
    }
    uint32_t LastCode() const { return g_statuses.empty() ? 0 : g_statuses.back().code; }
    std::string LastDetail() const { return g_statuses.empty() ? "" : g_statuses.back().detail; }
    double Saturation(int band) {
        return quorsim::truth::Of(Id()).tx.at({quorsim::SimRat::kWcdma, band}).saturationDbm;
    }
    double AmPm(int band) { return quorsim::truth::Of(Id()).wcdma.bands[band].amPmDegPerDb; }
    std::vector<std::string> Values(const std::string& text) {
        return wcdma_rx_testing::Split(text);
    }
};

TEST_F(WcdmaDpdClassTest, ThePhonesTablesAreTheIniFilesAndItsResultsGoToTheFile) {
    struct Case {
        Generation generation;
        const char* bench;
        wcdma_rx_testing::Link link;
        double noiseHz;
    };
    const Case cases[] = {
        {Generation::kV2, "short cable", {2.0, 2.0}, 0.0},
        {Generation::kV3, "lossy compensated cable", {12.0, 12.0}, 0.0},
        {Generation::kV5, "noise on", {2.0, 2.0}, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.generation)) + ", " + c.bench);
        UseLink(c.link);
        quorsim::NoiseSigma sigma;
        sigma.frequencyHz = c.noiseHz;
        sigma.powerDb = c.noiseHz / 10.0;
        quorsim::rf::SetNoise(sigma);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(c.generation), 0u) << LastDetail();
        // What the phone holds: the INI file's table, in the table's units.
        const auto held = quorsim::wcdma_dpd::HeldTable(Id(), 1);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->trVal[14], 15);
        EXPECT_EQ(held->subbandPowerOffset[0][0], -1) << "-0.04 dB toward zero";
        EXPECT_EQ(held->subbandPowerOffset[0][1], 1);
        EXPECT_EQ(held->subbandPowerOffset[0][2], 16);
        EXPECT_EQ(held->temperatureOffset[2][1], -64);
        EXPECT_EQ(held->range[1][1], 20);
        EXPECT_EQ(held->phaseCompensation[0], 128u) << "90 degrees in mode 0";
        EXPECT_EQ(static_cast<int32_t>(held->phaseCompensation[1]), -64);
        // The lists fill the levels from the last: the first value is level 7.
        EXPECT_EQ(held->levels[7].paMode, 0);
        EXPECT_EQ(held->levels[0].paMode, 2);
        EXPECT_EQ(held->levels[7].prf, 24);
        EXPECT_EQ(held->levels[0].prf, -4);
        EXPECT_EQ(held->levels[7].dc2dc, Register("3.4V"));
        EXPECT_EQ(held->levels[3].dc2dc, Register("1.6V"));
        EXPECT_EQ(held->levels[0].dc2dc, Register("")) << "a supply the phone lacks: the first";
        EXPECT_EQ(held->levels[7].paGain, 320);
        // The start request carries each band's TPC channel and wanted power offset.
        const std::string start =
            FieldsOf(c.generation == Generation::kV2   ? "QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r"
                     : c.generation == Generation::kV3 ? "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r"
                                                       : "QUOR_MMRf_StartDpdPaAndDpdFacCal_V5_r")
                .at(0);
        EXPECT_NE(start.find("bands=2 (1,9750,-48) (8,2785,1)"), std::string::npos) << start;
        // The file holds the phone's calibrated tables: Cal done 1, the PA gains less the
        // compression of each level's drive, and the DPD tables of its PA.
        for (int band : {1, 8}) {
            SCOPED_TRACE(band);
            EXPECT_EQ(Key(band, "Cal done"), "1");
            EXPECT_EQ(Key(band, "Tr Val"), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
            EXPECT_EQ(Key(band, "PA OCTLEVEL PA Phase Compensation"), "90,-45,0");
            EXPECT_EQ(Key(band, "PA OCTLEVEL PMU Level PA Mode"), "H,H,H,H,M,M,L,L");
            EXPECT_EQ(Key(band, "PA OCTLEVEL PMU Level Dc2Dc"),
                      "3.4V,3.2V,3.0V,2.8V,1.6V,1.2V,1.2V,0.9V,");
            EXPECT_EQ(Key(band, "Subband power offset dB, PA high mode").substr(0, 26),
                      "-0.03125,0.03125,0.50000,0");
            const double prf[8] = {24, 22, 20, 18, 12, 8, 2, -4};
            const double gain[8] = {10, 9.5, 9, 8.5, 8, 7.5, 7, 6.5};
            const std::vector<std::string> gains =
                Values(Key(band, "PA OCTLEVEL PMU Level PA Gain"));
            ASSERT_EQ(gains.size(), 8u);
            for (int j = 0; j < 8; ++j) {
                const double c32 =
                    std::lround(32.0 * quorsim::wcdma_dpd::CompressionDb(Id(), band, prf[j]));
                EXPECT_NEAR(std::stod(gains[j]), (std::trunc(gain[j] * 32) - c32) / 32.0, 1e-9)
                    << j;
            }
            const std::vector<std::string> tx = Values(Key(band, "Tx path compensation"));
            ASSERT_EQ(tx.size(), c.generation == Generation::kV2 ? 256u : 240u);
            for (int i : {0, 100, 239}) {
                EXPECT_EQ(std::stol(tx[i]),
                          std::lround(32.0 * quorsim::wcdma_dpd::CompressionDb(
                                                 Id(), band, Saturation(band) - 16 + i / 16.0)))
                    << i;
            }
            const std::vector<std::string> am = Values(Key(band, "Subband14 AM Gain Num7"));
            const std::vector<std::string> pm = Values(Key(band, "Subband3 PM Gain Num2"));
            ASSERT_EQ(am.size(), 16u);
            ASSERT_EQ(pm.size(), 16u);
            const double drive = Saturation(band) - 12 + 15 + 0.5 * 7 + 0.1 * 14;
            const double cAm = quorsim::wcdma_dpd::CompressionDb(Id(), band, drive);
            const double cPm = quorsim::wcdma_dpd::CompressionDb(
                Id(), band, Saturation(band) - 12 + 15 + 0.5 * 2 + 0.1 * 3);
            const bool wide = c.generation == Generation::kV2;
            EXPECT_EQ(std::stol(am[15]),
                      std::lround((wide ? 1024.0 : 128.0) * std::pow(10.0, -cAm / 20.0)));
            EXPECT_EQ(std::stol(pm[15]), std::lround((wide ? 16.0 : 1.0) * AmPm(band) * cPm));
        }
        EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u) << "no NVRAM record";
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

// The phase words take the I/Q form (512 sin, 512 cos, 11 bits each) when the phone has the
// I/Q phase and its RF chip is not 11; else degrees / 180 x 256. Both read back as degrees.
TEST_F(WcdmaDpdClassTest, ThePhaseWordsTakeTheIqFormExceptOnChipEleven) {
    struct Case {
        uint32_t chip;
        uint32_t words[3];  // 90, -45 and 0 degrees
    };
    // -45 degrees: round(512 sin) = -362 -> 0x696 in 11 bits, round(512 cos) = 362 = 0x16A.
    const Case cases[] = {{5, {0x02000000u, 0x0696016Au, 0x200u}},
                          {11, {128u, static_cast<uint32_t>(-64), 0u}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.bandSupport = 0x1 | 0x2 | 1u << 7;
        phone.dpdBandSupport = 0x1 | 1u << 7;
        phone.capability |= 0x2;
        phone.rfChipId = c.chip;
        UsePhone(phone);
        ASSERT_EQ(Run(Generation::kV2), 0u) << LastDetail();
        const auto held = quorsim::wcdma_dpd::HeldTable(Id(), 1);
        ASSERT_TRUE(held.has_value());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(held->phaseCompensation[i], c.words[i]) << i;
        }
        EXPECT_EQ(Key(1, "PA OCTLEVEL PA Phase Compensation"), "90,-45,0");
    }
}

// A wanted power offset of any size its 16-bit field holds x 32 goes into the start request;
// one past it is refused.
TEST_F(WcdmaDpdClassTest, TheWantedPowerOffsetTakesWhatItsSixteenBitFieldHolds) {
    struct Case {
        const char* offset;
        uint32_t result;
        const char* triple;  // band 1's in the start request, or the refusal's value
    };
    const Case cases[] = {{"40", 0u, "(1,9750,1280)"},
                          {"-1000", 0u, "(1,9750,-32000)"},
                          {"1000.5", 1u, "value:1000.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        quorsim::journal::Clear();
        UseCfg(std::string("[WCDMA Common]\r\nWCDMA_BAND = 0x83\r\n[WCDMA DPD Common]\r\n"
                           "WCDMA_DPD_BAND = 1,8,0,0,0\r\n[WCDMA TPC table]\r\n"
                           "BAND1_TPC_WANTED_P_OFFSET = ") +
               c.offset + "\r\n");
        EXPECT_EQ(Run(Generation::kV2), c.result) << LastDetail();
        if (c.result == 0u) {
            const std::string start = FieldsOf("QUOR_MMRf_StartDpdPaAndDpdFacCal_V2_r").at(0);
            EXPECT_NE(start.find(c.triple), std::string::npos) << start;
        } else {
            EXPECT_EQ(LastCode(), 1002u);
            EXPECT_NE(
                LastDetail().find(std::string("Keyword:BAND1_TPC_WANTED_P_OFFSET, ") + c.triple),
                std::string::npos)
                << LastDetail();
        }
    }
}

TEST_F(WcdmaDpdClassTest, TheBandsAreThoseThePhoneAndTheConfigurationBothHave) {
    struct Case {
        const char* name;
        Generation generation;
        const char* bands;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {"band 2 outside WCDMA_BAND", Generation::kV2, "1,2,0,0,0", {1}},
        {"band 4 the phone lacks", Generation::kV2, "4,8,0,0,0", {8}},
        {"band 2 without DPD: dropped silently", Generation::kV3, "2,1", {1}},
        {"a number of no band", Generation::kV2, "25,1", {1}},
        {"a band listed twice", Generation::kV2, "1,1", {1, 1}},
        {"V3 takes five of eight", Generation::kV3, "8,8,8,8,8,1,1,1", {8, 8, 8, 8, 8}},
        {"V5 takes all eight", Generation::kV5, "8,8,8,8,8,1,1,1", {8, 8, 8, 8, 8, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg(std::string("[WCDMA Common]\r\nWCDMA_BAND = ") +
               (std::string(c.name).find("outside") != std::string::npos ? "0x81" : "0x8B") +
               "\r\n[WCDMA DPD Common]\r\nWCDMA_DPD_BAND = " + c.bands + "\r\n");
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.bandSupport = 0x1 | 0x2 | 1u << 7;
        phone.dpdBandSupport = std::string(c.name).find("without DPD") != std::string::npos
                                   ? (0x1 | 1u << 7)
                                   : (0x1 | 0x2 | 1u << 7);
        UsePhone(phone);
        g_statuses.clear();
        auto item = Build(c.generation, handle_, id_);
        ASSERT_EQ(item->RunCalibration(), 0u) << LastDetail();
        std::vector<int> configured;
        for (uint16_t band : item->DpdBands()) {
            if (band != 0) {
                configured.push_back(band);
            }
        }
        EXPECT_EQ(configured, c.sent);
    }
}

TEST_F(WcdmaDpdClassTest, WithoutABandV2AndV3StillStartAndFetchButV5SendsNothing) {
    UseDpdCfg("0,0,0,0,0");
    for (Generation generation : {Generation::kV2, Generation::kV3, Generation::kV5}) {
        SCOPED_TRACE(NameOf(generation));
        quorsim::journal::Clear();
        ASSERT_EQ(Run(generation), 0u) << LastDetail();
        size_t partial = 0;
        size_t starts = 0;
        size_t fetches = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            partial += entry.function.find("SetDpdPaAndDpdFacCalPartial") != std::string::npos;
            starts += entry.function.find("StartDpdPaAndDpdFacCal") != std::string::npos;
            fetches += entry.function.find("GetDpdPaAndDpdFacCalAll") != std::string::npos;
        }
        EXPECT_EQ(partial, 0u);
        EXPECT_EQ(starts, generation == Generation::kV5 ? 0u : 1u);
        EXPECT_EQ(fetches, generation == Generation::kV5 ? 0u : 1u);
        EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists("WCDMA BAND1 DPD"));
    }
}

TEST_F(WcdmaDpdClassTest, TheConfigurationAndTheConfirmsEndTheItemWithTheirOwnErrors) {
    struct Case {
        const char* name;
        Generation generation;
        quorsim::wcdma_dpd::Faults faults;
        std::string cfg;
        std::string ini;
        uint32_t code;
        std::string detail;
    };
    const std::string tables = DpdSection(1) + DpdSection(8) + TpcSection(8, "2785");
    const std::string both = tables + TpcSection(1, "9750");
    // Band 1's table with one value in place of another.
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string section = DpdSection(1);
        section.replace(section.find(from), from.size(), to);
        return section + DpdSection(8) + TpcSection(8, "2785") + TpcSection(1, "9750");
    };
    const Case cases[] = {
        {"TPC channel not among the sub-bands",
         Generation::kV2,
         {},
         "",
         tables + TpcSection(1, "9612,9700"),
         1002,
         "Section:[WCDMA BAND1 TPC], Keyword:Subband max uarfcn, PA high mode, value:9612,9700"},
        {"no DPD section",
         Generation::kV2,
         {},
         "",
         DpdSection(8) + TpcSection(8, "2785") + TpcSection(1, "9750"),
         2000,
         "Section:[WCDMA BAND1 DPD]"},
        {"a table value the field cannot hold",
         Generation::kV2,
         {},
         "",
         changed("PA Gain = 10,", "PA Gain = 1100,"),
         2002,
         "Section:[WCDMA BAND1 DPD], Keyword:PA OCTLEVEL PMU Level PA Gain, value:1100"},
        {"V3 Cal done beyond a byte",
         Generation::kV3,
         {},
         "",
         changed("Cal done = 0", "Cal done = 256"),
         2002,
         "Section:[WCDMA BAND1 DPD], Keyword:Cal done, value:256"},
        {"V2 set-partial status 0",
         Generation::kV2,
         {0},
         "",
         both,
         4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = MMRF_TEST_SET_WCDMA_DPD_INVALID"},
        {"V3 set-partial status 2",
         Generation::kV3,
         {2},
         "",
         both,
         4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = "
         "MMRF_TEST_SET_WCDMA_DPD_PEER_SIZE_MISMATCH"},
        {"V5 set-partial status 9",
         Generation::kV5,
         {9},
         "",
         both,
         4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.status = 9"},
        {"V2 set-partial count",
         Generation::kV2,
         {-1, -1, -1, 1},
         "",
         both,
         4001,
         "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r() failed with inconsistent number of band"},
        {"V2 start status 3",
         Generation::kV2,
         {-1, 3},
         "",
         both,
         4001,
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_status.wcdma_dpd_status = 3"},
        {"V5 start status 3: the V3 texts",
         Generation::kV5,
         {-1, 3},
         "",
         both,
         4001,
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_status.status = 3"},
        {"a TPC channel outside the band",
         Generation::kV3,
         {},
         "BAND8_TPC_UARFCN_UL = 9750\r\n",
         DpdSection(1) + DpdSection(8) + TpcSection(1, "9750") + TpcSection(8, "9750"),
         4001,
         "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_status.status = 3"},
        {"V2 get-all status 0",
         Generation::kV2,
         {-1, -1, 0},
         "",
         both,
         4001,
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.get_status = MMRF_TEST_GET_WCDMA_DPD_INVALID"},
        {"V3 get-all status 0",
         Generation::kV3,
         {-1, -1, 0},
         "",
         both,
         4001,
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.get_status = URF_TEST_GET_DPD_INVALID"},
        {"V5 get-all status 4",
         Generation::kV5,
         {-1, -1, 4},
         "",
         both,
         4001,
         "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r() failed, "
         "cnf.cnfParam.mm_dpd_cnf.wcdma_dpd_cnf.get_status = 4"},
        {"results of other bands",
         Generation::kV3,
         {-1, -1, -1, 0, true},
         "",
         both,
         4001,
         "inconsistent band"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::wcdma_dpd::SetFaults(Id(), c.faults);
        UseDpdCfg("1,8,0,0,0", c.cfg);
        UseIni(c.ini);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(c.generation), 1u);
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(LastDetail().rfind(c.detail, 0), 0u) << LastDetail();
        if (c.code == 1002) {
            EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r"), 0u);
        }
    }
    quorsim::wcdma_dpd::SetFaults(Id(), {});
}

// What each generation's confirm checks log, in its own wording: the status lines of a
// refused confirm (with the start's position line), the count line, and the OK lines of a run
// that passes (V2 logs only its set-partial one).
TEST_F(WcdmaDpdClassTest, TheConfirmChecksLogInTheGenerationsWording) {
    const std::string ini =
        DpdSection(1) + DpdSection(8) + TpcSection(8, "2785") + TpcSection(1, "9750");
    struct Case {
        const char* name;
        Generation generation;
        quorsim::wcdma_dpd::Faults faults;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"V2 set-partial status 0",
         Generation::kV2,
         {0},
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r with error MMRF_TEST_SET_WCDMA_DPD_INVALID "
          "(0)"}},
        {"V2 set-partial status 2",
         Generation::kV2,
         {2},
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r with error "
          "MMRF_TEST_SET_WCDMA_DPD_PEER_SIZE_MISMATCH (2)"}},
        {"V2 set-partial status 9",
         Generation::kV2,
         {9},
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_r with unknown error (9)"}},
        {"V3 set-partial status 2",
         Generation::kV3,
         {2},
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with "
          "errorMMRF_TEST_SET_WCDMA_DPD_PEER_SIZE_MISMATCH (2)"}},
        {"V5 set-partial status 9",
         Generation::kV5,
         {9},
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r with unknown error (9)"}},
        {"V2 set-partial count",
         Generation::kV2,
         {-1, -1, -1, 1},
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r with inconsistent number of band (target: "
          "3, config: 2)"}},
        {"V3 set-partial count",
         Generation::kV3,
         {-1, -1, -1, 1},
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with inconsistent number of band (confirm: "
          "3, request: 2)"}},
        {"V2 start status 3",
         Generation::kV2,
         {-1, 3},
         {"QUOR_MMRf_StartDpdPaAndDpdFacCal_r with error (3)", "curr_rf_band: "}},
        {"V2 start status 7",
         Generation::kV2,
         {-1, 7},
         {"QUOR_MMRf_StartDpdPaAndDpdFacCal_r with unknown error (7)"}},
        {"V3 start status 6: the last known error",
         Generation::kV3,
         {-1, 6},
         {"QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error (6)"}},
        {"V5 start status 3",
         Generation::kV5,
         {-1, 3},
         {"QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error (3)", "curr_band_num: "}},
        {"V2 get-all status 0",
         Generation::kV2,
         {-1, -1, 0},
         {"QUOR_MMRf_GetDpdPaAndDpdFacCalAll_r with error MMRF_TEST_GET_LTE_DPDPA_DPD_INVALID"}},
        {"V3 get-all status 0",
         Generation::kV3,
         {-1, -1, 0},
         {"QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with error (0)"}},
        {"V5 get-all status 4",
         Generation::kV5,
         {-1, -1, 4},
         {"QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r with unknown error (4)"}},
        {"V3 passes",
         Generation::kV3,
         {},
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r is OK (1)",
          "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r is OK (1)",
          "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r is OK (1)"}},
        {"V2 passes",
         Generation::kV2,
         {},
         {"QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V2_r is OK (1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::wcdma_dpd::SetFaults(Id(), c.faults);
        UseDpdCfg("1,8,0,0,0", "");
        UseIni(ini);
        driver_testing::g_lines.clear();
        Run(c.generation);
        for (const std::string& line : c.lines) {
            EXPECT_EQ(driver_testing::LinesWith(line).size(), 1u) << line;
        }
    }
    quorsim::wcdma_dpd::SetFaults(Id(), {});
    // V2 logs no OK line of its start or get-all.
    UseDpdCfg("1,8,0,0,0", "");
    UseIni(ini);
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(Generation::kV2), 0u) << LastDetail();
    EXPECT_TRUE(driver_testing::LinesWith("StartDpdPaAndDpdFacCal_r is OK").empty());
    EXPECT_TRUE(driver_testing::LinesWith("GetDpdPaAndDpdFacCalAll_r is OK").empty());
}

TEST_F(WcdmaDpdClassTest, AnEmptyVpaListIsRefusedWhenASupplyIsNeeded) {
    quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
    VpaVoltageListRecord empty{};
    capability.records["QUOR_Util_QueryVpaVoltageList_r"] = std::vector<uint8_t>(
        reinterpret_cast<uint8_t*>(&empty), reinterpret_cast<uint8_t*>(&empty) + sizeof empty);
    quorsim::capability::SetProfile(Id(), capability);
    EXPECT_EQ(Run(Generation::kV2), 1u);
    EXPECT_EQ(LastCode(), 4005u);
    EXPECT_EQ(LastDetail(), "VPA voltage list is empty");
}

TEST_F(WcdmaDpdClassTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    for (Generation generation : {Generation::kV2, Generation::kV3, Generation::kV5}) {
        SCOPED_TRACE(NameOf(generation));
        ExpectEveryCallFailing([this, generation] { return Run(generation); });
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
