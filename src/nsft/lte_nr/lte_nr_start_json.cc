#include "nsft/lte_nr/lte_nr_start_json.h"

#include <sstream>

namespace QUORCalibrationLibrary {

namespace {
using framework_json::JsonObject;
constexpr int kNoSize = -1;
}  // namespace

void SfftRxTriggerJson(JsonObject& o, const SfftRxTriggerParam& t) {
    o.Number("rat", t.rat);
    o.Number("dl_power", t.dlPower);
    o.Number("trigger_power_offset", t.triggerPowerOffset);
    o.Number("trigger_ant_mask", t.triggerAntMask);
    o.Number("band", t.band);
    o.Number("verify_idx", t.verifyIndex);
    o.Number("dl_freq_khz", t.dlFrequencyKhz);
    o.Number("bw_khz", t.bandwidthKhz);
    o.Number("dl_signal_type", t.signalType);
    o.Number("timeout_ms", t.timeoutMs);
    o.Number("rx_trigger_stage", t.stage);
}

std::string SfftListHeaderJson(const char* member, uint16_t opMode, uint16_t count) {
    std::ostringstream out;
    {
        JsonObject all(out, kNoSize);
        all.Key(member);
        JsonObject header(out, kNoSize);
        header.Number("op_mode", opMode);
        header.Number("cmdline_req_cnt", count);
    }
    return out.str();
}

std::string SfftRxTriggerHeaderJson(const char* member, const SfftRxTriggerHeader& header) {
    std::ostringstream out;
    {
        JsonObject all(out, kNoSize);
        all.Key(member);
        JsonObject both(out, kNoSize);
        {
            both.Key("cmdline_list_mode_cmd");
            JsonObject list(out, kNoSize);
            list.Number("op_mode", header.opMode);
            list.Number("cmdline_req_cnt", header.count);
        }
        both.Key("rx_trigger_cmd");
        JsonObject trigger(out, kNoSize);
        SfftRxTriggerJson(trigger, header.trigger);
    }
    return out.str();
}

}  // namespace QUORCalibrationLibrary
