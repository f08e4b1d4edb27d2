#include "lab/dpd_lab/dpd_lab_pa_bias_rules.h"

#include <cctype>
#include <cmath>

namespace QUORCalibrationLibrary {
namespace dpd_lab {

bool ParseBiasToken(const std::string& token, uint8_t* value) {
    *value = 0;
    if (token.size() <= 2) {
        return true;
    }
    uint32_t number = 0;
    for (size_t i = 2; i < token.size(); ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (!std::isxdigit(c)) {
            return false;
        }
        number = number * 16 +
                 static_cast<uint32_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
        if (number > 0xFF) {
            return false;
        }
    }
    *value = static_cast<uint8_t>(number);
    return true;
}

VccSweepFault CalculateVccSweep(double start, double stop, double step, std::vector<double>* vcc) {
    vcc->clear();
    if (stop < start) {
        return VccSweepFault::kStopBelowStart;
    }
    uint32_t count = 1;
    if (step > 0.0) {
        const double steps = std::trunc((stop - start) / step + 1e-9);
        if (steps + 1.0 > kMostVccLevels) {
            return VccSweepFault::kTooMany;
        }
        count = static_cast<uint32_t>(steps) + 1;
    }
    for (uint32_t i = 0; i < count; ++i) {
        vcc->push_back(i * step + start);
    }
    return VccSweepFault::kNone;
}

namespace {

constexpr uint16_t kCasesPerBandwidth[] = {1, 2, 2, 3, 4, 5, 6, 6, 5, 5, 6, 6, 7, 7, 7};

}  // namespace

bool GroupDelayCaseBandwidth(uint16_t groupDelayCase, uint16_t* channelBandwidthIndex) {
    uint16_t first = 0;
    for (uint16_t b = 0; b < sizeof kCasesPerBandwidth / sizeof kCasesPerBandwidth[0]; ++b) {
        if (groupDelayCase < first + kCasesPerBandwidth[b]) {
            *channelBandwidthIndex = b;
            return true;
        }
        first = static_cast<uint16_t>(first + kCasesPerBandwidth[b]);
    }
    return false;
}

bool IsFullAllocationCase(uint16_t groupDelayCase, bool nr) {
    uint16_t b = 0;
    if (!GroupDelayCaseBandwidth(groupDelayCase, &b)) {
        return false;
    }
    uint16_t next = 0;
    // The next case starts another bandwidth (or there is none): this is its index's last.
    const bool last =
        !GroupDelayCaseBandwidth(static_cast<uint16_t>(groupDelayCase + 1), &next) || next != b;
    return last && !(nr && (groupDelayCase == 0 || groupDelayCase == 2));
}

uint16_t BandwidthClass(uint16_t channelBandwidthIndex) {
    if (channelBandwidthIndex > 11) {
        return 2;
    }
    return channelBandwidthIndex > 5 ? 1 : 0;
}

void SplitCaTxPower(uint16_t pccClass, uint16_t sccBandwidthIndex, double* pcc, double* scc) {
    struct Split {
        uint16_t pccClass, sccIndex;
        double pccDb, sccDb;
    };
    // 10 log10 (total / carrier), to four decimals, of 20 + 20, 20 + 15, ... 15 + 5 MHz.
    static constexpr Split kSplits[] = {
        {5, 5, 3.0103, 3.0103}, {4, 4, 3.0103, 3.0103}, {5, 4, 2.4304, 3.6798},
        {5, 3, 1.7609, 4.7712}, {5, 2, 0.9691, 6.9897}, {4, 3, 2.2185, 3.9794},
        {4, 2, 1.2494, 6.0206},
    };
    for (const Split& split : kSplits) {
        if (split.pccClass == pccClass && split.sccIndex == sccBandwidthIndex) {
            *pcc -= split.pccDb;
            *scc -= split.sccDb;
            return;
        }
    }
}

}  // namespace dpd_lab
}  // namespace QUORCalibrationLibrary
