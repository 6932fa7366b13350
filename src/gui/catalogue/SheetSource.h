#pragma once

#include "core/catalogue/Language.h"
#include "core/chords/ChordSheet.h"
#include "gui/viewer/TextMarks.h"

#include <QString>

#include <optional>

namespace melodrix {

// What the sets page asks of the lyric and the chord page: the sheet shown there, and the
// sheets of a set by language and title. The main window hands it both pages as sources,
// so that it never touches their controls and a test can give it a fake.
class SheetSource {
public:
    // The title the viewer shows, in its language, and the shift it is shown at.
    struct ShownSheet {
        Language language;
        QString title; // as listed
        int transpose = 0;
    };

    virtual ~SheetSource() = default;

    virtual std::optional<ShownSheet> shownSheet() const = 0;
    // Takes in the titles of a language as the catalogue and the user's files hold them
    // now; sheetListed() answers from what was taken in last.
    virtual void refreshSheets(const Language& language) = 0;
    virtual bool sheetListed(const Language& language, const QString& title) const = 0;
    // The text of a title as the viewer shows it (unmoved), or nothing when neither the
    // catalogue nor the user's files of that language hold the title now.
    virtual std::optional<QString> sheetText(const Language& language, const QString& title) = 0;
    // How that text moves to another key where its chord lines alone do not tell.
    virtual SheetMover sheetMover(const Language& language, const QString& title) = 0;
    // What the viewer marks of the last search, for other views of the page's texts.
    virtual std::optional<TextMarks::Search> searchMarks() const = 0;
    // The page's autoscroll step, for other views of its texts; 0 when it has none.
    virtual int autoScrollSpeed() const { return 0; }

protected:
    SheetSource() = default;
    SheetSource(const SheetSource&) = default;
    SheetSource& operator=(const SheetSource&) = default;
};

} // namespace melodrix
