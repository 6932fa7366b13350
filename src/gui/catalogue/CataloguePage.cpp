#include "CataloguePage.h"

#include "core/base/Error.h"
#include "core/base/Identity.h"
#include "core/online/WebAddress.h"
#include "core/search/TextMatch.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"
#include "gui/catalogue/TitleListModel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/PictureButton.h"
#include "gui/viewer/ViewerTools.h"
#include "platform/DataPaths.h"
#include "platform/Desktop.h"
#include "ui_CataloguePage.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>

#include <melodrix/BuildConfig.h>

namespace melodrix {

namespace {

    // The user file's template: a separator line, the title, another separator line.
    constexpr int separatorWidth = 57;

} // namespace

CataloguePage::CataloguePage(CataloguePageTraits traits, const DataPaths& paths, Desktop& desktop, QWidget* parent)
    : QWidget(parent)
    , m_traits(std::move(traits))
    , m_desktop(desktop)
    , m_catalogue(QDir(paths.catalogueFolder).filePath(m_traits.archiveFile),
          QDir(paths.userFolder).filePath(m_traits.userFolder), m_traits.languages, paths.cacheFolder)
    , m_ui(std::make_unique<Ui::CataloguePage>())
    , m_model(new TitleListModel(this))
{
    m_ui->setupUi(this);
    setUpForm();
    nameControls();
    setUpViewer();
    m_tools = new ViewerTools(
        *m_ui, *this, [this] { return selectedRow() < 0 ? QString() : m_model->title(selectedRow()); },
        m_traits.transpose);
    setUpEditKeys();
    setUpHint();
    m_ui->titleList->installEventFilter(this);
    m_ui->titleList->viewport()->installEventFilter(this);
    m_ui->searchBox->installEventFilter(this);
    // Focus given to the page goes to its first control.
    setFocusProxy(m_ui->languageBox);
}

CataloguePage::~CataloguePage() = default;

// What the form leaves to the page: its languages and texts, the pictures, and the
// lyric page's search modes, which the chord page does without.
void CataloguePage::setUpForm()
{
    Ui::CataloguePage& ui = *m_ui;
    for (const Language& language : m_traits.languages)
        ui.languageBox->addItem(language.name);
    ui.languageBox->setCurrentIndex(-1);
    ui.lazyBox->setText(m_traits.lazyText);
    ui.lazyBox->setChecked(m_traits.lazyDefault);
    ui.listCaption->setText(m_traits.listCaption);
    ui.titleList->setAccessibleName(m_traits.listCaption);
    ui.titleList->setModel(m_model);
    setCountText();

    setPicture(ui.addButton, Picture::Add);
    setPicture(ui.deleteButton, Picture::Delete);
    setPicture(ui.editButton, Picture::Edit);
    setPicture(ui.acceptButton, Picture::Accept);
    setPicture(ui.cancelButton, Picture::Cancel);
    setPicture(ui.exportButton, Picture::Save);
    setPicture(ui.copyButton, Picture::Copy);
    setPicture(ui.watchButton, Picture::Watch);
    ui.watchButton->setProperty("HelpKeyword", QString::fromUtf8(build::videoSearchUrl));

    if (!m_traits.lyricSearch) {
        delete ui.searchModes;
        ui.searchModes = nullptr;
        ui.byLabel = nullptr;
        ui.rbAT = ui.rbLyr = nullptr;
        ui.lrcE = ui.lrcR = nullptr;
    }
}

void CataloguePage::nameControls()
{
    const CataloguePageTraits::Names& n = m_traits.names;
    const Ui::CataloguePage& ui = *m_ui;
    const std::pair<QWidget*, const QString&> named[] = { { ui.languageBox, n.language }, { ui.lazyBox, n.lazy },
        { ui.titleList, n.list }, { ui.countLabel, n.count }, { ui.viewer, n.viewer }, { ui.wordWrapBox, n.wordWrap },
        { ui.exportButton, n.save }, { ui.copyButton, n.copy }, { ui.watchButton, n.watch }, { ui.searchBox, n.search },
        { ui.searchButton, n.searchButton }, { ui.showAllButton, n.showAll }, { ui.addButton, n.add },
        { ui.deleteButton, n.del }, { ui.editButton, n.edit }, { ui.acceptButton, n.accept },
        { ui.cancelButton, n.cancel } };
    for (const auto& [control, name] : named)
        control->setObjectName(name);
}

void CataloguePage::setUpViewer()
{
    // Chord sheets line chords up over words: the viewer needs a fixed-pitch font.
    QFont mono = QFontDatabase::hasFamily(QStringLiteral("Courier New"))
        ? QFont(QStringLiteral("Courier New"))
        : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPixelSize(12);
    m_ui->viewer->setFont(mono);
}

// Ctrl+S saves and Escape cancels while the viewer is the editor.
void CataloguePage::setUpEditKeys()
{
    QPlainTextEdit* viewer = m_ui->viewer;
    m_saveKey = new QShortcut(QKeySequence::Save, viewer);
    m_cancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), viewer);
    for (QShortcut* key : { m_saveKey, m_cancelKey }) {
        key->setContext(Qt::WidgetWithChildrenShortcut);
        key->setEnabled(false);
    }
    // The buttons run the page's own handlers.
    connectGuarded(m_saveKey, &QShortcut::activated, this, [this] { m_ui->acceptButton->click(); });
    connectGuarded(m_cancelKey, &QShortcut::activated, this, [this] { m_ui->cancelButton->click(); });
}

// A word in the empty list when there is no catalogue to list, rather than nothing at all.
void CataloguePage::setUpHint()
{
    m_hint = new QLabel(m_traits.missingArchiveHint, m_ui->titleList->viewport());
    m_hint->setObjectName(QStringLiteral("emptyListHint"));
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setMargin(8);
    m_hint->setStyleSheet(QStringLiteral("color: #6b7a90; background: transparent;"));
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    connectGuarded(m_model, &QAbstractItemModel::modelReset, this, &CataloguePage::updateHint);
    connectGuarded(m_model, &QAbstractItemModel::rowsInserted, this, &CataloguePage::updateHint);
    connectGuarded(m_model, &QAbstractItemModel::rowsRemoved, this, &CataloguePage::updateHint);
    updateHint();
}

void CataloguePage::updateHint()
{
    m_hint->setVisible(
        !m_traits.missingArchiveHint.isEmpty() && m_model->rowCount() == 0 && !m_catalogue.archiveExists());
}

QAbstractButton* CataloguePage::buttonFor(Control control) const
{
    const Ui::CataloguePage& ui = *m_ui;
    switch (control) {
    case Control::WordWrap:
        return ui.wordWrapBox;
    case Control::Export:
        return ui.exportButton;
    case Control::Copy:
        return ui.copyButton;
    case Control::Watch:
        return ui.watchButton;
    case Control::Search:
        return ui.searchButton;
    case Control::ShowAll:
        return ui.showAllButton;
    case Control::Add:
        return ui.addButton;
    case Control::Edit:
        return ui.editButton;
    case Control::Accept:
        return ui.acceptButton;
    case Control::Cancel:
        return ui.cancelButton;
    case Control::Delete:
        return ui.deleteButton;
    case Control::Language:
    case Control::List:
        break;
    }
    return nullptr;
}

void CataloguePage::connectHandler(Control control, std::function<void(QObject* origin)> handler)
{
    QComboBox* language = m_ui->languageBox;
    QListView* list = m_ui->titleList;
    if (control == Control::Language) {
        connectGuarded(language, &QComboBox::activated, this, [handler, language] { handler(language); });
    } else if (control == Control::List) {
        // A click shows the title; so does moving through the list with the keys.
        connectGuarded(list, &QListView::clicked, this, [handler, list] { handler(list); });
        connectGuarded(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, handler, list](const QModelIndex& current, const QModelIndex&) {
                if (m_keyboardNavigation && !m_holdSelection && current.isValid())
                    handler(list);
            });
    } else {
        QAbstractButton* button = buttonFor(control);
        connectGuarded(button, &QAbstractButton::clicked, this, [handler, button] { handler(button); });
    }
}

bool CataloguePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto key = Qt::Key(static_cast<QKeyEvent*>(event)->key());
        if (watched == m_ui->searchBox && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
            if (m_searchKeys)
                guarded(this, [this, key] { m_searchKeys(key); });
            return true;
        }
        if (watched == m_ui->titleList)
            m_keyboardNavigation = true;
    } else if (event->type() == QEvent::MouseButtonPress && watched == m_ui->titleList->viewport()) {
        m_keyboardNavigation = false;
    } else if (event->type() == QEvent::Resize && watched == m_ui->titleList->viewport()) {
        m_hint->setGeometry(m_ui->titleList->viewport()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void CataloguePage::setCountText()
{
    m_ui->countLabel->setText(QString::number(m_model->rowCount()) + m_traits.countSuffix);
}

void CataloguePage::usePreferences(SettingsStore& store)
{
    m_tools->usePreferences(store, m_traits.settingsGroup);
}

void CataloguePage::setSearchCue(const QString& cue)
{
    m_ui->searchBox->setPlaceholderText(cue);
}

void CataloguePage::releaseLists()
{
    m_catalogue.releaseLists();
}

void CataloguePage::languageChange(QObject* origin)
{
    const bool fromBox = origin == m_ui->languageBox;
    if (hasUnsavedText()) {
        // The box shows the language picked just now; the text is saved, if at all, in
        // the language it was written in.
        QComboBox* box = m_ui->languageBox;
        const int picked = box->currentIndex();
        box->setCurrentIndex(m_listLanguage);
        if (!confirmLeavingEdit())
            return;
        box->setCurrentIndex(picked);
    }
    m_tools->forgetSearch();
    clearViewer();
    m_model->clear();
    setListing(Listing::Nothing);
    // The count and the hint are set whatever happens to the pass.
    const auto closing = qScopeGuard([this] {
        setCountText();
        updateHint();
    });
    if (fromBox)
        m_listLanguage = m_ui->languageBox->currentIndex();
    m_catalogue.switchLanguage(m_ui->languageBox->currentIndex(), fromBox);
    if (fromBox && !m_ui->lazyBox->isChecked()) {
        m_model->setSortedTitles(m_catalogue.sortedAll());
        setListing(Listing::All);
    }
    // Titles missing for a reason the user can mend are named once per switch.
    const QString unreadable = Catalogue::unreadableFoldersMessage(m_catalogue.takeUnreadableFolders());
    if (!unreadable.isEmpty())
        showError(this, unreadable);
}

void CataloguePage::setListing(Listing listing, const QString& query)
{
    m_listing = listing;
    m_listQuery = query;
}

void CataloguePage::loadTitles(const QString& code)
{
    m_catalogue.loadTitles(code);
}

void CataloguePage::loadUserTitles(const QString& languageName)
{
    const qsizetype language = indexOfName(m_traits.languages, languageName);
    if (language < 0)
        return;
    m_catalogue.loadUserTitles(languageName, language);
    m_ui->countLabel->setText(QStringLiteral("[ %1 ]").arg(m_model->rowCount()));
}

bool CataloguePage::hasTitle(const QString& languageName, const QString& title) const
{
    return m_catalogue.hasTitle(indexOfName(m_traits.languages, languageName), title);
}

void CataloguePage::showTitle(const Request& request)
{
    if (!confirmLeavingEdit())
        return;
    QComboBox* language = m_ui->languageBox;
    // Setting the index here runs no handler.
    language->setCurrentIndex(language->findText(request.language, Qt::MatchFixedString));
    // Lists of another language, picked by hand since, are no place to look for the title.
    if (request.reload == Reload::Always || m_catalogue.all().isEmpty() || m_listLanguage != language->currentIndex())
        languageChange(language);
    m_ui->searchBox->setText(request.title);
    lookUpSearch(request.origin);
    selectRow(m_model->findTitle(request.title));
    showSelected();
}

QStringList CataloguePage::takeUnreadableFolders()
{
    return m_catalogue.takeUnreadableFolders();
}

int CataloguePage::selectedRow() const
{
    const QModelIndexList rows = m_ui->titleList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CataloguePage::selectRow(int row)
{
    QListView* list = m_ui->titleList;
    if (row < 0) {
        list->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(index);
}

void CataloguePage::setEditing(bool editing)
{
    m_tools->setEditing(editing);
    Ui::CataloguePage& ui = *m_ui;
    ui.addButton->setEnabled(!editing);
    ui.acceptButton->setEnabled(editing);
    ui.deleteButton->setEnabled(!editing);
    ui.editButton->setEnabled(!editing);
    ui.cancelButton->setEnabled(editing);
    ui.viewer->setReadOnly(!editing);
    ui.viewer->document()->setModified(false);
    m_saveKey->setEnabled(editing);
    m_cancelKey->setEnabled(editing);
}

bool CataloguePage::hasUnsavedText() const
{
    return !m_ui->viewer->isReadOnly() && m_ui->viewer->document()->isModified();
}

bool CataloguePage::confirmLeavingEdit()
{
    if (!hasUnsavedText())
        return true;
    QString title = titleLine();
    if (title.isEmpty())
        title = m_shownTitle.value_or(tr("Untitled"));
    const QMessageBox::StandardButton answer = Dialogs::message(this, QMessageBox::Question,
        QString::fromLatin1(productName), tr("Save changes to %1?").arg(title),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    switch (answer) {
    case QMessageBox::Save:
        return saveForQuestion();
    case QMessageBox::Discard:
        m_ui->viewer->document()->setModified(false);
        return true;
    default:
        return false;
    }
}

// Save in the question: the action waits for a text that was written.
bool CataloguePage::saveForQuestion()
{
    bool saved = false;
    if (!guarded(this, [this, &saved] { saved = saveEdits(); }))
        return false;
    if (!saved)
        Dialogs::message(this, QMessageBox::Warning, QString::fromLatin1(productName),
            tr("Nothing was saved: the second line, the title, is empty."));
    return saved;
}

void CataloguePage::clearViewer()
{
    setViewerText(QString());
    m_shownTitle.reset();
}

void CataloguePage::setViewerText(const QString& text)
{
    m_ui->viewer->setPlainText(text);
    m_ui->viewer->document()->setModified(false);
}

QString CataloguePage::titleLine() const
{
    return m_ui->viewer->document()->findBlockByNumber(1).text();
}

QString CataloguePage::viewerContent() const
{
    return m_ui->viewer->content();
}

CataloguePage::ShownText CataloguePage::readShownText(const QString& title)
{
    const int language = m_ui->languageBox->currentIndex();
    const QString languageName = m_ui->languageBox->currentText();
    if (m_catalogue.isUserTitle(language, title)) {
        const QByteArray bytes
            = readTextFile(m_catalogue.userFilePath(languageName, title), ArchiveReader::defaultEntryCap());
        // A user's own text that was saved as UTF-16 comes back whole on either page.
        return { m_traits.utf16 ? viewerText(bytes, TextOrigin::UserFile, true) : savedUserText(bytes), true };
    }
    return { viewerText(m_catalogue.extract(languageName, title), TextOrigin::Catalogue, m_traits.utf16), false };
}

void CataloguePage::showSelected()
{
    if (selectedRow() < 0)
        return;
    // The title asked for, wherever a title saved in the question puts it.
    const QPersistentModelIndex wanted = m_model->index(selectedRow());
    if (!confirmLeavingEdit()) {
        reselectShownTitle();
        return;
    }
    if (!wanted.isValid())
        return;
    const int row = wanted.row();
    if (row != selectedRow()) {
        m_holdSelection = true;
        selectRow(row);
        m_holdSelection = false;
    }
    // Read first: a text that cannot be read leaves the viewer and the buttons as they were.
    const QString title = m_model->title(row);
    const ShownText shown = readShownText(title);
    QPlainTextEdit* viewer = m_ui->viewer;
    if (m_traits.batchViewerUpdate)
        viewer->setUpdatesEnabled(false);
    setViewerText(shown.text);
    viewer->moveCursor(QTextCursor::Start);
    viewer->setUpdatesEnabled(true);
    m_shownTitle = title;
    m_ui->deleteButton->setEnabled(shown.userFile);
    m_ui->editButton->setEnabled(shown.userFile);
    m_tools->shown(shown.userFile);
}

void CataloguePage::reselectShownTitle()
{
    m_holdSelection = true;
    const auto release = qScopeGuard([this] { m_holdSelection = false; });
    selectRow(m_shownTitle ? m_model->findTitle(*m_shownTitle) : -1);
}

void CataloguePage::wordWrapClick()
{
    const bool wrap = m_ui->wordWrapBox->isChecked();
    m_ui->viewer->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_ui->viewer->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void CataloguePage::exportClick()
{
    if (m_ui->viewer->document()->isEmpty())
        return;
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString title = m_model->title(row);
    if (!isSafeFileName(title))
        throw Error(tr("Cannot save \"%1\" as a text file: the title cannot name a file").arg(title));
    saveTextFile(QDir::current().filePath(QStringLiteral("Output/") + title + QStringLiteral(".txt")), viewerContent());
}

void CataloguePage::copyClick()
{
    if (!m_ui->viewer->document()->isEmpty())
        QGuiApplication::clipboard()->setText(viewerContent());
}

void CataloguePage::watchClick()
{
    const int row = selectedRow();
    if (row >= 0)
        LaunchHK(m_ui->watchButton, m_model->title(row));
}

void CataloguePage::LaunchHK(QAbstractButton* button, const QString& text)
{
    const QString address = searchAddress(button->property("HelpKeyword").toString(), text);
    if (!address.isEmpty())
        m_desktop.openUrl(address);
}

void CataloguePage::titleSearch()
{
    if (!confirmLeavingEdit())
        return;
    clearViewer();
    const QString query = m_ui->searchBox->text();
    // Finds in a list in title order are in title order; else they are sorted.
    if (const TitleList* sorted = m_catalogue.sortedAllIfAtHand())
        m_model->setSortedTitles(filterTitles(*sorted, query, m_tools->folding()));
    else
        m_model->setTitles(filterTitles(m_catalogue.all(), query, m_tools->folding()));
    m_tools->searched(query, TextQuery::Mode::AllWords);
    setListing(Listing::Titles, query);
    setCountText();
}

void CataloguePage::searchKeyPress(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        searchRequested();
        break;
    case Qt::Key_Escape:
        m_ui->searchBox->clear();
        break;
    default:
        break;
    }
}

void CataloguePage::showAll()
{
    if (!confirmLeavingEdit())
        return;
    QCheckBox* lazy = m_ui->lazyBox;
    if (!lazy->isChecked()) {
        languageChange(m_ui->languageBox);
        return;
    }
    lazy->setChecked(false);
    const auto again = qScopeGuard([lazy] { lazy->setChecked(true); });
    languageChange(m_ui->languageBox);
}

void CataloguePage::addClick()
{
    if (m_ui->languageBox->currentIndex() < 0)
        return;
    if (!confirmLeavingEdit())
        return;
    setEditing(true);
    QPlainTextEdit* viewer = m_ui->viewer;
    const QString separator(separatorWidth, u'=');
    clearViewer();
    setViewerText(separator + QStringLiteral("\n\n") + separator + QStringLiteral("\n\n"));
    // Ready for the title on the second line.
    viewer->setTextCursor(QTextCursor(viewer->document()->findBlockByNumber(1)));
    viewer->setFocus();
}

void CataloguePage::editClick()
{
    setEditing(true);
    m_ui->viewer->setFocus();
}

void CataloguePage::saveClick()
{
    saveEdits();
}

bool CataloguePage::saveEdits()
{
    const QString title = titleLine();
    if (title.isEmpty())
        return false;
    const int language = m_ui->languageBox->currentIndex();
    if (language < 0)
        throw Error(tr("Cannot save \"%1\": no language is selected").arg(title));
    if (!isSafeFileTitle(title))
        throw Error(tr("Cannot save \"%1\": the title cannot name a file").arg(title));
    // A text that cannot be written stays in the editor, to be saved once the title or
    // the folder is put right.
    saveTextFile(m_catalogue.userFilePath(m_ui->languageBox->currentText(), title), viewerContent());
    setEditing(false);
    listSavedTitle(language, EncodeEntryName(title));
    return true;
}

void CataloguePage::listSavedTitle(int language, const QString& title)
{
    m_shownTitle = title;
    // Lists of another language take the title from the folder at their next switch.
    if (language == m_listLanguage) {
        m_catalogue.rememberUserTitle(language, title);
        const bool belongs = m_listing == Listing::All
            || (m_listing == Listing::Titles && MatchAllWords(m_listQuery, title, m_tools->folding()));
        if (belongs && m_model->findTitle(title) < 0) {
            m_model->addTitle(TitleList(QStringList { title }), 0);
            setCountText();
        }
    }
    reselectShownTitle();
}

void CataloguePage::cancelClick()
{
    setEditing(false);
}

void CataloguePage::deleteClick()
{
    if (!m_shownTitle)
        return;
    const QString title = *m_shownTitle;
    if (!Dialogs::confirm(this, QString::fromLatin1(productName),
            m_traits.deleteQuestion + QStringLiteral("\n\n") + title))
        return;
    const int language = m_ui->languageBox->currentIndex();
    // A title that could not name a file has no file to delete.
    if (language >= 0 && isSafeFileTitle(title)) {
        const QString path = m_catalogue.userFilePath(m_ui->languageBox->currentText(), title);
        QFile file(path);
        // A file that is there and stays there keeps its title.
        if (file.exists() && !file.remove())
            throw Error(tr("Cannot delete file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        m_catalogue.forgetUserTitle(language, title);
    }
    const int row = m_model->findTitle(title);
    if (row >= 0)
        m_model->removeRow(row);
    setCountText();
}

} // namespace melodrix
