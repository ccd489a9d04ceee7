#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <vector>

namespace rillmint::testing {

// What a test saw of a message box before it answered it.
struct SeenDialog {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;    // button texts in the order they were added
    QString default_button; // empty when none is set
    QString answered_with;  // the button clicked, or empty when closed without a choice
};

// Answers the modal message boxes that the game opens, one queued answer per box, in order. The game's
// questions run nested event loops, so the answer has to come from the event loop while the box is open.
class DialogAnswerer : public QObject {
    Q_OBJECT

public:
    DialogAnswerer();
    ~DialogAnswerer() override;

    // Click the button whose text is `button_text` (standard buttons by their QMessageBox::StandardButton).
    DialogAnswerer &click(const QString &button_text);
    DialogAnswerer &click(QMessageBox::StandardButton button);
    // Close the box through its window's close button, without choosing.
    DialogAnswerer &close_without_choice();

    const std::vector<SeenDialog> &seen() const { return seen_; }
    int pending() const { return static_cast<int>(answers_.size()); }
    // Message boxes that opened with no answer queued (each was closed so the test could go on).
    const std::vector<SeenDialog> &unexpected() const { return unexpected_; }

private:
    struct Answer {
        enum class Kind { Text, Standard, Close } kind;
        QString text;
        QMessageBox::StandardButton standard = QMessageBox::NoButton;
    };

    void poll();
    void answer(QMessageBox *box);

    std::deque<Answer> answers_;
    std::vector<SeenDialog> seen_;
    std::vector<SeenDialog> unexpected_;
    QTimer poll_timer_;
    QPointer<QMessageBox> current_;
    int unanswered_polls_ = 0;
};

SeenDialog describe(QMessageBox *box);

} // namespace rillmint::testing
