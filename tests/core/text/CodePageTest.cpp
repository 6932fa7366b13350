/*
 * Pins down the byte forms of text: Windows-1252 where every character fits, otherwise UTF-16LE
 * behind the mark FF FE. Reading stops at the first zero, which is one byte in 8-bit text and a
 * whole two-byte unit in UTF-16.
 */
#include "core/text/CodePage.h"

#include <gtest/gtest.h>

using namespace melodrix;

TEST(CodePage, DecodesAndEncodesWindows1252)
{
    EXPECT_EQ(CodePage::decode("Fr\xE8re \x80 \x93x\x94"), QStringLiteral("Frère € “x”"));
    EXPECT_EQ(CodePage::encode(u"Frère € “x”"), QByteArray("Fr\xE8re \x80 \x93x\x94"));
    EXPECT_TRUE(CodePage::canEncode(u"Élan – déjà vu"));
    EXPECT_FALSE(CodePage::canEncode(u"さくら"));
    EXPECT_FALSE(CodePage::canEncode(u"Привет"));
}

TEST(CodePage, UserTextIsEightBitWhenItFitsAndUtf16Otherwise)
{
    EXPECT_EQ(encodeUserText(u"Hello\r\nWorld"), QByteArray("Hello\r\nWorld"));
    EXPECT_EQ(encodeUserText(u"déjà"), QByteArray("d\xE9j\xE0"));
    // さ is U+3055, stored low byte first as 55 30. The size is given because the zero bytes would
    // otherwise end the literal early.
    EXPECT_EQ(encodeUserText(u"Aさ"),
        QByteArray("\xFF\xFE"
                   "A\x00\x55\x30",
            6));
    // 8-bit "ÿþ" would read back as the UTF-16 mark; "ÿ" alone stays 8-bit.
    EXPECT_EQ(encodeUserText(u"ÿþA"),
        QByteArray("\xFF\xFE\xFF\x00\xFE\x00"
                   "A\x00",
            8));
    // The literal is split because "e" is a hex digit and would be read as part of the escape.
    EXPECT_EQ(encodeUserText(u"ÿes"),
        QByteArray("\xFF"
                   "es"));
}

TEST(Utf16, DecodesUpToTheFirstZeroUnitAndDropsAnOddByte)
{
    // The mark is not stripped: it comes back as U+FEFF at the start of the text.
    EXPECT_EQ(decodeUtf16Le(QByteArray("\xFF\xFE"
                                       "A\x00"
                                       "B\x00",
                  6)),
        QStringLiteral("\uFEFFAB"));
    EXPECT_EQ(decodeUtf16Le(QByteArray("A\x00"
                                       "B\x00"
                                       "C",
                  5)),
        QStringLiteral("AB"));
    EXPECT_EQ(decodeUtf16Le(QByteArray("A\x00\x00\x00"
                                       "B\x00",
                  6)),
        QStringLiteral("A"));
    EXPECT_EQ(decodeUtf16Le(QByteArray("\xFF\xFE", 2)), QStringLiteral("\uFEFF"));
    EXPECT_EQ(decodeUtf16Le(QByteArray()), QString());
}

TEST(Utf16, TextEndsAtItsFirstZeroByte)
{
    EXPECT_EQ(untilFirstZero(QByteArray("ab\0cd", 5)), QByteArrayView("ab"));
    EXPECT_EQ(untilFirstZero(QByteArray("abc")), QByteArrayView("abc"));
}
