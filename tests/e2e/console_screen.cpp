// A private tmux server as the terminal of Windows programs under Wine,
// each started in a console of its own where a display for one is set up.
#include "console_screen.hpp"

#include "build_under_test.hpp"
#include "run_program.hpp"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Marks the end of a run on the screen, followed by its exit status.
const std::string exitMark = "[exit ";
// The last line the script prints. screensOf takes a line equal to it as the end of all runs, so
// no run may print such a line itself.
const std::string doneMark = "[all runs done]";

// Quotes text as one word for the shell. A single quote closes the string, adds an escaped quote
// and opens it again, so it's becomes 'it'\''s'. Empty text gives '', which keeps an empty
// argument in its place.
std::string quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The display on which Wine makes a console of a program's own, as
// tests/run-windows-tests sets it up, and the launcher that makes one; empty
// when either is missing, and the runs are then started straight from the
// terminal.
// The launcher writes the screen into screenFile, which the script then
// shows on the terminal.
std::string consoleLauncher(const std::string& screenFile)
{
    const char* display = std::getenv("EXTRACT_TEST_CONSOLE_DISPLAY");
    const std::string launcher = programUnderTest("console_launcher", "");
    if (display == nullptr || display[0] == '\0' || !std::ifstream(launcher))
        return "";
    return "DISPLAY=" + quoted(display) + " EXTRACT_CONSOLE_SCREEN=" + quoted(windowsPath(screenFile)) + " "
           + quoted(wineCommand()) + " " + quoted(launcher);
}

std::string script(const std::vector<ConsoleRun>& runs, const std::string& folder, const std::string& lang,
                   const std::string& messages, const std::string& screenFile)
{
    const std::string launcher = consoleLauncher(screenFile);
    // Wine's code pages follow LANG, which LC_ALL would override; its
    // language of the user's texts follows LC_MESSAGES.
    std::string script = "unset LC_ALL\nexport LANG=" + quoted(lang) + " LC_MESSAGES=" + quoted(messages)
                         + " TZ=UTC0\ncd " + quoted(folder) + " || exit\n";
    for (const ConsoleRun& run : runs) {
        // The launcher names the program as Explorer does, by its Windows
        // path, as Wine does for one started from a terminal.
        const bool path = run.program.find('/') != std::string::npos;
        script += launcher.empty() ? quoted(wineCommand()) + " " + quoted(run.program)
                                   : launcher + " " + quoted(path ? windowsPath(run.program) : run.program);
        for (const std::string& argument : run.arguments)
            script += " " + quoted(argument);
        if (!run.redirections.empty())
            script += " " + run.redirections;
        if (launcher.empty())
            script += "\necho \"" + exitMark + "$?]\"\n";
        else
            script += "\nstatus=$?\ncat " + quoted(screenFile) + " && rm -f " + quoted(screenFile) + "\necho \""
                      + exitMark + "$status]\"\n";
    }
    // The terminal stays until the screen has been read.
    return script + "echo " + quoted(doneMark) + "\nexec sleep 600\n";
}

// The private socket and the empty configuration keep the user's own tmux server and settings out
// of the run. With -u and a UTF-8 locale, Japanese text survives the capture.
RunResult tmux(const std::string& socket, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"-u", "-S", socket, "-f", "/dev/null"});
    RunOptions utf8;
    utf8.environment = {{"LC_ALL", "C.UTF-8"}};
    return runProgram("tmux", arguments, "/", utf8);
}

std::string withoutTrailingBlanks(const std::string& line)
{
    const std::size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? "" : line.substr(0, end + 1);
}

// The screen split at the exit marks; empty until all runs are done.
std::vector<ConsoleScreen> screensOf(const std::string& capture)
{
    std::vector<ConsoleScreen> screens;
    ConsoleScreen current;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        line = withoutTrailingBlanks(line);
        if (line == doneMark)
            return screens;
        // The mark counts only at the start of a line, so a run has to end its output with a line
        // end for its status to be found.
        if (line.compare(0, exitMark.size(), exitMark) == 0) {
            // stoi stops at the closing bracket: "3]" gives 3.
            current.status = std::stoi(line.substr(exitMark.size()));
            screens.push_back(current);
            current = {};
            continue;
        }
        current.text += line + "\n";
    }
    // Without doneMark even finished runs are held back, which tells runOnConsole to keep polling.
    return {};
}

// Counts matches that do not overlap. part must not be empty, as the search would then never move
// on.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

std::string consoleUnavailable()
{
    if (runProgram("tmux", {"-V"}, "/").status != 0)
        return "tmux is not installed";
    return "";
}

// The build is checked first, so a native run does not start tmux at all. A skip here also keeps
// the test body from running.
void ConsoleTest::SetUp()
{
    if (!testingWindowsBuild())
        GTEST_SKIP() << "runs against the Windows build only (tests/run-windows-tests)";
    const std::string reason = consoleUnavailable();
    if (!reason.empty())
        GTEST_SKIP() << "no terminal to run on: " << reason;
}

std::vector<ConsoleScreen> runOnConsole(const std::vector<ConsoleRun>& runs, const std::string& folder,
                                        const std::string& lang, const std::string& messages)
{
    TempFolder terminal;
    const std::string socket = terminal / "tmux";
    const std::string scriptPath = terminal / "runs.sh";
    std::ofstream(scriptPath) << script(runs, folder, lang, messages, terminal / "screen.txt");
    // Wide enough that no line wraps, tall enough for every run.
    if (tmux(socket, {"new-session", "-d", "-x", "200", "-y", "100", "sh " + quoted(scriptPath)}).status != 0)
        throw std::runtime_error("tmux did not start");
    std::vector<ConsoleScreen> screens;
    std::size_t answered = 0;
    for (int wait = 0; wait < 1200 && screens.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string capture = tmux(socket, {"capture-pane", "-p", "-S", "-", "-E", "-"}).out;
        screens = screensOf(capture);
        // One key per prompt: a run that waited without one stays waiting,
        // and the runs never finish. The launcher answers the prompts of its
        // console itself.
        if (!consoleLauncher(scriptPath).empty())
            continue;
        const std::size_t shown =
            occurrences(capture, consoleKeyPrompt) + occurrences(capture, consoleKeyPromptInEnglish);
        for (; answered < shown; ++answered)
            tmux(socket, {"send-keys", "x"});
    }
    tmux(socket, {"kill-server"});
    if (screens.size() != runs.size())
        throw std::runtime_error("the runs did not finish on the terminal");
    return screens;
}

void expectScreensInEveryLanguage(const std::vector<ConsoleRun>& runs, const std::string& folder,
                                  const std::vector<ConsoleScreen>& expected)
{
    for (const char* lang : consoleLanguages) {
        SCOPED_TRACE(lang);

        const std::vector<ConsoleScreen> screens = runOnConsole(runs, folder, lang);

        // runOnConsole has returned one screen for each run or thrown, so screens[i] exists.
        // expected must be as long as runs; nothing here checks that.
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(screens[i].text, expected[i].text + consoleKeyPrompt + "\n");
            EXPECT_EQ(screens[i].status, expected[i].status);
        }
    }
}

std::string usageOnConsole(const std::string& program)
{
    const bool forVoxaunpack = program == voxaunpack;
    const std::string name = forVoxaunpack ? "voxaunpack" : "ripacut";
    return "Usage: " + invocationName(program) + (forVoxaunpack ? " file\n" : " [RIPA.DAT type file]\n") + "詳しくは "
           + name + " --help または " + name + " /? を実行してください.\n";
}
