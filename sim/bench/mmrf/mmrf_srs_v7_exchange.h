#pragma once
// The SRS Tx compensation exchange of the V7 phones per DUT (quorsim/mmrf_srs_v7.h): the
// phone's SRS route information, the instrument's plan as it was started, the phone's run of
// an SRS request on the physical model, the instrument's results of that run and the
// compensation records the phone holds.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_srs_v7.h"

namespace quorsim {

class Bench;

// One carkit column the phone transmitted: its power per frequency row.
struct SrsV7Entry {
    QUORCalibrationLibrary::MmrfSrsTxCalEntry request{};
    double outputDbm[QUORCalibrationLibrary::kSrsV7Frequencies]
                    [QUORCalibrationLibrary::kSrsV7Carkits] = {};
};

struct SrsV7Round {
    bool started = false;
    QUORCalibrationLibrary::FhcSrsV7Plan plan{};
    bool phoneRan = false;
    std::vector<SrsV7Entry> entries;
};

class MmrfSrsV7State {
  public:
    static MmrfSrsV7State& Instance();
    void Reset();
    SrsV7Round Round(int handle) const;
    void SetRound(int handle, SrsV7Round round);
    std::vector<mmrf_srs_v7::RoundRecord> Records(int handle) const;
    void AddRecord(int handle, mmrf_srs_v7::RoundRecord record);

    using RecordKey = std::pair<int, std::uint16_t>;  // RAT, route
    void Hold(int handle, std::uint32_t rat,
              const std::vector<QUORCalibrationLibrary::SrsTxCompRecord>& records);
    bool Held(int handle, const RecordKey& key, QUORCalibrationLibrary::SrsTxCompRecord* out) const;
    std::vector<std::uint16_t> Writes(int handle) const;

  private:
    MmrfSrsV7State() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    struct Dut {
        SrsV7Round round;
        std::vector<mmrf_srs_v7::RoundRecord> records;
        std::map<RecordKey, QUORCalibrationLibrary::SrsTxCompRecord> held;
        std::vector<std::uint16_t> writes;
    };
    mutable std::mutex m_mutex;
    std::array<Dut, kHandleCount> m_duts;
};

// The phone's SRS routes of a RAT (0 LTE, 1 NR) into the confirm.
QUORCalibrationLibrary::QUOR_RESULT AnswerSrsTxCalInfo(
    Bench& bench, int handle, std::uint32_t rat,
    QUORCalibrationLibrary::MmrfSrsTxCalInfoConfirm* confirm);

// The phone runs an SRS request on the DUT's round; the QuorCore result.
QUORCalibrationLibrary::QUOR_RESULT RunSrsV7Request(
    Bench& bench, int handle, const QUORCalibrationLibrary::MmrfSrsTxCalRequest& request);

// The instrument's measured powers of the round; 0, else the failing result with its reason.
int FetchSrsV7Results(Bench& bench, int handle, QUORCalibrationLibrary::FhcSrsV7Result* result,
                      std::string* reason);

}  // namespace quorsim
