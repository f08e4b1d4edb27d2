#include "wcn/wifi_rvx_rules.h"

#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace wifi {

namespace {
constexpr uint32_t kAntSwapBit = 1u;
constexpr uint32_t kHwTxBit = 2u;
constexpr uint32_t kArchitectureBit = 4u;
constexpr uint32_t kHeTbPreamble = 10;
constexpr uint32_t kEhtTbPreamble = 16;
constexpr int32_t kAx = 5;
constexpr int32_t kBe = 6;

int32_t HalfDb(double dbm) {
    return static_cast<int32_t>(dbm * 2.0);
}
}  // namespace

RvxChipFacts DeriveRvxChip(const WifiChipCapability& cap) {
    RvxChipFacts f;
    f.version = cap.version;
    f.bandBandwidth = cap.bandBandwidth;
    // Version 1 chips put the swap flag in the whole word.
    f.antSwap = cap.version >= 2 ? (cap.features & kAntSwapBit) : cap.features;
    f.hwTx = cap.version >= 2 ? (cap.features & kHwTxBit) : 0u;
    f.architecture = cap.version >= 3 ? (cap.features & kArchitectureBit) : 0u;
    f.dbdcEnable = f.architecture == kArchitectureBit;
    return f;
}

RvxBandModeEntry RvxBandRow(uint32_t band, uint32_t supportBand, uint32_t bandBandwidth) {
    const uint32_t shift = 8u * band;
    return {band, supportBand, shift < 32u ? (bandBandwidth >> shift) & 0xFFu : 0u};
}

uint32_t RvxFreqType(uint32_t ch, uint32_t channelType, uint32_t current) {
    struct Range {
        uint32_t type, low, high, code;
    };
    static const Range kRanges[] = {
        {0, 0, 14, 0},    {1, 184, 196, 1},  {1, 36, 64, 2},    {1, 68, 96, 3},    {1, 100, 144, 4},
        {1, 149, 163, 5}, {1, 165, 181, 6},  {2, 1, 31, 7},     {2, 32, 63, 8},    {2, 64, 95, 9},
        {2, 96, 127, 10}, {2, 128, 159, 11}, {2, 160, 191, 12}, {2, 192, 233, 13},
    };
    for (const Range& r : kRanges)
        if (r.type == channelType && ch >= r.low && ch <= r.high)
            return r.code;
    return current;
}

uint32_t RvxBandwidthBit(int32_t dbw) {
    switch (dbw) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 5:
            return 3;
        case 6:
            return 4;
        case 12:
            return 5;
        default:
            return 0;
    }
}

RvxCaseBand CheckRvxCaseBand(const RvxChipFacts& chip, const RvxBandTable& table, int32_t caseBand,
                             int32_t channelType, int32_t dbw) {
    RvxCaseBand out;
    out.dbdcBand = chip.dbdcEnable ? static_cast<uint32_t>(caseBand) : 0u;
    out.bandwidthBit = RvxBandwidthBit(dbw);
    if (!chip.dbdcEnable)
        return out;
    const uint32_t band = out.dbdcBand;
    if (chip.version < 6) {
        if (band == 0 && channelType != 0) {
            out.passed = false;
            out.message = "DBDC_band = 0 only support 2.4G channel";
            out.detail = "DBDC_band = 0 only support 2.4G channel";
        } else if (band == 1 && channelType == 0) {
            out.passed = false;
            out.message = "DBDC_band = 1 do NOT support 2.4G channel";
            out.detail = "DBDC_band = 1 only support 5G channel";
        }
        return out;
    }
    if (band >= kRvxBandCount) {
        out.bandwidthReached = true;
        return out;
    }
    const RvxBandModeEntry& row = table[band];
    // A channel type beyond the mask's width can't be a set bit.
    const bool typeKnown = channelType >= 0 && channelType < 32;
    if (!typeKnown || (row.supportBand & (1u << channelType)) == 0) {
        out.passed = false;
        out.detail = "Invalid channel type";
        return out;
    }
    out.bandwidthReached = true;
    if ((row.supportBW & (1u << out.bandwidthBit)) == 0) {
        out.passed = false;
        out.detail = "Invalid bandwidth";
    }
    return out;
}

RvxAntennaChoice ChooseRvxAntenna(int32_t ant, int32_t channelType, const RvxChipFacts& chip,
                                  const RvxCarkits& carkits, const RvxAntennaChoice& previous) {
    RvxAntennaChoice c = previous;
    c.nssSwap = 0;
    const bool g24 = channelType == 0;
    switch (ant) {
        case 0:
            c = {0, 0, 0, g24 ? carkits.g24Core0 : carkits.g5Core0};
            break;
        case 1:
            c = {1, 1, 1, g24 ? carkits.g24Core1 : carkits.g5Core1};
            break;
        case 2:
            c.antMimo = 2;
            c.path = chip.BandTableChip() ? 0u : 2u;
            c.nssSwap = chip.antSwap == 1 ? 1u : 0u;
            break;
        default:
            break;
    }
    return c;
}

uint32_t RvxPathMask(const RvxChipFacts& chip, uint32_t path) {
    return chip.antSwap == 1 ? 1u : path + 1u;
}

RvxTbRuBlock MakeRvxTbRuBlock(const WifiTxTestCase& c) {
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    return {u(c.ru.Cat),        u(c.ru.Alloc),         u(c.ru.StaID), u(c.ru.RUIdx),
            u(c.rate.dll_data), u(c.fec_coding_type),  u(c.nss),      u(c.ru.Streem),
            u(c.packet_length), u(HalfDb(c.tx_power)), u(c.nss)};
}

RvxTriggerKind RvxTrigger(int32_t testCondition, int32_t preamble) {
    if (testCondition == kAx && static_cast<uint32_t>(preamble) == kHeTbPreamble)
        return RvxTriggerKind::HeTb;
    if (testCondition == kBe && static_cast<uint32_t>(preamble) == kEhtTbPreamble)
        return RvxTriggerKind::EhtTb;
    return RvxTriggerKind::None;
}

std::string RvxReportItemName(CaseDirection direction, int32_t channelType, int32_t testCondition,
                              const std::string& rateName, const std::string& bwName,
                              WifiDialect dialect) {
    static const char* const kConditions[] = {"11B",  "11AG", "HT20", "HT40",
                                              "11AC", "11AX", "11BE"};
    const bool list = dialect == WifiDialect::RvxList;
    const char* band = channelType == 0 ? "2.4G" : channelType == 1 ? "5G" : list ? "6G" : "";
    const char* condition =
        testCondition >= 0 && testCondition < 7 ? kConditions[testCondition] : "";
    std::string name = direction == CaseDirection::Tx ? "WIFI_TX_" : "WIFI_RX_";
    name += std::string(band) + "_" + condition + "_" + rateName + "_" + bwName;
    constexpr size_t kMaxName = 63;
    if (name.size() > kMaxName) {
        if (!list)
            return std::string();
        name.resize(kMaxName);
    }
    return name;
}

WifiTxInstPara RvxTxInstPara(const WifiTxTestCase& c, size_t index, uint32_t rfPort) {
    // The older set's record with the RVX channel plan, the phone's preamble code and the
    // rate, LTF and guard interval the RVX analyser also takes.
    WifiTxInstPara p = OlderTxInstPara(c, index, rfPort);
    const int32_t ch = index < c.channel.channels.size() ? c.channel.channels[index] : 0;
    p.frequencyMHz =
        ch < 1 ? 0u
               : ChannelToFrequencyKHz(WifiDialect::RvxStep, ch, c.channel.channel_type) / 1000u;
    p.preamble = static_cast<uint32_t>(c.preamble.dll_data);
    p.axMcs = static_cast<uint32_t>(c.rate.dll_data);
    p.ltf = static_cast<uint32_t>(c.wifi_interval.ltf);
    p.gi = c.wifi_interval.gi;
    return p;
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
