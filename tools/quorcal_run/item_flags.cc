#include "item_flags.h"

#include <strings.h>

#include <iterator>

namespace QUORCalibrationLibrary {
namespace host {
namespace {

// The names are those of the record's flag enumeration without its prefix, so that the offsets
// live in one place.
#define QUORCAL_ITEM_FLAG(name, meaning) \
    { #name, START_FLAG_##name, meaning, false }

constexpr ItemFlag kItemFlags[] = {
    QUORCAL_ITEM_FLAG(NR_AGC, "NR AGC"),
    QUORCAL_ITEM_FLAG(NR_APC, "NR APC"),
    QUORCAL_ITEM_FLAG(NR_APC_SUBBAND, "NR APC subband"),
    QUORCAL_ITEM_FLAG(NR_MULTIPORT_SETTING, "NR instrument multiport (two-port) setting"),
    QUORCAL_ITEM_FLAG(NR_SRS, "NR SRS"),
    QUORCAL_ITEM_FLAG(NR_FR1_DPD, "NR FR1 DPD"),
    QUORCAL_ITEM_FLAG(NR_FR2_DPD, "NR FR2 DPD"),
    QUORCAL_ITEM_FLAG(NR_ET, "NR ET"),
    QUORCAL_ITEM_FLAG(NR_MULTI_COUPLER, "NR multi-coupler"),
    QUORCAL_ITEM_FLAG(NR_TAS_RX, "NR TAS Rx calibration"),
    QUORCAL_ITEM_FLAG(NR_TAS_TX, "NR TAS Tx calibration"),
    QUORCAL_ITEM_FLAG(NR_AFC, "NR AFC"),
    QUORCAL_ITEM_FLAG(NR_CAP_ID, "NR CAP ID"),
    QUORCAL_ITEM_FLAG(NR_NSFT_TX, "NR NSFT Tx"),
    QUORCAL_ITEM_FLAG(NR_NSFT_RX, "NR NSFT Rx"),
    QUORCAL_ITEM_FLAG(NR_NSFT_TRADITIONAL, "NR NSFT traditional step mode (0 = list mode)"),
    QUORCAL_ITEM_FLAG(NR_NSFT_MULTIPORT, "NR NSFT multiport"),
    QUORCAL_ITEM_FLAG(MMRF_FR1_PRE_SELF_CAL, "multi-mode FR1 pre self-calibration"),
    QUORCAL_ITEM_FLAG(FR2_PRE_SELF_CAL, "FR2 pre self-calibration"),
    QUORCAL_ITEM_FLAG(MMRF_FR1_POST_SELF_CAL, "multi-mode FR1 post self-calibration"),
    QUORCAL_ITEM_FLAG(GSM_PRE_SELF_CAL, "GSM pre self-calibration"),
    QUORCAL_ITEM_FLAG(GSM_POST_SELF_CAL, "GSM post self-calibration"),
    QUORCAL_ITEM_FLAG(WCDMA_PRE_SELF_CAL, "WCDMA pre self-calibration"),
    QUORCAL_ITEM_FLAG(WCDMA_POST_SELF_CAL, "WCDMA post self-calibration"),
    QUORCAL_ITEM_FLAG(TDSCDMA_PRE_SELF_CAL, "TD-SCDMA pre self-calibration"),
    QUORCAL_ITEM_FLAG(TDSCDMA_POST_SELF_CAL, "TD-SCDMA post self-calibration"),
    QUORCAL_ITEM_FLAG(C2K_PRE_SELF_CAL, "C2K pre self-calibration"),
    QUORCAL_ITEM_FLAG(C2K_POST_SELF_CAL, "C2K post self-calibration"),
    QUORCAL_ITEM_FLAG(LTE_PRE_SELF_CAL, "LTE pre self-calibration"),
    QUORCAL_ITEM_FLAG(LTE_POST_SELF_CAL, "LTE post self-calibration"),
    QUORCAL_ITEM_FLAG(NR_FR2_NSFT_TX, "NR FR2 NSFT Tx"),
    QUORCAL_ITEM_FLAG(NR_FR2_NSFT_RX, "NR FR2 NSFT Rx"),
    QUORCAL_ITEM_FLAG(NR_FR2_NSFT_TRADITIONAL, "NR FR2 NSFT traditional step mode (0 = list mode)"),
    QUORCAL_ITEM_FLAG(NR_FR2_NSFT_MULTIPORT, "NR FR2 NSFT multiport"),
    QUORCAL_ITEM_FLAG(GGE_TADC, "GSM/EDGE TADC"),
    QUORCAL_ITEM_FLAG(GGE_CAP_ID, "GSM/EDGE CAP ID"),
    QUORCAL_ITEM_FLAG(GGE_FBDAC, "AD6546 FBDAC"),
    QUORCAL_ITEM_FLAG(GGE_SLOPE_SKEW, "AD6546 slope/skew"),
    QUORCAL_ITEM_FLAG(GGE_AFC, "GSM/EDGE AFC"),
    QUORCAL_ITEM_FLAG(GGE_TRX_OFFSET, "GSM/EDGE crystal TRX offset"),
    QUORCAL_ITEM_FLAG(GGE_AGC, "GSM/EDGE AGC"),
    QUORCAL_ITEM_FLAG(GSM_APC, "GSM APC"),
    QUORCAL_ITEM_FLAG(EDGE_APC, "EDGE APC"),
    QUORCAL_ITEM_FLAG(GSM_TX_IQ, "GSM Tx IQ (refused by the library)"),
    QUORCAL_ITEM_FLAG(GGE_FHC, "GSM/EDGE FHC"),
    QUORCAL_ITEM_FLAG(GGE_APC_OPTION, "GSM/EDGE calibration option of the GSM APC items"),
    QUORCAL_ITEM_FLAG(GGE_AGC_W_COEFFICIENT, "GSM/EDGE AGC W-coefficient"),
    QUORCAL_ITEM_FLAG(GGE_COMBINED_TX_POWER, "AD6546 combined GMSK/EDGE Tx power"),
    QUORCAL_ITEM_FLAG(GGE_OPTION_1, "GSM/EDGE calibration option"),
    QUORCAL_ITEM_FLAG(GGE_OPTION_2, "GSM/EDGE calibration option"),
    QUORCAL_ITEM_FLAG(GMSK_OPEN_LOOP_POWER, "GMSK open-loop power control"),
    QUORCAL_ITEM_FLAG(EDGE_OPEN_LOOP_POWER, "EDGE open-loop power control"),
    QUORCAL_ITEM_FLAG(GSM_APC_DC_OFFSET, "GSM APC DC offset"),
    QUORCAL_ITEM_FLAG(GGE_TWO_PORT_CAL, "GSM/EDGE two-port calibration"),
    QUORCAL_ITEM_FLAG(GGE_NSFT_GMSK, "GSM/EDGE NSFT GMSK"),
    QUORCAL_ITEM_FLAG(GGE_NSFT_BER, "GSM/EDGE NSFT BER"),
    QUORCAL_ITEM_FLAG(GGE_NSFT_EPSK, "GSM/EDGE NSFT EPSK"),
    QUORCAL_ITEM_FLAG(GGE_NSFT_LIST_MODE, "GSM/EDGE NSFT list mode"),
    QUORCAL_ITEM_FLAG(WCDMA_TADC, "WCDMA TADC"),
    QUORCAL_ITEM_FLAG(WCDMA_DCXO_AFC, "WCDMA DCXO AFC"),
    QUORCAL_ITEM_FLAG(WCDMA_AFC, "WCDMA AFC"),
    QUORCAL_ITEM_FLAG(WCDMA_AGC, "WCDMA AGC"),
    QUORCAL_ITEM_FLAG(WCDMA_APC, "WCDMA APC"),
    QUORCAL_ITEM_FLAG(WCDMA_FHC, "WCDMA FHC"),
    QUORCAL_ITEM_FLAG(WCDMA_APC_OPTION, "WCDMA APC subband compensation option"),
    QUORCAL_ITEM_FLAG(WCDMA_RXD_CHECK, "WCDMA RXD check"),
    QUORCAL_ITEM_FLAG(WCDMA_RXD_TWO_PORT, "WCDMA RXD two-port"),
    QUORCAL_ITEM_FLAG(WCDMA_DPD, "WCDMA DPD"),
    QUORCAL_ITEM_FLAG(WCDMA_NSFT_TPC, "WCDMA R99 NSFT TPC"),
    QUORCAL_ITEM_FLAG(WCDMA_NSFT_BER, "WCDMA R99 NSFT BER"),
    QUORCAL_ITEM_FLAG(WCDMA_NSFT_PRACH, "WCDMA R99 NSFT PRACH"),
    QUORCAL_ITEM_FLAG(WCDMA_NSFT_HSDPA, "WCDMA HSPA NSFT HSDPA"),
    QUORCAL_ITEM_FLAG(WCDMA_NSFT_HSUPA, "WCDMA HSPA NSFT HSUPA"),
    QUORCAL_ITEM_FLAG(WCDMA_NSFT_LIST_MODE, "WCDMA NSFT list mode"),
    QUORCAL_ITEM_FLAG(TDSCDMA_TADC, "TD-SCDMA TADC"),
    QUORCAL_ITEM_FLAG(TDSCDMA_CAP_ID, "TD-SCDMA CAP ID"),
    QUORCAL_ITEM_FLAG(TDSCDMA_AFC, "TD-SCDMA AFC"),
    QUORCAL_ITEM_FLAG(TDSCDMA_AGC, "TD-SCDMA AGC"),
    QUORCAL_ITEM_FLAG(TDSCDMA_APC, "TD-SCDMA APC"),
    QUORCAL_ITEM_FLAG(TDSCDMA_APC_OPTION, "TD-SCDMA calibration option"),
    QUORCAL_ITEM_FLAG(TDSCDMA_FHC, "TD-SCDMA FHC"),
    QUORCAL_ITEM_FLAG(TDSCDMA_NSFT_TPC, "TD-SCDMA NSFT TPC"),
    QUORCAL_ITEM_FLAG(TDSCDMA_NSFT_BER, "TD-SCDMA NSFT BER"),
    QUORCAL_ITEM_FLAG(TDSCDMA_FINAL_TEST_1, "TD-SCDMA final test"),
    QUORCAL_ITEM_FLAG(TDSCDMA_FINAL_TEST_2, "TD-SCDMA final test"),
    QUORCAL_ITEM_FLAG(TDSCDMA_NSFT_LIST_MODE, "TD-SCDMA NSFT list mode"),
    QUORCAL_ITEM_FLAG(LTE_TADC, "LTE TADC"),
    QUORCAL_ITEM_FLAG(LTE_CAP_ID, "LTE CAP ID"),
    QUORCAL_ITEM_FLAG(LTE_AFC, "LTE AFC"),
    QUORCAL_ITEM_FLAG(LTE_AGC, "LTE AGC"),
    QUORCAL_ITEM_FLAG(LTE_APC, "LTE APC"),
    QUORCAL_ITEM_FLAG(LTE_APC_OPTION, "LTE APC option"),
    QUORCAL_ITEM_FLAG(LTE_FHC, "LTE FHC"),
    QUORCAL_ITEM_FLAG(LTE_TWO_PORT_CAL, "LTE two-port calibration (instrument multiport setting)"),
    QUORCAL_ITEM_FLAG(LTE_TWO_PORT_CAL_MAIN, "LTE two-port calibration with main"),
    QUORCAL_ITEM_FLAG(LTE_TWO_PORT_CAL_DIVERSITY, "LTE two-port calibration with diversity"),
    QUORCAL_ITEM_FLAG(LTE_SRS, "LTE SRS"),
    QUORCAL_ITEM_FLAG(LTE_DPD, "LTE DPD"),
    QUORCAL_ITEM_FLAG(LTE_ET, "LTE ET"),
    QUORCAL_ITEM_FLAG(LTE_MULTI_COUPLER, "LTE multi-coupler"),
    QUORCAL_ITEM_FLAG(LTE_TAS_RX, "LTE TAS Rx calibration"),
    QUORCAL_ITEM_FLAG(LTE_TAS_TX, "LTE TAS Tx calibration"),
    QUORCAL_ITEM_FLAG(LTE_NSFT_TX, "LTE NSFT Tx"),
    QUORCAL_ITEM_FLAG(LTE_NSFT_RX, "LTE NSFT Rx"),
    QUORCAL_ITEM_FLAG(LTE_TWO_PORT_NSFT, "LTE two-port NSFT"),
    QUORCAL_ITEM_FLAG(LTE_NSFT_OPTION, "LTE NSFT option"),
    QUORCAL_ITEM_FLAG(C2K_TADC, "C2K TADC"),
    QUORCAL_ITEM_FLAG(C2K_DCXO_AFC, "C2K DCXO AFC"),
    QUORCAL_ITEM_FLAG(C2K_AFC, "C2K AFC"),
    QUORCAL_ITEM_FLAG(C2K_AGC, "C2K AGC"),
    QUORCAL_ITEM_FLAG(C2K_APC, "C2K APC"),
    QUORCAL_ITEM_FLAG(C2K_FHC, "C2K FHC"),
    QUORCAL_ITEM_FLAG(C2K_APC_OPTION, "C2K calibration option of the C2K APC items"),
    QUORCAL_ITEM_FLAG(C2K_RXD_CHECK, "C2K RXD check"),
    QUORCAL_ITEM_FLAG(C2K_RXD_TWO_PORT, "C2K RXD two-port"),
    QUORCAL_ITEM_FLAG(C2K_DPD, "C2K DPD"),
    QUORCAL_ITEM_FLAG(C2K_NSFT_TPC, "C2K NSFT (CS0011) TPC"),
    QUORCAL_ITEM_FLAG(C2K_NSFT_FER, "C2K NSFT (CS0011) FER"),
    QUORCAL_ITEM_FLAG(C2K_NSFT_LIST_MODE, "C2K NSFT list mode"),
    QUORCAL_ITEM_FLAG(BLUETOOTH_NSFT, "Bluetooth NSFT"),
    QUORCAL_ITEM_FLAG(WLAN_NSFT, "WLAN NSFT"),
    QUORCAL_ITEM_FLAG(GPS_NSFT, "GPS NSFT"),
    QUORCAL_ITEM_FLAG(WLAN_CAL, "WLAN calibration"),
    QUORCAL_ITEM_FLAG(BLUETOOTH_CAL, "Bluetooth calibration"),
    QUORCAL_ITEM_FLAG(BLUETOOTH_CRYSTAL_TRIM, "Bluetooth crystal trim"),
    QUORCAL_ITEM_FLAG(WLAN_CRYSTAL_TRIM, "WLAN crystal trim"),
    QUORCAL_ITEM_FLAG(TAS_TEST_OPTION, "TAS test option of the LTE and NR TAS tests"),
    QUORCAL_ITEM_FLAG(LTE_TAS_TEST_TX, "LTE TAS test Tx"),
    QUORCAL_ITEM_FLAG(LTE_TAS_TEST_RX, "LTE TAS test Rx"),
    QUORCAL_ITEM_FLAG(NR_TAS_TEST_TX, "NR TAS test Tx"),
    QUORCAL_ITEM_FLAG(NR_TAS_TEST_RX, "NR TAS test Rx"),
    QUORCAL_ITEM_FLAG(NR_FR2_1, "NR FR2 flag (marks NR FR2 as used on the instrument)"),
    QUORCAL_ITEM_FLAG(NR_FR2_2, "NR FR2 flag (marks NR FR2 as used on the instrument)"),
    QUORCAL_ITEM_FLAG(WCDMA_TAS_TEST_TX, "WCDMA TAS test Tx"),
    QUORCAL_ITEM_FLAG(WCDMA_TAS_TEST_RX, "WCDMA TAS test Rx"),
    QUORCAL_ITEM_FLAG(TDSCDMA_TAS_TEST_TX, "TD-SCDMA TAS test Tx"),
    QUORCAL_ITEM_FLAG(TDSCDMA_TAS_TEST_RX, "TD-SCDMA TAS test Rx"),
    QUORCAL_ITEM_FLAG(C2K_TAS_TEST_TX, "C2K TAS test Tx"),
    QUORCAL_ITEM_FLAG(C2K_TAS_TEST_RX, "C2K TAS test Rx"),
    QUORCAL_ITEM_FLAG(GGE_TAS_TEST_TX, "GSM/EDGE TAS test Tx"),
    QUORCAL_ITEM_FLAG(GGE_TAS_TEST_RX, "GSM/EDGE TAS test Rx"),
    QUORCAL_ITEM_FLAG(CO_TMS, "co-TMS"),
    QUORCAL_ITEM_FLAG(CO_TMS_SOLUTION, "co-TMS solution (0 GPS co-clock, 1 LTE)"),
    QUORCAL_ITEM_FLAG(GSM_CO_TMS, "GSM co-TMS"),
    QUORCAL_ITEM_FLAG(LTE_CO_TMS, "LTE co-TMS"),
    QUORCAL_ITEM_FLAG(NR_CO_TMS, "NR co-TMS"),
    QUORCAL_ITEM_FLAG(CAL_DATA_DOWNLOAD_CHECK, "calibration-data download check"),
    QUORCAL_ITEM_FLAG(LTE_TRANSCEIVER_POWER_TEST, "LTE transceiver power test"),
    QUORCAL_ITEM_FLAG(NR_TRANSCEIVER_POWER_TEST, "NR transceiver power test"),
    QUORCAL_ITEM_FLAG(WCDMA_TRANSCEIVER_POWER_TEST, "WCDMA transceiver power test"),
};

#undef QUORCAL_ITEM_FLAG

// The lab-tuning record's flags (offsets of its 120-byte layout): --item with one of them
// makes the run a lab-tuning run.
constexpr ItemFlag kLabItemFlags[] = {
    {"LAB_LTE_ET_GC_DELAY_SEARCH", 0x40, "LTE ET GC & delay search", true},
    {"LAB_LTE_ET_BIAS", 0x41, "LTE ET bias", true},
    {"LAB_LTE_APT_BIAS", 0x42, "LTE APT bias", true},
    {"LAB_LTE_DPD_BIAS", 0x43, "LTE DPD bias", true},
    {"LAB_LTE_ET_GC_SEARCH", 0x44, "LTE ET GC search", true},
    {"LAB_LTE_ET_PATH_DELAY", 0x45, "LTE ET path delay", true},
    {"LAB_LTE_ET_RF_GAIN_IDX", 0x46, "LTE ET RF gain index", true},
    {"LAB_LTE_DPD_DELAY_SEARCH", 0x47, "LTE DPD delay search", true},
    {"LAB_WCDMA_DPD_DELAY_SEARCH", 0x48, "WCDMA DPD delay search", true},
    {"LAB_C2K_DPD_DELAY_SEARCH", 0x49, "C2K DPD delay search", true},
    {"LAB_WCDMA_TPUT", 0x4A, "WCDMA throughput tuning", true},
    {"LAB_GSM_CRYSTAL_AFC_SWEEP", 0x4B, "GSM crystal AFC sweep", true},
    {"LAB_LTE_CRYSTAL_AFC_SWEEP", 0x4C, "LTE crystal AFC sweep", true},
    {"LAB_GSM_SATURATION_NOISE_FLOOR", 0x4D, "GSM saturation and noise floor", true},
    {"LAB_NR_ET_GC_SEARCH", 0x4E, "NR ET GC search", true},
    {"LAB_NR_ET_PATH_DELAY", 0x4F, "NR ET path delay", true},
    {"LAB_NR_ET_PA_BIAS", 0x50, "NR ET PA bias", true},
    {"LAB_NR_DPD_PA_BIAS", 0x52, "NR DPD PA bias", true},
    {"LAB_LTE_ET_TUNING_INITIAL_GROUP_DELAY", 0x53, "LTE ET tuning: initial group delay", true},
    {"LAB_LTE_ET_TUNING_PRE_GC_SEARCH", 0x54, "LTE ET tuning: pre gc search", true},
    {"LAB_LTE_ET_TUNING_ETM_BIAS_SEARCH", 0x55, "LTE ET tuning: etm bias search", true},
    {"LAB_LTE_ET_TUNING_PA_BIAS_SEARCH", 0x56, "LTE ET tuning: pa bias search", true},
    {"LAB_LTE_ET_TUNING_GC_SEARCH", 0x57, "LTE ET tuning: gc search", true},
    {"LAB_LTE_ET_TUNING_FINAL_GROUP_DELAY", 0x58, "LTE ET tuning: final group delay", true},
    {"LAB_LTE_ET_TUNING_VPA_LUT_TEMP_HT", 0x59, "LTE ET tuning: vpa lut temp ht", true},
    {"LAB_LTE_ET_TUNING_VPA_LUT_TEMP_LT", 0x5A, "LTE ET tuning: vpa lut temp lt", true},
    {"LAB_LTE_ET_TUNING_FACTORY_GC_SEARCH", 0x5B, "LTE ET tuning: factory gc search", true},
    {"LAB_LTE_ET_TUNING_GAIN_DISPERSION", 0x5C, "LTE ET tuning: gain dispersion", true},
    {"LAB_NR_ET_TUNING_INITIAL_GROUP_DELAY", 0x5D, "NR ET tuning: initial group delay", true},
    {"LAB_NR_ET_TUNING_PRE_GC_SEARCH", 0x5E, "NR ET tuning: pre gc search", true},
    {"LAB_NR_ET_TUNING_ETM_BIAS_SEARCH", 0x5F, "NR ET tuning: etm bias search", true},
    {"LAB_NR_ET_TUNING_PA_BIAS_SEARCH", 0x60, "NR ET tuning: pa bias search", true},
    {"LAB_NR_ET_TUNING_GC_SEARCH", 0x61, "NR ET tuning: gc search", true},
    {"LAB_NR_ET_TUNING_FINAL_GROUP_DELAY", 0x62, "NR ET tuning: final group delay", true},
    {"LAB_NR_ET_TUNING_VPA_LUT_TEMP_HT", 0x63, "NR ET tuning: vpa lut temp ht", true},
    {"LAB_NR_ET_TUNING_VPA_LUT_TEMP_LT", 0x64, "NR ET tuning: vpa lut temp lt", true},
    {"LAB_NR_ET_TUNING_FACTORY_GC_SEARCH", 0x66, "NR ET tuning: factory gc search", true},
    {"LAB_NR_ET_TUNING_GAIN_DISPERSION", 0x67, "NR ET tuning: gain dispersion", true},
    {"LAB_LTE_DPD_FUNC_CHECK", 0x68, "LTE DPD functionality check", true},
    {"LAB_LTE_DPD_PA_BIAS_SEARCH", 0x69, "LTE DPD PA bias search", true},
    {"LAB_LTE_DPD_VPA_SEARCH", 0x6A, "LTE DPD VPA search", true},
    {"LAB_NR_DPD_FUNC_CHECK", 0x6B, "NR DPD functionality check", true},
    {"LAB_NR_DPD_PA_BIAS_SEARCH", 0x6C, "NR DPD PA bias search", true},
    {"LAB_NR_DPD_VPA_SEARCH", 0x6D, "NR DPD VPA search", true},
    {"LAB_LTE_ET_FUNC_CHECK", 0x6E, "LTE ET functionality check", true},
    {"LAB_NR_ET_FUNC_CHECK", 0x6F, "NR ET functionality check", true},
    {"LAB_LTE_APT_PA_BIAS_SEARCH", 0x70, "LTE APT PA bias search", true},
    {"LAB_LTE_APT_VPA_SEARCH", 0x71, "LTE APT VPA search", true},
    {"LAB_NR_APT_PA_BIAS_SEARCH", 0x72, "NR APT PA bias search", true},
    {"LAB_NR_APT_VPA_SEARCH", 0x73, "NR APT VPA search", true},
};

constexpr const char* kBuiltItemFlags[] = {
    "GGE_CAP_ID",
    "GGE_AFC",
    "GGE_TRX_OFFSET",
    "GGE_AGC",
    "GSM_APC",
    "EDGE_APC",
    "GGE_FHC",
    "GSM_TX_IQ",  // refused by the library's platform check
    "GGE_AGC_W_COEFFICIENT",
    "GGE_COMBINED_TX_POWER",
    "GMSK_OPEN_LOOP_POWER",
    "EDGE_OPEN_LOOP_POWER",
    "GSM_APC_DC_OFFSET",
    "GGE_TWO_PORT_CAL",
    "CAL_DATA_DOWNLOAD_CHECK",
    "TDSCDMA_CAP_ID",
    "TDSCDMA_AFC",
    "TDSCDMA_AGC",
    "TDSCDMA_APC",
    "TDSCDMA_APC_OPTION",
    "TDSCDMA_FHC",
    "C2K_TADC",
    "C2K_DCXO_AFC",
    "C2K_AFC",
    "C2K_AGC",
    "C2K_APC",  // refused on legacy phones: their Tx power items are not built yet
    "C2K_FHC",  // refused: the C2K fast-hopping items are not built yet
    "C2K_RXD_CHECK",
    "WCDMA_DCXO_AFC",  // refused: the DCXO item's own calibration is not built yet
    "WCDMA_AFC",
    "WCDMA_AGC",
    "WCDMA_APC",
    "WCDMA_APC_OPTION",
    "WCDMA_FHC",  // refused: the fast-hopping items are not built yet
    "WCDMA_RXD_CHECK",
    "WCDMA_RXD_TWO_PORT",
    "LTE_CAP_ID",
    "LTE_AFC",
    "LTE_AGC",
    "LTE_APC",
    "LTE_APC_OPTION",
    "LTE_TWO_PORT_CAL",
    "LTE_TWO_PORT_CAL_MAIN",
    "LTE_TWO_PORT_CAL_DIVERSITY",
    "LTE_FHC",            // refused: the LTE fast-hopping items are not built yet
    "LTE_SRS",            // refused where the phone has it: its items are not built yet
    "LTE_MULTI_COUPLER",  // refused where the phone has it: its item is not built yet
    "LTE_TAS_RX",         // refused on generation 7: its item is not built yet
    "LTE_TAS_TX",         // refused on generation 7: its item is not built yet
    "NR_AGC",
    "NR_APC",
    "NR_APC_SUBBAND",
    "NR_MULTIPORT_SETTING",
    "NR_SRS",
    "NR_FR1_DPD",
    "NR_ET",
    "NR_MULTI_COUPLER",
    "NR_TAS_RX",
    "NR_TAS_TX",
    "NR_AFC",
    "NR_CAP_ID",
    "GGE_TADC",
    "TDSCDMA_TADC",
    "WCDMA_TADC",
    "LTE_TADC",
    "CO_TMS",
    "CO_TMS_SOLUTION",
    "LTE_CO_TMS",
    "NR_CO_TMS",
    "GGE_NSFT_GMSK",
    "GGE_NSFT_BER",
    "GGE_NSFT_EPSK",
    "GGE_NSFT_LIST_MODE",
    "WCDMA_NSFT_TPC",
    "WCDMA_NSFT_BER",
    "WCDMA_NSFT_PRACH",
    "WCDMA_NSFT_HSDPA",
    "WCDMA_NSFT_HSUPA",
    "WCDMA_NSFT_LIST_MODE",
    "TDSCDMA_NSFT_TPC",
    "TDSCDMA_NSFT_BER",
    "TDSCDMA_FINAL_TEST_1",
    "TDSCDMA_FINAL_TEST_2",
    "TDSCDMA_NSFT_LIST_MODE",
    "C2K_NSFT_TPC",
    "C2K_NSFT_FER",
    "C2K_NSFT_LIST_MODE",
    "LTE_NSFT_TX",
    "LTE_NSFT_RX",
    "LTE_TWO_PORT_NSFT",
    "LTE_NSFT_OPTION",
    "NR_NSFT_TX",
    "NR_NSFT_RX",
    "NR_NSFT_TRADITIONAL",
    "NR_NSFT_MULTIPORT",
    "NR_FR2_NSFT_TX",  // the step-mode test with the traditional flag, the list mode without
    "NR_FR2_NSFT_RX",
    "NR_FR2_NSFT_TRADITIONAL",
    "TAS_TEST_OPTION",
    "LTE_TAS_TEST_TX",
    "LTE_TAS_TEST_RX",
    "NR_TAS_TEST_TX",
    "NR_TAS_TEST_RX",
    "WCDMA_TAS_TEST_TX",
    "WCDMA_TAS_TEST_RX",
    "TDSCDMA_TAS_TEST_TX",
    "TDSCDMA_TAS_TEST_RX",
    "C2K_TAS_TEST_TX",
    "C2K_TAS_TEST_RX",
    "LTE_TRANSCEIVER_POWER_TEST",
    "NR_TRANSCEIVER_POWER_TEST",
    "WCDMA_TRANSCEIVER_POWER_TEST",
    "LTE_DPD",
    "LTE_ET",
    "BLUETOOTH_NSFT",
    "WLAN_NSFT",
    "GPS_NSFT",
    "WLAN_CAL",
    "BLUETOOTH_CAL",
    "BLUETOOTH_CRYSTAL_TRIM",
    "WLAN_CRYSTAL_TRIM",
    "LAB_LTE_ET_PATH_DELAY",
    "LAB_LTE_ET_RF_GAIN_IDX",
    "LAB_NR_ET_PATH_DELAY",
    "LAB_LTE_ET_GC_SEARCH",
    "LAB_NR_ET_GC_SEARCH",
    "LAB_LTE_ET_BIAS",
    "LAB_NR_ET_PA_BIAS",
    "LAB_LTE_ET_TUNING_GAIN_DISPERSION",
    "LAB_NR_ET_TUNING_GAIN_DISPERSION",
    "LAB_LTE_DPD_DELAY_SEARCH",
    "LAB_WCDMA_DPD_DELAY_SEARCH",
    "LAB_C2K_DPD_DELAY_SEARCH",
    "LAB_WCDMA_TPUT",
    "LAB_GSM_SATURATION_NOISE_FLOOR",
    "LAB_GSM_CRYSTAL_AFC_SWEEP",
    "LAB_LTE_CRYSTAL_AFC_SWEEP",
    "LAB_LTE_ET_FUNC_CHECK",
    "LAB_LTE_DPD_FUNC_CHECK",
    "LAB_NR_ET_FUNC_CHECK",
    "LAB_NR_DPD_FUNC_CHECK",
    "LAB_LTE_ET_TUNING_INITIAL_GROUP_DELAY",
    "LAB_LTE_ET_TUNING_PRE_GC_SEARCH",
    "LAB_LTE_ET_TUNING_ETM_BIAS_SEARCH",
    "LAB_LTE_ET_TUNING_PA_BIAS_SEARCH",
    "LAB_LTE_ET_TUNING_GC_SEARCH",
    "LAB_LTE_ET_TUNING_FINAL_GROUP_DELAY",
    "LAB_NR_ET_TUNING_INITIAL_GROUP_DELAY",
    "LAB_NR_ET_TUNING_PRE_GC_SEARCH",
    "LAB_NR_ET_TUNING_ETM_BIAS_SEARCH",
    "LAB_NR_ET_TUNING_PA_BIAS_SEARCH",
    "LAB_NR_ET_TUNING_GC_SEARCH",
    "LAB_NR_ET_TUNING_FINAL_GROUP_DELAY",
    "LAB_LTE_DPD_BIAS",
    "LAB_NR_DPD_PA_BIAS",
    "LAB_LTE_DPD_PA_BIAS_SEARCH",
    "LAB_LTE_DPD_VPA_SEARCH",
    "LAB_NR_DPD_PA_BIAS_SEARCH",
    "LAB_NR_DPD_VPA_SEARCH",
};

constexpr DeviceTypeField kDeviceTypeFields[] = {
    {"GGE", &S_START_CONFIG::ggeDeviceType},         {"WCDMA", &S_START_CONFIG::wcdmaDeviceType},
    {"TDSCDMA", &S_START_CONFIG::tdscdmaDeviceType}, {"LTE", &S_START_CONFIG::lteDeviceType},
    {"NR", &S_START_CONFIG::nrDeviceType},           {"NRFR2", &S_START_CONFIG::nrFr2DeviceType},
    {"C2K", &S_START_CONFIG::c2kDeviceType},         {"BT", &S_START_CONFIG::bluetoothDeviceType},
    {"WLAN", &S_START_CONFIG::wlanDeviceType},       {"GPS", &S_START_CONFIG::gpsDeviceType},
};

}  // namespace

const ItemFlag* ItemFlagsBegin() {
    return std::begin(kItemFlags);
}
const ItemFlag* ItemFlagsEnd() {
    return std::end(kItemFlags);
}
std::size_t ItemFlagCount() {
    return std::size(kItemFlags);
}

const char* const* BuiltItemFlagsBegin() {
    return std::begin(kBuiltItemFlags);
}
const char* const* BuiltItemFlagsEnd() {
    return std::end(kBuiltItemFlags);
}

bool IsItemFlagBuilt(const ItemFlag& flag) {
    for (const char* built : kBuiltItemFlags) {
        if (strcasecmp(built, flag.name) == 0) {
            return true;
        }
    }
    return false;
}

const ItemFlag* FindItemFlag(const std::string& name) {
    for (const ItemFlag& flag : kLabItemFlags) {
        if (strcasecmp(flag.name, name.c_str()) == 0) {
            return &flag;
        }
    }
    for (const ItemFlag& flag : kItemFlags) {
        if (strcasecmp(flag.name, name.c_str()) == 0) {
            return &flag;
        }
    }
    return nullptr;
}

const DeviceTypeField* DeviceTypeFieldsBegin() {
    return std::begin(kDeviceTypeFields);
}
const DeviceTypeField* DeviceTypeFieldsEnd() {
    return std::end(kDeviceTypeFields);
}

const DeviceTypeField* FindDeviceTypeField(const std::string& rat) {
    for (const DeviceTypeField& field : kDeviceTypeFields) {
        if (strcasecmp(field.rat, rat.c_str()) == 0) {
            return &field;
        }
    }
    return nullptr;
}

}  // namespace host
}  // namespace QUORCalibrationLibrary
