// Compiles real warriors through the driver and the pmarsw95 adapter, checked against pmars itself;
// work folders of long paths, and sources that pmars's buffers cannot take.
#include "compiler/unit_TRedcodeExternalCompiler_version_001.h"
#include "test_support/test_system.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

using namespace redcode::test_support;
namespace fs = std::filesystem;

namespace {

const char* const kExamples = "/usr/share/doc/pmars/examples";

std::string Pmars() {
    for (const char* candidate : {"/usr/games/pmars", "/usr/bin/pmars"}) {
        if (fs::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

struct Expected {
    std::string listing;
    std::string errors;
};

// What pmars itself prints for a source on its two streams, run as the adapter runs it: in the
// folder of InputText.red, on that bare name.
Expected RunPmars(const std::string& source) {
    const ScratchFolder scratch{"pmars"};
    WriteBytes(scratch.File("InputText.red"), source);
    const std::string out = scratch.File("expected.out");
    const std::string err = scratch.File("expected.err");
    std::string pmars = Pmars(), runs = "-r", none = "0", file = "InputText.red";
    char* const argv[] = {pmars.data(), runs.data(), none.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, scratch.Path().c_str());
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
    const Expected expected = RunPmars(compiler.InputText);
    EXPECT_EQ(compiler.OutputText, expected.listing);
    EXPECT_EQ(compiler.ErrorText, expected.errors);
    EXPECT_FALSE(compiler.OutputText.empty() && compiler.ErrorText.empty());
}

std::vector<std::string> Sources() {
    std::vector<std::string> sources;
    if (fs::is_directory(kExamples)) {
        for (const auto& entry : fs::directory_iterator(kExamples)) {
            if (entry.path().extension() == ".red") {
                sources.push_back(entry.path().string());
            }
        }
    }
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

// pmars copies the path it is given into 80 characters: with the full path of InputText.red it
// overflowed them from about 90 on. The adapter runs it in the folder on the bare name, so the
// listing and the messages are those of any short path, and they name the file InputText.red.
TEST(RealPeerWorkFolder, OfAnyLengthCompilesToTheListingOfAShortPath) {
    ASSERT_FALSE(Pmars().empty()) << "Debian's pmars is not installed";
    ScratchFolder scratch{"long path"};
    ScopedSearchPath path{REDCODE_TOOLS_FOLDER};
    // A listing and a warning, which names the file.
    const std::string source = "       mov 0, 1\r\n";
    const Expected expected = RunPmars(source);
    EXPECT_NE(expected.errors.find("Source: filename 'InputText.red'"), std::string::npos);
    ASSERT_FALSE(expected.listing.empty());
    for (const std::size_t length : {80, 89, 90, 120, 250}) {
        SCOPED_TRACE(length);
        const std::string padding(length - scratch.WithSeparator().size() - 14, 'w');
        const fs::path work = scratch.Path() / padding;
        fs::create_directory(work);
        TRedcodeCompiler compiler(work.string() + "/");
        ASSERT_EQ(compiler.InputFileName.size(), length);
        compiler.InputText = source;

        ASSERT_TRUE(compiler.Compile());
        EXPECT_EQ(compiler.OutputText, expected.listing);
        EXPECT_EQ(compiler.ErrorText, expected.errors);
    }
}

namespace {

// The sources at and past pmars's limits (tests/support/pmars_limit_cases.cmake), each with the
// adapter's message where it refuses to start pmars or stops it; where it lets pmars run, pmars
// must end as it does by itself, with its own listing and messages.
const std::vector<std::pair<std::string, std::string>> kLimitCases = {
    {"line_202", ""},
    {"line_203", "Line 10 is longer than the 202 characters pmars can take."},
    {"comment_4000", "Line 3 is longer than the 202 characters pmars can take."},
    {"expression_600", "Line 3 is longer than the 202 characters pmars can take."},
    {"joined_202", ""},
    {"joined_203",
     "Lines 3 to 4, joined by backslashes, are longer than the 202 characters pmars can take."},
    {"backslash_at_end", "Line 3 ends in a backslash, which joins it to the next line, but no line "
                         "follows: pmars would never end."},
    {"number_19", ""},
    {"number_20", "Line 3 holds a number longer than the 19 digits pmars can take."},
    {"number_parted_20", "Line 3 holds numbers parted only by blanks, which pmars reads as one "
                         "number longer than the 19 digits it can take."},
    {"labels_219", ""},
    {"labels_220", "The labels on lines 4 to 10, which no instruction follows, are longer "
                   "together than the 219 characters pmars can list."},
    {"values_beyond_32_bits", ""},
    {"far_beyond_the_core", "pmars was stopped after 10 seconds without an end: a value far "
                            "beyond the core size, written or computed, can keep it busy for "
                            "hours."},
};

class PmarsLimitTest : public testing::TestWithParam<std::pair<std::string, std::string>> {};

} // namespace

TEST_P(PmarsLimitTest, PmarsRunsUpToEachLimitAndPastItTheAdapterSaysWhich) {
    ASSERT_FALSE(Pmars().empty()) << "Debian's pmars is not installed";
    const auto& [name, refusal] = GetParam();
    ScratchFolder folder{"limit"};
    ScopedSearchPath path{REDCODE_TOOLS_FOLDER};
    TRedcodeCompiler compiler(folder.WithSeparator());
    compiler.InputText = ReadBytes(std::string(PMARS_LIMIT_CASES) + "/" + name + ".red");
    ASSERT_FALSE(compiler.InputText.empty());

    ASSERT_TRUE(compiler.Compile());
    if (refusal.empty()) {
        const Expected expected = RunPmars(compiler.InputText);
        EXPECT_EQ(compiler.OutputText, expected.listing);
        EXPECT_EQ(compiler.ErrorText, expected.errors);
        EXPECT_EQ(expected.errors.find("***"), std::string::npos) << "pmars itself failed";
    } else {
        EXPECT_EQ(compiler.ErrorText, refusal + "\n");
        EXPECT_EQ(compiler.OutputText, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, PmarsLimitTest, testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return info.param.first; });
