#include "achievements/achievement_screen.h"

#include <QKeyEvent>
#include <QShowEvent>

namespace rillmint {

AchievementScreen::AchievementScreen(AchievementManager *achievement_manager, Rillmint *main_window_instance,
                                     QWidget *parent)
    : QWidget(parent), manager(achievement_manager), main_window(main_window_instance) {}

void AchievementScreen::populate_achievements() {}
void AchievementScreen::confirm_reset() {}

void AchievementScreen::showEvent(QShowEvent *event) {
    populate_achievements();
    QWidget::showEvent(event);
}

void AchievementScreen::keyPressEvent(QKeyEvent *event) {
    QWidget::keyPressEvent(event);
}

} // namespace rillmint
