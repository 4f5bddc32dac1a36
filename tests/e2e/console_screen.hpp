// Windows programs on a terminal, where Wine gives them a real console,
// and what the terminal's screen shows afterwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ConsoleRun {
    ConsoleRun(std::string program, std::vector<std::string> arguments, std::string redirections = "")
        : program(std::move(program))
        , arguments(std::move(arguments))
        , redirections(std::move(redirections))
    {
    }

    std::string program;  // a Windows .exe
    std::vector<std::string> arguments;
    std::string redirections;  // for the shell, after the arguments, as "2>err.txt"
};

struct ConsoleScreen {
    std::string text;  // the screen lines the run wrote, each ending in "\n", trailing blanks dropped
    int status = -1;
};

// Why programs cannot be run on a terminal here, or empty when they can.
std::string consoleUnavailable();

// Runs each of runs in turn in folder, on one fresh terminal of a private
// tmux server, with LANG set to lang (which gives Wine's console its code
// page: 437 for en_US.UTF-8, 932 for ja_JP.UTF-8) and TZ=UTC0, and returns
// what each run left on the screen.
std::vector<ConsoleScreen> runOnConsole(const std::vector<ConsoleRun>& runs, const std::string& folder,
                                        const std::string& lang);
