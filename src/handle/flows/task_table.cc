#include "handle/flows/task_table.h"

#include <algorithm>
#include <cstring>

#include "foundation/ini/ini_file.h"
#include "handle/flows/c2k_calibration_flows.h"
#include "handle/flows/co_tms_flows.h"
#include "handle/flows/et_dpd_flow.h"
#include "handle/flows/gge_calibration_flows.h"
#include "handle/flows/lte_calibration_flows.h"
#include "handle/flows/lte_nsft_flows.h"
#include "handle/flows/nr_calibration_flows.h"
#include "handle/flows/nr_nsft_flows.h"
#include "handle/flows/run_chain.h"
#include "handle/flows/self_cal_flows.h"
#include "handle/flows/task_sequence.h"
#include "handle/flows/tdscdma_calibration_flows.h"
#include "handle/flows/temperature_sensor_flow.h"
#include "handle/flows/transceiver_power_flows.h"
#include "handle/flows/wcdma_calibration_flows.h"
#include "handle/flows/wcn_test_flows.h"
#include "handle/library_handle.h"
#include "handle_view/start_config.h"

namespace QUORCalibrationLibrary {

namespace {

int32_t CheckCalDataDownloadTask(QUORCalibrationLibrary_HANDLE& handle) {
    return handle.CheckCalDataDownload();
}

#define QUORCAL_TASK_OP(name) "QUORCalibrationLibrary_HANDLE::" #name

// A task whose operation runs.
constexpr TaskRecord Runs(uint16_t id, const char* name, const char* operation, TaskRun run,
                          const char* related) {
    return TaskRecord{id, name, "", operation, run, related};
}
// A task the table gives no operation.
constexpr TaskRecord Unsupported(uint16_t id, const char* name, const char* related) {
    return TaskRecord{id, name, "Not support now", nullptr, nullptr, related};
}

constexpr const char* kAfterCrystal = "0,4,6,8,10,12,21,22";

const TaskRecord kTaskTable[] = {
    Runs(0, "Multi mode pre-self calibration", QUORCAL_TASK_OP(RunMmrfPreSelfCalibrationTask),
         &RunMmrfPreSelfCalibrationTask, "21"),
    Runs(1, "Multi mode post-self calibration", QUORCAL_TASK_OP(RunMmrfPostSelfCalibrationTask),
         &RunMmrfPostSelfCalibrationTask,
         "0,4,6,8,10,12,21,22,25,26,27,28,29,30,31,46,47,48,49,50"),
    Runs(2, "NR FR2 pre-self calibration", QUORCAL_TASK_OP(RunNrFr2PreSelfCalibration),
         &RunNrFr2PreSelfCalibration, "21"),
    Unsupported(3, "NR FR2 post-self calibration", "21"),
    Runs(4, "GGE pre-self calibration", QUORCAL_TASK_OP(RunGgePreSelfCalibrationTask),
         &RunGgePreSelfCalibrationTask, "21"),
    Runs(5, "GGE post-self calibration", QUORCAL_TASK_OP(RunGgePostSelfCalibrationTask),
         &RunGgePostSelfCalibrationTask, "0,4,6,8,10,12,21,22,25"),
    Runs(6, "WCDMA pre-self calibration", QUORCAL_TASK_OP(RunWcdmaPreSelfCalibrationTask),
         &RunWcdmaPreSelfCalibrationTask, "21"),
    Runs(7, "WCDMA post-self calibration", QUORCAL_TASK_OP(RunWcdmaPostSelfCalibrationTask),
         &RunWcdmaPostSelfCalibrationTask, "0,4,6,8,10,12,21,22,26"),
    Runs(8, "TDSCDMA pre-self calibration", QUORCAL_TASK_OP(RunTdscdmaPreSelfCalibrationTask),
         &RunTdscdmaPreSelfCalibrationTask, "21"),
    Runs(9, "TDSCDMA post-self calibration", QUORCAL_TASK_OP(RunTdscdmaPostSelfCalibrationTask),
         &RunTdscdmaPostSelfCalibrationTask, "0,4,6,8,10,12,21,22,28"),
    Runs(10, "C2K pre-self calibration", QUORCAL_TASK_OP(RunC2kPreSelfCalibration),
         &RunC2kPreSelfCalibration, "21"),
    Unsupported(11, "C2K post-self calibration", "0,4,6,8,10,12,21,22,27"),
    Runs(12, "LTE pre-self calibration", QUORCAL_TASK_OP(RunLtePreSelfCalibrationTask),
         &RunLtePreSelfCalibrationTask, "21"),
    Runs(13, "LTE post-self calibration", QUORCAL_TASK_OP(RunLtePostSelfCalibrationTask),
         &RunLtePostSelfCalibrationTask, "0,4,6,8,10,12,21,22,29"),
    Runs(14, "WCDMA DPD calibration", QUORCAL_TASK_OP(RunWcdmaDpdCalibration),
         &RunWcdmaDpdCalibration, "0,4,6,8,10,12,21,22,26"),
    Runs(15, "C2K DPD calibration", QUORCAL_TASK_OP(RunC2kDpdCalibration), &RunC2kDpdCalibration,
         "0,4,6,8,10,12,21,22,27"),
    Runs(16, "LTE DPD calibration", QUORCAL_TASK_OP(RunLteDpdCalibration), &RunLteDpdCalibration,
         "0,4,6,8,10,12,21,22,29,47"),
    Runs(17, "NR DPD calibration", QUORCAL_TASK_OP(RunNrDpdCalibration), &RunNrDpdCalibration,
         "0,4,6,8,10,12,21,22,30,48"),
    Runs(18, "NR FR2 DPD calibration", QUORCAL_TASK_OP(RunNrFr2DpdCalibration),
         &RunNrFr2DpdCalibration, "2,21"),
    Runs(19, "LTE ET calibration", QUORCAL_TASK_OP(RunLteEtCalibration), &RunLteEtCalibration,
         "0,4,6,8,10,12,21,22,29"),
    Runs(20, "NR ET calibration", QUORCAL_TASK_OP(RunNrEtCalibration), &RunNrEtCalibration,
         "0,4,6,8,10,12,21,22,30"),
    Runs(21, "TADC calibration", QUORCAL_TASK_OP(RunTemperatureSensorCalibration),
         &RunTemperatureSensorCalibration, ""),
    Runs(22, "AFC calibration", QUORCAL_TASK_OP(RunAfcCalibration), &RunAfcCalibration,
         "0,4,6,8,10,12,21"),
    Runs(23, "LTE co-TMS calibration", QUORCAL_TASK_OP(RunLteCoTmsCalibration),
         &RunLteCoTmsCalibration, kAfterCrystal),
    Runs(53, "NR co-TMS calibration", QUORCAL_TASK_OP(RunNrCoTmsCalibration),
         &RunNrCoTmsCalibration, kAfterCrystal),
    Runs(24, "GSM co-TMS calibration", QUORCAL_TASK_OP(RunGsmCoTmsCalibration),
         &RunGsmCoTmsCalibration, kAfterCrystal),
    Runs(25, "GGE calibration", QUORCAL_TASK_OP(RunGgeTrxCalibration), &RunGgeTrxCalibration,
         kAfterCrystal),
    Runs(26, "WCDMA calibration", QUORCAL_TASK_OP(RunWcdmaTrxCalibration), &RunWcdmaTrxCalibration,
         kAfterCrystal),
    Runs(27, "C2K calibration", QUORCAL_TASK_OP(RunC2kTrxCalibration), &RunC2kTrxCalibration,
         kAfterCrystal),
    Runs(28, "TDSCDMA calibration", QUORCAL_TASK_OP(RunTdscdmaCalibration), &RunTdscdmaCalibration,
         kAfterCrystal),
    Runs(29, "LTE calibration", QUORCAL_TASK_OP(RunLteTrxCalibration), &RunLteTrxCalibration,
         kAfterCrystal),
    Runs(30, "NR calibration", QUORCAL_TASK_OP(RunNrTrxCalibration), &RunNrTrxCalibration,
         kAfterCrystal),
    Runs(31, "NR SRS calibration", QUORCAL_TASK_OP(RunNrSrsCalibration), &RunNrSrsCalibration,
         "0,4,6,8,10,12,21,22,30"),
    Runs(32, "GGE NSFT", QUORCAL_TASK_OP(RunGgeNsft), &RunGgeNsft, "0,4,6,8,10,12,21,22,25"),
    Runs(33, "WCDMA NSFT", QUORCAL_TASK_OP(RunWcdmaTestForFrequencyTest),
         &RunWcdmaTestForFrequencyTest, "0,4,6,8,10,12,14,21,22,26"),
    Runs(34, "C2K NSFT", QUORCAL_TASK_OP(RunC2kNsft), &RunC2kNsft, "0,4,6,8,10,12,15,21,22,27"),
    Runs(35, "TDSCDMA NSFT", QUORCAL_TASK_OP(RunTdscdmaNsft), &RunTdscdmaNsft,
         "0,4,6,8,10,12,21,22,28"),
    Runs(36, "LTE NSFT", QUORCAL_TASK_OP(RunLteNsft), &RunLteNsft, "0,4,6,8,10,12,16,19,21,22,29"),
    Runs(37, "NR NSFT", QUORCAL_TASK_OP(RunNrNsft), &RunNrNsft, "0,4,6,8,10,12,17,20,21,22,30"),
    Runs(38, "NR FR2 NSFT", QUORCAL_TASK_OP(RunNrFr2Nsft), &RunNrFr2Nsft, "0,3,8,18,21"),
    Runs(39, "TAS NSFT", QUORCAL_TASK_OP(RunTasTest), &RunTasTest, "25,26,27,28,29,30"),
    Runs(49, "Conectivity WIFI crystal trim", QUORCAL_TASK_OP(RunWIFI_CrystalTrim),
         &RunWifiCrystalTrim, ""),
    Runs(50, "Conectivity WIFI power calibration", QUORCAL_TASK_OP(RunWIFI_PowerCal),
         &RunWifiPowerCal, ""),
    Runs(51, "Conectivity BT crystal trim", QUORCAL_TASK_OP(RunBT_CrystalTrim), &RunBtCrystalTrim,
         ""),
    Runs(52, "Conectivity BT power calibration", QUORCAL_TASK_OP(RunBT_PowerCal), &RunBtPowerCal,
         ""),
    Runs(40, "Conectivity test", QUORCAL_TASK_OP(RunWcnTest), &RunWcnTest, ""),
    Runs(41, "GGE co-TMS measurement", QUORCAL_TASK_OP(RunGgeCoTmsMeasurement),
         &RunGgeCoTmsMeasurement, "22"),
    Runs(42, "Cal data download check test", QUORCAL_TASK_OP(CheckCalDataDownload),
         &CheckCalDataDownloadTask, "25,26,27,28,29,30"),
    Runs(43, "Transceiver power test", QUORCAL_TASK_OP(RunTransceiverPowerTest),
         &RunTransceiverPowerTest, ""),
    Runs(44, "LTE SRS calibration", QUORCAL_TASK_OP(RunLteSrsCalibration), &RunLteSrsCalibration,
         "0,4,6,8,10,12,21,22,29"),
    Runs(45, "LTE multi coupler calibration", QUORCAL_TASK_OP(RunLteMultiCplCalibration),
         &RunLteMultiCplCalibration, "0,4,6,8,10,12,21,22,29"),
    Runs(46, "NR multi coupler calibration", QUORCAL_TASK_OP(RunNrMultiCplCalibration),
         &RunNrMultiCplCalibration, "0,4,6,8,10,12,21,22,30"),
    Runs(47, "LTE TAS calibration", QUORCAL_TASK_OP(RunLteTasTrxCalibration),
         &RunLteTasTrxCalibration, "0,4,6,8,10,12,21,22,29"),
    Runs(48, "NR TAS calibration", QUORCAL_TASK_OP(RunNrTasTrxCalibration), &RunNrTasTrxCalibration,
         "0,4,6,8,10,12,21,22,30"),
    Runs(54, "ET/DPD calibration", QUORCAL_TASK_OP(RunEtDpdCalibration), &RunEtDpdCalibration,
         "0,4,6,8,10,12,21,22,29,30,47,48"),
};

#undef QUORCAL_TASK_OP

static_assert(sizeof kTaskTable / sizeof kTaskTable[0] == 55, "the task table holds 55 tasks");

template <size_t N>
uint32_t Word(const std::array<uint8_t, N>& record, size_t offset) {
    return LittleEndianU32(record.data(), N, offset);
}

template <size_t N>
bool Bits(const std::array<uint8_t, N>& record, size_t offset, uint8_t mask) {
    return offset < N && (record[offset] & mask) == mask;
}

// A version word with bit 0 set whose value with the two low bits cleared is at least `least`.
bool VersionAtLeast(uint32_t word, uint32_t least) {
    return (word & 1u) != 0 && (word & ~3u) >= least;
}

constexpr size_t kLteGenerationWordOffset = 156;
constexpr size_t kNrGenerationWordOffset = 12;
constexpr size_t kMmrfTasCalibrationOffset = 12 + 4 * 99;

}  // namespace

const TaskRecord* TaskTable(size_t* count) {
    if (count != nullptr) {
        *count = sizeof kTaskTable / sizeof kTaskTable[0];
    }
    return kTaskTable;
}

const TaskRecord* FindTaskRecord(uint16_t id) {
    for (const TaskRecord& task : kTaskTable) {
        if (task.id == id) {
            return &task;
        }
    }
    return nullptr;
}

const std::vector<uint16_t>& DefaultTaskSequence() {
    static const std::vector<uint16_t> ids = {
        21, 0,  4,  6,  8,  12, 10, 2,  18, 22, 41, 23, 53, 25, 5,  26, 14, 7,  28,
        9,  29, 44, 47, 45, 16, 19, 13, 30, 31, 48, 46, 17, 20, 54, 38, 27, 11, 15,
        1,  3,  43, 32, 33, 35, 36, 37, 34, 24, 39, 49, 50, 51, 52, 40, 42};
    return ids;
}

const std::vector<uint16_t>& ConnectivityTaskSequence() {
    static const std::vector<uint16_t> ids = {49, 50, 51, 52, 40};
    return ids;
}

bool IsEtDpdCombinedSupported(const TaskTargetFacts& facts) {
    return VersionAtLeast(Word(facts.lte, 92), 28) || VersionAtLeast(Word(facts.lte, 124), 28) ||
           VersionAtLeast(Word(facts.nr, 36), 16) || VersionAtLeast(Word(facts.nr, 32), 16);
}

bool IsTargetTasCalibrationOff(const TaskTargetFacts& facts) {
    const uint32_t word = Word(facts.mmrf, kMmrfTasCalibrationOffset);
    return !((word & 1u) != 0 && (word & 4u) != 0);
}

bool IsTaskSupportedByTarget(uint16_t id, const TaskTargetFacts& f) {
    const auto& m = f.mmrf;
    const uint32_t lteGeneration = Word(f.lte, kLteGenerationWordOffset);
    const uint32_t nrGeneration = Word(f.nr, kNrGenerationWordOffset);
    auto eitherBlockByte = [&m](uint8_t mask) { return Bits(m, 20, mask) || Bits(m, 24, mask); };
    switch (id) {
        case 0:
            return (Word(m, 124) & 0x4u) != 0;
        case 1:
            return (Word(m, 124) & 0x8u) != 0;
        case 2:
            return Bits(f.nr, 64, 0x01);
        case 4:
            return eitherBlockByte(0x05);
        case 5:
            return Bits(m, 80, 0x05);
        case 6:
            return eitherBlockByte(0x21);
        case 7:
            return Bits(m, 80, 0x21);
        case 8:
            return eitherBlockByte(0x09);
        case 9:
            return Bits(m, 80, 0x09);
        case 10:
            return eitherBlockByte(0x11);
        case 12:
            return eitherBlockByte(0x01);
        case 13: {
            const uint32_t word = Word(m, 80);
            return (word & 1u) != 0 && ((word >> 2) & 0x30u) != 0;
        }
        case 14:
            return Bits(f.wcdma, 112, 0x01);
        case 15:
            return f.c2k && f.c2kMultiModeFormat && f.mmc2kFifthWord != 0;
        case 16:
            return Bits(f.lte, 124, 0x01) && !IsEtDpdCombinedSupported(f);
        case 17:
            return Bits(f.nr, 32, 0x01) && !IsEtDpdCombinedSupported(f);
        case 18:
            return Bits(f.nr, 72, 0x01);
        case 19:
            return Bits(f.lte, 92, 0x01) && !IsEtDpdCombinedSupported(f);
        case 20:
            return Bits(f.nr, 36, 0x01) && !IsEtDpdCombinedSupported(f);
        case 21:
        case 22:
        case 40:
        case 49:
        case 50:
        case 51:
        case 52:
            return true;
        case 23:
            return Bits(m, 112, 0x01);
        case 24:
        case 25:
        case 32:
        case 41:
            return f.gsm;
        case 26:
        case 33:
            return f.wcdmaRat;
        case 27:
        case 34:
            return f.c2k;
        case 28:
        case 35:
            return f.tdscdma;
        case 29:
        case 36:
            return f.lteRat;
        case 30:
        case 37:
            return f.nrRat;
        case 31:
            return Bits(m, 152, 0x01) && (nrGeneration & ~3u) < 12;
        case 38:
            return Bits(f.nr, 68, 0x01);
        case 39:
            return Bits(m, 148, 0x01) || Bits(m, 40, 0x01);
        case 42:
            return Bits(m, 292, 0x01);
        case 43:
            return Bits(m, 280, 0x01);
        case 44:
            return Bits(m, 152, 0x05) && (lteGeneration & ~3u) < 28;
        case 45:
            return Bits(m, 308, 0x07);
        case 46:
            return Bits(m, 308, 0x0B);
        case 47:
            return IsTargetTasCalibrationOff(f) && (lteGeneration & 1u) != 0 &&
                   (lteGeneration & ~3u) == 28;
        case 48:
            return IsTargetTasCalibrationOff(f) && (nrGeneration & 1u) != 0 &&
                   (nrGeneration & ~3u) == 12;
        case 53:
            return Bits(m, 112, 0x01) && (Bits(m, 384, 0x01) || (Word(m, 444) & 0x9u) == 0x9u);
        case 54:
            return IsEtDpdCombinedSupported(f);
        default:
            return false;
    }
}

ParsedTaskSequence ParseTaskSequence(const char* sequence) {
    ParsedTaskSequence parsed;
    if (sequence == nullptr) {
        return parsed;
    }
    uint16_t ids[kMaxSequenceIds] = {};
    TIniFile tokeniser;
    const int count = tokeniser.StringToUShortArray(sequence, ids, kMaxSequenceIds);
    parsed.empty = count <= 0;
    for (int i = 0; i < count; ++i) {
        if (const TaskRecord* task = FindTaskRecord(ids[i])) {
            parsed.tasks.push_back(task);
        }
    }
    return parsed;
}

S_TEST_TASK_CONTEXT TaskContextOf(const TaskRecord& task) {
    S_TEST_TASK_CONTEXT context{};
    context.taskId = task.id;
    auto copy = [](char* out, size_t size, const char* text) {
        if (text != nullptr) {
            std::strncpy(out, text, size - 1);
        }
    };
    copy(context.name, sizeof context.name, task.name);
    copy(context.description, sizeof context.description, task.description);
    copy(context.relatedIds, sizeof context.relatedIds, task.relatedIds);
    return context;
}

}  // namespace QUORCalibrationLibrary
