// CLteAgcCaV2Class: the instrument part of a band plan. Per sub-band, each type-1 route gets
// the cell powers of its HPM and LPM steps, each type-2 route its partial-on powers per
// carrier, the distinct HPM gain-by-gain powers with how many steps repeat each, and its LPM
// gain-by-gain powers. Routes with an external LNA take the eLNA cell powers, except for the
// gain-by-gain lists, which the phone measures at the normal powers.

#include <algorithm>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_agc_ca_v2_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kPartialOnRoom = 9;
constexpr size_t kDistinctRoom = 18;
constexpr size_t kLpmGainByGainRoom = 3;

}  // namespace

// Fills the instrument side from the header and route records of the same plan, so those must
// already be arranged. No count is reset here: every list appends at its own count and rxStepCount
// is added to, so the plan has to arrive with them at zero.
void CLteAgcCaV2Class::ArrangeInstCalibrationPlan(LteFhcCaV2BandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcCaV2Class::ArrangeInstCalibrationPlan()");
    const LteFhcCaV2RxHeader& header = Header(plan);
    plan.instrumentBand = BandNumber(plan.bandIndex);
    plan.instrumentDriverByte = plan.driverByte;
    plan.instrumentSubbandCount = header.subbandCount;
    const size_t subbands = std::min<size_t>(header.subbandCount, kLtePathLossFrequencies);
    // Row 1 stands for a route with an external LNA, whose HPM and LPM powers sit in rows 2 and 3
    // of m_cellPower instead of 0 and 1. An eLNA LPM step in mode 4 thus reads m_cellPower[3][4].
    const auto power = [&](bool lpm, size_t row, size_t mode) {
        return m_cellPower[row == 1 ? (lpm ? 3 : 2) : (lpm ? 1 : 0)][mode];
    };
    // Fail does not return, so an append that finds its list full stops here before it writes past
    // the end.
    const auto overflow = [&](const char* what) {
        Fail(3000, "ArrangeInstCalibrationPlan",
             std::string("the instrument's ") + what + " list has no room for the steps");
    };
    for (size_t s = 0; s < subbands; ++s) {
        LteFhcCaV2InstrumentSubband& record = plan.instrumentSubband[s];
        record.frequencyOffset = m_frequencyOffset;
        record.secondOffset = 0;
        for (size_t r = 0; r < header.type1Count && r < kLteCaV2Type1Records; ++r) {
            const LteFhcCaV2Type1Record& dut = plan.type1Record[r];
            LteFhcCaV2Type1SubRecord& sub = record.type1[record.type1Count];
            // One frequency serves the whole sub-band record and each route overwrites it, so the
            // routes of a plan have to agree on it.
            record.dlFrequency = dut.dlFrequency[s];
            const size_t row = GetElnaRouteType(dut.route) != 0 ? 1 : 0;
            const auto append = [&](double value) {
                // Twelve is six HPM modes plus six LPM modes, so a route fits even with every mode
                // enabled.
                if (sub.count >= 12) {
                    overflow("type-1");
                }
                sub.flag[sub.count] = 1;
                sub.cellPowerDbm[sub.count++] = value;
                ++plan.rxStepCount;
            };
            // The HPM steps precede the LPM steps, both in rising mode order. With HPM in modes
            // 0..5 and LPM in 3..5 that gives nine steps, from HPM mode 0 to LPM mode 5.
            for (size_t m = 0; m < kLteNccaModes; ++m) {
                Owner().CheckIfUserTerminate();
                if (m_hpmEnabled[m]) {
                    append(power(false, row, m));
                }
            }
            for (size_t m = 0; m < kLteNccaModes; ++m) {
                Owner().CheckIfUserTerminate();
                if (m_lpmEnabled[m]) {
                    append(power(true, row, m));
                }
            }
            ++record.type1Count;
        }
        for (size_t r = 0; r < header.type2Count && r < kLteCaV2Type2Records; ++r) {
            const LteFhcCaV2Type2Record& dut = plan.type2Record[r];
            LteFhcCaV2Type2SubRecord& sub = record.type2[record.type2Count];
            record.dlFrequency = dut.dlFrequency[s];
            const size_t row = GetElnaRouteType(dut.route) != 0 ? 1 : 0;
            for (size_t p = 0; p < kLteCaCarriers; ++p) {
                uint8_t& count = p == 0 ? sub.countA : sub.countB;
                uint8_t* flags = p == 0 ? sub.flagA : sub.flagB;
                double* list = p == 0 ? sub.listA : sub.listB;
                // Each carrier has its own count, flags and list, so the room of nine applies per
                // carrier: six HPM modes leave space for three LPM modes, and a tenth step fails
                // 3000.
                const auto append = [&](double value) {
                    if (count >= kPartialOnRoom) {
                        overflow("partial-on");
                    }
                    flags[count] = 1;
                    list[count++] = value;
                    ++plan.rxStepCount;
                };
                for (size_t m = 0; m < kLteNccaModes; ++m) {
                    if (m_partialOnHpm[p][m]) {
                        append(power(false, row, m));
                    }
                }
                for (size_t m = 0; m < kLteNccaModes; ++m) {
                    if (m_partialOnLpm[p][m]) {
                        append(power(true, row, m));
                    }
                }
            }
            for (const LteCaV2ModePair& pair : kLteCaV2GainByGainPairs) {
                Owner().CheckIfUserTerminate();
                // A pair is measured at one power, that of its higher mode: (1, 4) and (4, 2)
                // would both take the mode-4 power.
                const size_t mode = std::max(pair.first, pair.second);
                if (m_hpmGainByGain[pair.first][pair.second]) {
                    const double value = power(false, 0, mode);
                    size_t c = 0;
                    // Pairs of equal power share one entry. Comparing doubles exactly works
                    // because the values are unchanged copies from m_cellPower. If (0, 3), (3, 3)
                    // and (3, 1) are enabled, they leave one entry with a repeat count of 3.
                    while (c < sub.countC && sub.listC[c] != value) {
                        ++c;
                    }
                    if (c == sub.countC) {
                        if (sub.countC >= kDistinctRoom) {
                            overflow("gain-by-gain");
                        }
                        sub.listC[sub.countC++] = value;
                    }
                    ++sub.repeatC[c];
                }
                // LPM pairs are not merged: two pairs of equal power take two of the three
                // entries.
                if (m_lpmGainByGain[pair.first][pair.second]) {
                    if (sub.countD >= kLpmGainByGainRoom) {
                        overflow("LPM gain-by-gain");
                    }
                    sub.flagD[sub.countD] = 1;
                    sub.listD[sub.countD++] = power(true, 0, mode);
                }
            }
            // The partial-on steps were counted as they were appended, so only the gain-by-gain
            // entries are added. Repeats do not count: six distinct HPM powers and two LPM entries
            // add 8, however many pairs share a power.
            plan.rxStepCount = static_cast<uint16_t>(plan.rxStepCount + sub.countD + sub.countC);
            ++record.type2Count;
        }
    }
}

}  // namespace QUORCalibrationLibrary
