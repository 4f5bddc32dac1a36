// Everything the two programs share: field readers, the header window, the
// output folder, the member copy and the console conventions.
#pragma once

#include "console.hpp"
#include "fields.hpp"
#include "header_window.hpp"
#include "input_file.hpp"
#include "member_copy.hpp"
#include "output_folder.hpp"
#include "platform.hpp"
