// Instrument library stand-in, GPS: the port of the navigation band, its cable loss and the
// generated signal that the phone's receiver hears (bench/wcn).

#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quorsim/wcn.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

namespace {

// The port and cable loss calls add the list number to the L1 group: list 0 gives L1 itself and
// list 2 gives L1 + 2, which is L5. Renumbering the groups so that this sum no longer holds stops
// the build here.
static_assert(quorsim::wcn::kGpsGroupL5 - quorsim::wcn::kGpsGroupL1 == 2,
              "the list number is the offset of the band's group");
constexpr int kGpsGroupBase = quorsim::wcn::kGpsGroupL1;

std::string PortFields(unsigned int antenna, unsigned int list, unsigned int direction) {
    return quorsim::Format("antenna=%u list=%u direction=%u", antenna, list, direction);
}

// The start of a port call: journal and injected failures, then the navigation list; the
// answer when the call ends there.
std::optional<int> BeginPortCall(const char* function, int handleId, unsigned int antenna,
                                 unsigned int list, unsigned int direction) {
    // An early answer is passed on as it is, so it wins over the refusal of a bad list.
    if (auto early = Bench::Instance().BeginInstrumentCall(function, handleId,
                                                           PortFields(antenna, list, direction))) {
        return early;
    }
    // Only lists 0 and 2 name a band, so 1 and anything above 2 are refused. Antenna and direction
    // are not checked here.
    if (list != 0 && list != 2) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no GPS band of that list");
    }
    // An empty optional tells the caller to go on with its own work.
    return std::nullopt;
}

}  // namespace

extern "C" {

// The answer is the port itself and not a status, unlike the other calls here. The list goes
// straight to PortOf as an offset, without the check of BeginPortCall.
int VANTIX_WCN_GPS_GetRfPort_r(int handleId, unsigned int antenna, unsigned int navFrequencyList,
                               unsigned int direction) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, PortFields(antenna, navFrequencyList, direction))) {
        return *early;
    }
    return quorsim::wcn::PortOf(kGpsGroupBase + static_cast<int>(navFrequencyList),
                                static_cast<int>(antenna), static_cast<int>(direction));
}

int VANTIX_WCN_GPS_SwitchRfPort_r(int handleId, unsigned int antenna,
                                  unsigned int navFrequencyList, unsigned int direction) {
    if (auto early = BeginPortCall(__func__, handleId, antenna, navFrequencyList, direction)) {
        return *early;
    }
    // Nothing is switched or stored: after the shared check the call simply reports success.
    return 0;
}

int VANTIX_WCN_GPS_ConfigCableLoss_r(int handleId, unsigned int antenna,
                                     unsigned int navFrequencyList, unsigned int direction) {
    // The list check matters here because the list becomes a group number below. Direction is
    // folded to two values there: 0 stays 0, and anything else, such as 3, counts as 1.
    if (auto early = BeginPortCall(__func__, handleId, antenna, navFrequencyList, direction)) {
        return *early;
    }
    // A band the table has no loss for is compensated with none.
    quorsim::wcn::ConfigureCableLoss(handleId, kGpsGroupBase + static_cast<int>(navFrequencyList),
                                     static_cast<int>(antenna), direction == 0 ? 0 : 1);
    return 0;
}

int VANTIX_WCN_GPS_StartSignal_r(int handleId, const S_GPS_SIGNAL_CONFIG_T* config) {
    std::string fields;
    if (config != nullptr) {
        fields = quorsim::Format("port=%u power=%.2f mode=%u type=%u system=%u svid=%u loss=%.2f",
                                 config->rfPort, config->powerDbm, config->mode, config->type,
                                 config->system, config->satelliteId, config->lossDb);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    // The finite test is needed beside the range, since NaN compares false with both limits and
    // would pass them. The limits themselves are allowed: -130.0 is taken and -130.5 refused. Type
    // must be 1 or 2, system 1 to 3.
    if (config == nullptr || !std::isfinite(config->powerDbm) || config->powerDbm < -130.0 ||
        config->powerDbm > 0.0 || config->type < 1 || config->type > 2 || config->system < 1 ||
        config->system > 3) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "GPS signal out of range");
    }
    // The signal is filled only after the checks and started once complete, so a refused
    // configuration starts nothing.
    quorsim::wcn::GpsSignal signal;
    signal.port = static_cast<int>(config->rfPort);
    signal.powerDbm = config->powerDbm;
    signal.mode = static_cast<int>(config->mode);
    signal.type = static_cast<int>(config->type);
    signal.system = static_cast<int>(config->system);
    signal.satellite = static_cast<int>(config->satelliteId);
    signal.lossDb = config->lossDb;
    quorsim::wcn::StartGpsSignal(handleId, signal);
    return 0;
}

int VANTIX_WCN_GPS_StopSignal_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    // No check is made here that a signal is on, and the call reports success either way.
    quorsim::wcn::StopGpsSignal(handleId);
    return 0;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
