// A UI Automation client, as a screen reader is one: a window's elements with what it reads of
// each, through the flat client calls of UIAutomationCore.dll.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Control types the tests look for, as UI Automation numbers them.
enum AutomationControlType : int {
    kButtonControl = 50000,
    kEditControl = 50004,
    kStatusBarControl = 50017,
    kTextControl = 50020,
    kWindowControl = 50032,
    kSeparatorControl = 50038,
};

// One element as the client read it; a property the element or the system does not give is
// left empty.
struct AutomationElement {
    int depth = 0;
    std::optional<int> controlType;
    std::optional<std::wstring> name;
    std::optional<std::wstring> className;
    std::optional<bool> focused;
    std::optional<bool> focusable;
    std::optional<std::wstring> value;
    std::optional<double> rangeValue;
};

class AutomationClient {
public:
    AutomationClient();
    ~AutomationClient();
    AutomationClient(const AutomationClient&) = delete;
    AutomationClient& operator=(const AutomationClient&) = delete;

    // Empty where the system's library lacks a call the client needs.
    const std::string& Missing() const { return missing_; }

    // The window's element, and with descendants its whole tree in reading order; an error
    // message in place of the elements when the system refuses.
    struct Tree {
        std::vector<AutomationElement> elements;
        std::string error;
    };
    Tree Read(HWND window, bool withDescendants) const;

private:
    struct Calls;
    Calls* calls_;
    std::string missing_;

    void Walk(void* node, int depth, Tree& tree) const;
    AutomationElement Describe(void* node, int depth) const;
    void* Step(void* from, int direction) const;
};

// The elements as a JSON list, one element an object of its properties.
std::string Json(const std::vector<AutomationElement>& elements);

} // namespace testing_support
