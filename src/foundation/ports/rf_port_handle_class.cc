/*
 * Routes an instrument's RF ports for a handle and applies the cable loss that belongs to each
 * route. The RAT given at construction selects a table of instrument calls, m_calls; calls that do
 * not depend on the RAT are made directly. A single-port switch resolves the carkit, looks up its
 * port, tells the caller's carkit handler and only then moves the instrument. Cable loss follows
 * the switch, per carkit in carkit mode and otherwise through the RAT's table. Failures go into
 * the status object, are logged and are thrown as a CQuorErrorStatus.
 */
#include "foundation/ports/rf_port_handle_class.h"

#include "foundation/common/reading_range.h"
#include "foundation/log/quor_log.h"
#include "foundation/ports/modem_common_capability.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

// Sizes the handle buffer of the multi-DUT broadcast and also bounds the handle numbers accepted
// from it, so 0 to 31 are valid.
constexpr uint32_t kHandleCount = 32;
// Highest carkit accepted, both as a lookup's answer and as a multi-DUT broadcast argument; 0 to
// 13 are valid.
constexpr int8_t kLastCarkit = 13;
// The last argument of the instrument library's per-carkit cable-loss call.
constexpr uint8_t kCarkitLossConstant = 39;

constexpr int32_t kCodeToolFlow = 3000;
constexpr int32_t kCodeSwitchPortFailed = 5005;
constexpr int32_t kCodeCableLossFailed = 5012;

// The per-carkit loss and loss-offset calls know just these two directions, so main and diversity
// reception both use 1.
constexpr uint8_t kDirectionTx = 0;
constexpr uint8_t kDirectionRx = 1;

// These names are handed to shared helpers such as Fail, CheckResult and RatCall, so a log line
// names the method that failed and not the helper that noticed it.
constexpr char kGetRfCarkit[] = "QUORCalibrationLibrary::CRfPortHandleClass::GetRfCarkit";
constexpr char kIsCarkitMode[] = "QUORCalibrationLibrary::CRfPortHandleClass::IsCarkitMode";
constexpr char kGetRfPort[] = "QUORCalibrationLibrary::CRfPortHandleClass::GetRfPort";
constexpr char kSwitchPort[] = "QUORCalibrationLibrary::CRfPortHandleClass::SwitchPort";
constexpr char kSwitchPortAndRaiseCallback[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::SwitchPortAndRaiseCallback";
constexpr char kRaiseRfSwitchMultiPortsCallback[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::RaiseRfSwitchMultiPortsCallback";
constexpr char kConfigCableLossByBand[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::ConfigCableLossByBand";
constexpr char kConfigCableLossByCarkit[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::ConfigCableLossByCarkit";
constexpr char kSwitchMultiRxPorts[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::SwitchMultiRxPorts";
constexpr char kSwitchRxPortBroadcast[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::SwitchRxPortBroadcast";
constexpr char kSwitchRxPortBroadcastForMultiDutsContext[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::SwitchRxPortBroadcastForMultiDutsContext";
constexpr char kConfigRxBroadcastCableLoss[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::ConfigRxBroadcastCableLoss";
constexpr char kConfigMultiCarkitAvgCableLoss[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::ConfigMultiCarkitAvgCableLoss";
constexpr char kGetTxCableLossOffsetByCarkitIdx[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::GetTxCableLossOffsetByCarkitIdx";
constexpr char kGetRxCableLossOffsetByCarkitIdx[] =
    "QUORCalibrationLibrary::CRfPortHandleClass::GetRxCableLossOffsetByCarkitIdx";

// Used for log text only; a port type that is neither TX nor RX reads as "RXD".
const char* PortTypeText(uint8_t portType) {
    switch (portType) {
        case RF_PORT_TYPE_TX:
            return "TX";
        case RF_PORT_TYPE_RX:
            return "RX";
        default:
            return "RXD";
    }
}

// The multi-DUT broadcast uses this to decide whether an antenna takes part: 0 and 13 do, -1 and
// 14 leave it out.
bool IsCarkitNumber(int8_t carkit) {
    return carkit >= 0 && carkit <= kLastCarkit;
}

// The instrument library's yes/no queries answer 1 for yes; a failed or unbound call is no.
bool Yes(int answer) {
    return answer > 0;
}

S_CalibrationLibraryCarkitCallBackParam_T Entry(int8_t carkit, uint8_t antType, uint8_t port) {
    S_CalibrationLibraryCarkitCallBackParam_T entry{};
    entry.carkit = carkit;
    entry.antType = antType;
    entry.instrumentPort = port;
    return entry;
}

// Table columns hold either a bare function pointer or a pointer paired with its name for error
// texts. The two overloads let RatCall test both kinds in the same way.
template <typename Fn>
bool IsBound(Fn call) {
    return call != nullptr;
}

// More specialised than the overload above, so the compiler picks it for a named call and the
// pointer inside is what gets tested.
template <typename Fn>
bool IsBound(const RfPortNamedCall<Fn>& call) {
    return call.call != nullptr;
}

}  // namespace

CRfPortHandleClass::CRfPortHandleClass(uint32_t handleId, E_RAT_INDEX_T rat, IRfPortOwner* owner,
                                       CQuorErrorStatus* status)
    : m_handleId(handleId), m_owner(owner), m_status(status), m_calls(nullptr) {
    // Stays false for a RAT other than LTE or when there is no owner to ask for the generation.
    bool legacyLte = false;
    if (rat == RAT_INDEX_LTE && owner != nullptr) {
        const CModemCommonCapability capability(owner, MODEM_RAT_SELECTOR_LTE);
        // Relies on the numeric order of the generations: LTE capability generation 3 is ARVO (93)
        // and counts as legacy, generation 4 is BEXO (95) and does not. An invalid generation is
        // -1 and therefore also compares as legacy.
        legacyLte = capability.GetModemGenType() <= MODEM_GEN_TYPE_ARVO;
    }
    // Assigned in the body and not in the initialiser list because the choice of table needs
    // legacyLte first. A null result is tolerated here and reported when a method needs the table.
    m_calls = FindRfPortRatCalls(rat, legacyLte);
}

// Without an owner the generation cannot be asked, so the non-legacy table is used, and
// SwitchPortAndRaiseCallback goes straight to the instrument without raising a handler.
CRfPortHandleClass::CRfPortHandleClass(uint32_t handleId, E_RAT_INDEX_T rat,
                                       CQuorErrorStatus* status)
    : m_handleId(handleId),
      m_owner(nullptr),
      m_status(status),
      m_calls(FindRfPortRatCalls(rat, false)) {}

// Never returns normally. Callers depend on this: the code after a failed check uses the checked
// value without testing it again, so a version that returned would let bad ports and counts
// through.
void CRfPortHandleClass::Fail(const char* method, int32_t code, const std::string& detail) {
    // Takes the error when the object was built without a status, so that the log line and the
    // exception still carry the code and detail.
    CQuorErrorStatus ownless;
    CQuorErrorStatus& status = m_status != nullptr ? *m_status : ownless;
    // An empty detail clears what an earlier failure of the item left there.
    status.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", method, status.GetStatusText());
    // Throws a copy, so the shared status keeps the same error for callers that read it later and
    // the local one may go out of scope.
    throw status;
}

void CRfPortHandleClass::CheckResult(const char* method, int32_t code, const char* call,
                                     int result) {
    // Zero is the only success; a positive result fails just as a negative one does.
    if (result != 0) {
        Fail(method, code, ErrorDetailCommand(call, result));
    }
}

void CRfPortHandleClass::FailInvalidRat(const char* method) {
    Fail(method, kCodeToolFlow, ErrorDetailInvalidEnum("E_RAT_INDEX_T"));
}

// Takes a pointer to a table member so that one check serves all columns. It throws when the RAT
// has no table or its table lacks this call, so once it returns, m_calls is known to be non-null
// and the returned call can be made at once.
template <typename Column>
Column CRfPortHandleClass::RatCall(const char* method, Column RfPortRatCalls::*column) {
    if (m_calls == nullptr || !IsBound(m_calls->*column)) {
        FailInvalidRat(method);
    }
    return m_calls->*column;
}

bool CRfPortHandleClass::IsCarkitMode() {
    return CarkitModeOf(m_handleId);
}

// Takes the handle as an argument because GetRfPort may ask about another DUT's handle during a
// multi-DUT broadcast. Failures are still logged under this object's own handle.
bool CRfPortHandleClass::CarkitModeOf(uint32_t handleId) {
    // A failed query is no answer: reading it as "no" would switch and compensate the wrong
    // ports.
    const ReturnedCalls query([this](int32_t answer) {
        Fail(kIsCarkitMode, kCodeSwitchPortFailed,
             ErrorDetailCommand("VANTIX_Common_IsCarkitMode_r", answer));
    });
    return Yes(query.VANTIX_Common_IsCarkitMode_r(static_cast<int>(handleId)));
}

int8_t CRfPortHandleClass::GetRfCarkit(uint16_t band, uint8_t portType, int8_t carkit) {
    // A carkit the caller names is returned as it stands, without a range check or an instrument
    // call; the lookup below runs only for kCarkitFromInstrument.
    if (carkit != kCarkitFromInstrument) {
        Log(m_handleId, "%s() return carkit: %d", kGetRfCarkit, carkit);
        return carkit;
    }
    // Kept as int until the range check is done. Narrowed first, an answer of 256 would become 0
    // and pass for a valid carkit.
    const int resolved =
        RatCall(kGetRfCarkit, &RfPortRatCalls::getRfCarkit)(m_handleId, band, portType, carkit);
    Log(m_handleId, "%s() band(%d), portType(%d), return carkit: %d", kGetRfCarkit, band, portType,
        resolved);
    // A failed lookup's negative answer (or a number past the last carkit) is no carkit.
    if (resolved < 0 || resolved > kLastCarkit) {
        Fail(kGetRfCarkit, kCodeSwitchPortFailed, ErrorDetailCommand("GetRfCarkit", resolved));
    }
    return static_cast<int8_t>(resolved);
}

// The handle may differ from m_handleId, but the lookup comes from this object's table, so the
// other DUT is treated as having the same RAT.
uint8_t CRfPortHandleClass::GetRfPort(uint32_t handleId, uint16_t band, uint8_t portType,
                                      int8_t carkit) {
    const RfPortRatCalls::PortLookup lookup = RatCall(kGetRfPort, &RfPortRatCalls::getRfPort);
    // Outside carkit mode the instrument library knows no separate diversity port.
    uint8_t askedType = portType;
    // Reading m_calls without a null check depends on the RatCall above having returned. The mode
    // query comes last in the condition, so the instrument is asked only for a diversity port in a
    // table that carries this flag.
    if (m_calls->diversityPortOnlyInCarkitMode && askedType == RF_PORT_TYPE_RXD &&
        !CarkitModeOf(handleId)) {
        askedType = RF_PORT_TYPE_RX;
    }
    // Held as int so that the check below sees the full answer: 256 narrowed to uint8_t would be
    // 0, and 257 would look like port 1.
    const int port = lookup(handleId, band, askedType, carkit);
    // A port of 0 is not defined; a failed call's negative answer or a number no port list
    // can hold is no port either.
    if (port <= 0 || port > UINT8_MAX) {
        Fail(kGetRfPort, kCodeSwitchPortFailed,
             ErrorDetailPortNotDefined(band, carkit, portType != RF_PORT_TYPE_TX));
    }
    return static_cast<uint8_t>(port);
}

void CRfPortHandleClass::SwitchPort(uint16_t band, uint8_t portType, int8_t carkit) {
    // Resolved once here, so the port lookup, the log line and the handler's record all work with
    // the same carkit number.
    const int8_t resolved = GetRfCarkit(band, portType, carkit);
    Log(m_handleId, "%s() [Section] Switch Port Start.", kSwitchPort);
    // Looked up before anything is switched: an undefined port throws here, with no handler raised
    // and the instrument untouched.
    const uint8_t port = GetRfPort(m_handleId, band, portType, resolved);
    Log(m_handleId, "Switch %s port of carkit %d -> port %d.", PortTypeText(portType), resolved,
        port);
    SwitchPortAndRaiseCallback(portType, port, resolved);
    Log(m_handleId, "%s() [Section] Switch Port Done.", kSwitchPort);
}

void CRfPortHandleClass::SwitchTxPort(uint16_t band, int8_t carkit) {
    SwitchPort(band, RF_PORT_TYPE_TX, carkit);
}

void CRfPortHandleClass::SwitchRxPort(uint16_t band, int8_t carkit, bool rxd) {
    SwitchPort(band, rxd ? RF_PORT_TYPE_RXD : RF_PORT_TYPE_RX, carkit);
}

// Raises the handler first and switches the instrument second. A handler that refuses makes the
// callback method throw, so the instrument keeps its earlier port.
void CRfPortHandleClass::SwitchPortAndRaiseCallback(uint8_t portType, uint8_t instrumentPort,
                                                    int8_t carkit) {
    if (m_owner != nullptr) {
        void* context = nullptr;
        QUORCalibrationLibrary_SwitchCarkitHandler handler = nullptr;
        m_owner->GetCarkitSwitchHandler(&context, &handler);
        if (handler != nullptr) {
            S_CalibrationLibraryCarkitCallBackParamArray_T record{};
            record.callBackParamArraySize = 1;
            // The port type is passed on unchanged as the record's antType, so the RF_PORT_TYPE_*
            // values must keep the numbering documented there: 0 TX, 1 RX main, 2 RX diversity.
            record.callBackParamArray[0] = Entry(carkit, portType, instrumentPort);
            // This looks the owner and its handler up again by handle id; the handler fetched
            // above only decides whether a record is worth building.
            RaiseRfSwitchMultiPortsCallback(m_handleId, &record);
        }
    }
    // Tested after the handler has run, so the caller still hears about the connection even though
    // no instrument switch follows.
    if (m_calls != nullptr && m_calls->routesOwnPorts) {
        // The connectivity instrument calls route these themselves.
        return;
    }
    // Checked by hand and not through RatCall, so a missing call is reported as a failed port
    // switch with no detail, not as an invalid RAT.
    if (m_calls == nullptr || m_calls->switchRfPort.call == nullptr) {
        Fail(kSwitchPortAndRaiseCallback, kCodeSwitchPortFailed, std::string());
    }
    const int result = m_calls->switchRfPort.call(m_handleId, portType, instrumentPort);
    if (result != 0) {
        Fail(kSwitchPortAndRaiseCallback, kCodeSwitchPortFailed, std::string());
    }
}

// Finds the owner through the handle passed in, so a multi-DUT broadcast reaches each DUT's own
// handler and context. Having no owner or no handler is not an error: the method returns quietly,
// before it even looks at the record. Only with a handler present must the record be non-null and
// hold 1 to 16 entries.
void CRfPortHandleClass::RaiseRfSwitchMultiPortsCallback(
    uint32_t handleId, const S_CalibrationLibraryCarkitCallBackParamArray_T* record) {
    IRfPortOwner* owner = ResolveRfPortOwner(handleId);
    if (owner == nullptr) {
        return;
    }
    void* context = nullptr;
    QUORCalibrationLibrary_SwitchCarkitHandler handler = nullptr;
    owner->GetCarkitSwitchHandler(&context, &handler);
    if (handler == nullptr) {
        return;
    }
    if (record == nullptr) {
        Fail(kRaiseRfSwitchMultiPortsCallback, kCodeToolFlow,
             ErrorDetailNullPointer("rfSwitchInfoArray"));
    }
    const uint8_t size = record->callBackParamArraySize;
    if (size == 0) {
        Fail(kRaiseRfSwitchMultiPortsCallback, kCodeToolFlow,
             ErrorDetailNullPointer(
                 "S_CalibrationLibraryCarkitCallBackParamArray_T::callBackParamArraySize is 0"));
    }
    // 16 entries are accepted and 17 refused, because the loop below would otherwise read past the
    // fixed array.
    if (size > QUORCAL_CARKIT_CALLBACK_PARAM_CAPACITY) {
        Fail(kRaiseRfSwitchMultiPortsCallback, kCodeToolFlow,
             ErrorDetailIndexOutOfRange(
                 "S_CalibrationLibraryCarkitCallBackParamArray_T::callBackParamArraySize"));
    }
    // Entries go out in array order and the first refusal ends the loop. If the second of two is
    // refused, the handler has already acted on the first and is not told to undo it.
    for (uint8_t i = 0; i < size; ++i) {
        // The handler gets its own copy: what it writes never reaches the caller's record.
        S_CalibrationLibraryCarkitCallBackParam_T entry = record->callBackParamArray[i];
        Log(handleId, "%s() array size(%u), carkit(%c), antType(%u), instrumentPort(%u)",
            kRaiseRfSwitchMultiPortsCallback, static_cast<unsigned>(size), entry.carkit,
            static_cast<unsigned>(entry.antType), static_cast<unsigned>(entry.instrumentPort));
        const int32_t result = handler(context, &entry);
        // Unlike the instrument calls, where any non-zero result fails, a handler fails only with
        // a negative value; 0 and positive results carry on.
        if (result < 0) {
            LogError(handleId, "SwitchCarkit callback function return fail %d", result);
            Fail(kRaiseRfSwitchMultiPortsCallback, kCodeSwitchPortFailed,
                 "switchCarkitHandler return fail");
        }
    }
}

// The options change meaning with the mode. In carkit mode a non-zero option1 becomes the skip
// flag of ConfigCableLossByCarkit and option2 is not used; per band both are passed through to the
// RAT's call.
void CRfPortHandleClass::ConfigCableLossAfterSwitch(uint16_t band, uint8_t portType, int8_t carkit,
                                                    uint8_t option1, uint8_t option2) {
    if (IsCarkitMode()) {
        const uint8_t direction = portType == RF_PORT_TYPE_TX ? kDirectionTx : kDirectionRx;
        // SwitchPort keeps the carkit it resolved to itself, so kCarkitFromInstrument has to be
        // resolved again here.
        ConfigCableLossByCarkit(GetRfCarkit(band, portType, carkit), direction, option1 != 0);
    } else {
        // Per band the direction is the port type itself.
        ConfigCableLossByBand(band, portType, option1, option2);
    }
}

// The order matters: a failed switch throws, so no loss is configured for a route that was not
// made.
void CRfPortHandleClass::SwitchTxPortAndConfigCableLoss(uint16_t band, int8_t carkit,
                                                        uint8_t option1, uint8_t option2) {
    SwitchTxPort(band, carkit);
    ConfigCableLossAfterSwitch(band, RF_PORT_TYPE_TX, carkit, option1, option2);
}

void CRfPortHandleClass::SwitchRxPortAndConfigCableLoss(uint16_t band, int8_t carkit,
                                                        uint8_t option1, uint8_t option2,
                                                        bool rxd) {
    SwitchRxPort(band, carkit, rxd);
    // The same rxd choice as in SwitchRxPort must be repeated here, so that the loss is set for
    // the port type that was just switched.
    ConfigCableLossAfterSwitch(band, rxd ? RF_PORT_TYPE_RXD : RF_PORT_TYPE_RX, carkit, option1,
                               option2);
}

void CRfPortHandleClass::ConfigCableLossByBand(uint16_t band, uint8_t direction, uint8_t option1,
                                               uint8_t option2) {
    Log(m_handleId, "%s() [Section] Config 1 cable loss start.", kConfigCableLossByBand);
    // The table gives the function together with its name, so an error detail names the instrument
    // call this RAT really uses.
    const auto loss = RatCall(kConfigCableLossByBand, &RfPortRatCalls::configCableLoss);
    CheckResult(kConfigCableLossByBand, kCodeCableLossFailed, loss.name,
                loss.call(m_handleId, band, direction, option1, option2));
    Log(m_handleId, "%s() [Section] Config 1 cable loss done.", kConfigCableLossByBand);
}

// Configures the loss when the instrument says carkit loss always applies, whatever skip says;
// otherwise only when skip is false and this carkit has a loss of its own. With skip set and no
// "always", the second query is not made. When nothing is to be configured it returns without an
// error or a log line.
void CRfPortHandleClass::ConfigCableLossByCarkit(int8_t carkit, uint8_t direction, bool skip) {
    const bool configure =
        Yes(platform::VANTIX_Common_IsCarkitLossAlways_r(m_handleId)) ||
        (!skip && Yes(platform::VANTIX_Common_HasCarkitLoss_r(m_handleId, carkit)));
    if (!configure) {
        return;
    }
    Log(m_handleId, "%s() [Section] Config 1 cable loss start.", kConfigCableLossByCarkit);
    CheckResult(kConfigCableLossByCarkit, kCodeCableLossFailed,
                "VANTIX_Common_ConfigCableLossByCarkit_r",
                platform::VANTIX_Common_ConfigCableLossByCarkit_r(m_handleId, carkit, direction,
                                                                  kCarkitLossConstant));
    Log(m_handleId, "%s() [Section] Config 1 cable loss done.", kConfigCableLossByCarkit);
}

void CRfPortHandleClass::SwitchMultiRxPorts(RfPortList list) {
    Log(m_handleId, "%s() [Section] Switch Multi(%u) Rx Port Start.", kSwitchMultiRxPorts,
        static_cast<unsigned>(list.enablePortCount));
    // Checked before the call because the list and its count go to the instrument library
    // together, and a count above the capacity would point past the array.
    if (list.enablePortCount > kRfPortListCapacity) {
        Fail(kSwitchMultiRxPorts, kCodeToolFlow,
             ErrorDetailIndexOutOfRange("RfPortList::enablePortCount"));
    }
    const int result =
        RatCall(kSwitchMultiRxPorts, &RfPortRatCalls::switchMultiRxPorts).call(m_handleId, list);
    if (result != 0) {
        Fail(kSwitchMultiRxPorts, kCodeSwitchPortFailed, std::string());
    }
    Log(m_handleId, "%s() [Section] Switch Multi(%u) Rx Port Done.", kSwitchMultiRxPorts,
        static_cast<unsigned>(list.enablePortCount));
}

// Expects the main port in rfPort[0] and the diversity port in rfPort[1]. Both connections go to
// the handler in one record before the instrument moves, so a refusal leaves its ports unswitched.
void CRfPortHandleClass::SwitchMultiRxPortsWithCallback(RfPortList list, int8_t mainCarkit,
                                                        int8_t diversityCarkit) {
    S_CalibrationLibraryCarkitCallBackParamArray_T record{};
    record.callBackParamArraySize = 2;
    record.callBackParamArray[0] = Entry(mainCarkit, RF_PORT_TYPE_RX, list.rfPort[0]);
    record.callBackParamArray[1] = Entry(diversityCarkit, RF_PORT_TYPE_RXD, list.rfPort[1]);
    RaiseRfSwitchMultiPortsCallback(m_handleId, &record);
    SwitchMultiRxPorts(list);
}

// The carkits go to the port lookup as given, without the resolution GetRfCarkit does, so the
// caller must name both.
void CRfPortHandleClass::SwitchRxPortBroadcast(uint16_t band, int8_t mainCarkit,
                                               int8_t diversityCarkit) {
    Log(m_handleId, "%s() [Section] Switch broadcast Rx Port Start.", kSwitchRxPortBroadcast);
    RfPortList list{};
    list.enablePortCount = 2;
    // Both lookups ask for the main-antenna port of their carkit.
    list.rfPort[0] = GetRfPort(m_handleId, band, RF_PORT_TYPE_RX, mainCarkit);
    // A failure here still comes before the handler and the switch, so either both ports are known
    // or nothing changes.
    list.rfPort[1] = GetRfPort(m_handleId, band, RF_PORT_TYPE_RX, diversityCarkit);
    Log(m_handleId, "Switch port of RXM carkit(%d) to port%d/RXD carkit(%d) to port%d.", mainCarkit,
        list.rfPort[0], diversityCarkit, list.rfPort[1]);
    SwitchMultiRxPortsWithCallback(list, mainCarkit, diversityCarkit);
    Log(m_handleId, "%s() [Section] Switch broadcast Rx Port Done.", kSwitchRxPortBroadcast);
}

// Collects the ports of all DUTs in the shared context into one list, raising each DUT's handler
// along the way, and ends with a single instrument switch for the whole list.
void CRfPortHandleClass::SwitchRxPortBroadcastForMultiDutsContext(uint16_t band, int8_t mainCarkit,
                                                                  int8_t diversityCarkit) {
    const char* const method = kSwitchRxPortBroadcastForMultiDutsContext;
    Log(m_handleId, "%s() [Section] Switch broadcast Rx Port Start.", method);
    uint32_t handles[kHandleCount] = {};
    uint32_t count = 0;
    CheckResult(
        method, kCodeSwitchPortFailed, "VANTIX_Common_GetMultiDutsContext_r",
        platform::VANTIX_Common_GetMultiDutsContext_r(m_handleId, handles, kHandleCount, &count));
    Log(m_handleId, "%s() currentHandleCount=%d, rxmCarkit=%d, rxdCarkit=%d", method,
        static_cast<int>(count), mainCarkit, diversityCarkit);

    // Everything is checked before the first handler is raised, so that a refused broadcast
    // leaves every DUT as it was.
    if (count > kHandleCount) {
        // The buffer holds only kHandleCount entries, so a larger reported count must not drive
        // the loops below past its end.
        count = kHandleCount;
    }
    for (uint32_t k = 0; k < count; ++k) {
        // Handle numbers run from 0 to 31; a single one outside that range refuses the whole
        // broadcast.
        if (handles[k] >= kHandleCount) {
            Fail(method, kCodeToolFlow, ErrorDetailIndexOutOfRange("quorHandles"));
        }
    }
    const bool withMain = IsCarkitNumber(mainCarkit);
    const bool withDiversity = IsCarkitNumber(diversityCarkit);
    // Gives 0, 1 or 2 list slots per DUT, depending on which of the two carkits are valid numbers.
    const uint32_t portsPerDut = (withMain ? 1u : 0u) + (withDiversity ? 1u : 0u);
    // Three DUTs with both antennas need 3 * 2 = 6 slots. The product cannot overflow, since it is
    // at most 32 * 2 = 64, and passing this check is what lets the loop below append without
    // testing the index.
    if (count * portsPerDut > kRfPortListCapacity) {
        Fail(method, kCodeToolFlow, ErrorDetailBufferTooSmall("RfPortList::rfPort"));
    }

    // Lives outside the loop and grows from DUT to DUT: with two DUTs and both antennas, slots 0
    // and 1 belong to the first and slots 2 and 3 to the second.
    RfPortList list{};
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t handle = handles[k];
        // Each DUT's handler is told only about its own connections.
        S_CalibrationLibraryCarkitCallBackParamArray_T record{};
        if (withMain) {
            const uint8_t port = GetRfPort(handle, band, RF_PORT_TYPE_RX, mainCarkit);
            Log(m_handleId, "GetRxmPort(quorHandles[handleIndex]:%d,band:%u,RX,rxmCarkit:%u) = %u",
                static_cast<int>(handle), static_cast<unsigned>(band),
                static_cast<unsigned>(mainCarkit), static_cast<unsigned>(port));
            // The count doubles as the next free index, in the list and in the record alike, so an
            // antenna left out leaves no gap.
            list.rfPort[list.enablePortCount++] = port;
            record.callBackParamArray[record.callBackParamArraySize++] =
                Entry(mainCarkit, RF_PORT_TYPE_RX, port);
        }
        if (withDiversity) {
            // Asks for the carkit's main-antenna port, as the single-DUT broadcast does; the
            // diversity role appears only in the log text and in the handler's entry.
            const uint8_t port = GetRfPort(handle, band, RF_PORT_TYPE_RX, diversityCarkit);
            Log(m_handleId, "GetRxdPort(quorHandles[handleIndex]:%d,band:%u,RXD,rxdCarkit:%u) = %u",
                static_cast<int>(handle), static_cast<unsigned>(band),
                static_cast<unsigned>(diversityCarkit), static_cast<unsigned>(port));
            list.rfPort[list.enablePortCount++] = port;
            record.callBackParamArray[record.callBackParamArraySize++] =
                Entry(diversityCarkit, RF_PORT_TYPE_RXD, port);
        }
        RaiseRfSwitchMultiPortsCallback(handle, &record);
    }
    // Made once on this object's handle, after each DUT's handler has accepted; a refusal in the
    // loop throws before any port is switched.
    SwitchMultiRxPorts(list);
    Log(m_handleId, "%s() [Section] Switch broadcast Rx Port Done.", method);
}

// Takes instrument ports that are already looked up. There is no carkit-mode branch here: the loss
// always goes through the RAT's multi-port call.
void CRfPortHandleClass::ConfigRxBroadcastCableLoss(uint16_t band, RfPortList list) {
    if (list.enablePortCount > kRfPortListCapacity) {
        Fail(kConfigRxBroadcastCableLoss, kCodeToolFlow,
             ErrorDetailIndexOutOfRange("RfPortList::enablePortCount"));
    }
    Log(m_handleId, "%s() [Section] Config %d cable loss start", kConfigRxBroadcastCableLoss,
        list.enablePortCount);
    const auto loss = RatCall(kConfigRxBroadcastCableLoss, &RfPortRatCalls::configMultiRxPortLoss);
    CheckResult(kConfigRxBroadcastCableLoss, kCodeCableLossFailed, loss.name,
                loss.call(m_handleId, band, list));
    Log(m_handleId, "%s() [Section] Config %d cable loss done", kConfigRxBroadcastCableLoss,
        list.enablePortCount);
}

// Takes carkits instead of ports. In carkit mode each one is configured singly and the band plays
// no part; otherwise the RAT's call receives the whole list at once.
void CRfPortHandleClass::ConfigRxBroadcastCableLoss(uint16_t band, CarkitList list) {
    if (list.enableCarkitCount > kCarkitListCapacity) {
        Fail(kConfigRxBroadcastCableLoss, kCodeToolFlow,
             ErrorDetailIndexOutOfRange("CarkitList::enableCarkitCount"));
    }
    if (IsCarkitMode()) {
        for (uint8_t i = 0; i < list.enableCarkitCount; ++i) {
            // skip is false, so a carkit that has its own loss is configured and one without is
            // passed over, unless the instrument applies carkit loss always. A failure throws and
            // leaves the carkits before it configured.
            ConfigCableLossByCarkit(static_cast<int8_t>(list.carkit[i]), kDirectionRx, false);
        }
        return;
    }
    Log(m_handleId, "%s() [Section] Config %d cable loss start", kConfigRxBroadcastCableLoss,
        list.enableCarkitCount);
    const auto loss =
        RatCall(kConfigRxBroadcastCableLoss, &RfPortRatCalls::configMultiRxCarkitLoss);
    CheckResult(kConfigRxBroadcastCableLoss, kCodeCableLossFailed, loss.name,
                loss.call(m_handleId, band, list));
    Log(m_handleId, "%s() [Section] Config %d cable loss done", kConfigRxBroadcastCableLoss,
        list.enableCarkitCount);
}

// Builds a list without gaps: with kNoCarkit for main and 5 for diversity, carkit[0] is 5 and the
// count is 1. Only kNoCarkit leaves an antenna out; other values are stored unchecked. If both are
// left out, the list is passed on empty.
void CRfPortHandleClass::ConfigRxBroadcastCableLossForCarkits(uint16_t band, int8_t mainCarkit,
                                                              int8_t diversityCarkit) {
    CarkitList list{};
    if (mainCarkit != kNoCarkit) {
        list.carkit[list.enableCarkitCount++] = static_cast<uint8_t>(mainCarkit);
    }
    if (diversityCarkit != kNoCarkit) {
        list.carkit[list.enableCarkitCount++] = static_cast<uint8_t>(diversityCarkit);
    }
    ConfigRxBroadcastCableLoss(band, list);
}

void CRfPortHandleClass::ConfigMultiCarkitAvgCableLoss(uint16_t band, CarkitList txList,
                                                       CarkitList rxList, uint8_t option) {
    // Both counts are checked before either list is used, so a bad RX list cannot leave the TX
    // losses already configured.
    if (txList.enableCarkitCount > kCarkitListCapacity ||
        rxList.enableCarkitCount > kCarkitListCapacity) {
        Fail(kConfigMultiCarkitAvgCableLoss, kCodeToolFlow,
             ErrorDetailIndexOutOfRange("CarkitList::enableCarkitCount"));
    }
    if (IsCarkitMode()) {
        for (uint8_t i = 0; i < txList.enableCarkitCount; ++i) {
            // skip is true, so in this method a carkit's loss is configured only when the
            // instrument says carkit loss always applies. The band and the option are not used on
            // this path.
            ConfigCableLossByCarkit(static_cast<int8_t>(txList.carkit[i]), kDirectionTx, true);
        }
        for (uint8_t i = 0; i < rxList.enableCarkitCount; ++i) {
            ConfigCableLossByCarkit(static_cast<int8_t>(rxList.carkit[i]), kDirectionRx, true);
        }
        return;
    }
    Log(m_handleId, "%s() [Section] Config RX carkit%d/TX carkit%d cable loss start",
        kConfigMultiCarkitAvgCableLoss, rxList.enableCarkitCount, txList.enableCarkitCount);
    const auto loss =
        RatCall(kConfigMultiCarkitAvgCableLoss, &RfPortRatCalls::configMultiCarkitAvgCableLoss);
    CheckResult(kConfigMultiCarkitAvgCableLoss, kCodeCableLossFailed, loss.name,
                loss.call(m_handleId, band, txList, rxList, option));
    Log(m_handleId, "%s() [Section] Config %d cable loss done", kConfigMultiCarkitAvgCableLoss,
        rxList.enableCarkitCount);
}

// Shared by the TX and RX getters, which differ only in direction; the method argument lets errors
// name the getter the caller used. The band and the selector matter only outside carkit mode.
double CRfPortHandleClass::GetCableLossOffset(const char* method, uint16_t band, uint8_t direction,
                                              uint32_t frequency, int8_t carkit, int8_t selector) {
    double loss = 0.0;
    // Follows whichever call is made below, so that the range error at the end names the one that
    // supplied the value.
    const char* call = "VANTIX_Common_GetCableLossOffsetByCarkit_r";
    if (IsCarkitMode()) {
        // Raw: this call answers the loss itself, with no status to check; it is judged below.
        loss = platform::VANTIX_Common_GetCableLossOffsetByCarkit_r(m_handleId, direction,
                                                                    frequency, carkit);
    } else {
        // This call returns a status and delivers the loss through the pointer, so the status is
        // checked before the value is judged.
        const auto offset = RatCall(method, &RfPortRatCalls::getCableLossOffsetByBand);
        call = offset.name;
        CheckResult(method, kCodeCableLossFailed, offset.name,
                    offset.call(m_handleId, band, direction, frequency, selector, carkit, &loss));
    }
    // The callers add it to a reading in fixed point: a loss no cable has, or no number, is
    // the instrument's failure here rather than a wrapped level there.
    if (!ReadingWithin(loss, kCableLossReadingDb)) {
        Fail(method, kCodeCableLossFailed,
             ReadingOutOfRangeDetail(call, loss, kCableLossReadingDb));
    }
    return loss;
}

double CRfPortHandleClass::GetTxCableLossOffsetByCarkitIdx(uint16_t band, uint32_t frequency,
                                                           int8_t carkit, int8_t selector) {
    return GetCableLossOffset(kGetTxCableLossOffsetByCarkitIdx, band, kDirectionTx, frequency,
                              carkit, selector);
}

double CRfPortHandleClass::GetRxCableLossOffsetByCarkitIdx(uint16_t band, uint32_t frequency,
                                                           int8_t carkit, int8_t selector) {
    return GetCableLossOffset(kGetRxCableLossOffsetByCarkitIdx, band, kDirectionRx, frequency,
                              carkit, selector);
}

}  // namespace QUORCalibrationLibrary
