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
    // Missing bytes stay zero, and a table that ends early can be told;
    // but bytes that could not be read are not the end of the file.
    window.filled = std::fread(window.bytes->data(), 1, headerWindowSize, input);
    if (std::ferror(input) == 0)
        return true;
    noteSystemFailure();
    return false;
}
