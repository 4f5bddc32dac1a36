// ripacut's texts: its help, and its messages in Japanese (Shift_JIS) and
// English.
#pragma once

#include "../common/messages.hpp"

namespace text {

// Plain ASCII, so that any terminal shows it; the line that names the
// manual page follows it, as each system names its pages.
constexpr const char help[] =
    "Usage: ripacut [OPTION]... FILE...\n"
    "       ripacut --help | -h | --version\n"
    "\n"
    "Cuts a RIPA DAT file: reads FILE, which starts with \"RIPA DAT\", and writes\n"
    "each piece that the block table in its header describes as a numbered file\n"
    "(000, 001, ...) into the folder named FILE up to its last dot (or DIR), made\n"
    "if missing. Nothing else is read or changed. Several FILEs are cut in turn,\n"
    "each as a run of its own, its output headed by a line \"FILE:\".\n"
    "\n"
    "Options, anywhere among the FILEs:\n"
    "  -l, --list       list the pieces from the header alone, and write nothing\n"
    "  -t, --test       read every piece as cutting would, and write nothing;\n"
    "                   what depends on the folder (a file in the way, a\n"
    "                   read-only file) a test cannot know\n"
    "  -d, --directory DIR, --directory=DIR\n"
    "                   write the pieces into DIR instead; DIR and its parents\n"
    "                   are made if missing\n"
    "  -i, --include PATTERN, --include=PATTERN\n"
    "                   handle only the pieces whose names match PATTERN: * any\n"
    "                   run, ? one character, [...] one of a set; may be given\n"
    "                   again\n"
    "  -x, --exclude PATTERN, --exclude=PATTERN\n"
    "                   leave out the pieces whose names match PATTERN; may be\n"
    "                   given again\n"
    "  -p, --pipe       write the pieces' bytes to standard output, and nothing\n"
    "                   else there; make no folder and no file\n"
    "  -k, --keep       leave every name already in the folder as it is\n"
    "  -L, --lower-case accepted, as voxaunpack takes it, and ignored\n"
    "  -q, --quiet      print nothing on standard output; messages still appear\n"
    "  -c, --continue   go on with the next piece after one that fails; at the\n"
    "                   end name those not written, and exit with status 2\n"
    "  --               end the options: every later argument is a FILE\n"
    "\n"
    "Exit status (with several FILEs, that of the first one that did not\n"
    "complete, and a last line on standard error lists those that did not):\n"
    "  0  every piece was written (listed, or read with --test)\n"
    "  1  argument or input error, or no piece chosen; nothing of that FILE\n"
    "     was written\n"
    "  2  read or write failure, unsupported input, output folder not made, or a\n"
    "     file refused\n"
    "  3  every piece was written (or read), but a piece lacked 32 bytes or more\n"
    "     of FILE, written as 0xFF\n"
    "\n"
    "Messages are in Japanese for a Japanese, C or unset messages locale (on\n"
    "Windows, a Japanese user language), and in English otherwise.\n"
    "\n";
// The usage line: its Japanese form is the one the program has always had.
constexpr MessageText usage = {"Usage: {1} [RIPA.DAT type file]\n", "Usage: {1} [OPTION]... FILE..."};
// メモリの割り当てができません. (memory cannot be allocated)
constexpr MessageText allocationFailed = {
    "\x83\x81\x83\x82\x83\x8a\x82\xcc\x8a\x84\x82\xe8\x93\x96\x82\xc4\x82\xaa\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1\x2e\n",
    "not enough memory"};
// ファイルが開けません. (the file cannot be opened)
constexpr MessageText inputNotOpened = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x2e\n", "cannot open"};
// 未対応の形式です. (unsupported format)
constexpr MessageText unsupportedFormat = {
    "\x96\xa2\x91\xce\x89\x9e\x82\xcc\x8c\x60\x8e\xae\x82\xc5\x82\xb7\x2e\n", "not a RIPA DAT file"};
// The same for a block table that does not fit the header.
constexpr MessageText tableTooLong = {unsupportedFormat.japanese,
                                      "not a RIPA DAT file: its block table runs past the header"};
// What the English messages count.
constexpr EnglishNoun pieceNoun = {"piece", "pieces"};
// N 個中 M 個のファイルが完了しませんでした: LIST (M of N files did not
// complete)
constexpr MessageText summary = {
    "{2} \x8c\xc2\x92\x86 {1} \x8c\xc2\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8a\xae\x97\xb9"
    "\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd: {3}\n",
    "{1} of {2} files did not complete: {3}"};

}  // namespace text
