#include "ChordPage.h"

namespace melodrix {

CataloguePageTraits ChordPage::pageTraits()
{
    CataloguePageTraits traits;
    traits.archiveFile = QStringLiteral("Chord.db");
    traits.userFolder = QStringLiteral("MyChord");
    traits.languages = chordLanguages();
    traits.countSuffix = QStringLiteral(" Chord(s)");
    traits.lazyText = QStringLiteral("Don't load Chord(s) until I Search It");
    traits.lazyDefault = false;
    traits.listCaption = QStringLiteral("Chord List :");
    traits.deleteQuestion = QStringLiteral("Are you sure you want to Delete this Chord?");
    traits.lyricSearch = false;
    traits.names = { QStringLiteral("ChoCat"), QStringLiteral("chkDS2"), QStringLiteral("ChoList"),
        QStringLiteral("ChoTot"), QStringLiteral("ChoPrev"), QStringLiteral("ChoWW"), QStringLiteral("ChoText"),
        QStringLiteral("ChoClipboard"), QStringLiteral("ChoWatch"), QStringLiteral("txtChoSearch"),
        QStringLiteral("btnChoSearch"), QStringLiteral("ChoSA"), QStringLiteral("ChoAdd"), QStringLiteral("ChoDel"),
        QStringLiteral("ChoEdit"), QStringLiteral("ChoSave"), QStringLiteral("ChoCancel") };
    return traits;
}

ChordPage::ChordPage(const QString& programFolder, Desktop& desktop, QWidget* parent)
    : CataloguePage(pageTraits(), programFolder, desktop, parent)
{
    setObjectName(QStringLiteral("shtCL"));
}

void ChordPage::btnChoSearchClick(QObject*)
{
    titleSearch();
}

void ChordPage::ChoListClick(QObject*)
{
    showSelected();
}

} // namespace melodrix
