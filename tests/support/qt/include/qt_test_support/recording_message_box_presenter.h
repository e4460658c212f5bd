// A message box presenter for tests: it records each box instead of showing it.
#pragma once

#include "controls/message_boxes.h"

#include <vector>

namespace redcode::test_support {

// Install it with ScopedMessageBoxPresenter; every box then returns at once, as if "OK" had
// been pressed, and lands in shown.
class RecordingMessageBoxPresenter : public controls::MessageBoxPresenter {
public:
    void Present(QWidget*, const controls::MessageBoxContent& box) override {
        shown.push_back(box);
    }

    std::vector<controls::MessageBoxContent> shown;
};

} // namespace redcode::test_support
