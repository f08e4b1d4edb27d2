/*
 * Stores the temperature ADC truth and held table of a phone and derives an RF chip's reading from
 * the phone's present temperature. The free functions go through one shared per-handle store.
 */
#include "bench/mmrf/mmrf_tadc_state.h"

#include <algorithm>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"

namespace quorsim {

PerHandleStore<MmrfTadcPhone>& MmrfTadcPhones() {
    static PerHandleStore<MmrfTadcPhone> phones;
    return phones;
}

namespace mmrf_tadc {

void SetTruth(int handle, const TadcTruth& truth) {
    // Changes the truth alone; the held table and its write count stay.
    MmrfTadcPhones().Update(handle, [&truth](MmrfTadcPhone& phone) { phone.truth = truth; });
}

TadcTruth Truth(int handle) {
    return MmrfTadcPhones().Get(handle).truth;
}

std::uint16_t RficAdc(int handle, int rfic) {
    if (rfic < 0 || rfic >= 8) {
        return 0;
    }
    const TadcTruth truth = Truth(handle);
    const double celsius = PhoneTemperatureC(Bench::Instance().Rf().Truth(handle));
    // With 30000 at 25 degrees and a slope of -100, 35 degrees reads 29000. Clamping comes before
    // the cast because a double outside the 16-bit range has no defined conversion.
    const double adc = std::round(truth.adcAt25[static_cast<std::size_t>(rfic)] +
                                  truth.slopePerDegree * (celsius - 25.0));
    return static_cast<std::uint16_t>(std::clamp(adc, 0.0, 65535.0));
}

std::array<std::uint16_t, 64> HeldTable(int handle) {
    return MmrfTadcPhones().Get(handle).held;
}

int TablesWritten(int handle) {
    return MmrfTadcPhones().Get(handle).written;
}

}  // namespace mmrf_tadc
}  // namespace quorsim
