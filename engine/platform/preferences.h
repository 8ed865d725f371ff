// The key-value preferences store: integers, floats and texts under string keys, in one SQLite
// file. Every write is on disk before the call returns: the game saves progress the moment it
// is earned, and the process may be killed or the power cut at any time after. Depends on
// SQLite and the engine log; only the main thread uses it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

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

    // True for a key of any type.
    bool hasKey(const std::string& key);
    bool deleteKey(const std::string& key);
    bool deleteAll();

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

    Preferences(std::filesystem::path file, sqlite3* db, std::unique_ptr<Statements> statements);

    // Steps `select` for `key`; true with the statement on its row when the key holds `type`.
    bool findValue(const std::string& key, ValueType type);
    bool storeValue(const std::string& key, ValueType type);
    bool runWrite(sqlite3_stmt* statement, const std::string& what);
    void logError(const std::string& what) const;
    void beginBatch();
    void endBatch();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    int batchDepth_ = 0;
};

}  // namespace engine
