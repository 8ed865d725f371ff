// The debug line the backend client and the file store write: the text and a marker that makes
// these lines easy to pick out of the log.
#pragma once

#include <string_view>

namespace tonkerel {

class DebugLog {
public:
    static void Log(std::string_view text);
};

}  // namespace tonkerel
