/*
 * Checks which folders resolveDataPaths() picks for catalogues, user files, output and cache, and
 * what createUserFolders() then makes on disk. The fixture builds a fresh temporary tree for each
 * test, and input() describes a run started from one of its program folders. The mode table passes
 * its own writability answers, so its rows do not depend on the account that runs them. The later
 * tests use the real folderIsWritable() on the disk.
 */
#include "platform/DataPaths.h"

#include "core/base/Error.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

// Brings an expected path into the form the resolved ones have: cleaned, with native separators
// and one trailing slash. The slash goes on after cleanPath(), which would strip it: "/a/b/../c"
// gives "/a/c/".
QString folder(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path) + QLatin1Char('/'));
}

// A temporary root with a portable program folder, an installation under usr/ and a home.
class DataPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The home folders are left out on purpose, so a test can see createUserFolders() make
        // them.
        for (const QString& dir : { portable, bin, share, work })
            ASSERT_TRUE(QDir().mkpath(dir));
        // The catalogues lie in portable and share but not in bin, and this difference decides the
        // mode.
        for (const QString& dir : { portable, share }) {
            test::writeFile(dir + QStringLiteral("/Lyric.db"), "PK");
            test::writeFile(dir + QStringLiteral("/Chord.db"), "PK");
        }
    }

    DataPathsInput input(const QString& programFolder, const QString& dataOption = {}) const
    {
        // Filled by position, so the order must follow the members of DataPathsInput. From usr/bin
        // the second path cleans to usr/share/melodrix; from the portable folder it leads to a
        // share folder that SetUp() does not make.
        return { programFolder, programFolder + QStringLiteral("/../share/melodrix"), dataOption, appData, work,
            appCache };
    }

    // Must stay the first member: the paths below are built from it in order of declaration. Its
    // destructor removes the tree after each test.
    QTemporaryDir root;
    const QString portable = root.filePath(QStringLiteral("Melodrix"));
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    const QString share = root.filePath(QStringLiteral("usr/share/melodrix"));
    const QString appData = root.filePath(QStringLiteral("home/.local/share/Melodrix"));
    const QString appCache = root.filePath(QStringLiteral("home/.cache/Melodrix"));
    const QString work = root.filePath(QStringLiteral("work"));
};

} // namespace

TEST_F(DataPathsTest, ModeFollowsCataloguesAndWritability)
{
    const auto writable = [](const QString&) { return true; };
    const auto readOnly = [](const QString&) { return false; };
    struct Case {
        const char* name;
        QString programFolder;
        WritableCheck check;
        DataPaths::Mode mode;
        QString catalogues, user, output, cache;
    };
    // In the second row the catalogues are still read from the program folder, while everything
    // that is written moves to the home folders.
    const Case cases[] = {
        { "portable folder", portable, writable, DataPaths::Mode::Portable, portable, portable, work,
            portable + QStringLiteral("/Cache") },
        { "read-only portable folder", portable, readOnly, DataPaths::Mode::Installed, portable, appData, appData,
            appCache },
        // Root can write to /usr/bin: without catalogues beside it, it is still an installation.
        { "installed, writable bin", bin, writable, DataPaths::Mode::Installed, share, appData, appData, appCache },
        { "installed, read-only bin", bin, readOnly, DataPaths::Mode::Installed, share, appData, appData, appCache },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataPaths paths = resolveDataPaths(input(c.programFolder), c.check);
        EXPECT_EQ(paths.mode, c.mode);
        EXPECT_EQ(paths.programFolder, folder(c.programFolder));
        EXPECT_EQ(paths.catalogueFolder, folder(c.catalogues));
        EXPECT_EQ(paths.userFolder, folder(c.user));
        EXPECT_EQ(paths.outputBase, folder(c.output));
        EXPECT_EQ(paths.cacheFolder, folder(c.cache));
    }
}

TEST_F(DataPathsTest, DataOptionNamesOnlyTheCatalogueFolder)
{
    // The folder the relative option reaches from the working folder. It is not created, so
    // resolving must not depend on its existence.
    const QString own = root.filePath(QStringLiteral("work/big catalogues"));
    const DataPaths portableRun = resolveDataPaths(input(portable, QStringLiteral("big catalogues")), folderIsWritable);
    EXPECT_EQ(portableRun.mode, DataPaths::Mode::Portable);
    EXPECT_EQ(portableRun.catalogueFolder, folder(own)); // relative to the working folder
    EXPECT_EQ(portableRun.userFolder, folder(portable));

    // An absolute option is taken as it is. The mode is still Installed, because bin holds no
    // catalogues of its own.
    const DataPaths installedRun = resolveDataPaths(input(bin, own), folderIsWritable);
    EXPECT_EQ(installedRun.mode, DataPaths::Mode::Installed);
    EXPECT_EQ(installedRun.catalogueFolder, folder(own));
    EXPECT_EQ(installedRun.userFolder, folder(appData));
}

TEST_F(DataPathsTest, WritabilityIsTriedNotGuessed)
{
    // A plain file, to show that an existing path is not enough: it must be a folder.
    test::writeFile(work + QStringLiteral("/file"), "x");
    EXPECT_TRUE(folderIsWritable(work));
    EXPECT_FALSE(folderIsWritable(work + QStringLiteral("/missing")));
    EXPECT_FALSE(folderIsWritable(work + QStringLiteral("/file")));
    // Refuses even root, whatever its permission bits say.
    if (QFileInfo(QStringLiteral("/proc/self")).isDir()) {
        // Tried only where /proc is mounted; elsewhere the path would be refused merely for being
        // missing, which the check above covers.
        EXPECT_FALSE(folderIsWritable(QStringLiteral("/proc")));
    }
    // Hidden entries are listed too, so a probe left behind under a dotted name would also fail
    // the test.
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("file") }); // the probe is gone
}

TEST_F(DataPathsTest, InstalledModeLaysOutTheUserFolders)
{
    const DataPaths installed = resolveDataPaths(input(bin), folderIsWritable);
    createUserFolders(installed);
    createUserFolders(installed); // the next start finds them there
    for (const char* sub : { "MyLyric/English", "MyLyric/Indian", "MyLyric/Indonesian", "MyLyric/Japanese",
             "MyLyric/Korean", "MyChord/English", "MyChord/Indonesian", "MySong", "Output" })
        EXPECT_TRUE(QFileInfo(appData + QLatin1Char('/') + QLatin1String(sub)).isDir()) << sub;
    // Chords have fewer language folders than lyrics, so the two lists must not be merged.
    EXPECT_FALSE(QDir(appData + QStringLiteral("/MyChord/Korean")).exists());

    // In portable mode nothing may appear beside the program; the names at the top level are
    // compared before and after.
    const QStringList before = QDir(portable).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    createUserFolders(resolveDataPaths(input(portable), folderIsWritable));
    EXPECT_EQ(QDir(portable).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(DataPathsTest, AFolderThatCannotBeMadeIsNamed)
{
    // A file in the place of a parent folder makes creation fail for root as well, which
    // permission bits would not.
    test::writeFile(root.filePath(QStringLiteral("home/blocked")), "a file where a folder should go");
    DataPathsInput blocked = input(bin);
    blocked.appDataFolder = root.filePath(QStringLiteral("home/blocked/Melodrix"));
    try {
        createUserFolders(resolveDataPaths(blocked, folderIsWritable));
        FAIL() << "no error";
    } catch (const Error& e) {
        // Only the path is looked for, so the wording of the message may change freely.
        EXPECT_TRUE(e.message().contains(QStringLiteral("blocked"))) << e.message().toStdString();
    }
}
