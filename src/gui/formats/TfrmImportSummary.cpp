/*
 * Turns the finished summary into a tree with a heading for each kind of outcome and a row for
 * each file. Everything is built in the constructor, and the summary is not kept. The detail text
 * therefore comes from the rows themselves: the tool tip of column 0 holds the whole path and
 * column 1 the result or reason.
 */
#include "TfrmImportSummary.h"

#include "gui/common/GuardedConnect.h"
#include "gui/formats/TfrmImport.h"
#include "ui_TfrmImportSummary.h"

#include <QDir>
#include <QHeaderView>

namespace melodrix {

TfrmImportSummary::TfrmImportSummary(const ImportSummary& summary, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmImportSummary>())
{
    m_ui->setupUi(this);
    m_ui->lblHeadline->setText(tr("Imported: %1. Skipped: %2. Failed: %3.")
                                   .arg(summary.imported.size())
                                   .arg(summary.skipped.size())
                                   .arg(summary.failed.size()));
    QTreeWidget* results = m_ui->twResults;
    // Makes a top-level heading with its count: "Failed (%1)" with 2 becomes "Failed (2)". The row
    // must already be in the tree before it can span the columns, so the item is created with its
    // parent.
    const auto group = [results](const QString& caption, qsizetype count) {
        auto* item = new QTreeWidgetItem(results, { caption.arg(count) });
        item->setFirstColumnSpanned(true);
        return item;
    };
    if (!summary.imported.isEmpty()) {
        QTreeWidgetItem* imported = group(tr("Imported (%1)"), summary.imported.size());
        for (const ImportSummary::Imported& done : summary.imported) {
            // Both values go into one arg() call, so a title that contains "%2" is not taken for a
            // placeholder.
            const QString what = (done.replaced ? tr("replaced \"%1\" in %2") : tr("\"%1\" in %2"))
                                     .arg(done.title, destinationText(done.kind, done.language));
            auto* row = new QTreeWidgetItem(imported, { sourceName(done.source), what });
            row->setToolTip(0, QDir::toNativeSeparators(done.source));
        }
    }
    // Points at the caller's lists instead of copying them; they are used only within this
    // constructor.
    const std::pair<QString, const QList<ImportProblem>*> problems[]
        = { { tr("Skipped (%1)"), &summary.skipped }, { tr("Failed (%1)"), &summary.failed } };
    for (const auto& [caption, list] : problems) {
        // Empty groups get no heading, so the index of a group depends on which others exist.
        if (list->isEmpty())
            continue;
        QTreeWidgetItem* parent = group(caption, list->size());
        for (const ImportProblem& problem : *list) {
            auto* row = new QTreeWidgetItem(parent, { sourceName(problem.source), problem.reason });
            row->setToolTip(0, QDir::toNativeSeparators(problem.source));
            row->setToolTip(1, problem.reason);
        }
    }
    results->expandAll();
    // A long reason does not fit its column: the picked file's whole path and reason show
    // under the list, the first problem's at first.
    connectGuarded(results, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        // Headings have no parent and clear the text, as does losing the current row.
        m_ui->lblDetail->setText(
            item && item->parent() ? QStringLiteral("%1\n%2").arg(item->toolTip(0), item->text(1)) : QString());
    });
    // Failures are added last, so their heading is the last one: with imported and failed songs
    // only, that is index 1. Without failures the first group is used, which may be the imported
    // songs.
    const int firstGroup = summary.failed.isEmpty() ? 0 : results->topLevelItemCount() - 1;
    // Runs after the connection above, so selecting the row also fills the detail text. An empty
    // summary has no group, and nothing is selected.
    if (QTreeWidgetItem* group = results->topLevelItem(firstGroup); group && group->childCount() > 0)
        results->setCurrentItem(group->child(0));
    results->header()->setStretchLastSection(true);
    results->resizeColumnToContents(0);
    connectGuarded(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connectGuarded(m_ui->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

TfrmImportSummary::~TfrmImportSummary() = default;

} // namespace melodrix
