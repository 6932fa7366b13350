#include "ChordPage.h"

namespace melodrix {

CataloguePageSpec ChordPage::pageSpec()
{
    CataloguePageSpec spec;
    spec.archiveFile = QStringLiteral("Chord.db");
    spec.userFolder = QStringLiteral("MyChord");
    spec.languages = chordLanguages();
    spec.countSuffix = QStringLiteral(" Chord(s)");
    spec.lazyText = QStringLiteral("Don't load Chord(s) until I Search It");
    spec.lazyDefault = false;
    spec.listCaption = QStringLiteral("Chord List :");
    spec.deleteQuestion = QStringLiteral("Are you sure you want to Delete this Chord?");
    spec.lyricSearch = false;
    spec.names = { QStringLiteral("ChoCat"), QStringLiteral("chkDS2"), QStringLiteral("ChoList"),
        QStringLiteral("ChoTot"), QStringLiteral("ChoPrev"), QStringLiteral("ChoWW"), QStringLiteral("ChoText"),
        QStringLiteral("ChoClipboard"), QStringLiteral("ChoWatch"), QStringLiteral("txtChoSearch"),
        QStringLiteral("btnChoSearch"), QStringLiteral("ChoSA"), QStringLiteral("ChoAdd"), QStringLiteral("ChoDel"),
        QStringLiteral("ChoEdit"), QStringLiteral("ChoSave"), QStringLiteral("ChoCancel") };
    return spec;
}

ChordPage::ChordPage(const QString& programFolder, Desktop& desktop, QWidget* parent)
    : CataloguePage(pageSpec(), programFolder, desktop, parent)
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
