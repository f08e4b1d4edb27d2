/*
 * Keeps INI text in memory as section and key records, found through two hash tables, and loads,
 * edits, reads and saves it. Records and their texts live in one pool, and a deleted section keeps
 * its place in m_sections because keys name their section by that index. A read looks in the named
 * section, then along its chain of base sections, and expands the references in the value it
 * finds. Each change to a section or key raises m_generation, which makes all cached bases and
 * expansions stale at once. Unsaved marks and a remembered layout let SaveChanges rewrite only the
 * tail of a file.
 */
#include "foundation/ini/ini_engine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/ini/ini_line_reader.h"
#include "foundation/ini/ini_utf8.h"
#include "portable/debug_output.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr std::string_view kBaseKey = "${BASE}";
// A "${BASE}" chain longer than this, or a loop in it, gives the default; a value whose
// references nest deeper than this, or lead back to a value under expansion, gets the empty
// text for that reference. Both stop what would otherwise never end.
constexpr int kMaxBaseHops = 64;
// The value being read stands at depth 0, so depths 0 to 63 are expanded and a reference met at
// depth 64 gives the empty text.
constexpr int kMaxReferenceDepth = 64;
// Far above any real configuration: a value's expansion never grows past this many bytes, and
// one read follows references until the texts cut short on its way add up to this much work.
constexpr size_t kMaxExpandedLength = size_t{1} << 20;
constexpr size_t kMaxReadWork = size_t{4} << 20;
// A read's work area is given back when a read made it larger than this.
constexpr size_t kKeptWorkArea = size_t{1} << 20;

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view CleanText(const char* text, std::string& scratch) {
    return CleanUtf8(std::string_view(text), scratch);
}

// A value as loading reads it back from a saved line: without the spaces and tabs before it
// and the blanks after it.
std::string_view WithoutEndBlanks(std::string_view value) {
    // Only spaces and tabs are dropped in front, just as the loader does after "=". A value of
    // blanks alone becomes empty, and the second loop stops at `first`, so the length cannot go
    // below zero.
    size_t first = 0;
    while (first < value.size() && (value[first] == ' ' || value[first] == '\t')) {
        ++first;
    }
    size_t last = value.size();
    while (last > first && IsBlank(value[last - 1])) {
        --last;
    }
    return value.substr(first, last - first);
}

// A value as it may be stored: each CR LF pair, lone CR or lone LF becomes one space.
std::string_view OneLine(std::string_view value, std::string& scratch) {
    // The result is a view of `value` itself or of `scratch`, so both must outlive it, and
    // `scratch` must not be reused while the view is needed.
    if (value.find_first_of("\r\n") == std::string_view::npos) {
        return value;
    }
    scratch.clear();
    scratch.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r') {
            if (i + 1 < value.size() && value[i + 1] == '\n') {
                ++i;
            }
            scratch.push_back(' ');
        } else if (c == '\n') {
            scratch.push_back(' ');
        } else {
            scratch.push_back(c);
        }
    }
    return scratch;
}

// Names that a saved file gives back unchanged. A section name ends at its first "]" and loses
// blanks at its ends; a key name ends at its first "=", loses blanks at its ends, and a line that
// begins with "[", ";" or "#" is a header or a comment.
bool SectionNameReadsBack(std::string_view name) {
    // An empty name is accepted, since it is saved as "[]" and read back as such. Line breaks are
    // not looked for inside the name because callers pass it through OneLine first.
    if (!name.empty() && (IsBlank(name.front()) || IsBlank(name.back()))) {
        return false;
    }
    return name.find(']') == std::string_view::npos;
}

bool KeyNameReadsBack(std::string_view name) {
    // A key named "a=b" holding 1 would be saved as "a=b = 1" and come back as key "a" with the
    // value "b = 1", so such names are refused.
    if (name.empty() || IsBlank(name.front()) || IsBlank(name.back())) {
        return false;
    }
    if (name.front() == '[' || name.front() == ';' || name.front() == '#') {
        return false;
    }
    return name.find('=') == std::string_view::npos;
}

// An opening without its closing brace counts too; such a value goes through the expansion, which
// decides what becomes of it. A value without "${" is returned as stored.
bool HoldsReference(std::string_view value) {
    return value.find("${") != std::string_view::npos;
}

const uint64_t& BaseKeyHash() {
    static const uint64_t hash = HashIniName(kBaseKey);
    return hash;
}

// Clears a key's under-expansion mark however the expansion ends.
class ExpansionMark {
  public:
    // The destructor sets the mark to false rather than to its former value, so a key already
    // marked must not be marked again; ExpandInto returns before this point for such a key.
    // Without the destructor, an allocation failure in mid-expansion would leave the key reading
    // as a loop ever after.
    explicit ExpansionMark(bool& mark) : m_mark(mark) { m_mark = true; }
    ~ExpansionMark() { m_mark = false; }
    ExpansionMark(const ExpansionMark&) = delete;
    ExpansionMark& operator=(const ExpansionMark&) = delete;

  private:
    bool& m_mark;
};

}  // namespace

// What the loader carries from line to line: the current section as its header named it.
struct CSimpleIniTempl::ParseState {
    // An own copy, because the line's text is replaced by the next line while the name is still
    // needed for the keys that follow.
    std::string sectionName;
    bool hasSection = false;
    Section* section = nullptr;  // the section's record once it is known to exist
    bool touched = false;        // a merge load has put it on the touched list
};

CSimpleIniTempl::CSimpleIniTempl() = default;

CSimpleIniTempl::~CSimpleIniTempl() {
    Reset();
}

// Both indexes, the section list and the saved layout point at records in the pool, so they must
// be emptied together with it. Texts handed out by GetValue or the listing methods must not be
// used after this. Order numbers start again at 1, while the generation goes on counting.
void CSimpleIniTempl::Reset() {
    m_sections.clear();
    m_sections.shrink_to_fit();
    m_sectionIndex.Clear();
    m_keyIndex.Clear();
    m_duplicates.clear();
    m_touched.clear();
    m_pool.Clear();
    m_order = 0;
    ++m_generation;
    ForgetSavedLayout();
}

// With no remembered path or layout, the next SaveChanges finds nothing to keep and writes the
// file from offset 0.
void CSimpleIniTempl::ForgetSavedLayout() {
    m_savedPath.clear();
    m_savedLayout.clear();
    m_savedLength = 0;
    m_savedStamp = FileStamp{};
}

int32_t CSimpleIniTempl::NextOrder() {
    ++m_order;
    return static_cast<int32_t>(m_order);
}

// Keys of all sections share one table, so the section's hash is mixed in, multiplied first so
// that swapping the two names gives another value. Insert, find, prefetch and erase must all go
// through this function, or a key would be stored under one hash and sought under another.
uint64_t CSimpleIniTempl::KeyHash(uint64_t sectionHash, uint64_t nameHash) {
    uint64_t h = nameHash ^ (sectionHash * 0x9E3779B97F4A7C15ull);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

CSimpleIniTempl::Section* CSimpleIniTempl::FindSection(std::string_view name) const {
    return FindSection(name, HashIniName(name));
}

// The hash only picks candidates and the name comparison decides. Deleted sections are taken out
// of the index, so they cannot be found here although their records remain.
CSimpleIniTempl::Section* CSimpleIniTempl::FindSection(std::string_view name, uint64_t hash) const {
    return static_cast<Section*>(m_sectionIndex.Find(hash, [&](void* record) {
        return IniNamesEqual(NameOf(*static_cast<const Section*>(record)), name);
    }));
}

CSimpleIniTempl::Key* CSimpleIniTempl::FindKey(const Section* section,
                                               std::string_view name) const {
    return FindKey(section, name, HashIniName(name));
}

CSimpleIniTempl::Key* CSimpleIniTempl::FindKey(const Section* section, std::string_view name,
                                               uint64_t nameHash) const {
    // Equal key names occur in many sections and hashes may collide, so a match needs both the
    // section's id and the name.
    const uint32_t id = section->id;
    return static_cast<Key*>(m_keyIndex.Find(KeyHash(section->hash, nameHash), [&](void* record) {
        const Key* key = static_cast<const Key*>(record);
        return key->section == id && IniNamesEqual(NameOf(*key), name);
    }));
}

// Returns the section of that name, creating it when there is none; `inserted` tells which. The
// new id is the record's index in m_sections, which holds as long as no record is taken out of
// that list before Reset.
CSimpleIniTempl::Section* CSimpleIniTempl::InsertSection(std::string_view name, bool& inserted) {
    const uint64_t hash = HashIniName(name);
    Section* found = FindSection(name, hash);
    inserted = found == nullptr;
    if (!inserted) {
        return found;
    }
    // One block holds the record, the name behind it and a closing zero byte, so the name needs no
    // allocation or pointer of its own.
    void* memory = m_pool.Allocate(sizeof(Section) + name.size() + 1);
    char* text = static_cast<char*>(memory) + sizeof(Section);
    std::memcpy(text, name.data(), name.size());
    text[name.size()] = '\0';
    Section* section = new (memory) Section{nullptr,
                                            nullptr,
                                            hash,
                                            static_cast<uint32_t>(m_sections.size()),
                                            static_cast<uint32_t>(name.size()),
                                            NextOrder(),
                                            true,
                                            true,
                                            nullptr,
                                            0};
    m_sections.push_back(section);
    try {
        m_sectionIndex.Insert(hash, section);
    } catch (...) {
        // The record is already in the list but could not be indexed. Marked dead, it is passed
        // over by saves and listings, and its index stays taken so that later ids still match
        // their places.
        section->alive = false;
        throw;
    }
    ++m_generation;
    return section;
}

// The caller must have made sure that the section has no key of this name; nothing here checks it,
// and a second record would be saved as a second line.
CSimpleIniTempl::Key* CSimpleIniTempl::InsertKey(Section* section, std::string_view name,
                                                 uint64_t nameHash, std::string_view value) {
    const int32_t order = NextOrder();
    // The record, its name and its value side by side: a lookup reads them together.
    void* memory = m_pool.Allocate(sizeof(Key) + name.size() + value.size() + 2);
    char* text = static_cast<char*>(memory) + sizeof(Key);
    std::memcpy(text, name.data(), name.size());
    text[name.size()] = '\0';
    char* valueText = text + name.size() + 1;
    // The guard keeps memcpy away from an empty view, whose data pointer may be null.
    if (!value.empty()) {
        std::memcpy(valueText, value.data(), value.size());
    }
    valueText[value.size()] = '\0';
    Key* key = new (memory) Key{nullptr,
                                valueText,
                                nullptr,
                                section->id,
                                static_cast<uint32_t>(name.size()),
                                static_cast<uint32_t>(value.size()),
                                order,
                                HoldsReference(value),
                                false};
    // Indexed before it is linked: if the insertion throws, the section's list is still as it was.
    m_keyIndex.Insert(KeyHash(section->hash, nameHash), key);
    // New keys go to the tail, so the list keeps the order of creation, which is the order in
    // which WriteSection puts them out.
    if (section->lastKey == nullptr) {
        section->firstKey = key;
    } else {
        section->lastKey->next = key;
    }
    section->lastKey = key;
    section->unsaved = true;
    ++m_generation;
    return key;
}

// The copy is made first, so a failed allocation leaves the key with its old value. The old text
// is replaced, not written over. The generation goes up for the whole store because values in
// other sections may refer to this key.
void CSimpleIniTempl::AssignValue(Key& key, std::string_view value) {
    key.value = m_pool.Copy(value);
    key.valueLength = static_cast<uint32_t>(value.size());
    key.hasReference = HoldsReference(value);
    m_sections[key.section]->unsaved = true;
    ++m_generation;
}

// The key must be in its section's list, as the walk to its predecessor stops only there. The
// record itself stays in the pool.
void CSimpleIniTempl::RemoveKey(Key* key) {
    Section* section = m_sections[key->section];
    Key* previous = nullptr;
    for (Key* k = section->firstKey; k != key; k = k->next) {
        previous = k;
    }
    if (previous == nullptr) {
        section->firstKey = key->next;
    } else {
        previous->next = key->next;
    }
    // Removing the only key leaves both ends null, the state in which InsertKey starts a new list.
    if (section->lastKey == key) {
        section->lastKey = previous;
    }
    m_keyIndex.Erase(KeyHash(section->hash, HashIniName(NameOf(*key))), key);
    key->next = nullptr;
    section->unsaved = true;
    ++m_generation;
}

void CSimpleIniTempl::Touch(std::string_view section) {
    // The list is matched the way sections are looked up, so a write to "lte" keeps section
    // "LTE" in a save of the touched sections.
    if (m_touched.find(section) == m_touched.end()) {
        m_touched.emplace(section);
    }
}

int CSimpleIniTempl::LoadFile(const wchar_t* path) {
    if (path == nullptr) {
        return INI_ENGINE_FILE;
    }
    std::FILE* stream = std::fopen(WideToUtf8(path).c_str(), "rb");
    if (stream == nullptr) {
        return INI_ENGINE_FILE;
    }
    const int result = LoadStream(stream);
    std::fclose(stream);
    return result;
}

// The stream stays open and remains the caller's. A null stream counts as an empty load and gives
// INI_ENGINE_OK, whereas a null path gives INI_ENGINE_FILE.
int CSimpleIniTempl::LoadFile(std::FILE* stream) {
    return LoadStream(stream);
}

// Entries go into the store as they are read, so a load that ends in a read error or runs out of
// memory leaves everything before that point in place.
int CSimpleIniTempl::LoadStream(std::FILE* stream) {
    if (stream == nullptr) {
        return INI_ENGINE_OK;
    }
    try {
        IniLineReader reader(stream);
        ParseState state;
        std::string decoded;
        std::string_view piece;
        if (!reader.Next(piece)) {
            return reader.Failed() ? INI_ENGINE_FILE : INI_ENGINE_OK;
        }
        // Text after a zero byte is dropped. Without one, find gives npos and the minimum is the
        // whole piece.
        piece = piece.substr(0, std::min(piece.size(), piece.find('\0')));
        if (piece.size() >= 3 && piece.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            piece.remove_prefix(3);
        }
        // A first piece that begins with a zero byte, or holds nothing but the byte order mark,
        // ends the load as an empty file.
        if (piece.empty()) {
            return INI_ENGINE_OK;
        }
        for (bool first = true;; first = false) {
            if (!first) {
                if (!reader.Next(piece)) {
                    break;
                }
                piece = piece.substr(0, std::min(piece.size(), piece.find('\0')));
            }
            const std::string_view text = CleanUtf8(piece, decoded);

            // Scan the line; a text without "=" before a line break ends there and the scan
            // goes on after it as if a new line began.
            std::string_view key;
            std::string_view value;
            bool keyLine = false;
            size_t i = 0;
            const size_t n = text.size();
            for (;;) {
                while (i < n && IsBlank(text[i])) {
                    ++i;
                }
                // Only a ";" or "#" at the start makes a comment: "A = 1 ; note" keeps "1 ; note"
                // as its value.
                if (i >= n || text[i] == ';' || text[i] == '#') {
                    break;
                }
                if (text[i] == '[') {
                    ++i;
                    while (i < n && IsBlank(text[i])) {
                        ++i;
                    }
                    // "[ LTE ] rest" names the section "LTE"; blanks inside the brackets are
                    // trimmed and whatever follows the "]" is ignored.
                    const size_t start = i;
                    while (i < n && text[i] != ']' && text[i] != '\r' && text[i] != '\n') {
                        ++i;
                    }
                    if (i >= n || text[i] != ']') {
                        state.hasSection = false;  // keys until the next header are dropped
                    } else {
                        size_t end = i;
                        while (end > start && IsBlank(text[end - 1])) {
                            --end;
                        }
                        state.sectionName.assign(text.substr(start, end - start));
                        state.hasSection = true;
                    }
                    // The record is not looked up or created yet. That waits for the first key, so
                    // a header without keys adds no section.
                    state.section = nullptr;
                    state.touched = false;
                    break;
                }
                // The character here is neither blank nor a comment or header sign, so each round
                // either leaves the loop or moves `i` forward, and the scan ends.
                const size_t start = i;
                while (i < n && text[i] != '=' && text[i] != '\r' && text[i] != '\n') {
                    ++i;
                }
                if (i < n && text[i] == '=') {
                    if (i == start) {
                        break;  // empty key
                    }
                    size_t keyEnd = i;
                    while (keyEnd > start && IsBlank(text[keyEnd - 1])) {
                        --keyEnd;
                    }
                    // Only the first "=" divides the line: "A=b=c" gives key "A" and value "b=c".
                    // An empty value is kept as an entry.
                    size_t v = i + 1;
                    while (v < n && (text[v] == ' ' || text[v] == '\t')) {
                        ++v;
                    }
                    size_t valueEnd = v;
                    while (valueEnd < n && text[valueEnd] != '\r' && text[valueEnd] != '\n') {
                        ++valueEnd;
                    }
                    while (valueEnd > v && IsBlank(text[valueEnd - 1])) {
                        --valueEnd;
                    }
                    key = text.substr(start, keyEnd - start);
                    value = text.substr(v, valueEnd - v);
                    keyLine = true;
                    break;
                }
            }
            // Keys before the first header are dropped too, since hasSection starts out false.
            if (!keyLine || !state.hasSection) {
                continue;
            }

            // Without merging, a value already held wins over the file, whether it came from an
            // earlier line, an earlier load or SetValue. With merging this check is skipped and
            // AddEntry overwrites.
            if (!m_merge) {
                if (state.section == nullptr) {
                    state.section = FindSection(state.sectionName);
                }
                if (state.section != nullptr && FindKey(state.section, key) != nullptr) {
                    // The first definition keeps its value; the repetition is recorded.
                    auto it = m_duplicates.find(state.sectionName);
                    if (it == m_duplicates.end()) {
                        it = m_duplicates.emplace(state.sectionName, DuplicateRecord::mapped_type())
                                 .first;
                    }
                    if (it->second.find(key) == it->second.end()) {
                        it->second.emplace(key);
                    }
                    continue;
                }
            }
            const int added = AddEntry(state, key, value);
            if (added < 0) {
                return added;
            }
        }
        // Next returns false at the end of the input and on a read error alike, so Failed has to
        // tell them apart.
        return reader.Failed() ? INI_ENGINE_FILE : INI_ENGINE_OK;
    } catch (const std::bad_alloc&) {
        return INI_ENGINE_NOMEM;
    }
}

int CSimpleIniTempl::AddEntry(ParseState& state, std::string_view key, std::string_view value) {
    bool inserted = false;
    if (state.section == nullptr) {
        state.section = InsertSection(state.sectionName, inserted);
    }
    // Done once per header, so the keys that follow need no further search of the touched list.
    if (m_merge && !state.touched) {
        Touch(state.sectionName);
        state.touched = true;
    }
    const uint64_t nameHash = HashIniName(key);
    if (Key* existing = FindKey(state.section, key, nameHash)) {
        // An update uses up an order number although the key keeps the one it was created with, so
        // order numbers may have gaps.
        NextOrder();
        AssignValue(*existing, value);
        return inserted ? INI_ENGINE_INSERTED : INI_ENGINE_UPDATED;
    }
    InsertKey(state.section, key, nameHash, value);
    return INI_ENGINE_INSERTED;
}

namespace {

// Counts what passes on to the stream.
class CountingFileWriter : public CSimpleIniTempl::FileWriter {
  public:
    explicit CountingFileWriter(std::FILE* stream) : FileWriter(stream) {}
    void Write(const char* text) override {
        // Counts what is handed on, whether or not the stream takes it; write errors are found
        // through ferror afterwards. SaveChanges uses this count as file offsets.
        const size_t length = std::strlen(text);
        m_bytes += length;
        FileWriter::Write(text);
    }
    uint64_t Bytes() const { return m_bytes; }

  private:
    uint64_t m_bytes = 0;
};

// Opens, saves through `save` and closes; a stream that reports an error is a file error.
template <class Save>
int SaveToStream(std::FILE* stream, uint64_t& written, Save&& save) {
    written = 0;
    if (stream == nullptr) {
        return INI_ENGINE_FILE;
    }
    CountingFileWriter writer(stream);
    int result = save(writer);
    written = writer.Bytes();
    // The error flag must be read before fclose, which ends the stream. A failing fclose counts as
    // well, because buffered bytes may reach the file only then.
    const bool failed = std::ferror(stream) != 0;
    if (std::fclose(stream) != 0 || failed) {
        result = INI_ENGINE_FILE;
    }
    return result;
}

}  // namespace

// Writes without a UTF-8 byte order mark, while the narrow-path overload writes one. Both forget
// the saved layout first, because they may replace the very file it describes.
int CSimpleIniTempl::SaveFile(const wchar_t* path) {
    ForgetSavedLayout();
    if (path == nullptr) {
        return INI_ENGINE_FILE;
    }
    return SaveToStream(std::fopen(WideToUtf8(path).c_str(), "wb"), m_lastSaveBytes,
                        [this](OutputWriter& writer) { return Save(writer, false); });
}

int CSimpleIniTempl::SaveFile(const char* path) {
    ForgetSavedLayout();
    if (path == nullptr) {
        return INI_ENGINE_FILE;
    }
    return SaveToStream(std::fopen(path, "wb"), m_lastSaveBytes,
                        [this](OutputWriter& writer) { return Save(writer, true); });
}

void CSimpleIniTempl::WriteSection(OutputWriter& writer, const Section& section, bool first) const {
    // The separator is written in front of a section, not behind it, so it lies inside that
    // section's part of the layout. Cutting the file at a section's offset therefore leaves no
    // stray blank lines at its end.
    if (!first) {
        writer.Write("\r\n");
        writer.Write("\r\n");
    }
    // Every section gets its header, "[]" included: keys written without one would be
    // dropped or join the section before them when the file is read back.
    writer.Write("[");
    writer.Write(section.Name());
    writer.Write("]");
    writer.Write("\r\n");
    for (const Key* key = section.firstKey; key != nullptr; key = key->next) {
        writer.Write(key->Name());
        writer.Write(" = ");
        // The stored text goes out, not the expanded one, so references survive a save and a
        // reload.
        writer.Write(key->value);
        writer.Write("\r\n");
    }
}

int CSimpleIniTempl::Save(OutputWriter& writer, bool addSignature) {
    if (addSignature) {
        writer.Write("\xEF\xBB\xBF");
    }
    // Records are kept in order of creation, which is the order of their order numbers.
    bool first = true;
    for (const Section* section : m_sections) {
        if (!section->alive) {
            continue;
        }
        if (m_saveOnlyTouched && m_touched.find(NameOf(*section)) == m_touched.end()) {
            continue;
        }
        WriteSection(writer, *section, first);
        // Cleared only after a section is really written; sections passed over must not cause a
        // separator at the top of the file.
        first = false;
    }
    return INI_ENGINE_OK;
}

// Rewrites the file from the first section that differs to the end. With A, B and C saved and B
// changed, the bytes of A stay and B and C are written again, C because its offset may have moved.
// Unchanged content writes no section at all.
int CSimpleIniTempl::SaveChanges(const wchar_t* path) {
    m_lastSaveBytes = 0;
    if (path == nullptr) {
        ForgetSavedLayout();
        return INI_ENGINE_FILE;
    }
    const std::string pathText = WideToUtf8(path);
    // Without truncating: the kept part must stay in the file while the rest is written.
    std::FILE* stream = std::fopen(pathText.c_str(), "r+b");
    if (stream == nullptr) {
        stream = std::fopen(pathText.c_str(), "wb");
    }
    if (stream == nullptr) {
        ForgetSavedLayout();
        return INI_ENGINE_FILE;
    }
    FileStamp before;
    // The layout is used only for the same path and a file whose stamp is still the one taken
    // after the last save. Otherwise `from` becomes 0 and every live section is written.
    const bool asLeft =
        pathText == m_savedPath && ReadFileStamp(stream, &before) && before == m_savedStamp;
    if (!asLeft) {
        m_savedLayout.clear();
        m_savedLength = 0;
    }
    // The first section, in file order, whose text is not the one the file holds.
    size_t kept = 0;
    size_t next = 0;
    for (; next < m_sections.size(); ++next) {
        const Section* section = m_sections[next];
        if (!section->alive) {
            continue;
        }
        // Stops at a section added since the save, at one whose expected neighbour was deleted, or
        // at one with changes. Everything before it is byte for byte what the file holds.
        if (kept == m_savedLayout.size() || m_savedLayout[kept].section != section ||
            section->unsaved) {
            break;
        }
        ++kept;
    }
    // When the whole layout matches, writing goes on at the old end of the file. When a trailing
    // section was deleted, this is its offset; nothing is written and the truncation below removes
    // it.
    const uint64_t from = kept < m_savedLayout.size() ? m_savedLayout[kept].offset : m_savedLength;
    m_savedLayout.resize(kept);

    CountingFileWriter writer(stream);
    bool failed = std::fseek(stream, static_cast<long>(from), SEEK_SET) != 0;
    if (!failed) {
        try {
            for (; next < m_sections.size(); ++next) {
                Section* section = m_sections[next];
                if (!section->alive) {
                    continue;
                }
                // The offset is taken before the section is written. Counting the entry just
                // added, a size of 1 means the section comes first in the file and gets no
                // separator.
                m_savedLayout.push_back(SavedSection{section, from + writer.Bytes()});
                WriteSection(writer, *section, m_savedLayout.size() == 1);
                section->unsaved = false;
            }
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
    // Counts only the bytes written now, not the kept part, so it can be smaller than the file.
    m_lastSaveBytes = writer.Bytes();
    const uint64_t length = from + writer.Bytes();
    // Truncation drops what is left of a longer former text, and the stamp is taken after it so
    // that it describes the finished file.
    failed = failed || std::ferror(stream) != 0 || !TruncateOpenFile(stream, length) ||
             !ReadFileStamp(stream, &m_savedStamp);
    // fclose stands first so that it runs even when an earlier step has failed.
    failed = std::fclose(stream) != 0 || failed;
    // Some unsaved marks may already be cleared although the file is incomplete. Forgetting the
    // layout makes the next call write everything, so those changes are not lost.
    if (failed) {
        ForgetSavedLayout();
        return INI_ENGINE_FILE;
    }
    m_savedPath = pathText;
    m_savedLength = length;
    return INI_ENGINE_OK;
}

// Returns pool text or the caller's own default pointer. The default also stands in when memory
// runs out, so a caller cannot tell that from a missing key.
const char* CSimpleIniTempl::GetValue(const char* section, const char* key,
                                      const char* defaultValue) {
    if (section == nullptr || key == nullptr) {
        return defaultValue;
    }
    try {
        std::string sectionScratch;
        std::string keyScratch;
        const std::string_view sectionName = CleanText(section, sectionScratch);
        const std::string_view keyName = CleanText(key, keyScratch);
        const uint64_t sectionHash = HashIniName(sectionName);
        const uint64_t keyHash = HashIniName(keyName);
        // Both tables are probed for the key's own section: start both memory reads at once.
        m_sectionIndex.Prefetch(sectionHash);
        m_keyIndex.PrefetchRecord(KeyHash(sectionHash, keyHash));
        const Section* s = FindSection(sectionName, sectionHash);
        // Inheritance starts from a section that exists; a missing section gives the default
        // without any search of bases.
        if (s == nullptr) {
            return defaultValue;
        }
        Key* found = FindInherited(s, keyName, keyHash);
        if (found == nullptr) {
            return defaultValue;
        }
        return found->hasReference ? Read(*found) : found->value;
    } catch (const std::bad_alloc&) {
        return defaultValue;
    }
}

CSimpleIniTempl::Key* CSimpleIniTempl::FindInherited(const Section* section, std::string_view key,
                                                     uint64_t nameHash) const {
    const Section* s = section;
    // The starting section and up to 64 bases are searched. If A names B as its base and B names
    // A, the search goes round until the bound ends it.
    for (int hops = 0;; ++hops) {
        if (Key* found = FindKey(s, key, nameHash)) {
            return found;
        }
        if (hops == kMaxBaseHops) {
            return nullptr;
        }
        s = BaseOf(*s);
        if (s == nullptr) {
            return nullptr;
        }
    }
}

const CSimpleIniTempl::Section* CSimpleIniTempl::BaseOf(const Section& section) const {
    // Null is cached like any other answer, so a section without a base is not searched again
    // until something changes.
    if (section.baseGeneration != m_generation) {
        // The "${BASE}" value is taken as it is, not expanded.
        const Key* base = FindKey(&section, kBaseKey, BaseKeyHash());
        section.base = base != nullptr
                           ? FindSection(std::string_view(base->value, base->valueLength))
                           : nullptr;
        section.baseGeneration = m_generation;
    }
    return section.base;
}

const char* CSimpleIniTempl::Read(Key& key) {
    // A read of an unchanged key gives its first text again and allocates nothing.
    if (const Expansion* e = key.expansion) {
        // A text that was cut short lives in readText and is right only for a read that starts at
        // this key; a complete text may serve any reader.
        if (e->readGeneration == m_generation) {
            return e->readText;
        }
        if (e->generation == m_generation) {
            return e->text;
        }
    }
    m_expandOut.clear();
    m_memoArena.clear();
    // A new read number makes the memos of earlier reads invalid without visiting them; their
    // offsets point into the arena just emptied.
    ++m_read;
    m_readWork = 0;
    m_readLengthCut = false;
    m_readWorkCut = false;
    const Outcome outcome = ExpandInto(key, 0);
    if (m_readLengthCut || m_readWorkCut) {
        DebugOutput("Expansion of " + std::string(NameOf(*m_sections[key.section])) +
                    "::" + std::string(NameOf(key)) + " cut short: " +
                    (m_readLengthCut ? "a reference would make it longer than " +
                                           std::to_string(kMaxExpandedLength) + " bytes"
                                     : std::string("too many references to follow")));
    }
    const char* text;
    if (outcome.cutShort) {
        // The output buffer is reused by the next read, so the result is copied to the pool, where
        // the returned pointer stays good.
        Expansion& e = ExpansionOf(key);
        e.readText = m_pool.Copy(m_expandOut);
        e.readGeneration = m_generation;
        text = e.readText;
    } else {
        text = key.expansion->text;
    }
    if (m_memoArena.capacity() > kKeptWorkArea) {
        // clear() keeps the capacity, so swapping with an empty string is what gives the memory
        // back.
        std::string().swap(m_memoArena);
    }
    if (m_expandOut.capacity() > kKeptWorkArea) {
        std::string().swap(m_expandOut);
    }
    return text;
}

const CSimpleIniTempl::Expansion* CSimpleIniTempl::CompleteAt(const Key& key, int depth) const {
    const Expansion* e = key.expansion;
    // The text is reusable only where a fresh expansion would stay under the depth bound. With a
    // nesting of 10 it serves at depth 53 but not at 54, where the innermost reference would be
    // cut.
    if (e != nullptr && e->generation == m_generation && depth + e->nesting < kMaxReferenceDepth) {
        return e;
    }
    return nullptr;
}

const CSimpleIniTempl::Expansion* CSimpleIniTempl::MemoAt(const Key& key, int depth) const {
    const Expansion* e = key.expansion;
    if (e != nullptr && e->memoRead == m_read && e->memoDepth == depth) {
        return e;
    }
    return nullptr;
}

CSimpleIniTempl::Expansion& CSimpleIniTempl::ExpansionOf(Key& key) {
    // Made on first need, so keys without references carry none. It stays with the key when the
    // value changes; the generation numbers show that its texts are stale.
    if (key.expansion == nullptr) {
        key.expansion = new (m_pool.Allocate(sizeof(Expansion)))
            Expansion{nullptr, 0, 0, 0, nullptr, 0, 0, 0, 0, 0};
    }
    return *key.expansion;
}

// Appends the key's expanded text to m_expandOut and reports whether it was cut short and how deep
// its references nest. With A = "x${B}", B = "y${C}" and C = "1", A gives "xy1" and a nesting of
// 1, because C holds no reference and is copied without a call.
CSimpleIniTempl::Outcome CSimpleIniTempl::ExpandInto(Key& key, int depth) {
    // The loop rule and the depth bound: the reference gives the empty text.
    if (key.expanding || depth >= kMaxReferenceDepth) {
        return {true, 0};
    }
    // Past the work bound every reference to a value with references gives the empty text,
    // even one whose complete text an earlier read left: what a read gives must not depend on
    // which texts are already known.
    if (m_readWork >= kMaxReadWork) {
        m_readWorkCut = true;
        return {true, 0};
    }
    if (const Expansion* complete = CompleteAt(key, depth)) {
        m_expandOut.append(complete->text, complete->length);
        return {false, complete->nesting};
    }
    if (const Expansion* memo = MemoAt(key, depth)) {
        m_expandOut.append(m_memoArena, memo->memoOffset, memo->memoLength);
        return {true, 0};
    }
    // The buffer is shared with the values around this one, whose text so far lies before `start`;
    // only what follows belongs to this key.
    const size_t start = m_expandOut.size();
    bool cutShort = false;
    int nesting = 0;
    {
        ExpansionMark mark(key.expanding);
        const std::string_view value(key.value, key.valueLength);
        const size_t n = value.size();
        size_t i = 0;
        while (i < n) {
            // The test for the last character comes first so that value[i + 1] stays inside the
            // view. A "$" without "{" is copied as it is.
            if (i + 1 == n || value[i] != '$' || value[i + 1] != '{') {
                m_expandOut.push_back(value[i]);
                ++i;
                continue;
            }
            bool otherSection = false;
            std::string section;
            std::string name;
            std::string raw;
            bool closed = false;
            size_t j = i + 2;
            for (; j < n; ++j) {
                const char c = value[j];
                // "${LTE:Freq}" reads Freq of section LTE. Each further colon shifts the parts, so
                // "${a:b:c}" reads c of section b.
                if (c == ':') {
                    section.swap(name);
                    name.clear();
                    otherSection = true;
                } else if (c == '}') {
                    closed = true;
                    ++j;
                    break;
                } else {
                    name.push_back(c);
                    raw.push_back(c);
                }
            }
            i = j;
            // The collected characters are kept without the "${" and any colons: "x${a:b" gives
            // "xab".
            if (!closed) {
                m_expandOut.append(raw);
                continue;
            }
            // A reference without a section is looked up where the value is stored, not where the
            // read began, so an inherited value refers to its base section's keys first.
            const Section* s = otherSection ? FindSection(section) : m_sections[key.section];
            Key* target = s != nullptr ? FindInherited(s, name, HashIniName(name)) : nullptr;
            // An unknown name gives the empty text. This is no cut, since the result is the same
            // wherever the value is met.
            if (target == nullptr) {
                continue;
            }
            if (target->hasReference && m_readWork >= kMaxReadWork) {
                m_readWorkCut = true;
                cutShort = true;
                continue;
            }
            // A reference that would make this value's text longer than the bound gives the
            // empty text, as a loop does. Known lengths are checked before anything is copied.
            const size_t used = m_expandOut.size() - start;
            size_t known = std::string::npos;
            if (!target->hasReference) {
                known = target->valueLength;
            } else if (const Expansion* complete = CompleteAt(*target, depth + 1)) {
                known = complete->length;
            } else if (const Expansion* seen =
                           target->expanding ? nullptr : MemoAt(*target, depth + 1)) {
                known = seen->memoLength;
                // Set even if the reference is then dropped for its length, because that length
                // came from a text tied to this depth.
                cutShort = true;
            }
            if (known != std::string::npos && used + known > kMaxExpandedLength) {
                // cutShort is left alone: the length is measured from this value's own start, so
                // the same reference is dropped wherever the value is met.
                m_readLengthCut = true;
                continue;
            }
            if (!target->hasReference) {
                m_expandOut.append(target->value, target->valueLength);
                continue;
            }
            const size_t referenceStart = m_expandOut.size();
            const Outcome inner = ExpandInto(*target, depth + 1);
            cutShort = cutShort || inner.cutShort;
            nesting = std::max(nesting, inner.nesting + 1);
            // The length was not known beforehand, so the reference is expanded first and taken
            // back if it went too far. The text before it stays.
            if (m_expandOut.size() - start > kMaxExpandedLength) {
                m_expandOut.resize(referenceStart);
                m_readLengthCut = true;
            }
        }
    }
    const std::string_view text(m_expandOut.data() + start, m_expandOut.size() - start);
    Expansion& e = ExpansionOf(key);
    // Complete texts go to the pool and serve later reads until the generation changes.
    if (!cutShort) {
        e.text = m_pool.Copy(text);
        e.length = text.size();
        e.generation = m_generation;
        e.nesting = nesting;
    } else {
        // Shaped by where it was met: kept for this read and this depth only.
        e.memoRead = m_read;
        e.memoDepth = depth;
        e.memoOffset = m_memoArena.size();
        e.memoLength = text.size();
        m_memoArena.append(text);
        // Only texts cut short add work, as complete ones are cached. A 10-byte value that gives
        // 20 bytes adds 31.
        m_readWork += key.valueLength + text.size() + 1;
    }
    return {cutShort, nesting};
}

bool CSimpleIniTempl::CanWriteNames(const char* section, const char* key) {
    if (section == nullptr) {
        return false;
    }
    std::string scratch;
    std::string lineScratch;
    if (!SectionNameReadsBack(OneLine(CleanText(section, scratch), lineScratch))) {
        return false;
    }
    // The scratch strings can be used again here because the check of the section name is finished
    // with its view.
    return key == nullptr || KeyNameReadsBack(OneLine(CleanText(key, scratch), lineScratch));
}

int CSimpleIniTempl::SetValue(const char* section, const char* key, const char* value) {
    if (section == nullptr) {
        return INI_ENGINE_FAIL;
    }
    try {
        std::string sectionScratch;
        std::string sectionLine;
        const std::string_view sectionName =
            OneLine(CleanText(section, sectionScratch), sectionLine);
        std::string keyScratch;
        std::string keyLine;
        // A null key or a null value asks for the section alone, which is created if missing and
        // put on the touched list.
        const bool withKey = key != nullptr && value != nullptr;
        const std::string_view keyName =
            withKey ? OneLine(CleanText(key, keyScratch), keyLine) : std::string_view();
        // Both names are checked before anything is created, so a refused key does not leave a new
        // empty section behind.
        if (!SectionNameReadsBack(sectionName) || (withKey && !KeyNameReadsBack(keyName))) {
            return INI_ENGINE_FAIL;
        }
        bool inserted = false;
        Section* s = InsertSection(sectionName, inserted);
        Touch(sectionName);
        if (!withKey) {
            return inserted ? INI_ENGINE_INSERTED : INI_ENGINE_UPDATED;
        }
        std::string valueScratch;
        std::string lineScratch;
        // The value is stored in the form a reload would give: " 5 " followed by CR LF becomes
        // "5". Memory and saved file thus agree.
        const std::string_view text =
            WithoutEndBlanks(OneLine(CleanText(value, valueScratch), lineScratch));
        const uint64_t nameHash = HashIniName(keyName);
        if (Key* existing = FindKey(s, keyName, nameHash)) {
            NextOrder();
            AssignValue(*existing, text);
            return inserted ? INI_ENGINE_INSERTED : INI_ENGINE_UPDATED;
        }
        InsertKey(s, keyName, nameHash, text);
        return INI_ENGINE_INSERTED;
    } catch (const std::bad_alloc&) {
        return INI_ENGINE_NOMEM;
    }
}

bool CSimpleIniTempl::Delete(const char* section, const char* key) {
    if (section == nullptr) {
        return false;
    }
    std::string sectionScratch;
    Section* s = FindSection(CleanText(section, sectionScratch));
    if (s == nullptr) {
        return false;
    }
    if (key == nullptr) {
        // The first key is removed each time, so RemoveKey finds it without walking the list.
        while (s->firstKey != nullptr) {
            RemoveKey(s->firstKey);
        }
        m_sectionIndex.Erase(HashIniName(NameOf(*s)), s);
        // The record keeps its place so that the ids of later sections stay right. Setting a
        // section of the same name afterwards makes a new record at the end of the order.
        s->alive = false;
        // A section without keys raises no generation through RemoveKey, yet other sections may
        // have it cached as their base.
        ++m_generation;
        return true;
    }
    std::string keyScratch;
    Key* k = FindKey(s, CleanText(key, keyScratch));
    if (k == nullptr) {
        return false;
    }
    RemoveKey(k);
    return true;
}

bool CSimpleIniTempl::HasSection(const char* section) const {
    if (section == nullptr) {
        return false;
    }
    std::string scratch;
    return FindSection(CleanText(section, scratch)) != nullptr;
}

// The entries point at the names in the records, nothing is copied. They are sorted by name; the
// order number in each entry still gives the order of creation.
void CSimpleIniTempl::GetAllSections(EntryList& sections) const {
    sections.clear();
    for (const Section* section : m_sections) {
        if (section->alive) {
            sections.push_back(Entry{section->Name(), section->order});
        }
    }
    std::sort(sections.begin(), sections.end(),
              [](const Entry& a, const Entry& b) { return CompareIniNames(a.pItem, b.pItem) < 0; });
}

// Lists the section's own keys, a base key among them, but none that it inherits. An existing
// section without keys gives true and an empty list.
bool CSimpleIniTempl::GetAllKeys(const char* section, EntryList& keys) const {
    keys.clear();
    if (section == nullptr) {
        return false;
    }
    std::string scratch;
    const Section* s = FindSection(CleanText(section, scratch));
    if (s == nullptr) {
        return false;
    }
    for (const Key* key = s->firstKey; key != nullptr; key = key->next) {
        keys.push_back(Entry{key->Name(), key->order});
    }
    std::sort(keys.begin(), keys.end(),
              [](const Entry& a, const Entry& b) { return CompareIniNames(a.pItem, b.pItem) < 0; });
    return true;
}

bool CSimpleIniTempl::GetAllValues(const char* section, const char* key, EntryList& values) const {
    values.clear();
    if (section == nullptr || key == nullptr) {
        return false;
    }
    std::string sectionScratch;
    std::string keyScratch;
    const Section* s = FindSection(CleanText(section, sectionScratch));
    if (s == nullptr) {
        return false;
    }
    const Key* k = FindKey(s, CleanText(key, keyScratch));
    if (k == nullptr) {
        return false;
    }
    // Gives the stored text with its references unexpanded, and looks in no base section. A key
    // has one value here, so the list holds at most one entry.
    values.push_back(Entry{k->value, k->order});
    return true;
}

}  // namespace QUORCalibrationLibrary
