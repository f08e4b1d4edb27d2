#include "nsft/tas/tas_list_request.h"

#include <algorithm>
#include <cstring>

#include "items/base/nr/nr_utility_class.h"
#include "nsft/framework/action_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kPlanError = 3000;
constexpr uint16_t kLteRatIndex = 48;
constexpr uint16_t kNrRatIndex = 64;
constexpr int16_t kDummyPowerX256 = 0x1400;  // 20 dBm
constexpr uint8_t kLteDummyRbLength = 25;
constexpr uint8_t kTdd = 0;

#pragma pack(push, 1)
struct ForceTas {
    uint16_t ratIndex;
    uint8_t enable, txState, rxState;
};
struct LteTxUpdate {
    uint8_t changeBitmap;  // 8 MCS, 4 RB start and length, 2 power, 1 route
    uint8_t reserved1;
    uint16_t route;
    int16_t powerX256;
    uint8_t rbOffset, rbLength, mcsMode;
};
struct LteRxUpdate {
    uint8_t changeBitmap;  // 2 paths, 1 route
    uint8_t path0, path1, reserved3;
    uint16_t route;
};
struct NrTxUpdate {
    uint8_t opMode;
    uint8_t reserved1[3];
    uint8_t changeBitmap;  // 16 MCS, 8 TDD slots, 4 RB start and length, 2 power, 1 route
    uint8_t tddSlotCfg;
    uint16_t rbOffset, rbLength;
    int16_t powerX256;
    uint16_t route;
    uint8_t reserved14[2];
    uint32_t mcsMode;
};
#pragma pack(pop)

class RequestWriter {
  public:
    RequestWriter(const TasListRatRow& rat, const TasListRequestContext& context,
                  const ListModeCommand& command, TasListRequest* out)
        : m_rat(rat), m_context(context), m_steps(command.listModeStepInfoVec), m_out(out) {}

    bool Write() {
        uint32_t lastTxRoute = 0, lastRxRoute = 0;
        for (size_t i = 0; i < m_steps.size(); ++i) {
            const TasListRequestUnit& unit = m_out->layout.units[i];
            uint8_t* at = m_out->bytes.data() + unit.paramOffset;
            std::memcpy(m_out->bytes.data() + 8 * i, &unit, sizeof unit);
            if (!Record(m_steps[i], at, &lastTxRoute, &lastRxRoute)) {
                return false;
            }
        }
        return true;
    }

  private:
    template <class Rec>
    static void Put(uint8_t* at, const Rec& record) {
        std::memcpy(at, &record, sizeof record);
    }

    const TxTestStepCfg* TxPower(const ListModeStepInfo& step) const {
        const auto* testcase = static_cast<const TxTestcase*>(step.testcase);
        if (!testcase || step.powerStepIndex >= testcase->txTestStepCfg.size()) {
            return nullptr;
        }
        return &testcase->txTestStepCfg[step.powerStepIndex];
    }
    std::optional<int16_t> Power(const ListModeStepInfo& step, const TxTestStepCfg& power) const {
        const std::optional<double> dbm =
            m_context.targetDbm ? m_context.targetDbm(step, power) : std::optional<double>();
        return dbm ? TasPowerX256(*dbm) : std::nullopt;
    }
    // An update never asks for more RBs than the channel holds; the opening Tx step sends the
    // power step's length as it is.
    static uint8_t LteRbLength(const ListModeStepInfo& step, const TxTestStepCfg& power) {
        return static_cast<uint8_t>(std::min<uint32_t>(power.rbLength, step.bandwidth));
    }

    bool TxStart(const ListModeStepInfo& step, uint8_t* at) const {
        const bool dummy = step.actionType == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY;
        TxTestcase dummyCase;
        TxTestStepCfg dummyPower;
        TasTxRequestStep s;
        s.step = &step;
        if (!step.testcase) {
            return false;
        }
        if (dummy) {
            static_cast<TestcaseHead&>(dummyCase) = *step.testcase;
            s.testcase = &dummyCase;
            s.power = &dummyPower;
        } else {
            s.testcase = static_cast<const TxTestcase*>(step.testcase);
            s.power = TxPower(step);
            if (!s.power)
                return false;
            const std::optional<double> dbm =
                m_context.targetDbm ? m_context.targetDbm(step, *s.power) : std::nullopt;
            if (!dbm)
                return false;
            s.targetDbm = *dbm;
        }
        if (m_rat.lte) {
            if (dummy && m_context.pathBand) {
                dummyCase.bandNo = m_context.pathBand(step.fr1Param.route);
            }
            std::optional<LteTasPusch> r = LteTasPuschOf(s, m_context.settings);
            if (!r)
                return false;
            r->sync = 0;
            // The list's uplink carries its own frequency in the downlink field as well.
            r->dlFrequency = r->ulFrequency;
            if (dummy) {
                r->rbOffset = 0;
                r->rbLength = kLteDummyRbLength;
                r->mcsMode = 0;
                r->powerX256 = kDummyPowerX256;
            }
            Put(at, *r);
            return true;
        }
        std::optional<NrTasPusch> r = NrTasPuschOf(s, m_context.settings);
        if (!r)
            return false;
        r->phyCellId = 0;
        if (dummy) {
            r->rbOffset = 0;
            r->rbLength = static_cast<uint16_t>(CNrUtilityClass::GetMaxRbCount(
                m_context.settings.handleId, step.bandwidth, static_cast<uint8_t>(r->scs30)));
            r->mcsMode = 1;
            r->powerX256 = kDummyPowerX256;
        }
        Put(at, *r);
        return true;
    }

    bool TxUpdate(const ListModeStepInfo& step, uint8_t* at, uint32_t lastTxRoute) const {
        const TxTestStepCfg* power = TxPower(step);
        if (!power)
            return false;
        const std::optional<int16_t> x256 = Power(step, *power);
        if (!x256)
            return false;
        const bool newRoute = step.fr1Param.route != lastTxRoute;
        const uint16_t route = static_cast<uint16_t>(step.fr1Param.route);
        if (m_rat.lte) {
            Put(at, LteTxUpdate{static_cast<uint8_t>(newRoute ? 15 : 14), 0, route, *x256,
                                static_cast<uint8_t>(power->rbOffset), LteRbLength(step, *power),
                                power->mcsMode});
        } else {
            NrTxUpdate r{};
            r.changeBitmap = newRoute ? 31 : 30;
            r.tddSlotCfg = 1;
            r.rbOffset = static_cast<uint16_t>(power->rbOffset);
            r.rbLength = power->rbLength;
            r.powerX256 = *x256;
            r.route = route;
            r.mcsMode = power->mcsMode;
            Put(at, r);
        }
        return true;
    }

    bool RxRssi(const ListModeStepInfo& step, uint8_t* at) const {
        TasRxRequestStep s;
        s.step = &step;
        s.testcase = static_cast<const RxTestcase*>(step.testcase);
        if (!s.testcase)
            return false;
        if (m_rat.lte) {
            LteTasMixRx r = LteTasMixRxOf(s, m_context.settings);
            r.measCount = m_context.rxMeasCount;
            Put(at, r);
        } else {
            NrTasMixRx r = NrTasMixRxOf(s, m_context.settings);
            r.measCount = m_context.rxMeasCount;
            Put(at, r);
        }
        return true;
    }

    bool Record(const ListModeStepInfo& step, uint8_t* at, uint32_t* lastTxRoute,
                uint32_t* lastRxRoute) const {
        const uint32_t route = step.fr1Param.route;
        switch (step.actionType) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
                *lastTxRoute = route;
                return TxStart(step, at);
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
                return TxStart(step, at);
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE: {
                const bool ok = TxUpdate(step, at, *lastTxRoute);
                *lastTxRoute = route;
                return ok;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
                *lastRxRoute = route;
                return RxRssi(step, at);
            case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE: {
                const uint8_t mask = step.fr1Param.antennaMask;
                Put(at, LteRxUpdate{static_cast<uint8_t>(route != *lastRxRoute ? 3 : 1),
                                    static_cast<uint8_t>(mask & 1),
                                    static_cast<uint8_t>((mask >> 1) & 1), 0,
                                    static_cast<uint16_t>(route)});
                *lastRxRoute = route;
                return true;
            }
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
                Put(at, uint32_t{1});
                return true;
            case DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE:
            case DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT: {
                const bool force = step.actionType == DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE;
                Put(at, ForceTas{m_rat.lte ? kLteRatIndex : kNrRatIndex,
                                 static_cast<uint8_t>(force ? 1 : 0),
                                 static_cast<uint8_t>(force ? step.txState : 0),
                                 static_cast<uint8_t>(force ? step.rxState : 0)});
                return true;
            }
            default:
                return true;  // stops, report resets and reads carry no record
        }
    }

    const TasListRatRow& m_rat;
    const TasListRequestContext& m_context;
    const std::vector<ListModeStepInfo>& m_steps;
    TasListRequest* m_out;
};

template <class T>
T At(const uint8_t* record, size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// The record read back from the bytes sent, so the print shows what the phone receives.
void PrintStep(const TasListRatRow& rat, uint32_t action, size_t index,
               const TasListRequestUnit& unit, const uint8_t* p, std::vector<std::string>* out) {
    const auto u8 = [p](size_t at) { return unsigned{p[at]}; };
    const auto u16 = [p](size_t at) { return unsigned{At<uint16_t>(p, at)}; };
    const auto u32 = [p](size_t at) { return unsigned{At<uint32_t>(p, at)}; };
    const auto i16 = [p](size_t at) { return int{At<int16_t>(p, at)}; };
    const bool lte = rat.lte;
    out->push_back(TasListText(lte ? "     [Req PDU Unit] Index:%d,  CmdType: %u,  CmdTime: %u,  "
                                     "ParamMemOffset: %u,  PduMemOffset: %u"
                                   : "     [Req PDU Unit] Index: %d,  CmdType: %u,  CmdTime: %u,  "
                                     "ParamMemOffset: %u,  PduMemOffset: %u",
                               static_cast<int>(index), unsigned{unit.cmdType},
                               unsigned{unit.cmdTimeMs}, unsigned{unit.paramOffset},
                               unsigned{unit.pduOffset}));
    switch (action) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
            if (lte) {
                out->push_back(
                    TasListText("          [TX Step] UlCcNum: %u,  afvDac:%d ,IsForceMode: %u",
                                u8(0), i16(2), u8(4)));
                out->push_back(
                    TasListText("          [TX Step] Band: %u,  DuplexMode: %u,  Freq: %u,  "
                                "UlBw: %u",
                                u8(6), u8(7), u16(10), u8(14)));
                out->push_back(
                    TasListText("          [TX Step] Route: %u,  TxPower: %d,  Mcs: %u,  "
                                "RbStart: %u,  RbLength: %u",
                                u16(24), i16(18), u8(17), u8(15), u8(16)));
                out->push_back(
                    TasListText("          [TX Step] TddCfg: %u,  TddSfCfg: %u,  Network: %u,  "
                                "CloseLoopDisable: %u,  AmprEnable: %u",
                                u8(8), u8(9), u8(20), u8(21), u8(22)));
                out->push_back(
                    TasListText("          [TX Step] CellId: %u,  enableCsr: %u", u16(12), u8(29)));
            } else {
                out->push_back(TasListText("          [TX Step] OpMode: %u", u8(0)));
                out->push_back(
                    TasListText("          [TX Step] Band: %u,  UlFreq: %u,  UlBw: %u,  Scs: %u",
                                u16(4), u32(8), u32(16), u32(24)));
                out->push_back(
                    TasListText("          [TX Step] Route: %u,  TxPower: %d,  Mcs: %u,  "
                                "RbStart: %u,  RbLength: %u",
                                u16(42), i16(32), u32(28), u16(20), u16(22)));
                out->push_back(
                    TasListText("          [TX Step] TddSlotCfg: %u,  FreqShift: %u,  "
                                "Network: %u,  CloseLoopDisable: %u,  BypassAmpr: %u",
                                u8(6), u8(12), u32(36), u8(40), u8(41)));
            }
            return;
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
            if (lte) {
                out->push_back(TasListText("          [TX Updt] ChangeBitmap: %u", u8(0)));
                out->push_back(
                    TasListText("          [TX Updt] MCS(8): %u,  RbStart(4): %u,  "
                                "RbLength(4): %u,  TxPower(2): %d,  Route(1): %u",
                                u8(8), u8(6), u8(7), i16(4), u16(2)));
            } else {
                out->push_back(
                    TasListText("          [TX Updt] OpMode: %u,  ChangeBitmap: %u", u8(0), u8(4)));
                out->push_back(
                    TasListText("          [TX Updt] MCS(16): %u,  TddSlotCfg(8): %u,  "
                                "RbStart(4): %u,  RbLength(4): %u,  TxPower(2): %d,  "
                                "Route(1): %u",
                                u32(16), u8(5), u16(6), u16(8), i16(10), u16(12)));
            }
            return;
        case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX:
            if (lte) {
                out->push_back(TasListText("          [RX Rssi] OpMode: %u", u8(0)));
                out->push_back(
                    TasListText("          [RX Rssi] Band: %u,  DuplexMode: %u,  Freq: %u,  "
                                "DlBw: %u",
                                u8(6), u8(7), u16(4), u8(10)));
                out->push_back(
                    TasListText("          [RX Rssi] Route: %u,  MeasureCount: %u,  "
                                "TddCfg: %u,  TddSfCfg: %u",
                                u16(12), u8(3), u8(8), u8(9)));
                out->push_back(
                    TasListText("          [RX Rssi] Mode: %u,  TxRoute: %u,  TxPower: %d,  "
                                "TxMcs: %u,  TxRbStart: %u,  TxRbLength: %u",
                                u8(2), 0u, 0, 0u, 0u, 0u));
            } else {
                out->push_back(TasListText("          [RX Rssi] OpMode: %u", u8(0)));
                out->push_back(
                    TasListText("          [RX Rssi] Band: %u,  Freq: %u,  DlBw: %u,  Scs: %u",
                                u16(16), u32(8), u32(20), u32(12)));
                out->push_back(
                    TasListText("          [RX Rssi] Route: %u,  PowerMode: %u,  "
                                "MeasureCount: %u,  TddSlotCfg: %u",
                                u16(36), u8(40), u8(4), u8(18)));
                out->push_back(
                    TasListText("          [RX Rssi] EnableTx: %u,  TxRoute: %u,  "
                                "TxPower: %d,  TxMcs: %u,  TxRbStart: %u,  TxRbLength: %u",
                                u8(24), 0u, 0, 0u, 0u, 0u));
            }
            return;
        case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
            out->push_back(
                TasListText("          [RX Updt] Bitmap: %u,  EnablePath0: %u,  "
                            "EnablePath1: %u,  Route: %u",
                            u8(0), u8(1), u8(2), u16(4)));
            return;
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            out->push_back(TasListText("          [Freq Change] Bitmap: %u", u32(0)));
            return;
        case DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE:
        case DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT:
            out->push_back(
                TasListText("          [Force TAS] RatIndex: %u,  ForceEnable: %u,  "
                            "TxTasState: %u,  RxTasState: %u",
                            u16(0), u8(2), u8(3), u8(4)));
            return;
        default:
            return;
    }
}

}  // namespace

TasListRequest BuildTasListRequest(const TasListRatRow& rat, const TasListTiming& timing,
                                   const TasListRequestContext& context,
                                   const ListModeCommand& command) {
    TasListRequest out;
    out.layout = LayoutTasListRequest(rat, timing, command);
    if (out.layout.error != 0 || command.listModeStepInfoVec.empty()) {
        out.layout.error = kPlanError;
        return out;
    }
    out.bytes.assign(out.layout.requestBytes, 0);
    if (!RequestWriter(rat, context, command, &out).Write()) {
        out.bytes.clear();
        out.layout.error = kPlanError;
        out.layout.errorText = "Plan arrangement error";
        return out;
    }
    for (size_t i = 0; i < command.listModeStepInfoVec.size(); ++i) {
        PrintStep(rat, command.listModeStepInfoVec[i].actionType, i, out.layout.units[i],
                  out.bytes.data() + out.layout.units[i].paramOffset, &out.lines);
    }
    return out;
}

}  // namespace QUORCalibrationLibrary
