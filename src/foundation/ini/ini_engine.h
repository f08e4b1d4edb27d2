#pragma once
// CSimpleIniTempl: the content of one INI text file in memory. Named sections of named keys
// with text values; names compare without regard to the case of A to Z. It fills itself from
// a UTF-8 file line by line, answers lookups with section inheritance through a "${BASE}" key
// and with "${key}" / "${section:key}" references inside values, records keys that a file
// defines twice, adds, changes and removes entries, and writes everything back as text.
//
// Text is kept as UTF-8: every name and value passed in is UTF-8 (bytes that are not valid
// UTF-8 read as U+FFFD, the way the file itself is decoded), and every text handed out is.
// One engine is used by one thread at a time; lookups are not read-only (they cache
// expansions). Whatever a load produces, a save writes text that loads back to the same
// content; lines are read whole, however long.

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ini/ini_name.h"
#include "foundation/ini/ini_name_index.h"
#include "foundation/ini/ini_string_pool.h"
#include "portable/shared_file.h"

namespace QUORCalibrationLibrary {

// Results of the engine's operations.
enum : int {
    INI_ENGINE_INSERTED = 2,  // a section or key was created
    INI_ENGINE_UPDATED = 1,   // an existing key received a new value
    INI_ENGINE_OK = 0,
    INI_ENGINE_FAIL = -1,   // a save could not be completed, or an unspecified failure
    INI_ENGINE_NOMEM = -2,  // a buffer or string copy could not be allocated
    INI_ENGINE_FILE = -3,   // the file could not be opened, read or written
};

class CSimpleIniTempl {
  public:
    // A name (or value) held by the engine with its order number. The text stays valid until
    // the engine is reset.
    struct Entry {
        const char* pItem;
        int nOrder;
    };
    using EntryList = std::vector<Entry>;
    // The repeated keys of a file, by section, both in name order.
    using DuplicateRecord = std::map<std::string, std::set<std::string, IniNameLess>, IniNameLess>;

    // The sink of a save: receives the output as a sequence of NUL-terminated texts.
    class OutputWriter {
      public:
        virtual ~OutputWriter() = default;
        virtual void Write(const char* text) = 0;
    };

    // Writes each text unchanged to an open stream.
    class FileWriter : public OutputWriter {
      public:
        explicit FileWriter(std::FILE* stream) : m_stream(stream) {}
        void Write(const char* text) override { std::fputs(text, m_stream); }

      private:
        std::FILE* m_stream;
    };

    CSimpleIniTempl();
    ~CSimpleIniTempl();
    CSimpleIniTempl(const CSimpleIniTempl&) = delete;
    CSimpleIniTempl& operator=(const CSimpleIniTempl&) = delete;

    // Loads (or, with the merge flag, merges) a file; a load adds to what is there.
    int LoadFile(const wchar_t* path);
    int LoadFile(std::FILE* stream);
    // Saves without a byte-order mark (wide path) or with one (narrow path).
    int SaveFile(const wchar_t* path);
    int SaveFile(const char* path);
    int Save(OutputWriter& writer, bool addSignature);
    // Saves to the path like the wide-path SaveFile, leaving the file with the same bytes, but
    // at the cost of what changed: when the file is still as the previous SaveChanges to this
    // path left it, its text up to the first section that changed since (or was added or
    // removed) is kept and only the rest is written. Sections are saved in order of creation,
    // so a section added after the others costs an append; every other save, a reset, or a
    // file that something else has written in between makes it write the whole file again.
    // The kept part is never touched, so a process that dies during a save still leaves it.
    int SaveChanges(const wchar_t* path);
    // The number of bytes the last save (of any kind) wrote.
    uint64_t BytesWrittenByLastSave() const { return m_lastSaveBytes; }

    // The value of the key, found through "${BASE}" inheritance and with its references
    // expanded, or `defaultValue` (which may be null). A returned text of the engine stays
    // valid until the engine is reset. The result depends on the content alone, never on
    // earlier reads; a loop, references nested more than 64 deep, an expansion growing past
    // 1 MiB or a read following too many references ends in the empty text for the reference
    // concerned (the last two with one debug text). A second read of an unchanged key gives
    // the same text and allocates nothing.
    const char* GetValue(const char* section, const char* key, const char* defaultValue);
    // Creates the section when missing and adds or replaces the key (a null key or value only
    // creates the section). Line breaks in names and value are replaced: each CR LF pair, CR or
    // LF becomes one space, so an entry always stays on its own line in the file. A name that
    // a saved file would not give back (see CanWriteNames) is refused with INI_ENGINE_FAIL.
    int SetValue(const char* section, const char* key, const char* value);
    // True when SetValue takes these names (a null key: only the section is asked about): a
    // section name without "]" and without blanks at its ends; a key name that is not empty,
    // holds no "=", does not begin with "[", ";" or "#" and has no blanks at its ends.
    static bool CanWriteNames(const char* section, const char* key);
    // Removes one key, or with a null key the whole section.
    bool Delete(const char* section, const char* key);

    // True when a section of that name exists (a header without keys makes none).
    bool HasSection(const char* section) const;
    void GetAllSections(EntryList& sections) const;
    bool GetAllKeys(const char* section, EntryList& keys) const;
    bool GetAllValues(const char* section, const char* key, EntryList& values) const;
    void GetDuplicates(DuplicateRecord& duplicates) const { duplicates = m_duplicates; }

    void Reset();

    // Set by the file object for the duration of one save or one load.
    void SetSaveOnlyTouched(bool on) { m_saveOnlyTouched = on; }
    void SetMerge(bool on) { m_merge = on; }

  private:
    struct Key;

    // A section record; its name follows it in the pool.
    struct Section {
        Key* firstKey;  // keys in order of creation
        Key* lastKey;
        uint64_t hash;  // of the name; part of each key's hash
        uint32_t id;    // creation number: the index in the list of sections
        uint32_t nameLength;
        int32_t order;
        bool alive;
        bool unsaved;  // changed since the last SaveChanges wrote it
        // The section its "${BASE}" key names (null for none), found for this generation.
        mutable const Section* base;
        mutable uint64_t baseGeneration;
        const char* Name() const { return reinterpret_cast<const char*>(this + 1); }
    };

    // The cached expansions of a value that holds references.
    struct Expansion {
        // The complete expansion: no loop, depth bound or work bound of a read shaped it, so it
        // holds wherever the key is met while its references nest shallow enough there.
        const char* text;
        size_t length;
        uint64_t generation;  // holds for this generation of the content; 0 for none
        int nesting;          // levels of expanded references below the value
        // What a read of the key itself gave when a loop or a bound cut it short.
        const char* readText;
        uint64_t readGeneration;
        // The text the current read gave the key at one depth when it was cut short there,
        // so the key met again at that depth in the same read is not expanded again.
        uint64_t memoRead;
        int memoDepth;
        size_t memoOffset;
        size_t memoLength;
    };

    // How one expansion ended.
    struct Outcome {
        bool cutShort;  // a loop, the depth bound or the work bound shaped the text
        int nesting;
    };

    // A key record; its name (and the value it was created with) follow it in the pool.
    struct Key {
        Key* next;
        const char* value;
        Expansion* expansion;
        uint32_t section;  // the id of its section
        uint32_t nameLength;
        uint32_t valueLength;
        int32_t order;
        bool hasReference;  // the value holds "${"
        bool expanding;     // its expansion is under way (a reference loop comes back here)
        const char* Name() const { return reinterpret_cast<const char*>(this + 1); }
    };

    struct ParseState;

    // Where each section's text begins in the file that the last SaveChanges wrote.
    struct SavedSection {
        const Section* section;
        uint64_t offset;
    };

    void WriteSection(OutputWriter& writer, const Section& section, bool first) const;
    void ForgetSavedLayout();

    int LoadStream(std::FILE* stream);
    int AddEntry(ParseState& state, std::string_view key, std::string_view value);

    Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name, uint64_t hash) const;
    Key* FindKey(const Section* section, std::string_view name) const;
    Key* FindKey(const Section* section, std::string_view name, uint64_t nameHash) const;
    static uint64_t KeyHash(uint64_t sectionHash, uint64_t nameHash);
    Section* InsertSection(std::string_view name, bool& inserted);
    Key* InsertKey(Section* section, std::string_view name, uint64_t nameHash,
                   std::string_view value);
    void AssignValue(Key& key, std::string_view value);
    void RemoveKey(Key* key);
    void Touch(std::string_view section);
    int32_t NextOrder();
    const Section* BaseOf(const Section& section) const;

    Key* FindInherited(const Section* section, std::string_view key, uint64_t keyHash) const;
    const char* Read(Key& key);
    Outcome ExpandInto(Key& key, int depth);
    const Expansion* CompleteAt(const Key& key, int depth) const;
    const Expansion* MemoAt(const Key& key, int depth) const;
    Expansion& ExpansionOf(Key& key);

    static std::string_view NameOf(const Section& s) { return {s.Name(), s.nameLength}; }
    static std::string_view NameOf(const Key& k) { return {k.Name(), k.nameLength}; }

    std::vector<Section*> m_sections;  // in order of creation, deleted ones included
    IniNameIndex m_sectionIndex;
    IniNameIndex m_keyIndex;
    DuplicateRecord m_duplicates;
    std::set<std::string, IniNameLess> m_touched;
    IniStringPool m_pool;
    bool m_saveOnlyTouched = false;
    bool m_merge = false;
    uint32_t m_order = 0;       // the order counter, wrapping like a signed 32-bit number
    uint64_t m_generation = 1;  // raised by every change of the content

    // The file the last SaveChanges wrote: its path, its sections and its stamp afterwards.
    std::string m_savedPath;
    std::vector<SavedSection> m_savedLayout;
    uint64_t m_savedLength = 0;
    FileStamp m_savedStamp;
    uint64_t m_lastSaveBytes = 0;

    // The work area of one read: the text being expanded, and the texts cut short in it.
    std::string m_expandOut;
    std::string m_memoArena;
    uint64_t m_read = 0;  // raised by every read that expands
    size_t m_readWork = 0;
    bool m_readLengthCut = false;
    bool m_readWorkCut = false;
};

}  // namespace QUORCalibrationLibrary
