/*
 * Answers the PA-bias tuning's frequency query and reset from the handle's phone state, with knobs
 * that let a test change what the answers state. The query and the test's getter both take their
 * records from RecordsOf, so they agree on the frequencies. The reset works on the held routes
 * instead and leaves those records alone.
 */
#include "bench/etdpd/pa_bias_tuning_phone.h"

#include <algorithm>
#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/text_format.h"

namespace quorsim {
namespace etdpd {
namespace {

namespace q = QUORCalibrationLibrary;

std::vector<PaBiasTuningFrequency> RecordsOf(const EtDpdPhone& phone, EtRat rat) {
    // A list set for the RAT wins even when it is empty, which lets a test make a phone with no
    // records; the routes are used only when none was set.
    const auto set = phone.paBiasTuning.frequencies.find(rat);
    if (set != phone.paBiasTuning.frequencies.end()) {
        return set->second;
    }
    std::vector<PaBiasTuningFrequency> records;
    for (const RouteTruth& route : phone.truth.routes) {
        if (route.rat != rat) {
            continue;
        }
        PaBiasTuningFrequency record;
        record.band = route.band;
        record.compRoute = route.compRoute;
        record.bwBoundaryKhz = route.bwBoundaryKhz;
        record.subBandKhz.assign(std::begin(route.subBandKhz), std::end(route.subBandKhz));
        records.push_back(record);
    }
    return records;
}

}  // namespace

void SetPaBiasTuningFrequencies(int handle, EtRat rat,
                                const std::vector<PaBiasTuningFrequency>& records) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.paBiasTuning.frequencies[rat] = records; });
}

void SetPaBiasTuningKnobs(int handle, const PaBiasTuningKnobs& knobs) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) { phone.paBiasTuning.knobs = knobs; });
}

std::vector<PaBiasTuningFrequency> PaBiasTuningFrequencies(int handle, EtRat rat) {
    std::vector<PaBiasTuningFrequency> records;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { records = RecordsOf(phone, rat); });
    return records;
}

unsigned PaBiasTuningResets(int handle) {
    unsigned resets = 0;
    UpdatePhone(handle, [&](EtDpdPhone& phone) { resets = phone.paBiasTuning.resets; });
    return resets;
}

void AnswerPaBiasTuningFrequencies(int handle, EtRat rat, q::MmrfPaBiasFreqCnf* confirm,
                                   q::MmrfPaBiasFreqPeer* peer) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const PaBiasTuningKnobs& knobs = phone.paBiasTuning.knobs;
        const std::vector<PaBiasTuningFrequency> records = RecordsOf(phone, rat);
        // The peer buffer has a fixed number of records, so a longer list is cut to fit, and the
        // count stated below is the cut one.
        const std::size_t held = std::min<std::size_t>(records.size(), q::kMmrfPaBiasFreqRecords);
        for (std::size_t i = 0; i < held; ++i) {
            q::MmrfPaBiasFreqInfo& out = peer->records[i];
            out.band = records[i].band;
            out.compRoute = records[i].compRoute;
            out.bwBoundaryKhz = records[i].bwBoundaryKhz;
            const std::size_t subBands =
                std::min<std::size_t>(records[i].subBandKhz.size(), q::kMmrfPaBiasFreqSubBands);
            std::copy_n(records[i].subBandKhz.begin(), subBands, out.subBandKhz);
            // A knob of 0 or more replaces the stated count but not the frequencies copied, so an
            // answer can state 5 sub-bands while carrying 3. A negative knob states the number
            // copied.
            out.subBandNum = static_cast<std::uint8_t>(
                knobs.statedSubBands >= 0 ? knobs.statedSubBands : static_cast<int>(subBands));
        }
        // The records above are filled whatever this byte says; only the value 1 gives the text
        // OK.
        confirm->isPaBiasTuningFrequencyPass = static_cast<std::uint8_t>(knobs.frequencyPassByte);
        CopyToField(confirm->text, sizeof confirm->text,
                    knobs.frequencyPassByte == 1 ? "OK" : "FAIL");
        confirm->totalBwNum = static_cast<std::uint16_t>(
            knobs.statedRecords >= 0 ? knobs.statedRecords : static_cast<int>(held));
    });
}

int ResetPaBiasTuning(int handle, EtRat rat) {
    int passByte = 1;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Counted on each call, even when the knob makes the pass byte a failure; the routes are
        // reset in that case too.
        ++phone.paBiasTuning.resets;
        passByte = phone.paBiasTuning.knobs.resetPassByte;
        // Routes and held state are matched by index, so the loop stops at the end of the shorter
        // list.
        for (std::size_t i = 0; i < phone.truth.routes.size() && i < phone.held.size(); ++i) {
            if (phone.truth.routes[i].rat == rat) {
                phone.held[i].HoldCodeWord(kDefaultBiasCodeWord);
            }
        }
    });
    return passByte;
}

}  // namespace etdpd
}  // namespace quorsim
