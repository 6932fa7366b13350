#include "core/text/TextFile.h"

#include "core/base/Error.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace melodrix;
using namespace melodrix::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray bytes(const char* data, qsizetype size)
{
    return QByteArray(data, size);
}

} // namespace

TEST(ViewerText, ShowsEightBitTextUpToItsFirstZero)
{
    EXPECT_EQ(viewerText(bytes("Fr\xE8re\r\nJacques\0tail", 19), TextOrigin::Catalogue, true), u"Frère\nJacques"_s);
    EXPECT_EQ(viewerText(QByteArray(), TextOrigin::Catalogue, true), QString());
}

TEST(ViewerText, Utf16TextsKeepEveryCharacterAndTakeTheirThirdLineFirst)
{
    const QString lines = u"line one\r\nさくら – \u20AC\r\nthird\r\nfourth"_s;
    // A catalogue entry is UTF-16 from its first byte; the mark sits on the first line,
    // which the third replaces.
    EXPECT_EQ(viewerText(utf16le(lines), TextOrigin::Catalogue, true), u"third\nさくら – \u20AC\nthird\nfourth"_s);
    // An odd last byte is dropped.
    EXPECT_EQ(viewerText(utf16le(lines) + "x", TextOrigin::Catalogue, true),
        u"third\nさくら – \u20AC\nthird\nfourth"_s);
    EXPECT_EQ(viewerText(utf16le(u"a\r\nb"_s), TextOrigin::Catalogue, true), u"\nb"_s);
    EXPECT_EQ(viewerText(utf16le(QString()), TextOrigin::Catalogue, true), QString()); // only the mark

    EXPECT_EQ(viewerText(utf16le(lines), TextOrigin::UserFile, true), u"third\nさくら – \u20AC\nthird\nfourth"_s);
    // A user file that starts with 0xFF but has no whole mark is 8-bit text.
    EXPECT_EQ(viewerText(bytes("\xFF"
                               "first\r\nsecond\r\nthird",
                             21),
                  TextOrigin::UserFile, true),
        u"third\nsecond\nthird"_s);
}

TEST(ViewerText, OtherMarksAndPagesWithoutUtf16ShowTheRawBytes)
{
    EXPECT_EQ(viewerText(bytes("\xEF\xBB\xBFhi", 5), TextOrigin::UserFile, true), u"ï»¿hi"_s);
    EXPECT_EQ(viewerText(bytes("\xFE\xFFh\0i", 5), TextOrigin::UserFile, true), u"þÿh"_s); // UTF-16BE
    EXPECT_EQ(viewerText(utf16le(u"hi"_s), TextOrigin::Catalogue, false), u"ÿþh"_s);
}

TEST(SaveTextFile, WritesCrLfEightBitWhenItFitsAndUtf16LeWithItsMarkOtherwise)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Song.txt"_s);
    saveTextFile(path, u"Frère\nJacques\n"_s);
    EXPECT_EQ(readFile(path), QByteArray("Fr\xE8re\r\nJacques\r\n"));

    saveTextFile(path, u"さくら\nsakura"_s);
    EXPECT_EQ(readFile(path), utf16le(u"さくら\r\nsakura"_s));
    EXPECT_EQ(viewerText(readFile(path), TextOrigin::UserFile, true), u"\nsakura"_s);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { u"Song.txt"_s }); // nothing left aside
}

TEST(SavedUserText, ReadsBackWhatWasSavedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Sheet.txt"_s);
    for (const QString& text : { u"=\nさくら\n=\n\nAm  C\n"_s, u"Fr\u00E8re\nJacques"_s, u"one line"_s }) {
        saveTextFile(path, text);
        EXPECT_EQ(savedUserText(readFile(path)), text);
    }
    // Without a whole mark the bytes are 8-bit text, a first byte 0xFF included.
    EXPECT_EQ(savedUserText(bytes("\xFF"
                                  "a\r\nb\r\nc",
                  8)),
        u"\u00FF"
        "a\nb\nc"_s);
    EXPECT_EQ(savedUserText(bytes("\xFE\xFFh\0i", 5)), u"\u00FE\u00FFh"_s);
}

TEST(SaveTextFile, AFailedWriteNamesTheFile)
{
    QTemporaryDir dir;
    try {
        saveTextFile(dir.filePath(u"missing/Song.txt"_s), u"x"_s);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(u"Song.txt"_s)) << e.message().toStdString();
    }
}

TEST(ReadTextFile, NamesAMissingFileAndRefusesOneBeyondTheCap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Song.txt"_s);
    EXPECT_THROW(readTextFile(path, 100), Error);
    writeFile(path, QByteArray(101, 'x'));
    EXPECT_THROW(readTextFile(path, 100), Error);
    EXPECT_EQ(readTextFile(path, 101).size(), 101);
}

TEST(SaveTextFile, ATextStartingWithTheBytesOfTheMarkReadsBackAsTyped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Song.txt"_s);
    const QString typed = u"ÿþ first\nsecond\nÿþ first"_s;
    saveTextFile(path, typed);
    EXPECT_EQ(decodeText(readFile(path), TextOrigin::UserFile, true), u"ÿþ first\r\nsecond\r\nÿþ first"_s);
    EXPECT_EQ(viewerText(readFile(path), TextOrigin::UserFile, true), u"ÿþ first\nsecond\nÿþ first"_s);
}

// A write that runs out of room (here the file size limit, as a full disk would) names the
// system's reason and leaves the old file as it was, whether the failure shows in a write
// or only when the last buffered bytes are flushed.
TEST(SaveTextFile, AWriteThatRunsOutOfRoomSaysWhyAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Song.txt"_s);
    writeFile(path, "the old text");
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QStringList messages;
    for (qsizetype size : { 6000, 200000 }) {
        try {
            saveTextFile(path, QString(size, u'x'));
            ADD_FAILURE() << size << " bytes saved beyond the limit";
        } catch (const Error& e) {
            messages.append(e.message());
        }
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const QString& message : messages)
        EXPECT_EQ(message.toStdString(),
            u"Cannot save file \"%1\": %2"_s.arg(QDir::toNativeSeparators(path), reason).toStdString());
    EXPECT_EQ(readFile(path), "the old text");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"Song.txt"_s });
}
