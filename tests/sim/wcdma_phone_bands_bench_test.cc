// The WCDMA phone answers only for the bands it has: a fast-hopping sweep start of any
// interface and the V2 Rx calibration-data write naming a band the phone lacks are refused and
// change nothing, while another phone that has the band takes the same requests.

#include <memory>

#include "quorsim/wcdma_rx.h"
#include "sim/wcdma_test_support.h"

namespace quorsim_test {
namespace {

using WcdmaPhoneBandsBenchTest = BenchTest;

// The link constants in the support header cover band 1 only, so band 2 brings its own mid-band
// channels here.
constexpr int kBand2 = 2;
constexpr std::uint16_t kBand2UplinkMid = 9400;
constexpr std::uint16_t kBand2DownlinkMid = 9800;

// The phone without any chain of band 2.
void RemoveBand2(int handle) {
    // The edits go to a local copy of the truth record, so the phone keeps band 2 until truth::Set
    // stores that copy. The one Tx chain and both Rx paths go, because a chain left behind would
    // still be an entry for band 2.
    quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
    truth.tx.erase({SimRat::kWcdma, kBand2});
    for (int path = 0; path < 2; ++path) {
        truth.rx.erase({SimRat::kWcdma, kBand2, path});
    }
    quorsim::truth::Set(handle, truth);
}

// Builds a one-entry V5 sweep. The band is written both in the request's band list and in the
// entry, and the two must agree. The caller owns the request, and the temporary it passes on with
// get() lives until the end of the full call expression.
std::unique_ptr<WcdmaFhcV5Request> V5Sweep(int band, std::uint16_t uplink, std::uint16_t downlink) {
    auto request = std::make_unique<WcdmaFhcV5Request>();
    request->count = 1;
    request->bands[0] = static_cast<std::uint8_t>(band);
    request->form = 3;
    WcdmaFhcV5RequestEntry& entry = request->entries[0];
    entry.band = static_cast<std::uint8_t>(band);
    entry.frequencySteps = 1;
    entry.powerSteps = 1;
    entry.txUarfcn[0] = uplink;
    entry.rxUarfcn[0] = downlink;
    return request;
}

std::unique_ptr<WcdmaFhcGeneralRequest> OneBandSweep(int band, std::uint16_t uplink,
                                                     std::uint16_t downlink) {
    auto request = std::make_unique<WcdmaFhcGeneralRequest>();
    request->flag = 1;
    request->one = 1;
    request->frequencySteps = 1;
    request->powerSteps = 1;
    request->band[0] = static_cast<std::uint8_t>(band);
    request->txUarfcn[0] = uplink;
    request->rxUarfcn[0] = downlink;
    return request;
}

// Everything but the valid flag, band and path stays zero. Path 1 matters, since the test later
// looks up the held table with that same 1.
WcdmaRxCalibrationDataRequest V2Write(int band) {
    WcdmaRxCalibrationDataRequest request{};
    request.valid = 1;
    request.band = static_cast<std::uint8_t>(band);
    request.path = 1;
    return request;
}

// Both handles run the same steps, so the refusal can only come from the chains removed on handle
// 0. Band 1 goes first on each phone, which shows that the requests are well formed before band 2
// is tried.
TEST_F(WcdmaPhoneBandsBenchTest, ASweepOrV2RxWriteOfABandThePhoneLacksIsRefused) {
    constexpr int kLacking = 0;
    constexpr int kHaving = 1;
    RemoveBand2(kLacking);
    for (const int handle : {kLacking, kHaving}) {
        SCOPED_TRACE(handle);
        const bool has = handle == kHaving;
        // Band 1, which both phones have, is taken by each.
        EXPECT_EQ(platform::QUOR_3Grf_FhcV5_r(handle, 5000,
                                              V5Sweep(kBand1, kUplinkMid, kDownlinkMid).get()),
                  0);
        EXPECT_EQ(platform::QUOR_3Grf_FHC_NoWaitResult_r(
                      handle, 5000, OneBandSweep(kBand1, kUplinkMid, kDownlinkMid).get()),
                  0);
        const WcdmaRxCalibrationDataRequest band1 = V2Write(kBand1);
        EXPECT_EQ(platform::QUOR_3Grf_Set_RX_CalibrationData_r(handle, 5000, &band1), 0);

        // Comparing the result with zero first turns it into a bool, so whatever nonzero code the
        // call returns counts as a refusal.
        EXPECT_EQ(platform::QUOR_3Grf_FhcV5_r(
                      handle, 5000, V5Sweep(kBand2, kBand2UplinkMid, kBand2DownlinkMid).get()) == 0,
                  has);
        EXPECT_EQ(
            platform::QUOR_3Grf_FHC_NoWaitResult_r(
                handle, 5000, OneBandSweep(kBand2, kBand2UplinkMid, kBand2DownlinkMid).get()) == 0,
            has);
        const WcdmaRxCalibrationDataRequest band2 = V2Write(kBand2);
        EXPECT_EQ(platform::QUOR_3Grf_Set_RX_CalibrationData_r(handle, 5000, &band2) == 0, has);
        // A refused write must also leave nothing stored, so the lacking phone holds no band 2
        // table. The band 1 table checked next was written earlier and has to survive that
        // refusal.
        EXPECT_EQ(quorsim::wcdma_rx::HeldV2Table(handle, kBand2, 1).has_value(), has);
        EXPECT_TRUE(quorsim::wcdma_rx::HeldV2Table(handle, kBand1, 1).has_value());
    }
}

}  // namespace
}  // namespace quorsim_test
