#pragma once

#include "gui/common/Dialogs.h"

#include <QDialog>
#include <QtTest>

#include <functional>

namespace melodrix::test {

// Drives the program's own dialogs: each one that the program runs is shown without a
// modal loop and handed to `body`, which works it as a user would. A dialog that the
// body leaves open is closed through its close box afterwards. Counts the dialogs run.
class DialogDriver {
public:
    explicit DialogDriver(std::function<void(QDialog*)> body = {})
        : m_body(std::move(body))
    {
        Dialogs::setDialogHandler([this](QDialog* dialog) {
            ++runs;
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog))
                qWarning("dialog was not exposed");
            if (m_body)
                m_body(dialog);
            if (dialog->isVisible())
                dialog->close();
            return dialog->result();
        });
    }
    ~DialogDriver() { Dialogs::setDialogHandler({}); }

    void setBody(std::function<void(QDialog*)> body) { m_body = std::move(body); }

    int runs = 0;

private:
    std::function<void(QDialog*)> m_body;
};

} // namespace melodrix::test
