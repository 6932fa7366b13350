#include "CataloguePage.h"

#include "Dialogs.h"
#include "Pictures.h"
#include "TitleListModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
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
}

CataloguePage::~CataloguePage() = default;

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
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    m_viewer->setFont(mono);
    m_viewer->setStyleSheet(QStringLiteral("background: white;"));
    previewLabel->setBuddy(m_viewer);

    m_add = pictureButton(n.add, int(Picture::Add), QStringLiteral("Add New Lyric"));
    m_del = pictureButton(n.del, int(Picture::Delete), QStringLiteral("Delete Lyric"));
    m_edit = pictureButton(n.edit, int(Picture::Edit), QStringLiteral("Edit Lyric"));
    m_accept = pictureButton(n.accept, int(Picture::Accept), QStringLiteral("Save Lyric"));
    m_cancel = pictureButton(n.cancel, int(Picture::Cancel), QStringLiteral("Cancel Edit/Add"));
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
    leftBox->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftBox->setFixedWidth(280);
    columns->addWidget(leftBox);
    columns->addLayout(right, 1);

    connect(m_language, &QComboBox::activated, this, [this] { guarded(this, [this] { languageChange(m_language); }); });
}

void CataloguePage::setCountText()
{
    m_count->setText(QString::number(m_model->rowCount()) + m_spec.countSuffix);
}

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
    m_count->setText(QStringLiteral("[ %1 ]").arg(m_model->rowCount()));
}

QString CataloguePage::selectedTitle() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : m_model->title(row);
}

int CataloguePage::selectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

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
