#include "lab/sweeps/crystal_sweep_config.h"

#include <cstdio>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace crystal_sweep {

SweepGrid ReadGrid(ConfigReader& reader, const GridRows& rows) {
    SweepGrid grid;
    grid.maxCapId = static_cast<uint16_t>(reader.Integer(rows.maxCapId));
    grid.minCapId = static_cast<uint16_t>(reader.Integer(rows.minCapId));
    grid.capIdStep = static_cast<uint16_t>(reader.Integer(rows.capIdStep));
    grid.maxAfcDac = static_cast<uint16_t>(reader.Integer(rows.maxAfcDac));
    grid.minAfcDac = static_cast<uint16_t>(reader.Integer(rows.minAfcDac));
    grid.afcDacStep = static_cast<uint16_t>(reader.Integer(rows.afcDacStep));
    return grid;
}

void RefuseEndlessSteps(ConfigReader& reader, const GridRows& rows, const SweepGrid& grid) {
    if (grid.capIdStep == 0) {
        reader.Refuse(rows.capIdStep, nullptr, "0", "a step of 0 never ends the sweep");
    }
    if (grid.afcDacStep == 0) {
        reader.Refuse(rows.afcDacStep, nullptr, "0", "a step of 0 never ends the sweep");
    }
}

void ShowSweepPoint(IItemHandle& owner, int capId, int afcDac) {
    char progress[96];
    std::snprintf(progress, sizeof progress, "Sweeping Cap_ID = %d, AFC_DAC = %d", capId, afcDac);
    owner.NotifyStatusText(progress);
}

void LogGivenUpPoint(uint32_t handleId, int capId, int afcDac, double errorHz, double offsetHz) {
    LogError(handleId,
             "Cap_ID = %d, AFC_DAC = %d: frequency error %.4f Hz beyond what the tracking follows "
             "(offset %.1f Hz)",
             capId, afcDac, errorHz, offsetHz);
}

}  // namespace crystal_sweep
}  // namespace QUORCalibrationLibrary
