// Instrument library stand-in: carkits, ports, port switching and cable losses per RAT, and
// the DUTs sharing the instrument.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/nr_list_v7.h"
#include "instrument/carkit_loss_offset.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::SimRat;

namespace {

constexpr int kLastPortType = 2;
// What a call that answers a value instead of a result gives when it fails: never a carkit,
// a port, a "yes" or a loss.
constexpr int kNoAnswer = -1;
constexpr int kLastCarkit = 13;
constexpr unsigned int kMaxSharingHandles = 32;

quorsim::SimulatedRfPorts& Ports() {
    return Bench::Instance().RfPorts();
}

using quorsim::BeginCheckedCall;

bool ValidHandle(int handle) {
    return quorsim::ValidInstrumentHandle(handle);
}

// " option1=<v> option2=<v> ..." for the pass-through options of a cable-loss call.
std::string OptionFields(const std::vector<unsigned int>& options) {
    std::string fields;
    for (std::size_t i = 0; i < options.size(); ++i) {
        fields += quorsim::Format(" option%zu=%u", i + 1, options[i]);
    }
    return fields;
}

std::string Join(const std::uint8_t* values, unsigned int count) {
    std::string text;
    for (unsigned int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(values[i]);
    }
    return text;
}

std::string PortListFields(const RfPortList& list) {
    const unsigned int shown =
        std::min<unsigned int>(list.enablePortCount, QUORCalibrationLibrary::kRfPortListCapacity);
    return quorsim::Format("count=%u ports=%s", list.enablePortCount,
                           Join(list.rfPort, shown).c_str());
}

std::string CarkitListFields(const char* name, const CarkitList& list) {
    const unsigned int shown =
        std::min<unsigned int>(list.enableCarkitCount, QUORCalibrationLibrary::kCarkitListCapacity);
    return quorsim::Format("%sCount=%u %sCarkits=%s", name, list.enableCarkitCount, name,
                           Join(list.carkit, shown).c_str());
}

std::vector<int> Carkits(const CarkitList& list) {
    return std::vector<int>(list.carkit, list.carkit + list.enableCarkitCount);
}

int GetRfCarkit(const char* function, SimRat rat, int handle, unsigned int band,
                unsigned int portType, int carkit) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            function, handle,
            quorsim::Format("band=%u portType=%u carkit=%d", band, portType, carkit))) {
        return kNoAnswer;
    }
    if (!ValidHandle(handle)) {
        return -1;
    }
    return Ports().BandCarkit(rat, static_cast<int>(band), static_cast<int>(portType));
}

int GetRfPort(const char* function, SimRat rat, int handle, unsigned int band, int carkit,
              unsigned int portType) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            function, handle,
            quorsim::Format("band=%u carkit=%d portType=%u", band, carkit, portType))) {
        return kNoAnswer;
    }
    if (!ValidHandle(handle)) {
        return 0;
    }
    return Ports().Port(handle, rat, static_cast<int>(band), carkit, static_cast<int>(portType));
}

int GetLegacyRfPort(const char* function, int handle, unsigned int band, unsigned int portType) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            function, handle, quorsim::Format("band=%u portType=%u", band, portType))) {
        return kNoAnswer;
    }
    if (!ValidHandle(handle)) {
        return 0;
    }
    const int carkit =
        Ports().BandCarkit(SimRat::kLte, static_cast<int>(band), static_cast<int>(portType));
    return Ports().Port(handle, SimRat::kLte, static_cast<int>(band), carkit,
                        static_cast<int>(portType));
}

int SwitchRfPort(const char* function, SimRat rat, int handle, unsigned int portType,
                 unsigned int port) {
    if (auto refused = BeginCheckedCall(function, handle,
                                        quorsim::Format("portType=%u port=%u", portType, port))) {
        return *refused;
    }
    if (portType > kLastPortType || port == 0 || port > 255) {
        return quorsim::kInstrumentInvalidArgument;
    }
    Ports().RecordSwitch(handle, rat, static_cast<int>(portType), static_cast<int>(port));
    return quorsim::kInstrumentOk;
}

// Which DUT each port of a multi-port Rx switch belongs to. Sent by a DUT that shares the
// instrument, the list holds every sharing DUT's ports, an equal share each in the sharing
// order; any other list is the sender's own.
std::vector<std::pair<int, std::vector<int>>> MultiRxShares(int handle,
                                                            const std::vector<int>& ports) {
    unsigned int listed[kMaxSharingHandles] = {};
    const unsigned int count = Ports().SharingHandles(handle, listed, kMaxSharingHandles);
    const std::vector<unsigned int> sharers(listed, listed + std::min(count, kMaxSharingHandles));
    const bool shared = sharers.size() > 1 && count == sharers.size() &&
                        std::find(sharers.begin(), sharers.end(),
                                  static_cast<unsigned int>(handle)) != sharers.end() &&
                        !ports.empty() && ports.size() % sharers.size() == 0;
    if (!shared) {
        return {{handle, ports}};
    }
    const std::size_t each = ports.size() / sharers.size();
    std::vector<std::pair<int, std::vector<int>>> shares;
    for (std::size_t k = 0; k < sharers.size(); ++k) {
        const auto first = ports.begin() + static_cast<std::ptrdiff_t>(k * each);
        shares.emplace_back(static_cast<int>(sharers[k]),
                            std::vector<int>(first, first + static_cast<std::ptrdiff_t>(each)));
    }
    return shares;
}

// A DUT's Rx ports after a multi-port switch, main antenna first: two ports are its main and
// diversity ports; a port alone serves the antenna its cable reaches (the diversity antenna's
// cable, else the main one) and the other antenna keeps the port it had.
std::vector<int> AntennaSlots(int dut, SimRat rat, const std::vector<int>& share) {
    if (share.size() != 1) {
        return share;
    }
    std::vector<int> slots = Ports().MultiRxPorts(dut, rat);
    slots.resize(2, 0);
    const bool diversity = Bench::Instance().Rf().HasTrueLoss(dut, share[0], 2);
    slots[diversity ? 1 : 0] = share[0];
    return slots;
}

int SwitchMultiRxPorts(const char* function, SimRat rat, int handle, const RfPortList& list) {
    if (auto refused = BeginCheckedCall(function, handle, PortListFields(list))) {
        return *refused;
    }
    if (list.enablePortCount > QUORCalibrationLibrary::kRfPortListCapacity) {
        return quorsim::kInstrumentInvalidArgument;
    }
    std::vector<int> ports(list.rfPort, list.rfPort + list.enablePortCount);
    for (int port : ports) {
        if (port == 0) {
            return quorsim::kInstrumentInvalidArgument;
        }
    }
    Ports().RecordMultiRxSwitch(handle, rat, ports);
    for (const auto& [dut, share] : MultiRxShares(handle, ports)) {
        Ports().SetMultiRxPorts(dut, rat, AntennaSlots(dut, rat, share));
    }
    return quorsim::kInstrumentOk;
}

int ConfigBandLoss(const char* function, SimRat rat, int handle, unsigned int band,
                   unsigned int direction, const std::vector<unsigned int>& options) {
    if (auto refused = BeginCheckedCall(
            function, handle,
            quorsim::Format("band=%u direction=%u", band, direction) + OptionFields(options))) {
        return *refused;
    }
    if (direction > kLastPortType) {
        return quorsim::kInstrumentInvalidArgument;
    }
    Ports().ApplyBandLoss(handle, rat, static_cast<int>(band), static_cast<int>(direction),
                          options);
    return quorsim::kInstrumentOk;
}

int ConfigMultiRxLossByPorts(const char* function, SimRat rat, int handle, unsigned int band,
                             const RfPortList& list) {
    if (auto refused = BeginCheckedCall(function, handle,
                                        quorsim::Format("band=%u ", band) + PortListFields(list))) {
        return *refused;
    }
    if (list.enablePortCount > QUORCalibrationLibrary::kRfPortListCapacity) {
        return quorsim::kInstrumentInvalidArgument;
    }
    Ports().ApplyMultiRxLossByPorts(
        handle, rat, static_cast<int>(band),
        std::vector<int>(list.rfPort, list.rfPort + list.enablePortCount));
    return quorsim::kInstrumentOk;
}

int ConfigMultiRxLossByCarkits(const char* function, SimRat rat, int handle, unsigned int band,
                               const CarkitList& list) {
    if (auto refused = BeginCheckedCall(
            function, handle, quorsim::Format("band=%u ", band) + CarkitListFields("rx", list))) {
        return *refused;
    }
    if (list.enableCarkitCount > QUORCalibrationLibrary::kCarkitListCapacity) {
        return quorsim::kInstrumentInvalidArgument;
    }
    quorsim::ports::AppliedLoss loss;
    loss.rat = rat;
    loss.band = static_cast<int>(band);
    loss.direction = 1;
    loss.carkits = Carkits(list);
    Ports().ApplyLoss(handle, loss);
    return quorsim::kInstrumentOk;
}

int ConfigAverageLoss(const char* function, SimRat rat, int handle, unsigned int band,
                      const CarkitList& txList, const CarkitList& rxList,
                      const std::vector<unsigned int>& options) {
    if (auto refused =
            BeginCheckedCall(function, handle,
                             quorsim::Format("band=%u ", band) + CarkitListFields("tx", txList) +
                                 " " + CarkitListFields("rx", rxList) + OptionFields(options))) {
        return *refused;
    }
    if (txList.enableCarkitCount > QUORCalibrationLibrary::kCarkitListCapacity ||
        rxList.enableCarkitCount > QUORCalibrationLibrary::kCarkitListCapacity) {
        return quorsim::kInstrumentInvalidArgument;
    }
    // The averaged Rx loss serves both Rx antennas (main and diversity).
    for (const auto& [direction, list] : {std::pair<int, const CarkitList&>{0, txList},
                                          std::pair<int, const CarkitList&>{1, rxList},
                                          std::pair<int, const CarkitList&>{2, rxList}}) {
        quorsim::ports::AppliedLoss loss;
        loss.rat = rat;
        loss.band = static_cast<int>(band);
        loss.direction = direction;
        loss.carkits = Carkits(list);
        loss.averaged = true;
        loss.options = options;
        Ports().ApplyLoss(handle, loss);
    }
    return quorsim::kInstrumentOk;
}

// The carkit a per-band offset query is about: the one given, else the band's own.
int OffsetCarkit(SimRat rat, unsigned int band, unsigned int direction, int carkit) {
    if (carkit >= 0 && carkit <= kLastCarkit) {
        return carkit;
    }
    return Ports().BandCarkit(rat, static_cast<int>(band), static_cast<int>(direction));
}

// The loss the instrument already compensates for an LTE car kit whose offset table is the
// very table a band loss configured on its connection compensates (a bench file that gives
// the car kit no offset of its own): the connection is the port the car kit reaches the
// instrument through when that port is the one switched in the direction asked (for Rx, the
// main or the diversity connection), or one port of a multi-port Rx configuration. None
// otherwise, and the car kit's whole table is its offset.
std::optional<double> CompensatedCarkitLossDb(SimRat rat, int handle, unsigned int band,
                                              unsigned int direction, int carkit,
                                              unsigned int frequency) {
    if (rat != SimRat::kLte || band == 0 || carkit < 0) {
        return std::nullopt;
    }
    // The instrument library names an LTE band's ports by band number less one.
    const int index = static_cast<int>(band) - 1;
    const std::vector<int> connections =
        direction == 0 ? std::vector<int>{0} : std::vector<int>{static_cast<int>(direction), 2};
    for (const int connection : connections) {
        const auto applied = Ports().Applied(handle, rat, connection);
        // The diversity connection's table may be the car kit's Rx table or one of its own.
        const auto same = [&](int configured) {
            return Ports().SameBandTable(handle, rat, carkit, static_cast<int>(band),
                                         static_cast<int>(direction), applied->band, configured);
        };
        if (!applied || applied->averaged || !(same(connection) || (connection == 2 && same(1)))) {
            continue;
        }
        if (applied->carkits.size() > 1) {
            const auto at = std::find(applied->carkits.begin(), applied->carkits.end(), carkit);
            if (at != applied->carkits.end()) {
                return Ports().ConfiguredLossDb(
                    handle, rat, connection, frequency,
                    static_cast<std::size_t>(at - applied->carkits.begin()));
            }
            continue;
        }
        int port = Ports().Port(handle, rat, index, carkit, connection);
        if (port == 0 && connection == 2) {
            port = Ports().Port(handle, rat, index, carkit, 1);
        }
        if (port != 0 && Ports().SwitchedPort(handle, rat, connection) == port) {
            return Ports().ConfiguredLossDb(handle, rat, connection, frequency, 0);
        }
    }
    return std::nullopt;
}

// What a per-band cable-loss offset query finds: the result of a failing call, or whether the
// handle is valid and the table's loss.
// The offset of a carkit's loss the library adds to a reading: the carkit's band table less
// what the instrument compensates of it already.
double BandLossOffsetDb(SimRat rat, int handle, unsigned int band, unsigned int direction,
                        unsigned int frequency, int carkit) {
    double lossDb =
        Ports().BandLossDb(rat, static_cast<int>(band), static_cast<int>(direction),
                           OffsetCarkit(rat, band, direction, carkit), frequency, handle);
    // Under a loss averaged over several carkits the offset is what the carkit's own loss
    // adds to the average the instrument compensates already.
    const auto applied = Ports().Applied(handle, rat, static_cast<int>(direction));
    if (rat == SimRat::kNr && quorsim::NrListV7CompensatesBand(handle, static_cast<int>(band))) {
        // An NR list sequence compensates each band slot by its band's own configured loss:
        // nothing of the car kit's loss is left to add.
        lossDb = 0.0;
    } else if (applied && applied->averaged && applied->band == static_cast<int>(band)) {
        lossDb -= Ports().ConfiguredLossDb(handle, rat, static_cast<int>(direction), frequency, 0);
    } else if (const auto compensated =
                   CompensatedCarkitLossDb(rat, handle, band, direction,
                                           OffsetCarkit(rat, band, direction, carkit), frequency)) {
        lossDb -= *compensated;
    }
    return lossDb;
}

struct OffsetAnswer {
    std::optional<int> early;
    bool validHandle = false;
    double lossDb = 0.0;
};

OffsetAnswer QueryBandLossOffset(const char* function, SimRat rat, int handle, unsigned int band,
                                 unsigned int direction, unsigned int frequency, int selector,
                                 int carkit) {
    OffsetAnswer answer;
    answer.early = Bench::Instance().BeginInstrumentCall(
        function, handle,
        quorsim::Format("band=%u direction=%u frequency=%u selector=%d carkit=%d", band, direction,
                        frequency, selector, carkit));
    if (answer.early || !ValidHandle(handle)) {
        return answer;
    }
    answer.validHandle = true;
    answer.lossDb = BandLossOffsetDb(rat, handle, band, direction, frequency, carkit);
    return answer;
}

}  // namespace

std::optional<double> LteCarkitRxOffsetDb(int handle, unsigned int band, unsigned int frequency,
                                          int carkit) {
    constexpr int kRxDirection = 1;
    if (carkit < 0 || carkit > kLastCarkit ||
        !Ports().HasCarkitBandTable(handle, SimRat::kLte, static_cast<int>(band), kRxDirection,
                                    carkit)) {
        return std::nullopt;
    }
    return BandLossOffsetDb(SimRat::kLte, handle, band, kRxDirection, frequency, carkit);
}

extern "C" {

#define QUORSIM_PER_RAT_PORT_CALLS(PREFIX, RAT)                                                    \
    int VANTIX_##PREFIX##_GetRfCarkit_r(int handleId, unsigned int band, unsigned int portType,    \
                                        int carkit) {                                              \
        return GetRfCarkit(__func__, RAT, handleId, band, portType, carkit);                       \
    }                                                                                              \
    int VANTIX_##PREFIX##_GetRfPort_r(int handleId, unsigned int band, unsigned int portType,      \
                                      int carkit) {                                                \
        return GetRfPort(__func__, RAT, handleId, band, carkit, portType);                         \
    }                                                                                              \
    int VANTIX_##PREFIX##_SwitchRfPort_r(int handleId, unsigned int portType, unsigned int port) { \
        return SwitchRfPort(__func__, RAT, handleId, portType, port);                              \
    }                                                                                              \
    int VANTIX_##PREFIX##_ConfigCableLoss_r(int handleId, unsigned int band,                       \
                                            unsigned int direction) {                              \
        return ConfigBandLoss(__func__, RAT, handleId, band, direction, {});                       \
    }

// The multi-port Rx switch, the same call for every RAT that has one.
#define QUORSIM_MULTI_RX_SWITCH_CALL(PREFIX, RAT)                               \
    int VANTIX_##PREFIX##_SwitchMultiRxPorts_r(int handleId, RfPortList list) { \
        return SwitchMultiRxPorts(__func__, RAT, handleId, list);               \
    }

// The RATs whose Rx cable loss is configured per instrument port.
#define QUORSIM_PORT_LIST_RAT_CALLS(PREFIX, RAT)                                    \
    QUORSIM_MULTI_RX_SWITCH_CALL(PREFIX, RAT)                                       \
    int VANTIX_##PREFIX##_ConfigMultiRxCableLoss_r(int handleId, unsigned int band, \
                                                   RfPortList list) {               \
        return ConfigMultiRxLossByPorts(__func__, RAT, handleId, band, list);       \
    }

// The RATs whose ports and Rx cable losses are chosen by carkit.
#define QUORSIM_CARKIT_RAT_CALLS(PREFIX, RAT)                                                      \
    int VANTIX_##PREFIX##_SwitchRfPort_r(int handleId, unsigned int portType, unsigned int port) { \
        return SwitchRfPort(__func__, RAT, handleId, portType, port);                              \
    }                                                                                              \
    QUORSIM_MULTI_RX_SWITCH_CALL(PREFIX, RAT)                                                      \
    int VANTIX_##PREFIX##_ConfigMultiRxCableLoss_r(int handleId, unsigned int band,                \
                                                   CarkitList list) {                              \
        return ConfigMultiRxLossByCarkits(__func__, RAT, handleId, band, list);                    \
    }

QUORSIM_PER_RAT_PORT_CALLS(GGE, SimRat::kGsm)
QUORSIM_PER_RAT_PORT_CALLS(TDSCDMA, SimRat::kTdscdma)
QUORSIM_PER_RAT_PORT_CALLS(C2K, SimRat::kC2k)
QUORSIM_PER_RAT_PORT_CALLS(WCDMA, SimRat::kWcdma)
QUORSIM_PORT_LIST_RAT_CALLS(GGE, SimRat::kGsm)
QUORSIM_PORT_LIST_RAT_CALLS(WCDMA, SimRat::kWcdma)
QUORSIM_CARKIT_RAT_CALLS(LTE, SimRat::kLte)
QUORSIM_CARKIT_RAT_CALLS(NR, SimRat::kNr)

#undef QUORSIM_CARKIT_RAT_CALLS
#undef QUORSIM_PORT_LIST_RAT_CALLS
#undef QUORSIM_MULTI_RX_SWITCH_CALL
#undef QUORSIM_PER_RAT_PORT_CALLS

int VANTIX_LTE_GetRfCarkit_r(int handleId, unsigned char band, unsigned int portType) {
    return GetRfCarkit(__func__, SimRat::kLte, handleId, band, portType, 14);
}

int VANTIX_LTE_GetRfPort_r(int handleId, unsigned int band, unsigned int portType) {
    return GetLegacyRfPort(__func__, handleId, band, portType);
}

// The TAS forms: the bench wires one car kit per band and direction for every TAS state, so
// the state changes neither the port nor its compensation.
int VANTIX_LTE_TAS_GetRfPort_r(int handleId, unsigned int bandIndex, unsigned int portType,
                               unsigned int /*tasState*/) {
    return GetLegacyRfPort(__func__, handleId, bandIndex, portType);
}

int VANTIX_LTE_TAS_ConfigRfPort_r(int handleId, unsigned int bandIndex, unsigned int portType,
                                  unsigned int option, unsigned int /*tasState*/) {
    return ConfigBandLoss(__func__, SimRat::kLte, handleId, bandIndex, portType, {option});
}

int VANTIX_LTE_GetRfPortByCarkit_r(int handleId, unsigned int band, int carkit,
                                   unsigned int portType) {
    return GetRfPort(__func__, SimRat::kLte, handleId, band, carkit, portType);
}

int VANTIX_LTE_ConfigCableLoss_r(int handleId, unsigned int band, unsigned int direction,
                                 unsigned int option1) {
    return ConfigBandLoss(__func__, SimRat::kLte, handleId, band, direction, {option1});
}

int VANTIX_LTE_ConfigCableLoss_V2_r(int handleId, unsigned int band, unsigned int direction,
                                    unsigned int option1, unsigned int option2) {
    return ConfigBandLoss(__func__, SimRat::kLte, handleId, band, direction, {option1, option2});
}

int VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r(int handleId, unsigned int band, CarkitList txList,
                                               CarkitList rxList, unsigned int averageMode,
                                               unsigned int option) {
    return ConfigAverageLoss(__func__, SimRat::kLte, handleId, band, txList, rxList,
                             {averageMode, option});
}

double VANTIX_LTE_GetCableLossOffsetByBand_r(int handleId, unsigned int band,
                                             unsigned int direction, unsigned int frequency,
                                             int selector, int carkit) {
    const OffsetAnswer answer = QueryBandLossOffset(__func__, SimRat::kLte, handleId, band,
                                                    direction, frequency, selector, carkit);
    if (answer.early) {
        return std::nan("");
    }
    return answer.validHandle ? answer.lossDb : std::nan("");
}

int VANTIX_NR_GetRfPort_r(int handleId, unsigned int band, int carkit, unsigned int portType) {
    return GetRfPort(__func__, SimRat::kNr, handleId, band, carkit, portType);
}

int VANTIX_NR_ConfigCableLoss_r(int handleId, unsigned int band, unsigned int direction,
                                unsigned int option1, unsigned int option2) {
    return ConfigBandLoss(__func__, SimRat::kNr, handleId, band, direction, {option1, option2});
}

int VANTIX_NR_ConfigMultiCarkitAvgCableLoss_r(int handleId, unsigned int band, CarkitList txList,
                                              CarkitList rxList, unsigned int option) {
    return ConfigAverageLoss(__func__, SimRat::kNr, handleId, band, txList, rxList, {option});
}

int VANTIX_NR_GetCableLossOffsetByBand_r(int handleId, unsigned int band, unsigned int direction,
                                         unsigned int frequency, int selector, int carkit,
                                         double* loss) {
    if (loss != nullptr) {
        *loss = std::nan("");  // no loss, unless answered
    }
    const OffsetAnswer answer = QueryBandLossOffset(__func__, SimRat::kNr, handleId, band,
                                                    direction, frequency, selector, carkit);
    if (answer.early) {
        return *answer.early;
    }
    if (!answer.validHandle) {
        return quorsim::kInstrumentInvalidHandle;
    }
    if (loss == nullptr) {
        return quorsim::kInstrumentInvalidArgument;
    }
    *loss = answer.lossDb;
    return quorsim::kInstrumentOk;
}

int VANTIX_Common_IsCarkitMode_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return kNoAnswer;
    }
    return Ports().CarkitMode() ? 1 : 0;
}

int VANTIX_Common_IsCarkitLossAlways_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return kNoAnswer;
    }
    return Ports().CarkitLossAlways() ? 1 : 0;
}

int VANTIX_Common_HasCarkitLoss_r(int handleId, int carkit) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId,
                                                           quorsim::Format("carkit=%d", carkit))) {
        return kNoAnswer;
    }
    return Ports().HasCarkitLoss(carkit) ? 1 : 0;
}

int VANTIX_Common_ConfigCableLossByCarkit_r(int handleId, int carkit, unsigned int direction,
                                            unsigned int portCapacity) {
    if (auto refused = BeginCheckedCall(__func__, handleId,
                                        quorsim::Format("carkit=%d direction=%u capacity=%u",
                                                        carkit, direction, portCapacity))) {
        return *refused;
    }
    if (direction > 1 || carkit < 0 || carkit > kLastCarkit) {
        return quorsim::kInstrumentInvalidArgument;
    }
    quorsim::ports::AppliedLoss loss;
    loss.direction = static_cast<int>(direction);
    loss.carkits = {carkit};
    loss.options = {portCapacity};
    Ports().ApplyLoss(handleId, loss);
    return quorsim::kInstrumentOk;
}

double VANTIX_Common_GetCableLossOffsetByCarkit_r(int handleId, unsigned int direction,
                                                  unsigned int frequency, int carkit) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId,
            quorsim::Format("direction=%u frequency=%u carkit=%d", direction, frequency, carkit))) {
        return std::nan("");
    }
    return Ports().CarkitLossDb(static_cast<int>(direction), carkit, frequency);
}

int VANTIX_Common_GetMultiDutsContext_r(int handleId, unsigned int* handles, unsigned int capacity,
                                        unsigned int* count) {
    quorsim::ClearOutputs(handles, count);
    if (auto refused =
            BeginCheckedCall(__func__, handleId, quorsim::Format("capacity=%u", capacity))) {
        return *refused;
    }
    if (handles == nullptr || count == nullptr) {
        return quorsim::kInstrumentInvalidArgument;
    }
    *count = Ports().SharingHandles(handleId, handles, capacity);
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
