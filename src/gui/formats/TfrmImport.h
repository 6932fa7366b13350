#pragma once

#include "core/formats/SongImport.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TfrmImport;
}

namespace melodrix {

// What an import is about to bring in, before anything is written: each song with its
// title, its format and where it goes, and the choice where songs from files go (as found,
// all to lyrics, all to chord sheets). Files that cannot be imported are counted; the
// summary names them afterwards.
class TfrmImport final : public QDialog {
    Q_OBJECT

public:
    TfrmImport(SongImport& import, const std::optional<Language>& language, QWidget* parent = nullptr);
    ~TfrmImport() override;

private:
    void fill();
    void kindChosen();

    SongImport& m_import;
    std::unique_ptr<Ui::TfrmImport> m_ui;
};

// Where an item goes, as the dialogs say it: "Chord sheets, English".
QString destinationText(SongKind kind, const Language& language);
// How the dialogs name where a song comes from: the file's name, with the entry after
// an archive's name ("songs.zip: MyChord/English/a.cho"); the whole path is the tool tip.
QString sourceName(const QString& source);

} // namespace melodrix
