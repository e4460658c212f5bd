// A UI Automation client through the flat calls of UIAutomationCore.dll, looked up at run time:
// MinGW's headers declare only the provider's side of UI Automation.
#include "tests/support/automation_client.win32.h"

#include "tests/support/json_text.win32.h"

#include <oleauto.h>

#include <cstdio>

namespace testing_support {

namespace {

// The client's structures and numbers, as UI Automation's documentation gives them.
DECLARE_HANDLE(AutomationNode);

struct AutomationCondition {
    int type;
};
constexpr int kEveryElement = 0;

struct AutomationCacheRequest {
    AutomationCondition* viewCondition;
    int scope;
    int* properties;
    int propertyCount;
    int* patterns;
    int patternCount;
    int elementMode;
};
constexpr int kElementItself = 1;
constexpr int kFullElement = 1;

constexpr int kNextSibling = 1;
constexpr int kFirstChild = 3;

enum : int {
    kControlTypeProperty = 30003,
    kNameProperty = 30005,
    kHasKeyboardFocusProperty = 30008,
    kIsKeyboardFocusableProperty = 30009,
    kClassNameProperty = 30012,
    kValueProperty = 30045,
    kRangeValueProperty = 30047,
};

std::optional<int> IntegerOf(const VARIANT& value) {
    return value.vt == VT_I4 ? std::optional<int>(value.lVal) : std::nullopt;
}

std::optional<bool> BooleanOf(const VARIANT& value) {
    return value.vt == VT_BOOL ? std::optional<bool>(value.boolVal != VARIANT_FALSE) : std::nullopt;
}

std::optional<double> NumberOf(const VARIANT& value) {
    return value.vt == VT_R8 ? std::optional<double>(value.dblVal) : std::nullopt;
}

std::optional<std::wstring> TextOf(const VARIANT& value) {
    if (value.vt != VT_BSTR) {
        return std::nullopt;
    }
    return std::wstring(value.bstrVal ? value.bstrVal : L"", SysStringLen(value.bstrVal));
}

template <typename Value, typename Format>
std::string JsonOf(const std::optional<Value>& value, Format format) {
    return value ? format(*value) : std::string("null");
}

} // namespace

struct AutomationClient::Calls {
    HMODULE library = LoadLibraryW(L"UIAutomationCore.dll");

    template <typename Function> void Find(Function& call, const char* name, std::string& missing) {
        call =
            library
                ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                : nullptr;
        if (!call) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    }

    HRESULT(WINAPI* NodeFromHandle)(HWND, AutomationNode*);
    BOOL(WINAPI* NodeRelease)(AutomationNode);
    HRESULT(WINAPI* GetPropertyValue)(AutomationNode, int, VARIANT*);
    HRESULT(WINAPI* Navigate)
    (AutomationNode, int, AutomationCondition*, AutomationCacheRequest*, SAFEARRAY**, BSTR*);
    HRESULT(WINAPI* NodeFromVariant)(VARIANT*, AutomationNode*);
};

AutomationClient::AutomationClient() : calls_(new Calls) {
    calls_->Find(calls_->NodeFromHandle, "UiaNodeFromHandle", missing_);
    calls_->Find(calls_->NodeRelease, "UiaNodeRelease", missing_);
    calls_->Find(calls_->GetPropertyValue, "UiaGetPropertyValue", missing_);
    calls_->Find(calls_->Navigate, "UiaNavigate", missing_);
    calls_->Find(calls_->NodeFromVariant, "UiaHUiaNodeFromVariant", missing_);
}

AutomationClient::~AutomationClient() {
    if (calls_->library) {
        FreeLibrary(calls_->library);
    }
    delete calls_;
}

AutomationClient::Tree AutomationClient::Read(HWND window, bool withDescendants) const {
    Tree tree;
    if (!missing_.empty()) {
        tree.error = "UIAutomationCore.dll lacks " + missing_;
        return tree;
    }
    AutomationNode root = nullptr;
    const HRESULT result = calls_->NodeFromHandle(window, &root);
    if (FAILED(result) || !root) {
        char message[64];
        std::snprintf(message, sizeof message, "UiaNodeFromHandle failed: 0x%08lx",
                      static_cast<unsigned long>(result));
        tree.error = message;
        return tree;
    }
    if (withDescendants) {
        Walk(root, 0, tree);
    } else {
        tree.elements.push_back(Describe(root, 0));
    }
    calls_->NodeRelease(root);
    return tree;
}

void AutomationClient::Walk(void* node, int depth, Tree& tree) const {
    tree.elements.push_back(Describe(node, depth));
    for (void* child = Step(node, kFirstChild); child;) {
        Walk(child, depth + 1, tree);
        void* const next = Step(child, kNextSibling);
        calls_->NodeRelease(static_cast<AutomationNode>(child));
        child = next;
    }
}

AutomationElement AutomationClient::Describe(void* node, int depth) const {
    const auto property = [this, node](int id, auto read) {
        VARIANT value;
        VariantInit(&value);
        decltype(read(value)) read_value;
        if (SUCCEEDED(calls_->GetPropertyValue(static_cast<AutomationNode>(node), id, &value))) {
            read_value = read(value);
        }
        VariantClear(&value);
        return read_value;
    };
    AutomationElement element;
    element.depth = depth;
    element.controlType = property(kControlTypeProperty, IntegerOf);
    element.name = property(kNameProperty, TextOf);
    element.className = property(kClassNameProperty, TextOf);
    element.focused = property(kHasKeyboardFocusProperty, BooleanOf);
    element.focusable = property(kIsKeyboardFocusableProperty, BooleanOf);
    element.value = property(kValueProperty, TextOf);
    element.rangeValue = property(kRangeValueProperty, NumberOf);
    return element;
}

// The element the navigation reaches, or null at the end of the tree.
void* AutomationClient::Step(void* from, int direction) const {
    AutomationCondition everyElement{kEveryElement};
    AutomationCacheRequest request{&everyElement, kElementItself, nullptr, 0, nullptr, 0,
                                   kFullElement};
    SAFEARRAY* found = nullptr;
    BSTR structure = nullptr;
    if (FAILED(calls_->Navigate(static_cast<AutomationNode>(from), direction, &everyElement,
                                &request, &found, &structure)) ||
        !found) {
        SysFreeString(structure);
        return nullptr;
    }
    AutomationNode node = nullptr;
    LONG place[2] = {0, 0};
    VARIANT element;
    VariantInit(&element);
    if (SUCCEEDED(SafeArrayGetElement(found, place, &element))) {
        calls_->NodeFromVariant(&element, &node);
    }
    VariantClear(&element);
    SafeArrayDestroy(found);
    SysFreeString(structure);
    return node;
}

std::string Json(const std::vector<AutomationElement>& elements) {
    const auto text = [](const std::wstring& value) { return JsonString(value); };
    const auto boolean = [](bool value) { return std::string(value ? "true" : "false"); };
    const auto integer = [](int value) { return std::to_string(value); };
    const auto number = [](double value) {
        char formatted[32];
        std::snprintf(formatted, sizeof formatted, "%g", value);
        return std::string(formatted);
    };
    std::string all = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
        const AutomationElement& element = elements[i];
        all += i ? ",\n" : "\n";
        all += "{\"depth\":" + std::to_string(element.depth) +
               ",\"controlType\":" + JsonOf(element.controlType, integer) +
               ",\"name\":" + JsonOf(element.name, text) +
               ",\"className\":" + JsonOf(element.className, text) +
               ",\"focused\":" + JsonOf(element.focused, boolean) +
               ",\"focusable\":" + JsonOf(element.focusable, boolean) +
               ",\"value\":" + JsonOf(element.value, text) +
               ",\"rangeValue\":" + JsonOf(element.rangeValue, number) + "}";
    }
    return all + "]\n";
}

} // namespace testing_support
