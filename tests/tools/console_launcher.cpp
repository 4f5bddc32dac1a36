// Starts a Windows program in a console of its own, as Explorer starts a
// program an archive is dropped on, for the tests under Wine:
//   console_launcher PROGRAM.exe [ARGUMENT...]
// The program is the only process of a new console (Wine needs a display
// for one, such as Xvfb's), with the launcher's standard streams where
// they are not a console (a file or pipe the shell redirected them to) and
// the new console's where they are. A key is pressed into that console
// every tenth of a second, as a user waiting for the prompt would, until
// the program exits. Then the lines the program left on its screen go, in
// UTF-8, to the file that EXTRACT_CONSOLE_SCREEN names, and its exit
// status is the launcher's (124 when the screen could not be read once the
// program ended, 125 to 127 when the launcher could not start it).
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The console's size: wide enough that no line the tests print wraps.
constexpr SHORT screenWidth = 200;
constexpr SHORT screenHeight = 300;

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

HANDLE openConsole(const wchar_t* name)
{
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
}

// A handle the child inherits: the launcher's own stream, or the new
// console's where that stream is a console.
HANDLE streamForChild(HANDLE own, bool ownIsConsole, HANDLE console)
{
    if (ownIsConsole)
        return console;
    HANDLE inherited = INVALID_HANDLE_VALUE;
    DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &inherited, 0, TRUE, DUPLICATE_SAME_ACCESS);
    return inherited;
}

// The program's command line: each argument quoted as CommandLineToArgvW
// reads it back.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// The lines of the screen up to the cursor's, without trailing blanks.
bool screenText(HANDLE screen, std::wstring& text)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return false;
    text.clear();
    std::vector<wchar_t> line(static_cast<std::size_t>(info.dwSize.X));
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), {0, row}, &read))
            return false;
        std::wstring shown(line.data(), read);
        shown.erase(shown.find_last_not_of(L' ') + 1);
        text += shown + L"\n";
    }
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, L"\n\n") == 0)
        text.pop_back();
    if (text == L"\n")
        text.clear();
    return true;
}

void pressKey(HANDLE input)
{
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0 ? TRUE : FALSE;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = 'X';
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L'x';
    }
    DWORD written = 0;
    WriteConsoleInputW(input, keys, 2, &written);
}

// The screen's text, in UTF-8, into the file that EXTRACT_CONSOLE_SCREEN
// names: the console the launcher was started in, a terminal's under Wine,
// is left behind with the launcher's streams in it.
void writeScreen(const std::wstring& text)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"EXTRACT_CONSOLE_SCREEN", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const HANDLE output = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return;
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(output);
}

}  // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2)
        return 125;
    std::wstring commandLine;
    for (int i = 1; i < count; ++i)
        commandLine += (i > 1 ? L" " : L"") + quoted(arguments[i]);

    const HANDLE ownStreams[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                                  GetStdHandle(STD_ERROR_HANDLE)};
    bool consoles[3];
    for (int i = 0; i < 3; ++i)
        consoles[i] = isConsole(ownStreams[i]);
    // The launcher's own console (a terminal's, under Wine) is left for a
    // new one, which the program then has to itself.
    FreeConsole();
    if (!AllocConsole())
        return 126;
    const HANDLE input = openConsole(L"CONIN$");
    const HANDLE screen = openConsole(L"CONOUT$");
    if (input == INVALID_HANDLE_VALUE || screen == INVALID_HANDLE_VALUE)
        return 126;
    SetConsoleScreenBufferSize(screen, {screenWidth, screenHeight});

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streamForChild(ownStreams[0], consoles[0], input);
    startup.hStdOutput = streamForChild(ownStreams[1], consoles[1], screen);
    startup.hStdError = streamForChild(ownStreams[2], consoles[2], screen);
    PROCESS_INFORMATION child;
    // Started once the launcher has left the console: when the program asks
    // which processes share it, it is alone.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &child))
        return 127;
    FreeConsole();
    ResumeThread(child.hThread);

    std::wstring shown;
    std::wstring now;
    while (WaitForSingleObject(child.hProcess, 100) == WAIT_TIMEOUT) {
        if (screenText(screen, now))
            shown = now;
        pressKey(input);
    }
    // The console outlives its last process while the launcher holds it;
    // should it not, the screen as last seen may lack the program's last
    // lines, and the status says so.
    const bool seenToTheEnd = screenText(screen, now);
    if (seenToTheEnd)
        shown = now;
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    writeScreen(shown);
    return seenToTheEnd ? static_cast<int>(status) : 124;
}
