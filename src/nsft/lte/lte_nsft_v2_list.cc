/*
 * Turns the raw data of one executed plan into records tied to a test case. Both fills walk the
 * band slots and frequencies of the plan's request and take the case number from the plan's map.
 * The Tx fill pairs the request's routes with the instrument's blocks, while the Rx fill copies
 * the phone's report and converts its RSSI. A fill stops at the first entry it refuses and returns
 * the code and text instead of throwing. The records appended before that entry stay in the output
 * vector, so a caller can still log or merge them.
 */
#include "nsft/lte/lte_nsft_v2_list.h"

#include <cmath>
#include <limits>

#include "nsft/lte/lte_nsft_base_rules.h"

namespace QUORCalibrationLibrary {
namespace {

// Opens the zero-count failure text when the caller passes no method name of its own.
constexpr char kFillRx[] = "QUORCalibrationLibrary::CLteNsftV2Class::FillInRxListModeResults";

// A per-RB RSSI in 1/128 dBm over the whole bandwidth, cut toward zero; none when it leaves
// the field.
std::optional<int16_t> WholeBandwidth(int16_t perRb, uint8_t bandwidth) {
    // The report counts in 1/128 dB steps, so a raw -8960 enters the conversion as -70.0 dBm.
    const double dbm = LteRbPowerToChannelPower(perRb / 128.0, bandwidth);
    // Back to 1/128 steps: a scaled -8960.7 becomes -8960, not -8961.
    const double scaled = std::trunc(dbm * 128.0);
    // Checked while still a double, because converting an out-of-range double to int16_t is
    // undefined in C++. The field reaches from -256 dBm to just under +256 dBm.
    if (scaled < std::numeric_limits<int16_t>::min() ||
        scaled > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(scaled);
}

}  // namespace

// The blocks lie in one flat array: band slot outermost, then frequency, then route entry. The
// strides are the fixed capacities, not the counts in use, so k = 1, j = 0, r = 0 is found at
// kLteNsftListFrequencies * kLteNsftListRoutes even when slot 0 holds a single frequency. The
// indexes are not checked here.
const LteNsftTxResultBlock& LteNsftV2TxBlock(const LteNsftPlanTxResults& results, size_t k,
                                             size_t j, size_t r) {
    return results.blocks[(k * kLteNsftListFrequencies + j) * kLteNsftListRoutes + r];
}

// The writable twin, for changing a block in place. Its index formula must stay the same as the
// const one's, or a block would be changed in one place and read from another.
LteNsftTxResultBlock& LteNsftV2TxBlock(LteNsftPlanTxResults& results, size_t k, size_t j,
                                       size_t r) {
    return results.blocks[(k * kLteNsftListFrequencies + j) * kLteNsftListRoutes + r];
}

// Appends one record per frequency entry. A record is pushed only after its routes have all
// passed, so a refused entry leaves nothing of itself in `out`.
std::optional<LteNsftV2FillFailure> FillLteNsftV2TxResults(const LteNsftV2Plan& plan,
                                                           const LteNsftPlanTxResults& results,
                                                           std::vector<LteNsftTxResult>& out) {
    const LteNsftPlanDutRequest& request = plan.Request();
    for (size_t k = 0; k < request.bandSlotCount; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount; ++j) {
            const LteNsftTrxFrequency& entry = slot.frequencies[j];
            LteNsftTxResult result;
            // A plan position says nothing about the test case by itself; the map made with the
            // plan links the two.
            result.testCaseIndex = plan.MapAt(k, j).testCase;
            result.band = slot.band;
            result.txBandwidth = entry.bandwidth;
            // Must come before the route loop, which uses r to index the fixed arrays of the
            // request and of the record.
            if (entry.txRouteCount > kLteNsftListRoutes) {
                return LteNsftV2FillFailure{
                    3000, "Tx result of band slot " + std::to_string(k) + ", frequency " +
                              std::to_string(j) + " holds " + std::to_string(entry.txRouteCount) +
                              " routes"};
            }
            for (size_t r = 0; r < entry.txRouteCount; ++r) {
                const LteNsftTxResultBlock& block = LteNsftV2TxBlock(results, k, j, r);
                // Checked before the block is copied, so whoever reads the record later can loop
                // up to its stepCount.
                if (block.stepCount > kLteNsftPlanSteps) {
                    return LteNsftV2FillFailure{
                        3000, "Tx result of band slot " + std::to_string(k) + ", frequency " +
                                  std::to_string(j) + ", route entry " + std::to_string(r) +
                                  " holds " + std::to_string(block.stepCount) + " steps"};
                }
                // The route and path come from the request and the measurement from the
                // instrument; the shared index r is what pairs them.
                result.routes[r] = {entry.txRoutes[r].route, entry.txRoutes[r].path};
                result.blocks[r] = block;
            }
            result.routeCount = static_cast<uint8_t>(entry.txRouteCount);
            out.push_back(std::move(result));
        }
    }
    return std::nullopt;
}

// The band slot and frequency counts come from the request, the route and step counts from the
// phone's report, and so only the latter two are checked here before they bound a loop.
std::optional<LteNsftV2FillFailure> FillLteNsftV2RxResults(const LteNsftV2Plan& plan,
                                                           const LteNsftPlanConfirm& confirm,
                                                           std::vector<LteNsftRxResult>& out,
                                                           bool zeroCountFails,
                                                           const char* qualifiedMethod) {
    const LteNsftPlanDutRequest& request = plan.Request();
    for (size_t k = 0; k < request.bandSlotCount; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount; ++j) {
            LteNsftRxResult result;
            result.testCaseIndex = plan.MapAt(k, j).testCase;
            result.band = confirm.bands[k].band;
            result.txBandwidth = slot.frequencies[j].bandwidth;
            // A copy, so the RSSI conversion below leaves `confirm` with the phone's own per
            // resource block values, which a caller may still want to log.
            result.frequency = confirm.bands[k].frequencies[j];
            LteNsftTrxFrequencyBlock& block = result.frequency;
            if (block.rxRouteCount > kLteNsftTrxRoutes) {
                return LteNsftV2FillFailure{
                    4006, "Rx report of band slot " + std::to_string(k) + ", frequency " +
                              std::to_string(j) + " holds " + std::to_string(block.rxRouteCount) +
                              " routes"};
            }
            for (size_t r = 0; r < block.rxRouteCount; ++r) {
                LteNsftTrxRouteBlock& route = block.routes[r];
                if (route.stepCount > kLteNsftTrxRxSteps) {
                    return LteNsftV2FillFailure{
                        4006, "Rx report of route " + std::to_string(route.route) + " holds " +
                                  std::to_string(route.stepCount) + " steps"};
                }
                for (size_t s = 0; s < route.stepCount; ++s) {
                    LteNsftRxStepResult& step = route.steps[s];
                    for (int path = 0; path < 2; ++path) {
                        // The step is overwritten only once the conversion has succeeded, so the
                        // failure text shows the value as the phone reported it.
                        const auto whole = WholeBandwidth(step.rssi[path], result.txBandwidth);
                        if (!whole) {
                            return LteNsftV2FillFailure{
                                4006, "Rx report of route " + std::to_string(route.route) +
                                          " step " + std::to_string(s) + " RSSI " +
                                          std::to_string(step.rssi[path])};
                        }
                        step.rssi[path] = *whole;
                    }
                    // With 0 good and 0 bad blocks there is no error ratio to form. One counted
                    // block of either kind is enough to pass.
                    if (zeroCountFails && step.crcOk + step.crcNg == 0) {
                        return LteNsftV2FillFailure{
                            3000,
                            std::string(qualifiedMethod != nullptr ? qualifiedMethod : kFillRx) +
                                ": total CRC count is zero. crcOK_cnt(" +
                                std::to_string(step.crcOk) + "), crcNG_cnt(" +
                                std::to_string(step.crcNg) + ")!"};
                    }
                }
            }
            // Reached only when the whole entry has passed. After a failure `out` therefore holds
            // an unbroken run of entries from the start of the plan, which lets a caller match
            // them by position.
            out.push_back(result);
        }
    }
    return std::nullopt;
}

// The position in the table is the status value, so 2 reads "DL sync error". A text inserted in
// the middle would shift the ones after it.
const char* LteNsftL1cStatusText(uint32_t status) {
    static const char* const kTexts[] = {"No error",
                                         "Cell not exist",
                                         "DL sync error",
                                         "MB MIB decode error",
                                         "SI period too short",
                                         "SI period error",
                                         "SRV meas cnt error",
                                         "Database incorrect",
                                         "CS vrfy error",
                                         "SRV nbr RX overlap",
                                         "RX fsm strt offst error",
                                         "RX fsm RX cid cnt error",
                                         "DL sync data RX conflict",
                                         "DL sync cmd with RX error",
                                         "Cell tbl set wait csr rot",
                                         "Nrml_MIB_decode_error",
                                         "Invalid cti error",
                                         "No match cell in cs rlt"};
    // The bound is taken from the table itself and follows it when a text is added at the end.
    return status < sizeof kTexts / sizeof kTexts[0] ? kTexts[status] : kTexts[0];
}

}  // namespace QUORCalibrationLibrary
