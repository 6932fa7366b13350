#pragma once

#include "core/sets/SetEdit.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>

#include <functional>

namespace melodrix {

class SheetSource;

// The songs of one set, as the sets page lists them: a row a song, its text made when a
// view asks for it, so that a change to a set of any length costs the rows it touches.
// Whether a song is missing (its title gone from the catalogue and the user's files) is
// looked up once per title and kept until refreshMissing().
//
// The model only shows: a drop that moves a row is handed to the editor as an edit, and
// the editor's edits come back through apply(), each with the one signal for its rows.
class SetEntriesModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        MissingRole = Qt::UserRole + 1, // bool
    };

    SetEntriesModel(SheetSource& lyrics, SheetSource& chords, QObject* parent = nullptr);

    // The set shown, which the editor keeps and changes only through apply(); nothing for
    // none.
    void showSet(SetList* set);
    const SetList* set() const { return m_set; }
    // Makes the edit on the shown set, with the signals for the rows it touches.
    void apply(const SetEdit& edit);
    // Titles may have come or gone: every song is looked up again when next shown.
    void refreshMissing();
    bool isMissing(int row) const;
    // Where a drop's move goes: the editor makes it (or not) and calls apply().
    void setMoveHandler(std::function<void(const SetEdit&)> handler) { m_moved = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
        int destinationChild) override;

    // A song's line in the list: title, page, language, shift, capo and duration.
    static QString entryText(const SetEntry& entry, bool missing);

private:
    SheetSource& sourceOf(SheetKind kind) const;

    SheetSource& m_lyrics;
    SheetSource& m_chords;
    SetList* m_set = nullptr;
    std::function<void(const SetEdit&)> m_moved;
    mutable QHash<QString, bool> m_missing; // by page, language and title
    mutable QSet<QString> m_refreshed; // the pages' languages taken in since refreshMissing()
};

} // namespace melodrix
