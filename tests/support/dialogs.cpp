/*
 * Answers message boxes from a repeating timer, which keeps firing inside the event loop that an
 * open box runs. click(), press() and close_without_choice() only queue answers; poll() finds a
 * new visible box and hands it to answer(), which records it with describe() and then acts on it.
 * A box that meets an empty queue is rejected after a wait and recorded separately. Queue the
 * answers before the code that opens the box, since that code may not return until the box closes.
 */
#include "tests/support/dialogs.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace rillmint::testing {

namespace {
constexpr int kPollMs = 5;
// An unexpected box is closed after about two seconds so that a broken test fails instead of hanging.
constexpr int kUnexpectedPolls = 400;

// Every & goes, so "&Yes" becomes "Yes".
QString plain(QString text) {
    return text.remove(QLatin1Char('&'));
}
} // namespace

SeenDialog describe(QMessageBox *box) {
    SeenDialog seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    const auto buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        seen.buttons.append(plain(button->text()));
        // The query may return null, in which case the accessible name stays empty.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        seen.shown_buttons.push_back(
            {button->text(), button->shortcut(),
             accessible != nullptr ? accessible->text(QAccessible::Name) : QString()});
    }
    if (QPushButton *preset = box->defaultButton()) {
        seen.default_button = plain(preset->text());
    }
    return seen;
}

DialogAnswerer::DialogAnswerer() {
    poll_timer_.setInterval(kPollMs);
    connect(&poll_timer_, &QTimer::timeout, this, &DialogAnswerer::poll);
    poll_timer_.start();
}

DialogAnswerer::~DialogAnswerer() = default;

DialogAnswerer &DialogAnswerer::click(const QString &button_text) {
    answers_.push_back({Answer::Kind::Text, button_text, QMessageBox::NoButton});
    return *this;
}

DialogAnswerer &DialogAnswerer::click(QMessageBox::StandardButton button) {
    answers_.push_back({Answer::Kind::Standard, QString(), button});
    return *this;
}

DialogAnswerer &DialogAnswerer::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    answers_.push_back({Answer::Kind::Key, QString(), QMessageBox::NoButton, key, modifiers});
    return *this;
}

DialogAnswerer &DialogAnswerer::close_without_choice() {
    answers_.push_back({Answer::Kind::Close, QString(), QMessageBox::NoButton});
    return *this;
}

void DialogAnswerer::poll() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // current_ is a QPointer that becomes null when its box is destroyed, so a later box at the
    // same address still counts as new.
    if (box == nullptr || !box->isVisible() || box == current_) {
        return;
    }
    if (answers_.empty()) {
        unanswered_polls_ += 1;
        if (unanswered_polls_ >= kUnexpectedPolls) {
            unanswered_polls_ = 0;
            unexpected_.push_back(describe(box));
            current_ = box;
            box->reject();
        }
        return;
    }
    unanswered_polls_ = 0;
    // Set before answering, so that a box which a key press leaves open does not use up the next
    // answer at the next poll.
    current_ = box;
    answer(box);
}

void DialogAnswerer::answer(QMessageBox *box) {
    SeenDialog seen = describe(box);
    const Answer next = answers_.front();
    answers_.pop_front();
    QAbstractButton *target = nullptr;
    if (next.kind == Answer::Kind::Standard) {
        target = box->button(next.standard);
    } else if (next.kind == Answer::Kind::Text) {
        const auto buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            // Only the button's side is stripped: a queued "Yes" matches "&Yes", while a queued
            // "&Yes" matches nothing.
            if (plain(button->text()) == next.text) {
                target = button;
            }
        }
    }
    // An answer naming a button that the box lacks gets past both branches and closes the box,
    // leaving answered_with empty.
    if (target != nullptr) {
        seen.answered_with = plain(target->text());
        seen_.push_back(seen);
        target->click();
        return;
    }
    // answered_with stays empty here too, even if the key picks a button.
    if (next.kind == Answer::Kind::Key) {
        seen_.push_back(seen);
        // Through the window, as the keyboard's events come: accelerators are shortcuts of the window.
        QTest::keyClick(box->windowHandle(), next.key, next.modifiers);
        return;
    }
    seen_.push_back(seen);
    // The window's close button: a box with a reject-role button reads it as that button, like a player's
    // click on the title bar's cross.
    QPointer<QMessageBox> guard(box);
    box->close();
    // close() may have destroyed the box, hence the guard. A box with no button to stand for
    // Escape ignores close() and stays visible, so it is rejected directly.
    if (guard && guard->isVisible()) {
        guard->reject();
    }
}

} // namespace rillmint::testing
