#include "ChordPage.h"

#include "core/chords/ChordSheet.h"
#include "gui/common/GuardedConnect.h"
#include "gui/viewer/ChordStrip.h"
#include "gui/viewer/SheetPrint.h"
#include "gui/viewer/SheetViewer.h"
#include "gui/viewer/TransposeBar.h"
#include "gui/viewer/ViewerTools.h"
#include "ui_CataloguePage.h"

#include <QCheckBox>
#include <QTimer>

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
    addChordStrip();
}

void ChordPage::addChordStrip()
{
    m_strip = new ChordStrip(this);
    m_strip->hide();
    ui().right->insertWidget(ui().right->indexOf(ui().viewer) + 1, m_strip);
    // Many changes of the text come at once (a new sheet, then its key): one redraw.
    auto* later = new QTimer(this);
    later->setSingleShot(true);
    later->setInterval(0);
    connectGuarded(later, &QTimer::timeout, this, &ChordPage::showDiagrams);
    connectGuarded(ui().viewer, &QPlainTextEdit::textChanged, later, [later] { later->start(); });
    viewerTools().setPrintExtras([this](ShownSheet& sheet) {
        if (m_strip->printDiagrams()) {
            sheet.diagrams = m_strip->diagrams();
            sheet.instrument = m_strip->instrument();
            sheet.note = m_strip->note();
        }
    });
}

void ChordPage::showDiagrams()
{
    const TransposeBar* transpose = viewerTools().transposeBar();
    const int shift = transpose ? transpose->shift() : 0;
    const QString shown = ui().viewer->content();
    // The shapes the player's fingers take: moved up, the sheet's own shapes under a capo.
    const QString shapes = shift > 0 ? transposeSheet(shown, -shift) : shown;
    const QString original = shift != 0 ? transposeSheet(shown, -shift) : shown;
    const QString note = shift != 0 ? capoReading(shift, sheetKey(original)) : QString();
    m_strip->setSheet(shapes, note);
    m_strip->setVisible(!m_strip->diagrams().isEmpty());
}

} // namespace melodrix
