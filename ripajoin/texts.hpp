// ripajoin's texts: its help, and its messages in Japanese (Shift_JIS)
// and English.
#pragma once

#include "../common/messages.hpp"

namespace text {

// Plain ASCII, so that any terminal shows it.
constexpr const char help[] = "Usage: ripajoin [OPTION]... FILE PIECE|FOLDER...\n"
                              "       ripajoin --help | -h | --version\n"
                              "\n"
                              "Makes a RIPA DAT file: writes FILE with the header (RIPA DAT and the piece\n"
                              "count), the table of block numbers and each PIECE, in the order given,\n"
                              "starting on a block of 32 bytes, the first one on the first block after\n"
                              "the table; a piece whose length is no multiple of 32 is padded with zero\n"
                              "bytes. A FOLDER stands for its plain files named by three or more digits\n"
                              "(000, 001, ...), in numeric order. At most 32,759 pieces, ending at block\n"
                              "65,535 at the latest. FILE is written under a new name beside it and put in\n"
                              "place only when complete. Then prints the lines that ripacut -l prints\n"
                              "for the file made.\n"
                              "\n"
                              "Options, anywhere among the pieces:\n"
                              "  --like OLD, --like=OLD\n"
                              "                   keep the header bytes of the RIPA DAT file OLD and the\n"
                              "                   block its first piece starts on, with the bytes between\n"
                              "                   its table and that block\n"
                              "  -f, --force      replace FILE where it exists\n"
                              "  -q, --quiet      print nothing on standard output; messages still appear\n"
                              "  --               end the options: every later argument is FILE or a PIECE\n"
                              "\n"
                              "Exit status:\n"
                              "  0  the file was written\n"
                              "  1  argument or input error, too many pieces or blocks, or FILE exists;\n"
                              "     nothing was written\n"
                              "  2  a piece or folder could not be read, or FILE not written; nothing was\n"
                              "     changed\n"
                              "\n"
                              "Messages are in Japanese for a Japanese, C or unset messages locale (on\n"
                              "Windows, a Japanese user language), and in English otherwise.\n"
                              "\n";
constexpr MessageText usage = {"Usage: {1} [OPTION]... FILE PIECE|FOLDER...\n",
                               "Usage: {1} [OPTION]... FILE PIECE|FOLDER..."};
// 未対応の形式です: OLD. (unsupported format)
constexpr MessageText ripaLikeUnsupported = {"\x96\xa2\x91\xce\x89\x9e\x82\xcc\x8c\x60\x8e\xae\x82\xc5\x82\xb7: {1}.\n",
                                             "{1}: not a RIPA DAT file"};
// ピースが 32,759 個を超えています: N 個. (more than 32,759 pieces)
constexpr MessageText tooManyPieces = {
    "\x83\x73\x81\x5b\x83\x58\x82\xaa 32,759 \x8c\xc2\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc"
    "\x82\xb7: {1} \x8c\xc2.\n",
    "{1} pieces: more than 32,759"};
// ブロック 65,535 を超えます: PIECE. (past block 65,535)
constexpr MessageText pastLastBlock = {
    "\x83\x75\x83\x8d\x83\x62\x83\x4e 65,535 \x82\xf0\x92\xb4\x82\xa6\x82\xdc\x82\xb7: {1}.\n",
    "{1}: ends past block 65,535"};

}  // namespace text
