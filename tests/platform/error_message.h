// The message of the error a test expects an action to raise, for comparing it whole.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace testing_support {

// The message of the E that action raises; empty, with a failure, when it raises none.
template <typename E> std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& error) {
        return error.what();
    }
    ADD_FAILURE() << "no error raised";
    return {};
}

} // namespace testing_support
