#pragma once

#include <QWidget>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QScrollArea;
class QShowEvent;

namespace rillmint {

class AchievementManager;
class Rillmint;

// The list of every achievement with its picture, name, description and progress.
class AchievementScreen : public QWidget {
    Q_OBJECT

public:
    AchievementScreen(AchievementManager *achievement_manager, Rillmint *main_window_instance,
                      QWidget *parent = nullptr);

    void populate_achievements();
    void confirm_reset();

    AchievementManager *manager = nullptr;
    Rillmint *main_window = nullptr;
    QLabel *achievement_count_label = nullptr;
    QScrollArea *scroll_area = nullptr;
    QWidget *scroll_widget = nullptr;
    QGridLayout *grid_layout = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace rillmint
