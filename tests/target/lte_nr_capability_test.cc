#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "quorsim/capability_records.h"
#include "target/lte_nr_capability_agents.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::capability::Capable;
using target_testing::LinesWith;
using target_testing::TargetLayerTest;

constexpr size_t kMmrfTstDutRouteSizeVersion = 50;
constexpr size_t kMmrfDynamicQuery = 52;

class LteNrCapability : public TargetLayerTest {
  protected:
    const S_LTE_UE_CAPABILITY_RECORD& Lte() { return *handle_->GetLteUeCapability(); }
    S_NR_UE_CAPABILITY_RECORD Nr() {
        S_NR_UE_CAPABILITY_RECORD record;
        return *handle_->GetNrUeCapability(&record);
    }
    // A generation-3 phone with the extended route table, its CA area all zeros.
    static quorsim::capability::LtePhone ExtendedAreaPhone() {
        quorsim::capability::LtePhone phone;
        phone.generation = 3;
        phone.extendedRouteTable = true;
        phone.caArea.assign(60984, 0);
        return phone;
    }
};

TEST_F(LteNrCapability, OlderGenerationThreeLayoutIsConvertedIntoTheArea) {
    quorsim::capability::LtePhone phone;
    phone.generation = 3;
    phone.olderCaArea.assign(13312, 0);
    phone.olderCaArea[0] = 0x11;             // header
    phone.olderCaArea[128 + 4] = 0x22;       // first group A, byte 4
    phone.olderCaArea[128 + 68 + 8] = 0x33;  // second group A, byte 8 -> 36
    phone.olderCaArea[5828] = 0x44;          // count D
    phone.olderCaArea[6252] = 0x55;          // tail
    phone.olderCaArea[13311] = 0x66;
    quorsim::capability::Describe(Id(), phone);

    const uint8_t* area = Lte().caArea->data();
    EXPECT_EQ(area[0], 0x11);
    EXPECT_EQ(area[132], 0x22);
    EXPECT_EQ(area[128 + 516 + 36], 0x33);
    EXPECT_EQ(area[38428], 0x44);
    EXPECT_EQ(area[40532], 0x55);
    EXPECT_EQ(area[40532 + 7059], 0x66);
    EXPECT_EQ(area[6252], 0) << "the older offset itself stays empty";
    EXPECT_EQ(Sent("QUOR_ERf_GetCaConfigTableV3_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_GetCaConfigTableV3Ex_r"), 0u);
}

TEST_F(LteNrCapability, GenerationThreeWithExtendedRoutesTakesTheAnswerAsItIs) {
    quorsim::capability::LtePhone phone = ExtendedAreaPhone();
    phone.caArea[6252] = 0x77;
    quorsim::capability::Describe(Id(), phone);
    EXPECT_EQ((*Lte().caArea)[6252], 0x77);
    EXPECT_EQ(Sent("QUOR_ERf_GetCaConfigTableV3_r"), 0u);
}

// A query gives the record a new area: an area taken of an earlier query keeps the bytes the
// phone answered then, and records of the same bytes hold one copy between them (as do the
// items that take the area: they share it, they do not copy it).
TEST_F(LteNrCapability, AnAreaTakenOfAQueryKeepsItsBytesAndEqualAreasAreHeldOnce) {
    quorsim::capability::LtePhone phone = ExtendedAreaPhone();
    phone.caArea[100] = 0x12;
    phone.caArea[60983] = 0x34;
    quorsim::capability::Describe(Id(), phone);
    CQuorCalLibLteCapabilityAgent first(id_, *handle_);
    const std::shared_ptr<const LteCaArea> taken = first.GetLteUeCapability().caArea;
    EXPECT_EQ((*taken)[100], 0x12);
    EXPECT_EQ((*taken)[60983], 0x34);
    EXPECT_EQ(ShareLteCaArea(*taken), taken) << "a holder of the same bytes shares the copy";

    // The phone now answers another last byte: a new query gives a new area.
    phone.caArea[60983] = 0x56;
    quorsim::capability::Describe(Id(), phone);
    CQuorCalLibLteCapabilityAgent second(id_, *handle_);
    const std::shared_ptr<const LteCaArea> later = second.GetLteUeCapability().caArea;
    EXPECT_NE(later, taken);
    EXPECT_EQ((*later)[60983], 0x56);
    EXPECT_EQ((*taken)[60983], 0x34) << "the earlier area is as it was answered";

    // Back to the first bytes: the area held for them serves again.
    phone.caArea[60983] = 0x34;
    quorsim::capability::Describe(Id(), phone);
    CQuorCalLibLteCapabilityAgent third(id_, *handle_);
    EXPECT_EQ(third.GetLteUeCapability().caArea, taken);
}

TEST_F(LteNrCapability, UnsupportedGenerationThrowsOnceThenAnswersZero) {
    quorsim::capability::SetLteCalibrationItem(Id(), kLteItemGenerationVersion, 8);
    try {
        handle_->GetLteUeCapability();
        ADD_FAILURE() << "expected 4001";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
    }
    EXPECT_EQ(LinesWith("LTE modem generation:2 not supported!"), 1u);
    EXPECT_EQ(Lte().capability.calibrationItems[kLteItemGenerationVersion], 0u);
    EXPECT_EQ(Sent("QUOR_ERf_GetRfCapability_r"), 1u);
}

TEST_F(LteNrCapability, MissingBandMapsReadAsEveryBand) {
    quorsim::capability::LtePhone phone;
    phone.generation = 6;
    phone.bandMaps = false;
    quorsim::capability::Describe(Id(), phone);
    EXPECT_EQ(Lte().capability.bandMapFlag, 1u);
    EXPECT_EQ(Lte().capability.capabilityItems[0], 0xFFFFFFFFu);
    EXPECT_EQ(Lte().capability.capabilityItems[1], 0xFFFFFFFFu);
    EXPECT_EQ(LinesWith("LTE_RF_BAND_MAP_HARD_CODED defined!"), 1u);
    EXPECT_TRUE(Lte().tables->txRoutes.empty()) << "generation 6 loads no CA configuration";
}

// Counts above the fixed records' room are clamped, in the normal and the extended record.
TEST_F(LteNrCapability, FixedV7CountsAreClampedToTheRecordsRoom) {
    struct Case {
        bool extended;
        size_t routes, syncRoutes;
    };
    for (const Case& c : {Case{false, 100, 99}, Case{true, 300, 300}}) {
        SCOPED_TRACE(c.extended ? "extended" : "normal");
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        quorsim::capability::SetMmrfItem(Id(), kMmrfTstDutRouteSizeVersion, c.extended ? 1 : 0);
        quorsim::capability::CaV7Phone ca;
        ca.counts = {30, 20, 3, c.routes + 7, c.routes + 1, 5, 1, 1, c.syncRoutes + 4, 0, 0, 0};
        quorsim::capability::Describe(Id(), 0, ca);
        const MmrfRfCapabilityTables& tables = *Lte().tables;
        EXPECT_EQ(tables.bands.size(), 25u);
        EXPECT_EQ(tables.txRouteFrequencies.size(), 14u);
        EXPECT_EQ(tables.rxRouteFrequencies.size(), 3u);
        EXPECT_EQ(tables.txRoutes.size(), c.routes);
        EXPECT_EQ(tables.rxType1Routes.size(), c.routes);
        EXPECT_EQ(tables.rxType2Routes.size(), 5u);
        EXPECT_EQ(tables.txRxSyncRoutes.size(), c.syncRoutes);
        EXPECT_EQ(tables.blocks.size(), 2u);
        EXPECT_EQ(tables.txRoutes.back().band & 0xFF,
                  quorsim::capability::CaV7EntryByte(3, c.routes - 1, 0));
        EXPECT_EQ(tables.rxRouteFrequencies[2].reserved,
                  quorsim::capability::CaV7EntryByte(2, 2, 0) |
                      (quorsim::capability::CaV7EntryByte(2, 2, 1) << 8));
    }
}

TEST_F(LteNrCapability, DynamicV7TakesTheBlocksOfItsGainModeForm) {
    for (const bool extension : {true, false}) {
        SCOPED_TRACE(extension);
        quorsim::ResetBench();
        handle_->ResetTargetInfo();
        quorsim::capability::SetMmrfItem(Id(), kMmrfDynamicQuery, 1);
        quorsim::capability::SetMmrfItem(Id(), 63, extension ? 1 : 0);
        quorsim::capability::CaV7Phone ca;
        ca.counts = {40, 1, 1, 350, 2, 2, 1, 1, 3, 4, 1, 1};
        quorsim::capability::Describe(Id(), 0, ca);
        const MmrfRfCapabilityTables& tables = *Lte().tables;
        EXPECT_EQ(tables.bands.size(), 40u) << "the dynamic form has no fixed room";
        EXPECT_EQ(tables.txRoutes.size(), 350u);
        EXPECT_EQ(tables.txRoutesExtended.size(), 4u);
        EXPECT_EQ(tables.blocks.size(), extension ? 0u : 2u);
        EXPECT_EQ(tables.extendedBlocks.size(), extension ? 2u : 0u);
        EXPECT_EQ(Sent("QUOR_ERf_GetRfCaConfigV7_r"), 0u);
    }
}

TEST_F(LteNrCapability, NrIsAskedOnlyWithTheWorldModeNrBit) {
    S_NR_UE_CAPABILITY_RECORD record = Nr();
    EXPECT_EQ(record.capability.calibrationItems[0], 0u);
    EXPECT_EQ(Sent("QUOR_NRf_GetRfCapability_r"), 0u);

    handle_->ResetTargetInfo();
    quorsim::capability::NrPhone phone;
    phone.rfChipId = 0x7FFFFFFF;
    quorsim::capability::Describe(Id(), phone);
    quorsim::capability::CaV7Phone ca;
    ca.counts = {2, 0, 0, 3, 0, 0, 1, 1, 0, 0, 0, 0};
    quorsim::capability::Describe(Id(), 1, ca);
    record = Nr();
    EXPECT_EQ(GetNrGeneration(record.capability), 1u);
    EXPECT_EQ(record.tables->txRoutes.size(), 3u) << "NR generation 1 loads its V7 tables";
    EXPECT_EQ(LinesWith("Undefined RF ID!"), 1u);
    EXPECT_EQ(LinesWith("NR->calibrationItems["), 31u);
    Nr();
    EXPECT_EQ(Sent("QUOR_NRf_GetRfCapability_r"), 1u);
}

// Every LTE item is logged under its own name, in its place ("reserved" where the phone
// names none).
TEST_F(LteNrCapability, LteItemLinesNameEveryItemInItsPlace) {
    quorsim::capability::Describe(Id(), ExtendedAreaPhone());
    Lte();
    const char* const capabilityNames[] = {
        "supportBandMap[0]",
        "supportBandMap[1]",
        "supportMipiBandMap[0]",
        "supportMipiBandMap[1]",
        "supportCoexistenceBandMap[0]",
        "supportCoexistenceBandMap[1]",
        "supportDpdBandMap[0]",
        "supportDpdBandMap[1]",
        "supportCim3BandMap[0]",
        "supportCim3BandMap[1]",
        "supportHRMBandMap[0]",
        "supportHRMBandMap[1]",
        "supportNCCAOneElnaBandMap[0]",
        "supportNCCAOneElnaBandMap[1]",
    };
    const char* const calibrationNames[] = {
        "tadc_cal",
        "multi_rat_tadc_bitmap",
        "multi_rat_afc_bitmap",
        "pd_temp_comp",
        "mipi_pa_level_and_cw_num",
        "temperature_info",
        "et_module_support",
        "thermal_sensor_type",
        "tool_usage_setting_support",
        "cap_id_calibration",
        "enable_csr",
        "gps_co_tms_support",
        "lte_ca_support",
        "lte_ca_ena",
        "lte_dpd_support",
        "lte_cim3_support",
        "lte_coexistence_support",
        "lte_hrm_support",
        "fhc_sw_time",
        "nsft_extension",
        "lte_tas_support",
        "fhc_swncca_bypass_check_time",
        "lte_generation_version",
        "lte_rftool_ui_version",
        "additional_palevel_support",
        "lte_elna_support",
        "lte_band2bitmap",
        "lte_ubin_mode_setup",
        "lte_auxadc_read",
        "lte_fhc_rx_measurement_info",
        "lte_fhc_tx_measurement_info",
        "lte_ul256qam_support",
        "lte_max_ulcc_support",
        "lte_force_mode_rxtx_support",
        "report_rx_gain_in_mix_mode",
        "lte_afc_fhc",
        "lte_tx_power_modification",
        "lte_mipi_pa_tuning_support",
        "lte_tx_forward_test",
        "lte_nsft_partial_band_info",
        "lte_tx_config_updt",
        "lte_pa_bias_lab_tunning_support",
        "lte_hpue_route_info",
        "lte_rfde_cal_version",
        "lte_afc_support_v5",
        "lte_rx_config_updt",
        "lte_start_rssi_rx",
        "lte_dpd_performance_check_support",
        "lte_et_special_function_bitmap",
        "lte_dpd_special_function_bitmap",
        "lte_ca_config_table_extend_route",
        "reserved",
        "reserved",
        "lte_low_high_temperature_dc2dc_support",
        "lte_list_mode_cnf_dynamic_support",
        "lte_list_mode_dynamic_route_switch_time_support",
        "reserved",
        "reserved",
        "lte_b30_rx_only_support",
        "lte_tx_sfft_version_info",
        "lte_rx_sfft_version_info",
        "lte_list_mode_default_rx_mask",
        "lte_et_special_function_bitmap_v8",
        "lte_dpd_special_function_bitmap_v8",
        "lte_dpd_otfc_capability",
        "lte_atc_support",
        "lte_cmdline_list_mode_support",
    };
    const auto expectLine = [](const char* format, int index, const char* name) {
        char line[96];
        std::snprintf(line, sizeof line, format, index, name);
        EXPECT_EQ(LinesWith(line), 1u) << line;
    };
    for (int i = 0; i < 14; ++i) {
        expectLine("LTE->capabilityItems[%2d] %-28s = ", i, capabilityNames[i]);
    }
    for (int i = 0; i < 67; ++i) {
        expectLine("LTE->calibrationItems[%2d] %-28s = ", i, calibrationNames[i]);
    }
}

// Every NR item is logged under its own name, in its place.
TEST_F(LteNrCapability, NrItemLinesNameEveryItemInItsPlace) {
    quorsim::capability::Describe(Id(), quorsim::capability::NrPhone{});
    Nr();
    const char* const names[] = {
        "generation_version",
        "fhc_sw_time",
        "fhc_rx_measurement_info",
        "fhc_tx_measurement_info",
        "used_cc_num_info",
        "dpd_support_info",
        "et_support_info",
        "dpd_performance_check_support_info",
        "et_special_function_bitmap",
        "sensitivity_cal_dl_power",
        "nr_sync_free_nsft_info",
        "dpd_special_function_bitmap",
        "rx_ant_mask_updt_info",
        "fr2_rf_self_cal",
        "fr2_support",
        "fr2_dpd_support_info",
        "nr_tx_sfft_version_info",
        "nr_rx_sfft_version_info",
        "nr_fr2_antenna_char_support",
        "nr_multi_cluster_pusch_tx",
        "support_endc_rf_scan_cmd_dyn_struct",
        "fr2_sfft_support",
        "nr_cmdline_list_mode_support",
        "et_special_function_bitmap_v8",
        "dpd_special_function_bitmap_v8",
        "nr_dpd_otfc_capability",
        "fr2_tx_beam_index_conversion_support",
        "nr_atc_support",
        "nr_fr2_bw_scs_special_handle",
        "nr_get_ds_endc_pd_rpt_v8",
        "nr_multicarrier_cmd_support",
    };
    for (int i = 0; i < 31; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "NR->calibrationItems[%2d] %-28s = ", i, names[i]);
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
}

// The NR generation word decides: a valid generation other than 1 loads no CA configuration
// and succeeds; a word without its valid bit, or a failed command, is error 4001 of NR once,
// and the record keeps what the phone sent.
TEST_F(LteNrCapability, NrGenerationWordAndFailedCommand) {
    struct Case {
        const char* name;
        uint32_t word;  // generation_version as the phone sends it
        bool commandFails;
        bool ok;
        const char* fatalLine;  // nullptr: none
    };
    for (const Case& c : {Case{"valid version 2", 0x9, false, true, nullptr},
                          Case{"version 2 without valid bit", 0x8, false, false,
                               "NR modem generation:2 not supported!"},
                          Case{"command fails", 0x5, true, false, nullptr}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::capability::NrPhone phone;
        phone.calibrationItems[0] = c.word;
        quorsim::capability::Describe(Id(), phone);
        quorsim::capability::CaV7Phone ca;
        ca.counts = {2, 0, 0, 3, 0, 0, 1, 1, 0, 0, 0, 0};
        quorsim::capability::Describe(Id(), 1, ca);
        if (c.commandFails) {
            quorsim::failures::Inject({"QUOR_NRf_GetRfCapability_r", 1, 1, Id(), 9, "busy"});
        }
        S_NR_UE_CAPABILITY_RECORD record{};
        if (c.ok) {
            ASSERT_NO_THROW(record = Nr());
            EXPECT_EQ(LinesWith("NR->calibrationItems["), 31u);
        } else {
            try {
                Nr();
                ADD_FAILURE() << "no error";
            } catch (const CQuorErrorStatus& status) {
                EXPECT_EQ(status.GetCode(), 4001);
                EXPECT_EQ(status.GetRat(), RAT_INDEX_NR);
                EXPECT_STREQ(status.GetDetail(),
                             "CQuorCalLibNrCapabilityAgent::GetNrUeCapability() failed!");
            }
            EXPECT_EQ(LinesWith("CQuorCalLibNrCapabilityAgent::GetNrUeCapability() Get NR UE "
                                "Capability failed."),
                      1u);
            EXPECT_EQ(LinesWith("NR->calibrationItems["), 0u);
            ASSERT_NO_THROW(record = Nr()) << "the failure is thrown once";
        }
        EXPECT_EQ(LinesWith("NR modem generation:"), c.fatalLine != nullptr ? 1u : 0u);
        if (c.fatalLine != nullptr) {
            EXPECT_EQ(LinesWith(c.fatalLine), 1u);
        }
        EXPECT_EQ(record.capability.calibrationItems[0], c.commandFails ? 0u : c.word);
        EXPECT_EQ(record.capability.rfChipId, c.commandFails ? 0u : phone.rfChipId);
        EXPECT_TRUE(record.tables->txRoutes.empty()) << "only generation 1 loads V7 tables";
        EXPECT_EQ(Sent("QUOR_NRf_GetRfCapability_r"), 1u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
