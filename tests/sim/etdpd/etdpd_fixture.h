#pragma once
// The ET/DPD bench fixture: two phones with an instrument and a power supply each, and the
// commands and readings the sweeps go through.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "quorsim/etdpd.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {

namespace etdpd = quorsim::etdpd;
using etdpd::RouteTruth;

// The passing ACLR: this far above the route's best.
constexpr double kAclrToleranceDb = 0.3;

class EtDpdBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        for (int handle : {0, 1}) {
            ASSERT_EQ(ConnectInstrument(handle), 0);
            S_PSU_START_RECORD psu{L"/bench/lab.cfg", 1, nullptr, nullptr, nullptr};
            ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(handle, &psu, sizeof psu), 0);
        }
    }

    // The RAT as the commands name it: the select (0 LTE, 1 NR) and the field (16, 32).
    static std::uint32_t RatSel(const RouteTruth& route) {
        return route.rat == etdpd::EtRat::kNr ? 1u : 0u;
    }
    static std::uint16_t RatField(const RouteTruth& route) {
        return route.rat == etdpd::EtRat::kNr ? 32 : 16;
    }

    // The route's own PUSCH: the LTE V5 or the NR V7 command, at 23 dBm on LUT 0 and 10 dBm
    // on LUT 1, or at the power given.
    static void Transmit(int handle, const RouteTruth& route, int subBand, int lut, int rbCase) {
        TransmitAt(handle, route, subBand, rbCase, lut == 0 ? 23 : 10);
    }
    static void TransmitAt(int handle, const RouteTruth& route, int subBand, int rbCase,
                           double powerDbm) {
        if (route.rat == etdpd::EtRat::kNr) {
            NrTxPuschV7Req request{};
            request.enable = 1;
            request.on = 1;
            request.band = route.band;
            request.ulFrequencyKhz = route.subBandKhz[subBand];
            request.bandwidth = 20000;
            request.rbLength = route.rbCaseRbs[rbCase];
            request.powerX256 = static_cast<std::int16_t>(powerDbm * 256);
            request.txRoute = route.compRoute;
            unsigned int status = 0;
            ASSERT_EQ(platform::QUOR_NRf_TxPusch_V7_r(handle, 10000, &request, &status), 0);
            return;
        }
        const ErfTxPuschV5Req request = LtePusch(route, subBand, rbCase, powerDbm);
        unsigned char status = 0;
        ASSERT_EQ(platform::QUOR_ERf_TxPusch_V5_r(handle, 10000, &request, &status), 0);
    }

    // One LTE carrier on the route at the sub-band's centre.
    static ErfTxPuschV5Req LtePusch(const RouteTruth& route, int subBand, int rbCase,
                                    double powerDbm) {
        ErfTxPuschV5Req request{};
        request.enable = 1;
        request.on = 1;
        request.band = static_cast<std::uint8_t>(route.band);
        request.ulFrequency = static_cast<std::uint16_t>(route.subBandKhz[subBand] / 100);
        request.bandwidth = 5;
        request.resourceBlocks = route.rbCaseRbs[rbCase];
        request.powerX256 = static_cast<std::int16_t>(powerDbm * 256);
        request.txRoute = route.compRoute;
        return request;
    }

    static std::uint8_t SetDelay(int handle, const RouteTruth& route, int subBand, int lut,
                                 int rbCase, int delay) {
        MmrfEtDelayOffsetReq request{};
        request.rat = RatField(route);
        request.band = route.band;
        request.compRoute = route.compRoute;
        request.etLut = static_cast<std::uint16_t>(lut);
        request.rbCaseIdx = static_cast<std::uint16_t>(rbCase);
        request.delayOffset = static_cast<std::int16_t>(delay);
        request.bwBoundaryKhz = 20000;
        request.subbandFreqKhz = route.subBandKhz[subBand];
        MmrfEtDelayOffsetCnf confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_SetEtDelayOffset_V7_r(handle, 5000, &request, &confirm), 0);
        return confirm.isStartEtPathDelaySearchPass;
    }

    // The truth's best delay, GC and ETM candidate held at (s, l, c).
    static void HoldBestDelayGcEtm(int handle, const RouteTruth& route, int s, int l, int c) {
        int best = 0;
        for (int e = 1; e < etdpd::kEtmCandidates; ++e) {
            best = route.etmPenaltyDb[e] < route.etmPenaltyDb[best] ? e : best;
        }
        ASSERT_TRUE(etdpd::HoldEtm(handle, route.rat, route.compRoute, best));
        ASSERT_TRUE(etdpd::HoldGc(handle, route.rat, route.compRoute, s, l,
                                  route.gcBase + route.gcPerLut * l + route.gcPerSubBand * s));
        const int dStar = route.delayBase + route.delayPerLut * l + route.delayPerSubBand * s +
                          route.delayPerCase * c;
        ASSERT_EQ(SetDelay(handle, route, s, l, c, dStar), 1);
    }

    static const etdpd::BiasCandidate* DefaultCandidate(const RouteTruth& route) {
        for (const etdpd::BiasCandidate& candidate : route.bias) {
            if (candidate.codeWord == etdpd::kDefaultBiasCodeWord) {
                return &candidate;
            }
        }
        return nullptr;
    }

    // The LTE band-3 Tx of the handle behind a cable of trueDb that the library compensates by
    // configuredDb.
    static void LossyBand3TxCable(int handle, double trueDb, double configuredDb) {
        constexpr int kBand3Index = 2;
        constexpr int kTxPort = 3;
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBand3Index, 0, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBand3Index, 1, 0, kTxPort);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 0,
                                    quorsim::ports::kEveryCarkit, {{17000, configuredDb}});
        quorsim::rf::SetTrueLoss(handle, kTxPort, 0, {{17000, trueDb}});
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(handle, 0, kTxPort), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(handle, kBand3Index, 0, 0, 1), 0);
    }

    // Phone `handle` reading with noise, its LTE band-3 Tx behind a lossy, partly compensated
    // cable.
    static void NoisyBehindLossyCable(int handle, double aclrNoiseDb, double currentNoiseMa,
                                      double trueDb, double configuredDb) {
        etdpd::Knobs knobs;
        knobs.aclrNoiseDb = aclrNoiseDb;
        knobs.currentNoiseMa = currentNoiseMa;
        etdpd::SetKnobs(handle, knobs);
        LossyBand3TxCable(handle, trueDb, configuredDb);
    }

    // The truth's E-UTRA ACLR at its optimum delay, GC and ETM on the default bias, at that
    // supply and PA output.
    static double TrueAclr(const RouteTruth& t, double paDbm, double vpa) {
        const int lut = paDbm >= 20.0 ? 0 : 1;
        const double vreq = t.vreqBase + t.vreqPerLut * lut + t.vreqPerDb * (paDbm - 20.0) -
                            DefaultCandidate(t)->reliefV;
        return t.aclrFloorDbc +
               t.clipDbPerDb * std::max(0.0, -(t.alphaDbPerV * (vpa - vreq) + t.m0Db));
    }

    // The current the truth draws at that supply and PA output on its default bias.
    static double TrueCurrentA(const RouteTruth& t, double vpa, double paDbm) {
        const etdpd::BiasCandidate* bias = DefaultCandidate(t);
        return (bias ? bias->i0mA : t.defaultI0mA) / 1000.0 + t.gammaAPerV * vpa +
               t.deltaAPerMw * std::pow(10.0, paDbm / 10.0);
    }

    static std::uint8_t SetBias(int handle, std::uint16_t route, std::uint32_t codeWord,
                                std::uint8_t ratIdx = 0) {
        static MmrfPaBiasPeer peer;
        peer = MmrfPaBiasPeer{};
        peer.biasInfo[0] = {route, 0, 0xFFFF, {}, 0xFFFFFFFFu, 20000, {codeWord, 0, 0, 0, 0}};
        const MmrfPaBiasSetReq request{ratIdx, 0, 1};
        MmrfPaBiasCnf confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_SetPaBias_V7_r(handle, 5000, &request, &peer, &confirm), 0);
        return confirm.isSetPaBiasPass;
    }

    // Two LTE carriers on the route's band: carrier 0 at the sub-band's centre, carrier 1
    // `sccOffsetKhz` from it, each of the RBs of RB case 0 at its own power; `edit` changes the
    // request before it is sent.
    static QUOR_RESULT TransmitTwoCarriers(int handle, const RouteTruth& route, int subBand,
                                           double pccDbm, int sccOffsetKhz, double sccDbm,
                                           void (*edit)(ErfTxPuschV5Req&) = nullptr) {
        ErfTxPuschV5Req request = LtePusch(route, subBand, 0, pccDbm);
        request.enable = 2;
        ErfTxPuschV5Carrier& scc = request.secondCarrier;
        scc.band = request.band;
        scc.ulFrequency = static_cast<std::uint16_t>(
            (static_cast<int>(route.subBandKhz[subBand]) + sccOffsetKhz) / 100);
        scc.carrierIndex = 1;
        scc.bandwidth = 5;
        scc.resourceBlocks = route.rbCaseRbs[0];
        scc.powerX256 = static_cast<std::int16_t>(sccDbm * 256);
        scc.on = 1;
        scc.txRoute = route.compRoute;
        if (edit != nullptr) {
            edit(request);
        }
        unsigned char status = 0;
        return platform::QUOR_ERf_TxPusch_V5_r(handle, 10000, &request, &status);
    }

    // The LTE ET-tuning measurement; `carriers` is the set-up's carrier count (0: left as the
    // single-carrier callers leave it).
    static int Fetch(int handle, const RouteTruth& route, S_LTE_ET_TUNING_RESULT* result,
                     std::uint32_t average = 1, std::uint8_t carriers = 0) {
        S_LTE_ET_TUNING_SETUP setup{};
        setup.measurementFlags = 0x100 | 0x200 | 0x800;
        setup.band = route.band;
        setup.averageCount = average;
        setup.carriers = carriers;
        EXPECT_EQ(platform::VANTIX_LTE_ET_TUNING_V7_Initiate_r(handle, &setup), 0);
        return platform::VANTIX_LTE_ET_TUNING_V7_FetchResult_r(handle, &setup, result);
    }

    static int FetchNr(int handle, const RouteTruth& route, S_NR_ET_TUNING_RESULT* result) {
        S_NR_ET_TUNING_SETUP setup{};
        setup.txPower = setup.evm = setup.aclr = setup.sem = 1;
        setup.band = route.band;
        EXPECT_EQ(platform::VANTIX_NR_ET_Tuning_TxStepInitiate_r(handle, &setup), 0);
        return platform::VANTIX_NR_ET_Tuning_TxStepFetch_r(handle, &setup, result);
    }

    // E-UTRA (or NR) ACLR left and EVM through the route's own RAT's measurement.
    struct AclrEvm {
        double aclr = 0.0;
        double evm = 0.0;
    };
    static AclrEvm Measure(int handle, const RouteTruth& route) {
        if (route.rat == etdpd::EtRat::kNr) {
            S_NR_ET_TUNING_RESULT result{};
            EXPECT_EQ(FetchNr(handle, route, &result), 0);
            return {result.aclrDbc[0], result.evmPercent};
        }
        S_LTE_ET_TUNING_RESULT result{};
        EXPECT_EQ(Fetch(handle, route, &result), 0);
        return {result.aclrDbc[0], result.evmPercent};
    }
    static double Aclr(int handle, const RouteTruth& route) { return Measure(handle, route).aclr; }

    static double CurrentA(int handle) {
        S_PSU_CURRENT_RECORD record{};
        EXPECT_EQ(platform::VANTIX_PSU_MeasureCurrent_r(handle, &record), 0);
        return record.currentA;
    }

    // The code word of the truth's cheapest bias in quiescent current among those that pass at
    // that supply; 0 when none does.
    static std::uint32_t CheapestPassingBias(const RouteTruth& t, int lut, double powerDbm,
                                             double vpa) {
        std::uint32_t word = 0;
        double i0 = std::numeric_limits<double>::infinity();
        for (const etdpd::BiasCandidate& candidate : t.bias) {
            if (vpa >= LowestPassingVpa(t, lut, powerDbm, candidate.reliefV) &&
                candidate.i0mA < i0) {
                i0 = candidate.i0mA;
                word = candidate.codeWord;
            }
        }
        return word;
    }

    // The lowest supply at which the route's ACLR stays within the tolerance, from its truth.
    static double LowestPassingVpa(const RouteTruth& t, int lut, double powerDbm, double relief) {
        const double vreq =
            t.vreqBase + t.vreqPerLut * lut + t.vreqPerDb * (powerDbm - 20.0) - relief;
        return vreq - (t.m0Db + kAclrToleranceDb / t.clipDbPerDb) / t.alphaDbPerV;
    }
};

}  // namespace quorsim_test
