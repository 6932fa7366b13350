#pragma once

#include "core/formats/SongImport.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmTitleExists;
}

namespace melodrix {

// The question of an import for a title that exists: Replace, Keep both (the new song
// under a numbered title; song lists are merged) or Skip, with "for all". Closing the
// window skips.
class TfrmTitleExists final : public QDialog {
    Q_OBJECT

public:
    TfrmTitleExists(const ImportConflict& conflict, QWidget* parent = nullptr);
    ~TfrmTitleExists() override;

    // The answer of the dialog that finished with `result`.
    ConflictReply reply(int result) const;

    // The result codes of the three buttons.
    enum Result { Skipped = 0, Replaced = 1, KeptBoth = 2 };

private:
    std::unique_ptr<Ui::TfrmTitleExists> m_ui;
};

} // namespace melodrix
