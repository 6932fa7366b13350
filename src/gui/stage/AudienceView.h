#pragma once

#include "core/share/ShareProtocol.h"

#include <QWidget>

class QLabel;

namespace melodrix {

// The audience form on a screen or projector facing the audience: the words of the song
// the leader plays, from the leader's line on, large and centred, light on black, no
// chords and nothing to press.
class AudienceView final : public QWidget {
    Q_OBJECT

public:
    explicit AudienceView(QWidget* parent = nullptr);

    void setSet(const ShareSet& set);
    void setPosition(SharePosition at);
    // The words on show, lines apart.
    QString shownText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showWords();

    ShareSet m_set;
    SharePosition m_position;
    QLabel* m_words = nullptr;
};

} // namespace melodrix
