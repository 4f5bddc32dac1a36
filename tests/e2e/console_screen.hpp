// Windows programs in a console of their own, as Explorer starts them (or,
// without a display for one, on a terminal, where Wine gives them a real
// console), and what the screen shows afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

struct ConsoleRun {
    std::string program;  // a Windows .exe, or a Windows command such as cmd
    std::vector<std::string> arguments;
    std::string redirections = "";  // for the shell, after the command line: "</dev/null", "2>err.txt"
};

// What a program in a console of its own shows before it exits, on a line
// of its own, until a key is pressed.
// 続行するには何かキーを押してください . . . (press any key to continue)
inline const std::string consoleKeyPrompt = "続行するには何かキーを押してください . . .";
// The same prompt where the user's language is English.
inline const std::string consoleKeyPromptInEnglish = "Press any key to continue . . .";

struct ConsoleScreen {
    std::string text;  // the screen lines the run wrote, each ending in "\n", trailing blanks dropped
    int status = -1;
};

// Why programs cannot be run on a terminal here, or empty when they can.
std::string consoleUnavailable();

// The fixture of tests that run the Windows build on a terminal: they are
// skipped natively, and where no terminal can be had.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// Runs each of runs in turn in folder, from one fresh terminal of a private
// tmux server: each in a console of its own that console_launcher.exe
// makes on the display EXTRACT_TEST_CONSOLE_DISPLAY names (as
// tests/run-windows-tests sets it up with Xvfb), or, without one, straight
// on the terminal, where Wine makes the console the program's alone only
// while it counts one process on a terminal's console (wine64 without
// wine32). A run from cmd shares cmd's console either way, and a run with
// its input or output redirected by the shell needs no console. With LANG
// set to lang (which gives Wine's console its code
// page: 437 for en_US.UTF-8, 932 for ja_JP.UTF-8), LC_MESSAGES to messages
// (which gives the user's language: the programs' messages are Japanese
// for ja_JP.UTF-8, English for en_US.UTF-8) and TZ=UTC0, and returns what
// each run left on the screen. Every consoleKeyPrompt (or the English one)
// that appears is answered with a key, as a user reading the screen would
// (the launcher presses one into its console until the program ends).
std::vector<ConsoleScreen> runOnConsole(const std::vector<ConsoleRun>& runs, const std::string& folder,
                                        const std::string& lang, const std::string& messages = "ja_JP.UTF-8");

// A refused command line's usage line and pointer to the help in Japanese,
// as a console shows them (the usage line without its trailing blank).
std::string usageOnConsole(const std::string& program);

// The languages of a Western console (code page 437) and a Japanese one
// (932).
inline constexpr const char* consoleLanguages[] = {"en_US.UTF-8", "ja_JP.UTF-8"};

// Runs runs on a console in each of consoleLanguages, with Japanese
// messages, and expects each run to leave the text of its expected screen
// followed by consoleKeyPrompt (each is alone in its console), and its
// status.
void expectScreensInEveryLanguage(const std::vector<ConsoleRun>& runs, const std::string& folder,
                                  const std::vector<ConsoleScreen>& expected);
