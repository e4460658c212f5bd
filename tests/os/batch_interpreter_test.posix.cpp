// Reading compile-script lines: what the POSIX interpreter will delete, run, or refuse.
#include "os/batch_interpreter.h"

#include <gtest/gtest.h>

using redcode::os::ParseScriptLine;
using redcode::os::ScriptCommand;
using Kind = ScriptCommand::Kind;

TEST(ScriptLines, EndAtCrLfOrLf) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(redcode::os::SplitScriptLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(redcode::os::SplitScriptLines("a\r\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(redcode::os::SplitScriptLines("a\rb\r"), (Lines{"a\rb\r"}));
    EXPECT_EQ(redcode::os::SplitScriptLines(""), Lines{});
}

TEST(ScriptLines, TheDriversThreeLinesReadAsMeant) {
    const ScriptCommand del = ParseScriptLine("del \"/a b/OutputText.red\"");
    EXPECT_EQ(del.kind, Kind::Delete);
    EXPECT_EQ(del.arguments, std::vector<std::string>{"/a b/OutputText.red"});

    const ScriptCommand run = ParseScriptLine(
        "pmarsw95 \"/a b/InputText.red\" -W \"/a b/OutputText.red\" 2> \"/a b/ErrorText.txt\"");
    EXPECT_EQ(run.kind, Kind::Run);
    EXPECT_EQ(run.program, "pmarsw95");
    EXPECT_EQ(run.arguments,
              (std::vector<std::string>{"/a b/InputText.red", "-W", "/a b/OutputText.red"}));
    EXPECT_EQ(run.errorFile, "/a b/ErrorText.txt");
}

TEST(ScriptLines, OtherFormsOfWhatWeUnderstand) {
    const struct {
        const char* line;
        Kind kind;
        std::vector<std::string> arguments;
        std::optional<std::string> errorFile;
    } cases[] = {
        {"", Kind::Blank, {}, {}},
        {"  \t ", Kind::Blank, {}, {}},
        {"DEL x", Kind::Delete, {"x"}, {}},
        {"del \"a\"\"b\"", Kind::Delete, {"ab"}, {}},
        {"prog 2>err", Kind::Run, {}, "err"},
        {"prog a\tb \"\" 2>\"e f\"", Kind::Run, {"a", "b", ""}, "e f"},
        {"prog \"un ended", Kind::Run, {"un ended"}, {}},
        {"prog \"a>b|c&d\"", Kind::Run, {"a>b|c&d"}, {}},
        {"del \"/50%% off/x\"", Kind::Delete, {"/50% off/x"}, {}},
        {"prog \"%%%%\" 2> \"a%%b\"", Kind::Run, {"%%"}, "a%b"},
        {"prog \"^!'()\"", Kind::Run, {"^!'()"}, {}},
    };
    for (const auto& c : cases) {
        const ScriptCommand command = ParseScriptLine(c.line);
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.arguments, c.arguments) << c.line;
        EXPECT_EQ(command.errorFile, c.errorFile) << c.line;
    }
}

TEST(ScriptLines, AnythingElseIsNotUnderstood) {
    for (const char* line : {
             "del",             // no path
             "del a b",         // two paths
             "del a 2> b",      // no redirection for del
             "\"prog\" x",      // a quoted program name
             "/bin/rm -rf x",   // a path instead of a bare name
             "../prog x",       //
             "prog > out",      // other redirections
             "prog < in",       //
             "prog 1> out",     //
             "prog | other",    // pipes and command chains
             "prog && other",   //
             "prog ^& x",       //
             "prog 2>",         // redirection without a target
             "prog 2> \"\"",    //
             "prog 2> a 2> b",  // two redirections
             "2> err prog",     //
             "del \"50% off\"", // a single '%' starts a variable, which we do not expand
             "del \"%PATH%\"",  //
             "prog x%",         //
         }) {
        EXPECT_EQ(ParseScriptLine(line).kind, Kind::NotUnderstood) << line;
    }
}
