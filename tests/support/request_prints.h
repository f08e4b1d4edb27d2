#pragma once
// The detail lines a started list-mode command prints of its sequencer request: each unit's
// line and the record lines under it, taken from a run's log.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace request_prints {

// The request lines of each started command (from the first unit line to the start call),
// cut to their text after the log's own prefix.
struct RequestUnit {
    unsigned index = 0, type = 0, time = 0, param = 0, pdu = 0;
    std::vector<std::string> record;  // the lines that follow the unit line
};
inline std::vector<std::vector<RequestUnit>> RequestPrints(const std::vector<std::string>& lines,
                                                           bool lte) {
    std::vector<std::vector<RequestUnit>> commands;
    bool inside = false;
    for (const std::string& line : lines) {
        const size_t unitAt = line.find("     [Req PDU Unit] Index:");
        const char* format = lte ? "     [Req PDU Unit] Index:%u,  CmdType: %u,  CmdTime: %u,  "
                                   "ParamMemOffset: %u,  PduMemOffset: %u"
                                 : "     [Req PDU Unit] Index: %u,  CmdType: %u,  CmdTime: %u,  "
                                   "ParamMemOffset: %u,  PduMemOffset: %u";
        if (unitAt != std::string::npos) {
            RequestUnit unit;
            EXPECT_EQ(std::sscanf(line.c_str() + unitAt, format, &unit.index, &unit.type,
                                  &unit.time, &unit.param, &unit.pdu),
                      5)
                << line;
            if (unit.index == 0) {
                commands.emplace_back();
            }
            commands.back().push_back(unit);
            inside = true;
        } else if (line.find("Execute Dut Command -- FunctionCall") != std::string::npos) {
            inside = false;
        } else if (inside) {
            const size_t at = line.find("          [");
            EXPECT_NE(at, std::string::npos) << line;
            if (at != std::string::npos) {
                commands.back().back().record.push_back(line.substr(at));
            }
        }
    }
    return commands;
}

// The record length of each command type the phone's sequencer takes.
inline const std::map<unsigned, unsigned> kLteRecordBytes = {
    {145, 92}, {101, 84}, {126, 12},   {155, 4}, {99, 28}, {136, 8}, {146, 20},
    {150, 48}, {149, 4},  {33038, 36}, {7, 0},   {6, 0},   {100, 0}};
inline const std::map<unsigned, unsigned> kNrRecordBytes = {
    {3, 96}, {89, 20}, {98, 4}, {92, 80}, {43, 44}, {95, 64}, {87, 4}, {33038, 36}, {1, 0}};

// Units follow each other in the buffer: the first record right after the n units, each next
// one where the previous ends, each as long as its command type's record.
inline void ExpectPackedUnits(const std::vector<RequestUnit>& units,
                              const std::map<unsigned, unsigned>& recordBytes) {
    unsigned at = static_cast<unsigned>(8 * units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(units[i].index, i);
        EXPECT_EQ(units[i].param, at);
        ASSERT_EQ(recordBytes.count(units[i].type), 1u) << units[i].type;
        EXPECT_EQ(units[i].pdu, at + recordBytes.at(units[i].type));
        at = units[i].pdu;
    }
}

inline const RequestUnit* FirstOfType(const std::vector<RequestUnit>& units, unsigned type) {
    for (const RequestUnit& unit : units) {
        if (unit.type == type) {
            return &unit;
        }
    }
    return nullptr;
}

}  // namespace request_prints
}  // namespace QUORCalibrationLibrary
