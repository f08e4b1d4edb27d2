/*
 * Builds the three version texts and hands out copies of them. Each text is formatted into a local
 * string first, then all three are stored under one lock that the getters also take. A single
 * getter returns a whole text, but two getter calls may fall on either side of a rebuild.
 */
#include "handle_view/library_versions.h"

#include <cstdio>
#include <mutex>

#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kVersionTextSize = 260;

// The texts are written by every Init of every handle; the lock keeps readers from seeing a
// text half written.
struct VersionTexts {
    std::mutex lock;
    std::string library;
    std::string quorCore;
    std::string instrument;
};

VersionTexts& Texts() {
    // Never deleted, so the mutex and strings outlive static destruction at exit.
    static VersionTexts* const texts = new VersionTexts();  // read until the process ends
    return *texts;
}

// The member pointer picks the text; the copy is made before the guard releases the lock, so later
// builds do not touch the caller's string.
std::string Read(const std::string VersionTexts::*text) {
    VersionTexts& texts = Texts();
    std::lock_guard<std::mutex> guard(texts.lock);
    return texts.*text;
}

}  // namespace

LibraryVersion GetLibraryVersion() {
    return LibraryVersion{QUORCAL_VERSION_MAJOR, QUORCAL_VERSION_MINOR, QUORCAL_VERSION_PATCH,
                          QUORCAL_VERSION_TWEAK};
}

bool FormatVersionText(const char* name, const LibraryVersion& version, std::string* text) {
    char buffer[kVersionTextSize];
    const int length =
        version.revision == 0
            ? std::snprintf(buffer, sizeof buffer, "%s v%u.%u.%02u", name, version.major,
                            version.minor, version.build)
            : std::snprintf(buffer, sizeof buffer, "%s v%u.%u.%02u.%02u", name, version.major,
                            version.minor, version.build, version.revision);
    // snprintf returns the length the whole text needs, so 260 or more means it was cut; 259
    // characters still fit with the terminator.
    if (length < 0 || static_cast<size_t>(length) >= sizeof buffer) {
        text->clear();
        return false;
    }
    text->assign(buffer, static_cast<size_t>(length));
    return true;
}

void BuildVersionTexts() {
    std::string library;
    FormatVersionText("Calibration Library", GetLibraryVersion(), &library);

    std::string quorCore;
    LibraryVersion core{};
    // When the query fails the local text stays empty, and storing it below also clears a text
    // left by an earlier build.
    if (AnsweredCalls().QUOR_GetDLLVer(&core.major, &core.minor, &core.build, &core.revision)) {
        FormatVersionText("QUOR DLL", core, &quorCore);
    }

    std::string instrument;
    LibraryVersion vantix{};
    if (AnsweredCalls().VANTIX_GetDLLVer(&vantix.major, &vantix.minor, &vantix.build,
                                         &vantix.revision)) {
        FormatVersionText("QUORInstrumentLibrary", vantix, &instrument);
    }

    // Locked only after the queries, so readers do not wait for them.
    VersionTexts& texts = Texts();
    std::lock_guard<std::mutex> guard(texts.lock);
    texts.library = library;
    texts.quorCore = quorCore;
    texts.instrument = instrument;
}

std::string GetLibraryVersionText() {
    return Read(&VersionTexts::library);
}
std::string GetQuorCoreVersionText() {
    return Read(&VersionTexts::quorCore);
}
std::string GetInstrumentVersionText() {
    return Read(&VersionTexts::instrument);
}

}  // namespace QUORCalibrationLibrary
