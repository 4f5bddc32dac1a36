// voxaunpack's texts: its help, and its messages in Japanese (Shift_JIS)
// and English.
#pragma once

#include "../common/messages.hpp"

namespace text {

// Plain ASCII, so that any terminal shows it; the line that names the
// manual page follows it, as each system names its pages.
constexpr const char help[] =
    "Usage: voxaunpack [OPTION]... INDEX...\n"
    "       voxaunpack --help | -h | --version\n"
    "\n"
    "Unpacks VOXA archives: reads the index file INDEX and the data file beside\n"
    "it (INDEX up to its last dot, with .VXA added, or .vxa where only that one\n"
    "exists), lists the members, and writes each member with its stored date and\n"
    "time into the folder named INDEX up to its last dot (or DIR), made if\n"
    "missing. Nothing else is read or changed. Several INDEX files are unpacked\n"
    "in turn, each as a run of its own, its output headed by a line \"INDEX:\".\n"
    "\n"
    "Options, anywhere among the INDEX files:\n"
    "  -l, --list       list the members from INDEX alone, and write nothing\n"
    "  -t, --test       read every member as unpacking would, and write nothing;\n"
    "                   what depends on the folder (a file in the way, a\n"
    "                   read-only file) a test cannot know\n"
    "  -d, --directory DIR, --directory=DIR\n"
    "                   write the members into DIR instead; DIR and its parents\n"
    "                   are made if missing\n"
    "  -i, --include PATTERN, --include=PATTERN\n"
    "                   handle only the members whose names match PATTERN: *\n"
    "                   any run, ? one character, [...] one of a set, letters\n"
    "                   in any case; may be given again\n"
    "  -x, --exclude PATTERN, --exclude=PATTERN\n"
    "                   leave out the members whose names match PATTERN; may be\n"
    "                   given again\n"
    "  -p, --pipe       write the members' bytes to standard output, and nothing\n"
    "                   else there; make no folder and no file, so that no name\n"
    "                   is refused\n"
    "  -k, --keep       leave every name already in the folder as it is\n"
    "  -L, --lower-case name the files with their letters A-Z in lower case\n"
    "  -q, --quiet      print nothing on standard output; messages still appear\n"
    "  -c, --continue   go on with the next member after one that fails; at the\n"
    "                   end name those not written, and exit with status 2\n"
    "  --               end the options: every later argument is an INDEX\n"
    "\n"
    "Exit status (with several INDEX files, that of the first one that did not\n"
    "complete, and a last line on standard error lists those that did not):\n"
    "  0  every member was written (listed, or read with --test)\n"
    "  1  argument or input error, or no member chosen; nothing of that INDEX\n"
    "     was written\n"
    "  2  read or write failure, index cut short, output folder not made, or a\n"
    "     name or file refused\n"
    "  3  every member was written (or read), but some data was missing and\n"
    "     written as 0xFF\n"
    "\n"
    "Messages are in Japanese for a Japanese, C or unset messages locale (on\n"
    "Windows, a Japanese user language), and in English otherwise.\n"
    "\n";
// The usage line: its Japanese form is the one the program has always had.
constexpr MessageText usage = {"Usage: {1} file \n", "Usage: {1} [OPTION]... INDEX..."};
// メモリが不足しています. (memory is short)
constexpr MessageText memoryShort = {
    "\x83\x81\x83\x82\x83\x8a\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e\n",
    "not enough memory"};
// ファイルがオープンできません. (the file cannot be opened)
constexpr MessageText indexNotOpened = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1\x2e\n",
    "cannot open"};
// 未対応のファイル形式です. (unsupported file format)
constexpr MessageText unsupportedFormat = {
    "\x96\xa2\x91\xce\x89\x9e\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x8c\x60\x8e\xae\x82\xc5\x82\xb7\x2e\n",
    "not a VOXA index"};
// 対応するVXAファイルが見つかりません. (the matching VXA file is not found)
constexpr MessageText dataNotFound = {
    "\x91\xce\x89\x9e\x82\xb7\x82\xe9\x56\x58\x41\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xc2"
    "\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x2e\n",
    "cannot open the data file {1}"};
// 不正なファイル名です. (invalid file name)
constexpr MessageText unsafeName = {
    "\x95\x73\x90\xb3\x82\xc8\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc5\x82\xb7\x2e\n",
    "refused name"};
// インデックスが途中で終わっています. (the index ends part way: a damaged
// copy that ends inside its member table)
constexpr MessageText indexCutShort = {
    "\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58\x82\xaa\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xed\x82\xc1"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb7.\n",
    "the index ends inside its member table: {1} of {2} members read"};
// What the English messages count.
constexpr EnglishNoun memberNoun = {"member", "members"};
// N 個中 M 個のアーカイブが完了しませんでした: LIST (M of N archives did not
// complete)
constexpr MessageText summary = {
    "{2} \x8c\xc2\x92\x86 {1} \x8c\xc2\x82\xcc\x83\x41\x81\x5b\x83\x4a\x83\x43\x83\x75\x82\xaa\x8a\xae\x97\xb9"
    "\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd: {3}\n",
    "{1} of {2} archives did not complete: {3}"};

}  // namespace text
