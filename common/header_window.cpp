// Allocation and filling of the header window.
#include "header_window.hpp"

#include "platform.hpp"

#include <new>

HeaderWindow allocateHeaderWindow()
{
    HeaderWindow window;
    window.bytes.reset(new (std::nothrow) HeaderWindowBytes());
    return window;
}

bool fillHeaderWindow(HeaderWindow& window, std::FILE* input)
{
    // How much was read does not matter, missing bytes stay zero; but bytes
    // that could not be read are not the end of the file.
    (void)std::fread(window.bytes->data(), 1, headerWindowSize, input);
    if (std::ferror(input) == 0)
        return true;
    noteSystemFailure();
    return false;
}
