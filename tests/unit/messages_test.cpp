// A message's fields put in place, and the lists of names a message gives.
#include "common/messages.hpp"

#include <gtest/gtest.h>

namespace {

struct FilledCase {
    const char* title;
    const char* text;
    std::vector<MessageField> fields;
    std::vector<std::pair<std::string, TextOrigin>> pieces;
};

TEST(FilledText, PutsEachFieldInItsPlaceWithItsOrigin)
{
    using O = TextOrigin;
    const std::vector<FilledCase> cases = {
        {"no field", "plain\n", {}, {{"plain\n", O::shiftJis}}},
        {"fields out of order", "{2} of {1}", {pathField("A.IDX"), nameField("NAME")},
         {{"NAME", O::shiftJis}, {" of ", O::shiftJis}, {"A.IDX", O::commandLine}}},
        {"the same field twice", "{1}-{1}", {pathField("x")},
         {{"x", O::commandLine}, {"-", O::shiftJis}, {"x", O::commandLine}}},
        {"a field the message was not given stays", "{3}", {pathField("x")}, {{"{3}", O::shiftJis}}},
        {"not a field", "{0} {a} {1", {pathField("x")}, {{"{0} {a} {1", O::shiftJis}}},
        // 0x7B is a trail byte too: a character ending in it starts no field.
        {"a double-byte character ending in {", "\x81{1}", {pathField("x")}, {{"\x81{1}", O::shiftJis}}},
        {"a field after a double-byte character", "\x82\xa0{1}", {pathField("x")},
         {{"\x82\xa0", O::shiftJis}, {"x", O::commandLine}}},
    };
    for (const FilledCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::pair<std::string, TextOrigin>> pieces;
        for (const MessageField& piece : filledText(c.text, c.fields))
            pieces.emplace_back(piece.text, piece.origin);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(NamedMembers, ListsTheFirstTenNamesAndCountsTheRest)
{
    NamedMembers members;
    EXPECT_TRUE(members.empty());
    for (int i = 0; i < 12; ++i)
        members.add(std::string(1, static_cast<char>('A' + i)));
    EXPECT_EQ(members.count(), 12);
    // The words after the tenth name are the run's language's: Japanese
    // unless the environment says otherwise, and the tests run in C.
    const std::string list = members.listField().text;
    EXPECT_EQ(list.substr(0, 28), "A, B, C, D, E, F, G, H, I, J");
    EXPECT_NE(list.find(" 2 "), std::string::npos);
}

TEST(CountField, TheNounInTheSingularForOne)
{
    const EnglishNoun noun = {"member", "members"};
    EXPECT_EQ(countField(1, noun).text, "1 member");
    EXPECT_EQ(countField(0, noun).text, "0 members");
    EXPECT_EQ(countField(11, noun).text, "11 members");
}

}  // namespace
