#include "TfrmImportSummary.h"

#include "gui/common/GuardedConnect.h"
#include "gui/formats/TfrmImport.h"
#include "ui_TfrmImportSummary.h"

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
    const auto group = [results](const QString& caption, qsizetype count) {
        auto* item = new QTreeWidgetItem(results, { caption.arg(count) });
        item->setFirstColumnSpanned(true);
        return item;
    };
    if (!summary.imported.isEmpty()) {
        QTreeWidgetItem* imported = group(tr("Imported (%1)"), summary.imported.size());
        for (const ImportSummary::Imported& done : summary.imported) {
            const QString what = (done.replaced ? tr("replaced \"%1\" in %2") : tr("\"%1\" in %2"))
                                     .arg(done.title, destinationText(done.kind, done.language));
            new QTreeWidgetItem(imported, { done.source, what });
        }
    }
    const std::pair<QString, const QList<ImportProblem>*> problems[]
        = { { tr("Skipped (%1)"), &summary.skipped }, { tr("Failed (%1)"), &summary.failed } };
    for (const auto& [caption, list] : problems) {
        if (list->isEmpty())
            continue;
        QTreeWidgetItem* parent = group(caption, list->size());
        for (const ImportProblem& problem : *list) {
            auto* row = new QTreeWidgetItem(parent, { problem.source, problem.reason });
            row->setToolTip(1, problem.reason);
        }
    }
    results->expandAll();
    results->header()->setStretchLastSection(true);
    results->resizeColumnToContents(0);
    connectGuarded(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connectGuarded(m_ui->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

TfrmImportSummary::~TfrmImportSummary() = default;

} // namespace melodrix
