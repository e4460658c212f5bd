// inspect_automation [--tree] WINDOW-TITLE: prints, as one JSON list, what a UI Automation client
// such as a screen reader reads of a shown window from outside its process: the window's element
// and, with --tree, every element under it. It asks through the flat client calls of
// UIAutomationCore.dll, looked up at run time: MinGW's headers declare only the provider's side.
#include "json_text.win32.h"

#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using redcode::test_support::JsonString;

// The client's structures and numbers, as UI Automation's documentation gives them.
DECLARE_HANDLE(AutomationNode);

// Step passes this by pointer to the DLL, so the layout is fixed. A type alone is enough for the
// one condition used here, which carries no further data.
struct AutomationCondition {
    int type;
};
constexpr int kEveryElement = 0;

// The DLL reads this structure by layout, so the order and types of the fields must stay as they
// are; Step also fills it by position.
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

// Each id goes with one VARIANT type in Describe: an id paired with the wrong reader comes out
// empty, not as an error.
enum : int {
    kControlTypeProperty = 30003,
    kNameProperty = 30005,
    kHasKeyboardFocusProperty = 30008,
    kIsKeyboardFocusableProperty = 30009,
    kClassNameProperty = 30012,
    kValueProperty = 30045,
    kRangeValueProperty = 30047,
};

// One element as the client read it; a property the element or the system does not give is
// left empty.
struct AutomationElement {
    // 0 for the window itself and one more for each level below it; with the parent-first order of
    // the list this is enough to rebuild the tree.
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
    // The object owns one load of the library, which its destructor gives back, so there must be
    // no second owner.
    AutomationClient(const AutomationClient&) = delete;
    AutomationClient& operator=(const AutomationClient&) = delete;

    // The window's element, and with descendants its whole tree in reading order; an error
    // message in place of the elements when the system refuses.
    struct Tree {
        std::vector<AutomationElement> elements;
        std::string error;
    };
    // On success error is empty and elements holds at least the window's own element.
    Tree Read(HWND window, bool withDescendants) const;

private:
    struct Calls;
    std::unique_ptr<Calls> calls_;
    // The names of the calls the library did not yield, separated by commas. Read checks that it
    // is empty before it uses any pointer in calls_.
    std::string missing_;

    // Appends node and everything under it to tree. The caller keeps ownership of node and
    // releases it.
    void Walk(AutomationNode node, int depth, Tree& tree) const;
    AutomationElement Describe(AutomationNode node, int depth) const;
    // A node returned from here belongs to the caller, who must pass it to NodeRelease.
    AutomationNode Step(AutomationNode from, int direction) const;
};

// The readers from here to TextOf take exactly one VARIANT type and convert nothing. Any other
// type, such as the object that stands for an unsupported property, gives an empty optional.
std::optional<int> IntegerOf(const VARIANT& value) {
    return value.vt == VT_I4 ? std::optional<int>(value.lVal) : std::nullopt;
}

// VARIANT_TRUE is -1, not 1, so the value is compared with VARIANT_FALSE.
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
    // A null BSTR is a valid empty string: SysStringLen gives 0 for it, and the result is present
    // but empty, so it prints as "" and not as null.
    return std::wstring(value.bstrVal ? value.bstrVal : L"", SysStringLen(value.bstrVal));
}

// Calls format only when there is a value; null in the output therefore means "not given", as
// distinct from an empty text, 0 or false.
template <typename Value, typename Format>
std::string JsonOf(const std::optional<Value>& value, Format format) {
    return value ? format(*value) : std::string("null");
}

struct AutomationClient::Calls {
    // Loaded before the constructor's first Find. If loading fails, every Find reports its name as
    // missing, so Read needs no separate check for the library.
    HMODULE library = LoadLibraryW(L"UIAutomationCore.dll");

    template <typename Function> void Find(Function& call, const char* name, std::string& missing) {
        // The step through void* avoids GCC's warning about casting between unlike function
        // pointer types.
        call =
            library
                ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                : nullptr;
        if (!call) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    }

    // A pointer added here also needs its Find in the constructor, or missing_ will not tell Read
    // that it is null.
    HRESULT(WINAPI* NodeFromHandle)(HWND, AutomationNode*);
    BOOL(WINAPI* NodeRelease)(AutomationNode);
    HRESULT(WINAPI* GetPropertyValue)(AutomationNode, int, VARIANT*);
    HRESULT(WINAPI* Navigate)
    (AutomationNode, int, AutomationCondition*, AutomationCacheRequest*, SAFEARRAY**, BSTR*);
    HRESULT(WINAPI* NodeFromVariant)(VARIANT*, AutomationNode*);
};

AutomationClient::AutomationClient() : calls_(std::make_unique<Calls>()) {
    calls_->Find(calls_->NodeFromHandle, "UiaNodeFromHandle", missing_);
    calls_->Find(calls_->NodeRelease, "UiaNodeRelease", missing_);
    calls_->Find(calls_->GetPropertyValue, "UiaGetPropertyValue", missing_);
    calls_->Find(calls_->Navigate, "UiaNavigate", missing_);
    calls_->Find(calls_->NodeFromVariant, "UiaHUiaNodeFromVariant", missing_);
}

AutomationClient::~AutomationClient() {
    // No node outlives this call, because Read releases all it obtained before it returns.
    if (calls_->library) {
        FreeLibrary(calls_->library);
    }
}

AutomationClient::Tree AutomationClient::Read(HWND window, bool withDescendants) const {
    Tree tree;
    if (!missing_.empty()) {
        tree.error = "UIAutomationCore.dll lacks " + missing_;
        return tree;
    }
    AutomationNode root = nullptr;
    const HRESULT result = calls_->NodeFromHandle(window, &root);
    // A success code with no node counts as a failure too; the message then shows 0x00000000.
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
    // Walk releases only the nodes it steps to, so the root is released here in both cases.
    calls_->NodeRelease(root);
    return tree;
}

// Depth first, parent before children: a window holding A, which holds A1, and then B gives window
// 0, A 1, A1 2, B 1.
void AutomationClient::Walk(AutomationNode node, int depth, Tree& tree) const {
    tree.elements.push_back(Describe(node, depth));
    for (AutomationNode child = Step(node, kFirstChild); child;) {
        Walk(child, depth + 1, tree);
        // The next sibling is reached from child, so this step must come before child is released.
        const AutomationNode next = Step(child, kNextSibling);
        calls_->NodeRelease(child);
        child = next;
    }
}

AutomationElement AutomationClient::Describe(AutomationNode node, int depth) const {
    // Reads one property with a fresh VARIANT. The optional type that read returns also types the
    // result, which stays empty when the call fails.
    const auto property = [this, node](int id, auto read) {
        VARIANT value;
        VariantInit(&value);
        decltype(read(value)) readValue;
        if (SUCCEEDED(calls_->GetPropertyValue(node, id, &value))) {
            readValue = read(value);
        }
        // Frees what the VARIANT holds, such as a BSTR. TextOf has already copied the characters,
        // and VariantInit makes this valid after a failed call as well.
        VariantClear(&value);
        return readValue;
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
AutomationNode AutomationClient::Step(AutomationNode from, int direction) const {
    AutomationCondition everyElement{kEveryElement};
    // Asks for no properties or patterns in advance; Describe fetches each one by its own call.
    AutomationCacheRequest request{&everyElement, kElementItself, nullptr, 0, nullptr, 0,
                                   kFullElement};
    SAFEARRAY* found = nullptr;
    BSTR structure = nullptr;
    if (FAILED(calls_->Navigate(from, direction, &everyElement, &request, &found, &structure)) ||
        !found) {
        SysFreeString(structure);
        return nullptr;
    }
    AutomationNode node = nullptr;
    // The array has two dimensions. With the scope limited to the element itself, the one wanted
    // is at row 0, column 0.
    LONG place[2] = {0, 0};
    VARIANT element;
    VariantInit(&element);
    // SafeArrayGetElement hands out its own copy, so the VARIANT and the array are each freed
    // below. If it fails, node stays null and Walk takes that as the end of the siblings.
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
        // Six significant digits at most: 0.5 prints as 0.5, 1234567 as 1.23457e+06.
        std::snprintf(formatted, sizeof formatted, "%g", value);
        return std::string(formatted);
    };
    std::string all = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
        const AutomationElement& element = elements[i];
        // The first element follows a bare line break and later ones a comma, so each object has
        // its own line and no comma trails.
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

// Looks at top-level windows only and returns the first visible one whose whole title matches,
// case included, or null.
HWND ShownWindowTitled(const std::wstring& title) {
    struct Search {
        const std::wstring& title;
        HWND found;
    } search{title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM state) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(state);
            // Holds 511 characters and the terminator; a longer title is cut off and so does not
            // match.
            wchar_t text[512] = {};
            GetWindowTextW(window, text, 512);
            if (IsWindowVisible(window) && search.title == text) {
                search.found = window;
                // FALSE stops the enumeration at the first match. EnumWindows then returns zero as
                // well, so its result says nothing about failure and is not used.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

// Exits with 2 for wrong usage, 1 when the window is not found or cannot be read, and 0 once the
// list is printed. A lone "--tree" is taken as a title, since the option counts only with a title
// after it.
int wmain(int argc, wchar_t** argv) {
    const bool withDescendants = argc == 3 && std::wstring(argv[1]) == L"--tree";
    if (argc != 2 && !withDescendants) {
        std::fputs("usage: inspect_automation [--tree] WINDOW-TITLE\n", stderr);
        return 2;
    }
    const HWND window = ShownWindowTitled(argv[argc - 1]);
    if (!window) {
        std::fputs("no shown window has that title\n", stderr);
        return 1;
    }
    // Done before the client makes its first call. The multithreaded apartment needs no message
    // loop, and this program runs none.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const AutomationClient client;
    const auto tree = client.Read(window, withDescendants);
    if (!tree.error.empty()) {
        std::fprintf(stderr, "%s\n", tree.error.c_str());
        return 1;
    }
    const std::string json = Json(tree.elements);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}
