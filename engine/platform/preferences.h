// The key-value preferences store: integers, floats and texts under string keys, in one SQLite
// file. Every write has reached the operating system before the call returns, so it survives the
// game being killed at any moment after; a thread of the store's own then syncs it to the disk
// within milliseconds, so it survives a power cut too, and no caller (a play frame above all)
// waits for the disk. Depends on SQLite and the engine log; only the main thread calls it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Preferences {
public:
    // Nothing (with an error log) when the file cannot be opened or created. A file that is
    // not a sound database is moved aside to file + ".corrupt" and a fresh store started.
    static std::unique_ptr<Preferences> open(const std::filesystem::path& file);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // A missing key, or one stored with another type, reads as the default.
    int getInt(const std::string& key, int def = 0);
    float getFloat(const std::string& key, float def = 0.0f);
    std::string getString(const std::string& key, const std::string& def = "");

    // True once the value is committed to disk; replaces a value of any type.
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);

    // Every integer under a key that starts with `prefix`, in key order, as the rest of the key
    // and the value, read in one query: a walk over every song asks once, not once per song.
    // A value that getInt would not read is left out.
    void forEachInt(std::string_view prefix,
                    const std::function<void(std::string_view rest, int value)>& each);

    // True for a key of any type.
    bool hasKey(const std::string& key);
    bool deleteKey(const std::string& key);
    bool deleteAll();

    // Waits until every write so far is synced to the disk (the store does it on its own soon
    // after each write; closing the store waits for it too).
    void flush();

    // Many reads and writes as one transaction, for a walk over every song at start-up: one
    // file lock instead of one per read. The writes inside are committed together when the
    // outermost batch ends, so a kill before that loses all of them and nothing else.
    class Batch {
    public:
        explicit Batch(Preferences& preferences);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& preferences_;
    };

private:
    enum class ValueType { Int = 0, Float = 1, Text = 2 };
    struct Statements;
    class DiskSync;

    Preferences(std::filesystem::path file, sqlite3* db, std::unique_ptr<Statements> statements);

    // Steps `select` for `key`; true with the statement on its row when the key holds `type`.
    bool findValue(const std::string& key, ValueType type);
    bool storeValue(const std::string& key, ValueType type);
    bool runWrite(sqlite3_stmt* statement, const std::string& what);
    // A write reached the log: the disk sync picks it up, unless a batch will commit it later.
    void committed();
    void logError(const std::string& what) const;
    void startDiskSync();
    void beginBatch();
    void endBatch();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    // Null for a store kept in memory only.
    std::unique_ptr<DiskSync> diskSync_;
    int batchDepth_ = 0;
    bool batchWrote_ = false;
};

}  // namespace engine
