#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Keep test output readable: warnings and errors still show, the capture sees everything.
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
