// The command line: the framework's options, --version, and what a wrong one gives.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/string.h>

namespace {

using zentra::app::CommandLineRequest;
using zentra::app::ParseCommandLine;
using zentra::app::ProgramName;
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
        // Not UTF-8 (an overlong form, which the toolkit decodes leniently): the name keeps its bytes.
        {{"\xe6\x97\xa5\xe0\x9c\xac.stl"}, Action::Run, "\xe6\x97\xa5\xe0\x9c\xac.stl", false, ""},
        // ...and one beyond U+10FFFF, which the toolkit decodes into a character it cannot encode again
        {{"\xf4\x90\x80\x80.stl"}, Action::Run, "\xf4\x90\x80\x80.stl", false, ""},
        {{"--", "-\xf7\xbf\xbf\xbf"}, Action::Run, "-\xf7\xbf\xbf\xbf", false, ""},
        // ...and one with an overlong form of U+0000, which ends the argument for the parser
        {{"2\xe0\x80\x80"}, Action::Run, "2\xe0\x80\x80", false, ""},
        // such a character in a message comes out as U+FFFD
        {{"a.stl", "\xf4\x90\x80\x80"}, Action::Error, "", false,
         "zentra-checker: Unexpected parameter '\xef\xbf\xbd'\n"},
        {{"--report", "--seconds", "\xf4\x90\x80\x80"}, Action::Error, "", false, "zentra-checker: '\xef\xbf\xbd' is not a correct numeric value"},
        // bytes that start no UTF-8 sequence at all (Latin-1, Shift-JIS): kept as they are
        {{"caf\xe9.stl"}, Action::Run, "caf\xe9.stl", false, ""},
        {{"\x83\x65\x83\x58\x83\x67.stl"}, Action::Run, "\x83\x65\x83\x58\x83\x67.stl", false, ""},
        {{"--", "--version"}, Action::Run, "--version", false, ""},
        {{"--version"}, Action::Version, "", false, ""},
        {{"--report"}, Action::Report, "", false, ""},
        {{"--report", "a.stl"}, Action::Error, "", false, "zentra-checker: --report takes no file\n"},
        {{"--report", "--save-frames", "/tmp"}, Action::Error, "", false,
         "zentra-checker: --save-frames goes with --bench, not --report\n"},
        {{"--help"}, Action::Help, "", false, "Usage: zentra-checker [-h] [--version] [--report] [--bench] [--seconds <num>] [--size <str>] [--ladder] [--json] [--save-frames <str>] [--model <str>] [--verbose] [file]\n"},
        {{"-h"}, Action::Help, "", false, "Usage: zentra-checker"},
        {{"--bogus"}, Action::Error, "", false,
         "zentra-checker: Unknown long option 'bogus'\n"
         "Usage: zentra-checker [-h] [--version] [--report] [--bench] [--seconds <num>] [--size <str>] [--ladder] [--json] [--save-frames <str>] [--model <str>] [--verbose] [file]\n"},
        {{"-x"}, Action::Error, "", false, "zentra-checker: Unknown option 'x'\nUsage: "},
        {{"a.stl", "b.stl"}, Action::Error, "", false, "zentra-checker: Unexpected parameter 'b.stl'\n"},
        // long options without a name: the toolkit's parser would fail an assertion on them
        {{"--=5"}, Action::Error, "", false, "zentra-checker: Unknown option '--=5'\nUsage: zentra-checker [-h]"},
        {{"--verbose", "--\"x\""}, Action::Error, "", false, "zentra-checker: Unknown option '--\"x\"'\n"},
        {{"--bench", "--size", "--+"}, Action::Error, "", false, "zentra-checker: --size takes WxH"},  // a value
        {{"--", "--=5"}, Action::Run, "--=5", false, ""},
        {{"---"}, Action::Error, "", false, "zentra-checker: Unknown long option ''\n"},  // '-' can be a name
    };
    // Every failed assertion of the toolkit is counted (none is expected, whatever the arguments).
    static int assertions = 0;
    wxAssertHandler_t previousHandler = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++assertions; });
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
    wxSetAssertHandler(previousHandler);
    EXPECT_EQ(assertions, 0);
}

// --bench and its options: defaults, accepted values, and every wrong value a usage error.
TEST(CommandLineTest, BenchOptions) {
    const struct {
        std::vector<std::string> args;
        Action action;
        int seconds, width, height;
        bool json;
        std::string error;  // the reason line of an error
        std::string saveFrames = "";
        std::string model = "";
        bool ladder = false;
    } cases[] = {
        {{"--bench"}, Action::Bench, 10, 800, 600, false, ""},
        {{"--bench", "--seconds", "2", "--json"}, Action::Bench, 2, 800, 600, true, ""},
        {{"--bench", "--size", "320x240", "--seconds=3600"}, Action::Bench, 3600, 320, 240, false, ""},
        {{"--bench", "--size", "16x8192"}, Action::Bench, 10, 16, 8192, false, ""},
        {{"--bench", "--seconds", "0"}, Action::Error, 0, 0, 0, false, "--seconds takes a whole number from 1 to 3600"},
        {{"--bench", "--seconds", "-3"}, Action::Error, 0, 0, 0, false, "--seconds takes a whole number from 1 to 3600"},
        {{"--bench", "--seconds", "99999999999999999999"}, Action::Error, 0, 0, 0, false, ""},
        {{"--bench", "--seconds", "ten"}, Action::Error, 0, 0, 0, false, ""},
        {{"--bench", "--size", "15x600"}, Action::Error, 0, 0, 0, false, "--size takes WxH, each from 16 to 8192 (e.g. 800x600)"},
        {{"--bench", "--size", "800x8193"}, Action::Error, 0, 0, 0, false, "--size takes WxH, each from 16 to 8192 (e.g. 800x600)"},
        {{"--bench", "--size", "800X600"}, Action::Error, 0, 0, 0, false, "--size takes WxH, each from 16 to 8192 (e.g. 800x600)"},
        {{"--bench", "--size", "x600"}, Action::Error, 0, 0, 0, false, "--size takes WxH, each from 16 to 8192 (e.g. 800x600)"},
        {{"--bench", "--size", "+800x600"}, Action::Error, 0, 0, 0, false, "--size takes WxH, each from 16 to 8192 (e.g. 800x600)"},
        {{"--bench", "--size", "0000000800x600"}, Action::Error, 0, 0, 0, false, "--size takes WxH, each from 16 to 8192 (e.g. 800x600)"},
        {{"--seconds", "5"}, Action::Error, 0, 0, 0, false, "--seconds, --size and --json go with --bench"},
        {{"--size", "800x600", "a.stl"}, Action::Error, 0, 0, 0, false, "--seconds, --size and --json go with --bench"},
        {{"--bench", "--save-frames", "/tmp/ピクチャ"}, Action::Bench, 10, 800, 600, false, "", "/tmp/ピクチャ"},
        {{"--bench", "--save-frames=out", "--json"}, Action::Bench, 10, 800, 600, true, "", "out"},
        {{"--bench", "--save-frames", ""}, Action::Error, 0, 0, 0, false, "--save-frames takes a folder"},
        {{"--bench", "--save-frames"}, Action::Error, 0, 0, 0, false, "Option 'save-frames' requires a value."},
        {{"--save-frames", "out"}, Action::Error, 0, 0, 0, false, "--save-frames goes with --bench"},
        // a folder name that is not UTF-8 keeps its bytes; a wrong value that is not is shown as U+FFFD
        {{"--bench", "--save-frames", "/tmp/\xf4\x90\x80\x80"}, Action::Bench, 10, 800, 600, false, "", "/tmp/\xf4\x90\x80\x80"},
        {{"--bench", "--save-frames=\xe0\x9c\xac"}, Action::Bench, 10, 800, 600, false, "", "\xe0\x9c\xac"},
        {{"--bench", "--save-frames:\xf4\x90\x80\x80"}, Action::Bench, 10, 800, 600, false, "", "\xf4\x90\x80\x80"},
        {{"--bench", "a.stl"}, Action::Error, 0, 0, 0, false, "--bench takes no file"},
        {{"--bench", "--save-frames\x01", "b.stl"}, Action::Error, 0, 0, 0, false, "--bench takes no file"},
        {{"--bench", "--size", "\xf4\x90\x80\x80"}, Action::Error, 0, 0, 0, false, "--size takes WxH"},
        {{"--bench", "--seconds", "\xf4\x90\x80\x80"}, Action::Error, 0, 0, 0, false, "'\xef\xbf\xbd' is not a correct numeric value"},
        // bytes that do not start any UTF-8 sequence: the name still arrives whole, and a misplaced
        // option is still the usage error it is
        {{"--bench", "--save-frames", "bad\xff\xfe"}, Action::Bench, 10, 800, 600, false, "", "bad\xff\xfe"},
        {{"--bench", "--save-frames=\xff"}, Action::Bench, 10, 800, 600, false, "", "\xff"},
        {{"--save-frames=\xff"}, Action::Error, 0, 0, 0, false, "--save-frames goes with --bench"},
        {{"--bench", "--size", "8\xff" "0x600"}, Action::Error, 0, 0, 0, false, "--size takes WxH"},
        // the model ladder: every step draws for about a second, so no --seconds
        {{"--bench", "--ladder", "--json", "--size", "640x480"}, Action::Bench, 10, 640, 480, true, "", "", "", true},
        {{"--ladder", "--bench", "--save-frames", "out"}, Action::Bench, 10, 800, 600, false, "", "out", "", true},
        {{"--bench", "--ladder", "--model", "part.stl"}, Action::Error, 0, 0, 0, false,
         "--model does not go with --ladder: the ladder draws its own models"},
        {{"--bench", "--ladder", "--seconds", "5"}, Action::Error, 0, 0, 0, false,
         "--seconds does not go with --ladder: each step draws for about a second"},
        {{"--ladder"}, Action::Error, 0, 0, 0, false, "--ladder goes with --bench"},
        {{"--ladder", "--json"}, Action::Error, 0, 0, 0, false, "--ladder goes with --bench"},
        {{"--report", "--ladder"}, Action::Error, 0, 0, 0, false, "--ladder goes with --bench, not --report"},
        // --model: a file for --bench only; its name keeps its bytes
        {{"--bench", "--model", "part.stl", "--json"}, Action::Bench, 10, 800, 600, true, "", "", "part.stl"},
        {{"--bench", "--model=/tmp/\xff\x01.obj"}, Action::Bench, 10, 800, 600, false, "", "", "/tmp/\xff\x01.obj"},
        {{"--bench", "--model", "-x.ply"}, Action::Bench, 10, 800, 600, false, "", "", "-x.ply"},
        {{"--bench", "--model", ""}, Action::Error, 0, 0, 0, false, "--model takes a file"},
        {{"--bench", "--model"}, Action::Error, 0, 0, 0, false, "Option 'model' requires a value."},
        {{"--model", "part.stl"}, Action::Error, 0, 0, 0, false, "--model goes with --bench"},
        {{"--report", "--model", "part.stl"}, Action::Error, 0, 0, 0, false, "--model goes with --bench, not --report"},
        {{"--bench", "part.stl", "--model", "other.stl"}, Action::Error, 0, 0, 0, false, "--bench takes no file"},
    };
    // Every failed assertion of the toolkit is counted (none is expected, whatever the arguments).
    static int assertions = 0;
    wxAssertHandler_t previousHandler = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++assertions; });
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLineRequest r = ParseCommandLine("zentra-checker", c.args);
        EXPECT_EQ(r.action, c.action) << r.text;
        if (c.action == Action::Bench) {
            EXPECT_EQ(r.bench.seconds, c.seconds);
            EXPECT_EQ(r.bench.width, c.width);
            EXPECT_EQ(r.bench.height, c.height);
            EXPECT_EQ(r.bench.json, c.json);
            EXPECT_EQ(r.bench.saveFramesDir, c.saveFrames);
            EXPECT_EQ(r.bench.ladder, c.ladder);
            EXPECT_EQ(r.bench.modelFile, c.model);
        } else {
            EXPECT_EQ(r.text.rfind("zentra-checker: " + c.error, 0), 0u) << r.text;
            EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 2) << r.text;
        }
    }
    wxSetAssertHandler(previousHandler);
    EXPECT_EQ(assertions, 0);
}

// --report and its one option: --json; everything of --bench and a file are usage errors.
TEST(CommandLineTest, ReportOptions) {
    const struct {
        std::vector<std::string> args;
        Action action;
        bool json;
        std::string error;  // the reason line of an error
    } cases[] = {
        {{"--report"}, Action::Report, false, ""},
        {{"--report", "--json"}, Action::Report, true, ""},
        {{"--json", "--report"}, Action::Report, true, ""},
        {{"--report", "--seconds", "5"}, Action::Error, false, "--seconds and --size go with --bench, not --report"},
        {{"--report", "--size", "800x600"}, Action::Error, false, "--seconds and --size go with --bench, not --report"},
        {{"--report", "--json", "a.stl"}, Action::Error, false, "--report takes no file"},
        {{"--report", "--bench"}, Action::Error, false, "--report and --bench cannot be combined"},
        {{"--json"}, Action::Error, false, "--json goes with --report or --bench"},
        {{"--json", "a.stl"}, Action::Error, false, "--json goes with --report or --bench"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLineRequest r = ParseCommandLine("zentra-checker", c.args);
        EXPECT_EQ(r.action, c.action) << r.text;
        if (c.action == Action::Report) {
            EXPECT_EQ(r.reportJson, c.json);
        } else {
            EXPECT_EQ(r.text.rfind("zentra-checker: " + c.error + "\n", 0), 0u) << r.text;
            EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 2) << r.text;
        }
    }
}

// The name both programs put before their messages, from argv[0] as it was started.
TEST(CommandLineTest, ProgramNameIsArgumentZeroWithoutItsFolder) {
    const struct {
        const char* argv0;
        std::string name;
    } cases[] = {
        {nullptr, "zentra-checker"},
        {"zentra-checker", "zentra-checker"},
        {"/usr/bin/zentra-checker", "zentra-checker"},
        {"../libexec/zentra-checker/zentra-checker-gui", "zentra-checker-gui"},
        {"./zc", "zc"},
        {"", ""},
        {"dir/", ""},
        {"/", ""},
        {"名前/ツール", "ツール"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv0 != nullptr ? c.argv0 : "(null)");
        EXPECT_EQ(ProgramName(c.argv0), c.name);
    }
}

}  // namespace
