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

// The list of every achievement with its picture, name, description and progress. It tells when the
// player asks to go back to the title.
class AchievementScreen : public QWidget {
    Q_OBJECT

public:
    explicit AchievementScreen(AchievementManager *achievement_manager, QWidget *parent = nullptr);
    ~AchievementScreen() override;

    void populate_achievements();
    void confirm_reset();

    AchievementManager *manager = nullptr;
    QLabel *achievement_count_label = nullptr;
    QScrollArea *scroll_area = nullptr;
    QWidget *scroll_widget = nullptr;
    QGridLayout *grid_layout = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void backRequested();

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
