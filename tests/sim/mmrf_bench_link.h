#pragma once
// The link of an LTE phone's band 1 on DUT 0: carkits wired to instrument ports, the true
// losses per port and direction (100 kHz), configured as they are (a compensated lossy cable).

#include <gtest/gtest.h>

#include <vector>

#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {

inline constexpr std::uint16_t kMmrfBand = 1;
inline constexpr int kTxCarkit = 2;
inline constexpr int kRxCarkit = 4;
inline constexpr int kRxdCarkit = 6;
inline constexpr int kTxPort = 3;
inline constexpr int kRxPort = 5;
inline constexpr int kRxdPort = 7;
inline const std::vector<quorsim::LossPoint> kTxLoss = {{19200, 4.25}, {19800, 4.75}};
inline const std::vector<quorsim::LossPoint> kRxLoss = {{21100, 3.0}, {21700, 3.5}};
inline const std::vector<quorsim::LossPoint> kRxdLoss = {{21100, 3.25}, {21700, 3.5}};

// Connects the instrument of a DUT (0 by default) to the V9 phone (or the phone another
// profile function gives) over that link.
inline void WireMmrfLink(int handle = 0, void (*usePhone)(int) = quorsim::dynamic::UseElvaPhone) {
    namespace ports = quorsim::ports;
    using quorsim::SimRat;
    ASSERT_EQ(ConnectInstrument(handle), 0);
    usePhone(handle);
    ports::SetPort(SimRat::kLte, kMmrfBand, kTxCarkit, 0, kTxPort);
    ports::SetPort(SimRat::kLte, kMmrfBand, kRxCarkit, 1, kRxPort);
    ports::SetPort(SimRat::kLte, kMmrfBand, kRxdCarkit, 2, kRxdPort);
    ports::SetBandLoss(SimRat::kLte, kMmrfBand, 0, kTxCarkit, kTxLoss);
    ports::SetBandLoss(SimRat::kLte, kMmrfBand, 1, kRxCarkit, kRxLoss);
    ports::SetBandLoss(SimRat::kLte, kMmrfBand, 2, kRxdCarkit, kRxdLoss);
    quorsim::rf::SetTrueLoss(handle, kTxPort, 0, kTxLoss);
    quorsim::rf::SetTrueLoss(handle, kRxPort, 1, kRxLoss);
    quorsim::rf::SetTrueLoss(handle, kRxdPort, 2, kRxdLoss);
    const int wired[3] = {kTxPort, kRxPort, kRxdPort};
    for (unsigned int type = 0; type < 3; ++type) {
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(handle, type, wired[type]), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_r(handle, kMmrfBand, type, 0), 0);
    }
}

}  // namespace quorsim_test
