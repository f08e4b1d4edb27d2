#include "nsft/nr/nr_srs_v7_rules.h"

#include <algorithm>
#include <cmath>

#include "items/base/nr/nr_utility_class.h"

namespace QUORCalibrationLibrary {

namespace {

bool Usable(uint8_t carkit, const std::set<uint16_t>& bypassed) {
    return carkit < kSrsCarkitLimit && bypassed.count(carkit) == 0;
}

}  // namespace

SrsAllocation ClampSrsAllocation(uint16_t rbOffset, uint16_t rbLength, uint32_t maxRbs) {
    SrsAllocation out{rbOffset, rbLength, false, false};
    const uint32_t lastRb = maxRbs > 0 ? maxRbs - 1 : 0;
    if (out.rbOffset > lastRb) {
        out.rbOffset = static_cast<uint16_t>(lastRb);
        out.offsetChanged = true;
    }
    const uint32_t room = maxRbs > out.rbOffset ? maxRbs - out.rbOffset : 0;
    if (out.rbLength > room) {
        out.rbLength = static_cast<uint16_t>(room);
        out.lengthChanged = true;
    }
    return out;
}

bool AppendUniqueVerifyEntry(std::vector<NrTasVerifyEntry>& list, const NrTasVerifyEntry& entry) {
    const bool listed = std::any_of(list.begin(), list.end(), [&](const NrTasVerifyEntry& held) {
        return held.band == entry.band && held.txRoute == entry.txRoute &&
               held.txCarkit == entry.txCarkit;
    });
    if (!listed) {
        list.push_back(entry);
    }
    return !listed;
}

std::vector<uint32_t> VerifyIndexesOfBand(const std::vector<NrTasVerifyEntry>& list,
                                          uint16_t band) {
    std::vector<uint32_t> indexes;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].band == band) {
            indexes.push_back(static_cast<uint32_t>(i));
        }
    }
    return indexes;
}

SrsSyncPath SrsEntryConnection(bool multiPort, const std::set<uint16_t>& bypassedCarkits,
                               const NrTasVerifyEntry& entry) {
    const bool mainUsable = Usable(entry.rxmCarkit, bypassedCarkits);
    if (!multiPort) {
        return mainUsable ? SrsSyncPath::kMain : SrsSyncPath::kDiversity;
    }
    if (bypassedCarkits.count(entry.txCarkit) != 0) {
        return SrsSyncPath::kBypassTx;
    }
    if (mainUsable) {
        return SrsSyncPath::kMain;
    }
    return Usable(entry.rxdCarkit, bypassedCarkits) ? SrsSyncPath::kDiversity
                                                    : SrsSyncPath::kBypassRx;
}

NrPuschNsftRequest FillSrsDutTxParams(const NrSrsTestCase& testCase, uint16_t txRoute,
                                      bool syncFreePusch, uint32_t channelKhz) {
    NrPuschNsftRequest request{};
    request.form = kNrPuschTraditional;
    request.band = testCase.band;
    request.duplex = 1;
    request.ulFrequencyKhz = testCase.ulFrequencyKhz;
    request.syncFreeTx = syncFreePusch ? 1 : 0;
    request.bandwidthRbs = channelKhz;
    request.rbOffset = testCase.rbOffset;
    request.rbLength = testCase.rbLength;
    request.spacing = CNrUtilityClass::ConvertScsKhzToEnum(testCase.scsKhz);
    request.mcs = testCase.mcs;
    request.powerX256 = static_cast<int32_t>(testCase.powerDbm) * 256;
    request.txRoute = txRoute;
    return request;
}

NrTradNsftTxMeasure FillSrsInstTxParams(const NrSrsTestCase& testCase, uint32_t dlSyncKhz,
                                        double dlSyncPowerDbm) {
    NrTradNsftTxMeasure setup{};
    setup.powerTest = 1;
    setup.band = testCase.band;
    setup.ulFrequencyKhz = testCase.ulFrequencyKhz;
    setup.expectedPowerDbm = static_cast<float>(testCase.powerDbm);
    setup.dlSyncFrequencyKhz = dlSyncKhz;
    setup.dlSyncPowerDbm = static_cast<float>(dlSyncPowerDbm);
    setup.fdd = CNrUtilityClass::IsTddBand(testCase.band) ? 0 : 1;
    setup.ulSpacing = static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(testCase.scsKhz));
    setup.mcs = testCase.mcs;
    setup.bandwidthMHz = testCase.bandwidthMhz;
    setup.rbOffset = testCase.rbOffset;
    setup.rbLength = testCase.rbLength;
    setup.syncFreeTx = 2;
    setup.duplex = 1;
    return setup;
}

}  // namespace QUORCalibrationLibrary
