#pragma once

#include <QKeySequence>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <vector>

namespace rillmint::testing {

// A message box's button as the player meets it.
struct SeenButton {
    QString caption;         // with its accelerator's &, as set
    QKeySequence shortcut;   // the accelerator
    QString accessible_name; // what a screen reader reads
};

// What a test saw of a message box before it answered it.
struct SeenDialog {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;                   // button texts in the order they were added
    std::vector<SeenButton> shown_buttons; // the same buttons in full
    QString default_button;                // empty when none is set
    QString answered_with;                 // the button clicked, or empty when closed without a choice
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
    // Press `key` with `modifiers` on the box, as the player's keyboard does.
    DialogAnswerer &press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Close the box through its window's close button, without choosing.
    DialogAnswerer &close_without_choice();

    const std::vector<SeenDialog> &seen() const { return seen_; }
    int pending() const { return static_cast<int>(answers_.size()); }
    // Message boxes that opened with no answer queued (each was closed so the test could go on).
    const std::vector<SeenDialog> &unexpected() const { return unexpected_; }

private:
    struct Answer {
        enum class Kind { Text, Standard, Close, Key } kind;
        QString text;
        QMessageBox::StandardButton standard = QMessageBox::NoButton;
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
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
