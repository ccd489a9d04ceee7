#include "screens/game_screen.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>

namespace rillmint {

GameScreen::GameScreen(QWidget *parent) : QWidget(parent) {
    main_layout = new QHBoxLayout(this);
    take_spin_keys(this);
}

void GameScreen::take_spin_keys(QWidget *holder) {
    auto *shortcut = new QShortcut(holder);
    shortcut->setKeys(
        {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    shortcut->setContext(Qt::WidgetShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, &GameScreen::spinKeyPressed);
}

} // namespace rillmint
