/*
 * Reads two GSM/EDGE records from the phone and hands out copies of them through two agent
 * classes. The capability query goes in steps: the RF chip id, then the Ex2 words, then the Ex3
 * items; a support query precedes each step, and a failed command ends the whole query with false.
 * Answers arrive in local variables first, so a failed command adds none of its answer to the
 * record. The calibration-sequence query is one command with a longer timeout and no support
 * query. Both agents pass their query function to a CapabilityAgent and copy what its Get returns.
 */
#include "target/gge_capability_agents.h"

#include <cstddef>
#include <cstring>

#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 2000;
constexpr unsigned int kCalSeqTimeoutMs = 12000;
constexpr unsigned int kItemsRequest = 2;

// The items answer lands in the record as the phone sends it.
static_assert(offsetof(S_GGE_UE_CAPABILITY, ex2Queried) -
                      offsetof(S_GGE_UE_CAPABILITY, itemsHeader) ==
                  sizeof(RfMsCapabilityEx3Cnf),
              "GSM/EDGE items answer in the capability record");
// QueryGgeCalSeqInfo copies the answer into the record as plain bytes, so both types must keep the
// same size.
static_assert(sizeof(S_GGE_CAL_SEQ_INFO) == sizeof(RfCalInfoV5Cnf),
              "GSM/EDGE calibration sequence");

// The position of a name is its bit number in the capabilityItems word, so an entry must not be
// moved or dropped: band_gsm900 at position 9 is printed with bit 9. The length 13 is also the
// loop bound in LogItems.
const char* const kCapabilityItemNames[13] = {
    "support_gsm",  "support_gprs", "support_edge_rx",     "support_epsk_tx", "support_8pm",
    "support_fhc",  "support_nsft", "band_gsm400",         "band_gsm850",     "band_gsm900",
    "band_dcs1800", "band_pcs1900", "ps_unsupport_edge_tx"};

// The position of a name is the index of its word in calibrationItems. The length is written out
// as 57 to match the loop in LogItems; with fewer names the remaining entries would be null
// pointers handed to a %s format.
const char* const kCalibrationItemNames[57] = {"cap_id",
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
                                               "gmsk_wanted_tx_power"};

// The bit number must be below 32, as a larger shift is undefined for a 32-bit word. Bit(0x12, 4)
// gives 1 and Bit(0x12, 0) gives 0.
int Bit(uint32_t word, unsigned bit) {
    return static_cast<int>((word >> bit) & 1u);
}

// The support query of an optional command: any answer but 0 means the phone lacks it.
bool HasFunction(uint32_t handleId, const char* name) {
    // A query that itself fails also gives a nonzero result and so counts as a missing command.
    return QuorApi().QUOR_QueryIfFunctionSupportedByTarget_r(static_cast<int>(handleId), kTimeoutMs,
                                                             name) == 0;
}

// Spreads both words into one flag per bit. A band word of 0x1C has bits 2, 3 and 4 set and is
// logged as GSM900(1), DCS1800(1) and PCS1900(1), with both lower bands 0.
void LogCapabilityWords(uint32_t handleId, const S_GGE_UE_CAPABILITY& record) {
    const uint32_t band = record.bandSupport;
    const uint32_t cap = record.capability;
    Log(handleId,
        "GSM: Band Support(0x%X) = GSM400(%d),GSM850(%d),GSM900(%d),DCS1800(%d),PCS1900(%d)", band,
        Bit(band, 0), Bit(band, 1), Bit(band, 2), Bit(band, 3), Bit(band, 4));
    Log(handleId, "GSM: Capability(0x%X) = GSM(%d),GPRS(%d),EDGE_RX(%d),EDGE_8PSK_TX(%d)", cap,
        Bit(cap, 0), Bit(cap, 1), Bit(cap, 2), Bit(cap, 3));
    Log(handleId, "GSM: Calibration_8PM(%d),Calibration_FDT(%d),Calibration_33Steps(%d),NSFT(%d)",
        Bit(cap, 4), Bit(cap, 5), Bit(cap, 6), Bit(cap, 7));
    Log(handleId,
        "GSM: AFCType(%d),GMSKClosedLoopPowerControl(%d),OpenLoopPowerControl(%d),"
        "ClosedLoopPowerControlTemperature(%d)",
        Bit(cap, 8), Bit(cap, 9), Bit(cap, 10), Bit(cap, 11));
    Log(handleId,
        "GSM: EPSKClosedLoopPowerControl(%d),MiddleLowLnaCalibration(%d),AuxTempADC(%d),"
        "BsiTempADC(%d)",
        Bit(cap, 12), Bit(cap, 13), Bit(cap, 14), Bit(cap, 15));
}

// The two item lists are stored differently: the 13 capability items are single bits of one word,
// while the 57 calibration items are a word each.
void LogItems(uint32_t handleId, const S_GGE_UE_CAPABILITY& record) {
    for (unsigned i = 0; i < 13; ++i) {
        Log(handleId, "GSM->capabilityItems[%2d] %-20s = %u ", static_cast<int>(i),
            kCapabilityItemNames[i], (record.capabilityItems >> i) & 1u);
    }
    for (unsigned i = 0; i < 57; ++i) {
        // The string made by BitmapToString16 is a temporary that lives until the end of this
        // statement, so its c_str() stays valid for the whole Log call.
        Log(handleId, "GSM->calibrationItems[%2d] %-31s = %s ", static_cast<int>(i),
            kCalibrationItemNames[i],
            BitmapToString16(record.calibrationItems[i], 0xFFFF, 0xFFFF).c_str());
    }
}

}  // namespace

// The record is cleared first, so every early return leaves zeros in the parts that were not
// reached.
bool QueryGgeCapability(uint32_t handleId, S_GGE_UE_CAPABILITY* record) {
    *record = S_GGE_UE_CAPABILITY{};
    // A value here ends the query with that result; an empty optional means the command is
    // supported and the query goes on.
    if (const std::optional<bool> done = CapabilityQueryEndsAtSupport(
            handleId, kTimeoutMs, "QUOR_Rf_GetRFID_r",
            "The interface for get GGE capability is not supported.")) {
        return *done;
    }
    unsigned int rfId = 0;
    QUOR_RESULT result =
        ReturnedCalls().QUOR_Rf_GetRFID_r(static_cast<int>(handleId), kTimeoutMs, &rfId);
    if (result != 0) {
        LogFatal(handleId, "Query RF Chip failed (%s)", TargetErrorText(result));
        return false;
    }
    // Stored only after the command succeeded, and kept even if one of the later steps fails.
    record->rfChipId = rfId;

    if (HasFunction(handleId, "QUOR_Rf_QueryMSCapabilityEx2_r")) {
        // The flag is set before the command is sent, so it says that the phone was asked, not
        // that it answered: a failed Ex2 command leaves the flag at 1 and both words at 0.
        record->ex2Queried = 1;
        RfMsCapabilityEx2Cnf words{};
        result = ReturnedCalls().QUOR_Rf_QueryMSCapabilityEx2_r(static_cast<int>(handleId),
                                                                kTimeoutMs, &words);
        if (result != 0) {
            LogFatal(handleId, "Query UE QUOR_Rf_QueryMSCapabilityEx2_r failed(%s)",
                     TargetErrorText(result));
            return false;
        }
        record->capability = words.capability;
        record->bandSupport = words.bandSupport;
    }
    // Also reached when the phone lacks the Ex2 query; the words are then still zero and every
    // flag is logged as 0.
    LogCapabilityWords(handleId, *record);

    // A missing Ex3 query is a success: the chip id and the words already read form the whole
    // answer, and the items stay zero without being logged.
    if (!HasFunction(handleId, "QUOR_Rf_QueryMSCapabilityEx3_r")) {
        return true;
    }
    record->ex3Queried = 1;
    RfMsCapabilityEx3Cnf items{};
    result = ReturnedCalls().QUOR_Rf_QueryMSCapabilityEx3_r(static_cast<int>(handleId), kTimeoutMs,
                                                            &kItemsRequest, &items);
    if (result != 0) {
        // The words already read stay; the items answer cannot be trusted.
        LogFatal(handleId, "Query UE Items capability failed (%s)", TargetErrorText(result));
        return false;
    }
    // The copy starts at itemsHeader and runs on over the item fields behind it, up to just before
    // ex2Queried. The first static_assert above pins that span to the size of the answer; if the
    // fields were reordered or resized, the copy could overwrite the query flags.
    std::memcpy(record->itemsHeader, &items, sizeof items);
    LogItems(handleId, *record);
    return true;
}

// Unlike the capability query, this one does not clear the record first: on failure the record
// stays exactly as the caller passed it.
bool QueryGgeCalSeqInfo(uint32_t handleId, S_GGE_CAL_SEQ_INFO* record) {
    RfCalInfoV5Cnf answer{};
    // This command gets 12000 ms where the capability commands get 2000 ms.
    const QUOR_RESULT result = ReturnedCalls().QUOR_Rf_GetCalInfoV5_r(static_cast<int>(handleId),
                                                                      kCalSeqTimeoutMs, &answer);
    if (result != 0) {
        LogFatal(handleId, "QUOR_Rf_GetCalInfoV5_r(%d) (%s)", result, TargetErrorText(result));
        return false;
    }
    std::memcpy(record->bytes, answer.bytes, sizeof answer.bytes);
    return true;
}

// Binds the query to the handle, with the RAT and the two texts that the agent uses for a failure.
CQuorCalLibGgeCapabilityAgent::CQuorCalLibGgeCapabilityAgent(uint32_t handleId)
    : m_agent(handleId, &QueryGgeCapability,
              {RAT_INDEX_GSM,
               "CQuorCalLibGgeCapabilityAgent::GetGgeUeCapability() Get GGE UE Capability failed.",
               "QUOR_QueryIfFunctionSupportedByTarget_r failed!"}) {}

// The assignment happens after Get has returned, so when Get throws, the caller's structure keeps
// its former contents.
void CQuorCalLibGgeCapabilityAgent::GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) {
    *capability = m_agent.Get();
}

CQuorCalLibGgeCalSeqInfoAgent::CQuorCalLibGgeCalSeqInfoAgent(uint32_t handleId)
    : m_agent(handleId, &QueryGgeCalSeqInfo,
              {RAT_INDEX_GSM,
               "CQuorCalLibGgeCalSeqInfoAgent::GetCalSeqInfo() Get GGE calibration sequence "
               "information failed.",
               "QUOR_Rf_GetCalInfoV5_r failed!"}) {}

// As with the capability, nothing is written to the caller's record when Get throws.
void CQuorCalLibGgeCalSeqInfoAgent::GetCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) {
    *info = m_agent.Get();
}

}  // namespace QUORCalibrationLibrary
