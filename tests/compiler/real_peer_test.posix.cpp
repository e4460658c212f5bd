// Compiles real warriors through the driver and the pmarsw95 adapter, checked against pmars itself.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "tests/support/test_system.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const char* const kExamples = "/usr/share/doc/pmars/examples";

std::string Pmars() {
    for (const char* candidate : {"/usr/games/pmars", "/usr/bin/pmars"})
        if (fs::exists(candidate))
            return candidate;
    return {};
}

struct Expected {
    std::string listing;
    std::string errors;
};

// What pmars itself prints for a file, on its two streams.
Expected RunPmars(const ScratchFolder& scratch, const std::string& source) {
    const std::string out = scratch.File("expected.out");
    const std::string err = scratch.File("expected.err");
    std::string pmars = Pmars(), runs = "-r", none = "0", file = source;
    char* const argv[] = {pmars.data(), runs.data(), none.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    waitpid(child, nullptr, 0);
    return {ReadBytes(out), ReadBytes(err)};
}

class RealPeerTest : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(RealPeerTest, ListingAndErrorsAreExactlyWhatPmarsPrints) {
    ASSERT_FALSE(Pmars().empty()) << "Debian's pmars is not installed";
    ScratchFolder folder{"real peer"};
    ScopedSearchPath path{REDCODE_TOOLS_FOLDER};
    TRedcodeCompiler compiler(folder.WithSeparator());
    compiler.InputText = GetParam().front() == '/' ? ReadBytes(GetParam()) : GetParam();

    ASSERT_TRUE(compiler.Compile());
    const Expected expected = RunPmars(folder, compiler.InputFileName);
    EXPECT_EQ(compiler.OutputText, expected.listing);
    EXPECT_EQ(compiler.ErrorText, expected.errors);
    EXPECT_FALSE(compiler.OutputText.empty() && compiler.ErrorText.empty());
}

std::vector<std::string> Sources() {
    std::vector<std::string> sources;
    if (fs::is_directory(kExamples))
        for (const auto& entry : fs::directory_iterator(kExamples))
            if (entry.path().extension() == ".red")
                sources.push_back(entry.path().string());
    std::sort(sources.begin(), sources.end());
    // Broken on purpose: an unknown opcode, a missing operand, an undefined label.
    sources.push_back(";redcode-94\n;assert 1\nstart  mvo 0, 1\n       dat\n       jmp nowhere\n");
    return sources;
}

INSTANTIATE_TEST_SUITE_P(Warriors, RealPeerTest, testing::ValuesIn(Sources()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             const fs::path path(info.param);
                             return info.param.front() == '/' ? path.stem().string()
                                                              : std::string("broken_source");
                         });
