/*
 * Fills the TD-SCDMA and WCDMA capability records by asking the phone in steps, where each answer
 * can end the query. Both queries start from a cleared record, find out whether the phone has the
 * technology, read chip ids and capability words, and, when a capability bit offers it, copy a
 * larger answer as one block into the end of the record. The agent classes give their query
 * function to a CapabilityAgent and copy out the record it returns. A failed capability command
 * throws in the TD-SCDMA query, but only logs in the WCDMA query, which then returns true.
 */
#include "target/tdscdma_wcdma_capability_agents.h"

#include <cstring>
#include <string>

#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 2000;
constexpr uint32_t kTdscdmaOptionBit = 1u << 2;
// Mask 0x10 of the capability word. It gates both the second command and the logging of the items,
// so the two places must test the same bit.
constexpr uint16_t kTdscdmaQueryExApi = 1u << 4;
// Mask 0x20000, tested on the first of the five WCDMA capability words.
constexpr uint32_t kWcdmaRfCapabilityQueryable = 1u << 17;
constexpr QUOR_CAPABILITY_REQ_T kWcdmaRfCapabilityRequest{8, 88};
constexpr size_t kWcdmaRfCapabilityOffset = offsetof(S_WCDMA_UE_CAPABILITY, rfCapabilityHeader);

// The answer is copied in one memcpy from the header to the end of the record, so both sizes must
// be equal. A size change on one side only stops the build here instead of shifting or overrunning
// fields.
static_assert(sizeof(S_TDSCDMA_UE_CAPABILITY) -
                      offsetof(S_TDSCDMA_UE_CAPABILITY, rfCapabilityHeader) ==
                  sizeof(ZebRfCapabilityCnf),
              "TD-SCDMA RF capability answer in the record");
static_assert(sizeof(S_WCDMA_UE_CAPABILITY) - kWcdmaRfCapabilityOffset ==
                  sizeof(Wcdma3gRfCapabilityCnf),
              "WCDMA RF capability answer in the record");
// The distance from the first to the last word is 4 * 4 = 16 bytes, which leaves room for exactly
// three words between them.
static_assert(offsetof(S_WCDMA_UE_CAPABILITY, dpdBandSupport) -
                      offsetof(S_WCDMA_UE_CAPABILITY, capability) ==
                  4 * sizeof(uint32_t),
              "five WCDMA capability words");

// The position is the item index in the record's calibrationItems, so a new name must go to the
// place of its item, and the bound 9 in LogTdscdma must follow the table.
const char* const kTdscdmaItemNames[9] = {
    "tadc",      "multi_rat_tadc_bitmap", "multi_rat_afc_bitmap",
    "apc_cal",   "temperature_info",      "ex_temp_sensor_info",
    "ubin_info", "Nvram_ver_Access_Con",  "elna_info"};

const char* const kWcdmaCapabilityItemNames[2] = {"mipi_pa_support_band", "rx_gain_sweep_support"};

// Names for items 0 to 20. The record has an item 21 as well, which LogWcdmaItems prints without a
// name.
const char* const kWcdmaCalibrationItemNames[21] = {"tadc_cal",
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
                                                    "wcdma_afc_rscp_generation"};

std::string Bits32(uint32_t word) {
    return BitmapToString(word, 0xFFFF, 0xFFFF);
}

// The bit number must stay below 32, the width of the word. For 0x14, bit 2 gives (0x14 >> 2) & 1
// = 5 & 1 = 1, and bit 3 gives 2 & 1 = 0.
int Bit(uint32_t word, unsigned bit) {
    return static_cast<int>((word >> bit) & 1u);
}

// Gives the failures of the TD-SCDMA query one code and RAT, so they differ only in the detail.
// Since it does not return, the code after a failed check can rely on the command having
// succeeded.
[[noreturn]] void ThrowTdscdma(const std::string& detail) {
    throw CQuorErrorStatus(4001, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_TDSCDMA,
                           detail.c_str());
}

// Reads the finished record, so it has to run after the last copy into it. A capability of 0x13 is
// logged as FHC(1),NSFT(1),CoCrystal(0),CoTempCal(0),QueryExApi(1).
void LogTdscdma(uint32_t handleId, const S_TDSCDMA_UE_CAPABILITY& record) {
    const uint32_t band = record.bandSupport;
    const uint32_t cap = record.capability;
    Log(handleId, "TDSCDMA: bb_chip(%s), rf_chip(%s)",
        TdscdmaBasebandChipName(record.basebandChipId), TdscdmaRfChipName(record.rfChipId));
    Log(handleId,
        "TDSCDMA: band_support(0x%X),BandA(%d),BandB(%d),BandC(%d),BandD(%d),BandE(%d),BandF(%d)",
        band, Bit(band, 0), Bit(band, 1), Bit(band, 2), Bit(band, 3), Bit(band, 4), Bit(band, 5));
    Log(handleId,
        "TDSCDMA: capability(0x%X) = FHC(%d),NSFT(%d),CoCrystal(%d),CoTempCal(%d),QueryExApi(%d)",
        cap, Bit(cap, 0), Bit(cap, 1), Bit(cap, 2), Bit(cap, 3), Bit(cap, 4));
    Log(handleId, "TDSCDMA: ListMode(%d),PathlossRscp(%d),PdCheck(%d),AgcExtLevel(%d)", Bit(cap, 5),
        Bit(cap, 6), Bit(cap, 7), Bit(cap, 8));
    Log(handleId, "TDSCDMA: AgcExt8Level(%d),FhcSingleType(%d),CalGetInfo(%d),CalGetIni(%d)",
        Bit(cap, 9), Bit(cap, 10), Bit(cap, 11), Bit(cap, 12));
    // Without this bit the query did not ask for the items and they are still zero, so they are
    // not logged as if the phone had answered them.
    if ((record.capability & kTdscdmaQueryExApi) == 0) {
        return;
    }
    for (unsigned i = 0; i < 9; ++i) {
        Log(handleId, "TDSCDMA->calibrationItems[%2d] %-21s = %s ", static_cast<int>(i),
            kTdscdmaItemNames[i], Bits32(record.calibrationItems[i]).c_str());
    }
}

// Called before the RF capability command, so the words are in the log even when that command
// fails and the record is cleared.
void LogWcdmaWords(uint32_t handleId, const S_WCDMA_UE_CAPABILITY& record) {
    Log(handleId, "WCDMA->capability           = %s ", Bits32(record.capability).c_str());
    Log(handleId, "WCDMA->band_support         = %s ", Bits32(record.bandSupport).c_str());
    Log(handleId, "WCDMA->rxd_band_support     = %s ", Bits32(record.rxdBandSupport).c_str());
    Log(handleId, "WCDMA->padrift_band_support = %s ", Bits32(record.paDriftBandSupport).c_str());
    Log(handleId, "WCDMA->dpd_band_support     = %s ", Bits32(record.dpdBandSupport).c_str());
}

// Called only after the RF capability answer was copied in; before that the items are zero.
void LogWcdmaItems(uint32_t handleId, const S_WCDMA_UE_CAPABILITY& record) {
    for (unsigned i = 0; i < 2; ++i) {
        Log(handleId, "WCDMA->capabilityItems[%2d] %-25s = %s ", static_cast<int>(i),
            kWcdmaCapabilityItemNames[i], Bits32(record.capabilityItems[i]).c_str());
    }
    for (unsigned i = 0; i < 21; ++i) {
        Log(handleId, "WCDMA->calibrationItems[%2d] %-46s = %s ", static_cast<int>(i),
            kWcdmaCalibrationItemNames[i], Bits32(record.calibrationItems[i]).c_str());
    }
    // The name table ends at index 20, so this item is logged outside the loop, which would
    // otherwise read past the table.
    Log(handleId, "WCDMA->calibrationItems[%2d] = %s ", 21,
        Bits32(record.calibrationItems[21]).c_str());
}

}  // namespace

// The id is the index into the table, so the entries between 9 and 17 have to stay for ids 17 and
// 18 to find their names.
const char* TdscdmaRfChipName(uint16_t id) {
    static const char* const kNames[19] = {"UNKNOWN",
                                           "TL1D_RF_ID_PRAVIX",
                                           "TL1D_RF_ID_DORVAN",
                                           "TL1D_RF_ID_VENDRA",
                                           "TL1D_RF_ID_LOMVEK",
                                           "TL1D_RF_ID_TESSIL",
                                           "TL1D_RF_ID_QUASSA",
                                           "TL1D_RF_ID_FALKIR",
                                           "TL1D_RF_ID_RINDELL",
                                           "TL1D_RF_ID_RINDELM",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "TL1D_RF_ID_BROVIN",
                                           "TL1D_RF_ID_CENRAK"};
    // The id cannot be negative, so one comparison covers the range: 18 is the last index, and 19
    // gives "UNKNOWN".
    return id < 19 ? kNames[id] : "UNKNOWN";
}

// Ids 1 to 5 have names; 0 and everything from 6 up give "UNKNOWN", so the result is never null
// and can go straight to "%s".
const char* TdscdmaBasebandChipName(uint16_t id) {
    static const char* const kNames[6] = {"UNKNOWN",           "TL1D_BB_ID_KESTRA",
                                          "TL1D_BB_ID_MORLAN", "TL1D_BB_ID_PEVISO",
                                          "TL1D_BB_ID_SOLDAR", "TL1D_BB_ID_VARNOK"};
    return id < 6 ? kNames[id] : "UNKNOWN";
}

// Returns true or throws; no path returns false. True does not mean that the phone has TD-SCDMA:
// without it the record is handed back all zero. The record pointer must not be null, as it is
// written at once.
bool QueryTdscdmaCapability(uint32_t handleId, S_TDSCDMA_UE_CAPABILITY* record) {
    *record = S_TDSCDMA_UE_CAPABILITY{};
    const int id = static_cast<int>(handleId);
    unsigned int options = 0;
    QUOR_RESULT result =
        ReturnedCalls().QUOR_Util_QueryTargetOptionInfo_r(id, kTimeoutMs, &options);
    if (result != 0) {
        // Fetched once, so that the log line and the exception's detail carry the same text.
        const char* text = TargetErrorText(result);
        LogError(handleId, "QUOR_Util_QueryTargetOptionInfo_r (%d) %s", result, text);
        ThrowTdscdma(
            ErrorDetailCommandErrorString("QUOR_Util_QueryTargetOptionInfo_r", result, text));
    }
    // Options of 0x5 go on, since 0x5 & 0x4 is 4; options of 0x3 end here with the cleared record,
    // and no ZEB command is sent.
    if ((options & kTdscdmaOptionBit) == 0) {
        return true;
    }
    // Both start at 0, so if the command fails without writing them, the log shows "UNKNOWN" for
    // both chips.
    unsigned short basebandChipId = 0;
    unsigned short rfChipId = 0;
    // The chip ids only name the chips in the log: the query goes on whatever this answers.
    (void)ReturnedCalls().ZEB_CAL_get_chipid_r(id, kTimeoutMs, &basebandChipId, &rfChipId);
    record->basebandChipId = basebandChipId;
    record->rfChipId = rfChipId;

    unsigned short capability = 0;
    unsigned short bandSupport = 0;
    result = ReturnedCalls().ZEB_CAL_get_capability_r(id, kTimeoutMs, &capability, &bandSupport);
    // The chip ids are already in the record at this point, so it is cleared again before the
    // throw; a caller that catches the exception finds no partly filled record.
    if (result != 0) {
        LogError(handleId,
                 "CQuorCalLibTdscdmaCapabilityAgent::GetRfCapability() ZEB_CAL_get_capability_r() "
                 "return failed.");
        *record = S_TDSCDMA_UE_CAPABILITY{};
        ThrowTdscdma(ErrorDetailCommand("ZEB_CAL_get_capability_r", result));
    }
    record->capability = capability;
    record->bandSupport = bandSupport;

    // This word comes from the command just above, so the order of the two commands is fixed. A
    // capability of 0x0010 sends the second command, 0x000F does not.
    if ((capability & kTdscdmaQueryExApi) != 0) {
        // The answer goes to a zeroed local first, so the record gets it only after the command
        // succeeded.
        ZebRfCapabilityCnf answer{};
        result = ReturnedCalls().ZEB_GetRfCapability_r(id, kTimeoutMs, &answer, sizeof answer);
        // Here the capability and band words are in the record too, and they are cleared together
        // with the chip ids.
        if (result != 0) {
            LogError(handleId,
                     "CQuorCalLibTdscdmaCapabilityAgent::GetRfCapability() ZEB_GetRfCapability_r() "
                     "return failed.");
            *record = S_TDSCDMA_UE_CAPABILITY{};
            ThrowTdscdma(ErrorDetailCommand("ZEB_GetRfCapability_r", result));
        }
        // Copies past the header field on purpose: the block covers the header and everything
        // after it, and the static_assert on this record keeps the length equal to that tail.
        std::memcpy(record->rfCapabilityHeader, &answer, sizeof answer);
    }
    LogTdscdma(handleId, *record);
    return true;
}

// False comes only from a failed support query, and a failed RF id command throws. The other
// endings return true, so a caller has to look at the record to see how much was answered.
bool QueryWcdmaCapability(uint32_t handleId, S_WCDMA_UE_CAPABILITY* record) {
    *record = S_WCDMA_UE_CAPABILITY{};
    const int id = static_cast<int>(handleId);
    // The condition asks whether there is an outcome, not whether it is true: a failed support
    // query gives an optional holding false, which must also end the query here.
    if (const std::optional<bool> done = CapabilityQueryEndsAtSupport(
            handleId, kTimeoutMs, "QUOR_3Grf_GetRFID",
            "The interface for get WCDMA capability is not supported.")) {
        return *done;
    }
    unsigned int rfId = 0;
    QUOR_RESULT result = ReturnedCalls().QUOR_3Grf_GetRFID_r(id, kTimeoutMs, &rfId);
    if (result != 0) {
        LogFatal(handleId, "Query RF Chip failed");
        throw CQuorErrorStatus(4001, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE, RAT_INDEX_WCDMA,
                               "QUOR_3Grf_GetRFID_r failed!");
    }
    // Stored before the next command, so the id remains in the record when the capability words
    // cannot be read.
    record->rfChipId = rfId;

    // The command is given no length, so the array must be large enough for what it writes. The
    // words are moved to the record only after success.
    unsigned int words[5] = {};
    result = ReturnedCalls().QUOR_3Grf_QueryUeCapability_r(id, kTimeoutMs, words);
    if (result != 0) {
        // The chip id stands; without the capability word no RF capability is asked for.
        LogFatal(handleId, "Get WCDMA capability failed");
        return true;
    }
    // The place in the array decides the field; the phone's order is capability, band, diversity
    // band, PA drift band, DPD band.
    record->capability = words[0];
    record->bandSupport = words[1];
    record->rxdBandSupport = words[2];
    record->paDriftBandSupport = words[3];
    record->dpdBandSupport = words[4];
    LogWcdmaWords(handleId, *record);

    // A capability of 0x00020000 asks for the RF capability. With the bit clear, the query ends
    // with the chip id and the five words, and the items stay zero.
    if ((record->capability & kWcdmaRfCapabilityQueryable) != 0) {
        Wcdma3gRfCapabilityCnf answer{};
        result = ReturnedCalls().QUOR_3Grf_GetRfCapability_r(
            id, kTimeoutMs, &kWcdmaRfCapabilityRequest, sizeof kWcdmaRfCapabilityRequest, &answer,
            sizeof answer);
        if (result != 0) {
            // A record half of whose answer is missing is not handed out: the whole record is
            // cleared, as a phone that answered nothing.
            *record = S_WCDMA_UE_CAPABILITY{};
            LogFatal(handleId, "Query RF capability failed");
            return true;
        }
        // Fills the record from its header to its end, the length fixed by the WCDMA
        // static_assert, so LogWcdmaItems has to come after it.
        std::memcpy(record->rfCapabilityHeader, &answer, sizeof answer);
        LogWcdmaItems(handleId, *record);
    }
    return true;
}

// Binds the query to its RAT and failure texts. QueryTdscdmaCapability throws its own errors, with
// more detail than these texts.
CQuorCalLibTdscdmaCapabilityAgent::CQuorCalLibTdscdmaCapabilityAgent(uint32_t handleId)
    : m_agent(handleId, &QueryTdscdmaCapability,
              {RAT_INDEX_TDSCDMA,
               "CQuorCalLibTdscdmaCapabilityAgent::GetTdscdmaUeCapability() Get TDSCDMA UE "
               "Capability failed.",
               "GetTdscdmaUeCapability failed!"}) {}

// Assigns the whole record through the pointer, so it must not be null, and later changes by the
// caller do not reach the agent's record.
void CQuorCalLibTdscdmaCapabilityAgent::GetTdscdmaUeCapability(
    S_TDSCDMA_UE_CAPABILITY* capability) {
    *capability = m_agent.Get();
}

// Here the texts matter for the failed support query: QueryWcdmaCapability reports it only by
// returning false, and the agent makes the exception.
CQuorCalLibWcdmaCapabilityAgent::CQuorCalLibWcdmaCapabilityAgent(uint32_t handleId)
    : m_agent(handleId, &QueryWcdmaCapability,
              {RAT_INDEX_WCDMA,
               "CQuorCalLibWcdmaCapabilityAgent::GetWcdmaUeCapability() Get WCDMA UE Capability "
               "failed.",
               "CQuorCalLibWcdmaCapabilityAgent::GetWcdmaUeCapability() failed!"}) {}

// As in the TD-SCDMA agent, the caller receives a full copy through a pointer that must not be
// null.
void CQuorCalLibWcdmaCapabilityAgent::GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) {
    *capability = m_agent.Get();
}

}  // namespace QUORCalibrationLibrary
