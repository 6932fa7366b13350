#pragma once

#include "core/formats/SongImport.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmImportSummary;
}

namespace melodrix {

// What an import did: the songs it brought in and where, and the files it skipped or
// could not import, each with the reason.
class TfrmImportSummary final : public QDialog {
    Q_OBJECT

public:
    TfrmImportSummary(const ImportSummary& summary, QWidget* parent = nullptr);
    ~TfrmImportSummary() override;

private:
    std::unique_ptr<Ui::TfrmImportSummary> m_ui;
};

} // namespace melodrix
