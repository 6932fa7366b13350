#include "LyricPage.h"

namespace melodrix {

CataloguePageSpec LyricPage::pageSpec()
{
    CataloguePageSpec spec;
    spec.archiveFile = QStringLiteral("Lyric.db");
    spec.userFolder = QStringLiteral("MyLyric");
    spec.languages = lyricLanguages();
    spec.countSuffix = QStringLiteral(" Lyric(s)");
    spec.lazyText = QStringLiteral("Don't load Lyric(s) until I Search It");
    spec.lazyDefault = true;
    spec.listCaption = QStringLiteral("Lyric List :");
    spec.deleteQuestion = QStringLiteral("Are you sure you want to Delete this Lyric?");
    spec.lyricSearch = true;
    spec.names = { QStringLiteral("CmbCat"), QStringLiteral("chkDS"), QStringLiteral("Judul"), QStringLiteral("JJ"),
        QStringLiteral("Info"), QStringLiteral("WW"), QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"),
        QStringLiteral("btnWatch"), QStringLiteral("txtSearch"), QStringLiteral("btnSearch"), QStringLiteral("Button2"),
        QStringLiteral("btnAdd"), QStringLiteral("btnDel"), QStringLiteral("btnEdit"), QStringLiteral("btnSave"),
        QStringLiteral("btnCancel") };
    return spec;
}

LyricPage::LyricPage(const QString& programFolder, Desktop& desktop, QWidget* parent)
    : CataloguePage(pageSpec(), programFolder, desktop, parent)
{
    setObjectName(QStringLiteral("shtLL"));
}

void LyricPage::rbATClick(QObject*) { }
void LyricPage::btnSearchClick(QObject*) { }
void LyricPage::JudulClick(QObject*) { }
bool LyricPage::isSearching() const { return false; }
void LyricPage::abortSearchAndWait() { }

} // namespace melodrix
