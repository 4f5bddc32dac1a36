// The messages the programs share, in both languages, and the pieces a
// message is filled with.
#pragma once

#include "platform.hpp"

#include <string>
#include <string_view>
#include <vector>

// A message in the two languages the programs speak: Japanese in
// Shift_JIS, as the programs have always printed it, and English in ASCII.
// Either may hold {1}, {2}, ... where the message's fields go; the
// Japanese texts that end a run's line end in "\n", the English ones do
// not: the line they go in says where, and ends itself.
struct MessageText {
    const char* japanese;
    const char* english;
};

// The text of a message in the run's language.
const char* chosenText(const MessageText& message);

// The run's language: from the user's messages locale, chosen once.
Language runLanguage();

// A value that goes into a message in place of {1}, {2}, ...: a path or
// word from the command line, or a Shift_JIS name from the archive.
struct MessageField {
    std::string text;
    TextOrigin origin = TextOrigin::commandLine;
};

inline MessageField pathField(std::string_view path)
{
    return {std::string(path), TextOrigin::commandLine};
}

inline MessageField nameField(std::string_view storedName)
{
    return {std::string(storedName), TextOrigin::shiftJis};
}

MessageField numberField(long long number);

// The pieces of text that make up a message's text with its fields in
// place, each with its own origin, so that a name is shown as the listing
// shows it and a path as it was typed. A Shift_JIS character is never
// read as the start of a field.
std::vector<MessageField> filledText(const char* text, const std::vector<MessageField>& fields);

// The same, joined: for a field made of other texts.
std::string joinedText(const std::vector<MessageField>& pieces);

// The members (pieces) or archives a message lists: how many, and the
// first ten of their names, each as the origin says: members' names in
// Shift_JIS, as listed, archives as given.
class NamedMembers {
public:
    explicit NamedMembers(TextOrigin origin = TextOrigin::shiftJis)
        : origin_(origin)
    {
    }

    void add(std::string_view name);
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }

    // The names, ", " between them, and "and N more" after the tenth.
    MessageField listField() const;

private:
    static constexpr int namesShown = 10;

    TextOrigin origin_;
    int count_ = 0;
    std::string names_;
};

// An English noun that a message counts.
struct EnglishNoun {
    const char* singular;
    const char* plural;
};

// How many, with the noun in the singular or the plural: "1 member",
// "2 members".
MessageField countField(int count, const EnglishNoun& noun);

// The English text of why a call failed, as lastFailure() tells it.
std::string failureReasonText(const FailureReason& reason);

// Texts the programs share.
namespace message {
// 書き込みに失敗しました. (writing failed)
constexpr MessageText writeFailed = {
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x2e\n", "cannot write"};
// The same for a member's file that cannot be made.
constexpr MessageText fileNotMade = {writeFailed.japanese, "cannot create the file"};
// The same for the members' bytes sent to standard output.
constexpr MessageText pipeFailed = {writeFailed.japanese, "standard output: cannot write"};
// 読み込みに失敗しました. (reading failed)
constexpr MessageText readFailed = {
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x2e\n",
    "cannot read {1}"};
// 拡張子のないファイル名は扱えません. (a file name without an extension
// cannot be handled)
constexpr MessageText argumentWithoutDot = {
    "\x8a\x67\x92\xa3\x8e\x71\x82\xcc\x82\xc8\x82\xa2\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xcd"
    "\x88\xb5\x82\xa6\x82\xdc\x82\xb9\x82\xf1\x2e\n",
    "no dot in the name: the folder is named after the part before the last dot"};
// 出力フォルダを作成できません. (the output folder cannot be created)
constexpr MessageText folderNotMade = {
    "\x8f\x6f\x97\xcd\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xf0\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1\x2e\n",
    "cannot make the folder {1}"};
// ファイル名が長すぎます. (the file name is too long)
constexpr MessageText argumentTooLong = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7\x2e\n",
    "the path is too long"};
// 該当するファイルがありません. (no file matches)
constexpr MessageText noMemberChosen = {
    "\x8a\x59\x93\x96\x82\xb7\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc"
    "\x82\xb9\x82\xf1\x2e\n",
    "no member matches"};
// インデックスファイルが指定されていません. (no index file is named)
constexpr MessageText noIndexNamed = {
    "\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8e\x77\x92\xe8"
    "\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1.\n",
    "no INDEX named"};
// ファイルが指定されていません. (no file is named)
constexpr MessageText noFileNamed = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9"
    "\x82\xf1.\n",
    "no FILE named"};
// データが途中で終わっています. (the data ends part way: members or pieces
// reached past the end of their source and were filled with 0xFF)
constexpr MessageText dataEnded = {
    "\x83\x66\x81\x5b\x83\x5e\x82\xaa\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xed\x82\xc1\x82\xc4\x82\xa2"
    "\x82\xdc\x82\xb7\x2e\n",
    "the data ends early: {1} filled with 0xFF bytes: {2}"};
// ほか N 個 (N more), after the tenth name of a list.
constexpr MessageText moreNames = {"\x82\xd9\x82\xa9 {1} \x8c\xc2", "and {1} more"};
// 書き込めなかったファイル: N 個: NAMES (the files that could not be
// written), at the end of an archive that went on past them (-c).
constexpr MessageText notWritten = {
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b: {1} "
    "\x8c\xc2: {2}\n",
    "{3} not written: {2}"};
// One archive that did not complete, in the summary of a run over several.
constexpr MessageText archiveAndStatus = {"{1} ({2})", "{1} (status {2})"};
}  // namespace message

// The refused command line: what was wrong with which word.
namespace message {
// 不明なオプションです: WORD. (unknown option)
constexpr MessageText unknownOption = {
    "\x95\x73\x96\xbe\x82\xc8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xc5\x82\xb7: {1}.\n", "{1}: unknown option"};
// 不明なオプションです: -qL (オプションは 1 語に 1 つずつ指定します: -q -L).
// (unknown option: give options one to a word)
constexpr MessageText optionsJoined = {
    "\x95\x73\x96\xbe\x82\xc8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xc5\x82\xb7: {1} (\x83\x49\x83\x76"
    "\x83\x56\x83\x87\x83\x93\x82\xcd 1 \x8c\xea\x82\xc9 1 \x82\xc2\x82\xb8\x82\xc2\x8e\x77\x92\xe8\x82\xb5"
    "\x82\xdc\x82\xb7: {2}).\n",
    "{1}: unknown option (give options one to a word: {2})"};
// 不明なオプションです: -dOUT (値は次の語に指定します: -d OUT). (unknown
// option: give the value as the next word)
constexpr MessageText valueJoined = {
    "\x95\x73\x96\xbe\x82\xc8\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xc5\x82\xb7: {1} (\x92\x6c\x82\xcd"
    "\x8e\x9f\x82\xcc\x8c\xea\x82\xc9\x8e\x77\x92\xe8\x82\xb5\x82\xdc\x82\xb7: {2}).\n",
    "{1}: unknown option (give its value as the next word: {2})"};
// オプションは -l のように指定します: /l. (options are written as -l)
constexpr MessageText slashOption = {
    "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xcd {2} \x82\xcc\x82\xe6\x82\xa4\x82\xc9\x8e\x77\x92\xe8"
    "\x82\xb5\x82\xdc\x82\xb7: {1}.\n",
    "{1}: unknown option (options are written {2})"};
// オプションが二度指定されています: WORD. (the option is given twice)
constexpr MessageText optionTwice = {
    "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xaa\x93\xf1\x93\x78\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xc4"
    "\x82\xa2\x82\xdc\x82\xb7: {1}.\n",
    "{1}: given twice"};
// WORD は OTHER と一緒に使えません. (cannot be used with the other)
constexpr MessageText optionsExclusive = {
    "{1} \x82\xcd {2} \x82\xc6\x88\xea\x8f\x8f\x82\xc9\x8e\x67\x82\xa6\x82\xdc\x82\xb9\x82\xf1.\n",
    "{1}: cannot be used with {2}"};
// WORD の値がありません. (the option's value is missing)
constexpr MessageText valueMissing = {"{1} \x82\xcc\x92\x6c\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1.\n",
                                      "{1}: its value is missing"};
// 詳しくは PROGRAM --help を実行してください. (see PROGRAM --help)
constexpr MessageText helpHint = {
    "\x8f\xda\x82\xb5\x82\xad\x82\xcd {1} --help \x82\xf0\x8e\xc0\x8d\x73\x82\xb5\x82\xc4\x82\xad\x82\xbe"
    "\x82\xb3\x82\xa2.\n",
    "Try '{1} --help' for more information."};
// 詳しくは PROGRAM --help または PROGRAM /? を実行してください.
constexpr MessageText helpHintWithSlash = {
    "\x8f\xda\x82\xb5\x82\xad\x82\xcd {1} --help \x82\xdc\x82\xbd\x82\xcd {1} /? \x82\xf0\x8e\xc0\x8d\x73"
    "\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2.\n",
    "Try '{1} --help' or '{1} /?' for more information."};
}  // namespace message

// Texts of the programs that make archives.
namespace message {
// PATH は既に存在します (-f で置き換えます). (already exists; -f replaces it)
constexpr MessageText targetExists = {
    "{1} \x82\xcd\x8a\xf9\x82\xc9\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb7 (-f \x82\xc5\x92\x75\x82\xab"
    "\x8a\xb7\x82\xa6\x82\xdc\x82\xb7).\n",
    "{1}: already exists (-f replaces it)"};
// フォルダを読み込めません: FOLDER. (the folder cannot be read)
constexpr MessageText folderNotRead = {
    "\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1"
    ": {1}.\n",
    "cannot read the folder {1}"};
// 読み込みに失敗しました: FILE. (reading failed)
constexpr MessageText sourceNotRead = {
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd: {1}.\n",
    "cannot read {1}"};
// 書き込みに失敗しました: FILE. (writing failed)
constexpr MessageText archiveNotWritten = {
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd: {1}.\n",
    "cannot write {1}"};
// 格納するファイルが指定されていません. (no file to store is named)
constexpr MessageText noSource = {
    "\x8a\x69\x94\x5b\x82\xb7\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8e\x77\x92\xe8\x82\xb3"
    "\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1.\n",
    "no FILE or FOLDER named"};
// ファイルがオープンできません: OLD. (the file cannot be opened)
constexpr MessageText likeNotOpened = {
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1: {1}.\n",
    "cannot open {1}"};
// 拡張子のないファイル名は扱えません: PATH. (a name without an extension cannot be handled)
constexpr MessageText targetWithoutDot = {
    "\x8a\x67\x92\xa3\x8e\x71\x82\xcc\x82\xc8\x82\xa2\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xcd"
    "\x88\xb5\x82\xa6\x82\xdc\x82\xb9\x82\xf1: {1}.\n",
    "{1}: no dot in the name, after which the data file is named"};
}  // namespace message
