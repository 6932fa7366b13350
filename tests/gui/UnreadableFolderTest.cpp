/*
 * Checks that user folders which cannot be read are named in a message box when a language is
 * picked. The test takes all rights from one lyric and one chord folder, then picks the language
 * on two pages inside asOrdinaryUser and collects the boxes after each pick. The first box is
 * matched by its whole text, the second by the two folder names it must hold together.
 */
#include "gui/common/Dialogs.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user, so
// the signal is emitted by hand.
void pick(TMyLibFrm& w, const char* box, int index)
{
    auto* languages = w.findChild<QComboBox*>(QLatin1String(box));
    languages->setCurrentIndex(index);
    Q_EMIT languages->activated(index);
}

} // namespace

class UnreadableFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unreadableUserFoldersAreNamedOncePerSwitch()
    {
        Dialogs::setTestMode(true);
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("0"));
        TestWindow f;
        makeCatalogue(f.folder.file(QStringLiteral("Lyric.db")),
            { { QStringLiteral("English"), { { QStringLiteral("Hello"), "a" } } } });
        const QString lyrics = f.folder.file(QStringLiteral("MyLyric/English"));
        const QString chords = f.folder.file(QStringLiteral("MyChord/English"));
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QFile::setPermissions(f.folder.file(QString()), open | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(lyrics, {});
        QFile::setPermissions(chords, {});
        TMyLibFrm& w = f.openWindow();
        w.findChild<QCheckBox*>(QStringLiteral("chkDS"))->setChecked(false);
        w.songPage(); // built when first asked for

        // The steps return a number instead of using QCOMPARE: 1 to 4 tell which expectation
        // failed, 0 that they held.
        const int result = asOrdinaryUser([&] {
            pick(w, "CmbCat", 0);
            const auto lyricPage = Dialogs::takeShown();
            if (lyricPage.size() != 1 || lyricPage[0].icon != QMessageBox::Critical)
                return 1;
            if (lyricPage[0].text
                != QStringLiteral("Cannot read the folder \"%1\": the titles in it are not listed.")
                       .arg(QDir::toNativeSeparators(lyrics)))
                return 2;
            pick(w, "cmbSL", 0);
            const auto songPage = Dialogs::takeShown();
            if (songPage.size() != 1) // one box for both pages
                return 3;
            const QString both = QStringLiteral("\"%1\", \"%2\"")
                                     .arg(QDir::toNativeSeparators(lyrics), QDir::toNativeSeparators(chords));
            return songPage[0].text.contains(both) ? 0 : 4;
        });
        // The rights go back before QCOMPARE, which leaves the function on a failure and would
        // leave both folders locked.
        QFile::setPermissions(lyrics, open);
        QFile::setPermissions(chords, open);
        QCOMPARE(result, 0);
    }
};

MELODRIX_GUI_TEST_MAIN(UnreadableFolderTest)
#include "UnreadableFolderTest.moc"
