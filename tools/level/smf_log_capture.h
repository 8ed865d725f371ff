// While one of these lives, libsmf's log messages are kept here instead of going to stderr, so
// a damaged MIDI file gives our own one-line message (with libsmf's reason in it) rather than a
// page of glib output. One at a time: glib keeps one handler per log domain.
// Depends on glib (through libsmf).
#pragma once

#include <string>
#include <vector>

namespace tonkerel {

class SmfLogCapture {
public:
    SmfLogCapture();
    ~SmfLogCapture();
    SmfLogCapture(const SmfLogCapture&) = delete;
    SmfLogCapture& operator=(const SmfLogCapture&) = delete;

    // Whether libsmf reported an error (glib's critical level), not just a warning.
    bool sawError() const { return sawError_; }
    // The first message, or `fallback` when libsmf said nothing.
    std::string firstOr(const std::string& fallback) const;

    // Called by glib; public only so the handler can reach it.
    void keep(bool error, const char* message);

private:
    unsigned handler_ = 0;
    std::vector<std::string> messages_;
    bool sawError_ = false;
};

}  // namespace tonkerel
