#pragma once

#include "gui/art/Pictures.h"
#include "gui/catalogue/CataloguePage.h"

#include <optional>

class QToolButton;

namespace melodrix {

class ChordStrip;

// The chord page: English and Indonesian, Chord.db and MyChord, title search only,
// chord sheets shown as 8-bit text, and a transpose bar beside the viewer. The user's
// ChordPro sheets are listed with the text sheets and shown, moved and printed as they
// are; Edit opens their source. Export as ChordPro saves the shown sheet as ChordPro.
class ChordPage final : public CataloguePage {
    Q_OBJECT

public:
    ChordPage(const DataPaths& paths, Desktop& desktop, QWidget* parent = nullptr);

    static CataloguePageTraits pageTraits();

    // The chord diagrams under the viewer.
    ChordStrip& chordStrip() const { return *m_strip; }

    // The handlers that the window and the song page's look-up call by name; the page's
    // controls run the catalogue page's handlers, which are the lyric page's.
    void ChoCatChange(SwitchOrigin origin) { languageChange(origin); }
    void ChoListClick() { showSelected(); }
    void btnChoSearchClick() { titleSearch(); }

    // The shown sheet as ChordPro, as it is shown (moved when it is moved): a ChordPro
    // sheet as its own source, any other with its chords inside the lyric. Asks for the
    // file, offering Output/<title>.cho. Throws Error when it cannot be written.
    void exportChordPro();
    void exportOpenLyrics();

protected:
    QString userFileText(const QString& path, const QByteArray& bytes) const override;
    std::optional<QString> editableSource(const QString& path) const override;
    SheetMover userFileMover(const QString& path) const override;
    QString sourceTitle(const QString& source, const QString& path) const override;
    void writeSource(const QString& path, const QString& source) const override;
    void sheetShown() override;

private:
    void addChordStrip();
    void addExportChordPro();
    QToolButton* addExportTo(const QString& name, const QString& caption, Picture picture);
    // The shown sheet for an export: its title as listed, and its ChordPro, moved as it is
    // shown; nothing when no sheet is shown. Throws Error while the sheet is being edited.
    struct Export {
        QString title;
        QString chordPro;
        QString shownText;
        bool fromChordPro = false;
    };
    std::optional<Export> sheetToExport(const QString& caption) const;
    void saveExport(const QString& caption, const QString& title, const QString& suffix, const QString& filter,
        const QByteArray& bytes);
    void showDiagrams();

    // The shown ChordPro sheet: its source, and where the printed pages break.
    struct ShownChordPro {
        QString source;
        QList<int> pageBreaks;
    };

    ChordStrip* m_strip = nullptr;
    QToolButton* m_exportChordPro = nullptr;
    QToolButton* m_exportOpenLyrics = nullptr;
    std::optional<ShownChordPro> m_chordPro;
};

} // namespace melodrix
