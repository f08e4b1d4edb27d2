// Every call of the sibling libraries that fails leaves nothing a caller could take for an
// answer: each place it may write (every non-const pointer it is handed) is rewritten, zeroed,
// NaN or 0xFF as the control header promises, whatever the caller's buffer held before.

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

// Room behind every pointer, so that a call that clears a count of records before it fails
// stays inside it; only the first record is judged.
constexpr std::size_t kRoom = 1 << 16;
constexpr unsigned char kDirty = 0x5A;

// Records that carry pointers to the caller's own arrays, and the caller's own array pointers
// handed by address: handed in zeroed (their pointers null) and not judged here, as what they
// point at is the caller's.
template <typename T>
constexpr bool kCarriesCallerArrays =
    std::is_same_v<T, NVRAM_LID_READ_CNF_T> || std::is_same_v<T, ApNvramReadCnf> ||
    std::is_same_v<T, BtApNvramReadCnf> ||
    std::is_same_v<T, QUOR_TX_ROUTE_LIST_DQ_DATA> || std::is_same_v<T, PowerLimitTable> ||
    std::is_same_v<T, FhcInstruction> || std::is_same_v<T, FhcResult> ||
    std::is_same_v<T, SfftListStepCmd> || std::is_same_v<T, SfftListCmd> ||
    std::is_same_v<T, LteSfftListResult> || std::is_same_v<T, MMRfCarkitMapV7Data> ||
    std::is_same_v<T, S_INSTRUMENT_START_RECORD> || std::is_same_v<T, S_PSU_START_RECORD> ||
    std::is_same_v<T, MmrfCaConfigV7DqData> || std::is_same_v<T, NrFr2ListResults> ||
    std::is_same_v<T, MMTST_DQ_V8_DATA_T> || std::is_same_v<T, MMTST_DQ_V9_DATA_T> ||
    std::is_same_v<T, MMTST_BAND_INFO_DATA_T> || std::is_same_v<T, MMRfTestCmd_CddcInfoDataCnf> ||
    std::is_pointer_v<T>;

struct Place {
    const unsigned char* bytes;
    std::size_t size;
};

struct Arguments {
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::vector<Place> outputs;

    template <typename T>
    T Make() {
        if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_pointer_t<T>;
            if constexpr (std::is_function_v<Pointee>) {
                return nullptr;
            } else {
                std::size_t room = kRoom;
                if constexpr (!std::is_void_v<Pointee>) {
                    room = std::max(kRoom, 4 * sizeof(Pointee));
                }
                blocks.emplace_back(new unsigned char[room]);
                unsigned char* raw = blocks.back().get();
                constexpr bool written =
                    !std::is_const_v<Pointee> && !kCarriesCallerArrays<std::remove_cv_t<Pointee>>;
                std::memset(raw, written ? kDirty : 0, room);
                if constexpr (written && !std::is_void_v<Pointee>) {
                    outputs.push_back({raw, sizeof(Pointee)});
                }
                return reinterpret_cast<T>(raw);
            }
        } else if constexpr (std::is_unsigned_v<T>) {
            return T{1};  // a count of one, a time-out the failure never waits for
        } else {
            return T{};
        }
    }
};

struct Outcome {
    int result = 0;
    std::size_t outputs = 0;
    std::size_t left = 0;  // outputs still holding the caller's bytes in part
};

template <typename... Params>
Outcome Call(int (*call)(Params...)) {
    Arguments arguments;
    Outcome outcome;
    outcome.result = call(arguments.Make<Params>()...);
    outcome.outputs = arguments.outputs.size();
    for (const Place& place : arguments.outputs) {
        for (std::size_t i = 0; i < place.size; ++i) {
            if (place.bytes[i] == kDirty) {
                ++outcome.left;
                break;
            }
        }
    }
    return outcome;
}

// Calls that answer a text or a value carry their failure in it.
template <typename Result, typename... Params>
Outcome Call(Result (*)(Params...)) {
    return {};
}

struct Case {
    const char* function;
    Outcome (*call)();
};

#define QUORCORE_CALL(ret, name, params, args) {#name, [] { return Call(&platform::name); }},
#define QUORAPP_CALL(ret, name, params, args) QUORCORE_CALL(ret, name, params, args)
#define INSTRUMENT_CALL(ret, name, params, args) QUORCORE_CALL(ret, name, params, args)
const Case kCases[] = {
#include "platform/sibling_calls.def"
};
#undef QUORCORE_CALL
#undef QUORAPP_CALL
#undef INSTRUMENT_CALL

// The calls not yet swept: each still leaves some of the caller's bytes when it fails. The
// list only shrinks: a call that leaves an output and is not here fails the test, and so does a
// call here that no longer does.
const std::set<std::string> kNotYetSwept = {
    // Calls whose pointer also carries what is asked (a room, a count, a tone, the rest of the
    // caller's table) and whose tests hold that a refusal leaves it: not yet split into request
    // and answer.
    "QUOR_C2K_TxTone_r",
    "QUOR_MMRf_QueryAdjustedTxPowerInfo_r",
    "QUOR_Rf_GetTXPCSubbandCompensationEPSK_r",
    "QUOR_Rf_GetTXPCSubbandCompensationGMSK_r",
    // Switch commands whose pointer is the mode the phone is told, not an answer.
    "QUOR_3Grf_ReplaceGainTableforCal_r",
    "ZEB_UBIN_MODE_SETUP_r",
    // Queries of the ET/DPD and TAS rooms: left to those rooms.
    "QUOR_MMRf_EN_QueryEtDpd_V8_DQ_cnt_r",
    "QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_cnt_r",
    "QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_data_r",
    // Record images the call composes into the caller's buffer: the image is the caller's, in
    // and out (the other fields of the record stay), and stays as it was.
    "QUOR_NVRAM_3G_Compose_PrachTxTempCompData_r",
    "QUOR_NVRAM_3G_Compose_pathlossData_r",
    "QUOR_NVRAM_3G_Compose_pathlossRxdData_r",
    "QUOR_NVRAM_3G_Compose_tempdacData_r",
    "QUOR_NVRAM_3G_Compose_txPaOctLevData_r",
    "QUOR_NVRAM_3G_Compose_txdacData_B_r",
    "QUOR_NVRAM_Compose_AvgW_RFSpecialCoef_r",
    "QUOR_NVRAM_Compose_BBTXParameters_r",
    "QUOR_NVRAM_Compose_ClosedLoopTXPC_r",
    "QUOR_NVRAM_Compose_EPSK_interRampData_r",
    "QUOR_NVRAM_Compose_EPSKtxPaOctLevData_r",
    "QUOR_NVRAM_Compose_IMEISV_ex_r",
    "QUOR_NVRAM_Compose_TD_A_AFCData_r",
    "QUOR_NVRAM_Compose_TD_A_PathLossData_r",
    "QUOR_NVRAM_Compose_TD_A_TempADC_r",
    "QUOR_NVRAM_Compose_TD_A_TxDacData_r",
    "QUOR_NVRAM_Compose_TD_A_TxPdData_r",
    "QUOR_NVRAM_Compose_Zarvotx_PaVbias_r",
    "QUOR_NVRAM_Compose_ad6546tx_r",
    "QUOR_NVRAM_Compose_agcPathLoss_r",
    "QUOR_NVRAM_Compose_crystalAfcData_r",
    "QUOR_NVRAM_Compose_gainRf_r",
    "QUOR_NVRAM_Compose_interRampData_r",
    "QUOR_NVRAM_Compose_lnaPathLoss_r",
    "QUOR_NVRAM_Compose_rampTable_r",
    "QUOR_NVRAM_Compose_temperatureADC_r",
    "QUOR_NVRAM_SetRecFieldValue_r",
    "QUOR_Rf_AD6546_SetSpecialCoef_r",
    "SP_QUOR_Wrapper_NVRAM_SetRecFieldValue",
    // Calls of the ET/DPD, non-signalling, FR2 and connectivity rooms: left to those rooms.
    "QUOR_ERf_GetDpdRfCapability_V5_r",
    "QUOR_ERf_GetEtRfCapability_V5_r",
    "QUOR_ERf_RxTriggerSfftListModeStart_r",
    "QUOR_ERf_SfftListModeReportQuery_V9_r",
    "QUOR_ERf_SfftListModeStart_V8_r",
    "QUOR_MMRf_GetDpdFacCalParam_r",
    "QUOR_MMRf_GetDpdPaProfileFacCalParam_r",
    "QUOR_MMRf_GetEtCalResult_V5_r",
    "QUOR_MMRf_GetEtCalSetting_V2_r",
    "QUOR_MMRf_GetEtCalSetting_r",
    "QUOR_MMRf_GetEtCalibrationLog_V5_r",
    "QUOR_MMRf_GetEtFacCalResult_V3_r",
    "QUOR_MMRf_GetEtLabTuningRouteTestInfo_V5_r",
    "QUOR_MMRf_GetEtPathDelayCheckResultEx_V2_r",
    "QUOR_MMRf_GetEtPathDelayCheckResult_V2_r",
    "QUOR_MMRf_GetEtPathDelayCheckResult_r",
    "QUOR_MMRf_StartEtCal_V3_r",
    "QUOR_MMRf_StartEtCal_V5_r",
    "QUOR_NRf_FR2_AwvTraining_V8_r",
    "QUOR_NRf_FR2_Convert_tx_beam_r",
    "QUOR_NRf_FR2_HeadCheck_V8_r",
    "QUOR_NRf_FR2_TxPusch_V8_r",
    "QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r",
    "QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r",
    "QUOR_NRf_Sfft_List_Mode_Start_V8_r",
    "SP_QUOR_BT_SendHCICommand_r",
    "SP_QUOR_WIFI_AFC_Calibration_r",
    "SP_QUOR_WIFI_C0C1_Calibration_r",
    "SP_QUOR_WIFI_FreErr_Calibration_r",
    "SP_QUOR_WIFI_PLCalibration_r",
    "SP_QUOR_WiFi_RVX_DBDCStartTX_r",
    "SP_QUOR_WiFi_RVX_DBDCStopTX_r",
    "SP_QUOR_WiFi_RVX_GetChipCapability_r",
    "VANTIX_NRFR1_SFFT_List_FetchResult_r",
    "VANTIX_NRFR2_GetInstSwitchPort_r",
    "VANTIX_TDSCDMA_MeasureLBerForNSFT",
    "VANTIX_TDSCDMA_MeasureTPCForNSFT",
    "VANTIX_WCN_BT_TX_FetchResult_r",
    "VANTIX_WCN_WIFI_TX_FetchResult_r",
};

TEST(FailedCallsTest, LeaveNoOutputWhateverTheBufferHeld) {
    std::string offenders;
    std::string mended;
    std::size_t swept = 0;
    for (const Case& c : kCases) {
        quorsim::ResetBench();
        ASSERT_EQ(ConnectInstrument(0), 0);
        FailNextCall(c.function, 5);
        const Outcome outcome = c.call();
        if (outcome.outputs == 0 || outcome.result == 0) {
            continue;
        }
        ++swept;
        const bool listed = kNotYetSwept.count(c.function) != 0;
        if (outcome.left != 0 && !listed) {
            offenders += std::string(c.function) + "\n";
        } else if (outcome.left == 0 && listed) {
            mended += std::string(c.function) + "\n";
        }
    }
    quorsim::ResetBench();
    EXPECT_TRUE(offenders.empty()) << "a failed call leaves the caller's bytes:\n" << offenders;
    EXPECT_TRUE(mended.empty()) << "no longer leaves them; take it off the list:\n" << mended;
    // Most calls answer into a place of their own.
    EXPECT_GT(swept, 2 * kNotYetSwept.size());
}

// A failed V9 dynamic query leaves no counts, and the caller's array pointers as they were:
// they are the caller's, not the answer.
TEST(FailedCallsTest, AFailedDynamicQueryClearsItsCountsButKeepsTheCallersArrays) {
    quorsim::ResetBench();
    ASSERT_EQ(ConnectInstrument(0), 0);
    MMTST_DQ_V9_REQ_T request{};
    request.queryBitmap[0] = 0xFFFFFFFFu;
    std::vector<std::uint8_t> room(4096, kDirty);
    MMTST_DQ_V9_DATA_T data{};
    std::memset(data.counts, kDirty, sizeof data.counts);
    for (void*& array : data.arrays) {
        array = room.data();
    }
    FailNextCall("QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r", 5);
    EXPECT_NE(platform::QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r(0, 1000, &request, &data), 0);
    for (const std::uint32_t count : data.counts) {
        EXPECT_EQ(count, 0u);
    }
    for (void* array : data.arrays) {
        EXPECT_EQ(array, room.data());
    }
    EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](std::uint8_t b) { return b == kDirty; }))
        << "the caller's arrays hold what they held";
    quorsim::ResetBench();
}

}  // namespace
}  // namespace quorsim_test
