/*
 * Asks what to do with one song or song list that the user already has. Each button ends the
 * dialog with its own Result code, and reply() turns that code and the "for all" box into the
 * answer the import works with. The caller runs the dialog first and then calls reply() on the
 * same object.
 */
#include "TfrmTitleExists.h"

#include "gui/common/GuardedConnect.h"
#include "ui_TfrmTitleExists.h"

#include <QDir>
#include <QLayout>

namespace melodrix {

TfrmTitleExists::TfrmTitleExists(const ImportConflict& conflict, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmTitleExists>())
{
    m_ui->setupUi(this);
    const QString kind = conflict.kind == SongKind::ChordSheet ? tr("chord sheets") : tr("lyrics");
    // One arg() call fills all the places in a single pass, so a title that itself contains "%2"
    // is shown as it is. A title "Home" is offered as "Home (2)".
    m_ui->lblQuestion->setText(conflict.kind == SongKind::SongList
            ? tr("You have a song list of %1 already (%2).\n\nThe backup %3 holds one too. Replace yours with "
                 "it, keep both (its songs join your list), or skip it?")
                  .arg(conflict.language.shownName, QDir::toNativeSeparators(conflict.existingFile), conflict.source)
            : tr("\"%1\" is already among your %2 in %3 (%4).\n\nThe import brings it from %5. Replace yours "
                 "with it, keep both (the new one as \"%1 (2)\"), or skip it?")
                  .arg(conflict.title, kind, conflict.language.shownName,
                      QDir::toNativeSeparators(conflict.existingFile), conflict.source));
    m_ui->lblQuestion->setAccessibleName(m_ui->lblQuestion->text());
    connectGuarded(m_ui->btnReplace, &QPushButton::clicked, this, [this] { done(Replaced); });
    connectGuarded(m_ui->btnKeepBoth, &QPushButton::clicked, this, [this] { done(KeptBoth); });
    connectGuarded(m_ui->btnSkip, &QPushButton::clicked, this, [this] { done(Skipped); });
    m_ui->btnKeepBoth->setFocus();
    // The question wraps: the box grows to show it whole at its width.
    ensurePolished();
    // The height of wrapped text depends on font and style, which ensurePolished() has just
    // applied.
    const int height = layout()->totalHeightForWidth(width());
    setMinimumHeight(height);
    resize(width(), height);
}

TfrmTitleExists::~TfrmTitleExists() = default;

// Any code but Replaced and KeptBoth means Skip. Skipped is 0, the same as QDialog::Rejected, so
// Esc and the close box skip too.
ConflictReply TfrmTitleExists::reply(int result) const
{
    const ConflictAnswer answer = result == Replaced ? ConflictAnswer::Replace
        : result == KeptBoth                         ? ConflictAnswer::KeepBoth
                                                     : ConflictAnswer::Skip;
    return { answer, m_ui->chkForAll->isChecked() };
}

} // namespace melodrix
