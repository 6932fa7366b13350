#include "ChordPage.h"

#include "gui/viewer/TransposeBar.h"
#include "gui/viewer/ViewerTools.h"
#include "ui_CataloguePage.h"

namespace melodrix {

CataloguePageTraits ChordPage::pageTraits()
{
    CataloguePageTraits traits;
    traits.archiveFile = QStringLiteral("Chord.db");
    traits.userFolder = QStringLiteral("MyChord");
    traits.languages = chordLanguages();
    traits.countSuffix = tr(" Chord(s)");
    traits.lazyText = tr("Don't load Chord(s) until I Search It");
    traits.lazyDefault = false;
    traits.listCaption = tr("Chord List :");
    traits.deleteQuestion = tr("Are you sure you want to Delete this Chord?");
    traits.missingArchiveHint = tr("No chord catalogue found: Chord.db is missing beside the program");
    traits.settingsGroup = QStringLiteral("ChordPage");
    traits.names = { QStringLiteral("ChoCat"), QStringLiteral("chkDS2"), QStringLiteral("ChoList"),
        QStringLiteral("ChoTot"), QStringLiteral("ChoPrev"), QStringLiteral("ChoWW"), QStringLiteral("ChoText"),
        QStringLiteral("ChoClipboard"), QStringLiteral("ChoWatch"), QStringLiteral("txtChoSearch"),
        QStringLiteral("btnChoSearch"), QStringLiteral("ChoSA"), QStringLiteral("ChoAdd"), QStringLiteral("ChoDel"),
        QStringLiteral("ChoEdit"), QStringLiteral("ChoSave"), QStringLiteral("ChoCancel") };
    return traits;
}

ChordPage::ChordPage(const DataPaths& paths, Desktop& desktop, QWidget* parent)
    : CataloguePage(pageTraits(), paths, desktop, parent)
{
    setObjectName(QStringLiteral("shtCL"));
    auto* transpose = new TransposeBar(*ui().viewer, this);
    addViewerPart(transpose);
    viewerTools().setTransposeBar(transpose);
}

} // namespace melodrix
