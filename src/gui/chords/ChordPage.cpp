/*
 * Fits the shared catalogue page to chord sheets, treating a user's file as ChordPro or as plain
 * text by its name and, for some names, its content. When a ChordPro sheet is shown, sheetShown()
 * keeps its unmoved source and page breaks; the transpose bar, the exports and the printout work
 * from that copy. For other sheets the exports start from the viewer's text, which is already
 * moved. Changes of that text start a timer that rebuilds the chord diagrams under the viewer.
 */
#include "ChordPage.h"

#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "core/formats/ChordPro.h"
#include "core/formats/ChordProFiles.h"
#include "core/formats/OpenLyricsWriter.h"
#include "core/formats/SongText.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"
#include "gui/art/PictureButton.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/viewer/ChordStrip.h"
#include "gui/viewer/SheetPrint.h"
#include "gui/viewer/SheetViewer.h"
#include "gui/viewer/TransposeBar.h"
#include "gui/viewer/ViewerTools.h"
#include "ui_CataloguePage.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>

namespace melodrix {

// Static because the constructor passes the result to the base class, before there is a ChordPage
// object to call it on.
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
    // These names carry no labels, so position alone tells them apart: a name added, dropped or
    // moved here shifts the meaning of those after it.
    traits.names = { QStringLiteral("ChoCat"), QStringLiteral("chkDS2"), QStringLiteral("ChoList"),
        QStringLiteral("ChoTot"), QStringLiteral("ChoPrev"), QStringLiteral("ChoWW"), QStringLiteral("ChoText"),
        QStringLiteral("ChoClipboard"), QStringLiteral("ChoWatch"), QStringLiteral("txtChoSearch"),
        QStringLiteral("btnChoSearch"), QStringLiteral("ChoSA"), QStringLiteral("ChoAdd"), QStringLiteral("ChoDel"),
        QStringLiteral("ChoEdit"), QStringLiteral("ChoSave"), QStringLiteral("ChoCancel") };
    return traits;
}

// The transpose bar comes first, since its notation box is taken from it and the viewer tools must
// know it. The chord strip has to exist before a sheet is shown, because sheetShown() uses m_strip
// without testing it.
ChordPage::ChordPage(const DataPaths& paths, Desktop& desktop, QWidget* parent)
    : CataloguePage(pageTraits(), paths, desktop, parent)
{
    setObjectName(QStringLiteral("shtCL"));
    auto* transpose = new TransposeBar(*ui().viewer, this);
    addViewerPart(transpose);
    addViewerPart(transpose->notationBox());
    viewerTools().setTransposeBar(transpose);
    lists().setOtherSheets(listChordProSheets);
    addChordStrip();
    addExportChordPro();
}

// The button shows a picture and no text, so the caption serves both as its hint and as the name a
// screen reader speaks.
QToolButton* ChordPage::addExportTo(const QString& name, const QString& caption, Picture picture)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setFixedSize(28, 28);
    button->setIconSize(QSize(20, 20));
    button->setProperty("class", QStringLiteral("picture"));
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    setPicture(button, picture);
    addExportButton(button);
    return button;
}

void ChordPage::addExportChordPro()
{
    m_exportChordPro = addExportTo(QStringLiteral("ChoExportChordPro"), tr("Export as ChordPro"), Picture::ChordPro);
    connectGuarded(m_exportChordPro, &QAbstractButton::clicked, this, &ChordPage::exportChordPro);
    m_exportOpenLyrics
        = addExportTo(QStringLiteral("ChoExportOpenLyrics"), tr("Export as OpenLyrics"), Picture::OpenLyrics);
    connectGuarded(m_exportOpenLyrics, &QAbstractButton::clicked, this, &ChordPage::exportOpenLyrics);
}

namespace {

    // A .crd file is chord lines over lyric lines as often as ChordPro: its text tells.
    bool isChordPro(const QString& path, QStringView text)
    {
        // For "song.cho" the name alone decides and the text is not looked at. For "song.crd", in
        // either letter case, the text must look like ChordPro as well.
        return isChordProFileName(path)
            && (QFileInfo(path).suffix().compare(u"crd", Qt::CaseInsensitive) != 0 || looksLikeChordPro(text));
    }

    // A sheet of the user's that cannot be shown is named, by its title and its file.
    ChordProSheet readUserChordPro(const QString& source, const QString& path)
    {
        // completeBaseName() drops just the last suffix, so "My.Song.cho" falls back to "My.Song".
        const QString fallback = QFileInfo(path).completeBaseName();
        try {
            return readChordPro(source, fallback);
        } catch (const Error& e) {
            // The parse has failed here, so the title is looked up separately in the raw source;
            // the file's name stands in when none is found.
            const QString title = chordProTitle(source);
            throw Error(ChordPage::tr("\"%1\" (%2) cannot be shown: %3")
                            .arg(title.isEmpty() ? fallback : title, QDir::toNativeSeparators(path), messageOf(e)));
        }
    }

} // namespace

QString ChordPage::userFileText(const QString& path, const QByteArray& bytes) const
{
    if (!isChordProFileName(path))
        return CataloguePage::userFileText(path, bytes);
    // Decoding comes before the ChordPro test because that test may need the text. A .crd file
    // that fails it is returned as decoded, with its chord lines untouched.
    const QString text = decodeSongText(bytes);
    if (!isChordPro(path, text))
        return text;
    return readUserChordPro(text, path).text;
}

std::optional<QString> ChordPage::editableSource(const QString& path) const
{
    // An empty optional goes back for a name that is not a ChordPro one. A .crd file of plain
    // chord lines still gets its source here, since just the name is tested.
    if (!isChordProFileName(path))
        return std::nullopt;
    return decodeSongText(readTextFile(path, songFileCap));
}

SheetMover ChordPage::userFileMover(const QString& path) const
{
    if (!isChordProFileName(path))
        return {};
    // The optional can be read without a test, because editableSource() returns an empty one for
    // just the names turned away above.
    const QString source = *editableSource(path);
    if (!isChordPro(path, source))
        return {};
    return chordProMover(source, QFileInfo(path).completeBaseName());
}

// The title written in the source wins over the file's name, so renaming a file that has one does
// not change the result.
QString ChordPage::sourceTitle(const QString& source, const QString& path) const
{
    const QString title = chordProTitle(source);
    return title.isEmpty() ? QFileInfo(path).completeBaseName() : title;
}

// The new text is parsed before the file is written and the result is dropped: the parse matters
// for the Error it throws, which leaves the file on disk as it was. A .crd text that reads as
// plain chord lines skips the parse and is saved as it stands.
void ChordPage::writeSource(const QString& path, const QString& source) const
{
    if (!isChordProFileName(path)) {
        CataloguePage::writeSource(path, source);
        return;
    }
    // A sheet that the viewer cannot show is no sheet to keep.
    if (isChordPro(path, source))
        readChordPro(source, QString());
    writeFileWhole(path, source.toUtf8(), tr("Cannot save \"%1\"").arg(QDir::toNativeSeparators(path)));
}

void ChordPage::sheetShown()
{
    // Cleared before anything is read, so that a text sheet, or a sheet that fails to parse,
    // cannot be exported or printed with the source and page breaks of the one before.
    m_chordPro.reset();
    QList<ChordDiagram> shapes;
    TransposeBar* transpose = viewerTools().transposeBar();
    if (isChordProFileName(shownFile())) {
        const QString fallback = QFileInfo(shownFile()).completeBaseName();
        guarded(this, [&] {
            const QString source = *editableSource(shownFile());
            // This return leaves the lambda, not the method: the strip is still given its
            // definitions below.
            if (!isChordPro(shownFile(), source))
                return;
            const ChordProSheet sheet = readUserChordPro(source, shownFile());
            // The source is kept unmoved. An export applies the bar's whole shift to it afresh, so
            // shifts never add up across exports.
            m_chordPro = ShownChordPro { source, sheet.pageBreaks };
            shapes = chordProShapes(sheet.defines);
        });
        if (m_chordPro && transpose) {
            // The source moves, so its tablature stays and its key directive moves too.
            transpose->setMover(chordProMover(m_chordPro->source, fallback));
        }
    }
    // Runs for text sheets too: their empty list replaces the shapes that the sheet before had
    // defined.
    m_strip->setDefinitions(shapes);
}

std::optional<ChordPage::Export> ChordPage::sheetToExport(const QString& caption) const
{
    const std::optional<ShownSheet> shown = shownSheet();
    const QString content = viewerContent();
    if (!shown || content.isEmpty())
        return std::nullopt;
    // While editing, the viewer holds unsaved text that may differ from the kept source, so a
    // writable viewer stops the export.
    if (!ui().viewer->isReadOnly())
        throw Error(tr("Save or cancel your changes first: %1 takes the sheet as it is shown").arg(caption));
    const TransposeBar* transpose = viewerTools().transposeBar();
    const int shift = transpose ? transpose->shift() : 0;
    const ChordSpelling spelling = transpose ? transpose->spelling() : ChordSpelling::Auto;
    // Export keeps the title as listed, for the file name, while the decoded one goes into the
    // sheet's content.
    const QString title = DecodeEntryNames(shown->title);
    Export sheet { shown->title, QString(), content, m_chordPro.has_value() };
    // The kept source is unmoved and needs the shift; the viewer's text already has it. With a
    // shift of 2, a C in the source becomes D here, while a text sheet already reads D and would
    // end at E if moved again.
    sheet.chordPro = m_chordPro ? transposeChordPro(m_chordPro->source, shift, spelling) : toChordPro(content, title);
    return sheet;
}

void ChordPage::saveExport(const QString& caption, const QString& title, const QString& suffix, const QString& filter,
    const QByteArray& bytes)
{
    // A title that cannot serve as a file name is not altered: the dialog then opens on the Output
    // folder with no name filled in.
    const QString offered = isSafeFileName(title) ? title + suffix : QString();
    QString file = Dialogs::getSaveFileName(this, caption,
        QDir::current().filePath(QStringLiteral("Output/") + offered), filter);
    if (file.isEmpty())
        return;
    // "Grace" becomes "Grace.cho" in a ChordPro export, while a name typed with a suffix of its
    // own keeps it.
    if (QFileInfo(file).suffix().isEmpty())
        file += suffix;
    writeFileWhole(file, bytes, tr("Cannot write \"%1\"").arg(QDir::toNativeSeparators(file)));
}

void ChordPage::exportChordPro()
{
    const auto sheet = sheetToExport(tr("Export as ChordPro"));
    if (sheet)
        saveExport(tr("Export as ChordPro"), sheet->title, QStringLiteral(".cho"),
            tr("ChordPro files (*.cho *.chordpro *.chopro *.crd *.pro)"), sheet->chordPro.toUtf8());
}

void ChordPage::exportOpenLyrics()
{
    const auto sheet = sheetToExport(tr("Export as OpenLyrics"));
    if (!sheet)
        return;
    // Decoded again because the export carries the title as listed, which saveExport() needs for
    // the file name.
    const QString title = DecodeEntryNames(sheet->title);
    // A text sheet's header facts are read from the sheet as shown.
    const QByteArray xml = sheet->fromChordPro ? openLyricsOfChordPro(sheet->chordPro, title)
                                               : openLyricsOfSheet(sheet->shownText, title);
    saveExport(tr("Export as OpenLyrics"), sheet->title, QStringLiteral(".xml"), tr("OpenLyrics songs (*.xml)"), xml);
}

void ChordPage::addChordStrip()
{
    m_strip = new ChordStrip(this);
    m_strip->hide();
    // Placed by the viewer's own position in the layout, so the strip stays directly below it when
    // other widgets are added above.
    ui().right->insertWidget(ui().right->indexOf(ui().viewer) + 1, m_strip);
    // Many changes of the text come at once (a new sheet, then its key): one redraw.
    auto* later = new QTimer(this);
    later->setSingleShot(true);
    // A zero interval fires once control is back in the event loop. Each text change restarts the
    // timer, so showDiagrams() sees the final text and shift.
    later->setInterval(0);
    connectGuarded(later, &QTimer::timeout, this, &ChordPage::showDiagrams);
    connectGuarded(ui().viewer, &QPlainTextEdit::textChanged, later, [later] { later->start(); });
    viewerTools().setPrintExtras([this](PrintSheet& sheet) {
        // Asked at printing time, so the printout takes the strip and page breaks of that moment.
        // Diagrams depend on the strip's print choice; page breaks do not.
        if (m_strip->printDiagrams()) {
            sheet.diagrams = m_strip->diagrams();
            sheet.instrument = m_strip->instrument();
            sheet.note = m_strip->note();
        }
        if (m_chordPro)
            sheet.pageBreaks = m_chordPro->pageBreaks;
    });
}

// Works back from the text in the viewer, so ChordPro and text sheets take the same path. A sheet
// in C moved up 2 reads in D: shapes and original both go back to C, and the note is made from
// shift 2 and key C. Moved down 2 it reads in B flat: the shapes stay as shown, and just the
// original goes up 2 again to find the key.
void ChordPage::showDiagrams()
{
    const TransposeBar* transpose = viewerTools().transposeBar();
    const int shift = transpose ? transpose->shift() : 0;
    const QString shown = viewerContent();
    // The shapes the player's fingers take: moved up, the sheet's own shapes under a capo.
    const QString shapes = shift > 0 ? transposeSheet(shown, -shift) : shown;
    const QString original = shift != 0 ? transposeSheet(shown, -shift) : shown;
    const QString note = shift != 0 ? capoReading(shift, sheetKey(original)) : QString();
    if (transpose)
        m_strip->setNotation(transpose->notation());
    m_strip->setSheet(shapes, note);
    // Has to follow setSheet(), because the strip's visibility depends on the diagrams made from
    // the new sheet.
    m_strip->setVisible(!m_strip->diagrams().isEmpty());
}

} // namespace melodrix
