/*
 * Runs a page with a title list on the left and a text viewer on the right, shaped by the names,
 * captions and switches in its spec. Choosing a language switches m_catalogue, whose titles go
 * into m_model; picking a row reads that title's text from the user's file or the catalogue into
 * the viewer. Much of the state lives in the widgets: the language box's index, the list's
 * selection and the viewer's text are read back by export, copy, save and delete. User actions
 * reach the methods through guarded, and setEditing switches the buttons between viewing and
 * editing.
 */
#include "CataloguePage.h"

#include "Dialogs.h"
#include "Pictures.h"
#include "TitleListModel.h"
#include "core/ArchiveReader.h"
#include "core/EntryNames.h"
#include "core/Error.h"
#include "core/Identity.h"
#include "core/TextFile.h"
#include "core/TextMatch.h"
#include "core/Titles.h"
#include "core/WebAddress.h"
#include "platform/Desktop.h"

#include <melodrix/BuildConfig.h>

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace melodrix {

// The spec is moved into m_spec, so the later initialisers read m_spec and not the emptied
// parameter; this needs m_spec to be declared before m_catalogue in the class. buildLayout comes
// before connectSignals because the latter connects the widgets that the former creates.
CataloguePage::CataloguePage(CataloguePageSpec spec, const QString& programFolder, Desktop& desktop, QWidget* parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_programFolder(programFolder)
    , m_desktop(desktop)
    , m_catalogue(QDir(programFolder).filePath(m_spec.archiveFile), QDir(programFolder).filePath(m_spec.userFolder),
          m_spec.languages)
    , m_model(new TitleListModel(this))
{
    buildLayout();
    connectSignals();
}

CataloguePage::~CataloguePage() = default;

// The buttons carry a picture and no text, so the hint also serves as the name that screen readers
// get.
QToolButton* CataloguePage::pictureButton(const QString& name, int picture, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setProperty("class", QStringLiteral("picture"));
    button->setIcon(pictureIcon(Picture(picture)));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(28, 28);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void CataloguePage::buildLayout()
{
    const auto& n = m_spec.names;

    // Left column: language, list, search.
    auto* languageLabel = new QLabel(QStringLiteral("Song &Language :"), this);
    languageLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_language = new QComboBox(this);
    m_language->setObjectName(n.language);
    for (const Language& language : m_spec.languages)
        m_language->addItem(language.name);
    // Adding the first item to an empty box selects it; -1 undoes that, so the page starts without
    // a language. addClick, saveClick and deleteClick check for this negative index.
    m_language->setCurrentIndex(-1);
    languageLabel->setBuddy(m_language);

    m_lazy = new QCheckBox(m_spec.lazyText, this);
    m_lazy->setObjectName(n.lazy);
    m_lazy->setChecked(m_spec.lazyDefault);

    auto* listLabel = new QLabel(m_spec.listCaption, this);
    listLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_count = new QLabel(QStringLiteral("0") + m_spec.countSuffix, this);
    m_count->setObjectName(n.count);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_list = new QListView(this);
    m_list->setObjectName(n.list);
    m_list->setModel(m_model);
    // Lets the view measure one row instead of all of them, which counts with long title lists.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    listLabel->setBuddy(m_list);
    m_list->setAccessibleName(m_spec.listCaption);

    m_search = new QLineEdit(this);
    m_search->setObjectName(n.search);
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_searchButton = new QPushButton(QStringLiteral("SEARCH"), this);
    m_searchButton->setObjectName(n.searchButton);
    m_searchButton->setProperty("class", QStringLiteral("primary"));
    m_showAll = new QPushButton(QStringLiteral("SHOW ALL"), this);
    m_showAll->setObjectName(n.showAll);
    m_showAll->setProperty("class", QStringLiteral("positive"));

    auto* left = new QVBoxLayout;
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(m_language, 1);
    left->addLayout(languageRow);
    left->addWidget(m_lazy);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(listLabel);
    countRow->addStretch();
    countRow->addWidget(m_count);
    left->addLayout(countRow);
    left->addWidget(m_list, 1);
    left->addWidget(m_search);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchButton, 1);
    searchRow->addWidget(m_showAll, 1);
    left->addLayout(searchRow);

    // These four controls are created only for a spec with lyricSearch, so code that uses them has
    // to check that first.
    if (m_spec.lyricSearch) {
        auto* byLabel = new QLabel(QStringLiteral("By :"), this);
        m_titleMode = new QRadioButton(QStringLiteral("Artist && Title"), this);
        m_titleMode->setObjectName(QStringLiteral("rbAT"));
        m_titleMode->setProperty("tag", 0);
        m_titleMode->setChecked(true);
        m_lyricMode = new QRadioButton(QStringLiteral("Lyric"), this);
        m_lyricMode->setObjectName(QStringLiteral("rbLyr"));
        m_lyricMode->setProperty("tag", 1);
        m_exact = new QToolButton(this);
        m_exact->setObjectName(QStringLiteral("lrcE"));
        m_exact->setText(QStringLiteral("E"));
        m_exact->setToolTip(QStringLiteral("Exact Lyric"));
        m_exact->setAccessibleName(QStringLiteral("Exact Lyric"));
        m_random = new QToolButton(this);
        m_random->setObjectName(QStringLiteral("lrcR"));
        m_random->setText(QStringLiteral("R"));
        m_random->setToolTip(QStringLiteral("Random Lyric"));
        m_random->setAccessibleName(QStringLiteral("Random Lyric"));
        auto* modes = new QButtonGroup(this);
        // The group keeps one of E and R pressed at a time. Both start disabled, as the page opens
        // in title mode.
        modes->setExclusive(true);
        for (QToolButton* b : { m_exact, m_random }) {
            b->setCheckable(true);
            b->setEnabled(false);
            b->setFixedSize(26, 24);
            modes->addButton(b);
        }
        m_exact->setChecked(true);
        auto* modeRow = new QHBoxLayout;
        modeRow->addWidget(byLabel);
        modeRow->addWidget(m_titleMode);
        modeRow->addWidget(m_lyricMode);
        modeRow->addStretch();
        modeRow->addWidget(m_exact);
        modeRow->addWidget(m_random);
        left->addLayout(modeRow);
    }

    // Right column: the viewer and its buttons.
    auto* previewLabel = new QLabel(QStringLiteral("&Preview :"), this);
    previewLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_wordWrap = new QCheckBox(QStringLiteral("Word Wrap"), this);
    m_wordWrap->setObjectName(n.wordWrap);
    m_viewer = new QPlainTextEdit(this);
    m_viewer->setObjectName(n.viewer);
    m_viewer->setReadOnly(true);
    m_viewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Chord sheets line chords up over words: the viewer needs a fixed-pitch font.
    QFont mono = QFontDatabase::hasFamily(QStringLiteral("Courier New")) ? QFont(QStringLiteral("Courier New"))
                                                                         : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The hint and the fixed-pitch wish steer Qt to another monospaced font if the chosen family
    // cannot be matched.
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPixelSize(12);
    m_viewer->setFont(mono);
    m_viewer->setStyleSheet(QStringLiteral("background: white;"));
    previewLabel->setBuddy(m_viewer);

    m_add = pictureButton(n.add, int(Picture::Add), QStringLiteral("Add New Lyric"));
    m_del = pictureButton(n.del, int(Picture::Delete), QStringLiteral("Delete Lyric"));
    m_edit = pictureButton(n.edit, int(Picture::Edit), QStringLiteral("Edit Lyric"));
    m_accept = pictureButton(n.accept, int(Picture::Accept), QStringLiteral("Save Lyric"));
    m_cancel = pictureButton(n.cancel, int(Picture::Cancel), QStringLiteral("Cancel Edit/Add"));
    // Nothing is shown yet, so only adding makes sense. showSelected turns delete and edit on for
    // a user's text, and setEditing turns on save and cancel.
    for (QToolButton* b : { m_del, m_edit, m_accept, m_cancel })
        b->setEnabled(false);
    m_save = pictureButton(n.save, int(Picture::Save), QStringLiteral("Save Lyrics to Text File"));
    m_copy = pictureButton(n.copy, int(Picture::Copy), QStringLiteral("Copy Lyrics to Clipboard"));
    m_watch = pictureButton(n.watch, int(Picture::Watch), QStringLiteral("Watch This Song On YouTube"));

    auto* right = new QVBoxLayout;
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(previewLabel);
    previewRow->addStretch();
    previewRow->addWidget(m_wordWrap);
    right->addLayout(previewRow);
    right->addWidget(m_viewer, 1);
    auto* buttonRow = new QHBoxLayout;
    for (QToolButton* b : { m_add, m_del, m_edit, m_accept, m_cancel })
        buttonRow->addWidget(b);
    buttonRow->addStretch();
    for (QToolButton* b : { m_save, m_copy, m_watch })
        buttonRow->addWidget(b);
    right->addLayout(buttonRow);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(10, 10, 10, 10);
    columns->setSpacing(12);
    auto* leftBox = new QWidget(this);
    // Setting the layout makes leftBox the parent of the column's widgets, so its fixed width
    // holds for the whole column while the viewer takes the remaining space.
    leftBox->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftBox->setFixedWidth(280);
    columns->addWidget(leftBox);
    columns->addLayout(right, 1);

    // The button carries the search address itself; LaunchHK reads this property and joins it with
    // the title.
    m_watch->setProperty("HelpKeyword", QString::fromUtf8(build::videoSearchUrl));
}

void CataloguePage::connectSignals()
{
    // Handlers such as exportClick and saveClick throw Error, and Qt does not support exceptions
    // leaving a slot, so they are run through guarded instead of being connected directly.
    const auto onClick = [this](QAbstractButton* button, void (CataloguePage::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
    };
    // The activated signal comes only from a choice by the user, so setting the index in code does
    // not load a language.
    connect(m_language, &QComboBox::activated, this, [this] { guarded(this, [this] { languageChange(m_language); }); });
    onClick(m_wordWrap, &CataloguePage::wordWrapClick);
    onClick(m_save, &CataloguePage::exportClick);
    onClick(m_copy, &CataloguePage::copyClick);
    onClick(m_watch, &CataloguePage::watchClick);
    onClick(m_searchButton, &CataloguePage::searchRequested);
    onClick(m_showAll, &CataloguePage::showAll);
    onClick(m_add, &CataloguePage::addClick);
    onClick(m_edit, &CataloguePage::editClick);
    onClick(m_accept, &CataloguePage::saveClick);
    onClick(m_cancel, &CataloguePage::cancelClick);
    onClick(m_del, &CataloguePage::deleteClick);

    // A click shows the title; so does moving through the list with the keys.
    connect(m_list, &QListView::clicked, this, [this] { guarded(this, [this] { showSelected(); }); });
    // A mouse click on another row changes the current row too, and would load the text twice,
    // once here and once through clicked. The flag kept by eventFilter lets this path act only
    // when the last input to the list was a key.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_keyboardNavigation && current.isValid())
            guarded(this, [this] { showSelected(); });
    });
    // Key presses arrive at the list but mouse presses at its viewport, so both need the filter.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_search->installEventFilter(this);
}

// Return, Enter and Escape in the search box are used up here, so they do not travel on to a
// default button or a surrounding dialog. Events of the list are only noted and pass on. As a
// filter runs before the widget handles the event, m_keyboardNavigation is already right when the
// row change follows.
bool CataloguePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_search && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
            // searchKeyPress takes character codes, so both Return and Enter become 13 and Escape
            // becomes 27.
            guarded(this, [this, key] { searchKeyPress(key == Qt::Key_Escape ? 27 : 13); });
            return true;
        }
        if (watched == m_list)
            m_keyboardNavigation = true;
    } else if (event->type() == QEvent::MouseButtonPress && watched == m_list->viewport()) {
        m_keyboardNavigation = false;
    }
    return QWidget::eventFilter(watched, event);
}

void CataloguePage::setCountText()
{
    m_count->setText(QString::number(m_model->rowCount()) + m_spec.countSuffix);
}

// Empties the viewer and the list, then lets the catalogue switch. The list is filled again only
// when the call stands for the language box and the lazy box is unticked; otherwise it stays empty
// until a search or showAll fills it. If switchLanguage throws, the list stays empty and the count
// shows 0.
void CataloguePage::languageChange(QObject* origin)
{
    const bool fromBox = origin == m_language;
    m_viewer->clear();
    m_model->clear();
    // The count is set whatever happens to the pass.
    const auto closing = qScopeGuard([this] { setCountText(); });
    m_catalogue.switchLanguage(m_language->currentIndex(), fromBox);
    if (fromBox && !m_lazy->isChecked())
        m_model->setTitles(m_catalogue.all());
}

void CataloguePage::loadTitles(const QString& code)
{
    m_catalogue.loadTitles(code);
}

void CataloguePage::loadUserTitles(const QString& languageName, qsizetype userList)
{
    m_catalogue.loadUserTitles(languageName, userList);
    // The count is written in brackets here, such as [ 12 ], in place of the suffix form that
    // setCountText uses.
    m_count->setText(QStringLiteral("[ %1 ]").arg(m_model->rowCount()));
}

QString CataloguePage::selectedTitle() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : m_model->title(row);
}

// Gives -1 when nothing is selected, and callers test for that before asking the model for a
// title. It asks for the selection and not the current index, because clearSelection in selectRow
// leaves the current index in place.
int CataloguePage::selectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Save and cancel are enabled exactly when add, delete and edit are not, and the viewer accepts
// typing only in that state. The viewer's text is not touched.
void CataloguePage::setEditing(bool editing)
{
    m_add->setEnabled(!editing);
    m_accept->setEnabled(editing);
    m_del->setEnabled(!editing);
    m_edit->setEnabled(!editing);
    m_cancel->setEnabled(editing);
    m_viewer->setReadOnly(!editing);
}

QString CataloguePage::viewerContent() const
{
    // The raw text keeps no-break spaces, which the plain-text form would turn into blanks.
    QString text = m_viewer->document()->toRawText();
    // Raw text ends a block with U+2029 and marks a line break inside a block with U+2028. Both
    // become a plain newline, so files and the clipboard get ordinary lines.
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

void CataloguePage::showSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString title = m_model->title(row);
    const int language = m_language->currentIndex();
    const QString languageName = m_language->currentText();

    // Read first: a text that cannot be read leaves the viewer and the buttons as they were.
    QString text;
    bool userFile = false;
    // The user's titles are looked up first, so a title found there is read from the user's file
    // and not from the catalogue.
    if (m_catalogue.isUserTitle(language, title)) {
        const QString path = m_catalogue.userFilePath(languageName, title);
        text = viewerText(readTextFile(path, ArchiveReader::defaultEntryCap()), TextOrigin::UserFile, m_spec.utf16);
        userFile = true;
    } else {
        text = viewerText(m_catalogue.extract(languageName, title), TextOrigin::Catalogue, m_spec.utf16);
    }

    // With updates off, the new text and the jump to its start are painted together. Turning them
    // on again below needs no condition, as it changes nothing when they were on already.
    if (m_spec.batchViewerUpdate)
        m_viewer->setUpdatesEnabled(false);
    m_viewer->setPlainText(text);
    m_viewer->moveCursor(QTextCursor::Start);
    m_viewer->setUpdatesEnabled(true);
    // Only a user's own text is a file that can be changed or removed, so a catalogue title turns
    // both buttons off.
    m_del->setEnabled(userFile);
    m_edit->setEnabled(userFile);
}

void CataloguePage::wordWrapClick()
{
    const bool wrap = m_wordWrap->isChecked();
    m_viewer->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines end at the viewer's edge, so the horizontal bar is needed only without
    // wrapping.
    m_viewer->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void CataloguePage::exportClick()
{
    // An empty viewer or a missing selection ends the call quietly; only a title that cannot name
    // a file raises an error.
    if (m_viewer->document()->isEmpty())
        return;
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString title = m_model->title(row);
    if (!isSafeFileName(title))
        throw Error(QStringLiteral("Cannot save \"%1\" as a text file: the title cannot name a file").arg(title));
    // The path starts from the working directory, not from m_programFolder: the title "Abc" is
    // written to Output/Abc.txt there.
    saveTextFile(QDir::current().filePath(QStringLiteral("Output/") + title + QStringLiteral(".txt")), viewerContent());
}

void CataloguePage::copyClick()
{
    if (!m_viewer->document()->isEmpty())
        QGuiApplication::clipboard()->setText(viewerContent());
}

void CataloguePage::watchClick()
{
    const int row = selectedRow();
    if (row >= 0)
        LaunchHK(m_watch, m_model->title(row));
}

// Builds the address from the button's HelpKeyword property and the given text, so another button
// with that property could use it too. An empty address opens nothing.
void CataloguePage::LaunchHK(QAbstractButton* button, const QString& text)
{
    const QString address = searchAddress(button->property("HelpKeyword").toString(), text);
    if (!address.isEmpty())
        m_desktop.openUrl(address);
}

// Filters the catalogue's full list and not the rows on show, so a second search does not narrow
// the first one, and a search also works while the lazy box keeps the list empty.
void CataloguePage::titleSearch()
{
    m_viewer->clear();
    m_model->setTitles(filterTitles(m_catalogue.all(), m_search->text()));
    setCountText();
}

void CataloguePage::searchKeyPress(int key)
{
    if (key == 13)
        searchRequested();
    else if (key == 27)
        m_search->clear();
}

// With the lazy box ticked, languageChange would leave the list empty, so the box is unticked for
// the length of the call. The scope guard ticks it again even if loading throws.
void CataloguePage::showAll()
{
    if (!m_lazy->isChecked()) {
        languageChange(m_language);
        return;
    }
    m_lazy->setChecked(false);
    const auto again = qScopeGuard([this] { m_lazy->setChecked(true); });
    languageChange(m_language);
}

void CataloguePage::addClick()
{
    if (m_language->currentIndex() < 0)
        return;
    setEditing(true);
    const QString separator(57, u'=');
    // Gives five lines: a rule of 57 signs, an empty line for the title, a second rule and two
    // empty lines for the text. saveClick reads the title from that second line, block number 1,
    // so the two methods must agree on this form.
    m_viewer->setPlainText(separator + QStringLiteral("\n\n") + separator + QStringLiteral("\n\n"));
    // Ready for the title on the second line.
    QTextCursor cursor(m_viewer->document()->findBlockByNumber(1));
    m_viewer->setTextCursor(cursor);
    m_viewer->setFocus();
}

void CataloguePage::editClick()
{
    setEditing(true);
    m_viewer->setFocus();
}

void CataloguePage::saveClick()
{
    // The title comes from the second line of the text, not from the selected row, so the file
    // name follows what was typed. An empty title returns before the guard below exists, which
    // keeps the edit mode open for filling it in.
    const QString title = m_viewer->document()->findBlockByNumber(1).text();
    if (title.isEmpty())
        return;
    // The edit mode ends whether or not the text could be written.
    const auto done = qScopeGuard([this] { setEditing(false); });
    const QString text = viewerContent();
    const int language = m_language->currentIndex();
    if (text.isEmpty() || language < 0)
        return;
    if (!isSafeFileTitle(title))
        throw Error(QStringLiteral("Cannot save \"%1\": the title cannot name a file").arg(title));
    // An error thrown above or by the write itself still passes the guard, so the page is back in
    // viewing mode by the time the error reaches the caller.
    saveTextFile(m_catalogue.userFilePath(m_language->currentText(), title), text);
}

void CataloguePage::cancelClick()
{
    setEditing(false);
}

void CataloguePage::deleteClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Nothing has been changed up to this point, so declining the question leaves the file, the
    // lists and the row as they were.
    if (!Dialogs::confirm(this, QString::fromLatin1(productName), m_spec.deleteQuestion))
        return;
    const QString title = m_model->title(row);
    const int language = m_language->currentIndex();
    // A title that could not name a file has no file to delete.
    if (language >= 0 && isSafeFileTitle(title)) {
        QFile::remove(m_catalogue.userFilePath(m_language->currentText(), title));
        // The merged list and the user list forget a user's text that is gone, so that a
        // search does not offer it again.
        QStringList& user = m_catalogue.userTitles(language);
        // The user list is searched by the encoded entry name but the merged list by the plain
        // title, so each needs its own lookup. The merged list is touched only if the user list
        // knew the title, so a title that comes from the archive alone stays there.
        const qsizetype known = indexOfTitle(user, EncodeEntryName(title));
        if (known >= 0) {
            user.removeAt(known);
            const qsizetype merged = indexOfTitle(m_catalogue.all(), title);
            if (merged >= 0)
                m_catalogue.all().removeAt(merged);
        }
    }
    // Changing the catalogue's lists does not refresh the model here, so the row on show is
    // removed separately.
    m_model->removeRow(row);
}

// A negative row clears the selection, matching the -1 of selectedRow. Otherwise the row becomes
// current and selected in one step, so selectedRow finds it; its text is loaded by the row change
// only if the last input to the list was a key.
void CataloguePage::selectRow(int row)
{
    if (row < 0) {
        m_list->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
}

} // namespace melodrix
