// The command line: the framework's options, --version, and what a wrong one gives.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using zentra::app::CommandLineRequest;
using zentra::app::ParseCommandLine;
using Action = CommandLineRequest::Action;

TEST(CommandLineTest, EachArgumentListGivesItsRequest) {
    const struct {
        std::vector<std::string> args;
        Action action;
        std::string file;
        bool verbose;
        std::string textStart;  // start of the text, when there is one
    } cases[] = {
        {{}, Action::Run, "", false, ""},
        {{"model.stl"}, Action::Run, "model.stl", false, ""},
        {{"日本語 の/ファイル.obj"}, Action::Run, "日本語 の/ファイル.obj", false, ""},
        {{"--verbose", "a.stl"}, Action::Run, "a.stl", true, ""},
        {{"--", "--version"}, Action::Run, "--version", false, ""},
        {{"--version"}, Action::Version, "", false, ""},
        {{"--report"}, Action::Report, "", false, ""},
        {{"--report", "a.stl"}, Action::Report, "", false, ""},
        {{"--help"}, Action::Help, "", false, "Usage: zentra-checker [-h] [--version] [--report] [--verbose] [file]\n"},
        {{"-h"}, Action::Help, "", false, "Usage: zentra-checker"},
        {{"--bogus"}, Action::Error, "", false,
         "zentra-checker: Unknown long option 'bogus'\n"
         "Usage: zentra-checker [-h] [--version] [--report] [--verbose] [file]\n"},
        {{"-x"}, Action::Error, "", false, "zentra-checker: Unknown option 'x'\nUsage: "},
        {{"a.stl", "b.stl"}, Action::Error, "", false, "zentra-checker: Unexpected parameter 'b.stl'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLineRequest r = ParseCommandLine("zentra-checker", c.args);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(r.verbose, c.verbose);
        EXPECT_EQ(r.text.substr(0, c.textStart.size()), c.textStart) << r.text;
        if (c.action == Action::Error) {
            // exactly the reason and the usage line
            EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 2) << r.text;
        }
    }
}

}  // namespace
