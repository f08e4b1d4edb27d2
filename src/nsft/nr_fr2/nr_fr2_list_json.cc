/*
 * Renders the phone's list request, the instrument's step list and the related port, loss and
 * timing settings as JSON text for the logs. The phone's entries are raw parameter areas, decoded
 * field by field at fixed byte offsets chosen by the entry type; the instrument's steps are typed
 * records reached through a pointer whose type follows from the step type. Every builder writes to
 * a local stream and ends its JSON objects before taking the text. Nothing here changes the data
 * it prints, and unknown types are printed as such and not decoded.
 */
#include "nsft/nr_fr2/nr_fr2_list_json.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <type_traits>

#include "nsft/framework/framework_json.h"
#include "nsft/lte_nr/lte_nr_testcase_json.h"
#include "platform/quor_core_nr_fr2_records.h"

namespace QUORCalibrationLibrary {
namespace {

using framework_json::JsonObject;

// Null for an unknown type lets the caller print the number in place of a name.
const char* EntryTypeName(uint32_t type) {
    switch (type) {
        case kFr2SfftStop:
            return "NL1TST_QUOR_CMD_STOP";
        case kFr2SfftMixRx:
            return "NL1TST_FR2_START_MIX_RX_TX";
        case kFr2SfftTxCfgUpdate:
            return "NL1TST_FR2_TX_CFG_UPDATE";
        case kFr2SfftFreqChange:
            return "NL1TST_LIST_FREQ_CHANGE";
        case kFr2SfftEnd:
            return "NL1TST_LIST_END";
        case kFr2SfftPuschTx:
            return "NL1TST_FR2_PUSCH_TX_2";
        default:
            return nullptr;
    }
}

// A field of a parameter area at its byte offset.
template <class T>
T FieldAt(const uint8_t* area, size_t offset) {
    // Copying the bytes avoids a misaligned or wrongly typed read, since an area is only a byte
    // array. The value is taken in the host's byte order. Nothing checks the range: offset plus
    // the size of T must lie inside the area.
    T value{};
    std::memcpy(&value, area + offset, sizeof value);
    return value;
}

void BytesJson(std::ostream& out, const uint8_t* bytes, size_t count) {
    out << '[';
    for (size_t k = 0; k < count; ++k) {
        // The unary plus promotes the byte to int. Without it the stream would write a character,
        // so 65 would appear as A. A count of 0 gives an empty array.
        out << (k == 0 ? "" : ",") << +bytes[k];
    }
    out << ']';
}

// Reads two signed 16-bit values side by side, four bytes in all. With offset 52 they are at 52
// and 54, and the next field starts at 56.
void BackoffJson(JsonObject& o, const uint8_t* area, size_t offset) {
    o.Key("rfcPowerBackoff") << '[' << FieldAt<int16_t>(area, offset) << ','
                             << FieldAt<int16_t>(area, offset + 2) << ']';
}

// The gain group of a PUSCH or MIX RX area: RF and IF gain gears, baseband gain.
void GainJson(std::ostream& out, const uint8_t* area, size_t offset) {
    // The group takes 12 bytes from the given offset: 24 to 35 in a PUSCH area, 304 to 315 in a
    // MIX RX area. Only the baseband gain is signed.
    JsonObject o(out, 12);
    o.Number("rfGainGear", FieldAt<uint32_t>(area, offset));
    o.Number("ifGainGear", FieldAt<uint32_t>(area, offset + 4));
    o.Number("bbGain", FieldAt<int32_t>(area, offset + 8));
}

// PUSCH TX parameters (368 bytes): the op mode, then the forced request's path and
// transmission groups.
void PuschJson(std::ostream& out, const uint8_t* a) {
    constexpr size_t kBeamSlots = 11;
    JsonObject o(out, 368);
    o.Number("puschOpMode", FieldAt<uint8_t>(a, 0));
    // The request covers bytes 4 to 87: 44 bytes of path settings from 4, then 40 bytes of
    // transmission settings from 48. Offsets passed to the reads count from the start of the area,
    // not from the group.
    JsonObject request(o.Key("forcePuschTxReq"), 84);
    {
        // The inner scope ends this object before its sibling is opened on the same stream;
        // without it the transmission group would be nested inside the path group.
        JsonObject force(request.Key("forceParam"), 44);
        force.Number("signalType", FieldAt<int32_t>(a, 4));
        force.Number("head_id", FieldAt<uint16_t>(a, 8));
        force.Number("bank id", FieldAt<uint16_t>(a, 10));
        const uint8_t beams = FieldAt<uint8_t>(a, 12);
        force.Number("beam count", beams);
        // The count is printed as stored, but the list stops at the 11 slots. A count of 14 shows
        // 14 followed by 11 indices, from bytes 13 to 23, and does not run into the gain group at
        // 24.
        BytesJson(force.Key("tx_beam_idx"), a + 13, std::min<size_t>(beams, kBeamSlots));
        GainJson(force.Key("txGain"), a, 24);
        force.Number("tpcCtrlMode", FieldAt<int32_t>(a, 36));
        force.Number("sine_tone_offset", FieldAt<int32_t>(a, 40));
        force.Number("force_beam_info_enable", FieldAt<uint8_t>(a, 44));
        force.Number("force_path_enable", FieldAt<uint8_t>(a, 45));
    }
    JsonObject tx(request.Key("txParam"), 40);
    tx.Number("enableMimo", FieldAt<uint8_t>(a, 48));
    tx.Number("tddSlotConfig", FieldAt<uint8_t>(a, 49));
    tx.Number("band", FieldAt<uint16_t>(a, 50));
    BackoffJson(tx, a, 52);
    tx.Number("vrbStart", FieldAt<uint16_t>(a, 56));
    tx.Number("vrbLength", FieldAt<uint16_t>(a, 58));
    tx.Number("mcsMode", FieldAt<int32_t>(a, 60));
    tx.Number("scs", FieldAt<int32_t>(a, 64));
    tx.Number("ulFrequency", FieldAt<uint32_t>(a, 68));
    tx.Number("ulBandwidth", FieldAt<int32_t>(a, 72));
    tx.Number("sulFreqShift", FieldAt<uint8_t>(a, 76));
    tx.Number("mprDisable", FieldAt<uint8_t>(a, 77));
    tx.Number("enableCsr", FieldAt<uint8_t>(a, 78));
    tx.Number("cellId", FieldAt<uint16_t>(a, 80));
    tx.Number("networkSelection", FieldAt<int32_t>(a, 84));
}

// MIX RX parameters (564 bytes): the op mode, the forced measurement's path and reception
// groups, then the cell power and tone offset.
void MixRxJson(std::ostream& out, const uint8_t* a) {
    constexpr size_t kRfcSlots = 8;
    constexpr size_t kRfcSize = 36;
    JsonObject o(out, 564);
    o.Number("mixRxOpMode", FieldAt<uint8_t>(a, 0));
    {
        // The command takes bytes 4 to 355: 320 for the forced path, then 32 for the reception
        // settings from 324. The nested scopes end each group before the next key of its parent is
        // written.
        JsonObject command(o.Key("forceRsrpRsrqCmd"), 352);
        {
            JsonObject force(command.Key("rxForceParam"), 320);
            force.Number("headId", FieldAt<uint16_t>(a, 4));
            force.Number("bankId", FieldAt<uint16_t>(a, 6));
            {
                JsonObject path(force.Key("pathParam"), 294);
                path.Number("rtxType", FieldAt<uint8_t>(a, 8));
                path.Number("sx", FieldAt<uint8_t>(a, 9));
                BytesJson(path.Key("rfPath"), a + 10, 2);
                path.Number("rtxAwv", FieldAt<uint8_t>(a, 12));
                const uint8_t count = FieldAt<uint8_t>(a, 13);
                path.Number("awvCount", count);
                std::ostream& list = path.Key("rfcInfo");
                list << '[';
                // Limited to the eight slots the area holds, even if the printed count is larger.
                // The slots end at 14 + 8 * 36 = 302, just before the gain group at 304.
                for (size_t k = 0; k < std::min<size_t>(count, kRfcSlots); ++k) {
                    // Slot k starts 36 bytes after the one before it, so slot 2 is at 14 + 72 =
                    // 86. Inside a slot there are two 16-bit masks, then two rows of 16 bytes at 4
                    // and 20.
                    const uint8_t* info = a + 14 + k * kRfcSize;
                    list << (k == 0 ? "" : ",");
                    JsonObject rfc(list, static_cast<int>(kRfcSize));
                    rfc.Key("logAntMask") << '[' << FieldAt<uint16_t>(info, 0) << ','
                                          << FieldAt<uint16_t>(info, 2) << ']';
                    std::ostream& awv = rfc.Key("awv");
                    awv << '[';
                    BytesJson(awv, info + 4, 16);
                    awv << ',';
                    BytesJson(awv, info + 20, 16);
                    awv << ']';
                }
                list << ']';
            }
            GainJson(force.Key("rxGainParam"), a, 304);
            force.Number("agcCtrlMode", FieldAt<int32_t>(a, 316));
            force.Number("forceAwvEnable", FieldAt<uint8_t>(a, 320));
            force.Number("forcePathEnable", FieldAt<uint8_t>(a, 321));
        }
        JsonObject mix(command.Key("rxMixParam"), 32);
        mix.Number("enableMimo", FieldAt<uint8_t>(a, 324));
        mix.Number("tddSlotConfig", FieldAt<uint8_t>(a, 325));
        mix.Number("band", FieldAt<uint16_t>(a, 326));
        BackoffJson(mix, a, 328);
        mix.Number("vrbStart", FieldAt<uint16_t>(a, 332));
        mix.Number("vrbLength", FieldAt<uint16_t>(a, 334));
        mix.Number("mcsMode", FieldAt<int32_t>(a, 336));
        mix.Number("scs", FieldAt<int32_t>(a, 340));
        mix.Number("dlFrequency", FieldAt<uint32_t>(a, 344));
        mix.Number("dlBandwidth", FieldAt<int32_t>(a, 348));
        mix.Number("enableTx", FieldAt<uint8_t>(a, 352));
        mix.Number("measCnt", FieldAt<uint16_t>(a, 354));
    }
    // These two are read from the tail of the area, where the last one fills bytes 560 to 563.
    // Bytes 356 to 555 are not printed.
    o.Number("dl_power", FieldAt<int16_t>(a, 556));
    o.Number("tone_offset", FieldAt<int32_t>(a, 560));
}

// The TX configuration update (20 bytes).
void TxCfgUpdateJson(std::ostream& out, const uint8_t* a) {
    // This area starts directly with the slot configuration and has no op mode in front, so the
    // offsets of the PUSCH group cannot be reused even though several keys are the same.
    JsonObject o(out, 20);
    o.Number("tddSlotConfig", FieldAt<uint8_t>(a, 0));
    BackoffJson(o, a, 2);
    o.Number("vrbStart", FieldAt<uint16_t>(a, 6));
    o.Number("vrbLength", FieldAt<uint16_t>(a, 8));
    o.Number("mcsMode", FieldAt<int32_t>(a, 12));
    o.Number("scs", FieldAt<int32_t>(a, 16));
}

void TxConfigJson(std::ostream& out, const NrFr2TradTxStepConfig& c) {
    JsonObject o(out, static_cast<int>(sizeof c));
    o.Number("txTestMode", c.txTestMode);
    o.Number("fetchId", c.fetchId);
    o.Number("band", c.band);
    o.Number("ulFrequencyKhz", c.ulFrequencyKhz);
    o.Number("targetPower", c.targetPowerDbm);
    o.Number("dlSyncFrequencyKhz", c.dlSyncFrequencyKhz);
    o.Number("dlSyncPower", c.dlSyncPowerDbm);
    o.Number("duplexMode", c.duplexMode);
    o.Number("scs", c.scs);
    o.Number("mcsMode", c.mcsMode);
    o.Number("bandwidthMhz", c.bandwidthMhz);
    o.Number("rbOffset", c.rbOffset);
    o.Number("rbLength", c.rbLength);
    o.Number("tddSlotConfig", c.tddSlotConfig);
    o.Key("checkItem") << '[';
    // The size in bytes serves as the element count, which holds only while each check is one
    // byte. The values go straight to the stream that the key was written to.
    for (size_t k = 0; k < sizeof c.checks; ++k) {
        out << (k == 0 ? "" : ",") << +c.checks[k];
    }
    out << ']';
}

void RxConfigJson(std::ostream& out, const NrFr2ListRxConfig& c) {
    JsonObject o(out, static_cast<int>(sizeof c));
    o.Number("band", c.band);
    o.Number("duplexMode", c.duplexMode);
    o.Number("scs", c.scs);
    o.Number("mcsMode", c.mcsMode);
    o.Number("bandwidthMhz", c.bandwidthMhz);
    o.Number("dlFrequencyKhz", c.dlFrequencyKhz);
    o.Number("dlSyncPower", c.dlSyncPowerDbm);
    o.Number("syncMode", c.syncMode);
    o.Number("dlFrequencyToneOffsetKhz", c.toneOffsetKhz);
}

// An entry knows its case only by the base pointer, which does not tell TX from RX. Searching the
// containers by address gives back the full type without a blind cast. Identity counts, not
// content: a copy of a case is not found.
template <class Case, class Cases>
const Case* Holding(const Cases& cases, const TestcaseHead* testcase) {
    for (const auto& c : cases) {
        // Lets one search serve both kinds of container: a vector's element is the case itself,
        // while a map's element holds it as the second of its pair.
        const Case& held = [](const auto& entry) -> const Case& {
            if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, Case>) {
                return entry;
            } else {
                return entry.second;
            }
        }(c);
        if (static_cast<const TestcaseHead*>(&held) == testcase) {
            return &held;
        }
    }
    return nullptr;
}

}  // namespace

// Gives the head's JSON followed directly by that of the power step, so the result is two texts in
// a row and not one object. An entry without a case gives an empty string. Without settings, with
// a case found nowhere, or with a step index past the end, only the head is printed.
std::string Fr2ListEntryCaseText(const Fr2ListSettings* cases, const ListModeStepInfo& entry) {
    if (entry.testcase == nullptr) {
        return "";
    }
    std::string text = JsonText(*entry.testcase);
    if (cases == nullptr) {
        return text;
    }
    const Fr2ListSettings& settings = *cases;
    const size_t step = entry.powerStepIndex;
    // The listed cases are tried before the sync cases, and TX before RX. A TX match returns at
    // once, even when its step is out of range, so the RX containers are not searched for it.
    const Fr2ListTxCase* tx = Holding<Fr2ListTxCase>(settings.tx, entry.testcase);
    if (tx == nullptr) {
        tx = Holding<Fr2ListTxCase>(settings.list.txSyncCases, entry.testcase);
    }
    if (tx != nullptr) {
        if (step < tx->txTestStepCfg.size()) {
            text += JsonText(tx->txTestStepCfg[step]);
        }
        return text;
    }
    const Fr2ListRxCase* rx = Holding<Fr2ListRxCase>(settings.rx, entry.testcase);
    if (rx == nullptr) {
        rx = Holding<Fr2ListRxCase>(settings.list.rxSyncCases, entry.testcase);
    }
    if (rx != nullptr && step < rx->rxTestStepCfg.size()) {
        text += JsonText(rx->rxTestStepCfg[step]);
    }
    return text;
}

std::string Fr2ListHeaderJson(const Fr2SfftListHeader& header) {
    std::ostringstream out;
    {
        JsonObject outer(out, -1);
        outer.Key("NL1TST_FR2_SFFT_ReqParam");
        // Written as the value of the key just above. Being declared after the outer object it is
        // destroyed first, so the nesting closes from the inside out; the surrounding scope ends
        // both before the text is read.
        JsonObject o(out, static_cast<int>(sizeof header));
        o.Number("step_count", header.stepCount);
    }
    return out.str();
}

std::string Fr2ListEntriesJson(const std::vector<Fr2SfftListEntry>& entries) {
    std::ostringstream out;
    {
        JsonObject outer(out, -1);
        for (size_t i = 0; i < entries.size(); ++i) {
            const Fr2SfftListEntry& e = entries[i];
            // The index makes each key unique and shows the entry's place in the list: the third
            // entry ends in ReqPdu2. An empty list leaves just the outer object.
            outer.Key(("NL1TST_FR2_SFFT_ReqPdu" + std::to_string(i)).c_str());
            JsonObject o(out, static_cast<int>(sizeof e));
            const char* name = EntryTypeName(e.type);
            if (name != nullptr) {
                o.Key("type") << '"' << name << '(' << e.type << ")\"";
            } else {
                o.Key("type") << "\"UNKOWN_" << e.type << '"';
            }
            std::ostream& info = o.Key("sfft_info");
            // The type alone decides how the bytes are read, so a new type with parameters needs
            // both a name and a decoder. Types without parameters print NONE and their bytes are
            // not looked at.
            switch (e.type) {
                case kFr2SfftPuschTx:
                    PuschJson(info, e.info);
                    break;
                case kFr2SfftMixRx:
                    MixRxJson(info, e.info);
                    break;
                case kFr2SfftTxCfgUpdate:
                    TxCfgUpdateJson(info, e.info);
                    break;
                case kFr2SfftStop:
                case kFr2SfftFreqChange:
                case kFr2SfftEnd:
                    info << "\"NONE\"";
                    break;
                default:
                    info << "\"UNKOWN\"";
                    break;
            }
        }
    }
    return out.str();
}

std::string Fr2ListTimingJson(const Fr2SfftListTiming& timing) {
    std::ostringstream out;
    {
        JsonObject o(out, static_cast<int>(sizeof timing));
        o.Number("freq_tuning_time_ms", timing.freqTuningTimeMs);
        o.Number("tx_step_width_ms", timing.txStepWidthMs);
    }
    return out.str();
}

// Only the port number varies; both enable flags are written as the constant 1 and are not read
// from a setting.
std::string Fr2PortSettingJson(uint16_t instPort) {
    std::ostringstream out;
    {
        JsonObject o(out, -1);
        o.Number("instPortNo", instPort);
        o.Number("enableVSA", 1);
        o.Number("enableVSG", 1);
    }
    return out.str();
}

std::string Fr2PreSettingJson(const NrFr2ListPreSetting& setting) {
    std::ostringstream out;
    {
        JsonObject o(out, static_cast<int>(sizeof setting));
        o.Number("enablePhaseTracking", setting.enablePhaseTracking);
        o.Number("uePowerClass", setting.uePowerClass);
    }
    return out.str();
}

// The list must still be alive and unmoved, since the set-ups are read through the step pointers.
// After a failed build the steps are gone, so this prints a count of 0 and an empty array.
std::string Fr2InstListJson(const Fr2InstList& list) {
    std::ostringstream out;
    {
        const std::vector<NrFr2ListStep>& steps = list.Steps();
        JsonObject o(out, static_cast<int>(sizeof(NrFr2InstList)));
        o.Number("stepCount", steps.size());
        o.Key("trxStepAry") << '[';
        for (size_t i = 0; i < steps.size(); ++i) {
            const NrFr2ListStep& s = steps[i];
            out << (i == 0 ? "" : ",");
            JsonObject step(out, -1);
            step.Key("stepType") << '"' << Fr2InstStepTypeName(s.stepType) << '"';
            step.Number("stepWidthMs", s.stepWidthMs);
            std::ostream& info = step.Key("stepInfo");
            // The set-up pointer has no type of its own, so these casts must match what the list
            // builder stores for each step type. A type moved to another group here without the
            // same change there would read the wrong record.
            switch (s.stepType) {
                case kFr2ListUplinkSync:
                case kFr2ListSfftTx:
                case kFr2ListTxStart:
                    TxConfigJson(info, *static_cast<const NrFr2TradTxStepConfig*>(s.stepInfo));
                    break;
                case kFr2ListDownlinkSync:
                case kFr2ListSfftRxRssi:
                case kFr2ListSfftRxSens:
                    RxConfigJson(info, *static_cast<const NrFr2ListRxConfig*>(s.stepInfo));
                    break;
                case kFr2ListFreqChange: {
                    JsonObject f(info, static_cast<int>(sizeof(NrFr2ListFrequency)));
                    f.Number("frequencyKhz",
                             static_cast<const NrFr2ListFrequency*>(s.stepInfo)->frequencyKhz);
                    break;
                }
                // These steps have a null set-up pointer and must not reach one of the casts
                // above.
                case kFr2ListWait:
                case kFr2ListTxStop:
                    info << "\"NONE\"";
                    break;
                default:
                    info << "\"UNKOWN\"";
                    break;
            }
        }
        out << ']';
    }
    return out.str();
}

// Keeps the order in which the losses were collected. An empty vector still prints the key, with
// an empty array.
std::string Fr2OtaLossJson(const std::vector<NrFr2OtaPortSetting>& losses) {
    std::ostringstream out;
    {
        JsonObject o(out, -1);
        o.Key("portSettingVec") << '[';
        for (size_t i = 0; i < losses.size(); ++i) {
            out << (i == 0 ? "" : ",");
            JsonObject e(out, static_cast<int>(sizeof(NrFr2OtaPortSetting)));
            e.Number("rfBand", losses[i].rfBand);
            e.Number("headIdx", losses[i].headIdx);
            e.Number("polarIdx", losses[i].polarIdx);
            e.Number("eAntennaPortType", losses[i].portType);
        }
        out << ']';
    }
    return out.str();
}

std::string Fr2SwitchJson(uint16_t switchPort) {
    std::ostringstream out;
    {
        JsonObject o(out, -1);
        o.Number("switchPortNo", switchPort);
    }
    return out.str();
}

}  // namespace QUORCalibrationLibrary
