/*
 * Runs the program's entry point in a forked child and brings the result back by two routes:
 * printed output through two files in the folder, read once the child has ended, and the return
 * value as an "exit N" record.
 */
#include "app/ProgramRun.h"

#include "app/ProgramEntry.h"

#include "support/OutputCapture.h"

namespace zentra::test {

ProgramRun RunProgramInChild(const std::string& folder, std::vector<std::string> args,
                             const std::function<void()>& before,
                             std::vector<std::vector<Step>> scripts, int timeoutSeconds) {
    ProgramRun run;
    const std::string out = folder + "/out.txt";
    const std::string err = folder + "/err.txt";
    run.child = RunInChild(
        [&] {
            if (before) {
                before();
            }
            DialogScript script(std::move(scripts));
            int status = -1;
            {
                OutputCapture capture(out, err);
                args.insert(args.begin(), "zentra-checker");
                // Built only after the name is inserted, since the insert can move the strings
                // these pointers lead into.
                std::vector<char*> argv;
                for (std::string& word : args) {
                    argv.push_back(word.data());
                }
                argv.push_back(nullptr);
                status = app::RunZentraChecker(static_cast<int>(args.size()), argv.data());
            }
            Record("exit " + std::to_string(status));
            return 0;
        },
        timeoutSeconds);
    run.out = ReadWholeFile(out);
    run.err = ReadWholeFile(err);
    for (const std::string& line : run.child.records) {
        // "exit 3" gives 3, the text after the five-character prefix; with no such record, as
        // after a crash, status stays -1.
        if (line.rfind("exit ", 0) == 0) {
            run.status = std::stoi(line.substr(5));
        }
    }
    return run;
}

}  // namespace zentra::test
