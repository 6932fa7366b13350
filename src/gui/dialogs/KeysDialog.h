#pragma once

#include "gui/common/Actions.h"

#include <QDialog>

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class KeysDialog;
}

namespace melodrix {

class SettingsStore;

// The player's own keys: every command of every table with its keys, which the user adds
// (the next key pressed, from the keyboard or a pedal), replaces or clears, or sets back to
// the defaults; page turning can take the keys that common pedals and presenter clickers
// send in one go. Keys that would clash are named before anything is saved, and Save waits
// until none are left. The line at the bottom names the last key received and what it does
// on stage, so a pedal can be tried before the gig.
class KeysDialog final : public QDialog {
    Q_OBJECT

public:
    explicit KeysDialog(SettingsStore& store, QWidget* parent = nullptr);
    ~KeysDialog() override;

    // The keys as the dialog holds them now, saved or not.
    const UserKeys::Map& keys() const { return m_keys; }
    // Whether the next key press goes to the chosen command.
    bool isLearning() const { return m_learning != Learning::Off; }

    // The page-turn keys of common pedals and presenter clickers.
    static UserKeys::Map pedalProfile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Learning { Off, Add, Replace };

    void fitListToScreen();
    void fillTree();
    void showKeys();
    void learn(Learning how);
    void take(const QKeySequence& key);
    void showLastKey(const QKeySequence& key);
    void setKeys(const QString& name, const QList<QKeySequence>& keys);
    QString chosen() const;
    void save();

    std::unique_ptr<Ui::KeysDialog> m_ui;
    SettingsStore& m_store;
    UserKeys::Map m_keys;
    Learning m_learning = Learning::Off;
};

} // namespace melodrix
