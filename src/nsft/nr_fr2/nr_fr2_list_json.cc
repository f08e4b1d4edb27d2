#include "nsft/nr_fr2/nr_fr2_list_json.h"

#include <cstring>
#include <sstream>
#include <type_traits>

#include "nsft/framework/framework_json.h"
#include "nsft/lte_nr/lte_nr_testcase_json.h"
#include "platform/quor_core_nr_fr2_records.h"

namespace QUORCalibrationLibrary {
namespace {

using framework_json::JsonObject;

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

template <class Record>
Record InfoOf(const Fr2SfftListEntry& entry) {
    Record record{};
    std::memcpy(&record, entry.info, sizeof record);
    return record;
}

void PuschJson(std::ostream& out, const QUOR_NR_FR2_PUSCH_TX_REQ& r) {
    JsonObject o(out, static_cast<int>(sizeof r));
    o.Number("mode", r.mode);
    o.Number("headIdx", r.headIdx);
    o.Number("bankIdx", r.bankIdx);
    o.Number("txBeamIdx", r.txBeamIdx);
    o.Number("slotConfig", r.slotConfig);
    o.Number("bandNo", r.bandNo);
    o.Number("backoffV", r.backoffV256);
    o.Number("backoffH", r.backoffH256);
    o.Number("rbOffset", r.rbOffset);
    o.Number("rbLength", r.rbLength);
    o.Number("mcsMode", r.mcsMode);
    o.Number("scs", r.scs);
    o.Number("ulFrequency", r.ulFrequencyKhz);
    o.Number("bandwidth", r.bandwidth);
    o.Number("mprFlag", r.mprFlag);
    o.Number("carrierSearch", r.carrierSearch);
}

void AwvJson(std::ostream& out, const char* key, const uint8_t (&phases)[16], JsonObject& o) {
    o.Key(key) << '[';
    for (size_t k = 0; k < 16; ++k) {
        out << (k == 0 ? "" : ",") << +phases[k];
    }
    out << ']';
}

void MixRxJson(std::ostream& out, const QUOR_NR_FR2_MIX_RX_REQ& r) {
    JsonObject o(out, static_cast<int>(sizeof r));
    o.Number("mixRxOpMode", r.one0);
    o.Number("headIdx", r.headIdx);
    o.Number("bankIdx", r.bankIdx);
    o.Number("awvMaskV", r.awvMaskV);
    o.Number("awvMaskH", r.awvMaskH);
    AwvJson(out, "awvV", r.awvV, o);
    AwvJson(out, "awvH", r.awvH, o);
    o.Number("bandNo", r.bandNo);
    o.Number("mcsMode", r.mcsMode);
    o.Number("scs", r.scs);
    o.Number("dlFrequency", r.dlFrequencyKhz);
    o.Number("dlBandwidth", r.bandwidth);
    o.Number("measurementCount", r.measurementCount);
    o.Number("dlPower", r.dlPower32);
    o.Number("toneOffset", r.toneOffsetKhz);
}

void TxCfgUpdateJson(std::ostream& out, const Fr2SfftTxCfgUpdate& r) {
    JsonObject o(out, static_cast<int>(sizeof r));
    o.Number("tddSlotConfig", r.tddSlotConfig);
    o.Number("backoffV", r.backoff256[0]);
    o.Number("backoffH", r.backoff256[1]);
    o.Number("vrbStart", r.vrbStart);
    o.Number("vrbLength", r.vrbLength);
    o.Number("mcsMode", r.mcsMode);
    o.Number("scs", r.scs);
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

template <class Case, class Cases>
const Case* Holding(const Cases& cases, const TestcaseHead* testcase) {
    for (const auto& c : cases) {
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
            outer.Key(("NL1TST_FR2_SFFT_ReqPdu" + std::to_string(i)).c_str());
            JsonObject o(out, static_cast<int>(sizeof e));
            const char* name = EntryTypeName(e.type);
            if (name != nullptr) {
                o.Key("type") << '"' << name << '(' << e.type << ")\"";
            } else {
                o.Key("type") << "\"UNKOWN_" << e.type << '"';
            }
            std::ostream& info = o.Key("sfft_info");
            switch (e.type) {
                case kFr2SfftPuschTx:
                    PuschJson(info, InfoOf<QUOR_NR_FR2_PUSCH_TX_REQ>(e));
                    break;
                case kFr2SfftMixRx:
                    MixRxJson(info, InfoOf<QUOR_NR_FR2_MIX_RX_REQ>(e));
                    break;
                case kFr2SfftTxCfgUpdate:
                    TxCfgUpdateJson(info, InfoOf<Fr2SfftTxCfgUpdate>(e));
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
