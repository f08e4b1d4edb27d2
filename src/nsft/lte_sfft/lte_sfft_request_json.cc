#include "nsft/lte_sfft/lte_sfft_request_json.h"

#include <cstring>
#include <sstream>

#include "nsft/framework/framework_json.h"
#include "nsft/lte_nr/lte_nr_start_json.h"
#include "nsft/lte_sfft/lte_sfft_dut_request.h"

namespace QUORCalibrationLibrary {

namespace {

using framework_json::JsonObject;

constexpr int kNoSize = -1;
constexpr size_t kUnitBytes = sizeof(SfftListUnit);
// Both start forms name their header so.
constexpr char kHeaderMember[] = "EL1TSTCmd_Sfft_List_ReqParam";

// A record field as the phone reads it: little-endian at its byte offset in the record.
enum class Kind { kU8, kU16, kI16, kU32, kI32x4 };
struct Field {
    const char* name;
    uint8_t at;
    Kind kind;
};
// A record's fields in layout order; from field `blockFrom` on they belong to the record's
// inner block, an object of its own (none when `block` is null).
struct Layout {
    uint16_t type;
    const char* name;
    int size;
    const Field* fields;
    size_t count;
    const char* block;
    int blockBytes;
    size_t blockFrom;
};

constexpr Field kSyncTx[] = {
    {"ulCCNum", 0, Kind::kU8},
    {"isforcemode", 1, Kind::kU8},
    {"band", 2, Kind::kU8},
    {"duplexMode", 3, Kind::kU8},
    {"tddConfig", 4, Kind::kU8},
    {"tddSfConfig", 5, Kind::kU8},
    {"ulFrequency", 6, Kind::kU16},
    {"ulBandwidth", 8, Kind::kU8},
    {"vrbStart", 9, Kind::kU8},
    {"vrbLength", 10, Kind::kU8},
    {"mcsMode", 11, Kind::kU8},
    {"txPowerValue", 12, Kind::kI16},
    {"networkSelection", 14, Kind::kU8},
    {"txCloseLoopDisbl", 15, Kind::kU8},
    {"amprEnbl", 16, Kind::kU8},
    {"txRoute", 18, Kind::kU16},
    {"enableMultiCluster", 20, Kind::kU8},
    {"vrbStart2", 21, Kind::kU8},
    {"vrbLength2", 22, Kind::kU8},
    {"syncRoute", 24, Kind::kU16},
    {"syncBand", 26, Kind::kU8},
    {"syncFreq", 28, Kind::kU16},
    {"syncRxMask", 30, Kind::kU8},
};
constexpr Field kNoSyncTx[] = {
    {"ulCCNum", 0, Kind::kU8},
    {"afcdac", 2, Kind::kI16},
    {"isforcemode", 4, Kind::kU8},
    {"band", 6, Kind::kU8},
    {"duplexMode", 7, Kind::kU8},
    {"tddConfig", 8, Kind::kU8},
    {"tddSfConfig", 9, Kind::kU8},
    {"ulFrequency", 10, Kind::kU16},
    {"cellId", 12, Kind::kU16},
    {"ulBandwidth", 14, Kind::kU8},
    {"vrbStart", 15, Kind::kU8},
    {"vrbLength", 16, Kind::kU8},
    {"mcsMode", 17, Kind::kU8},
    {"txPowerValue", 18, Kind::kI16},
    {"networkSelection", 20, Kind::kU8},
    {"txCloseLoopDisbl", 21, Kind::kU8},
    {"amprEnbl", 22, Kind::kU8},
    {"txRoute", 24, Kind::kU16},
    {"enableMultiCluster", 26, Kind::kU8},
    {"vrbStart2", 27, Kind::kU8},
    {"vrbLength2", 28, Kind::kU8},
    {"enableCsr", 29, Kind::kU8},
    {"dlFrequency", 30, Kind::kU16},
};
constexpr Field kTxUpdate[] = {
    {"chg_bitmap", 0, Kind::kU16}, {"txRoute", 2, Kind::kU16},  {"txPowerValue", 4, Kind::kI16},
    {"vrbStart", 6, Kind::kU8},    {"vrbLength", 7, Kind::kU8}, {"mcsMode", 8, Kind::kU8},
};
constexpr Field kTxFetch[] = {{"bift_req_bitmap", 0, Kind::kU32}};
constexpr Field kRxRssi[] = {
    {"opMode", 0, Kind::kU8},         {"mode", 2, Kind::kU8},
    {"measCnt", 3, Kind::kU8},        {"dlFrequency", 4, Kind::kU16},
    {"band", 6, Kind::kU8},           {"duplexMode", 7, Kind::kU8},
    {"tddConfig", 8, Kind::kU8},      {"tddSfConfig", 9, Kind::kU8},
    {"dlBandwidth", 10, Kind::kU8},   {"rxRoute", 12, Kind::kU16},
    {"lpmHpmConfig", 14, Kind::kU8},  {"ulFrequency", 16, Kind::kU16},
    {"txPowerValue", 18, Kind::kI16}, {"vrbStart", 20, Kind::kU8},
    {"vrbLength", 21, Kind::kU8},     {"mcsMode", 22, Kind::kU8},
    {"txRoute", 24, Kind::kU16},
};
constexpr Field kRxUpdate[] = {
    {"chg_bitmap", 0, Kind::kU8},
    {"rxPath0Enbl", 1, Kind::kU8},
    {"rxPath1Enbl", 2, Kind::kU8},
    {"rxRoute", 4, Kind::kU16},
};
constexpr Field kSens[] = {
    {"band", 0, Kind::kU8},
    {"dlFrequency", 2, Kind::kU16},
    {"rxRoute", 4, Kind::kU16},
    {"rxAntMask", 6, Kind::kU8},
    {"txPowerValue", 8, Kind::kI16},
    {"enableDebugMsg", 10, Kind::kU8},
    {"bandwidth", 11, Kind::kU8},
    {"txRbStart", 12, Kind::kU8},
    {"txRbLength", 13, Kind::kU8},
    {"txMcsMode", 14, Kind::kU8},
    {"networkSelection", 15, Kind::kU8},
    {"txCloseLoopDisbl", 16, Kind::kU8},
    {"amprEnbl", 17, Kind::kU8},
    {"dlPower", 18, Kind::kI16},
};
constexpr Field kSens4Tone[] = {
    {"band", 0, Kind::kU8},
    {"dlFrequency", 2, Kind::kU16},
    {"rxRoute", 4, Kind::kU16},
    {"rxAntMask", 6, Kind::kU8},
    {"txPowerValue", 8, Kind::kI16},
    {"txEnbl", 10, Kind::kU8},
    {"bandwidth", 11, Kind::kU8},
    {"txRbStart", 12, Kind::kU8},
    {"txRbLength", 13, Kind::kU8},
    {"txMcsMode", 14, Kind::kU8},
    {"networkSelection", 15, Kind::kU8},
    {"txCloseLoopDisbl", 20, Kind::kU8},
    {"amprEnbl", 21, Kind::kU8},
    {"dlPower", 22, Kind::kI16},
    {"doFoeCorrection", 24, Kind::kU8},
    {"toneCount", 25, Kind::kU8},
    {"toneOffsetKhz", 28, Kind::kI32x4},
    {"dumpLengthUs", 44, Kind::kU16},
};
constexpr Field kBitmap[] = {{"Bitmap", 0, Kind::kU32}};
constexpr Field kTrigger[] = {
    {"rat", 0, Kind::kU32},
    {"dl_power", 4, Kind::kI16},
    {"trigger_power_offset", 6, Kind::kU16},
    {"trigger_ant_mask", 8, Kind::kU16},
    {"band", 10, Kind::kU16},
    {"verify_idx", 12, Kind::kU16},
    {"dl_freq_khz", 16, Kind::kU32},
    {"bw_khz", 20, Kind::kU32},
    {"dl_signal_type", 24, Kind::kU32},
    {"timeout_ms", 28, Kind::kU32},
    {"rx_trigger_stage", 32, Kind::kU32},
};

template <size_t N>
constexpr Layout Row(uint16_t type, const char* name, int size, const Field (&fields)[N],
                     const char* block = nullptr, int blockBytes = 0, size_t blockFrom = N) {
    return {type, name, size, fields, N, block, blockBytes, blockFrom};
}
// The inner blocks: the carrier's of the sync start (bytes 2 to 31), the first carrier's of the
// start without sync (26 bytes from byte 6) and the mixed Rx block (bytes 2 to 25).
constexpr Layout kLayouts[] = {
    Row(kSfftListSyncTx, "ERfTestCmd_StartSfftPuschTxV7_ReqParam", 92, kSyncTx,
        "ERfTestCmdSfftPuschTxParamV7", 30, 2),
    Row(kSfftListNoSyncTx, "ERfTestCmd_StartPuschTxCaV5_ReqParam", 84, kNoSyncTx,
        "ERfTestCmdPuschTxParamV5", 26, 3),
    Row(kSfftListTxUpdate, "ERfTestCmdTxCfgUpdt", 12, kTxUpdate),
    Row(kSfftListTxFetch, "ERfTestCmd_FetchTxIndicator_ReqParam", 4, kTxFetch),
    Row(kSfftListRxRssi, "ERFTestCmd_StartMixRxCaV5_ReqParam", 28, kRxRssi,
        "Mix_Rx_Dl_Ul_Ca_Mode_V5", 24, 1),
    Row(kSfftListRxUpdate, "ERfTestCmd_SetRxCfg_ReqParam", 8, kRxUpdate),
    Row(kSfftListRxSensitivity, "ERfTestCmd_SensitivityQueryEx_ReqParam", 20, kSens),
    Row(kSfftListRxSensitivity4Tone, "ERfTestCmd_SensitivityQueryV4_ReqParam", 48, kSens4Tone),
    Row(kSfftListDummy, "Change Freq Bitmap", 4, kBitmap),
    Row(kSfftListTriggerByRx, "MMRfTestCmd_EnRxTrigger_ReqParam", 36, kTrigger),
};

const Layout* LayoutOf(uint16_t type) {
    for (const Layout& layout : kLayouts) {
        if (layout.type == type) {
            return &layout;
        }
    }
    return nullptr;
}

template <class T>
T At(const uint8_t* record, size_t at) {
    T value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

void Fields(JsonObject& o, const uint8_t* record, const Field* field, const Field* end) {
    for (; field != end; ++field) {
        switch (field->kind) {
            case Kind::kU8:
                o.Number(field->name, record[field->at]);
                break;
            case Kind::kU16:
                o.Number(field->name, At<uint16_t>(record, field->at));
                break;
            case Kind::kI16:
                o.Number(field->name, At<int16_t>(record, field->at));
                break;
            case Kind::kU32:
                o.Number(field->name, At<uint32_t>(record, field->at));
                break;
            case Kind::kI32x4: {
                std::ostream& list = o.Key(field->name) << '[';
                for (size_t k = 0; k < 4; ++k) {
                    list << (k == 0 ? "" : ",") << At<int32_t>(record, field->at + 4 * k);
                }
                list << ']';
                break;
            }
        }
    }
}

}  // namespace

std::string LteSfftTxHeaderJson(const SfftListHeader& header) {
    return SfftListHeaderJson(kHeaderMember, header.opMode, header.count);
}

std::string LteSfftRxTriggerHeaderJson(const SfftRxTriggerHeader& header) {
    return SfftRxTriggerHeaderJson(kHeaderMember, header);
}

std::string LteSfftRequestJson(const uint8_t* request, size_t size, size_t count) {
    std::ostringstream out;
    {
        JsonObject all(out, kNoSize);
        for (size_t i = 0; i < count && (i + 1) * kUnitBytes <= size; ++i) {
            const SfftListUnit unit = At<SfftListUnit>(request, i * kUnitBytes);
            const std::string at = " [" + std::to_string(i) + "]";
            {
                all.Key(("EL1TST_SEQUENCER_CMD_LINE_REQ_PDU_UNIT_T [" + std::to_string(i) + "]")
                            .c_str());
                JsonObject u(out, kNoSize);
                const char* name = LteSfftCommandTypeName(unit.type);
                u.Key("test_cmd_type")
                    << '"' << (name != nullptr ? name : "UNKOWN") << " (" << unit.type << ")\"";
                u.Number("test_cmd_time_ms", unit.value);
                u.Number("req_param_mem_offset", unit.paramOffset);
                u.Number("req_pdu_mem_offset", unit.pduOffset);
            }
            const Layout* layout = LayoutOf(unit.type);
            if (layout == nullptr ||
                size_t{unit.paramOffset} + static_cast<size_t>(layout->size) > size) {
                continue;
            }
            const uint8_t* bytes = request + unit.paramOffset;
            const Field* block = layout->fields + layout->blockFrom;
            all.Key((layout->name + at).c_str());
            JsonObject record(out, layout->size);
            Fields(record, bytes, layout->fields, block);
            if (layout->block != nullptr) {
                record.Key(layout->block);
                JsonObject inner(out, layout->blockBytes);
                Fields(inner, bytes, block, layout->fields + layout->count);
            }
        }
    }
    return out.str();
}

}  // namespace QUORCalibrationLibrary
