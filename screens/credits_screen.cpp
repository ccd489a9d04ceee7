#include "screens/credits_screen.h"

#include "app/rillmint.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>

namespace rillmint {

RollCreditsScreen::RollCreditsScreen(Rillmint *main_window_instance, QWidget *parent)
    : QWidget(parent), main_window(main_window_instance) {
    credits_label = new QLabel(this);
    scroll_animation = new QPropertyAnimation(credits_label, "pos", this);
    back_button = new QPushButton(QStringLiteral("タイトルへ戻る"), this);
    connect(back_button, &QPushButton::clicked, this, &RollCreditsScreen::skip_credits);
}

void RollCreditsScreen::skip_credits() {
    scroll_animation->stop();
    main_window->show_title_screen();
}

void RollCreditsScreen::start_animation() {}

} // namespace rillmint
