#pragma once
// The first-generation LTE DPD item tests: a phone whose bands 1, 3, 17 and 40 are DPD
// capable (17 on its HRM path too, 40 in filter mode, 12 supported without DPD), whose band
// PAs are LTE Tx routes of the multi-mode truth (band 1 with two, its halves compressing
// differently), and the journal of what the items sent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lte_item_test_support.h"
#include "quorsim/lte_dpd_fac.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

class LteDpdFacTest : public LteItemTest {
  protected:
    // The family's three forms: the plain item, the HRM path's and the filter path's.
    enum class Form { kNormal, kHrm, kFilter };
    // Runs a fresh item of `form`; its status stays in `code_`, `detail_` and `*code`.
    template <typename Normal, typename Hrm, typename Filter>
    uint32_t RunForm(Form form, int32_t* code) {
        std::unique_ptr<Normal> item;
        switch (form) {
            case Form::kHrm:
                item = std::make_unique<Hrm>(Handle(), id_);
                break;
            case Form::kFilter:
                item = std::make_unique<Filter>(Handle(), id_);
                break;
            default:
                item = std::make_unique<Normal>(Handle(), id_);
        }
        const uint32_t result = item->RunCalibration(false);
        code_ = item->ErrorStatus().GetCode();
        detail_ = item->ErrorStatus().GetDetail();
        if (code != nullptr) {
            *code = code_;
        }
        return result;
    }

    void SetUp() override {
        LteItemTest::SetUp();
        SetBandMap(kLteBandMapSupport, {0, 2, 11, 16, 39});
        SetBandMap(kLteBandMapDpd, {0, 2, 16, 39});
        SetBandMap(kLteBandMapHrm, {11, 16});
        SetBandMap(kLteBandMapCoexistence, {39});
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (auto it = truth.mmrf.tx.begin(); it != truth.mmrf.tx.end();) {
            it = it->first.first == 0 ? truth.mmrf.tx.erase(it) : std::next(it);
        }
        const auto route = [&truth](uint16_t id, uint16_t band, uint32_t low, uint32_t high,
                                    double saturation) {
            quorsim::MmrfTxRouteTruth r;
            r.band = band;
            r.lowKhz = low;
            r.highKhz = high;
            r.saturationDbm = saturation;
            truth.mmrf.tx[{0, id}] = r;
        };
        route(101, 1, 1920000, 1949900, 26.5);
        route(102, 1, 1950000, 1980000, 24.0);
        route(103, 3, 1710000, 1785000, 27.5);
        route(104, 17, 704000, 716000, 25.5);
        route(105, 40, 2300000, 2400000, 23.0);
        quorsim::truth::Set(Id(), truth);
    }

    // The fields of every call of a command, in order.
    std::vector<std::string> Fields(const char* function) {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
    // The commands sent, in order.
    std::vector<std::string> Functions() {
        std::vector<std::string> functions;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            functions.push_back(entry.function);
        }
        return functions;
    }
    static int Field(const std::string& fields, const char* name) {
        const std::string key = std::string(" ") + name + "=";
        const size_t at = (" " + fields).find(key);
        return at == std::string::npos ? -1 : std::atoi(fields.c_str() + at + key.size() - 1);
    }
    std::string Key(const std::string& section, const std::string& key) {
        return CalibrationData().ReadString(section.c_str(), key.c_str(), "<none>");
    }
    static std::vector<double> Numbers(const std::string& text) {
        std::vector<double> values;
        const char* at = text.c_str();
        while (*at != '\0') {
            char* end = nullptr;
            const double value = std::strtod(at, &end);
            if (end == at) {
                break;
            }
            values.push_back(value);
            at = *end == ',' ? end + 1 : end;
        }
        return values;
    }
    // C(x) and sat(f) of a band's PA, from the bench's truth.
    double C(uint16_t band, uint32_t frequency, double x) {
        return quorsim::lte_dpd_fac::CompressionDb(Id(), band, frequency, x);
    }
    double Sat(uint16_t band, uint32_t frequency) {
        return quorsim::lte_dpd_fac::SaturationDbm(Id(), band, frequency);
    }
    // The Tx path compensation the phone's PA at f gives.
    void ExpectTxPath(const std::string& section, uint16_t band, uint32_t frequency) {
        const std::vector<double> values = Numbers(Key(section, "Tx path compensation"));
        ASSERT_EQ(values.size(), 512u) << section;
        for (int i : {0, 255, 511}) {
            EXPECT_EQ(values[i], std::lround(32.0 * C(band, frequency,
                                                      Sat(band, frequency) - 16.0 + i / 32.0)))
                << section << " " << i;
        }
        EXPECT_EQ(Key(section, "Cal Done"), "1") << section;
    }
    // Every command of a good run (five at the least), failed on its own at its own occurrence
    // on a bench `setUp` sets up afresh, fails the run with a failure status.
    void ExpectEachFailedCallFailsTheRun(const std::function<void()>& setUp,
                                         const std::function<uint32_t(int32_t*)>& run) {
        setUp();
        int32_t code = 0;
        ExpectEachCallFailsTheRun([&] { return run(&code); }, [&] { return code; }, 5, setUp);
    }

    int32_t code_ = 0;
    std::string detail_;
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
