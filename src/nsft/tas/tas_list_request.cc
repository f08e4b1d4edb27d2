#include "nsft/tas/tas_list_request.h"

#include <algorithm>
#include <cstring>

#include "items/base/nr/nr_utility_class.h"
#include "nsft/framework/action_vocabulary.h"
#include "nsft/lte_nr/lte_nr_request_print.h"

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

// The record read back from the bytes sent, so the print shows what the phone receives; the
// records the sync-free writers share print as theirs do, the TAS switch its own line.
void PrintStep(const TasListRatRow& rat, uint32_t action, size_t index,
               const TasListRequestUnit& unit, const uint8_t* p, std::vector<std::string>* out) {
    out->push_back(LteNrRequestUnitLine(rat.lte, index, unit.cmdType, unit.cmdTimeMs,
                                        unit.paramOffset, unit.pduOffset));
    if (action != DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE &&
        action != DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT) {
        if (unit.pduOffset > unit.paramOffset) {
            LteNrRequestRecordLines(rat.lte, action, unit.cmdType, p, out);
        }
        return;
    }
    out->push_back(
        TasListText("          [Force TAS] RatIndex: %u,  ForceEnable: %u,  "
                    "TxTasState: %u,  RxTasState: %u",
                    unsigned{At<uint16_t>(p, 0)}, unsigned{p[2]}, unsigned{p[3]}, unsigned{p[4]}));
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
