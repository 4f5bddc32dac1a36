// voxapack's texts: its help, and its messages in Japanese (Shift_JIS)
// and English.
#pragma once

#include "../common/messages.hpp"

namespace text {

// Plain ASCII, so that any terminal shows it.
constexpr const char help[] = "Usage: voxapack [OPTION]... INDEX FILE|FOLDER...\n"
                              "       voxapack --help | -h | --version\n"
                              "\n"
                              "Makes a VOXA archive: writes the index file INDEX and the data file beside\n"
                              "it (INDEX up to its last dot, with .VXA added), with each FILE as a member,\n"
                              "in the order given; a FOLDER stands for its plain files in name order. A\n"
                              "member is named by its file's name in Shift_JIS (at most 8 bytes before its\n"
                              "last dot and 4 from it on) and dated by its modification time in local\n"
                              "time, odd seconds rounded down; it holds at most 65,535 bytes, and an\n"
                              "archive at most 2,047 members. Both files are written under new names\n"
                              "beside INDEX and put in place only when both are complete. Then prints\n"
                              "the lines that voxaunpack -l prints for the archive made.\n"
                              "\n"
                              "Options, anywhere among the files:\n"
                              "  --like OLD, --like=OLD\n"
                              "                   keep OLD's record order, data type text and order of the\n"
                              "                   members' bytes: each member of the index OLD is the file\n"
                              "                   of its name among those given, every one must be there,\n"
                              "                   and no other file may be; the way back from voxaunpack OLD\n"
                              "  --type TEXT, --type=TEXT\n"
                              "                   the data type text, starting with VOXA, at most 8 bytes\n"
                              "                   (default VOXA1.00); not with --like\n"
                              "  -f, --force      replace INDEX and its data file where they exist\n"
                              "  -q, --quiet      print nothing on standard output; messages still appear\n"
                              "  --               end the options: every later argument is INDEX or a FILE\n"
                              "\n"
                              "Exit status:\n"
                              "  0  the archive was written\n"
                              "  1  argument or input error, a file or name refused, or the archive exists;\n"
                              "     nothing was written\n"
                              "  2  a file or folder could not be read, or the archive not written; nothing\n"
                              "     was changed\n"
                              "\n"
                              "Messages are in Japanese for a Japanese, C or unset messages locale (on\n"
                              "Windows, a Japanese user language), and in English otherwise.\n"
                              "\n";
constexpr MessageText usage = {"Usage: {1} [OPTION]... INDEX FILE|FOLDER...\n",
                               "Usage: {1} [OPTION]... INDEX FILE|FOLDER..."};
// 未対応のファイル形式です: OLD. (unsupported file format)
constexpr MessageText voxaLikeUnsupported = {
    "\x96\xa2\x91\xce\x89\x9e\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x8c\x60\x8e\xae\x82\xc5\x82\xb7"
    ": {1}.\n",
    "{1}: not a VOXA index"};
// インデックスが途中で終わっています: OLD. (the index ends part way: a
// damaged copy that ends inside its member table)
constexpr MessageText likeCutShort = {
    "\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58\x82\xaa\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xed\x82\xc1"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb7: {1}.\n",
    "{1}: the index ends inside its member table: {2} of {3} members read"};
// インデックスが自分のデータファイルになります: PATH. (the index would be its
// own data file: an index named NAME.VXA)
constexpr MessageText indexIsDataFile = {
    "\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58\x82\xaa\x8e\xa9\x95\xaa\x82\xcc\x83\x66\x81\x5b\x83\x5e"
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7: {1}.\n",
    "{1}: the index would be its own data file; name it with another extension, as .IDX"};
// データ形式の文字列が不正です: TEXT. (the data type text is refused)
constexpr MessageText typeRefused = {
    "\x83\x66\x81\x5b\x83\x5e\x8c\x60\x8e\xae\x82\xcc\x95\xb6\x8e\x9a\x97\xf1\x82\xaa\x95\x73\x90\xb3"
    "\x82\xc5\x82\xb7: {1}.\n",
    "{1}: the data type text must start with VOXA and take at most 8 bytes in Shift_JIS"};
// ファイル名を Shift_JIS に変換できません: FILE. (the name does not convert)
constexpr MessageText nameNotConverted = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xf0 Shift_JIS \x82\xc9\x95\xcf\x8a\xb7\x82\xc5\x82\xab"
    "\x82\xdc\x82\xb9\x82\xf1: {1}.\n",
    "{1}: the name has no Shift_JIS form"};
// 不正なファイル名です: FILE. (invalid file name)
constexpr MessageText nameRefused = {
    "\x95\x73\x90\xb3\x82\xc8\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc5\x82\xb7: {1}.\n",
    "{1}: refused name, which voxaunpack would not write"};
// ファイル名に空白が含まれています: FILE. (the name holds a space)
constexpr MessageText nameWithSpace = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc9\x8b\xf3\x94\x92\x82\xaa\x8a\xdc\x82\xdc\x82\xea"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb7: {1}.\n",
    "{1}: the name holds a space, which would end it in the index"};
// ファイル名が長すぎます: FILE. (the name is too long)
constexpr MessageText nameTooLong = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7: {1}.\n",
    "{1}: the name does not fit: at most 8 bytes before its last dot and 4 from it on"};
// ファイルが 65,535 バイトを超えています: FILE. (over 65,535 bytes)
constexpr MessageText fileTooLarge = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa 65,535 \x83\x6f\x83\x43\x83\x67\x82\xf0\x92\xb4\x82\xa6"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb7: {1}.\n",
    "{1}: over 65,535 bytes"};
// ファイルが 2,047 個を超えています: N 個. (more than 2,047 files)
constexpr MessageText tooManyMembers = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa 2,047 \x8c\xc2\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82"
    "\xdc\x82\xb7: {1} \x8c\xc2.\n",
    "{1} files: more than 2,047"};
// 日時が 1980 年から 2107 年の範囲外です: FILE. (the time lies outside 1980 to 2107)
constexpr MessageText timeOutOfRange = {
    "\x93\xfa\x8e\x9e\x82\xaa 1980 \x94\x4e\x82\xa9\x82\xe7 2107 \x94\x4e\x82\xcc\x94\xcd\x88\xcd\x8a"
    "\x4f\x82\xc5\x82\xb7: {1}.\n",
    "{1}: its time lies outside 1980 to 2107"};
// OLD のファイルがありません: NAME. (a member of OLD has no file)
constexpr MessageText memberMissing = {
    "{2} \x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1: {1"
    "}.\n",
    "{1}: a member of {2}, and no file of that name is given"};
// OLD にないファイルです: FILE. (not a member of OLD)
constexpr MessageText memberExtra = {
    "{2} \x82\xc9\x82\xc8\x82\xa2\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xb7: {1}.\n", "{1}: not a member of {2}"};

}  // namespace text
