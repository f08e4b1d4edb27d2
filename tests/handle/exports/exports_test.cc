#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::OccupiedHandleTest;

std::vector<std::string> g_seen;
void QUORCAL_CALL OnStatus(S_STATUS_RECORD status) {
    g_seen.push_back("st:" + std::to_string(status.statusCode));
}
void QUORCAL_CALL OnMtStatus(S_MT_STATUS_RECORD* status) {
    g_seen.push_back("mt:" + std::to_string(status->status.statusCode) + "/" +
                     std::to_string(status->userContext));
}
void QUORCAL_CALL OnLine(const char*) {
    g_seen.push_back("line");
}
void QUORCAL_CALL OnIntegration(S_LOG_INTEGRATION_RECORD) {
    g_seen.push_back("integration");
}
void QUORCAL_CALL OnError(S_ERROR_STATUS_RECORD*) {
    g_seen.push_back("error");
}
int32_t QUORCAL_CALL OnReport(void* context, S_REPORT_ITEM_T*) {
    g_seen.push_back("report:" + std::string(static_cast<const char*>(context)));
    return 0;
}
int32_t QUORCAL_CALL OnCarkit(void*, S_CalibrationLibraryCarkitCallBackParam_T*) {
    return 0;
}

TEST(CallbackExports, IdsOfThirtyTwoAndMoreAreRejected) {
    for (const uint32_t id : {32u, 64u, 0xFFFFFFFFu}) {
        EXPECT_EQ(QUORCalibrationLibrary_RegisterCallBack(id, &OnLine), 1);
        EXPECT_EQ(QUORCalibrationLibrary_RegisterCallBackForMultiThread(id, nullptr), 1);
        EXPECT_EQ(
            QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler(id, nullptr, &OnCarkit), 1);
        EXPECT_EQ(QUORCalibrationLibrary_StatusCallBackRegister(id, 1, &OnError), 1);
        EXPECT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(id, &OnStatus), 1);
        EXPECT_EQ(QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(id, 1, &OnMtStatus),
                  1);
        EXPECT_EQ(QUORCalibrationLibrary_RegisterCallBack_Report(id, nullptr, &OnReport), 1);
        EXPECT_EQ(QUORCalibrationLibrary_RegisterCallBack_LogIntegration(id, &OnIntegration), 1);
        EXPECT_EQ(QUORCalibrationLibrary_GetLastError(id), nullptr);
        EXPECT_EQ(QUORCalibrationLibrary_GetLastError2(id), nullptr);
        EXPECT_EQ(QUORCalibrationLibrary_GetLastStatus(id), nullptr);
        EXPECT_EQ(QUORCalibrationLibrary_SetParameter_WCNTxRxTest(id, 0, 0, 0, 0), 1);
    }
}

TEST(CallbackExports, MultiThreadStatusNeedsAnOccupiedSlot) {
    const uint32_t id = 21;
    g_seen.clear();
    EXPECT_EQ(QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(id, 3, &OnMtStatus), 1);
    QUORCalibrationLibrary_HANDLE* handle = QUORCalibrationLibrary_Handle_Array::Instance().Get(id);
    handle->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_SUCCESS);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_NE(handle->GetUserContext(), 3u);

    ASSERT_EQ(QUORCalibrationLibrary_Init(id), 0);
    EXPECT_EQ(QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(id, 3, &OnMtStatus), 0);
    handle->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_SUCCESS);
    EXPECT_EQ(g_seen, std::vector<std::string>{"mt:0/3"});
    handle->RegisterErrorStatusCallback(0, nullptr);
    ASSERT_EQ(QUORCalibrationLibrary_DeInit(id), 0);
}

class CallbackRegistration : public OccupiedHandleTest {
  protected:
    void SetUp() override {
        OccupiedHandleTest::SetUp();
        g_seen.clear();
    }
};

TEST_F(CallbackRegistration, EachCodeReachesOnlyTheLaterRegisteredStatusForm) {
    ASSERT_EQ(QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(id_, 8, &OnMtStatus), 0);
    ASSERT_EQ(QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status(id_, &OnStatus), 0);
    handle_->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_TERMINATED_BY_USER);
    ASSERT_EQ(QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status(id_, 9, &OnMtStatus), 0);
    handle_->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_SUCCESS);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"st:14", "mt:0/9"}));
}

TEST_F(CallbackRegistration, ReportAndCarkitCallbacksAreStoredWithTheirContexts) {
    char context[] = "ctx";
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_Report(id_, context, &OnReport), 0);
    int carkitContext = 0;
    ASSERT_EQ(
        QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler(id_, &carkitContext, &OnCarkit),
        0);
    EXPECT_TRUE(handle_->HasReportCallback());
    handle_->AddStructuralReport(nullptr);
    EXPECT_EQ(g_seen, std::vector<std::string>{"report:ctx"});

    void* storedContext = nullptr;
    QUORCalibrationLibrary_SwitchCarkitHandler storedHandler = nullptr;
    handle_->GetCarkitSwitchHandler(&storedContext, &storedHandler);
    EXPECT_EQ(storedContext, &carkitContext);
    EXPECT_EQ(storedHandler, &OnCarkit);
}

int32_t QUORCAL_CALL ThrowingStdReport(void*, S_REPORT_ITEM_T*) {
    throw std::length_error("row too long");
}
int32_t QUORCAL_CALL ThrowingOtherReport(void*, S_REPORT_ITEM_T*) {
    throw 3.5;
}
std::vector<std::string> g_errorLines;
void QUORCAL_CALL OnErrorLine(const char* line) {
    g_errorLines.emplace_back(line);
}

TEST_F(CallbackRegistration, ThrowingReportCallbackLosesTheRowAndLogsOneLine) {
    handle_->RegisterLogCallback(&OnErrorLine);
    g_errorLines.clear();
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_Report(id_, nullptr, &ThrowingStdReport), 0);
    EXPECT_NO_THROW(handle_->AddStructuralReport(nullptr));
    ASSERT_EQ(QUORCalibrationLibrary_RegisterCallBack_Report(id_, nullptr, &ThrowingOtherReport),
              0);
    EXPECT_NO_THROW(handle_->AddStructuralReport(nullptr));
    ASSERT_EQ(g_errorLines.size(), 2u);
    EXPECT_NE(g_errorLines[0].find("[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_"
                                   "HANDLE::AddStructuralReport(): report callback function std "
                                   "exception: row too long."),
              std::string::npos)
        << g_errorLines[0];
    EXPECT_NE(g_errorLines[1].find("AddStructuralReport(): report callback function unknown "
                                   "exception."),
              std::string::npos)
        << g_errorLines[1];
}

TEST_F(CallbackRegistration, WcnSwitchesAreStored) {
    EXPECT_EQ(QUORCalibrationLibrary_SetParameter_WCNTxRxTest(id_, 0, 1, 0, 1), 0);
    const S_WCN_TXRX_TEST_PARAMETERS& switches = handle_->GetWcnTxRxTestParameters();
    EXPECT_EQ(switches.wifiTx, 0);
    EXPECT_EQ(switches.wifiRx, 1);
    EXPECT_EQ(switches.btTx, 0);
    EXPECT_EQ(switches.btRx, 1);
}

TEST(StatusExports, CodeTextsAndTypes) {
    struct Case {
        uint32_t code;
        uint32_t type;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "General: Operation is successful"},
        {14, 1, "General: Calibration is terminated by user"},
        {192, 0, "WCDMA AGC calibration: start"},
        {875, 1, nullptr},
        {1517, 1, nullptr},
        {5320, 0, nullptr},
        {5321, 0, nullptr},
        {12345, 1, "General: Undefined error code"},
        {65536, 1, "General: Undefined error code"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QUORCalibrationLibrary_GetStatusType(c.code), c.type) << c.code;
        if (c.text != nullptr) {
            EXPECT_STREQ(QUORCalibrationLibrary_GetStatusCodeString(c.code), c.text) << c.code;
        }
    }
}

TEST(StatusExports, VersionFromTheBuild) {
    uint32_t major = 99, minor = 99, build = 99, revision = 99;
    EXPECT_EQ(QUORCalibrationLibrary_GetDLLVer(&major, &minor, &build, &revision), 0);
    EXPECT_EQ(major, static_cast<uint32_t>(QUORCAL_VERSION_MAJOR));
    EXPECT_EQ(minor, static_cast<uint32_t>(QUORCAL_VERSION_MINOR));
    EXPECT_EQ(build, static_cast<uint32_t>(QUORCAL_VERSION_PATCH));
    EXPECT_EQ(revision, static_cast<uint32_t>(QUORCAL_VERSION_TWEAK));
    EXPECT_EQ(QUORCalibrationLibrary_GetDLLVer(nullptr, nullptr, nullptr, nullptr), 0);
    uint32_t onlyMinor = 99;
    EXPECT_EQ(QUORCalibrationLibrary_GetDLLVer(nullptr, &onlyMinor, nullptr, nullptr), 0);
    EXPECT_EQ(onlyMinor, static_cast<uint32_t>(QUORCAL_VERSION_MINOR));
}

// The defined dynamic symbols of a shared object, read from its ELF symbol table.
struct DynamicSymbol {
    std::string name;
    unsigned char type;
};

std::vector<DynamicSymbol> DefinedDynamicSymbols(const std::string& path) {
    // Read in one piece: the sanitized library is hundreds of megabytes, and a byte-wise
    // stream iterator takes most of a minute over it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::vector<char> image(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (!image.empty() && !in.read(image.data(), static_cast<std::streamsize>(image.size()))) {
        image.clear();
    }
    std::vector<DynamicSymbol> symbols;
    if (image.size() < sizeof(Elf64_Ehdr)) {
        return symbols;
    }
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        return symbols;
    }
    auto section = [&](size_t index) {
        Elf64_Shdr shdr;
        std::memcpy(&shdr, image.data() + header.e_shoff + index * header.e_shentsize, sizeof shdr);
        return shdr;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symtab = section(i);
        if (symtab.sh_type != SHT_DYNSYM) {
            continue;
        }
        const Elf64_Shdr strtab = section(symtab.sh_link);
        for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= symtab.sh_size;
             offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + symtab.sh_offset + offset, sizeof symbol);
            const unsigned char binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0 ||
                (binding != STB_GLOBAL && binding != STB_WEAK)) {
                continue;
            }
            symbols.push_back({std::string(image.data() + strtab.sh_offset + symbol.st_name),
                               static_cast<unsigned char>(ELF64_ST_TYPE(symbol.st_info))});
        }
    }
    return symbols;
}

// The 49 exports of the interface, by name.
const char* const kBuiltExports[] = {
    "QUORCalibrationLibrary_Init",
    "QUORCalibrationLibrary_DeInit",
    "QUORCalibrationLibrary_RegisterCallBack",
    "QUORCalibrationLibrary_RegisterCallBackForMultiThread",
    "QUORCalibrationLibrary_RegisterCallBack_SwtichCarkitHandler",
    "QUORCalibrationLibrary_StatusCallBackRegister",
    "QUORCalibrationLibrary_SingleThread_RegisterCallBack_Status",
    "QUORCalibrationLibrary_MultiThread_RegisterCallBack_Status",
    "QUORCalibrationLibrary_RegisterCallBack_Report",
    "QUORCalibrationLibrary_RegisterCallBack_LogIntegration",
    "QUORCalibrationLibrary_GetStatusCodeString",
    "QUORCalibrationLibrary_GetStatusType",
    "QUORCalibrationLibrary_GetLastError",
    "QUORCalibrationLibrary_GetLastError2",
    "QUORCalibrationLibrary_GetLastStatus",
    "QUORCalibrationLibrary_GetDLLVer",
    "QUORCalibrationLibrary_SetParameter_WCNTxRxTest",
    "QUORCalibrationLibrary_Start",
    "QUORCalibrationLibrary_StartW",
    "QUORCalibrationLibrary_StartForMultiThread",
    "QUORCalibrationLibrary_StartForMultiThreadW",
    "QUORCalibrationLibrary_StartWithRetrunedStatusCode",
    "QUORCalibrationLibrary_StartWithRetrunedStatusCodeW",
    "QUORCalibrationLibrary_StartWithRetrunedStatusCodeForMultiThread",
    "QUORCalibrationLibrary_StartWithRetrunedStatusCodeForMultiThreadW",
    "QUORCalibrationLibrary_StartWithViHandleForMultiThread",
    "QUORCalibrationLibrary_StartWithViHandleForMultiThreadW",
    "QUORCalibrationLibrary_ReadCalDataFromTarget",
    "QUORCalibrationLibrary_WriteCalDataToTarget",
    "QUORCalibrationLibrary_ImportCalDataFromFile",
    "QUORCalibrationLibrary_ExportCalDataToFile",
    "QUORCalibrationLibrary_GetTargetCalDataItemCount",
    "QUORCalibrationLibrary_GetTargetCalDataItemArray",
    "QUORCalibrationLibrary_GetFileCalDataItemCount",
    "QUORCalibrationLibrary_GetFileCalDataItemArray",
    "QUORCalibrationLibrary_GetDefaultTestTaskContextCount",
    "QUORCalibrationLibrary_GetDefaultTestTaskContextArray",
    "QUORCalibrationLibrary_TestWithFrequency_Init",
    "QUORCalibrationLibrary_TestWithFrequency_InitW",
    "QUORCalibrationLibrary_TestWithFrequency_InitQuorHandleW",
    "QUORCalibrationLibrary_TestWithFrequency_InitCFGAndRCTW",
    "QUORCalibrationLibrary_TestWithFrequency_StartCalibration",
    "QUORCalibrationLibrary_TestWithFrequency_StartCalibrationW",
    "QUORCalibrationLibrary_TestWithFrequency_StartTest",
    "QUORCalibrationLibrary_TestWithFrequency_StartTestW",
    "QUORCalibrationLibrary_TestWithFrequency_DeInit",
    "QUORCalibrationLibrary_StartEx",
    "QUORCalibrationLibrary_LabTuning_Start",
    "QUORCalibrationLibrary_LabTuning_StartW",
};

// Loads the library and checks that it answers through its own table; returns 0, or the
// number of the first check that failed after writing its line to stderr.
int LoadAndAnswer(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    for (const char* name : kBuiltExports) {
        if (dlsym(library, name) == nullptr) {
            std::fprintf(stderr, "no body behind %s\n", name);
            return 2;
        }
    }
    using InitFn = int32_t (*)(uint32_t);
    auto init = reinterpret_cast<InitFn>(dlsym(library, "QUORCalibrationLibrary_Init"));
    auto deinit = reinterpret_cast<InitFn>(dlsym(library, "QUORCalibrationLibrary_DeInit"));
    const struct {
        int32_t got;
        int32_t want;
        const char* what;
    } answers[] = {
        {init(32), 1, "Init(32) refused"},
        {init(30), 0, "Init(30) accepted"},
        {init(30), 1, "a second Init(30) refused"},
        {deinit(30), 0, "DeInit(30) accepted"},
    };
    int check = 3;
    for (const auto& answer : answers) {
        if (answer.got != answer.want) {
            std::fprintf(stderr, "%s: got %d, want %d\n", answer.what, answer.got, answer.want);
            return check;
        }
        ++check;
    }
    return 0;
}

TEST(SharedLibrary, ExportsTheInterfaceFunctionsAndNothingElse) {
    const char* folder = std::getenv("QUORCAL_SIBLING_DIR");
    ASSERT_NE(folder, nullptr) << "QUORCAL_SIBLING_DIR names the folder of the built library";
    const std::string path = std::string(folder) + "/libQUORCalibrationLibrary.so";
    ASSERT_TRUE(std::ifstream(path).good())
        << path << " is missing: build the QUORCalibrationLibrary target";

    const std::vector<DynamicSymbol> symbols = DefinedDynamicSymbols(path);
    ASSERT_FALSE(symbols.empty()) << "no dynamic symbols read from " << path;
    std::set<std::string> interface(std::begin(kBuiltExports), std::end(kBuiltExports));
    // The interface is 49 functions; the library's internal entries are none of them.
    EXPECT_EQ(interface.size(), 49u);
    std::set<std::string> exported;
    for (const DynamicSymbol& symbol : symbols) {
        EXPECT_EQ(interface.count(symbol.name), 1u)
            << "exported beyond the interface: " << symbol.name;
        EXPECT_EQ(symbol.type, STT_FUNC) << symbol.name;
        exported.insert(symbol.name);
    }

    for (const char* name : kBuiltExports) {
        EXPECT_EQ(exported.count(name), 1u) << "not exported: " << name;
    }
    // Exactly what is built: an export without its body would be a promise the library
    // cannot keep.
    EXPECT_EQ(exported, std::set<std::string>(std::begin(kBuiltExports), std::end(kBuiltExports)));

    // The library is loaded in a child process that leaves with _exit: a second copy of the
    // code, with its own thread-local state, loaded into this process would still be mapped
    // when the leak checker stops the world at exit, and its scan of dynamically loaded TLS
    // has been seen to crash there.
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        _exit(LoadAndAnswer(path));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child) << std::strerror(errno);
    ASSERT_TRUE(WIFEXITED(status)) << "the loading child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "the loaded library failed check " << WEXITSTATUS(status) << " (its line is above)";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
