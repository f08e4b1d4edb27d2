/*
 * Renders the phone's list request and the instrument's step list as JSON text for the log,
 * reading its inputs without changing them. On the request side, fixed-size units at the front of
 * a byte buffer are copied out one by one, and each unit's type picks the record layout used to
 * read the bytes its offset points at. On the instrument side, the list object is asked for each
 * step's Tx or Rx information. Nested objects share one output stream, so an inner object must end
 * its lifetime before its parent writes another key; the blocks and lambdas are laid out for that.
 */
#include "nsft/nr_fr1/nr_fr1_request_json.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "nsft/framework/framework_json.h"
#include "nsft/lte_nr/lte_nr_start_json.h"
#include "platform/instrument_lte_sfft_list_records.h"
#include "platform/instrument_nr_sfft_list_records.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"

namespace QUORCalibrationLibrary {

namespace {

using framework_json::JsonObject;

// Passed for an object that has no record size to show; the other objects pass the byte count of
// the record they stand for.
constexpr int kNoSize = -1;
// Stride of the units at the front of the request: unit 3 starts at byte 24. A unit is copied with
// sizeof SfftListUnit, so that struct must not outgrow this figure, or the loop bound in
// NrFr1RequestJson no longer covers the read.
constexpr size_t kUnitBytes = 8;
// The PUSCH record's form after its op mode, and the mixed Rx record's after its op mode.
constexpr int kPuschFormBytes = 92;
constexpr int kMixRxBytes = 76;
constexpr int kUpdateBytes = 16;

struct TypeName {
    uint16_t type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {kNrSfftListStop, "NRFR1_SFFT_List_STOP_ID"},
    {kNrSfftListTx, "NRFR1_SFFT_List_TX_ID"},
    {kNrSfftListRxSensitivity, "NRFR1_SFFT_List_RX_SNR_ID"},
    {kNrSfftListRxSensitivity4Tone, "NRFR1_SFFT_List_RX_SNR_4_Tone_ID"},
    {kNrSfftListDummy, "NRFR1_SFFT_List_DUMMY_ID"},
    {kNrSfftListTrxUpdate, "NRFR1_SFFT_List_TRX_UPDATE"},
    {kNrSfftListRxRssi, "NRFR1_SFFT_List_RX_RSSI_WITH_REPORT_ID"},
    {kNrSfftListTxFetch, "NRFR1_SFFT_List_TX_FETCH_ID"},
    {kSfftListTriggerByRx, "NRFR1_SFFT_List_TRIGGER_BY_RX"},
};

constexpr TypeName kInstStepNames[] = {
    {kInstListSfftTx, "E_INST_LIST_MODE_STEP_TYPE_SFFT_TX"},
    {kInstListSfftRxRssi, "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_RSSI"},
    {kInstListSfftRxSens, "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_SENS"},
    {kInstListFreqChange, "E_INST_LIST_MODE_STEP_TYPE_FREQ_CHANGE"},
    {kInstListTxStart, "E_INST_LIST_MODE_STEP_TYPE_TX_START"},
    {kInstListTxStop, "E_INST_LIST_MODE_STEP_TYPE_TX_STOP"},
    {kInstListStop, "E_INST_LIST_MODE_STEP_TYPE_STOP"},
    {kInstListTriggerByRx, "E_INST_LIST_MODE_STEP_TYPE_SFFT_TRIGGER_BY_RX"},
    {kInstListRxOff, "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_OFF"},
    {kInstListRxSens4Tone, "E_INST_LIST_MODE_STEP_TYPE_SFFT_RX_SENS_4_TONE"},
};
// Fixed figures for the log, not taken with sizeof: a change to the layout of the step information
// does not reach them by itself. The same holds for the PUSCH, mixed Rx and update sizes above.
constexpr int kTxInfoBytes = 52;
constexpr int kRxInfoBytes = 160;

// A linear search that deduces the table length, so one function serves both name tables. A type
// without a row gets the fallback text; both callers print the number beside the name, so an
// unlisted type can still be told from the log.
template <size_t N>
const char* NameIn(const TypeName (&names)[N], uint32_t type) {
    for (const TypeName& row : names) {
        if (row.type == type) {
            return row.name;
        }
    }
    return "UNKOWN";
}

void TxInfo(std::ostream& out, const NrSfftListTxStepInfo& t) {
    JsonObject o(out, kTxInfoBytes);
    // The labels are matched to the checks by position alone: entry k names t.checks[k].
    // Reordering either side, or adding a check on one side, would put values under the wrong
    // names without any error.
    static const char* const kChecks[] = {"isTxPowerCheck", "isEvmCheck",     "isAclrCheck",
                                          "isSemCheck",     "isObwCheck",     "isFlatnessCheck",
                                          "isGainErrCheck", "isPhaseErrCheck"};
    for (size_t k = 0; k < 8; ++k) {
        o.Number(kChecks[k], t.checks[k]);
    }
    o.Number("isCaLeakageCheck", t.carrierLeakageCheck);
    o.Number("isCustomizationBand", t.customizationBand);
    o.Number("band", t.band);
    o.Number("duplexMode", t.duplexMode);
    o.Number("ulFrequencyKhz", t.ulFrequencyKhz);
    o.Number("dlFrequencyKhz", t.dlFrequencyKhz);
    o.Number("bandwidth", t.bandwidthMHz);
    o.Number("scs", t.scs);
    o.Number("txPower", t.txPowerDbm);
    o.Number("mcsMode", t.mcsMode);
    o.Number("rbOffset", t.rbOffset);
    o.Number("rbLength", t.rbLength);
    o.Number("dlSyncPower", t.dlSyncPowerDbm);
    o.Number("offsetWidthMs", t.offsetWidthMs);
    o.Number("txCarkit", t.txCarkit);
    o.Number("rxmCarkit", t.rxmCarkit);
    o.Number("rxdCarkit", t.rxdCarkit);
}

void RxInfo(std::ostream& out, const SfftListRxStepInfo& r) {
    JsonObject o(out, kRxInfoBytes);
    o.Number("isRxSnr", r.isRxSnr);
    o.Number("band", r.band);
    o.Number("duplexMode", r.duplexMode);
    o.Number("ulFrequencyKhz", r.ulFrequencyKhz);
    o.Number("dlFrequencyKhz", r.dlFrequencyKhz);
    o.Number("bandwidth", r.bandwidth);
    o.Number("scs", r.scs);
    o.Number("rxPower", r.rxPowerDbm);
    o.Number("txCarkit", r.txCarkit);
    o.Number("rxmCarkit", r.rxmCarkit);
    o.Number("rxdCarkit", r.rxdCarkit);
    o.Number("quorHandleCount", r.handleCount);
    std::ostream& handles = o.Key("quorHandles") << '[';
    // The count above is logged as stored, while the list stops at 32 entries so that a bad count
    // cannot drive the loop far past the array. A count of 40 shows as 40 followed by 32 handles;
    // a count of 0 gives an empty list.
    const uint32_t count = std::min<uint32_t>(r.handleCount, 32);
    for (uint32_t k = 0; k < count; ++k) {
        handles << (k == 0 ? "" : ",") << r.handles[k];
    }
    handles << ']';
}

const char* TypeNameOf(uint16_t type) {
    return NameIn(kTypeNames, type);
}

void Pusch(std::ostream& out, JsonObject& o, const NrSfftPuschParam& p) {
    o.Number("puschOpMode", p.opMode);
    // The op mode decides both the name of the nested object and how its last fields are read. Any
    // mode other than the forced one is written in the sync form.
    const bool forced = p.opMode == kNrSfftPuschForced;
    o.Key(forced ? "NL1TSTCmd_StartForcePuschTx_ReqParam" : "NL1TSTCmd_StartSfftPuschTx_ReqParam");
    JsonObject f(out, kPuschFormBytes);
    f.Number("band", p.band);
    f.Number("tddSlotConfig", p.tddSlotConfig);
    f.Number("ulFrequency", p.ulFrequencyKhz);
    f.Number("sulFreqShift", p.sulFrequencyShift);
    f.Number("cellId", p.cellId);
    f.Number("ulBandwidth", p.ulBandwidthRbs);
    f.Number("vrbStart", p.vrbStart);
    f.Number("vrbLength", p.vrbLength);
    f.Number("txScs", p.spacing);
    f.Number("mcsMode", p.mcsMode);
    f.Number("txPowerValue", p.txPower);
    f.Number("networkSelection", p.networkSelection);
    f.Number("txCloseLoopDisbl", p.closeLoopDisabled);
    f.Number("bypassAmpr", p.amprBypassed);
    f.Number("txRoute", p.txRoute);
    // A syncRoute of 0x0100 reads here as enableCsr 0 and enableMimo 1. The early return leaves
    // out the sync band, frequency and mask, which belong to the other form.
    if (forced) {
        // The forced form's two flags share the bytes of the sync route.
        f.Number("enableCsr", p.syncRoute & 0xFFu);
        f.Number("enableMimo", p.syncRoute >> 8);
        return;
    }
    f.Number("syncRoute", p.syncRoute);
    f.Number("syncBand", p.syncBand);
    f.Number("syncFreq", p.syncFrequencyKhz);
    f.Number("syncRxMask", p.syncRxMask);
}

void Update(std::ostream& out, JsonObject& o, const NrSfftTrxUpdateParam& p) {
    o.Number("op_mode", p.opMode);
    o.Key("NL1TSTCmd_StartForcePuschUpdtV8_ReqParam");
    JsonObject u(out, kUpdateBytes);
    u.Number("chg_bitmap", p.changeBitmap);
    u.Number("tddSlotConfig", p.tddSlotConfig);
    u.Number("vrbStart", p.vrbStart);
    u.Number("vrbLength", p.vrbLength);
    u.Number("txPowerValue", p.txPower);
    u.Number("txRoute", p.txRoute);
    u.Number("mcsMode", p.mcsMode);
}

void Rssi(std::ostream& out, JsonObject& o, const NrSfftRxRssiParam& p) {
    o.Number("startMixRxOpMode", p.opMode);
    o.Key("NL1TSTCmd_StartForceMixRx_ReqParam");
    JsonObject r(out, kMixRxBytes);
    r.Number("measCnt", p.measurementCount);
    r.Number("dlFrequency", p.dlFrequencyKhz);
    r.Number("trxScs", p.spacing);
    r.Number("band", p.band);
    r.Number("tddSlotConfig", p.tddSlotConfig);
    // The value is the same field in both cases and only its label follows the spacing: 1 selects
    // the 30 kHz name, and any other spacing is labelled as 15 kHz.
    r.Number(p.spacing == 1 ? "scs_30_enum" : "scs_15_enum", p.dlBandwidthRbs);
    r.Number("enableTx", p.txEnabled);
    r.Number("txPowerValue", p.txPower);
    r.Number("vrbStart", p.vrbStart);
    r.Number("vrbLength", p.vrbLength);
    r.Number("mcsMode", p.mcsMode);
    r.Number("rxRoute", p.rxRoute);
    r.Number("txRoute", p.txRoute);
    r.Number("lpmHpmConf", p.lpmHpmConfig);
}

// Takes no stream, unlike the writers above, because its fields go straight into the object that
// RecordMember opened and no nested object is needed.
void Sensitivity(JsonObject& o, const NrSfftRxSensitivityParam& p) {
    o.Number("band", p.band);
    o.Number("dlFrequency", p.dlFrequencyKhz);
    o.Number("rxRoute", p.rxRoute);
    o.Number("rxAntMask", p.rxAntMask);
    o.Number("txPowerValue", p.txPower);
    o.Number("enableDebugMsg", p.debugMessages);
    o.Number("bandwidth", p.bandwidthRbs);
    o.Number("scs", p.spacing);
    o.Number("txRbStart", p.txRbStart);
    o.Number("txRbLength", p.txRbLength);
    o.Number("txMcsMode", p.txMcsMode);
    o.Number("bypassAmpr", p.amprBypassed);
    o.Number("networkSelection", p.networkSelection);
    o.Number("txCloseLoopDisbl", p.closeLoopDisabled);
    o.Number("dlPower", p.dlPower);
}

template <class Record>
bool Read(const NrFr1DutRequest& request, const SfftListUnit& unit, Record* record) {
    // The offset is widened to size_t before the sum, so a large offset cannot wrap around and
    // pass. A record that ends exactly at the end of the buffer is accepted: with 100 bytes and a
    // 40-byte record, offset 60 passes and offset 61 is refused.
    if (size_t{unit.paramOffset} + sizeof(Record) > request.buffer.size()) {
        return false;
    }
    // A byte copy puts no alignment demand on the offset, which a cast to Record would. It also
    // means that Record has to be trivially copyable.
    std::memcpy(record, request.buffer.data() + unit.paramOffset, sizeof *record);
    return true;
}

// The record of one unit as a member of the request's object; nothing for a unit without one.
void RecordMember(std::ostream& out, JsonObject& all, const NrFr1DutRequest& request,
                  const SfftListUnit& unit, size_t i) {
    // The unit's index goes into the key so that two units of one type do not collide in the
    // enclosing object: Tx units at 0 and 1 get keys ending in " [0]" and " [1]".
    const std::string at = " [" + std::to_string(i) + "]";
    // Opens the object under the indexed name, lets the callback fill it and ends it on return,
    // before the caller can add another key. It is called only after Read has succeeded, so a
    // refused record leaves no empty member behind.
    const auto member = [&](const char* name, int size, auto write) {
        all.Key((name + at).c_str());
        JsonObject o(out, size);
        write(o);
    };
    // The type is the sole guide to the bytes at the offset. A new unit type needs a case here
    // with its own layout, as well as a row in kTypeNames.
    switch (unit.type) {
        case kNrSfftListTx: {
            NrSfftPuschParam p{};
            if (Read(request, unit, &p)) {
                member("NRfTestCmd_StartPuschTxCaV7", sizeof p,
                       [&](JsonObject& o) { Pusch(out, o, p); });
            }
            break;
        }
        case kNrSfftListTrxUpdate: {
            NrSfftTrxUpdateParam p{};
            if (Read(request, unit, &p)) {
                member("NL1TSTCmd_TRX_UPDT_V8_ReqParam", sizeof p,
                       [&](JsonObject& o) { Update(out, o, p); });
            }
            break;
        }
        case kNrSfftListTxFetch: {
            SfftTxFetchParam p{};
            if (Read(request, unit, &p)) {
                member("NL1TSTCmd_FetchTxIndicator_ReqParam", sizeof p,
                       [&](JsonObject& o) { o.Number("bift_req_bitmap", p.biftBitmap); });
            }
            break;
        }
        case kNrSfftListRxRssi: {
            NrSfftRxRssiParam p{};
            if (Read(request, unit, &p)) {
                member("NRfTestCmd_StartMixRxCaV7", sizeof p,
                       [&](JsonObject& o) { Rssi(out, o, p); });
            }
            break;
        }
        case kNrSfftListRxSensitivity: {
            NrSfftRxSensitivityParam p{};
            if (Read(request, unit, &p)) {
                member("NRfTestCmd_SensitivityQueryEx_ReqParam", sizeof p,
                       [&](JsonObject& o) { Sensitivity(o, p); });
            }
            break;
        }
        // This unit's record is a bare 32-bit word, so it is read without a struct.
        case kNrSfftListDummy: {
            uint32_t bitmap = 0;
            if (Read(request, unit, &bitmap)) {
                member("Change Freq Bitmap", sizeof bitmap,
                       [&](JsonObject& o) { o.Number("Bitmap", bitmap); });
            }
            break;
        }
        case kSfftListTriggerByRx: {
            SfftRxTriggerParam p{};
            if (Read(request, unit, &p)) {
                member("MMRfTestCmd_EnRxTrigger_ReqParam", sizeof p,
                       [&](JsonObject& o) { SfftRxTriggerJson(o, p); });
            }
            break;
        }
        // The stop unit ends up here, as do types this switch does not know; their unit header has
        // already been written by the caller.
        default:
            break;
    }
}

}  // namespace

std::string NrFr1TxHeaderJson(bool bift, uint16_t count) {
    return SfftListHeaderJson("NL1TSTCmd_Sfft_List_ReqParam", bift ? 3 : 0, count);
}

std::string NrFr1RxTriggerHeaderJson(const NrSfftRxTriggerHeader& header) {
    return SfftRxTriggerHeaderJson("NL1TSTCmd_Sfft_List_Rx_Trigger_ReqParam", header.header);
}

std::string NrFr1RequestJson(const NrFr1DutRequest& request) {
    std::ostringstream out;
    {
        // The enclosing block ends this object before out.str() is taken, so anything its
        // destructor writes is part of the returned text.
        JsonObject all(out, kNoSize);
        // Two limits apply, the stated count and the bytes present. A count of 5 with a 32-byte
        // buffer yields units 0 to 3, and a count of 0 yields an object without members.
        for (size_t i = 0; i < request.count && (i + 1) * kUnitBytes <= request.buffer.size();
             ++i) {
            SfftListUnit unit{};
            std::memcpy(&unit, request.buffer.data() + i * kUnitBytes, sizeof unit);
            {
                // This block closes the unit's own object first, because RecordMember writes the
                // record as a sibling key in the outer object, not inside the unit.
                all.Key(("NL1TST_SEQUENCER_CMD_LINE_REQ_PDU_UNIT_T [" + std::to_string(i) + "]")
                            .c_str());
                JsonObject u(out, kNoSize);
                u.Key("test_cmd_type")
                    << '"' << TypeNameOf(unit.type) << " (" << unit.type << ")\"";
                u.Number("test_cmd_time_ms", unit.value);
                u.Number("req_param_mem_offset", unit.paramOffset);
                u.Number("req_pdu_mem_offset", unit.pduOffset);
            }
            RecordMember(out, all, request, unit, i);
        }
    }
    return out.str();
}

std::string NrFr1InstListJson(const NrFr1InstList& list) {
    const SfftListCmd& record = list.Record();
    std::ostringstream out;
    {
        JsonObject all(out, kNoSize);
        all.Key("S_VANTIX_SFFT_LIST_CMD");
        JsonObject cmd(out, kNoSize);
        cmd.Number("isBift", record.isBift);
        cmd.Number("isEnableOtfc", record.isEnableOtfc);
        cmd.Number("isSwitchTxPort", record.isSwitchTxPort);
        cmd.Number("isSwitchRxmPort", record.isSwitchRxmPort);
        cmd.Number("isSwitchRxdPort", record.isSwitchRxdPort);
        cmd.Number("triggerMode", record.triggerMode);
        cmd.Number("stepCount", record.stepCount);
        cmd.Key("stepCmd") << '[';
        // The separator and brackets of the array go directly to the stream, since JsonObject
        // handles just keyed members. Both objects made in the loop body end with the iteration,
        // inner one first, so the next comma falls between finished elements.
        for (uint32_t k = 0; k < record.stepCount; ++k) {
            const SfftListStepCmd& step = list.Step(k);
            out << (k == 0 ? "" : ",");
            JsonObject element(out, kNoSize);
            element.Key(("S_VANTIX_SFFT_LIST_STEP_CMD [" + std::to_string(k) + "]").c_str());
            JsonObject o(out, kNoSize);
            o.Key("stepType") << '"' << NameIn(kInstStepNames, step.stepType) << " ("
                              << step.stepType << ")\"";
            o.Number("stepWidthMs", step.stepWidthMs);
            o.Key("stepInfoPtr");
            // Tx information is asked for first and Rx information only when there is none. A step
            // with neither, whatever its type, gets the quoted text "NULL" so that the key still
            // has a value.
            if (const NrSfftListTxStepInfo* tx = list.TxInfo(k)) {
                TxInfo(out, *tx);
            } else if (const SfftListRxStepInfo* rx = list.RxInfo(k)) {
                RxInfo(out, *rx);
            } else {
                out << "\"NULL\"";
            }
        }
        out << ']';
    }
    return out.str();
}

}  // namespace QUORCalibrationLibrary
