// The floor of the ET supply and the first PA-bias word on a route's readings: each volt of VPA
// min below the knee and each step of the bias word away from 0x20 moves the ACLR (and the bias
// the current) by the route's sensitivities, and a truth without them reads as before.
#include <gtest/gtest.h>

#include "bench/etdpd/pa_bias_effect.h"
#include "bench/etdpd/pa_supply_model.h"

namespace quorsim_test {
namespace {

namespace etdpd = quorsim::etdpd;

etdpd::RouteTruth Route() {
    etdpd::RouteTruth t;
    t.band = 1;
    t.compRoute = 1;
    for (int s = 0; s < etdpd::kSubBands; ++s) {
        t.subBandKhz[s] = 1922500 + 15000 * static_cast<unsigned>(s);
    }
    return t;
}

etdpd::Transmission Pusch(const etdpd::RouteTruth& t) {
    etdpd::Transmission tx;
    tx.on = true;
    tx.band = t.band;
    tx.route = t.compRoute;
    tx.ulKhz = t.subBandKhz[1];
    tx.powerDbm = 23.0;  // LUT 0
    return tx;
}

TEST(EtDpdPaBiasEffect, VpaMinBelowTheKneeAndTheBiasWordMoveAclrAndCurrent) {
    etdpd::RouteTruth truth = Route();
    truth.dbPerVBelowKnee = 3.0;
    truth.aclrDbPerBiasStep = 0.05;
    truth.currentMaPerBiasStep = 2.0;
    const etdpd::Transmission tx = Pusch(truth);
    const etdpd::HeldRoute neutral = etdpd::InitialHeld(truth);
    const etdpd::Readings base = etdpd::EvaluateRoute(truth, neutral, tx);

    struct Row {
        const char* what;
        double vpaMin;  // < 0: no ET start named one
        unsigned biasWord;
        double aclrUp, currentUpMa;
    };
    const Row rows[] = {
        {"nothing set", -1.0, 0x20, 0.0, 0.0},
        {"VPA min 0.8", 0.8, 0x20, 3.0 * 0.2, 0.0},
        {"VPA min at the knee", 1.0, 0x20, 0.0, 0.0},
        {"VPA min above the knee", 1.2, 0x20, 0.0, 0.0},
        {"bias 0x28", 1.0, 0x28, 0.05 * 8, 2.0 * 8},
        {"bias 0x18", 1.0, 0x18, 0.05 * 8, -2.0 * 8},
        {"both", 0.8, 0x28, 3.0 * 0.2 + 0.05 * 8, 2.0 * 8},
    };
    for (const Row& row : rows) {
        etdpd::HeldRoute held = etdpd::InitialHeld(truth);
        if (row.vpaMin >= 0.0) {
            held.vpaMin[0] = row.vpaMin;
        }
        held.HoldCodeWord(row.biasWord);
        const etdpd::Readings r = etdpd::EvaluateRoute(truth, held, tx);
        EXPECT_NEAR(r.aclrDbc[0] - base.aclrDbc[0], row.aclrUp, 1e-9) << row.what;
        EXPECT_NEAR(r.aclrDbc[1] - base.aclrDbc[1], row.aclrUp, 1e-9) << row.what;
        EXPECT_NEAR((r.currentA - base.currentA) * 1000.0, row.currentUpMa, 1e-9) << row.what;
    }
    // LUT 1's floor does not touch a LUT 0 transmission.
    etdpd::HeldRoute other = etdpd::InitialHeld(truth);
    other.vpaMin[1] = 0.5;
    EXPECT_NEAR(etdpd::EvaluateRoute(truth, other, tx).aclrDbc[0], base.aclrDbc[0], 1e-12);
}

TEST(EtDpdPaBiasEffect, ARouteWithoutTheSensitivitiesReadsAsBefore) {
    const etdpd::RouteTruth truth = Route();
    const etdpd::Transmission tx = Pusch(truth);
    const etdpd::Readings base = etdpd::EvaluateRoute(truth, etdpd::InitialHeld(truth), tx);
    etdpd::HeldRoute held = etdpd::InitialHeld(truth);
    held.vpaMin[0] = 0.5;
    held.HoldCodeWord(0x30);
    const etdpd::Readings r = etdpd::EvaluateRoute(truth, held, tx);
    EXPECT_DOUBLE_EQ(r.aclrDbc[0], base.aclrDbc[0]);
    EXPECT_DOUBLE_EQ(r.currentA, base.currentA);
}

}  // namespace
}  // namespace quorsim_test
