// Everything the two programs share: field readers, the header window, the
// output folder, the member copy, the console conventions and the
// command-line options, the choice of members and the run over every
// archive they name.
#pragma once

#include "archive_outcome.hpp"
#include "archive_runs.hpp"
#include "console.hpp"
#include "fields.hpp"
#include "header_window.hpp"
#include "input_file.hpp"
#include "member_choice.hpp"
#include "member_copy.hpp"
#include "output_folder.hpp"
#include "platform.hpp"
#include "program_info.hpp"
