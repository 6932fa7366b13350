#include "core/catalogue/Catalogue.h"

#include "core/base/Error.h"
#include "core/catalogue/TitleFiles.h"
#include "core/formats/ChordProFiles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace melodrix;

class CatalogueTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::makeCatalogue(dir.filePath("Lyric.db"),
            { { "English", { { "Hello", "h" }, { "World", "w" }, { "What%3F", "q" }, { "Hello", "h2" } } },
                { "Korean", { { "Arirang", "a" } } } });
        for (const Language& l : lyricLanguages())
            QDir(dir.path()).mkpath("MyLyric/" + l.folderName);
    }

    Catalogue catalogue() { return Catalogue(dir.filePath("Lyric.db"), dir.filePath("MyLyric"), lyricLanguages()); }
    // The lyric languages in their table's order: 0 English, 1 Indian, 2 Indonesian, 3 Japanese, 4 Korean.
    static Language lang(int i) { return lyricLanguages().at(i); }
    // A language that the catalogue does not have.
    static Language other() { return { "XYZ", "Other", "Other" }; }

    void userFile(const QString& language, const QString& name)
    {
        test::writeFile(dir.filePath("MyLyric/" + language + "/" + name), "user");
    }

    QTemporaryDir dir;
};

TEST_F(CatalogueTest, LanguageSwitchMergesCatalogueAndUserTitles)
{
    userFile("English", "hello.txt");
    userFile("English", "What%3F.txt");
    userFile("English", "Mine.txt");
    Catalogue c = catalogue();
    c.switchLanguage(lang(0), true);

    QStringList all = c.all().toStringList();
    all.sort();
    // One "Hello" gives way to the user's "hello"; "What%3F" does not replace "What?".
    EXPECT_EQ(all, (QStringList { "Hello", "Mine", "What%3F", "What?", "World", "hello" }));
    EXPECT_EQ(c.catalogueTitles(lang(0)).toStringList(), (QStringList { "Hello", "World", "What?", "Hello" }));
    EXPECT_TRUE(c.isUserTitle(lang(0), "HELLO"));
    EXPECT_TRUE(c.isUserTitle(lang(0), "What?")); // its encoded form is a user title
    EXPECT_FALSE(c.isUserTitle(lang(0), "World"));
}

TEST_F(CatalogueTest, TitleListsAreReadOnceAndUserFoldersEveryTime)
{
    Catalogue c = catalogue();
    c.switchLanguage(lang(0), true);
    c.switchLanguage(lang(4), true);
    EXPECT_EQ(c.all().toStringList(), QStringList { "Arirang" });

    // With the archive gone the loaded lists still serve; a new user file shows up.
    c.archive(); // stays open, as the program keeps it
    QFile::remove(dir.filePath("Lyric.db"));
    userFile("English", "Fresh.txt");
    c.switchLanguage(lang(0), true);
    EXPECT_EQ(c.all().size(), 5);
    EXPECT_TRUE(c.all().toStringList().contains("Fresh"));
    EXPECT_TRUE(c.userTitles(lang(4)).isEmpty()); // every switch empties every user list
}

TEST_F(CatalogueTest, PassNotFromTheBoxLeavesTheMergedListAlone)
{
    Catalogue c = catalogue();
    c.switchLanguage(std::nullopt, false);
    EXPECT_TRUE(c.all().isEmpty());
    c.switchLanguage(lang(0), true);
    const qsizetype n = c.all().size();
    c.switchLanguage(std::nullopt, false);
    EXPECT_EQ(c.all().size(), n);
}

TEST_F(CatalogueTest, MissingArchiveListsOnlyUserTitles)
{
    QFile::remove(dir.filePath("Lyric.db"));
    userFile("Indian", "Mine.txt");
    Catalogue c = catalogue();
    c.switchLanguage(lang(1), true);
    EXPECT_EQ(c.all().toStringList(), QStringList { "Mine" });
}

TEST_F(CatalogueTest, MissingTitleListIsAnErrorNamingIt)
{
    Catalogue c = catalogue();
    try {
        c.switchLanguage(lang(2), true);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("Indonesian.txt")) << e.message().toStdString();
    }
}

TEST_F(CatalogueTest, UnknownLanguageOnlyOpensTheArchive)
{
    Catalogue c = catalogue();
    const Language lowerCase { "eng", "English", "English" }; // codes compare exactly
    c.loadTitles(lowerCase);
    c.loadTitles(other());
    EXPECT_TRUE(c.archive().isOpen());
    for (const Language& l : lyricLanguages())
        EXPECT_TRUE(c.catalogueTitles(l).isEmpty());
    EXPECT_FALSE(c.hasLanguage(lowerCase));
    EXPECT_TRUE(c.hasLanguage(lang(4)));
}

TEST_F(CatalogueTest, EntriesAreNamedByLanguageAndEncodedTitle)
{
    Catalogue c = catalogue();
    EXPECT_EQ(Catalogue::entryName("English", "What?"), QStringLiteral("English\\What%3F.txt"));
    EXPECT_EQ(c.extract(lang(0), "What?"), QByteArray("q"));
    EXPECT_THROW(c.extract(lang(0), "Nothing"), Error);
}

// A new catalogue copied over the open one (same file, rewritten in place).
TEST_F(CatalogueTest, ACatalogueRewrittenInPlaceIsReadAfreshAtTheNextSwitch)
{
    Catalogue c = catalogue();
    c.switchLanguage(lang(0), true);
    EXPECT_EQ(c.extract(lang(0), "World"), QByteArray("w"));

    test::makeCatalogue(dir.filePath("new.db"), { { "English", { { "Fresh", "f" }, { "World", "new world" } } } });
    QFile file(dir.filePath("Lyric.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(test::readFile(dir.filePath("new.db")));
    file.close();

    // The listed titles are the old catalogue's: reading one says what happened.
    try {
        c.extract(lang(0), "World");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), ArchiveReader::changedMessage());
    }
    c.switchLanguage(lang(0), true);
    EXPECT_EQ(c.all().toStringList(), (QStringList { "Fresh", "World" }));
    EXPECT_EQ(c.extract(lang(0), "World"), QByteArray("new world"));
}

TEST_F(CatalogueTest, LookUpsSeeCatalogueAndUserTitlesOfTheirLanguageOnly)
{
    userFile("English", "Mine.txt");
    Catalogue c = catalogue();
    c.loadTitles(lang(0));
    c.loadUserTitles(lang(0));
    EXPECT_TRUE(c.hasTitle(lang(0), "hello"));
    EXPECT_TRUE(c.hasTitle(lang(0), "MINE"));
    EXPECT_FALSE(c.hasTitle(lang(4), "Mine"));
    EXPECT_FALSE(c.hasTitle(lang(0), "Hell"));
    EXPECT_FALSE(c.hasTitle(other(), "Hello"));
}

TEST_F(CatalogueTest, ForgettingAUserTitleTakesItOutOfBothLists)
{
    userFile("English", "hello.txt");
    userFile("English", "What%3F.txt");
    Catalogue c = catalogue();
    c.switchLanguage(lang(0), true);
    ASSERT_EQ(c.all().size(), 5); // one catalogue "Hello" gave way

    const auto hellos = [&c] {
        return c.all()
            .toStringList()
            .filter(QRegularExpression("^hello$", QRegularExpression::CaseInsensitiveOption))
            .size();
    };
    ASSERT_EQ(hellos(), 2);
    EXPECT_TRUE(c.forgetUserTitle(lang(0), "HELLO"));
    EXPECT_FALSE(c.userTitles(lang(0)).toStringList().contains("hello"));
    EXPECT_EQ(hellos(), 1); // one equal title goes, the other catalogue copy stays

    // A user title is listed as its file is named.
    EXPECT_TRUE(c.forgetUserTitle(lang(0), "What%3F"));
    EXPECT_TRUE(c.userTitles(lang(0)).isEmpty());
    EXPECT_FALSE(c.all().toStringList().contains("What%3F"));
    EXPECT_TRUE(c.all().toStringList().contains("What?"));

    // No user title of that name: nothing changes.
    const QStringList before = c.all().toStringList();
    EXPECT_FALSE(c.forgetUserTitle(lang(0), "World"));
    EXPECT_FALSE(c.forgetUserTitle(other(), "World"));
    EXPECT_EQ(c.all().toStringList(), before);
}

TEST_F(CatalogueTest, RememberingASavedTitleMergesItAsTheSwitchWould)
{
    Catalogue c = catalogue();
    c.switchLanguage(lang(0), true);
    EXPECT_TRUE(c.rememberUserTitle(lang(0), "HELLO")); // replaces one catalogue "Hello"
    EXPECT_TRUE(c.rememberUserTitle(lang(0), "What? Now")); // listed as its file is named
    EXPECT_FALSE(c.rememberUserTitle(lang(0), "hello")); // a user title already
    EXPECT_FALSE(c.rememberUserTitle(other(), "Nine"));
    EXPECT_EQ(c.userTitles(lang(0)).toStringList(), (QStringList { "HELLO", "What%3F Now" }));
    EXPECT_EQ(c.all().toStringList(), (QStringList { "World", "What?", "Hello", "HELLO", "What%3F Now" }));
    EXPECT_TRUE(c.isUserTitle(lang(0), "What%3F Now"));

    // The next switch lists the same from the folder once the files are there.
    userFile("English", "HELLO.txt");
    userFile("English", "What%3F Now.txt");
    const QStringList remembered = c.all().toStringList();
    c.switchLanguage(lang(0), true);
    QStringList listed = c.all().toStringList();
    QStringList expected = remembered;
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

TEST_F(CatalogueTest, ReleasingKeepsOnlyTheCatalogueLists)
{
    userFile("English", "Mine.txt");
    Catalogue c = catalogue();
    c.switchLanguage(lang(0), true);
    c.releaseLists();
    EXPECT_TRUE(c.all().isEmpty());
    EXPECT_TRUE(c.userTitles(lang(0)).isEmpty());
    EXPECT_EQ(c.catalogueTitles(lang(0)).size(), 4);
}

TEST_F(CatalogueTest, AnUnreadableUserFolderIsReportedOncePerSwitch)
{
    userFile("English", "Mine.txt");
    QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(dir.filePath("MyLyric/English"), {});
    const QString folder = QDir::toNativeSeparators(dir.filePath("MyLyric/English"));
    const int result = test::asOrdinaryUser([&] {
        Catalogue c = catalogue();
        c.switchLanguage(lang(0), true);
        if (c.all().toStringList() != QStringList { "Hello", "World", "What?", "Hello" })
            return 1; // the catalogue titles are there all the same
        if (c.takeUnreadableFolders() != QStringList { folder })
            return 2;
        if (!c.takeUnreadableFolders().isEmpty())
            return 3; // taken once
        c.loadUserTitles(lang(4));
        if (!c.takeUnreadableFolders().isEmpty())
            return 4; // a readable folder is no problem
        c.switchLanguage(lang(0), true);
        c.loadUserTitles(lang(0)); // the song page's switch after the lyric page's
        return c.takeUnreadableFolders() == QStringList { folder } ? 0 : 5;
    });
    QFile::setPermissions(dir.filePath("MyLyric/English"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Catalogue::unreadableFoldersMessage({ folder }),
        "Cannot read the folder \"" + folder + "\": the titles in it are not listed");
    EXPECT_EQ(Catalogue::unreadableFoldersMessage({}), QString());
}

TEST_F(CatalogueTest, ChordProSheetsAreListedByTheirTitles)
{
    userFile("English", "Alpha.txt");
    test::writeFile(dir.filePath("MyLyric/English/b.cho"), "{title: Beta?}\n[C]la\n");
    test::writeFile(dir.filePath("MyLyric/English/c.chordpro"), "{t: alpha}\n"); // taken: listed by its name
    test::writeFile(dir.filePath("MyLyric/English/d.pro"), "[G]no title\n");
    test::writeFile(dir.filePath("MyLyric/English/broken.crd"), QByteArray("\0\0\0", 3));
    Catalogue c = catalogue();
    c.setOtherSheets(listChordProSheets);
    c.switchLanguage(lang(0), true);
    // The song page loads the user titles once more, into the same list.
    c.loadUserTitles(lang(0));

    QStringList user = c.userTitles(lang(0)).toStringList();
    user.sort();
    EXPECT_EQ(user, (QStringList { "Alpha", "Beta%3F", "broken", "c", "d" }));
    EXPECT_TRUE(c.isUserTitle(lang(0), "Beta?"));
    EXPECT_EQ(QFileInfo(c.userFilePath(lang(0), "Beta?")).fileName(), "b.cho");
    EXPECT_EQ(QFileInfo(c.userFilePath(lang(0), "alpha")).fileName(), "Alpha.txt");
    EXPECT_EQ(QFileInfo(c.otherSheetFile(lang(0), "C")).fileName(), "c.chordpro");

    // the lyric page lists text files only
    Catalogue lyrics = catalogue();
    lyrics.switchLanguage(lang(0), true);
    EXPECT_EQ(lyrics.userTitles(lang(0)).toStringList(), QStringList { "Alpha" });
}

// A sheet listed by the title inside it is listed by its new title at the next switch
// once that title is changed in place, though its folder stays as it was.
TEST_F(CatalogueTest, AChordProTitleChangedInPlaceIsListedAnew)
{
    const QString sheet = dir.filePath("MyLyric/English/b.cho");
    test::writeFile(sheet, "{title: Beta}\n[C]la\n");
    Catalogue c = catalogue();
    c.setOtherSheets(listChordProSheets);
    QThread::msleep(1100); // the folder and the file settle: a switch again keeps its lists
    c.switchLanguage(lang(0), true);
    c.switchLanguage(lang(0), true);
    ASSERT_TRUE(c.lastSwitchKept());

    const QString folder = dir.filePath("MyLyric/English");
    const FolderStamp before = FolderStamp::of(folder);
    for (const QByteArray& source : { QByteArray("{title: Gamma}\n[C]la\n"), QByteArray("{title: Delta}\n[C]la\n") }) {
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(source);
        file.close();
        QThread::msleep(1100); // settled too: only the file's own stamp tells
        ASSERT_TRUE(FolderStamp::of(folder) == before);
        c.switchLanguage(lang(0), true);
        EXPECT_FALSE(c.lastSwitchKept());
        const QString title = QString::fromLatin1(source.mid(8, 5));
        EXPECT_EQ(c.userTitles(lang(0)).toStringList(), QStringList { title });
        EXPECT_EQ(QFileInfo(c.userFilePath(lang(0), title)).fileName(), "b.cho");
    }
    c.switchLanguage(lang(0), true);
    EXPECT_TRUE(c.lastSwitchKept());
}

// The sorted list merges the catalogue's titles, sorted once, with the user's: it holds
// what sorting the merged list gives, after every change of the merged list too.
TEST_F(CatalogueTest, TheSortedListIsTheMergedListInTitleOrder)
{
    for (const char* name : { "hello.txt", "What%3F.txt", "Mine.txt", "zz top.txt", "Aardvark.txt", "World.txt" })
        userFile("English", name);
    Catalogue c(dir.filePath("Lyric.db"), dir.filePath("MyLyric"), lyricLanguages(), dir.filePath("cache"));
    const auto sortedCopy = [&c] {
        TitleList list = c.all();
        sortTitles(list);
        return list.toStringList();
    };
    c.switchLanguage(lang(0), true);
    EXPECT_EQ(c.sortedAll().toStringList(), sortedCopy());
    EXPECT_EQ(c.sortedAll().toStringList(),
        (QStringList { "Aardvark", "Hello", "hello", "Mine", "What%3F", "What?", "World", "zz top" }));
    EXPECT_TRUE(c.forgetUserTitle(lang(0), "hello"));
    EXPECT_EQ(c.sortedAll().toStringList(), sortedCopy());
    EXPECT_TRUE(c.rememberUserTitle(lang(0), "Bravo"));
    EXPECT_EQ(c.sortedAll().toStringList(), sortedCopy());
    c.switchLanguage(lang(4), true);
    EXPECT_EQ(c.sortedAll().toStringList(), QStringList { "Arirang" });
    c.switchLanguage(std::nullopt, true);
    EXPECT_TRUE(c.sortedAll().isEmpty());
}

// The order is kept in the cache folder under the archive's digest, with a checksum; a
// kept order is checked before it is used, so a wrong one costs a sort, never order.
TEST_F(CatalogueTest, TheCatalogueOrderIsKeptInTheCacheFolderAndCheckedBeforeUse)
{
    const QString cache = dir.filePath("cache");
    const QString kept = QDir(cache).filePath("Lyric-English.order");
    const QStringList sorted { "Hello", "Hello", "What?", "World" };
    const auto listed = [&] {
        Catalogue c(dir.filePath("Lyric.db"), dir.filePath("MyLyric"), lyricLanguages(), cache);
        c.switchLanguage(lang(0), true);
        return c.sortedAll().toStringList();
    };
    EXPECT_EQ(listed(), sorted);
    const QByteArray sound = test::readFile(kept);
    ASSERT_EQ(sound.size(), 28 + 4 * 4);
    EXPECT_EQ(listed(), sorted); // read back

    QByteArray swapped = sound; // "What?" and "World" change places
    std::swap_ranges(swapped.begin() + 36, swapped.begin() + 40, swapped.begin() + 40);
    QByteArray repeated = sound; // one title twice, another never
    std::copy(sound.begin() + 28, sound.begin() + 32, repeated.begin() + 40);
    QByteArray flipped = sound; // one bit of the checksum
    flipped[24] = char(flipped[24] ^ 0x01);
    for (const QByteArray& damaged : { swapped, repeated, flipped, sound.left(30), QByteArray("garbage") }) {
        test::writeFile(kept, damaged);
        EXPECT_EQ(listed(), sorted);
        EXPECT_EQ(test::readFile(kept), sound); // sorted again and kept
    }

    // Another catalogue: its own order.
    test::makeCatalogue(dir.filePath("Lyric.db"), { { "English", { { "b", "" }, { "C", "" }, { "a", "" } } } });
    EXPECT_EQ(listed(), (QStringList { "a", "b", "C" }));
}

// A switch to the language of the last one, with the catalogue and the user's folder as
// they were, keeps the lists; a change of either is seen at the next switch.
TEST_F(CatalogueTest, ASwitchAgainKeepsItsListsUntilTheFolderOrTheCatalogueChanges)
{
    userFile("English", "Mine.txt");
    Catalogue c = catalogue();
    c.switchLanguage(lang(0), true);
    c.switchLanguage(lang(0), true);
    EXPECT_FALSE(c.lastSwitchKept()); // the folder changed just now: it is listed again

    QThread::msleep(1100); // the folder's last change lies a second back: its stamp holds
    c.switchLanguage(lang(0), true);
    c.switchLanguage(lang(0), true);
    EXPECT_TRUE(c.lastSwitchKept());
    EXPECT_EQ(c.all().size(), 5);
    c.loadUserTitles(lang(4)); // as the song page does: the next switch lists again
    c.switchLanguage(lang(0), true);
    EXPECT_FALSE(c.lastSwitchKept());
    EXPECT_TRUE(c.userTitles(lang(4)).isEmpty()); // every switch empties the other user lists
    c.switchLanguage(lang(4), true);
    c.switchLanguage(lang(0), true);
    EXPECT_FALSE(c.lastSwitchKept());

    userFile("English", "New.txt");
    c.switchLanguage(lang(0), true);
    EXPECT_FALSE(c.lastSwitchKept());
    EXPECT_TRUE(c.all().toStringList().contains("New"));

    QThread::msleep(1100);
    c.switchLanguage(lang(0), true);
    test::makeCatalogue(dir.filePath("new.db"), { { "English", { { "Fresh", "f" } } } });
    QFile file(dir.filePath("Lyric.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(test::readFile(dir.filePath("new.db")));
    file.close();
    c.switchLanguage(lang(0), true);
    EXPECT_FALSE(c.lastSwitchKept());
    EXPECT_EQ(c.sortedAll().toStringList(), (QStringList { "Fresh", "Mine", "New" }));
}
