#include "nsft/legacy/tdscdma/tdscdma_nsft_rules.h"

#include <algorithm>

namespace QUORCalibrationLibrary {

namespace {

// The downlink level the instrument opens a test case with.
constexpr double kCaseDownlinkDbm = -63.0;

}  // namespace

// A BER count of 0 asks for one bit (mends a rate of no bits, a division by zero).
TdscdmaBitCountBer::TdscdmaBitCountBer(uint32_t required) : m_required(std::max(required, 1u)) {}

void TdscdmaBitCountBer::SetBaseline(uint32_t bits, uint32_t errors) {
    m_baseBits = bits;
    m_baseErrors = errors;
    m_bitGrowth = 0;
    m_errorGrowth = 0;
}

std::optional<double> TdscdmaBitCountBer::Add(uint32_t bits, uint32_t errors) {
    if (bits < m_baseBits || errors < m_baseErrors) {
        // A restarted counter counts from its new value (mends an unsigned difference wrapping).
        SetBaseline(bits, errors);
        return std::nullopt;
    }
    m_bitGrowth = bits - m_baseBits;
    m_errorGrowth = errors - m_baseErrors;
    if (m_bitGrowth < m_required) {
        return std::nullopt;
    }
    return 100.0 * static_cast<double>(m_errorGrowth) / static_cast<double>(m_bitGrowth);
}

TdscdmaNsftPreSetting TdscdmaPreSetting(uint8_t berMode, uint16_t bandConfiguration) {
    TdscdmaNsftPreSetting setting{};
    setting.berMode = berMode;
    setting.bandConfiguration = bandConfiguration;
    return setting;
}

TdscdmaNsftTestCase TdscdmaTesterCase(const TdscdmaNsftConfig& config, uint32_t k) {
    TdscdmaNsftTestCase testCase{};
    testCase.uarfcn = config.channel[k];
    testCase.cableLossDb = config.cableLoss[k];
    testCase.downlinkDbm = kCaseDownlinkDbm;
    return testCase;
}

TdscdmaNsftTxInput TdscdmaTxInput(const TdscdmaNsftConfig& config, uint32_t k) {
    return TdscdmaNsftTxInput{config.minPowerAverageHigh[k], config.maxPowerAverageHigh[k]};
}

TdscdmaNsftBerSetting TdscdmaBerSetting(double downlinkDbm, bool berFromTester, uint32_t count) {
    TdscdmaNsftBerSetting setting{};
    setting.downlinkDbm = downlinkDbm;
    setting.berFromTester = berFromTester ? 1 : 0;
    setting.count = count;
    return setting;
}

}  // namespace QUORCalibrationLibrary
