// The shared smart-characterisation database (the APT, ET and DPD searches' form): per blank
// the PA-bias, VPA and GC groups of the phone's own routes at the record's fixed offsets, the
// PA blank it names being one the code-word read knows, and each knob showing in the answer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

class EtDpdSmartCharV9Test : public EtDpdBenchTest {
  protected:
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        blanks_.assign(kSmartCharDbV9Blanks + 1, SmartCharDbV9Blank{});
        result_ = std::make_unique<SmartCharDbV9Result>();
    }

    void AddBlank(std::uint16_t band, std::uint16_t route, std::uint32_t freqKhz,
                  std::int16_t prf32) {
        SmartCharDbV9Blank& blank = blanks_[count_++];
        blank.band = band;
        blank.compRoute = route;
        blank.ulFreqKhz = freqKhz;
        blank.ulBwKhz = 20000;
        blank.waveform = 1;
        blank.modulationOrder = 1;
        blank.rbLength = 50;
        blank.prf = prf32;
        blank.mpr = 32;
        blank.wtpo = 16;
    }

    // The flags are those of the PA (8), VPA (9) and GC (10) searches.
    QUOR_RESULT Query(int handle, std::uint32_t ratSel, std::uint8_t pa, std::uint8_t vpa,
                      std::uint8_t gc, std::size_t count) {
        const SmartCharDbV9Req request{ratSel, 2,   0,  static_cast<std::uint16_t>(count),
                                       pa,     vpa, gc, 0};
        return platform::QUOR_MMRf_EnQuerySmartCharDb_V9_r(handle, 10000, &request, blanks_.data(),
                                                           &confirm_, result_.get());
    }
    QUOR_RESULT Query(int handle, std::uint32_t ratSel = 0) {
        return Query(handle, ratSel, 1, 1, 1, count_);
    }

    // A field of group record b read at its offset in the 47,500-byte answer.
    std::uint32_t Field(std::size_t b, std::size_t offset, std::size_t width) const {
        const auto* bytes =
            reinterpret_cast<const unsigned char*>(result_.get()) + 6700 + 68 * b + offset;
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            value |= static_cast<std::uint32_t>(bytes[k]) << (8 * k);
        }
        return value;
    }

    std::vector<SmartCharDbV9Blank> blanks_;
    std::size_t count_ = 0;
    SmartCharDbV9Cnf confirm_{};
    std::unique_ptr<SmartCharDbV9Result> result_;
};

// Both phones, both RATs: a blank near each sub-band centre at 20 dBm (LUT 0) and just below
// (LUT 1) answers that sub-band and LUT in all three searches' fields; a blank 7.5 MHz off the
// outer centre is still carried, one a kHz further, one on another band and one of a CID the
// phone lacks are not.
TEST_F(EtDpdSmartCharV9Test, EveryBlankAnswersItsRoutesSubBandLutAndGroups) {
    for (int handle : {0, 1}) {
        for (std::uint32_t ratSel : {0u, 1u}) {
            SCOPED_TRACE(std::to_string(handle) + " rat " + std::to_string(ratSel));
            count_ = 0;
            struct Expect {
                int subBand, lut;
                bool carried;
            };
            std::vector<Expect> expected;
            for (const RouteTruth& route : etdpd::Truth(handle).routes) {
                if (RatSel(route) != ratSel) {
                    continue;
                }
                for (int s = 0; s < etdpd::kSubBands; ++s) {
                    const std::uint32_t freq = route.subBandKhz[s] + (s % 2 == 0 ? 4000u : -4000u);
                    AddBlank(route.band, route.compRoute, freq, 20 * 32);
                    expected.push_back({s, 0, true});
                    AddBlank(route.band, route.compRoute, freq, 20 * 32 - 1);
                    expected.push_back({s, 1, true});
                }
                const int last = etdpd::kSubBands - 1;
                AddBlank(route.band, route.compRoute, route.subBandKhz[0] - 7500, 23 * 32);
                expected.push_back({0, 0, true});
                AddBlank(route.band, route.compRoute, route.subBandKhz[last] + 7501, 23 * 32);
                expected.push_back({last, 0, false});
                AddBlank(static_cast<std::uint16_t>(route.band + 1), route.compRoute,
                         route.subBandKhz[1], 10 * 32);
                expected.push_back({1, 1, false});
            }
            AddBlank(1, 9, etdpd::Truth(handle).routes[0].subBandKhz[0], 23 * 32);
            expected.push_back({0, 0, false});

            ASSERT_EQ(Query(handle, ratSel), 0);
            EXPECT_EQ(confirm_.paErrCnt + confirm_.vpaErrCnt + confirm_.gcErrCnt, 0);
            for (std::size_t b = 0; b < expected.size(); ++b) {
                SCOPED_TRACE(b);
                const Expect& e = expected[b];
                const std::uint32_t on = e.carried ? 1 : 0;
                EXPECT_EQ(Field(b, 0, 2), on) << "ET mode";
                EXPECT_EQ(Field(b, 4, 1), on) << "pa_bias_valid";
                EXPECT_EQ(Field(b, 28, 1), on) << "vpa_valid";
                EXPECT_EQ(Field(b, 48, 1), on) << "gc_valid";
                EXPECT_EQ(Field(b, 60, 2), blanks_[b].compRoute) << "cal_idx";
                if (blanks_[b].compRoute == 9) {
                    continue;
                }
                const auto lut = static_cast<std::uint32_t>(e.lut);
                const auto subBand = static_cast<std::uint32_t>(e.subBand);
                const std::uint32_t grouped = (subBand << 16) | lut;
                for (std::size_t group : {8u, 32u, 52u}) {
                    EXPECT_EQ(Field(b, group, 4), grouped) << group;
                    EXPECT_EQ(Field(b, group + 4, 4), lut) << group + 4;
                }
                for (std::size_t lutAt : {21u, 45u, 65u}) {
                    EXPECT_EQ(Field(b, lutAt, 1), lut) << lutAt;
                }
                for (std::size_t subBandAt : {24u, 44u, 64u}) {
                    EXPECT_EQ(Field(b, subBandAt, 1), subBand) << subBandAt;
                }
                EXPECT_EQ(Field(b, 22, 1), blanks_[b].compRoute) << "pa_bias_idx";
                EXPECT_EQ(Field(b, 23, 1), 0u) << "pa_bias_bw_idx";
                EXPECT_EQ(Field(b, 43, 1), 0u) << "vpa_blk_idx";
                EXPECT_EQ(Field(b, 62, 1), 0u) << "gc_bw_idx";
                EXPECT_EQ(Field(b, 63, 1), 0u) << "gc_blk_idx";
            }
            EXPECT_EQ(Field(expected.size(), 60, 2), 0u) << "no record beyond the blanks asked";
        }
    }
}

// Each search's flag gives its own valid flag only; 600 blanks are a query and 601 are not; the
// PA blank a record names is one the code-word read answers with the route's registers at the
// record's LUT.
TEST_F(EtDpdSmartCharV9Test, FlagsCountsAndThePaBlankNamed) {
    const RouteTruth route = etdpd::Truth(1).routes[1];
    AddBlank(route.band, route.compRoute, route.subBandKhz[2], 12 * 32);
    struct Case {
        std::uint8_t pa, vpa, gc;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{0, 1, 0}, Case{0, 0, 1}, Case{0, 0, 0}}) {
        ASSERT_EQ(Query(1, 0, c.pa, c.vpa, c.gc, count_), 0);
        EXPECT_EQ(result_->groups[0].paBiasValid, c.pa);
        EXPECT_EQ(result_->groups[0].vpaValid, c.vpa);
        EXPECT_EQ(result_->groups[0].gcValid, c.gc);
        EXPECT_EQ(result_->groups[0].etMode, 1) << "the blank is carried whatever is asked";
    }
    for (std::size_t b = 1; b < blanks_.size(); ++b) {
        blanks_[b] = blanks_[0];
    }
    ASSERT_EQ(Query(1, 0, 1, 1, 1, kSmartCharDbV9Blanks), 0);
    EXPECT_EQ(result_->groups[kSmartCharDbV9Blanks - 1].gcSubbandIdx, 2);
    EXPECT_NE(Query(1, 0, 1, 1, 1, kSmartCharDbV9Blanks + 1), 0);
    ASSERT_EQ(Query(1, 0, 1, 1, 1, 0), 0) << "an empty query is a query";

    ASSERT_EQ(Query(1), 0);
    const SmartCharDbV9Group& group = result_->groups[0];
    std::vector<PaCwBlank> read(kPaCwGetBlanks);
    read[0] = {group.paBiasIdx, group.paBiasBwIdx, group.paBiasSubbandIdx, 0, 0};
    std::vector<PaCwGetCnfEntry> entries(kPaCwGetBlanks);
    const PaCwGetReq header{0, 1};
    PaCwGetCnfHeader confirmHeader{};
    ASSERT_EQ(platform::QUOR_MMRf_EnGetPaBiasCw_V9_r(1, 10000, &header, read.data(), &confirmHeader,
                                                     entries.data()),
              0);
    for (std::size_t k = 0; k < kPaCwPairs; ++k) {
        EXPECT_EQ(entries[0].pairs[group.paBiasLutIdx][k].address, route.paRegisterAddr[1][k])
            << "a 12 dBm blank runs ET LUT 1; register " << k;
    }
}

// Each database knob shows in the answer the way the phone would report it, and the call fails
// when the phone does.
TEST_F(EtDpdSmartCharV9Test, EveryDatabaseKnobShows) {
    const RouteTruth route = etdpd::Truth(0).routes[0];
    for (int s = 0; s < 3; ++s) {
        AddBlank(route.band, route.compRoute, route.subBandKhz[s], 23 * 32);
    }
    etdpd::Knobs knobs;
    knobs.smartCharPaErrors = 2;
    knobs.smartCharVpaErrors = 50;
    knobs.smartCharGcErrors = 1;
    etdpd::SetKnobs(0, knobs);
    ASSERT_EQ(Query(0), 0);
    EXPECT_EQ(confirm_.paErrCnt, 2);
    EXPECT_EQ(confirm_.vpaErrCnt, 50);
    EXPECT_EQ(confirm_.gcErrCnt, 1);
    EXPECT_STREQ(result_->paErrMsg[1], "PA_DB_ERROR 1");
    EXPECT_EQ(result_->paErrMsg[2][0], '\0');
    EXPECT_STREQ(result_->vpaErrMsg[49], "VPA_DB_ERROR 49");
    EXPECT_STREQ(result_->gcErrMsg[0], "GC_DB_ERROR 0");

    knobs = {};
    knobs.smartCharInvalidBlank = 1;
    knobs.smartCharAptBlank = 2;
    etdpd::SetKnobs(0, knobs);
    ASSERT_EQ(Query(0), 0);
    EXPECT_EQ(confirm_.paErrCnt + confirm_.vpaErrCnt + confirm_.gcErrCnt, 0);
    for (int b = 0; b < 3; ++b) {
        const int valid = b == 1 ? 0 : 1;
        EXPECT_EQ(result_->groups[b].paBiasValid, valid) << b;
        EXPECT_EQ(result_->groups[b].vpaValid, valid) << b;
        EXPECT_EQ(result_->groups[b].gcValid, valid) << b;
        EXPECT_EQ(result_->groups[b].etMode, b == 2 ? 0 : 1) << b;
    }

    // Out of range for every search: LUT 6, sub-band 8, block 4; and LUT 10 for the APT gears.
    struct Case {
        int knob;
        int lut, subBand, block;
    };
    for (const Case& c :
         {Case{1, 6, 2, 0}, Case{2, 0, 8, 0}, Case{3, 0, 2, 4}, Case{4, 10, 2, 0}}) {
        knobs = {};
        knobs.smartCharBadIndex = c.knob;
        etdpd::SetKnobs(0, knobs);
        ASSERT_EQ(Query(0), 0);
        const SmartCharDbV9Group& group = result_->groups[2];
        SCOPED_TRACE(c.knob);
        EXPECT_EQ(group.vpaLutIdx, c.lut);
        EXPECT_EQ(group.gcLutIdx, c.lut);
        EXPECT_EQ(group.paBiasLutIdx, c.lut);
        EXPECT_EQ(group.vpaSubbandIdx, c.subBand);
        EXPECT_EQ(group.gcSubbandIdx, c.subBand);
        EXPECT_EQ(group.vpaBlkIdx, c.block);
        EXPECT_EQ(group.gcBlkIdx, c.block);
    }
    etdpd::SetKnobs(0, {});

    quorsim::FailureSpec failure;
    failure.function = "QUOR_MMRf_EnQuerySmartCharDb_V9_r";
    failure.result = 4;
    quorsim::failures::Inject(failure);
    EXPECT_EQ(Query(0), 4);
}

}  // namespace
}  // namespace quorsim_test
