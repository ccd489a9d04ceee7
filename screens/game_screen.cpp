/*
 * Joins the slot and shop panels to the keyboard. Spin keys pressed on the screen or on Spin reach
 * the slot panel's press_spin() through one shared check. Focus is moved before a focused button
 * is disabled, and an event filter on Spin brings it back later. Both panels must be added before
 * set_spin_enabled() or disable_purchase() runs, since these use the pointers unchecked.
 */
#include "screens/game_screen.h"

#include "screens/shop_panel.h"
#include "screens/slot_panel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>

namespace rillmint {

GameScreen::GameScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("game_screen"));
    main_layout_ = new QHBoxLayout(this);
    take_spin_keys(this);
}

void GameScreen::add_slot_panel(SlotPanel *panel) {
    slot_panel_ = panel;
    main_layout_->addWidget(panel);
    // Space and Return spin when the focus is on Spin or parked on the screen itself; on the other controls
    // they keep their own meaning.
    take_spin_keys(panel->spin_button());
    panel->spin_button()->installEventFilter(this);
}

void GameScreen::add_shop_panel(ShopPanel *panel) {
    shop_panel_ = panel;
    main_layout_->addWidget(panel);
}

void GameScreen::take_spin_keys(QWidget *holder) {
    auto *shortcut = new QShortcut(holder);
    shortcut->setKeys(
        {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Fires only when the holder itself has the focus. A wider context would make the screen's and
    // Spin's identical keys ambiguous, and activated would not be emitted.
    shortcut->setContext(Qt::WidgetShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, &GameScreen::spin_key_pressed);
}

void GameScreen::spin_key_pressed() {
    auto *stack = qobject_cast<QStackedWidget *>(parentWidget());
    // Without a stacked parent the screen counts as current.
    const bool current = stack == nullptr || stack->currentWidget() == this;
    if (current && QApplication::activeModalWidget() == nullptr && slot_panel_ != nullptr) {
        slot_panel_->press_spin();
    }
}

bool GameScreen::holds_focus() const {
    return window()->focusWidget() == this;
}

void GameScreen::set_spin_enabled(bool enabled) {
    // Must precede the disabling, during which Qt would already pass the focus on.
    if (!enabled && window()->focusWidget() == slot_panel_->spin_button()) {
        setFocus(Qt::OtherFocusReason);
    }
    slot_panel_->set_spin_enabled(enabled);
}

void GameScreen::disable_purchase() {
    if (window()->focusWidget() == shop_panel_->purchase_button()) {
        if (slot_panel_->is_spin_enabled()) {
            slot_panel_->spin_button()->setFocus(Qt::OtherFocusReason);
        } else {
            setFocus(Qt::OtherFocusReason);
        }
    }
    shop_panel_->set_purchase_enabled(false);
}

bool GameScreen::eventFilter(QObject *watched, QEvent *event) {
    QPushButton *spin = slot_panel_ != nullptr ? slot_panel_->spin_button() : nullptr;
    // EnabledChange arrives after the state has changed, so isEnabled() tells the new one. Focus
    // that has since moved to another control stays there.
    if (watched == spin && event->type() == QEvent::EnabledChange && spin->isEnabled() && holds_focus()) {
        // The focus parked when Spin was greyed out comes back to it.
        spin->setFocus(Qt::OtherFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rillmint
