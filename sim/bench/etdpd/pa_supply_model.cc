#include "bench/etdpd/pa_supply_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bench/etdpd/pa_bias_effect.h"

namespace quorsim {
namespace etdpd {
namespace {

const BiasCandidate* BiasOf(const RouteTruth& truth, std::uint32_t codeWord) {
    for (const BiasCandidate& candidate : truth.bias) {
        if (candidate.codeWord == codeWord) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace

HeldRoute InitialHeld(const RouteTruth& truth) {
    HeldRoute held;
    for (auto& perLut : held.gc) {
        std::fill(std::begin(perLut), std::end(perLut), truth.gcDefault);
    }
    std::fill(std::begin(held.vpa), std::end(held.vpa), truth.vpaDefault);
    return held;
}

int SubBandOf(const RouteTruth& truth, std::uint32_t ulKhz) {
    int best = 0;
    for (int s = 1; s < kSubBands; ++s) {
        const auto distance = [&](int i) {
            return std::llabs(static_cast<long long>(truth.subBandKhz[i]) - ulKhz);
        };
        if (distance(s) < distance(best)) {
            best = s;
        }
    }
    return best;
}

int SubBandOfExact(const RouteTruth& truth, std::uint32_t subBandKhz) {
    for (int s = 0; s < kSubBands; ++s) {
        if (truth.subBandKhz[s] == subBandKhz) {
            return s;
        }
    }
    return -1;
}

int LutOf(double powerDbm) {
    return powerDbm >= 20.0 ? 0 : 1;
}

int RbCaseOf(const RouteTruth& truth, std::uint16_t rbs) {
    for (int c = 0; c < kRbCases; ++c) {
        if (truth.rbCaseRbs[c] == rbs) {
            return c;
        }
    }
    return 0;
}

int DelayCaseOf(const RouteTruth& truth, std::uint16_t caseId) {
    for (int c = 0; c < kRbCases; ++c) {
        if (truth.delayCaseIds[c] == caseId) {
            return c;
        }
    }
    return -1;
}

void HeldRoute::HoldEtVpa(int lut, double volts) {
    vpa[lut] = volts;
    apt.reset();
}

int GearOf(const AptSupply& apt, double powerDbm) {
    int best = 0;
    for (int g = 1; g < std::min(apt.gears, kAptGears); ++g) {
        if (std::fabs(apt.prfDbm[g] - powerDbm) < std::fabs(apt.prfDbm[best] - powerDbm)) {
            best = g;
        }
    }
    return best;
}

double SupplyVpa(const HeldRoute& held, double powerDbm) {
    return held.apt ? held.apt->vpaV[GearOf(*held.apt, powerDbm)] : held.vpa[LutOf(powerDbm)];
}

void HeldRoute::HoldCodeWord(std::uint32_t codeWord) {
    biasCodeWord = codeWord;
    for (auto& written : blankWritten) {
        std::fill(std::begin(written), std::end(written), false);
    }
}

PaWords PaWordsAt(const RouteTruth& truth, const HeldRoute& held, int s, int l) {
    if (held.blankWritten[s][l]) {
        return held.blankWords[s][l];
    }
    PaWords words{};
    words[0] = static_cast<std::uint16_t>(held.biasCodeWord);
    if (const BiasCandidate* bias = BiasOf(truth, held.biasCodeWord)) {
        std::copy(std::begin(bias->tailWords), std::end(bias->tailWords), words.begin() + 1);
    }
    return words;
}

const BiasCandidate* BiasAt(const RouteTruth& truth, const HeldRoute& held, int s, int l) {
    if (!held.blankWritten[s][l]) {
        return BiasOf(truth, held.biasCodeWord);
    }
    const PaWords& words = held.blankWords[s][l];
    for (const BiasCandidate& candidate : truth.bias) {
        if (words[0] == static_cast<std::uint16_t>(candidate.codeWord) &&
            std::equal(std::begin(candidate.tailWords), std::end(candidate.tailWords),
                       words.begin() + 1)) {
            return &candidate;
        }
    }
    return nullptr;
}

double PaPowerDbm(const Transmission& tx) {
    if (tx.carriers < 2) {
        return tx.powerDbm;
    }
    return 10.0 *
           std::log10(std::pow(10.0, tx.powerDbm / 10.0) + std::pow(10.0, tx.sccPowerDbm / 10.0));
}

// Two carriers drive the PA at their sum: its LUT, supply need and current follow the sum;
// the power reading is carrier 0's.
Readings EvaluateRoute(const RouteTruth& truth, const HeldRoute& held, const Transmission& tx) {
    const double paDbm = PaPowerDbm(tx);
    const int s = SubBandOf(truth, tx.ulKhz);
    const int l = LutOf(paDbm);
    const int c = RbCaseOf(truth, tx.rbs);
    const int delayStar = truth.delayBase + truth.delayPerLut * l + truth.delayPerSubBand * s +
                          truth.delayPerCase * c;
    const int gcStar = truth.gcBase + truth.gcPerLut * l + truth.gcPerSubBand * s;
    const BiasCandidate* bias = BiasAt(truth, held, s, l);
    const double vreq = truth.vreqBase + truth.vreqPerLut * l + truth.vreqPerDb * (paDbm - 20.0) -
                        (bias ? bias->reliefV : 0.0);
    const double vpa = SupplyVpa(held, paDbm);
    const double margin = truth.alphaDbPerV * (vpa - vreq) + truth.m0Db;
    const double clip = std::max(0.0, -margin);
    const double dd = held.delay[s][l][c] - delayStar;
    const double dg = held.gc[s][l] - gcStar;
    const int etm = std::clamp(held.etm, 0, kEtmCandidates - 1);
    const PaBiasEffect floorAndBias = PaBiasEffectAt(truth, held, s, l);

    Readings r;
    r.txPowerDbm = tx.powerDbm;
    const double eutra = truth.aclrFloorDbc + truth.dbPerDelay2 * dd * dd +
                         truth.dbPerGc2 * dg * dg + truth.etmPenaltyDb[etm] +
                         truth.clipDbPerDb * clip + (bias ? bias->aclrPenaltyDb : 0.0) +
                         (tx.rbStart > 0 ? truth.upperAllocationDb : 0.0) + floorAndBias.aclrDb;
    r.aclrDbc[0] = eutra;
    r.aclrDbc[1] = eutra + 0.5;
    r.aclrDbc[2] = eutra - 4.0;
    r.aclrDbc[3] = eutra + 0.5 - 4.0;
    r.aclrDbc[4] = eutra - 8.0;
    r.aclrDbc[5] = eutra + 0.5 - 8.0;
    r.evmPct =
        truth.evmFloorPct + truth.evmPerGcAbove * std::max(0.0, dg) + truth.clipEvmPerDb * clip;
    const double pMw = std::pow(10.0, paDbm / 10.0);
    r.currentA = (bias ? bias->i0mA : truth.defaultI0mA) / 1000.0 + truth.gammaAPerV * vpa +
                 truth.deltaAPerMw * pMw + truth.currentAPerGcDb * held.gc[s][l] / 16.0 +
                 floorAndBias.currentA;
    r.semMarginDb = truth.semMarginDb + (eutra - truth.aclrFloorDbc) / 2.0;
    return r;
}

}  // namespace etdpd
}  // namespace quorsim
