/*
 * Shows what an import has read and lets the user settle the kind of the songs that come from
 * files before anything is written. The dialog keeps no copy of the songs: fill() draws the rows
 * from the SongImport, and kindChosen() stores the choice there and draws them again. The caller
 * therefore needs just the accepted or rejected result, and the SongImport must outlive the
 * dialog.
 */
#include "TfrmImport.h"

#include "gui/common/GuardedConnect.h"
#include "ui_TfrmImport.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>

namespace melodrix {

QString sourceName(const QString& source)
{
    // The 4 is the length of ".zip", which stays with the archive's name. In "D/songs.zip: a.cho"
    // the match is at 7: the left 11 characters give "songs.zip", and the rest, ": a.cho", is
    // added unchanged.
    const qsizetype archive = source.indexOf(QStringLiteral(".zip: "), 0, Qt::CaseInsensitive);
    if (archive >= 0)
        return QFileInfo(source.left(archive + 4)).fileName() + source.mid(archive + 4);
    return QFileInfo(source).fileName();
}

QString destinationText(SongKind kind, const Language& language)
{
    switch (kind) {
    case SongKind::Lyric:
        return TfrmImport::tr("Lyrics, %1").arg(language.shownName);
    case SongKind::ChordSheet:
        return TfrmImport::tr("Chord sheets, %1").arg(language.shownName);
    case SongKind::SongList:
        return TfrmImport::tr("Song list, %1").arg(language.shownName);
    }
    // Reached only by a value outside the three kinds; the switch has no default, so a compiler
    // can warn when a kind is added.
    return QString();
}

TfrmImport::TfrmImport(SongImport& import, const std::optional<Language>& language, QWidget* parent)
    : QDialog(parent)
    , m_import(import)
    , m_ui(std::make_unique<Ui::TfrmImport>())
{
    m_ui->setupUi(this);
    m_ui->lblIntro->setText(language
            ? tr("These songs will be imported; songs from files go into %1:").arg(language->shownName)
            : tr("These songs will be imported:"));
    QPushButton* importButton = m_ui->buttons->button(QDialogButtonBox::Ok);
    importButton->setText(tr("&Import"));
    importButton->setEnabled(!import.items().isEmpty());
    // Failed and skipped files count together: 2 failures and 1 skipped file show as 3.
    const qsizetype problems = import.failures().size() + import.skipped().size();
    m_ui->lblProblems->setText(problems == 0 ? QString()
            : import.items().isEmpty()
            ? tr("There is nothing to import: %n file(s) cannot be imported. The summary names them and tells why.",
                nullptr, int(problems))
            : tr("%n file(s) cannot be imported; the summary names them and tells why.", nullptr, int(problems)));
    m_ui->lblProblems->setVisible(problems > 0);
    // Backups keep their own places: the choice is for songs from files only.
    const bool fromFiles = std::any_of(import.items().begin(), import.items().end(),
        [](const ImportItem& item) { return !item.fromBackup; });
    m_ui->gbKind->setVisible(fromFiles);
    m_ui->twItems->header()->setStretchLastSection(true);
    fill();
    // A change of choice toggles two buttons, one off and one on; acting on the one that goes on
    // refills the list once. Connected after fill(), so setting up the form triggers nothing.
    for (QRadioButton* choice : { m_ui->rbAsFound, m_ui->rbAllLyrics, m_ui->rbAllChords })
        connectGuarded(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                kindChosen();
        });
    connectGuarded(m_ui->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connectGuarded(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmImport::~TfrmImport() = default;

// Runs again at each change of kind, so it empties the list first. The tree owns the rows made
// with it as parent.
void TfrmImport::fill()
{
    QTreeWidget* list = m_ui->twItems;
    list->clear();
    for (const ImportItem& item : m_import.items()) {
        auto* row = new QTreeWidgetItem(list,
            { item.title, item.fromBackup ? tr("backup") : formatName(item.format),
                destinationText(item.kind, item.language), sourceName(item.source) });
        row->setToolTip(3, QDir::toNativeSeparators(item.source));
    }
    // The fourth column, the source, is left out because it stretches over the remaining width.
    for (int column = 0; column < 3; ++column)
        list->resizeColumnToContents(column);
}

void TfrmImport::kindChosen()
{
    // With neither of the two "all" buttons checked, the songs keep the kind they were found with.
    m_import.setKindChoice(m_ui->rbAllLyrics->isChecked() ? KindChoice::AllLyrics
            : m_ui->rbAllChords->isChecked()              ? KindChoice::AllChordSheets
                                                          : KindChoice::AsFound);
    fill();
}

} // namespace melodrix
