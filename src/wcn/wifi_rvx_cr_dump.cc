// The dump runs the script line by line; a line's failure is written as its entry and the
// script goes on, a file that cannot be read or written ends the dump.

#include "wcn/wifi_rvx_cr_dump.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_wcn_records.h"
#include "portable/shared_file.h"
#include "portable/text_conversion.h"
#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_rvx_cr_script.h"

namespace QUORCalibrationLibrary {
namespace wifi {
namespace {

constexpr unsigned int kRegisterMs = 3000;
constexpr unsigned int kScriptMs = 5000;
constexpr size_t kMaxScriptLine = 1024;
constexpr size_t kMaxTokensLogged = 7;

// The entries of a register line by unit: a read, a bit-field read, a write, a bit-field
// write (address, then the bits and the value; a WF path's selector before the address).
struct CrUnitEntries {
    const char* read;
    const char* readBits;
    const char* write;
    const char* writeBits;
};
constexpr CrUnitEntries kMacEntries = {
    "R : MAC 0x%08X = 0x%08X\n", "R : MAC 0x%08X Bits %lu-%lu = 0x%08X\n",
    "W : MAC 0x%08X = 0x%08X\n", "W : MAC 0x%08X To Bits %lu-%lu = 0x%08X\n"};
constexpr CrUnitEntries kRfAtopEntries = {
    "R : RF ATOP 0x%04X = 0x%08X\n", "R : RF ATOP 0x%04X Bits %lu-%lu = 0x%08X\n",
    "W : RF ATOP 0x%04X = 0x%08X\n", "W : RF ATOP 0x%04X To Bits %lu-%lu = 0x%08X\n"};
constexpr CrUnitEntries kRfWfEntries = {
    "R : RF WF%01X 0x%04X = 0x%08X\n", "R : RF WF%01X 0x%04X Bits %lu-%lu = 0x%08X\n",
    "W : RF WF%01X 0x%04X = 0x%08X\n", "W : RF WF%01X 0x%04X To Bits %lu-%lu = 0x%08X\n"};
// The RF path selector that names the analog top rather than a WF path.
constexpr uint32_t kRfAtopSelector = 0xF;

// The lines a unit kind's commands are logged with: a single read's answer (result, value),
// a bulk read's (count, length, result), a write's (result), a bit-field write's (value,
// result), and each command's failure.
struct CrCommandLines {
    const char* readAnswer;
    const char* readFail;
    const char* bulkAnswer;
    const char* bulkFail;
    const char* writeAnswer;
    const char* bitsWriteAnswer;
    const char* writeFail;
};
constexpr CrCommandLines kMacLines = {
    "mr = SP_QUOR_WIFI_RVX_MacRegBulkRead_r() = %d, ulpData = 0x%08X",
    "SP_QUOR_WIFI_RVX_MacRegBulkRead_r() Fail",
    "CR_Num = %lu, ulLength = %lu, mr = SP_QUOR_WIFI_RVX_MacRegBulkRead_r() = %d",
    "SP_QUOR_WIFI_RVX_MacRegBulkRead_r() Fail",
    "mr = SP_QUOR_WIFI_RVX_MacRegWrite_r() = %d",
    "ulData = 0x%08X, mr = SP_QUOR_WIFI_RVX_MacRegWrite_r() = %d",
    "SP_QUOR_WIFI_RVX_MacRegWrite_r() Fail"};
constexpr CrCommandLines kRfLines = {
    "mr = SP_QUOR_WIFI_RVX_RfRegReadV2_r() = %d, ulpData = 0x%08X",
    "SP_QUOR_WIFI_RVX_RfRegReadV2_r() Fail",
    "CR_Num = %lu, ulLength = %lu, mr = SP_QUOR_WIFI_RVX_RfRegBulkReadV2_r() = %d",
    "SP_QUOR_WIFI_RVX_RfRegBulkReadV2_r() Fail",
    "mr = SP_QUOR_WIFI_RVX_RfRegWriteV2_r() = %d",
    "ulData = 0x%08X, mr = SP_QUOR_WIFI_RVX_RfRegWriteV2_r() = %d",
    "SP_QUOR_WIFI_RVX_RfRegWriteV2_r() Fail"};

// The file name of a path without its folder and extension.
std::wstring Stem(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

class CrDumpRun {
  public:
    CrDumpRun(uint32_t handleId, std::FILE* out) : m_handleId(handleId), m_out(out) {}

    bool Line(const CrLine& line);

  private:
    bool Registers(const CrLine& line);
    bool Driver(const CrLine& line);
    bool Write(const std::string& text) { return std::fputs(text.c_str(), m_out) >= 0; }

    uint32_t m_handleId;
    std::FILE* m_out;
};

// A register line: its reads and writes on the chip, and the entry written for it.
bool CrDumpRun::Registers(const CrLine& line) {
    const int id = static_cast<int>(m_handleId);
    const bool mac = line.kind == CrKind::Mac;
    const uint32_t step = mac ? 4u : 1u;
    const bool wf = !mac && line.selector != kRfAtopSelector;
    const CrUnitEntries& entries = mac ? kMacEntries : wf ? kRfWfEntries : kRfAtopEntries;
    const CrCommandLines& lines = mac ? kMacLines : kRfLines;
    // An entry of the unit at the address, the rest of its fields after it.
    const auto entryAt = [&](const char* format, uint32_t address, auto... rest) {
        return wf ? WifiText(format, line.selector & 0xFu, address, rest...)
                  : WifiText(format, address, rest...);
    };
    // Handed back: a refused access is the entry's failure, not the dump's.
    // A bulk line reads by the bulk command whatever its count; a single RF read by its own.
    const auto read = [&](uint32_t count, unsigned int* values, bool bulk) {
        if (mac)
            return ReturnedCalls().SP_QUOR_WIFI_RVX_MacRegBulkRead_r(id, kRegisterMs, line.address,
                                                                     values, 4 * count);
        if (!bulk)
            return ReturnedCalls().SP_QUOR_WIFI_RVX_RfRegReadV2_r(id, kRegisterMs, line.selector,
                                                                  line.address, values);
        return ReturnedCalls().SP_QUOR_WIFI_RVX_RfRegBulkReadV2_r(id, kRegisterMs, line.selector,
                                                                  line.address, values, 4 * count);
    };
    const auto write = [&](uint32_t value) {
        return mac ? ReturnedCalls().SP_QUOR_WIFI_RVX_MacRegWrite_r(id, kRegisterMs, line.address,
                                                                    value)
                   : ReturnedCalls().SP_QUOR_WIFI_RVX_RfRegWriteV2_r(id, kRegisterMs, line.selector,
                                                                     line.address, value);
    };
    // One register read with its answer logged, alone or inside a bit-field write.
    const auto loggedRead = [&](unsigned int* value) {
        const QUOR_RESULT r = read(1, value, false);
        Log(m_handleId, lines.readAnswer, static_cast<int>(r), *value);
        return r;
    };
    if (mac)
        Log(m_handleId, "ulOffset = 0x%08X", line.address);
    else
        Log(m_handleId, "ulWFSel = %01X, ulOffset = 0x%04X", line.selector, line.address);
    std::string entry;
    // The entry of a failed command: the line's own text and the failure.
    const auto failed = [&](const char* failLine, const char* entryTail) {
        LogError(m_handleId, "%s", failLine);
        entry = line.text + entryTail;
    };
    const auto wrongBits = [&] {
        LogError(m_handleId, "Wrong Bit Setting");
        entry = line.text + " Fail: Wrong Bit Setting\n";
    };
    if (!line.write && line.access == CrAccess::Bulk) {
        uint32_t count = line.count;
        if (count > kCrBulkLimit) {
            LogError(m_handleId, "CR_Num(%lu) over limit and reset to %d",
                     static_cast<unsigned long>(count), static_cast<int>(kCrBulkLimit));
            count = kCrBulkLimit;
        }
        std::vector<unsigned int> values(std::max<uint32_t>(count, 1), 0);
        const QUOR_RESULT r = read(count, values.data(), true);
        Log(m_handleId, lines.bulkAnswer, static_cast<unsigned long>(count),
            static_cast<unsigned long>(4 * count), static_cast<int>(r));
        if (r != 0) {
            failed(lines.bulkFail, " Fail\n");
        } else {
            for (uint32_t i = 0; i < count; ++i)
                entry += entryAt(entries.read, line.address + step * i, values[i]);
        }
    } else if (!line.write) {
        unsigned int value = 0;
        const QUOR_RESULT r = loggedRead(&value);
        if (r != 0)
            failed(lines.readFail, " Fail\n");
        else if (line.access != CrAccess::Bits)
            entry = entryAt(entries.read, line.address, value);
        else if (!CrBitsValid(line))
            wrongBits();
        else
            entry = entryAt(entries.readBits, line.address, static_cast<unsigned long>(line.bitEnd),
                            static_cast<unsigned long>(line.bitStart), CrExtractBits(value, line));
    } else if (line.access == CrAccess::Bits) {
        Log(m_handleId, "BitStart = %lu, BitEnd = %lu, CR_Val = 0x%08X, Max_Val = 0x%012llX",
            static_cast<unsigned long>(line.bitStart), static_cast<unsigned long>(line.bitEnd),
            line.value, static_cast<unsigned long long>(CrFieldLimit(line)));
        unsigned int value = 0;
        if (!CrBitsValid(line)) {
            wrongBits();
        } else if (const QUOR_RESULT r = loggedRead(&value); r != 0) {
            failed(lines.readFail, " Fail: Read Error\n");
        } else {
            const uint32_t updated = CrInsertBits(value, line);
            const QUOR_RESULT w = write(updated);
            Log(m_handleId, lines.bitsWriteAnswer, updated, static_cast<int>(w));
            if (w != 0)
                failed(lines.writeFail, " Fail: Write Error\n");
            else
                entry = entryAt(entries.writeBits, line.address,
                                static_cast<unsigned long>(line.bitEnd),
                                static_cast<unsigned long>(line.bitStart), line.value);
        }
    } else {
        Log(m_handleId, "ulData = 0x%08X", line.value);
        const QUOR_RESULT w = write(line.value);
        Log(m_handleId, lines.writeAnswer, static_cast<int>(w));
        if (w != 0)
            failed(lines.writeFail, " Fail\n");
        else
            entry = entryAt(entries.write, line.address, line.value);
    }
    if (entry.find(" Fail") == std::string::npos)
        Log(m_handleId, "%s", entry.c_str());
    return Write(entry);
}

bool CrDumpRun::Driver(const CrLine& line) {
    WifiDriverScriptReq request{};
    std::snprintf(request.script, sizeof request.script, "%s", line.driverText.c_str());
    WifiDriverScriptCnf confirm{};
    // Handed back: a refused text is the entry's failure, not the dump's.
    const QUOR_RESULT r = ReturnedCalls().SP_QUOR_WiFi_SendScript_r(static_cast<int>(m_handleId),
                                                                    kScriptMs, &request, &confirm);
    confirm.confirm[sizeof confirm.confirm - 1] = '\0';
    Log(m_handleId, "mr = SP_QUOR_WiFi_SendScript_r() = %d, cnf.confirm = %s", static_cast<int>(r),
        confirm.confirm);
    if (r != 0) {
        LogError(m_handleId, "SP_QUOR_WiFi_SendScript_r() Fail");
        return Write(line.text + " Fail\n");
    }
    return Write(std::string("Driver :\n") + confirm.confirm + "\n");
}

bool CrDumpRun::Line(const CrLine& line) {
    for (size_t i = 0; i < line.keptTokens && i < kMaxTokensLogged; ++i)
        Log(m_handleId, "strbuf[%u] = %s", static_cast<unsigned>(i), line.tokens[i].c_str());
    // What the split found out about the line is logged before the limit it settled on.
    if (line.kind == CrKind::Driver) {
        Log(m_handleId, "buf3 = %s, strlen(buf3) = %d", line.driverText.c_str(),
            static_cast<int>(line.driverText.size()));
        Log(m_handleId, "req.script = %s",
            line.driverText.substr(0, sizeof(WifiDriverScriptReq{}.script) - 1).c_str());
    } else if (line.kind == CrKind::Error &&
               (line.error == "Wrong Prefix" || line.error == "Wrong action: not Read or Write)")) {
        LogError(m_handleId, "%s", line.error.c_str());
    }
    Log(m_handleId, "end_index = %u", static_cast<unsigned>(line.tokenLimit));
    switch (line.kind) {
        case CrKind::Mac:
        case CrKind::Rf:
            return Registers(line);
        case CrKind::Empty:
            return Write("\n");
        case CrKind::Comment:
            // As read, its line end as a text read gives it ("\n"), or none on a last line.
            return Write(line.text + (line.lineEnd ? "\n" : ""));
        case CrKind::Driver:
            return Driver(line);
        case CrKind::Error:
            Log(m_handleId, "// error message");
            return Write("// error message\n");
    }
    return true;
}

}  // namespace

std::string ResultFilePath(const wchar_t* resultFolder, const wchar_t* calResultPath,
                           const wchar_t* suffix) {
    if (resultFolder == nullptr || calResultPath == nullptr)
        return std::string();
    const std::string path =
        WideToUtf8(std::wstring(resultFolder) + L"/" + Stem(calResultPath) + suffix);
    return path.size() >= kCrMaxPath ? std::string() : path;
}

std::string CrLogPath(const wchar_t* resultFolder, const wchar_t* calResultPath) {
    return ResultFilePath(resultFolder, calResultPath, L"_CR.log");
}

void RunCrDump(uint32_t handleId, const CrDumpPlan& plan) {
    Log(handleId, "----- %s() Start -----", plan.method);
    const std::string script = plan.scriptPath.substr(0, kCrMaxPath - 1);
    Log(handleId, "CR_Script_Path = %s", script.c_str());
    Log(handleId, "strLogPath = %s", plan.logPath.c_str());
    std::FILE* in = nullptr;
    std::FILE* out = nullptr;
    bool ok = true;
    const auto openFailed = [&](const char* line, const char* which) {
        LogError(handleId, "%s", line);
        if (plan.onOpenFailure)
            plan.onOpenFailure(which);
        ok = false;
    };
    in = OpenSharedFile(script.c_str(), "r");
    if (in == nullptr) {
        openFailed("FILE of CR script open fail!", "f1");
    } else {
        out = plan.logPath.empty() ? nullptr : OpenSharedFile(plan.logPath.c_str(), "a");
        if (out == nullptr)
            openFailed("FILE of CR log open fail!", "f2");
    }
    if (ok)
        ok = std::fputs((plan.description + "==================================\n"
                                            "        Dump debug message        \n")
                            .c_str(),
                        out) >= 0;
    CrDumpRun run(handleId, out);
    char buffer[kMaxScriptLine];
    while (ok && std::fgets(buffer, sizeof buffer, in) != nullptr) {
        const CrLine line = ParseCrLine(buffer);
        Log(handleId, "buf4 = %s", line.text.c_str());
        ok = run.Line(line);
    }
    if (ok && std::ferror(in) != 0)
        ok = false;
    if (ok)
        ok = std::fputs("==================================\n\n", out) >= 0;
    if (in != nullptr)
        std::fclose(in);
    if (out != nullptr && std::fclose(out) != 0)
        ok = false;
    if (!ok)
        LogError(handleId, "%s() ERROR!", plan.method);
    Log(handleId, "----- %s() End -----", plan.method);
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
