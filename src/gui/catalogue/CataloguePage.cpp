/*
 * Runs a catalogue page: a language box, a searchable title list and a viewer that doubles as the
 * editor for the user's own texts. A language switch or a search refills the list model from the
 * catalogue; picking a row reads the text, from the user's folder or else from the archive, and
 * puts it in the viewer. Actions that would replace the viewer's text first ask about unsaved
 * edits. The shown title, the file it was read from and a hash of that file's bytes are kept
 * together, so that a save can notice a change made elsewhere. The listing mode and its query are
 * kept too, so that the list can be rebuilt or extended after a save.
 */
#include "CataloguePage.h"

#include "core/base/Error.h"
#include "core/base/Identity.h"
#include "core/online/WebAddress.h"
#include "core/search/TextMatch.h"
#include "core/text/ConflictCopy.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"
#include "core/text/Titles.h"
#include "gui/art/PictureButton.h"
#include "gui/catalogue/TitleListModel.h"
#include "gui/common/Actions.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/ListHint.h"
#include "gui/common/ReflowLayouts.h"
#include "gui/viewer/AutoScroller.h"
#include "gui/viewer/SheetViewer.h"
#include "gui/viewer/TransposeBar.h"
#include "gui/viewer/ViewerTools.h"
#include "platform/DataPaths.h"
#include "platform/Desktop.h"
#include "ui_CataloguePage.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <melodrix/BuildConfig.h>
#include <utility>

namespace melodrix {

namespace {

    // The user file's template: a separator line, the title, another separator line.
    constexpr int separatorWidth = 57;

// The macro marks a text for translation and leaves the literal as it is. Its context is
// melodrix::ActionTable, so a translation is found when it is looked up under that context, not
// under the page's own class.
#define PAGE_TEXT(text) QT_TRANSLATE_NOOP("melodrix::ActionTable", text)
    const ActionTable& catalogueActions()
    {
        // Built at the first call and shared from then on. Escape stands in the table twice
        // without a clash: one entry belongs to the search box and works while that box itself has
        // the focus, the other belongs to the viewer and its children. The words "search" and
        // "viewer" are the keys that setUpEditKeys maps to the actual widgets.
        static const ActionTable table("CataloguePage", PAGE_TEXT("Lyric and chord pages: search and editing"),
            "main/catalogue",
            {
                { "actSearch", PAGE_TEXT("Search"), { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) },
                    Qt::WidgetShortcut, "search" },
                { "actClearSearch", PAGE_TEXT("Empty the search box"), { QKeySequence(Qt::Key_Escape) },
                    Qt::WidgetShortcut, "search" },
                { "actSaveEdit", PAGE_TEXT("Save the edited text"), { QKeySequence(Qt::CTRL | Qt::Key_S) },
                    Qt::WidgetWithChildrenShortcut, "viewer" },
                { "actCancelEdit", PAGE_TEXT("Cancel editing"), { QKeySequence(Qt::Key_Escape) },
                    Qt::WidgetWithChildrenShortcut, "viewer" },
            });
        return table;
    }
#undef PAGE_TEXT

} // namespace

// The catalogue is built from m_traits, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so m_traits has to stay declared
// before m_catalogue.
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
    // The order of these steps matters. setUpForm gives the list its model, and with it the
    // selection model that connectControls connects to; foldForNarrowWindows creates the wrapping
    // rows into which the add functions later insert their parts.
    setUpForm();
    foldForNarrowWindows();
    nameControls();
    setUpViewer();
    const Ui::CataloguePage& ui = *m_ui;
    m_tools = new ViewerTools(
        { ui.viewer, ui.btnAutoScroll, ui.btnScrollSlower, ui.btnScrollFaster, ui.lblScrollSpeed, ui.btnPrint,
            ui.btnExportPdf, ui.chkIgnoreAccents,
            { ui.findBar, ui.txtFind, ui.lblFindHits, ui.btnFindPrevious, ui.btnFindNext, ui.btnFindClose } },
        *this, [this] { return selectedRow() < 0 ? QString() : m_model->title(selectedRow()); });
    connectControls();
    setUpEditKeys();
    setUpHint();
    // The list gets key presses itself, but mouse presses and drags arrive at its viewport, so
    // both are watched.
    m_ui->titleList->installEventFilter(this);
    m_ui->titleList->viewport()->installEventFilter(this);
    m_ui->searchBox->installEventFilter(this);
    // Song files dropped on the list, the viewer or the page are imported.
    setAcceptDrops(true);
    m_ui->titleList->viewport()->setAcceptDrops(true);
    m_ui->viewer->viewport()->installEventFilter(this);
    // Focus given to the page goes to its first control.
    setFocusProxy(m_ui->languageBox);
}

// Defined here because deleting m_ui needs the complete Ui::CataloguePage, whose header this
// source file includes.
CataloguePage::~CataloguePage() = default;

// What the form leaves to the page: its languages and texts, and the pictures.
void CataloguePage::setUpForm()
{
    Ui::CataloguePage& ui = *m_ui;
    for (const Language& language : m_traits.languages)
        ui.languageBox->addItem(language.shownName);
    // Filling an empty combo box selects its first entry. Going back to -1 makes the page start
    // with no language, which selectedLanguage reports as no value.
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
    // The search address travels with the button as a property; LaunchHK reads it back under the
    // same key and joins the title to it.
    ui.watchButton->setProperty("HelpKeyword", QString::fromUtf8(build::videoSearchUrl));
}

// A narrow window puts the viewer below the list rather than beside it, and wraps the rows
// above and below the viewer, rather than scrolling sideways. (The designed layouts go.)
void CataloguePage::foldForNarrowWindows()
{
    // The designed layouts do not outlive the replacement, so their pointers in m_ui are set to
    // null on the way. Later code has to go through m_previewRow and m_buttonRow instead.
    replaceLayout(std::exchange(m_ui->columns, nullptr), new ColumnsLayout);
    m_previewRow = wrapRow(std::exchange(m_ui->previewRow, nullptr));
    m_buttonRow = wrapRow(std::exchange(m_ui->buttonRow, nullptr));
    // The editing tools and the autoscroll controls each wrap as one group.
    for (QWidget* part : std::initializer_list<QWidget*> { m_ui->deleteButton, m_ui->editButton, m_ui->acceptButton,
             m_ui->cancelButton, m_ui->btnScrollSlower, m_ui->lblScrollSpeed, m_ui->btnScrollFaster })
        m_buttonRow->keepWithPrevious(part);
}

// Replaces the object names from the form with those of the traits. From here on a lookup by
// object name has to use the trait's name; this class is not affected, as it reaches its controls
// through m_ui. The table refers to the strings in m_traits rather than copying them.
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
    m_ui->viewer->setFont(SheetViewer::fixedPitchFont());
}

const ActionTable& CataloguePage::actionTable()
{
    return catalogueActions();
}

// Save and Cancel of the editor (Ctrl+S, Escape) work while the viewer is the editor; the
// search box runs the search on Enter and empties on Escape. The buttons run the page's
// own handlers.
void CataloguePage::setUpEditKeys()
{
    const Ui::CataloguePage& ui = *m_ui;
    const Actions actions = catalogueActions().create(*this,
        { { QStringLiteral("viewer"), ui.viewer }, { QStringLiteral("search"), ui.searchBox } });
    bindButton(actions["actSaveEdit"], ui.acceptButton, ButtonHint::Own);
    bindButton(actions["actCancelEdit"], ui.cancelButton, ButtonHint::Own);
    // Return and Enter both end up here as Key_Return, which searchKeyPress treats the same as
    // Key_Enter.
    connectGuarded(actions["actSearch"], &QAction::triggered, this, [this] { searchKeyPress(Qt::Key_Return); });
    connectGuarded(actions["actClearSearch"], &QAction::triggered, this, [this] { searchKeyPress(Qt::Key_Escape); });
}

// A word in the empty list when there is no catalogue to list, rather than nothing at all.
void CataloguePage::setUpHint()
{
    m_hint = new ListHint(m_ui->titleList);
    // The row count can change by a refill, an added title or a removed one, and each comes with a
    // signal of its own. A change of the listing mode alone sends none of them, which is why
    // setListing updates the hint as well.
    connectGuarded(m_model, &QAbstractItemModel::modelReset, this, &CataloguePage::updateHint);
    connectGuarded(m_model, &QAbstractItemModel::rowsInserted, this, &CataloguePage::updateHint);
    connectGuarded(m_model, &QAbstractItemModel::rowsRemoved, this, &CataloguePage::updateHint);
    updateHint();
}

// Why the list is empty, where the user might not guess it: no catalogue to list, or a
// language picked while "don't load until I search" keeps its titles back. Nothing while a
// language switch is under way, so that no passing state is announced.
QString CataloguePage::emptyListHint() const
{
    if (m_switching || m_model->rowCount() > 0)
        return QString();
    if (!m_traits.missingArchiveHint.isEmpty() && !m_catalogue.archiveExists())
        return m_traits.missingArchiveHint;
    // Say the "load on search" box is ticked and a language with 300 titles is picked: the listing
    // stays Nothing, the list has no rows, and this hint appears. A search without finds sets
    // Listing::Titles instead, so the list then stays empty without a hint.
    if (m_listing == Listing::Nothing && m_listLanguage && !m_catalogue.all().isEmpty())
        return tr("Type words and press SEARCH, or press SHOW ALL to list every title");
    return QString();
}

void CataloguePage::updateHint()
{
    if (!m_switching)
        m_hint->setHint(emptyListHint());
}

void CataloguePage::connectControls()
{
    const Ui::CataloguePage& ui = *m_ui;
    // The activated signal comes from the user's choice and not from setCurrentIndex. showTitle
    // and languageChange rely on that when they move the box themselves; with currentIndexChanged
    // they would start a second switch.
    connectGuarded(ui.languageBox, &QComboBox::activated, this, [this] { languageChange(SwitchOrigin::LanguageBox); });
    // A click shows the title; so does moving through the list with the keys.
    connectGuarded(ui.titleList, &QListView::clicked, this, &CataloguePage::showSelected);
    // The selection model belongs to the model set in setUpForm. Another setModel on the list
    // would give it a new selection model and leave this connection on the old one.
    connectGuarded(ui.titleList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) {
            // A mouse click is already handled by the clicked signal, so the row change it causes
            // is passed over here and the text is not read twice. m_holdSelection shuts out row
            // changes made by the page itself while it puts the selection back.
            if (m_keyboardNavigation && !m_holdSelection && current.isValid())
                showSelected();
        });
    connectGuarded(ui.wordWrapBox, &QAbstractButton::clicked, this, &CataloguePage::wordWrapClick);
    connectGuarded(ui.exportButton, &QAbstractButton::clicked, this, &CataloguePage::exportClick);
    connectGuarded(ui.copyButton, &QAbstractButton::clicked, this, &CataloguePage::copyClick);
    connectGuarded(ui.watchButton, &QAbstractButton::clicked, this, &CataloguePage::watchClick);
    connectGuarded(ui.searchButton, &QAbstractButton::clicked, this, &CataloguePage::searchRequested);
    connectGuarded(ui.showAllButton, &QAbstractButton::clicked, this, &CataloguePage::showAll);
    connectGuarded(ui.addButton, &QAbstractButton::clicked, this, &CataloguePage::addClick);
    connectGuarded(ui.editButton, &QAbstractButton::clicked, this, &CataloguePage::editClick);
    connectGuarded(ui.acceptButton, &QAbstractButton::clicked, this, &CataloguePage::saveClick);
    connectGuarded(ui.cancelButton, &QAbstractButton::clicked, this, &CataloguePage::cancelClick);
    connectGuarded(ui.deleteButton, &QAbstractButton::clicked, this, &CataloguePage::deleteClick);
}

namespace {

    // The part, or its controls in their own tab order, come after `before`.
    void followInTabOrder(QWidget* before, QWidget* part)
    {
        // The controls are gathered before any is moved, because setTabOrder relinks the very
        // focus chain that the loop walks along.
        QList<QWidget*> controls;
        if (part->focusPolicy() & Qt::TabFocus)
            controls.append(part);
        // The chain is a ring. The walk ends at the first widget outside the part, at the latest
        // on coming back to the part, since a widget is not its own ancestor.
        for (QWidget* w = part->nextInFocusChain(); part->isAncestorOf(w); w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus)
                controls.append(w);
        }
        // Links them one after the other: with `before` A and controls X and Y, the Tab key goes
        // A, X, Y and then on to what followed.
        QWidget* previous = before;
        for (QWidget* control : controls) {
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }

} // namespace

void CataloguePage::addSearchPart(QWidget* part)
{
    QVBoxLayout* column = m_ui->left;
    column->insertWidget(column->indexOf(m_ui->chkIgnoreAccents), part);
    followInTabOrder(m_ui->showAllButton, part);
}

void CataloguePage::addSongsPart(QWidget* part)
{
    m_ui->left->addWidget(part);
    followInTabOrder(m_ui->chkIgnoreAccents, part);
}

void CataloguePage::addExportButton(QAbstractButton* button)
{
    m_buttonRow->insertWidget(m_buttonRow->indexOf(m_ui->exportButton), button);
    // The second call is needed to pull the save button in behind the new one, giving the order
    // PDF, new button, save, the same as on the screen.
    QWidget::setTabOrder(m_ui->btnExportPdf, button);
    QWidget::setTabOrder(button, m_ui->exportButton);
}

void CataloguePage::addViewerPart(QWidget* part)
{
    m_previewRow->insertWidget(m_previewRow->indexOf(m_ui->wordWrapBox), part);
    followInTabOrder(m_ui->chkIgnoreAccents, part);
}

namespace {

    // The local files and folders that a drag carries; none for anything else.
    QStringList droppedPaths(const QMimeData* data)
    {
        QStringList paths;
        if (!data || !data->hasUrls())
            return paths;
        // In a mixed drag the local files count and web links are left out. A drag of links alone
        // gives an empty list, and the callers then hand the event on as not theirs.
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
        return paths;
    }

} // namespace

bool CataloguePage::takeDrag(QDropEvent* event)
{
    if (droppedPaths(event->mimeData()).isEmpty())
        return false;
    // Copy is set whatever the source proposes: after a move the source may delete its files,
    // while the import is meant to leave them in place. One function serves both enter and move,
    // as both events derive from QDropEvent.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

bool CataloguePage::takeDrop(QDropEvent* event)
{
    const QStringList paths = droppedPaths(event->mimeData());
    if (paths.isEmpty())
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The file manager waits for the drop to end: the import's dialogs come after it.
    QTimer::singleShot(0, this, [this, paths] {
        if (confirmLeavingEdit())
            Q_EMIT filesDropped(paths);
    });
    return true;
}

void CataloguePage::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takeDrag(event))
        QWidget::dragEnterEvent(event);
}

void CataloguePage::dragMoveEvent(QDragMoveEvent* event)
{
    if (!takeDrag(event))
        QWidget::dragMoveEvent(event);
}

void CataloguePage::dropEvent(QDropEvent* event)
{
    if (!takeDrop(event))
        QWidget::dropEvent(event);
}

void CataloguePage::addViewerTool(QWidget* tool)
{
    m_buttonRow->insertWidget(m_buttonRow->indexOf(m_ui->btnPrint), tool);
    followInTabOrder(m_ui->btnScrollFaster, tool);
}

bool CataloguePage::eventFilter(QObject* watched, QEvent* event)
{
    // The viewer takes song files while it is read-only. As an editor it keeps its own handling of
    // drops, so that text can be dragged into it.
    const bool dropTarget
        = watched == m_ui->titleList->viewport() || (watched == m_ui->viewer->viewport() && m_ui->viewer->isReadOnly());
    if (dropTarget) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (takeDrag(static_cast<QDropEvent*>(event)))
                return true;
            break;
        case QEvent::Drop:
            if (takeDrop(static_cast<QDropEvent*>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    // Remembers how the list is being used and lets the event through. The filter sees the key
    // before the list does, so the flag is set by the time the resulting row change reaches the
    // handler in connectControls.
    if (event->type() == QEvent::KeyPress) {
        if (watched == m_ui->titleList)
            m_keyboardNavigation = true;
    } else if (event->type() == QEvent::MouseButtonPress && watched == m_ui->titleList->viewport()) {
        m_keyboardNavigation = false;
    }
    return QWidget::eventFilter(watched, event);
}

// Not connected to the model: code that changes the rows has to call this afterwards, or the label
// keeps the old number.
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

void CataloguePage::languageChange(SwitchOrigin origin)
{
    const bool fromBox = origin == SwitchOrigin::LanguageBox;
    if (hasUnsavedText()) {
        // The box shows the language picked just now; the text is saved, if at all, in
        // the language it was written in.
        QComboBox* box = m_ui->languageBox;
        const int picked = box->currentIndex();
        // The box goes back to the list's language because saveEdits takes its folder from the
        // box. If the user cancels, it stays there and so agrees with the list; after Save or
        // Discard the picked language is put back and the switch goes on.
        box->setCurrentIndex(m_listLanguage ? int(m_traits.languages.indexOf(*m_listLanguage)) : -1);
        if (!confirmLeavingEdit())
            return;
        box->setCurrentIndex(picked);
    }
    m_switching = true;
    // The count and the hint are set whatever happens to the pass.
    const auto closing = qScopeGuard([this] {
        // The flag has to fall first, since updateHint does nothing while it is set.
        m_switching = false;
        setCountText();
        updateHint();
    });
    m_tools->forgetSearch();
    clearViewer();
    m_model->clear();
    setListing(Listing::Nothing);
    const std::optional<Language> language = selectedLanguage();
    // A switch that does not come from the box empties the list and leaves m_listLanguage as it
    // was. Functions that change the lists compare the two languages, so that titles of one
    // language do not end up in the list of another.
    if (fromBox)
        m_listLanguage = language;
    m_catalogue.switchLanguage(language, fromBox);
    if (fromBox && !m_ui->lazyBox->isChecked()) {
        m_model->setSortedTitles(m_catalogue.sortedAll());
        setListing(Listing::All);
    }
    // Titles missing for a reason the user can mend are named once per switch.
    const QString unreadable = Catalogue::unreadableFoldersMessage(m_catalogue.takeUnreadableFolders());
    if (!unreadable.isEmpty())
        showError(this, unreadable);
    if (language)
        tellConflictCopies(*language);
}

// A file-sync tool that found a text changed on two computers keeps both, one under a
// name of its own; that copy lists as a title of its own until the user picks one.
void CataloguePage::tellConflictCopies(const Language& language)
{
    const QDir folder(m_catalogue.userFolderOf(language));
    QStringList news;
    for (const QString& name :
        folder.entryList({ QStringLiteral("*.sync-conflict-*"), QStringLiteral("*conflicted copy*") },
            QDir::Files | QDir::Hidden)) {
        const QString path = folder.filePath(name);
        // The name patterns are a coarse first choice and isConflictCopy decides. m_toldCopies
        // holds full paths, so a copy is reported once by this page, however often the user
        // switches back to its language.
        if (isConflictCopy(name) && !m_toldCopies.contains(path)) {
            m_toldCopies.insert(path);
            news.append(QDir::toNativeSeparators(path));
        }
    }
    if (!news.isEmpty())
        Dialogs::message(this, QMessageBox::Information, QString::fromLatin1(productName),
            tr("A file-sync tool kept a second version of a text it found changed on two computers:\n%1\n"
               "It is listed under its own name: compare the two, keep what you want and delete the other")
                .arg(news.join(u'\n')));
}

// The mode and the query are what userTitlesChanged needs to build the same list again, and what
// listSavedTitle needs to decide whether a new title belongs in it.
void CataloguePage::setListing(Listing listing, const QString& query)
{
    m_listing = listing;
    m_listQuery = query;
    updateHint();
}

std::optional<Language> CataloguePage::selectedLanguage() const
{
    // The index of the box is also the index into m_traits.languages, because setUpForm adds the
    // entries in that order; sorting or filtering the box would break this.
    const int index = m_ui->languageBox->currentIndex();
    if (index < 0 || index >= m_traits.languages.size())
        return std::nullopt;
    return m_traits.languages.at(index);
}

void CataloguePage::loadTitles(const Language& language)
{
    m_catalogue.loadTitles(language);
}

void CataloguePage::loadUserTitles(const Language& language)
{
    if (!m_catalogue.hasLanguage(language))
        return;
    m_catalogue.loadUserTitles(language);
    m_ui->countLabel->setText(QStringLiteral("[ %1 ]").arg(m_model->rowCount()));
}

bool CataloguePage::hasTitle(const Language& language, const QString& title) const
{
    return m_catalogue.hasTitle(language, title);
}

void CataloguePage::showTitle(const Request& request)
{
    if (!confirmLeavingEdit())
        return;
    // Setting the index here runs no handler. A language the page does not have selects none.
    m_ui->languageBox->setCurrentIndex(int(m_traits.languages.indexOf(request.language)));
    // Lists of another language, picked by hand since, are no place to look for the title.
    if (request.reload == Reload::Always || m_catalogue.all().isEmpty() || m_listLanguage != selectedLanguage())
        languageChange(SwitchOrigin::LanguageBox);
    m_ui->searchBox->setText(request.title);
    // The search reads its words from the search box, so the text is set first, and it refills the
    // model, so the row is looked up afterwards. If no title is equal, the selection is cleared,
    // showSelected returns at once and the viewer stays empty from the search.
    lookUpSearch();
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
    // Moves the current row along with the selection, so that the arrow keys go on from here. This
    // sends currentRowChanged; a caller that does not want the text shown by it has to set
    // m_holdSelection first.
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
    // The text as it stands becomes the unmodified state. On entering, this makes later typing
    // count as a change; on leaving, it drops the mark of unsaved text, so a save has to be
    // written before setEditing(false) is called.
    ui.viewer->document()->setModified(false);
}

bool CataloguePage::hasUnsavedText() const
{
    return !m_ui->viewer->isReadOnly() && m_ui->viewer->document()->isModified();
}

// True tells the caller to go on: there was nothing unsaved, it was saved, or it was given up.
// Discard just takes away the modified mark and leaves the text for the caller to replace. Closing
// the question counts as Cancel.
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
    // Two ways of not saving are kept apart. When guarded returns false, the function ends without
    // a message of its own; when saveEdits ran and returned false, the title was empty, and the
    // user is told so below.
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
    m_shownFile.clear();
    // An empty path also ends the watch on the file shown before, so its later changes no longer
    // refill the viewer.
    setReadFile(QString(), 0);
    sheetShown();
}

void CataloguePage::setViewerText(const QString& text)
{
    m_ui->viewer->setPlainText(text);
    m_ui->viewer->document()->setModified(false);
}

QString CataloguePage::titleLine() const
{
    // Blocks count from 0, so block 1 is the second line, where the template of addClick leaves
    // room for the title. A text of one line has no such block and gives an empty title.
    return m_ui->viewer->document()->findBlockByNumber(1).text();
}

QString CataloguePage::viewerContent() const
{
    // Chords shown in another notation are copied and saved in letters, as written.
    const TransposeBar* transpose = m_tools->transposeBar();
    return transpose ? transpose->shownInLetters() : m_ui->viewer->content();
}

std::optional<CataloguePage::ShownSheet> CataloguePage::shownSheet() const
{
    const std::optional<Language> language = selectedLanguage();
    if (!m_shownTitle || !language)
        return std::nullopt;
    const TransposeBar* transpose = m_tools->transposeBar();
    return ShownSheet { *language, *m_shownTitle, transpose ? transpose->shift() : 0 };
}

std::optional<Language> CataloguePage::languageNamed(const QString& folderName) const
{
    for (const Language& language : m_traits.languages) {
        if (language.folderName == folderName)
            return language;
    }
    return std::nullopt;
}

void CataloguePage::refreshSheets(const Language& language)
{
    m_catalogue.loadTitles(language);
    m_catalogue.loadUserTitles(language);
}

bool CataloguePage::sheetListed(const Language& language, const QString& title) const
{
    return m_catalogue.hasTitle(language, title);
}

std::optional<QString> CataloguePage::sheetText(const Language& language, const QString& title)
{
    // Both lists are loaded first because hasTitle looks in what has been loaded. The viewer, the
    // box and the selection are left alone, so any language of the page can be asked for.
    m_catalogue.loadTitles(language);
    m_catalogue.loadUserTitles(language);
    if (!m_catalogue.hasTitle(language, title))
        return std::nullopt;
    return readText(language, title).text;
}

SheetMover CataloguePage::sheetMover(const Language& language, const QString& title)
{
    if (!m_catalogue.isUserTitle(language, title))
        return {};
    return userFileMover(m_catalogue.userFilePath(language, title));
}

SheetMover CataloguePage::userFileMover(const QString& /*path*/) const
{
    return {};
}

int CataloguePage::autoScrollSpeed() const
{
    return m_tools->autoScroller().speed();
}

std::optional<TextMarks::Search> CataloguePage::searchMarks() const
{
    return m_tools->marks().search();
}

CataloguePage::SheetText CataloguePage::readShownText(const QString& title)
{
    return readText(selectedLanguage().value_or(Language {}), title);
}

CataloguePage::SheetText CataloguePage::readText(const Language& language, const QString& title)
{
    // A user text goes before a catalogue text of the same title. Its stamp is the hash of the
    // bytes as they lie on the disk, not of the shown text, so confirmOverwrite and followReadFile
    // can compare it with a fresh read. A catalogue text has no file, which keeps it out of both.
    if (m_catalogue.isUserTitle(language, title)) {
        const QString path = m_catalogue.userFilePath(language, title);
        const QByteArray bytes = readTextFile(path, ArchiveReader::defaultEntryCap());
        return { userFileText(path, bytes), true, path, qHashBits(bytes.data(), size_t(bytes.size())) };
    }
    return { viewerText(m_catalogue.extract(language, title), TextOrigin::Catalogue, m_traits.utf16), false, {} };
}

QString CataloguePage::userFileText(const QString&, const QByteArray& bytes) const
{
    // A user's own text that was saved as UTF-16 comes back whole on either page.
    return m_traits.utf16 ? viewerText(bytes, TextOrigin::UserFile, true) : savedUserText(bytes);
}

// No value sends editClick and saveEdits the plain way, where the shown text itself is edited. A
// value sends them the other way: the source is edited, sourceTitle gives its title and
// writeSource stores it.
std::optional<QString> CataloguePage::editableSource(const QString&) const
{
    return std::nullopt;
}

QString CataloguePage::sourceTitle(const QString&, const QString&) const
{
    return QString();
}

void CataloguePage::writeSource(const QString& path, const QString& source) const
{
    saveTextFile(path, source);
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
    // The save may have removed the wanted row, for example when it was the edited sheet itself
    // and its title changed. Then there is nothing left to show.
    if (!wanted.isValid())
        return;
    const int row = wanted.row();
    // Saving selects the saved title, so the selection may have left the row the user clicked.
    // With row 5 clicked and a title inserted at row 2, the persistent index now says 6, and that
    // row is selected again. The hold keeps this change from calling showSelected a second time.
    if (row != selectedRow()) {
        m_holdSelection = true;
        selectRow(row);
        m_holdSelection = false;
    }
    // Read first: a text that cannot be read leaves the viewer and the buttons as they were.
    const QString title = m_model->title(row);
    const SheetText shown = readShownText(title);
    QPlainTextEdit* viewer = m_ui->viewer;
    // Painting is held back until the text and the cursor are both in place. The read, which may
    // throw, is over by now, so an error there cannot leave the viewer with its updates off.
    if (m_traits.batchViewerUpdate)
        viewer->setUpdatesEnabled(false);
    setViewerText(shown.text);
    viewer->moveCursor(QTextCursor::Start);
    viewer->setUpdatesEnabled(true);
    m_shownTitle = title;
    m_shownFile = shown.file;
    setReadFile(shown.file, shown.stamp);
    m_ui->deleteButton->setEnabled(shown.userFile);
    m_ui->editButton->setEnabled(shown.userFile);
    m_tools->shown(shown.userFile);
    sheetShown();
}

void CataloguePage::showAgain()
{
    if (!m_shownTitle)
        return;
    // Reads the text anew rather than reusing what the viewer holds, so it serves after a save and
    // after a change made elsewhere. The selection and the list are not touched.
    const SheetText shown = readShownText(*m_shownTitle);
    setViewerText(shown.text);
    m_ui->viewer->moveCursor(QTextCursor::Start);
    m_shownFile = shown.file;
    setReadFile(shown.file, shown.stamp);
    m_tools->shown(shown.userFile);
    sheetShown();
}

void CataloguePage::userTitlesChanged()
{
    const std::optional<Language> language = selectedLanguage();
    // Lists of no language, or of another one than the box shows, read the folder at the
    // next switch.
    if (!language || language != m_listLanguage || !m_ui->viewer->isReadOnly())
        return;
    const std::optional<QString> shown = m_shownTitle;
    m_catalogue.switchLanguage(language, true);
    // The list is rebuilt in the mode it had. With Listing::Nothing neither branch runs and the
    // list is left as it is.
    if (m_listing == Listing::All)
        m_model->setTitles(m_catalogue.all());
    else if (m_listing == Listing::Titles)
        m_model->setTitles(filterTitles(m_catalogue.all(), m_listQuery, m_tools->folding()));
    setCountText();
    updateHint();
    // The shown text may have been replaced.
    if (shown && m_catalogue.hasTitle(*language, *shown)) {
        // Refilling the model loses the selection, so it is put back before the text is read
        // again.
        reselectShownTitle();
        guarded(this, [this] { showAgain(); });
    } else if (shown) {
        clearViewer();
    }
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
    // Checked before the title becomes part of a path, where a separator in it would lead to
    // another folder. A title "Song" ends up as Output/Song.txt below the current folder.
    if (!isSafeFileName(title))
        throw Error(tr("Cannot save \"%1\" as a text file: the title cannot name a file").arg(title));
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("Output/") + title + QStringLiteral(".txt"));
    saveTextFile(path, viewerContent());
    Q_EMIT textFileSaved(path);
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
    setListing(Listing::Titles, query);
    // Finds in a list in title order are in title order; else they are sorted.
    if (const TitleList* sorted = m_catalogue.sortedAllIfAtHand())
        m_model->setSortedTitles(filterTitles(*sorted, query, m_tools->folding()));
    else
        m_model->setTitles(filterTitles(m_catalogue.all(), query, m_tools->folding()));
    m_tools->searched(query, TextQuery::Mode::AllWords);
    setCountText();
}

void CataloguePage::searchRequested()
{
    titleSearch();
}

void CataloguePage::lookUpSearch()
{
    titleSearch();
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
        languageChange(SwitchOrigin::LanguageBox);
        return;
    }
    // languageChange lists the titles while this box is unticked, so it is unticked for the length
    // of the call and ticked again even if the call throws. Unsaved text has been dealt with
    // above, so languageChange does not ask a second time.
    lazy->setChecked(false);
    const auto again = qScopeGuard([lazy] { lazy->setChecked(true); });
    languageChange(SwitchOrigin::LanguageBox);
}

void CataloguePage::addClick()
{
    if (!selectedLanguage())
        return;
    if (!confirmLeavingEdit())
        return;
    setEditing(true);
    m_editingSource = false;
    QPlainTextEdit* viewer = m_ui->viewer;
    const QString separator(separatorWidth, u'=');
    clearViewer();
    // Gives a line of 57 equals signs, an empty line for the title, a second line of signs and
    // room for the words. setViewerText marks this as unmodified, so leaving an untouched template
    // raises no question.
    setViewerText(separator + QStringLiteral("\n\n") + separator + QStringLiteral("\n\n"));
    // Ready for the title on the second line.
    viewer->setTextCursor(QTextCursor(viewer->document()->findBlockByNumber(1)));
    viewer->setFocus();
}

void CataloguePage::editClick()
{
    // A sheet of the page's own format is edited as its source.
    const std::optional<QString> source = m_shownFile.isEmpty() ? std::nullopt : editableSource(m_shownFile);
    setEditing(true);
    m_editingSource = source.has_value();
    if (source) {
        setViewerText(*source);
        m_ui->viewer->moveCursor(QTextCursor::Start);
    }
    m_ui->viewer->setFocus();
}

void CataloguePage::saveClick()
{
    saveEdits();
}

// False means that the title is empty; other failures throw. Either way setEditing(false) has not
// been reached, so the editor stays open with its text.
bool CataloguePage::saveEdits()
{
    if (m_editingSource) {
        const std::optional<Language> language = selectedLanguage();
        if (!language)
            throw Error(tr("Cannot save \"%1\": no language is selected").arg(m_shownTitle.value_or(QString())));
        return saveSource(*language);
    }
    const QString title = titleLine();
    if (title.isEmpty())
        return false;
    const std::optional<Language> language = selectedLanguage();
    if (!language)
        throw Error(tr("Cannot save \"%1\": no language is selected").arg(title));
    if (!isSafeFileTitle(title))
        throw Error(tr("Cannot save \"%1\": the title cannot name a file").arg(title));
    // A text that cannot be written stays in the editor, to be saved once the title or
    // the folder is put right.
    const QString path = m_catalogue.userFilePath(*language, title);
    confirmOverwrite(path);
    saveTextFile(path, viewerContent());
    noteSaved(path);
    setEditing(false);
    listSavedTitle(*language, EncodeEntryName(title));
    return true;
}

bool CataloguePage::saveSource(const Language& language)
{
    const QString file = m_shownFile;
    const QString source = viewerContent();
    const QString title = EncodeEntryName(sourceTitle(source, file));
    if (title.isEmpty())
        return false;
    confirmOverwrite(file);
    writeSource(file, source);
    noteSaved(file);
    setEditing(false);
    m_editingSource = false;
    // The file keeps its name; its title may have changed.
    const QString old = m_shownTitle.value_or(QString());
    // Say "Old" was renamed to "New" in the source: the row of "Old" goes here and listSavedTitle
    // adds "New". With the title unchanged the row stays, and listSavedTitle finds it there and
    // adds nothing. The file keeps its old name, so the catalogue is told which file the title
    // belongs to.
    if (language == m_listLanguage) {
        m_catalogue.forgetUserTitle(language, old);
        const int row = sameTitle(old, title) ? -1 : m_model->findTitle(old);
        if (row >= 0)
            m_model->removeRow(row);
        m_catalogue.rememberOtherSheet(language, title, file);
    }
    listSavedTitle(language, title);
    setCountText();
    // The viewer still holds the source, and this replaces it with the sheet. It has to follow
    // listSavedTitle, which sets the title that showAgain reads.
    showAgain();
    return true;
}

void CataloguePage::confirmOverwrite(const QString& path)
{
    if (m_readFile.isEmpty() || QFileInfo(path) != QFileInfo(m_readFile))
        return;
    // Equal bytes mean that nobody else wrote the file since it was read, and the save goes on
    // without a question. A file that has disappeared since then leads to the question as well.
    if (QFileInfo::exists(path)) {
        const QByteArray bytes = readTextFile(path, ArchiveReader::defaultEntryCap());
        if (qHashBits(bytes.data(), size_t(bytes.size())) == m_readStamp)
            return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (Dialogs::message(this, QMessageBox::Warning, QString::fromLatin1(productName),
            tr("\"%1\" was changed outside this window (in another window of the program, or by a file-sync tool) "
               "since it was shown here. Save your text over it?")
                .arg(shown),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        throw Error(tr("Nothing was saved: \"%1\" keeps what was written there; your text stays here").arg(shown));
}

void CataloguePage::noteSaved(const QString& path)
{
    // Reads the file back, since the stamp is about bytes on the disk and the editor holds decoded
    // text. When the watcher then reports this very save, followReadFile finds the same stamp and
    // does nothing.
    const QByteArray bytes = readTextFile(path, ArchiveReader::defaultEntryCap());
    setReadFile(path, qHashBits(bytes.data(), size_t(bytes.size())));
}

void CataloguePage::setReadFile(const QString& path, size_t stamp)
{
    if (!m_readWatch) {
        m_readWatch = new QFileSystemWatcher(this);
        connectGuarded(m_readWatch, &QFileSystemWatcher::fileChanged, this, &CataloguePage::followReadFile);
    }
    // At most one file is watched. The same path with a new stamp, as after a save, keeps its
    // watch.
    if (m_readFile != path && !m_readWatch->files().isEmpty())
        m_readWatch->removePaths(m_readWatch->files());
    m_readFile = path;
    m_readStamp = stamp;
    // The watcher drops a file that is deleted or replaced, so the path is added again when it is
    // missing from its list.
    if (!path.isEmpty() && !m_readWatch->files().contains(path) && QFileInfo::exists(path))
        m_readWatch->addPath(path);
}

// The shown user text was written elsewhere (another window, a file-sync tool): shown as
// it is now, where the reader was, unless it is being edited here (Save then asks).
void CataloguePage::followReadFile()
{
    if (m_readFile.isEmpty() || !QFileInfo::exists(m_readFile))
        return;
    // A file renamed over the old one is another file to watch.
    if (!m_readWatch->files().contains(m_readFile))
        m_readWatch->addPath(m_readFile);
    if (!m_ui->viewer->isReadOnly())
        return;
    const QByteArray bytes = readTextFile(m_readFile, ArchiveReader::defaultEntryCap());
    if (qHashBits(bytes.data(), size_t(bytes.size())) == m_readStamp)
        return;
    QScrollBar* bar = m_ui->viewer->verticalScrollBar();
    // showAgain moves to the start of the text, so the position is taken before it and set after
    // it. If the text became shorter, the scroll bar limits the value to its new range.
    const int at = bar->value();
    showAgain();
    bar->setValue(at);
}

void CataloguePage::listSavedTitle(const Language& language, const QString& title)
{
    m_shownTitle = title;
    // Lists of another language take the title from the folder at their next switch.
    if (language == m_listLanguage) {
        m_catalogue.rememberUserTitle(language, title);
        // With the list showing finds for "blue", a saved "Red Sky" goes into the catalogue but
        // not into the list. It then has no row, and reselectShownTitle clears the selection.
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
    // The source of a sheet of the page's own format goes; the sheet is shown again.
    if (std::exchange(m_editingSource, false))
        showAgain();
}

void CataloguePage::deleteClick()
{
    if (!m_shownTitle)
        return;
    // A copy, and of the title in the viewer rather than of the selected row, which may differ
    // after a search or a save.
    const QString title = *m_shownTitle;
    if (!Dialogs::confirm(this, QString::fromLatin1(productName),
            m_traits.deleteQuestion + QStringLiteral("\n\n") + title))
        return;
    const std::optional<Language> language = selectedLanguage();
    // A title that could not name a file has no file to delete.
    if (language && isSafeFileTitle(title)) {
        const QString path = m_catalogue.userFilePath(*language, title);
        QFile file(path);
        // A file that is there and stays there keeps its title.
        if (file.exists() && !file.remove())
            throw Error(tr("Cannot delete file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        // Reached when the file is gone, whether removed just now or missing from the start. An
        // error above leaves both the catalogue and the list as they were.
        m_catalogue.forgetUserTitle(*language, title);
    }
    const int row = m_model->findTitle(title);
    if (row >= 0)
        m_model->removeRow(row);
    setCountText();
}

} // namespace melodrix
