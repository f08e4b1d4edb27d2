#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "quorsim/capability_records.h"
#include "target/gge_capability_agents.h"
#include "target/tdscdma_wcdma_capability_agents.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::LinesWith;
using target_testing::TargetLayerTest;

constexpr const char* kSupportQuery = "QUOR_QueryIfFunctionSupportedByTarget_r";

template <typename Record>
bool IsZero(const Record& record) {
    const Record zero{};
    return std::memcmp(&record, &zero, sizeof record) == 0;
}

// Bytes [from, to) of the record are all zero.
template <typename Record>
bool IsZeroRange(const Record& record, size_t from, size_t to = sizeof(Record)) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

class LegacyRatCapability : public TargetLayerTest {
  protected:
    S_GGE_UE_CAPABILITY Gge() {
        S_GGE_UE_CAPABILITY record;
        return *handle_->GetGgeUeCapability(&record);
    }
    S_GGE_CAL_SEQ_INFO CalSeq() {
        S_GGE_CAL_SEQ_INFO record;
        return *handle_->GetGgeCalSeqInfo(&record);
    }
    S_TDSCDMA_UE_CAPABILITY Tdscdma() {
        S_TDSCDMA_UE_CAPABILITY record;
        return *handle_->GetTdscdmaUeCapability(&record);
    }
    S_WCDMA_UE_CAPABILITY Wcdma() {
        S_WCDMA_UE_CAPABILITY record;
        return *handle_->GetWcdmaUeCapability(&record);
    }
    size_t AllSent() const { return quorsim::journal::EntriesOf(Id()).size(); }

    // The first call throws 4001 with the RAT and detail; the second answers without a
    // command and without throwing.
    void ExpectThrowsOnceThenQuiet(const std::function<void()>& call, E_RAT_INDEX_T rat,
                                   const std::string& detail) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_EQ(status.GetRat(), rat);
            EXPECT_EQ(std::string(status.GetDetail()), detail);
        }
        const size_t sent = AllSent();
        EXPECT_NO_THROW(call());
        EXPECT_EQ(AllSent(), sent) << "a failed query is not repeated";
    }
};

// GSM/EDGE ---------------------------------------------------------------------------------

TEST_F(LegacyRatCapability, GgeRecordHoldsWordsItemsAndBothFlags) {
    quorsim::capability::GsmPhone phone;
    phone.rfChipId = 0x6295;
    phone.capability = 0x8011;       // GSM, Calibration_8PM, BsiTempADC
    phone.bandSupport = 0x0C;        // GSM900, DCS1800
    phone.capabilityItems = 0x0201;  // support_gsm, band_gsm900
    phone.calibrationItems = {{0, 0x0003}, {31, 0x0105}, {56, 0x8001}};
    quorsim::capability::Describe(Id(), phone);

    const S_GGE_UE_CAPABILITY record = Gge();
    EXPECT_EQ(record.rfChipId, 0x6295u);
    EXPECT_EQ(record.capability, 0x8011u);
    EXPECT_EQ(record.bandSupport, 0x0Cu);
    EXPECT_EQ(record.capabilityItems, 0x0201);
    EXPECT_EQ(record.calibrationItems[0], 0x0003);
    EXPECT_EQ(record.calibrationItems[kGgeItemWorldModeIdInfo], 0x0105);
    EXPECT_EQ(record.calibrationItems[56], 0x8001);
    EXPECT_EQ(record.ex2Queried, 1);
    EXPECT_EQ(record.ex3Queried, 1);

    EXPECT_EQ(LinesWith("GSM: Band Support(0xC) = GSM400(0),GSM850(0),GSM900(1),DCS1800(1),"
                        "PCS1900(0)"),
              1u);
    EXPECT_EQ(LinesWith("GSM: Capability(0x8011) = GSM(1),GPRS(0),EDGE_RX(0),EDGE_8PSK_TX(0)"), 1u);
    EXPECT_EQ(LinesWith("GSM: EPSKClosedLoopPowerControl(0),MiddleLowLnaCalibration(0),"
                        "AuxTempADC(0),BsiTempADC(1)"),
              1u);
    EXPECT_EQ(LinesWith("GSM->capabilityItems["), 13u);
    EXPECT_EQ(LinesWith("GSM->capabilityItems[ 9] band_gsm900          = 1 "), 1u);
    EXPECT_EQ(LinesWith("GSM->calibrationItems["), 57u);
    EXPECT_EQ(LinesWith("GSM->calibrationItems[31] worldmode_id_info;              = "
                        "00000001|00000101 "),
              1u);

    // Kept: the next call sends nothing.
    const size_t sent = AllSent();
    EXPECT_EQ(Gge().capability, 0x8011u);
    EXPECT_EQ(AllSent(), sent);
    EXPECT_EQ(Sent("QUOR_Rf_GetRFID_r"), 1u);
}

// Every item is logged under its own name, in its place: "%2d %-20s" for the capability
// items and "%2d %-31s" for the calibration items.
TEST_F(LegacyRatCapability, GgeItemLinesNameEveryItemInItsPlace) {
    quorsim::capability::GsmPhone phone;
    quorsim::capability::Describe(Id(), phone);
    Gge();
    const char* const capabilityNames[] = {
        "support_gsm",  "support_gprs", "support_edge_rx",      "support_epsk_tx", "support_8pm",
        "support_fhc",  "support_nsft", "band_gsm400",          "band_gsm850",     "band_gsm900",
        "band_dcs1800", "band_pcs1900", "ps_unsupport_edge_tx",
    };
    const char* const calibrationNames[] = {
        "cap_id",
        "afc",
        "rx_pathloss",
        "tx_pcl",
        "tx_subband",
        "trx_offset",
        "tx_iq",
        "tx_fb_dac",
        "tx_slope_skew",
        "w_coef",
        "txpc",
        "temp_adc",
        "remove_32k_xo",
        "co_crystal",
        "high_lna_sp",
        "mid_lna_sp",
        "low_lna_sp",
        "bat_temp_comp",
        "dts_gain_cmb",
        "uts_band_cmb",
        "co_temp_adc",
        "adjustable_lna_mode_pathloss",
        "gain_rf_cal",
        "bypass_check_fixafc",
        "multi_rat_tadc_bitmap",
        "multi_rat_afc_bitmap",
        "reduce_rx_lna_cal",
        "temperature_info",
        "dt_coexistence_info",
        "thermal_sensor_type",
        "list_mode_nsft",
        "worldmode_id_info;",
        "crystal_on_pmic_enable",
        "low_pcl_subband_cal",
        "fhc_dts_extra_fb_enable",
        "sawless_lna_sp",
        "nvram_access_interface",
        "elna_support_band_bitmap",
        "elna_high_sp",
        "elna_mid_sp",
        "elna_low_sp",
        "elna_w_coef_sp",
        "elna_mid_sawless_sp",
        "elna_high_sensitivity_sp",
        "elna_bypass_low_maxpin_sp",
        "elna_bypass_gain_threshold",
        "elna_bypass_support_band_bitmap",
        "sinwave_afc_get_temp_freq",
        "wcoef_setget_cmd_support",
        "tx_setget_cmd_support",
        "nsft_adjust_tpo_support",
        "enhance_rx_cmd_support",
        "rxd_support_band_bitmap",
        "mlna_type_v7",
        "rxlev_precision_extend",
        "telematics_volt_temp_enhance",
        "gmsk_wanted_tx_power",
    };
    for (int i = 0; i < 13; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "GSM->capabilityItems[%2d] %-20s = ", i,
                      capabilityNames[i]);
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
    for (int i = 0; i < 57; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "GSM->calibrationItems[%2d] %-31s = ", i,
                      calibrationNames[i]);
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
}

TEST_F(LegacyRatCapability, GgePhoneWithoutEx3KeepsWordsAndLeavesItemsZero) {
    quorsim::capability::GsmPhone phone;
    phone.hasEx3 = false;
    phone.calibrationItems = {{3, 0x0001}};
    quorsim::capability::Describe(Id(), phone);

    const S_GGE_UE_CAPABILITY record = Gge();
    EXPECT_EQ(record.rfChipId, phone.rfChipId);
    EXPECT_EQ(record.capability, phone.capability);
    EXPECT_EQ(record.bandSupport, phone.bandSupport);
    EXPECT_EQ(record.ex2Queried, 1);
    EXPECT_EQ(record.ex3Queried, 0);
    EXPECT_TRUE(IsZeroRange(record, offsetof(S_GGE_UE_CAPABILITY, itemsHeader),
                            offsetof(S_GGE_UE_CAPABILITY, ex2Queried)))
        << "the 128-byte items answer stays zero";
    EXPECT_EQ(Sent("QUOR_Rf_QueryMSCapabilityEx3_r"), 0u);
    EXPECT_EQ(LinesWith("GSM: Capability("), 1u);
    EXPECT_EQ(LinesWith("GSM->calibrationItems["), 0u);
}

TEST_F(LegacyRatCapability, GgePhoneWithoutEx2StillReadsItems) {
    quorsim::capability::GsmPhone phone;
    phone.hasEx2 = false;
    phone.calibrationItems = {{3, 0x0001}};
    quorsim::capability::Describe(Id(), phone);
    const S_GGE_UE_CAPABILITY record = Gge();
    EXPECT_EQ(record.ex2Queried, 0);
    EXPECT_EQ(record.capability, 0u);
    EXPECT_EQ(record.bandSupport, 0u);
    EXPECT_EQ(record.ex3Queried, 1);
    EXPECT_EQ(record.calibrationItems[3], 0x0001);
    EXPECT_EQ(Sent("QUOR_Rf_QueryMSCapabilityEx2_r"), 0u);
}

TEST_F(LegacyRatCapability, GgePhoneWithoutRfIdFunctionHasTheZeroRecord) {
    quorsim::capability::Describe(Id(), quorsim::capability::GsmPhone{});
    quorsim::capability::SetSupportAnswer(Id(), "QUOR_Rf_GetRFID_r", 31);
    EXPECT_TRUE(IsZero(Gge()));
    EXPECT_EQ(LinesWith("The interface for get GGE capability is not supported."), 1u);
    EXPECT_EQ(LinesWith("GSM: "), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_GetRFID_r"), 0u);
}

// Each failing step throws 4001 once; the record stays as the failed query left it.
TEST_F(LegacyRatCapability, GgeFailuresThrowOnceAndKeepWhatWasRead) {
    struct Case {
        const char* name;
        const char* failing;  // command to fail, or null for a failed support query
        const char* fatalLine;
        bool rfIdKept, wordsKept;
    };
    const Case cases[] = {
        {"support query", nullptr, "QUOR_QueryIfFunctionSupportedByTarget_r Error", false, false},
        {"RF id", "QUOR_Rf_GetRFID_r", "Query RF Chip failed (phone busy)", false, false},
        {"Ex2", "QUOR_Rf_QueryMSCapabilityEx2_r",
         "Query UE QUOR_Rf_QueryMSCapabilityEx2_r failed(phone busy)", true, false},
        {"Ex3", "QUOR_Rf_QueryMSCapabilityEx3_r", "Query UE Items capability failed (phone busy)",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::capability::GsmPhone phone;
        phone.calibrationItems = {{0, 0x0003}};
        quorsim::capability::Describe(Id(), phone);
        if (c.failing == nullptr) {
            quorsim::capability::SetSupportAnswer(Id(), "QUOR_Rf_GetRFID_r", 6);
        } else {
            quorsim::failures::Inject({c.failing, 1, 1, Id(), 9, "phone busy"});
        }
        ExpectThrowsOnceThenQuiet([this] { Gge(); }, RAT_INDEX_GSM,
                                  "QUOR_QueryIfFunctionSupportedByTarget_r failed!");
        EXPECT_EQ(LinesWith(c.fatalLine), 1u);
        EXPECT_EQ(LinesWith("CQuorCalLibGgeCapabilityAgent::GetGgeUeCapability() Get GGE UE "
                            "Capability failed."),
                  1u);
        const S_GGE_UE_CAPABILITY record = Gge();
        EXPECT_EQ(record.capability, c.wordsKept ? phone.capability : 0u);
        EXPECT_EQ(record.rfChipId, c.rfIdKept ? phone.rfChipId : 0u);
        EXPECT_EQ(record.calibrationItems[0], 0) << "items are never half-read";
    }
}

TEST_F(LegacyRatCapability, CalibrationSequenceIsCopiedAndAskedEvenWithFlagZeroClear) {
    quorsim::capability::GsmPhone phone;
    phone.calibrationSequence.assign(648, 0);
    phone.calibrationSequence[0] = 0x12;
    phone.calibrationSequence[162 + 50] = 0x34;
    phone.calibrationSequence[647] = 0x56;
    quorsim::capability::Describe(Id(), phone);
    handle_->SetPlatformSupportInfo({{0, 1, 1}});

    EXPECT_TRUE(IsZero(Gge())) << "the capability record is gated";
    const S_GGE_CAL_SEQ_INFO record = CalSeq();
    EXPECT_EQ(record.bytes[0], 0x12);
    EXPECT_EQ(record.bytes[162 + 50], 0x34);
    EXPECT_EQ(record.bytes[647], 0x56);
    CalSeq();
    EXPECT_EQ(Sent("QUOR_Rf_GetCalInfoV5_r"), 1u);
    EXPECT_EQ(Sent("QUOR_Rf_GetRFID_r"), 0u);
}

TEST_F(LegacyRatCapability, FailedCalibrationSequenceThrowsOnce) {
    quorsim::failures::Inject({"QUOR_Rf_GetCalInfoV5_r", 1, 1, Id(), 9, "no table"});
    ExpectThrowsOnceThenQuiet([this] { CalSeq(); }, RAT_INDEX_GSM,
                              "QUOR_Rf_GetCalInfoV5_r failed!");
    EXPECT_EQ(LinesWith("QUOR_Rf_GetCalInfoV5_r(9) (no table)"), 1u);
    EXPECT_EQ(LinesWith("CQuorCalLibGgeCalSeqInfoAgent::GetCalSeqInfo() Get GGE calibration "
                        "sequence information failed."),
              1u);
    EXPECT_TRUE(IsZero(CalSeq()));
}

// TD-SCDMA ---------------------------------------------------------------------------------

TEST_F(LegacyRatCapability, TdscdmaRecordHoldsChipsWordsAndItems) {
    quorsim::capability::TdscdmaPhone phone;
    phone.basebandChipId = 1;
    phone.rfChipId = 17;
    phone.capability = 0x1013;  // FHC, NSFT, QueryExApi, CalGetIni
    phone.bandSupport = 0x21;   // A, F
    phone.calibrationItems = {{0, 0x5}, {8, 0x80000001u}};
    quorsim::capability::Describe(Id(), phone);

    const S_TDSCDMA_UE_CAPABILITY record = Tdscdma();
    EXPECT_EQ(record.basebandChipId, 1);
    EXPECT_EQ(record.rfChipId, 17);
    EXPECT_EQ(record.capability, 0x1013);
    EXPECT_EQ(record.bandSupport, 0x21);
    EXPECT_EQ(record.calibrationItems[0], 0x5u);
    EXPECT_EQ(record.calibrationItems[8], 0x80000001u);
    EXPECT_EQ(LinesWith("TDSCDMA: bb_chip(TL1D_BB_ID_KESTRA), rf_chip(TL1D_RF_ID_BROVIN)"), 1u);
    EXPECT_EQ(LinesWith("TDSCDMA: band_support(0x21),BandA(1),BandB(0),BandC(0),BandD(0),"
                        "BandE(0),BandF(1)"),
              1u);
    EXPECT_EQ(LinesWith("TDSCDMA: capability(0x1013) = FHC(1),NSFT(1),CoCrystal(0),CoTempCal(0),"
                        "QueryExApi(1)"),
              1u);
    EXPECT_EQ(LinesWith("TDSCDMA: AgcExt8Level(0),FhcSingleType(0),CalGetInfo(0),CalGetIni(1)"),
              1u);
    EXPECT_EQ(LinesWith("TDSCDMA->calibrationItems["), 9u);
    EXPECT_EQ(LinesWith("TDSCDMA->calibrationItems[ 8] elna_info             = "
                        "10000000|00000000|00000000|00000001 "),
              1u);
    Tdscdma();
    EXPECT_EQ(Sent("ZEB_CAL_get_capability_r"), 1u);
}

TEST_F(LegacyRatCapability, TdscdmaOptionAndQueryExApiDecideWhatIsAsked) {
    // Without the TD-SCDMA option nothing but the option query is sent.
    quorsim::capability::TdscdmaPhone absent;
    absent.present = false;
    quorsim::capability::Describe(Id(), absent);
    EXPECT_TRUE(IsZero(Tdscdma()));
    EXPECT_EQ(AllSent(), 1u);
    EXPECT_EQ(Sent("QUOR_Util_QueryTargetOptionInfo_r"), 1u);

    // Without QueryExApi the RF capability part stays zero and unlogged.
    TearDown();
    SetUp();
    quorsim::capability::TdscdmaPhone plain;
    plain.capability = 0x03;
    plain.calibrationItems = {{0, 0x5}};
    quorsim::capability::Describe(Id(), plain);
    const S_TDSCDMA_UE_CAPABILITY record = Tdscdma();
    EXPECT_EQ(record.capability, 0x03);
    EXPECT_TRUE(IsZeroRange(record, offsetof(S_TDSCDMA_UE_CAPABILITY, rfCapabilityHeader)));
    EXPECT_EQ(Sent("ZEB_GetRfCapability_r"), 0u);
    EXPECT_EQ(LinesWith("TDSCDMA->calibrationItems["), 0u);
}

TEST_F(LegacyRatCapability, TdscdmaFailuresThrowOnceWithTheCommandDetail) {
    struct Case {
        const char* failing;
        const char* detail;
        const char* line;
    };
    const Case cases[] = {
        {"QUOR_Util_QueryTargetOptionInfo_r",
         "Command:QUOR_Util_QueryTargetOptionInfo_r, ReturnCode:9, Error String: phone busy",
         "QUOR_Util_QueryTargetOptionInfo_r (9) phone busy"},
        {"ZEB_CAL_get_capability_r", "Command:ZEB_CAL_get_capability_r, ReturnCode:9",
         "CQuorCalLibTdscdmaCapabilityAgent::GetRfCapability() ZEB_CAL_get_capability_r() "
         "return failed."},
        {"ZEB_GetRfCapability_r", "Command:ZEB_GetRfCapability_r, ReturnCode:9",
         "CQuorCalLibTdscdmaCapabilityAgent::GetRfCapability() ZEB_GetRfCapability_r() return "
         "failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        TearDown();
        SetUp();
        quorsim::capability::Describe(Id(), quorsim::capability::TdscdmaPhone{});
        quorsim::failures::Inject({c.failing, 1, 1, Id(), 9, "phone busy"});
        ExpectThrowsOnceThenQuiet([this] { Tdscdma(); }, RAT_INDEX_TDSCDMA, c.detail);
        EXPECT_EQ(LinesWith(c.line), 1u);
        EXPECT_TRUE(IsZero(Tdscdma())) << "chip ids and words read before are cleared";
    }
}

TEST_F(LegacyRatCapability, TdscdmaChipIdFailureOnlyLosesTheNames) {
    quorsim::capability::Describe(Id(), quorsim::capability::TdscdmaPhone{});
    quorsim::failures::Inject({"ZEB_CAL_get_chipid_r", 1, 1, Id(), 9, "phone busy"});
    const S_TDSCDMA_UE_CAPABILITY record = Tdscdma();
    EXPECT_EQ(record.rfChipId, 0);
    EXPECT_EQ(record.capability, 0x13);
    EXPECT_EQ(LinesWith("TDSCDMA: bb_chip(UNKNOWN), rf_chip(UNKNOWN)"), 1u);
    EXPECT_EQ(LinesWith("ZEB_CAL_get_chipid_r"), 0u) << "its result is not looked at";
}

TEST(TdscdmaChipNames, NamedEmptyAndUnknownIds) {
    struct Case {
        uint16_t id;
        const char* rf;
        const char* baseband;
    };
    for (const Case& c :
         {Case{0, "UNKNOWN", "UNKNOWN"}, Case{1, "TL1D_RF_ID_PRAVIX", nullptr},
          Case{5, "TL1D_RF_ID_TESSIL", "TL1D_BB_ID_VARNOK"},
          Case{6, "TL1D_RF_ID_QUASSA", "UNKNOWN"}, Case{9, "TL1D_RF_ID_RINDELM", "UNKNOWN"},
          Case{10, "", "UNKNOWN"}, Case{16, "", "UNKNOWN"},
          Case{17, "TL1D_RF_ID_BROVIN", "UNKNOWN"}, Case{18, "TL1D_RF_ID_CENRAK", "UNKNOWN"},
          Case{19, "UNKNOWN", "UNKNOWN"}, Case{0xFFFF, "UNKNOWN", "UNKNOWN"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(TdscdmaRfChipName(c.id), c.rf);
        if (c.baseband != nullptr) {
            EXPECT_STREQ(TdscdmaBasebandChipName(c.id), c.baseband);
        }
    }
}

// WCDMA ------------------------------------------------------------------------------------

quorsim::capability::WcdmaPhone FullWcdmaPhone() {
    quorsim::capability::WcdmaPhone phone;
    phone.rfChipId = 0x6176;
    phone.capability = (1u << 17) | 1u;
    phone.bandSupport = 0x13;
    phone.rxdBandSupport = 0x3;
    phone.paDriftBandSupport = 0x1;
    phone.dpdBandSupport = 0x10;
    phone.capabilityItems = {{0, 0x7}, {1, 0x1}};
    phone.calibrationItems = {{0, 0x5}, {17, 0x9}, {21, 0xF0000001u}};
    return phone;
}

TEST_F(LegacyRatCapability, WcdmaRecordHoldsWordsAndRfCapabilityItems) {
    quorsim::capability::Describe(Id(), FullWcdmaPhone());
    const S_WCDMA_UE_CAPABILITY record = Wcdma();
    EXPECT_EQ(record.rfChipId, 0x6176u);
    EXPECT_EQ(record.bandSupport, 0x13u);
    EXPECT_EQ(record.rxdBandSupport, 0x3u);
    EXPECT_EQ(record.paDriftBandSupport, 0x1u);
    EXPECT_EQ(record.dpdBandSupport, 0x10u);
    EXPECT_EQ(record.capabilityItems[0], 0x7u);
    EXPECT_EQ(record.calibrationItems[17], 0x9u);
    EXPECT_EQ(record.calibrationItems[21], 0xF0000001u);

    EXPECT_EQ(LinesWith("WCDMA->dpd_band_support     = 00000000|00000000|00000000|00010000 "), 1u);
    EXPECT_EQ(LinesWith("WCDMA->capabilityItems["), 2u);
    EXPECT_EQ(LinesWith("WCDMA->capabilityItems[ 0] mipi_pa_support_band      = "), 1u);
    EXPECT_EQ(LinesWith("WCDMA->calibrationItems["), 22u);
    EXPECT_EQ(LinesWith("WCDMA->calibrationItems[17] wcdma_md_cal_generation"), 1u);
    EXPECT_EQ(LinesWith("WCDMA->calibrationItems[21] = 11110000|00000000|00000000|00000001 "), 1u);
    Wcdma();
    EXPECT_EQ(Sent("QUOR_3Grf_GetRfCapability_r"), 1u);
}

// Every WCDMA and TD-SCDMA item is logged under its own name, in its place.
TEST_F(LegacyRatCapability, WcdmaAndTdscdmaItemLinesNameEveryItemInItsPlace) {
    quorsim::capability::Describe(Id(), FullWcdmaPhone());
    Wcdma();
    quorsim::capability::TdscdmaPhone tdscdma;
    tdscdma.capability = 0x10;  // QueryExApi
    quorsim::capability::Describe(Id(), tdscdma);
    Tdscdma();
    const char* const wcdmaCapability[] = {
        "mipi_pa_support_band",
        "rx_gain_sweep_support",
    };
    const char* const wcdmaCalibration[] = {
        "tadc_cal",
        "multi_rat_tadc_bitmap",
        "multi_rat_afc_bitmap",
        "mipi_pa_level_and_cw_num",
        "temperature_info",
        "list_mode_support",
        "thermal_sensor_type",
        "ubin_mode_switch_support",
        "nvram_access_interface",
        "rx_gain_lpm_offset",
        "nsft_get_RSSI",
        "new_prf_select_method",
        "nsft_reset_ber_result",
        "elna_addition",
        "apc_extend",
        "elna_addition_diversity_path",
        "cancel_polling_action_when_get_fhc_result",
        "wcdma_md_cal_generation",
        "dpd_generation",
        "wcdma_iq_dump",
        "wcdma_afc_rscp_generation",
    };
    const char* const tdscdmaCalibration[] = {
        "tadc",      "multi_rat_tadc_bitmap", "multi_rat_afc_bitmap",
        "apc_cal",   "temperature_info",      "ex_temp_sensor_info",
        "ubin_info", "Nvram_ver_Access_Con",  "elna_info",
    };
    const auto expectLine = [](const char* format, int index, const char* name) {
        char line[96];
        std::snprintf(line, sizeof line, format, index, name);
        EXPECT_EQ(LinesWith(line), 1u) << line;
    };
    for (int i = 0; i < 2; ++i) {
        expectLine("WCDMA->capabilityItems[%2d] %-25s = ", i, wcdmaCapability[i]);
    }
    for (int i = 0; i < 21; ++i) {
        expectLine("WCDMA->calibrationItems[%2d] %-46s = ", i, wcdmaCalibration[i]);
    }
    for (int i = 0; i < 9; ++i) {
        expectLine("TDSCDMA->calibrationItems[%2d] %-21s = ", i, tdscdmaCalibration[i]);
    }
}

TEST_F(LegacyRatCapability, WcdmaWithoutBit17LeavesTheRfCapabilityZero) {
    quorsim::capability::WcdmaPhone phone = FullWcdmaPhone();
    phone.capability = 0x1;
    quorsim::capability::Describe(Id(), phone);
    const S_WCDMA_UE_CAPABILITY record = Wcdma();
    EXPECT_EQ(record.capability, 0x1u);
    EXPECT_TRUE(IsZeroRange(record, 24));
    EXPECT_EQ(Sent("QUOR_3Grf_GetRfCapability_r"), 0u);
}

// Failed capability commands throw nothing. A failed capability-word query loses the words
// (the chip id stays); a failed RF capability query clears the whole record, the chip id and
// the words already received included.
TEST_F(LegacyRatCapability, WcdmaSoftFailuresLeaveZerosWithoutAnError) {
    struct Case {
        const char* failing;
        const char* fatalLine;
        bool chipIdKept;
    };
    for (const Case& c :
         {Case{"QUOR_3Grf_GetRfCapability_r", "Query RF capability failed", false},
          Case{"QUOR_3Grf_QueryUeCapability_r", "Get WCDMA capability failed", true}}) {
        SCOPED_TRACE(c.failing);
        TearDown();
        SetUp();
        const quorsim::capability::WcdmaPhone phone = FullWcdmaPhone();
        quorsim::capability::Describe(Id(), phone);
        quorsim::failures::Inject({c.failing, 1, 1, Id(), 9, "phone busy"});
        S_WCDMA_UE_CAPABILITY record{};
        ASSERT_NO_THROW(record = Wcdma());
        EXPECT_EQ(record.rfChipId, c.chipIdKept ? phone.rfChipId : 0u);
        EXPECT_TRUE(IsZeroRange(record, 4)) << "capability words and RF capability are zero";
        EXPECT_EQ(LinesWith(c.fatalLine), 1u);
        EXPECT_EQ(LinesWith("WCDMA->calibrationItems["), 0u);
        const size_t sent = AllSent();
        EXPECT_EQ(Wcdma().rfChipId, c.chipIdKept ? phone.rfChipId : 0u);
        EXPECT_EQ(AllSent(), sent);
    }
}

TEST_F(LegacyRatCapability, WcdmaRfIdOrSupportFailureThrowsOnce) {
    struct Case {
        const char* name;
        bool failSupport;
        const char* detail;
        const char* line;
    };
    for (const Case& c :
         {Case{"RF id", false, "QUOR_3Grf_GetRFID_r failed!", "Query RF Chip failed"},
          Case{"support query", true,
               "CQuorCalLibWcdmaCapabilityAgent::GetWcdmaUeCapability() failed!",
               "CQuorCalLibWcdmaCapabilityAgent::GetWcdmaUeCapability() Get WCDMA UE Capability "
               "failed."}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::capability::Describe(Id(), FullWcdmaPhone());
        if (c.failSupport) {
            quorsim::capability::SetSupportAnswer(Id(), "QUOR_3Grf_GetRFID", 4);
        } else {
            quorsim::failures::Inject({"QUOR_3Grf_GetRFID_r", 1, 1, Id(), 9, "phone busy"});
        }
        ExpectThrowsOnceThenQuiet([this] { Wcdma(); }, RAT_INDEX_WCDMA, c.detail);
        EXPECT_EQ(LinesWith(c.line), 1u);
        EXPECT_TRUE(IsZero(Wcdma()));
        EXPECT_EQ(Sent("QUOR_3Grf_QueryUeCapability_r"), 0u);
    }
}

TEST_F(LegacyRatCapability, WcdmaPhoneWithoutTheRfIdFunctionHasTheZeroRecord) {
    quorsim::capability::Describe(Id(), FullWcdmaPhone());
    quorsim::capability::SetSupportAnswer(Id(), "QUOR_3Grf_GetRFID", 31);
    EXPECT_TRUE(IsZero(Wcdma()));
    EXPECT_EQ(LinesWith("The interface for get WCDMA capability is not supported."), 1u);
    EXPECT_EQ(Sent("QUOR_3Grf_GetRFID_r"), 0u);
}

TEST_F(LegacyRatCapability, ClearedFlagZeroKeepsTheLegacyRecordsFromThePhone) {
    quorsim::capability::Describe(Id(), quorsim::capability::GsmPhone{});
    quorsim::capability::Describe(Id(), quorsim::capability::TdscdmaPhone{});
    quorsim::capability::Describe(Id(), FullWcdmaPhone());
    handle_->SetPlatformSupportInfo({{0, 1, 1}});
    EXPECT_TRUE(IsZero(Gge()));
    EXPECT_TRUE(IsZero(Tdscdma()));
    EXPECT_TRUE(IsZero(Wcdma()));
    EXPECT_EQ(AllSent(), 0u);
    EXPECT_EQ(Sent(kSupportQuery), 0u);
}

// The version selectors read the record the phone sends, through the handle.
TEST_F(LegacyRatCapability, WcdmaVersionSelectorsFollowTheCalibrationGeneration) {
    struct Case {
        uint32_t generationItem;
        uint32_t agc, apc, fhc, nsft;
    };
    // The other items ask for the eLNA classes and the extended APC.
    for (const Case& c : {Case{13, 6, 5, 4, 4}, Case{9, 5, 4, 3, 3}, Case{5, 4, 3, 2, 2},
                          Case{12, 1, 2, 1, 1}, Case{17, 1, 2, 1, 1}}) {
        SCOPED_TRACE(c.generationItem);
        TearDown();
        SetUp();
        quorsim::capability::WcdmaPhone phone = FullWcdmaPhone();
        phone.calibrationItems = {{17, c.generationItem}, {13, 0x1}, {14, 0x1}};
        quorsim::capability::Describe(Id(), phone);
        EXPECT_EQ(handle_->GetWcdmaCalFlowVersion(), c.agc);
        EXPECT_EQ(handle_->GetWcdmaApcVersion(), c.apc);
        EXPECT_EQ(handle_->GetWcdmaFhcVersion(), c.fhc);
        EXPECT_EQ(handle_->GetWcdmaNsftVersion(), c.nsft);
        EXPECT_EQ(Sent("QUOR_3Grf_GetRfCapability_r"), 1u) << "the record is asked for once";
    }
}

TEST_F(LegacyRatCapability, WcdmaSelectionReadsTheRunsStartFlags) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_TADC, 1);
    EXPECT_FALSE(handle_->IsWcdmaSelected());
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_NSFT_HSUPA, 1);
    EXPECT_TRUE(handle_->IsWcdmaSelected());
    EXPECT_TRUE(handle_->IsWcdmaNsftSelected());
    EXPECT_FALSE(handle_->IsWcdmaCalibrationSelected());
    EXPECT_EQ(AllSent(), 0u) << "the selection asks the phone nothing";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
