/*
 * Shows up to six lines of the current song's words, sized by the window's height. A new set, a
 * new position and a resize each end in showWords, which rebuilds the label from the stored set
 * and position. These two may arrive in either order, as a position outside the set merely blanks
 * the label.
 */
#include "AudienceView.h"

#include "core/text/SheetTitle.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace melodrix {

namespace {

    constexpr int linesShown = 6;

} // namespace

AudienceView::AudienceView(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_words(new QLabel(this))
{
    setObjectName(QStringLiteral("audienceView"));
    setWindowTitle(tr("Audience"));
    // Closing destroys the view, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // It faces the audience: the leader's keys stay with the leader's windows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF2));
    setPalette(palette);
    setAutoFillBackground(true);
    m_words->setObjectName(QStringLiteral("lblAudienceWords"));
    m_words->setAlignment(Qt::AlignCenter);
    m_words->setWordWrap(true);
    m_words->setTextFormat(Qt::PlainText); // a song's text is never markup
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_words);
}

void AudienceView::setSet(const ShareSet& set)
{
    m_set = set;
    showWords();
}

void AudienceView::setPosition(SharePosition at)
{
    m_position = at;
    showWords();
}

QString AudienceView::shownText() const
{
    return m_words->text();
}

void AudienceView::showWords()
{
    if (m_position.song < 0 || m_position.song >= m_set.songs.size()) {
        m_words->clear();
        return;
    }
    const ShareSong& song = m_set.songs[m_position.song];
    // A missing song's text is not taken for a chord sheet, so none of its lines are dropped as
    // chords.
    const bool chords = song.entry.kind == SheetKind::Chord && !song.missing;
    const QStringList lines = withoutTitleBlock(song.text, song.entry.title).split(u'\n');
    QStringList words;
    // The position counts lines after the title block is left out; a negative one starts at the
    // top. Skipped lines do not count towards the six.
    for (qsizetype i = std::max(0, m_position.line); i < lines.size() && words.size() < linesShown; ++i) {
        const QString line = lines[i].trimmed();
        if (chords && isChordLine(line))
            continue;
        // Blank lines before the first words are dropped; later ones stay as gaps between verses
        // and use up a line.
        if (!line.isEmpty() || !words.isEmpty())
            words.append(line);
    }
    while (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    m_words->setText(words.join(u'\n'));
    QFont font = m_words->font();
    // The divisor is 6 * 3 / 2 + 1 = 10, so a height of 1080 gives 108 pixels; below 170 the size
    // stays at 16.
    font.setPixelSize(std::max(16, height() / (linesShown * 3 / 2 + 1)));
    m_words->setFont(font);
}

void AudienceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showWords();
}

} // namespace melodrix
