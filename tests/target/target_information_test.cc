#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/mmrf_capability_agent.h"
#include "target/quor_api.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::capability::Capable;
using target_testing::LinesWith;
using target_testing::TargetLayerTest;

constexpr const char* kMmrfCommand = "QUOR_MMRf_GetRfCapability_r";
constexpr const char* kLteCommand = "QUOR_ERf_GetRfCapability_r";
constexpr const char* kSupportQuery = "QUOR_QueryIfFunctionSupportedByTarget_r";

class TargetInformation : public TargetLayerTest {
  protected:
    S_MMRF_UE_CAPABILITY Block() {
        S_MMRF_UE_CAPABILITY block;
        return *handle_->GetMmrfUeCapability(&block);
    }
    static bool IsZero(const S_MMRF_UE_CAPABILITY& block) {
        const S_MMRF_UE_CAPABILITY zero{};
        return std::memcmp(&block, &zero, sizeof block) == 0;
    }
};

TEST_F(TargetInformation, PlainAndClassFormsReachTheSamePhone) {
    quorsim::capability::SetMmrfItem(Id(), 77, Capable(9));
    const QUOR_CAPABILITY_REQ_T mmrfRequest{4, 508};
    S_MMRF_UE_CAPABILITY plain{}, viaClass{};
    ASSERT_EQ(
        platform::QUOR_MMRf_GetRfCapability_r(Id(), 5000, &mmrfRequest, 8, &plain, sizeof plain),
        0);
    ASSERT_EQ(QuorApi().QUOR_MMRf_GetRfCapability_r(Id(), 5000, &mmrfRequest, 8, &viaClass,
                                                    sizeof viaClass),
              0);
    EXPECT_EQ(viaClass.items[77], Capable(9));
    EXPECT_EQ(std::memcmp(&plain, &viaClass, sizeof plain), 0);

    quorsim::capability::SetSupportAnswer(Id(), "QUOR_Made_Up_r", 7);
    EXPECT_EQ(platform::QUOR_QueryIfFunctionSupportedByTarget_r(Id(), 1, "QUOR_Made_Up_r"), 7);
    EXPECT_EQ(QuorApi().QUOR_QueryIfFunctionSupportedByTarget_r(Id(), 1, "QUOR_Made_Up_r"), 7);
    EXPECT_EQ(Sent(kMmrfCommand), 2u);
}

TEST_F(TargetInformation, BlockIsAskedForOnceAndLogged) {
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportMmrfAfcNvram, 0x0D);
    EXPECT_EQ(Block().items[kMmrfItemSupportMmrfAfcNvram], 0x0Du);
    EXPECT_EQ(Block().items[kMmrfItemSupportMmrfAfcNvram], 0x0Du);
    EXPECT_EQ(Sent(kMmrfCommand), 1u);
    EXPECT_EQ(LinesWith("MMRF->calibrationItems["), 127u);
    EXPECT_EQ(LinesWith("MMRF->calibrationItems[ 14] support_mmrf_afc_nvram"), 1u);
    EXPECT_EQ(LinesWith("00000000|00000000|00000000|00001101 "), 1u);
}

// Every item of the block is logged under its own name, in its place.
TEST_F(TargetInformation, EveryBlockItemIsLoggedUnderItsName) {
    Block();
    const char* const names[] = {
        "ratmap_cal_result_share_tadc",
        "ratmap_cal_result_share_afc",
        "ratmap_support_RfSelf_cal",
        "ratmap_support_RfSelf_cal_v2",
        "ratmap_support_dpd_cal",
        "ratmap_support_cim3_cal",
        "ratmap_support_et_cal",
        "ratmap_support_TAS",
        "ratmap_support_WM",
        "ratmap_support_tool_usage",
        "support_query_temp_info",
        "support_query_vpa_voltage_list",
        "support_RfSelf_test_analyzer",
        "support_et_cal_capability",
        "support_mmrf_afc_nvram",
        "ratmap_support_querying_tas_cfg",
        "support_force_trad_cal_apt",
        "ratmap_support_RfPostSelf_cal",
        "support_et_pa_labk_capability",
        "support_query_tms_data_status",
        "support_mmtst_record_for_cddc",
        "support_set_apt_pa_setting",
        "support_32kless",
        "xtal_info",
        "support_mm_cotms_setget",
        "support_mm_cotms_cal",
        "support_mipi_cw_setget",
        "support_mm_cmr_info",
        "support_RfSelf_cal_v7",
        "support_checksum_verify",
        "support_query_utas_cfg",
        "en_used_cc_num_info",
        "support_check_mipi_component",
        "support_txf_functionality",
        "support_mm_utas_query_cfg_v7",
        "support_en_srs_tx_cal",
        "support_95_before_lte_fhc",
        "afc_dac_intial_from_xtal_info",
        "afc_dac_range_info",
        "support_en_data_shared",
        "rfde_rx_calibration_gain_table_version",
        "fhc_get_temp_compensation_info",
        "serdes_test_verno",
        "support_query_tas_verify_list",
        "support_pa_bias_tuning_tool",
        "support_per_route_max_prf_query",
        "support_pa_pd_subband_ini_value",
        "write_high_low_temperature_section_ini_dc2dc_to_nvram",
        "route_size_extend",
        "support_query_wafer_info",
        "tst_dut_route_size_version",
        "support_mipi_cw_setget_v7",
        "support_en_dynamic_query_cfg",
        "query_ca_usage_by_route",
        "et_smart_char",
        "support_en_specific_route_single_rx",
        "support_en_set_emi_data_ref",
        "support_en_query_nsft_route_rel",
        "support_query_tms_degree_c",
        "support_bpi_data_setget_v7",
        "support_query_ca_linkage",
        "support_query_sensitivity_extend",
        "support_dpd_smart_char_v7",
        "support_gain_mode_extension",
        "support_bw_part_extension",
        "support_en_dynamic_query_cfg_v8",
        "support_rssi_ghl_v8",
        "support_fetch_tpc_info",
        "en_support_tpwo_set_get",
        "en_remove_tool_fhc_tpwo_calc",
        "support_query_cddc_info",
        "support_mipi_check_hw_info",
        "support_split_band_info",
        "support_functionality_check",
        "support_en_multi_cpl_cal",
        "support_dat_force",
        "support_etdpd_sc_init_deinit",
        "support_query_dpd_download_pattern_ver",
        "support_en_dynamic_query_cfg_v9",
        "support_get_set_hwid_swid_v9",
        "support_et_cal_log_v9",
        "support_phone_env",
        "reserved_1",
        "support_golden_cal_data_extension",
        "reserved_84",
        "support_pd_gear_extension",
        "support_dynamic_query_bimap",
        "support_en_query_tx_power_offset_info",
        "support_atc_v2",
        "reserved_89",
        "support_tas_dimension",
        "support_rx_gain_gear_full_cal",
        "support_fhc_optimal_ini_update",
        "support_mm_afc",
        "support_2d_temperature_comp",
        "reserved_95",
        "support_bypass_carkit",
        "support_dummy_waveform_version_info",
        "reserved_98",
        "support_en_tas_calibration",
        "support_notify_factory_event",
        "support_en_set_get_pcmax_custom_setting",
        "support_purify_rf_tuning_data",
        "reserved_103",
        "reserved_104",
        "support_et_temp_tuning_process",
        "support_rx_trigger_fhc",
        "support_rx_afc_cal",
        "reserved_108",
        "support_extra_band_info",
        "reserved_110",
        "reserved_111",
        "reserved_112",
        "support_et_cal_expend_log_v9",
        "support_et_lab_tuning_flow",
        "reserved_115",
        "reserved_116",
        "support_en_etdpd_fc_init_deinit_elvar",
        "reserved_118",
        "support_nsft_fixed_gain_rssi",
        "support_efuse_tadc_info",
        "reserved_121",
        "reserved_122",
        "support_query_mipi_component_info",
        "reserved_124",
        "reserved_125",
        "support_en_smart_char_db_v9_v2",
    };
    static_assert(sizeof names / sizeof names[0] == 127, "one name per item");
    for (int i = 0; i < 127; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "MMRF->calibrationItems[%3d] %-54s = ", i, names[i]);
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
}

TEST_F(TargetInformation, PhoneWithoutTheFunctionGivesAZeroBlockWithoutACommand) {
    quorsim::capability::SetSupportAnswer(Id(), kMmrfCommand, 31);
    EXPECT_TRUE(IsZero(Block()));
    EXPECT_TRUE(IsMultiPortRequired(*handle_));
    EXPECT_EQ(Sent(kMmrfCommand), 0u);
    EXPECT_EQ(LinesWith("The interface for get MMRF capability is not supported."), 1u);
}

// A failed support query or command throws once; the next call answers the zero block and
// sends nothing.
TEST_F(TargetInformation, FailedQueryThrowsOnceThenAnswersZero) {
    struct Case {
        const char* name;
        bool failSupportQuery;
    };
    for (const Case& c : {Case{"support query", true}, Case{"command", false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.failSupportQuery) {
            quorsim::capability::SetSupportAnswer(Id(), kMmrfCommand, 5);
        } else {
            quorsim::failures::Inject({kMmrfCommand, 1, 1, Id(), 9, "phone busy"});
        }
        try {
            Block();
            ADD_FAILURE() << "no error";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_EQ(status.GetRat(), RAT_INDEX_GENERAL);
            EXPECT_STREQ(status.GetDetail(),
                         "CQuorCalLibMMRfCapabilityAgent::GetMmrfUeCapability() failed!");
        }
        EXPECT_EQ(LinesWith("CQuorCalLibMMRfCapabilityAgent::GetMmrfUeCapability() Get MMRf UE "
                            "Capability failed."),
                  1u);
        const size_t queries = Sent(kSupportQuery);
        const size_t commands = Sent(kMmrfCommand);
        EXPECT_TRUE(IsZero(Block()));
        EXPECT_EQ(Sent(kSupportQuery), queries);
        EXPECT_EQ(Sent(kMmrfCommand), commands);
        if (c.failSupportQuery) {
            EXPECT_EQ(LinesWith("QUOR_QueryIfFunctionSupportedByTarget_r Error"), 1u);
        } else {
            EXPECT_EQ(LinesWith("QUOR_MMRf_GetRfCapability_r (9) phone busy"), 1u);
        }
    }
}

TEST_F(TargetInformation, ClearedFlagZeroKeepsEveryGatedRecordFromThePhone) {
    quorsim::capability::SetMmrfItem(Id(), 3, Capable(1));
    handle_->SetPlatformSupportInfo({{0, 1, 1}});
    EXPECT_TRUE(IsZero(Block()));
    S_C2K_UE_CAPABILITY c2k;
    S_MMC2K_UE_CAPABILITY mmc2k;
    handle_->GetC2kUeCapability(&c2k);
    handle_->GetMmC2kUeCapability(&mmc2k);
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
}

TEST_F(TargetInformation, C2kRecordsAreAskedForUntilTheyNameAChip) {
    S_C2K_UE_CAPABILITY c2k;
    S_MMC2K_UE_CAPABILITY mmc2k;
    handle_->GetC2kUeCapability(&c2k);
    handle_->GetC2kUeCapability(&c2k);
    EXPECT_EQ(Sent("QUOR_C2K_QueryTargetCapability_r"), 2u);

    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
    profile.c2k = {0x3, 0x1, 1, 0, 0x62, 0};
    profile.mmc2k[0] = 0x45;
    quorsim::capability::SetProfile(Id(), profile);
    EXPECT_EQ(handle_->GetC2kUeCapability(&c2k)->words[4], 0x62u);
    EXPECT_EQ(handle_->GetC2kUeCapability(&c2k)->words[0], 0x3u);
    EXPECT_EQ(Sent("QUOR_C2K_QueryTargetCapability_r"), 3u);

    // The multi-mode form fails silently and is asked again.
    quorsim::failures::Inject({"QUOR_MMC2K_QueryTargetCapability_r", 1, 1, Id(), 4, ""});
    EXPECT_EQ(handle_->GetMmC2kUeCapability(&mmc2k)->words[0], 0u);
    EXPECT_EQ(handle_->GetMmC2kUeCapability(&mmc2k)->words[0], 0x45u);
    EXPECT_EQ(handle_->GetMmC2kUeCapability(&mmc2k)->words[0], 0x45u);
    EXPECT_EQ(Sent("QUOR_MMC2K_QueryTargetCapability_r"), 2u);
}

TEST_F(TargetInformation, FailedC2kQueryIsError4001OfC2k) {
    quorsim::failures::Inject({"QUOR_C2K_QueryTargetCapability_r", 1, 1, Id(), 4, ""});
    S_C2K_UE_CAPABILITY c2k;
    try {
        handle_->GetC2kUeCapability(&c2k);
        ADD_FAILURE() << "no error";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(status.GetRat(), RAT_INDEX_C2K);
        EXPECT_STREQ(status.GetDetail(), "QUOR_C2K_QueryTargetCapability_r failed!");
    }
    EXPECT_EQ(LinesWith("GetC2kUeCapability() Get C2k UE Capability failed."), 1u);
}

// The LTE generation word the phone reports and what lab tuning makes of it; asked anew on
// every call. Only a phone without the LTE capability query answers "no"; a support query or
// a capability query that failed is no answer and throws its command's 4001.
TEST_F(TargetInformation, LabTuningNeedsLteGenerationThree) {
    struct Case {
        uint32_t word;
        int32_t support;
        bool supported;
    };
    for (const Case& c :
         {Case{0x0B, 0, false}, Case{0x0C, 0, true}, Case{0x15, 0, true}, Case{0x15, 31, false}}) {
        SCOPED_TRACE(c.word);
        quorsim::capability::SetLteCalibrationItem(Id(), kLteItemGenerationVersion, c.word);
        quorsim::capability::SetSupportAnswer(Id(), kLteCommand, c.support);
        EXPECT_EQ(handle_->IsLabTuningSupported(), c.supported);
    }
    EXPECT_EQ(Sent(kLteCommand), 3u);

    struct Failure {
        const char* command;
        int32_t support;
        bool inject;
    };
    for (const Failure& f : {Failure{kSupportQuery, 2, false}, Failure{kLteCommand, 0, true}}) {
        SCOPED_TRACE(f.command);
        quorsim::capability::SetSupportAnswer(Id(), kLteCommand, f.support);
        if (f.inject) {
            quorsim::failures::Inject({kLteCommand, 1, 1, Id(), 3, ""});
        }
        try {
            handle_->IsLabTuningSupported();
            ADD_FAILURE() << "a failed query answered";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_EQ(status.GetRat(), RAT_INDEX_LTE);
            EXPECT_NE(std::string(status.GetDetail()).find(f.command), std::string::npos)
                << status.GetDetail();
        }
    }
}

// The run-start check replaces a set flag 0 by the lab-tuning answer; a cleared flag stays.
// A failed query passes on and leaves the flag set, so the phone's records are still asked
// for rather than read as zero.
TEST_F(TargetInformation, PlatformCheckReplacesFlagZeroByTheLteGeneration) {
    S_START_CONFIG cfg{};
    S_PLATFORM_SUPPORT_INFO info;
    handle_->CheckPlatformSupport(&cfg);
    EXPECT_EQ(handle_->GetPlatformSupportInfo(&info)->flags[0], 1);

    quorsim::failures::Inject({kLteCommand, 1, 1, Id(), 3, ""});
    EXPECT_THROW(handle_->CheckPlatformSupport(&cfg), CQuorErrorStatus);
    EXPECT_EQ(handle_->GetPlatformSupportInfo(&info)->flags[0], 1);

    quorsim::capability::SetLteCalibrationItem(Id(), kLteItemGenerationVersion, 0x09);
    handle_->CheckPlatformSupport(&cfg);
    EXPECT_EQ(handle_->GetPlatformSupportInfo(&info)->flags[0], 0);
    EXPECT_EQ(info.flags[1], 1);

    quorsim::capability::SetLteCalibrationItem(Id(), kLteItemGenerationVersion, 0x15);
    const size_t asked = Sent(kLteCommand);
    handle_->CheckPlatformSupport(&cfg);
    EXPECT_EQ(handle_->GetPlatformSupportInfo(&info)->flags[0], 0);
    EXPECT_EQ(Sent(kLteCommand), asked);
}

// A recording double in place of the command object sees the agents' calls.
class RecordingApi : public CQUORApi {
  public:
    QUOR_RESULT QUOR_QueryIfFunctionSupportedByTarget_r(int, unsigned int timeoutMs,
                                                        const char* name) override {
        calls.push_back(std::string(name) + "@" + std::to_string(timeoutMs));
        return 31;
    }
    std::vector<std::string> calls;
};

TEST_F(TargetInformation, CommandObjectCanBeReplaced) {
    RecordingApi recording;
    {
        ScopedQuorApi scoped(recording);
        EXPECT_TRUE(IsZero(Block()));
        EXPECT_FALSE(handle_->IsLabTuningSupported());
    }
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"QUOR_MMRf_GetRfCapability_r@5000",
                                                         "QUOR_ERf_GetRfCapability_r@3000"}));
    EXPECT_EQ(&QuorApi() == &recording, false);
    EXPECT_EQ(Sent(kSupportQuery), 0u);
}

TEST_F(TargetInformation, MeasurementTablesRefuseIndexTwelve) {
    handle_->SetTemperatureValue(11, 42.5f);
    handle_->SetFrequencyValue(0, 1.5f);
    EXPECT_FLOAT_EQ(handle_->GetTemperatureValue(11), 42.5f);
    EXPECT_FLOAT_EQ(handle_->GetFrequencyValue(0), 1.5f);
    for (uint8_t index : {uint8_t{12}, uint8_t{255}}) {
        EXPECT_THROW(handle_->GetTemperatureValue(index), CQuorErrorStatus);
        EXPECT_THROW(handle_->SetTemperatureValue(index, 1.0f), CQuorErrorStatus);
        EXPECT_THROW(handle_->GetFrequencyValue(index), CQuorErrorStatus);
        EXPECT_THROW(handle_->SetFrequencyValue(index, 1.0f), CQuorErrorStatus);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
