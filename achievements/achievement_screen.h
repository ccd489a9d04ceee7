#pragma once

#include <QWidget>

#include <vector>

class QEvent;
class QGridLayout;
class QHideEvent;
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
    ~AchievementScreen() override;

    void populate_achievements();
    void confirm_reset();

    AchievementManager *manager = nullptr;
    Rillmint *main_window = nullptr;
    QLabel *achievement_count_label = nullptr;
    QScrollArea *scroll_area = nullptr;
    QWidget *scroll_widget = nullptr;
    QGridLayout *grid_layout = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One row of the list: picture, name and description.
    struct Row {
        QLabel *picture = nullptr;
        QLabel *name = nullptr;
        QLabel *desc = nullptr;
    };
    // Row `index`, made (with every row before it) the first time it is asked for.
    const Row &row_at(int index);
    std::vector<Row> rows;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace rillmint
