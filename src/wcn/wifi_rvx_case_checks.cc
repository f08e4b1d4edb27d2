// The RVX case rules, in the order the phone's limits are tested.

#include "wcn/wifi_rvx_case_checks.h"

#include <algorithm>
#include <cstdio>

#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace wifi {
namespace {

constexpr int32_t kCbw320 = 12;
constexpr int32_t kStandard11be = 6;
constexpr int32_t kChannels320[] = {31, 63, 95, 127, 159, 191};
constexpr int32_t kPreambleEhtMuSu = 13;
constexpr int32_t kPreambleEhtMuDlOfdma = 15;
constexpr int32_t kPreambleEhtTbUlOfdma = 16;
constexpr const char kFailed[] = ",Parse WIFI Test config failed";

template <typename... Args>
std::string Format(const char* pattern, Args... args) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

RvxCaseVerdict Fail(std::string message, std::string detail) {
    return RvxCaseVerdict{false, std::move(message), std::move(detail)};
}

std::string Keyword(const char* text) {
    return std::string(text) + kFailed;
}

// The 802.11be rules for the case's preamble; passes every other standard. The calibration's Rx
// details name the value the rule tested where the others name the preamble.
RvxCaseVerdict CheckEht(const RvxCaseFacts& f, const std::string& section, bool calRx) {
    const char* s = section.c_str();
    const int32_t p = f.preamble;
    const bool calRx16 = calRx && p == kPreambleEhtTbUlOfdma;
    if (p != kPreambleEhtMuSu && p != kPreambleEhtMuDlOfdma && p != kPreambleEhtTbUlOfdma) {
        return Fail(
            Format("%s: incorrect preamble(%d) for 11BE", s, p),
            ErrorDetailSectionKeywordValue(s, Keyword("incorrect preamble for 11BE").c_str(), p));
    }
    const auto rateFails = [&] {
        return Fail(Format("%s: incorrect rate(%d) for preamble(%d)", s, f.rate, p),
                    ErrorDetailSectionKeywordValue(
                        s, Keyword("incorrect rate for preamble").c_str(), calRx16 ? f.rate : p));
    };
    const auto nssFails = [&](int32_t rate) {
        const int32_t value = calRx16 && rate == 14 ? f.nss : rate;
        return Fail(
            Format("%s: incorrect NSS(%d) for rate(%d)", s, f.nss, rate),
            ErrorDetailSectionKeywordValue(s, Keyword("incorrect NSS for rate").c_str(), value));
    };
    if (p == kPreambleEhtMuDlOfdma) {
        const bool rateAllowed = f.rate == 0 || f.rate == 1 || f.rate == 3 || f.rate == 15;
        if (!rateAllowed)
            return rateFails();
        if (f.rate == 15 && f.nss != 1)
            return nssFails(15);
    } else {
        if (f.rate > 15)
            return rateFails();
        if (f.rate == 14) {
            const bool wide = f.cbw == 2 || f.cbw == 5 || f.cbw == 6 || f.cbw == kCbw320;
            if (!wide) {
                return Fail(Format("%s: incorrect CBW(%d) for rate(%d)", s, f.cbw, f.rate),
                            ErrorDetailSectionKeywordValue(
                                s, Keyword("incorrect CBW for rate").c_str(), f.rate));
            }
            if (f.nss != 1)
                return nssFails(14);
        }
        if (f.rate == 15 && f.nss != 1)
            return nssFails(15);
    }
    const int32_t maxGuard = p == kPreambleEhtTbUlOfdma ? 2 : 3;
    if (f.guardInterval < 0 || f.guardInterval > maxGuard) {
        return Fail(
            Format("%s: incorrect guard interval(%d) for preamble(%d)", s, f.guardInterval, p),
            ErrorDetailSectionKeywordValue(s,
                                           Keyword("incorrect guard interval for preamble").c_str(),
                                           calRx && p != kPreambleEhtMuSu ? f.guardInterval : p));
    }
    return RvxCaseVerdict{};
}

}  // namespace

std::string RvxCaseSectionName(CaseDirection direction, int32_t caseIndex) {
    return Format(direction == CaseDirection::Tx ? "WIFI TX Test Case_%d" : "WIFI RX Test Case_%d",
                  caseIndex);
}

RvxCaseVerdict CheckRvxCase(const RvxCaseFacts& f, CaseDirection direction, RvxItemMode mode) {
    return CheckRvxCaseIn(f, direction, mode, RvxCaseSectionName(direction, f.caseIndex));
}

RvxCaseVerdict CheckRvxCaseIn(const RvxCaseFacts& f, CaseDirection direction, RvxItemMode mode,
                              const std::string& section) {
    const char* s = section.c_str();
    const bool tx = direction == CaseDirection::Tx;
    const bool step = mode == RvxItemMode::Step;
    const bool cal = mode == RvxItemMode::Calibration;

    if (tx && f.dbdcBand == 3) {
        const char* keyword =
            step ? "DBDC_band =3 only support RX Test,Parse WIFI Test config failed"
                 : "DBDC_band = 3 only support RX Test";
        return Fail(Format("%s: DBDC_band = %d only support RX Test", s, f.dbdcBand),
                    ErrorDetailSectionKeywordValue(s, keyword, f.dbdcBand));
    }
    if (f.cbw != f.dbw) {
        const std::string keyword = !tx    ? Keyword("CBW and DBW are not the same")
                                    : step ? Keyword("CBW != DBW")
                                           : std::string("CBW and DBW are not the same");
        return Fail(Format("%s: CBW and DBW are not the same", s),
                    ErrorDetailSectionKeyword(s, keyword.c_str()));
    }
    if (f.cbw == kCbw320) {
        for (int32_t channel : f.channels) {
            if (std::find(std::begin(kChannels320), std::end(kChannels320), channel) ==
                std::end(kChannels320)) {
                return Fail(Format("%s: incorrect channel(%d) for BW320", s, channel),
                            ErrorDetailSectionKeywordValue(
                                s, Keyword("incorrect channel for BW320").c_str(), channel));
            }
        }
    }
    if (f.testCondition == kStandard11be) {
        RvxCaseVerdict eht = CheckEht(f, section, cal && !tx);
        if (!eht.passed)
            return eht;
    }
    if (!tx && f.ant == 4 && f.dbdcBand != 3) {
        return Fail(Format("%s: incorrect band(%d) for ANT4", s, f.dbdcBand),
                    ErrorDetailSectionKeywordValue(s, Keyword("incorrect band for ANT4").c_str(),
                                                   f.dbdcBand));
    }
    if (f.dbdcBand < 0 || f.dbdcBand > 3) {
        // This rule's detail is the message itself and no line is logged before the status.
        return Fail(std::string(), Format("%s: incorrect DBDC band(%d)", s, f.dbdcBand));
    }
    if (cal && tx && (f.ant < 0 || f.ant > 2)) {
        // Only antennas 0, 1 and 2 name a path, a car kit and a port for the calibration.
        return Fail(Format("%s: incorrect ANT(%d)", s, f.ant),
                    ErrorDetailSectionKeywordValue(s, Keyword("incorrect ANT").c_str(), f.ant));
    }
    if (mode != RvxItemMode::Calibration) {
        // A test files one result per channel of a case: a channel listed twice would be
        // measured twice and its second measurement dropped without a trace (mends a lost
        // measurement).
        for (size_t i = 0; i < f.channels.size() && f.channels[i] > 0; ++i) {
            const auto first = f.channels.begin() + static_cast<long>(i);
            if (std::find(f.channels.begin(), first, f.channels[i]) != first) {
                return Fail(Format("%s: channel %d listed twice", s, f.channels[i]),
                            ErrorDetailSectionKeywordValue(
                                s, Keyword("channel listed twice").c_str(), f.channels[i]));
            }
        }
    }
    return RvxCaseVerdict{};
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
