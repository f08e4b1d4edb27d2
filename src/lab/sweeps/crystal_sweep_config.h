#pragma once
// The grid settings the crystal AFC sweeps share: their configuration rows in the sweep's own
// section (the CAP ID's defaults are the RAT's), their reading and the refusal of a step that
// would never end a sweep; and the lines of a point as the sweep goes.

#include <cstdint>

#include "foundation/config/config_rows.h"
#include "handle_view/item_handle_view.h"
#include "lab/sweeps/crystal_sweep_target.h"

namespace QUORCalibrationLibrary {
namespace crystal_sweep {

struct GridRows {
    ConfigRow maxCapId;
    ConfigRow minCapId;
    ConfigRow capIdStep;
    ConfigRow maxAfcDac;
    ConfigRow minAfcDac;
    ConfigRow afcDacStep;
};

constexpr GridRows GridRowsOf(const char* section, const char* maxCapIdDefault,
                              const char* capIdStepDefault) {
    using K = ConfigKind;
    return GridRows{
        {section, "Max CAP ID", K::kInteger, "", 0, 65535, maxCapIdDefault, "the highest CAP ID"},
        {section, "Min CAP ID", K::kInteger, "", 0, 65535, "0", "the lowest CAP ID"},
        {section, "CAP ID step", K::kInteger, "", 0, 65535, capIdStepDefault,
         "the CAP ID step (above 0)"},
        {section, "Max AFC DAC", K::kInteger, "", 0, 65535, "8191", "the highest AFC DAC"},
        {section, "Min AFC DAC", K::kInteger, "", 0, 65535, "0", "the lowest AFC DAC"},
        {section, "AFC DAC step", K::kInteger, "", 0, 65535, "1", "the AFC DAC step (above 0)"},
    };
}

// The GSM and LTE sweeps' grids, each in its own section.
inline constexpr GridRows kGsmGridRows = GridRowsOf("GSM Crystal AFC Sweep", "125", "25");
inline constexpr GridRows kLteGridRows = GridRowsOf("LTE Crystal AFC Sweep", "255", "1");

SweepGrid ReadGrid(ConfigReader& reader, const GridRows& rows);
// A step of 0 would sweep one value for ever: refused with the reader's code.
void RefuseEndlessSteps(ConfigReader& reader, const GridRows& rows, const SweepGrid& grid);

// The operator's status text of the point being swept.
void ShowSweepPoint(IItemHandle& owner, int capId, int afcDac);
// The line of a point given up: its error was beyond what the tracking follows.
void LogGivenUpPoint(uint32_t handleId, int capId, int afcDac, double errorHz, double offsetHz);

}  // namespace crystal_sweep
}  // namespace QUORCalibrationLibrary
