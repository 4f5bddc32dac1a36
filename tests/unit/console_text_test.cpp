// Shift_JIS texts shown in the user's character set: whole or not at all.
#include "common/platform.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The process's locale for one test, given back afterwards.
class LocaleCharacterSet : public ::testing::Test {
protected:
    void use(const char* locale)
    {
        setenv("LC_ALL", locale, 1);
        useLocaleCharacterSet();
    }
    void TearDown() override
    {
        setenv("LC_ALL", "C", 1);
        useLocaleCharacterSet();
    }
};

// The text as the console and the file names get it.
std::string shown(const std::string& stored)
{
    std::string converted;
    return convertShiftJisText(stored, converted) ? converted : stored;
}

const std::string title = "\x83\x5e\x83\x43\x83\x67\x83\x8b.BMP";  // タイトル.BMP
const std::string table = "\x95\x5c.TXT";                          // 表.TXT: a 0x5C trail byte

TEST_F(LocaleCharacterSet, UnicodeLocaleGetsTheTextsWholeOrNotAtAll)
{
    use("C.UTF-8");
    struct Case {
        std::string stored;
        std::string shown;
    };
    const Case cases[] = {
        {title, "タイトル.BMP"},
        {table, "表.TXT"},
        {"\xb1\xb2\xb3", "ｱｲｳ"},                // half-width katakana, one byte each
        {"\x87\x40", "①"},                     // row 13, only in code page 932
        {"\xfa\x5c", "纊"},                     // lead byte 0xFA, only in code page 932
        // 日～, with U+FF5E as Windows reads it, not U+301C
        {"\x93\xfa\x81\x60", "日\xef\xbd\x9e"},
        {"~\\A", "~\\A"},                       // code page 932 keeps them ASCII
        {"README.TXT", "README.TXT"},
        {"", ""},
        {"\x81", "\x81"},                       // a lead byte alone
        {"\x83\x5e\xff", "\x83\x5e\xff"},       // one bad byte keeps all of it stored
        {"\x80.BIN", "\x80.BIN"},               // no character in code page 932
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.stored), c.shown) << c.stored;
}

TEST_F(LocaleCharacterSet, AsciiAndMissingLocalesKeepTheStoredBytes)
{
    for (const char* locale : {"C", "POSIX", "no_SUCH.locale"}) {
        use(locale);
        EXPECT_EQ(shown(title), title) << locale;
        EXPECT_EQ(shown(table + "      "), table + "      ") << locale;
    }
}

}  // namespace
